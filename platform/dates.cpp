/*
 * Reads and writes dates for the user's locale: parseDate matches two or three digit groups split
 * by dots, slashes or dashes and assigns them by the order of d, M and y in the short format.
 * isDate and toDate share it, toDate raising error 13 when it gives no date. The format helpers
 * use fixed patterns, formatShortDate the locale's own with the year widened to four digits.
 */
#include "dates.h"

#include "runtimeerror.h"

#include <QLocale>
#include <QRegularExpression>

namespace platform {
namespace {

// Order of day, month and year in the regional short date format ("dMy" for German).
QString dateOrder()
{
    const QString fmt = QLocale().dateFormat(QLocale::ShortFormat);
    QString order;
    for (const QChar c : fmt) {
        const QChar l = c;
        if ((l == u'd' || l == u'M' || l == u'y') && !order.contains(l))
            order.append(l);
    }
    // A format lacking one of the three letters falls back to day, month, year.
    if (order.size() != 3)
        order = QStringLiteral("dMy");
    return order;
}

// A year of up to two digits falls in 1930..2029: 29 gives 2029, 30 gives 1930; a longer year
// stays as written.
int expandYear(int year, int digits)
{
    if (digits <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

QDate parseDate(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,4})\\s*[./-]\\s*(\\d{1,4})(?:\\s*[./-]\\s*(\\d{1,4}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QString order = dateOrder();
    int day = 0, month = 0, year = QDate::currentDate().year();
    if (m.captured(3).isEmpty()) {
        // Two parts: day and month in the regional order, the current year.
        const bool monthFirst = order.indexOf(u'M') < order.indexOf(u'd');
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).toInt();
        // With two parts neither may have more than two digits, so "2004.3" is no date.
        if (m.captured(1).size() > 2 || m.captured(2).size() > 2)
            return {};
        day = monthFirst ? b : a;
        month = monthFirst ? a : b;
    } else {
        const QString parts[3] = {m.captured(1), m.captured(2), m.captured(3)};
        for (int i = 0; i < 3; ++i) {
            const int v = parts[i].toInt();
            switch (order.at(i).unicode()) {
            case u'd':
                if (parts[i].size() > 2)
                    return {};
                day = v;
                break;
            case u'M':
                if (parts[i].size() > 2)
                    return {};
                month = v;
                break;
            default:
                // A three-digit year is refused; in German "1.3.04" gives 1 March 2004, as does
                // "1.3.2004".
                if (parts[i].size() == 3)
                    return {};
                year = expandYear(v, int(parts[i].size()));
                break;
            }
        }
    }
    // QDate refuses out-of-range parts such as 31.02, so such a text yields the empty date.
    const QDate d(year, month, day);
    return d.isValid() ? d : QDate();
}

} // namespace

bool isDate(const QString& text)
{
    return parseDate(text).isValid();
}

QDate toDate(const QString& text)
{
    const QDate d = parseDate(text);
    if (!d.isValid())
        raiseError(ErrTypeMismatch);
    return d;
}

QString formatDdMmYyyy(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString formatDdMmYyyyHhMm(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString formatHhMmSs(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString formatMmDdYyyy(const QDate& date)
{
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

QString formatShortDate(const QDate& date)
{
    // The desktop's short date shows the four-digit year.
    QString fmt = QLocale().dateFormat(QLocale::ShortFormat);
    // A two-digit "yy" pattern becomes "yyyy"; a format that already has four year digits stays as
    // is.
    if (!fmt.contains(QStringLiteral("yyyy")))
        fmt.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return QLocale().toString(date, fmt);
}

} // namespace platform
