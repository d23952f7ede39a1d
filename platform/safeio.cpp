#include "safeio.h"

#include "runtimeerror.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

IoFaultHook& faultHook()
{
    static IoFaultHook hook;
    return hook;
}

int injected(IoStep step, const QString& path, qint64& length)
{
    const IoFaultHook& hook = faultHook();
    return hook ? hook(step, path, length) : 0;
}

int injected(IoStep step, const QString& path)
{
    qint64 none = 0;
    return injected(step, path, none);
}

} // namespace

void setIoFaultHook(IoFaultHook hook)
{
    faultHook() = std::move(hook);
}

int writeAll(int fd, const QString& path, const char* data, qint64 length, qint64 offset, qint64* written)
{
    qint64 done = 0;
    const auto finish = [&](int error) {
        if (written)
            *written = done;
        return error;
    };
    while (done < length) {
        qint64 chunk = length - done;
        if (const int error = injected(IoStep::Write, path, chunk))
            return finish(error);
        chunk = std::clamp<qint64>(chunk, 0, length - done);
        ssize_t n;
        if (offset >= 0)
            n = ::pwrite(fd, data + done, size_t(chunk), offset + done);
        else
            n = ::write(fd, data + done, size_t(chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return finish(errno);
        }
        if (n == 0 && chunk > 0)
            return finish(ENOSPC);
        done += n;
    }
    return finish(0);
}

int truncateFile(int fd, const QString& path, qint64 length)
{
    if (const int error = injected(IoStep::Truncate, path))
        return error;
    int rc;
    do {
        rc = ::ftruncate(fd, off_t(length));
    } while (rc != 0 && errno == EINTR);
    return rc != 0 ? errno : 0;
}

int syncFile(int fd, const QString& path)
{
    if (const int error = injected(IoStep::Sync, path))
        return error;
    int rc;
    do {
        rc = ::fdatasync(fd);
    } while (rc != 0 && errno == EINTR);
    // Files that cannot be synced (a pipe, some network shares) have nothing to wait for.
    if (rc != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    return 0;
}

int closeFile(int fd, const QString& path)
{
    if (const int error = injected(IoStep::Close, path)) {
        ::close(fd);
        return error;
    }
    // Never retried: on Linux the descriptor is gone whatever close() says.
    if (::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

int renameFile(const QString& from, const QString& to)
{
    if (const int error = injected(IoStep::Rename, to))
        return error;
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return errno;
    return 0;
}

int makeFolder(const QString& path)
{
    if (const int error = injected(IoStep::MakeFolder, path))
        return error;
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        return errno;
    return 0;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString replacementName(const QString& path)
{
    return path + QStringLiteral(".neu");
}

int replaceFile(const QString& path, const QByteArray& content)
{
    const QString temporary = replacementName(path);
    const QByteArray tmpName = QFile::encodeName(temporary);
    // The new file gets the old one's permissions; a new one those of any new file.
    mode_t mode = 0666;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        mode = st.st_mode & 07777;
    int fd;
    do {
        fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, temporary, content.constData(), content.size());
    if (!error)
        error = syncFile(fd, temporary);
    const int closeError = closeFile(fd, temporary);
    if (!error)
        error = closeError;
    if (!error)
        error = renameFile(temporary, path);
    if (error) {
        ::unlink(tmpName.constData());
        return error;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return 0;
}

QString diskFullText(const QString& path)
{
    return QStringLiteral("Datenträger voll: Auf dem Datenträger ist kein Platz mehr, „%1“ wurde nicht "
                          "geändert. Bitte Platz schaffen und den Schritt wiederholen.")
        .arg(QFileInfo(path).fileName());
}

void raiseFileError(int error, const QString& path)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        raiseError(ErrDiskFull, diskFullText(path));
    case ENOENT:
        raiseError(ErrFileNotFound);
    case ENOTDIR:
        raiseError(ErrPathNotFound);
    case EACCES:
    case EPERM:
        raiseError(ErrPermissionDenied);
    case EIO:
        raiseError(57);
    default:
        raiseError(ErrPathFileAccess);
    }
}

} // namespace platform
