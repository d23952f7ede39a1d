/*
 * Converts between euro amounts, as typed or shown in German form, and whole cents held as qint64.
 * parseCents checks sign, separators and digits purely as text before any arithmetic, so no float
 * enters a typed amount. centsText does the reverse with thousands grouping. centsOf is where a
 * float amount of a purchase line is rounded to cents.
 */
#include "money.h"

#include <QList>

#include <cmath>

namespace cashclose {
namespace {

// Digits only, at least one.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "1.234.567" with groups of three after the first.
bool groupedDigits(QStringView s, QChar separator, QString& digits)
{
    // Splitting "1.234.567" on '.' gives "1", "234" and "567". The first group may have one to
    // three digits and each later one exactly three. The digits are joined into "1234567".
    const auto parts = s.split(separator);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!allDigits(parts[i]) || (i == 0 ? parts[i].size() > 3 : parts[i].size() != 3))
            return false;
        digits += parts[i].toString();
    }
    return true;
}

} // namespace

std::optional<qint64> parseCents(const QString& text)
{
    QString s = text.trimmed();
    if (s.endsWith(QChar(0x20AC)))
        s = s.chopped(1).trimmed();
    bool negative = false;
    if (s.startsWith(u'-')) {
        negative = true;
        s = s.mid(1).trimmed();
    } else if (s.startsWith(u'+')) {
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty())
        return std::nullopt;

    // The last separator is the decimal one when both kinds occur, or when
    // it is the only one; the other kind may only group thousands.
    const qsizetype comma = s.lastIndexOf(u',');
    const qsizetype point = s.lastIndexOf(u'.');
    QString whole;
    QString fraction;
    if (comma < 0 && point < 0) {
        whole = s;
    } else {
        // For "1.234,5" the comma is last, so it is the decimal separator and the point groups
        // thousands: whole becomes "1234" and fraction "5". For "1,234" the comma is the only
        // separator and so decimal, and its three decimals are refused.
        const bool commaDecimal = comma > point;
        const QChar decimal = commaDecimal ? u',' : u'.';
        const QChar grouping = commaDecimal ? u'.' : u',';
        const qsizetype at = commaDecimal ? comma : point;
        // A second decimal separator, as in "1.2.3", makes the text no amount.
        if (s.count(decimal) != 1)
            return std::nullopt;
        fraction = s.mid(at + 1);
        const QString head = s.left(at);
        if (head.contains(grouping)) {
            if (!groupedDigits(head, grouping, whole))
                return std::nullopt;
        } else {
            whole = head;
        }
        // ",50" with nothing before the separator reads as 0 euros and 50 cents.
        if (whole.isEmpty())
            whole = QStringLiteral("0");
        if (fraction.size() > 2 || (!fraction.isEmpty() && !allDigits(fraction)))
            return std::nullopt;
    }
    if (!allDigits(whole))
        return std::nullopt;
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // After leading zeros are stripped, at most twelve digits are accepted, which keeps whole ×
    // 100 far inside qint64.
    if (whole.size() > 12)
        return std::nullopt;
    // Padding on the right makes "5" mean 50 cents and an empty fraction 0.
    fraction = fraction.leftJustified(2, u'0');
    const qint64 cents = whole.toLongLong() * 100 + fraction.toLongLong();
    return negative ? -cents : cents;
}

QString centsText(qint64 cents)
{
    const bool negative = cents < 0;
    // The magnitude as unsigned, so the smallest qint64 has one too.
    const quint64 magnitude = negative ? 0 - quint64(cents) : quint64(cents);
    const QString whole = QString::number(magnitude / 100);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A point goes before each digit that starts a group of three counted from the right, so
        // "1234567" becomes "1.234.567".
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += u'.';
        grouped += whole[i];
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + u','
           + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString euroText(qint64 cents)
{
    return centsText(cents) + QStringLiteral(" €");
}

qint64 centsOf(double amount)
{
    // Scales to cents and rounds to the nearest whole number, halves away from zero: -0.125
    // becomes -12.5 and then -13.
    return qint64(std::llround(amount * 100.0));
}

} // namespace cashclose
