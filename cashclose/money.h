#pragma once
#include <QString>
#include <optional>

// Money in whole cents. Never a float sum: an amount is typed, kept and
// added up as an integer number of cents.
namespace cashclose {

// "12,50", "12.50", "12,5", "12", "-3,00", "1.234,50" (the form centsText
// shows) into cents; blanks around it and a trailing "€" are allowed.
// Nothing for an empty text, more than two decimals, anything else, or an
// amount of a trillion euros or more.
std::optional<qint64> parseCents(const QString& text);

// German form with grouping: 123450 -> "1.234,50", -150 -> "-1,50".
QString centsText(qint64 cents);
// The same with " €".
QString euroText(qint64 cents);

// A float amount of a purchase line in whole cents (halves away from zero).
qint64 centsOf(double amount);

} // namespace cashclose
