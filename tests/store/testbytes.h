#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Expected bytes are written out by hand: hex pairs, and texts as literal bytes.
namespace testbytes {

inline QByteArray hex(const char* pairs)
{
    return QByteArray::fromHex(QByteArray(pairs).replace(' ', ""));
}

// A literal byte text followed by blanks up to the width.
inline QByteArray padded(const QByteArray& text, int width)
{
    return text + QByteArray(width - text.size(), ' ');
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace testbytes
