#pragma once
#include <QByteArray>
#include <QString>

// Text helpers the report generators share.
namespace reports {

// A field as a page shows it: up to its first NUL (a gap record reads as zero
// bytes, and a NUL would print as a box).
QString shownText(const QString& text);
// Only blanks are trimmed, as the record files pad with blanks.
QString trimBlanks(const QString& text);
// shownText, then trimBlanks.
QString trimmedField(const QString& text);

// Names sort by the byte values of the code page the files are written in
// (their bytes as stored), so "Zander" comes before "Ötzel" and "Š" stands
// where that code page puts it.
bool lessByCodePage(const QByteArray& a, const QByteArray& b);

} // namespace reports
