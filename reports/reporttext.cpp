#include "reporttext.h"

#include <algorithm>
#include <cstring>

namespace reports {

QString trimmedField(const QString& text)
{
    return trimBlanks(shownText(text));
}

bool lessByCodePage(const QByteArray& a, const QByteArray& b)
{
    // memcmp compares as unsigned bytes; a key that is the start of the other is less.
    const qsizetype common = std::min(a.size(), b.size());
    const int c = common > 0 ? std::memcmp(a.constData(), b.constData(), size_t(common)) : 0;
    return c != 0 ? c < 0 : a.size() < b.size();
}

} // namespace reports
