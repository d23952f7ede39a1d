#pragma once
#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

// The readers under test take files: each input is written to one file of
// this process in the temporary folder, which the reader then opens.
namespace fuzz {

inline QString inputFile(const char* suffix)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/rl-fuzz-%1-").arg(::getpid())
                                + QString::fromLatin1(suffix);
    return path;
}

inline QString writeInput(const char* suffix, const uint8_t* data, size_t size)
{
    const QString path = inputFile(suffix);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        abort();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            abort();
        done += size_t(n);
    }
    ::close(fd);
    return path;
}

} // namespace fuzz
