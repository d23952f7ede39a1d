/*
 * Out-of-line QString forms of the header's field text helpers.
 */
#include "fieldtext.h"

namespace store {

QString shownText(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString trimBlanks(const QString& text)
{
    const QStringView kept = blanksTrimmed(text);
    // The view's offset into text locates the kept part, which mid then copies out.
    return text.mid(kept.data() - text.constData(), kept.size());
}

} // namespace store
