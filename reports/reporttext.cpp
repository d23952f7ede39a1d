#include "reporttext.h"

#include "cp1252.h"

#include <algorithm>

namespace reports {

QString shownText(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString trimBlanks(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b);
}

QString trimmedField(const QString& text)
{
    return trimBlanks(shownText(text));
}

QByteArray sortKeyBytes(const QString& text)
{
    return platform::toCp1252(text);
}

bool lessByCodePage(const QByteArray& a, const QByteArray& b)
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

} // namespace reports
