#include "cp1252.h"

namespace platform {
namespace {

// Bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t HighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

QChar decodeByte(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F) {
        const char16_t u = HighTable[b - 0x80];
        // Undefined bytes pass through as the C1 control of the same value,
        // so a file read and written again keeps its bytes.
        return u ? QChar(u) : QChar(char16_t(b));
    }
    return QChar(char16_t(b));
}

} // namespace

QString fromCp1252(const char* data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data(); // one detach check, not one per character
    for (qsizetype i = 0; i < size; ++i)
        d[i] = decodeByte(static_cast<unsigned char>(data[i]));
    return out;
}

QString fromCp1252(const QByteArray& bytes)
{
    return fromCp1252(bytes.constData(), bytes.size());
}

char toCp1252Char(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i) {
        if (HighTable[i] == u && u != 0)
            return static_cast<char>(0x80 + i);
    }
    if (u >= 0x80 && u <= 0x9F && HighTable[u - 0x80] == 0)
        return static_cast<char>(u);
    return '?';
}

QByteArray toCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character the code page lacks: one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        out.append(toCp1252Char(c));
    }
    return out;
}

} // namespace platform
