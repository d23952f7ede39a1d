/*
 * POSIX versions of the working-directory, name round-trip and name-case helpers.
 */
#include "fileutil.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace platform {

QByteArray workingDirectoryBytes()
{
    QByteArray buffer(4096, Qt::Uninitialized);
    // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles (4096, 8192,
    // …) until the path fits; any other error gives an empty result.
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE)
            return QByteArray();
        buffer.resize(buffer.size() * 2);
    }
    // Copies only up to the terminator, dropping the buffer's unused tail.
    return QByteArray(buffer.constData());
}

bool nameSurvivesDecoding(const QByteArray& name)
{
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

Qt::CaseSensitivity fileNameCase()
{
    return Qt::CaseSensitive;
}

} // namespace platform
