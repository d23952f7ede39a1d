#include "numbers.h"

#include "runtimeerror.h"

#include <QLocale>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace platform {

double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    QByteArray number;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        number.append(static_cast<char>(text[i++].unicode()));
    bool digits = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        number.append(static_cast<char>(text[i++].unicode()));
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        number.append('.');
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            number.append(static_cast<char>(text[i++].unicode()));
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    return std::strtod(number.constData(), nullptr);
}

namespace {

double roundHalfEven(double value)
{
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return std::nearbyint(value);
}

} // namespace

int16_t toInt16(double value)
{
    const double r = roundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0))
        raiseError(ErrOverflow);
    return static_cast<int16_t>(r);
}

int32_t toInt32(double value)
{
    const double r = roundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        raiseError(ErrOverflow);
    return static_cast<int32_t>(r);
}

float toSingle(double value)
{
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        raiseError(ErrOverflow);
    return static_cast<float>(value);
}

bool isNumericRegional(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    QLocale().toDouble(t, &ok);
    return ok;
}

double toDoubleRegional(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const double v = t.isEmpty() ? 0.0 : QLocale().toDouble(t, &ok);
    if (!ok)
        raiseError(ErrTypeMismatch);
    return v;
}

namespace {

// The decimal digits of |value| rounded half away from zero to `decimals`
// places, taken from its 15 significant digits as the display does.
void decimalDigits(double value, int decimals, QByteArray& intPart, QByteArray& fracPart)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]XX
    QByteArray mantissa;
    mantissa.append(buf[0]);
    mantissa.append(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    int point = exponent + 1; // digits before the decimal point

    QByteArray digits = mantissa;
    if (point <= 0) {
        digits.prepend(QByteArray(1 - point, '0'));
        point = 1;
    }
    const int needed = point + decimals;
    if (digits.size() < needed + 1)
        digits.append(QByteArray(needed + 1 - digits.size(), '0'));

    const bool roundUp = digits[needed] >= '5';
    digits.truncate(needed);
    if (roundUp) {
        int i = needed - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                digits[i] = static_cast<char>(digits[i] + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend('1');
            ++point;
        }
    }
    intPart = digits.left(point);
    fracPart = digits.mid(point);
    int lead = 0;
    while (lead < intPart.size() && intPart[lead] == '0')
        ++lead;
    intPart = intPart.mid(lead);
}

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");

    const QLocale locale;
    const qsizetype dot = pattern.indexOf(u'.');
    const QString intPattern = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPattern = dot < 0 ? QString() : pattern.mid(dot + 1);

    const int decimals = int(fracPattern.count(u'0') + fracPattern.count(u'#'));
    const int minFrac = int(fracPattern.count(u'0'));
    const int minInt = int(intPattern.count(u'0'));
    const bool grouping = intPattern.contains(u',');

    QByteArray intDigits, fracDigits;
    decimalDigits(value, decimals, intDigits, fracDigits);

    // Optional decimal places drop their trailing zeros.
    while (fracDigits.size() > minFrac && fracDigits.endsWith('0'))
        fracDigits.chop(1);
    if (intDigits.size() < minInt)
        intDigits.prepend(QByteArray(minInt - intDigits.size(), '0'));

    QString intText = QString::fromLatin1(intDigits);
    if (grouping) {
        const QString sep = locale.groupSeparator();
        for (qsizetype i = intText.size() - 3; i > 0; i -= 3)
            intText.insert(i, sep);
    }

    QString out = intText;
    if (dot >= 0 && (!fracDigits.isEmpty() || fracPattern.isEmpty()))
        out += locale.decimalPoint() + QString::fromLatin1(fracDigits);
    else if (dot >= 0 && decimals > 0 && fracDigits.isEmpty())
        out += locale.decimalPoint();

    const bool nonzero = intDigits.count('0') != intDigits.size() || fracDigits.count('0') != fracDigits.size();
    if (value < 0 && nonzero)
        out.prepend(u'-');
    return out;
}

QString numberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return locale.toString(static_cast<qlonglong>(value));
    return locale.toString(value, 'g', 15);
}

QString numberTextSigned(double value)
{
    const QString text = numberText(value);
    return value < 0 ? text : QStringLiteral(" ") + text;
}

} // namespace platform

namespace platform {
QString numberTextSingle(float value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (value == std::trunc(value) && std::fabs(value) < 1e7f)
        return locale.toString(static_cast<qlonglong>(value));
    return locale.toString(static_cast<double>(value), 'g', 7);
}
} // namespace platform
