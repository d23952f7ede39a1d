#pragma once
#include <QString>

// How a record's text field is shown: the files pad texts with blanks, and a
// gap record reads as zero bytes, whose NULs must not show (or print as boxes).
namespace store {

// The text up to its first NUL.
QString shownText(const QString& text);
// Only blanks are trimmed, as the record files pad with blanks.
QString trimBlanks(const QString& text);

} // namespace store
