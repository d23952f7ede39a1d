#pragma once
#include <QString>
#include <QStringView>

// How a record's text field is shown: the files pad texts with blanks, and a
// gap record reads as zero bytes, whose NULs must not show (or print as boxes).
namespace store {

// The text up to its first NUL.
QString shownText(const QString& text);
// The same as a view (inline: the lists build one name per member from these).
inline QStringView shownView(const QString& text)
{
    // QString's own search: the view's takes a slower path for one character.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? QStringView(text) : QStringView(text).left(nul);
}
// Only blanks are trimmed, as the record files pad with blanks.
QString trimBlanks(const QString& text);
inline QStringView blanksTrimmed(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.sliced(b, e - b);
}

} // namespace store
