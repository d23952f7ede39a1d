/*
 * Converts between doubles and text, and from doubles to narrower numeric types. Failed range or
 * type checks call raiseError with ErrOverflow or ErrTypeMismatch rather than returning a status.
 * Regional parsing and formatting use a default-constructed QLocale, so they follow the program's
 * default locale. formatNumber reads its pattern once into a PatternShape, takes fifteen
 * significant digits of the value, rounds them in a character buffer and writes the result into a
 * string sized in advance.
 */
#include "numbers.h"

#include "runtimeerror.h"

#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

double leadingNumber(const QString& text)
{
    // Only blanks, one sign, ASCII digits and one '.' are copied, so strtod gets a plain decimal
    // literal and an exponent such as "e5" ends the scan: "  -12.5kg" gives -12.5, ".5" gives 0.5,
    // and "-" or "." alone gives 0 because no digit was seen.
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
    // Rounding comes before the range check, so 32767.4 becomes 32767 and passes while 32767.5
    // becomes 32768 and fails; 2.5 gives 2 and 3.5 gives 4. The negated comparison sends NaN to
    // the error as well.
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
    // Infinity and NaN pass through unchanged; only finite values beyond the largest float raise
    // the error.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        raiseError(ErrOverflow);
    return static_cast<float>(value);
}

bool isNumericRegional(const QString& text)
{
    // Trimming first lets " 12,5 " pass; an empty or all-blank text is rejected before QLocale
    // sees it.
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
    // An empty text leaves ok false, so it raises the same error as an unreadable one.
    const double v = t.isEmpty() ? 0.0 : QLocale().toDouble(t, &ok);
    if (!ok)
        raiseError(ErrTypeMismatch);
    return v;
}

namespace {

// What a format pattern asks for, read in one pass.
struct PatternShape {
    qsizetype dot = -1;     // position of the decimal point, -1 without one
    int minInt = 0;         // "0"s before the point
    bool grouping = false;  // "," before the point
    int decimals = 0;       // "0"s and "#"s after it
    int minFrac = 0;        // "0"s after it
    bool fracEmpty = true;  // nothing after it
};

// Before the first '.' only '0' and ',' count; any character after it, even a second '.', clears
// fracEmpty. For "##0.00": dot 3, minInt 1, decimals 2, minFrac 2; for "###,###,###": grouping
// set, dot -1.
PatternShape shapeOf(const QString& pattern)
{
    PatternShape shape;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (shape.dot < 0) {
            if (c == u'.')
                shape.dot = i;
            else if (c == u'0')
                ++shape.minInt;
            else if (c == u',')
                shape.grouping = true;
        } else {
            shape.fracEmpty = false;
            if (c == u'0') {
                ++shape.minFrac;
                ++shape.decimals;
            } else if (c == u'#') {
                ++shape.decimals;
            }
        }
    }
    return shape;
}

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");

    const PatternShape shape = shapeOf(pattern);

    // The 15 significant digits the display works from: d.dddddddddddddde[+-]XX
    char sci[32];
    // Precision 14 in scientific form gives one digit, a point and fourteen more, fifteen
    // significant digits: 1234.5 becomes "1.23450000000000e+03", so exponent is 3 and point 4.
    const auto written = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 14);
    const char* e = std::find(sci, written.ptr, 'e') + 1;
    int exponent = 0;
    // from_chars does not take a leading '+', so it is stepped over; a '-' is read with the
    // exponent.
    std::from_chars(*e == '+' ? e + 1 : e, written.ptr, exponent);
    int point = exponent + 1; // digits before the decimal point
    // For values below one, the digits get leading zeros and point becomes 1: 0.05 is "5.00…e-02",
    // exponent -2, so leadZeros is 2 and the buffer reads "005000…", that is "0" before the point
    // and "05…" after it.
    const int leadZeros = point <= 0 ? 1 - point : 0;
    if (point <= 0)
        point = 1;
    // needed is the number of digits kept; digits[needed] is the first digit dropped, the one that
    // decides the rounding.
    const int needed = point + shape.decimals;

    // All digits in one buffer sized once (a damaged file's numbers run to
    // hundreds of digits): zeros before the mantissa, the mantissa, zeros up
    // to the digit that decides the rounding, one place in front for a carry.
    const int length = std::max(leadZeros + 15, needed + 1);
    QVarLengthArray<char, 512> buffer(length + 1);
    char* digits = buffer.data() + 1;
    std::memset(digits, '0', size_t(leadZeros));
    digits[leadZeros] = sci[0];
    std::memcpy(digits + leadZeros + 1, sci + 2, 14);
    std::memset(digits + leadZeros + 15, '0', size_t(length - leadZeros - 15));

    // Halves round away from zero on the decimal digits.
    int count = needed;
    // Rounding runs on the magnitude's decimal digits. For 9.995 with "0.00", needed is 3 and the
    // buffer reads "9995": the carry turns every 9 to 0, runs past the front, and the extra slot
    // before the digits takes the '1', giving "1000" with point 2, that is 10.00.
    if (digits[needed] >= '5') {
        int i = needed - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0) {
            *--digits = '1';
            ++point;
            ++count;
        }
    }

    // Leading zeros of the integer part are dropped, so 0.5 under "##.00" keeps no integer digit
    // and gives ",50"; a pattern's '0's bring zeros back as padding.
    int lead = 0;
    while (lead < point && digits[lead] == '0')
        ++lead;
    const char* intDigits = digits + lead;
    const int intLength = point - lead;
    const char* fracDigits = digits + point;
    int fracLength = count - point;
    // Optional decimal places drop their trailing zeros.
    while (fracLength > shape.minFrac && fracDigits[fracLength - 1] == '0')
        --fracLength;
    const int intPadding = std::max(0, shape.minInt - intLength);
    const int intTextLength = intPadding + intLength;

    // A value that rounds to all zeros loses its sign: -0.001 with "0.00" gives "0,00" rather than
    // "-0,00".
    bool nonzero = intLength > 0; // what is left of the integer digits begins with one
    for (int i = 0; i < fracLength && !nonzero; ++i)
        nonzero = fracDigits[i] != '0';
    const bool negative = value < 0 && nonzero;

    const QLocale locale;
    const QString separator = shape.grouping ? locale.groupSeparator() : QString();
    // Seven integer characters need (7 - 1) / 3 = 2 separators.
    const int separators = shape.grouping && intTextLength > 0 ? (intTextLength - 1) / 3 : 0;
    QString decimalPoint;
    bool withFraction = false;
    // The point appears when fraction digits remain, when nothing follows '.' in the pattern, or
    // when '#'/'0' placeholders follow even if all were trimmed ("#.##" on 2 gives "2,"); it is
    // left out only when the pattern's '.' is followed by other characters alone.
    if (shape.dot >= 0 && (fracLength > 0 || shape.fracEmpty)) {
        decimalPoint = locale.decimalPoint();
        withFraction = true;
    } else if (shape.dot >= 0 && shape.decimals > 0) {
        decimalPoint = locale.decimalPoint();
    }

    // The text written once into a string of its final length.
    QString out(qsizetype(negative) + intTextLength + separators * separator.size() + decimalPoint.size()
                    + (withFraction ? fracLength : 0),
                Qt::Uninitialized);
    char16_t* w = reinterpret_cast<char16_t*>(out.data());
    // The buffer holds only ASCII digits, so each byte becomes one UTF-16 unit.
    auto widen = [&w](const char* from, int n) {
        for (int i = 0; i < n; ++i)
            w[i] = static_cast<unsigned char>(from[i]);
        w += n;
    };
    auto put = [&w](const QString& text) {
        const auto* from = reinterpret_cast<const char16_t*>(text.constData());
        w = std::copy(from, from + text.size(), w);
    };
    if (negative)
        *w++ = u'-';
    if (separators == 0) {
        w = std::fill_n(w, intPadding, u'0');
        widen(intDigits, intLength);
    } else {
        // Groups of three from the right, the first one shorter.
        for (int k = 0; k < intTextLength; ++k) {
            // A separator goes before each position whose remaining count is a multiple of three:
            // with seven characters, before positions 1 and 4, giving "1.234.567".
            if (k > 0 && (intTextLength - k) % 3 == 0)
                put(separator);
            *w++ = k < intPadding ? u'0' : char16_t(static_cast<unsigned char>(intDigits[k - intPadding]));
        }
    }
    put(decimalPoint);
    if (withFraction)
        widen(fracDigits, fracLength);
    Q_ASSERT(w == reinterpret_cast<const char16_t*>(out.constData()) + out.size());
    return out;
}

// Whole numbers under 1e15 go through qlonglong, so 12 prints as "12" with no fraction or
// exponent; fractions, NaN, infinities and larger values take the 'g' form with 15 significant
// digits.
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
    // Zero, including -0.0, counts as not negative and gets the blank.
    return value < 0 ? text : QStringLiteral(" ") + text;
}

} // namespace platform

namespace platform {
// The same split at 1e7, with 7 significant digits; widening to double adds digits the float never
// had, and the 'g' precision of 7 rounds them away.
QString numberTextSingle(float value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (value == std::trunc(value) && std::fabs(value) < 1e7f)
        return locale.toString(static_cast<qlonglong>(value));
    return locale.toString(static_cast<double>(value), 'g', 7);
}
} // namespace platform
