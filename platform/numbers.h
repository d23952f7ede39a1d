#pragma once
#include <QString>
#include <cstdint>

// Number reading and formatting with the user's regional settings
// (Qt's default locale).
namespace platform {

// Reads the leading number of a text: leading blanks skipped, optional sign,
// digits with an optional "." decimal part; stops at the first other
// character; nothing numeric gives 0. Only "." is a decimal point.
double leadingNumber(const QString& text);

// Rounding to integers with halves to the even neighbour; error 6 outside the range.
int16_t toInt16(double value);
int32_t toInt32(double value);
// Single precision; error 6 when the value does not fit.
float toSingle(double value);

// A text that must read as a number under the regional settings, or error 13
// (German: "12,5" is 12.5; blanks around it are allowed; "" fails).
double toDoubleRegional(const QString& text);
bool isNumericRegional(const QString& text);

// Format patterns: "##0.00", "##.00" (0.5 -> ",50"), "#.00", "000000",
// "###,###,###", "0000...0.0000...0"; "#" and "0" digit placeholders, "."
// the regional decimal separator, "," in the integer part the regional
// grouping. Halves round away from zero on the decimal value.
QString formatNumber(double value, const QString& pattern);

// The plain text form of a number: 7.5 -> "7,5", 12 -> "12" (German).
QString numberText(double value);
// The same with a leading blank for numbers that are not negative: " 29".
QString numberTextSigned(double value);

} // namespace platform

namespace platform {
// The text form of a single-precision value (up to 7 significant digits): 2.5f -> "2,5".
QString numberTextSingle(float value);
}
