/*
 * Wraps the POSIX file calls that the saving code needs, and each returns 0 or an errno value.
 * Every step that can be failed on purpose (write, truncate, sync, close, rename, make folder)
 * first asks injectedFault, so a test can make that step fail with a chosen error before the
 * system is touched. Interrupted calls (EINTR) are retried, except close. Descriptors are opened
 * close-on-exec and handed back as plain ints that the caller owns until closeFile or
 * closeQuietly.
 */
#include "safeio.h"

#include "iofault.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using detail::injectedFault;

// Writes until all `length` bytes are out, as write() may take fewer per call. With offset >= 0
// each piece goes to offset + done through pwrite, leaving the file position alone; otherwise it
// goes to the current position. *written gets the count done even on failure, e.g. 3000 of 5000
// bytes before ENOSPC.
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
        // The fault hook is asked anew for every piece, including after an EINTR retry.
        if (const int error = injectedFault(IoStep::Write, path, chunk))
            return finish(error);
        // Keeps the piece between 0 and the bytes still left, whatever the hook did to it.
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
        // A zero-byte write with bytes pending would loop forever, so it is reported as a full
        // disk.
        if (n == 0 && chunk > 0)
            return finish(ENOSPC);
        done += n;
    }
    return finish(0);
}

int truncateFile(int fd, const QString& path, qint64 length)
{
    if (const int error = injectedFault(IoStep::Truncate, path))
        return error;
    int rc;
    do {
        rc = ::ftruncate(fd, off_t(length));
    } while (rc != 0 && errno == EINTR);
    return rc != 0 ? errno : 0;
}

int syncFile(int fd, const QString& path)
{
    if (const int error = injectedFault(IoStep::Sync, path))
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
    // The descriptor is closed even when a fault is injected, so a failed close never leaks it.
    if (const int error = injectedFault(IoStep::Close, path)) {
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
    if (const int error = injectedFault(IoStep::Rename, to))
        return error;
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return errno;
    return 0;
}

int makeFolder(const QString& path)
{
    if (const int error = injectedFault(IoStep::MakeFolder, path))
        return error;
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        return errno;
    return 0;
}

void syncFolder(const QString& folder)
{
    // An empty folder means the current one. fsync on the folder makes the entries created or
    // renamed in it last; any error is ignored.
    const int fd = ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// permissions only count when the file is created, and the umask narrows them; fd is -1 on
// failure.
int openFile(const QString& path, OpenMode mode, int& fd, int permissions)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::Read:
        flags |= O_RDONLY;
        break;
    case OpenMode::ReadWrite:
        flags |= O_RDWR | O_CREAT;
        break;
    case OpenMode::CreateNew:
        flags |= O_WRONLY | O_CREAT | O_EXCL;
        break;
    case OpenMode::CreateOrTruncate:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    }
    const QByteArray native = QFile::encodeName(path);
    do {
        fd = ::open(native.constData(), flags, mode_t(permissions));
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
}

// One read, which may return fewer bytes than asked; got 0 with result 0 means end of file, and
// got is 0 on error.
int readFile(int fd, char* data, qint64 length, qint64 offset, qint64& got)
{
    ssize_t n;
    do {
        n = offset >= 0 ? ::pread(fd, data, size_t(length), off_t(offset)) : ::read(fd, data, size_t(length));
    } while (n < 0 && errno == EINTR);
    got = n < 0 ? 0 : n;
    return n < 0 ? errno : 0;
}

namespace {

qint64 nanoseconds(const struct timespec& t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// timespecOf(-1500000000) first gives -1 s and -500000000 ns, then 500000000 ns at -2 s, since
// tv_nsec must not be negative.
struct timespec timespecOf(qint64 ns)
{
    struct timespec t {};
    t.tv_sec = time_t(ns / 1000000000);
    t.tv_nsec = long(ns % 1000000000);
    if (t.tv_nsec < 0) {
        t.tv_nsec += 1000000000;
        --t.tv_sec;
    }
    return t;
}

FileStatus statusOfStat(const struct stat& st)
{
    FileStatus status;
    status.exists = true;
    status.regular = S_ISREG(st.st_mode);
    status.folder = S_ISDIR(st.st_mode);
    status.size = st.st_size;
    // Keeps the permission bits plus the set-id and sticky bits, dropping the file type.
    status.permissions = int(st.st_mode & 07777);
    status.accessedNs = nanoseconds(st.st_atim);
    status.modifiedNs = nanoseconds(st.st_mtim);
    return status;
}

} // namespace

int statusOf(int fd, FileStatus& status)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return errno;
    status = statusOfStat(st);
    return 0;
}

FileStatus statusOf(const QString& path)
{
    struct stat st;
    // A missing or unreadable path gives an empty FileStatus {}; stat follows symbolic links.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return statusOfStat(st);
}

int setTimes(int fd, const FileStatus& like)
{
    const struct timespec times[2] = {timespecOf(like.accessedNs), timespecOf(like.modifiedNs)};
    return ::futimens(fd, times) != 0 ? errno : 0;
}

void syncQuietly(int fd)
{
    ::fdatasync(fd);
}

void closeQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

int removeFile(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) != 0 ? errno : 0;
}

bool isDiskFull(int error)
{
    // EDQUOT (quota used up) and EFBIG (file too large) are treated like ENOSPC.
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

} // namespace platform
