/*
 * Keeps a folder that only the effective user may enter, for small files of the program's own, and
 * gives helpers that read and write whole byte ranges through file descriptors.
 * PrivateFolder::open makes or reuses the folder under XDG_RUNTIME_DIR or the temporary path. It
 * opens the folder as a directory descriptor without following a link, then checks its owner and
 * mode through that descriptor. Later calls open, list and remove entries relative to that
 * descriptor. The environment variables the path was derived from are kept, so matchesEnvironment
 * can tell whether opening again would pick another folder.
 */
#include "privatefolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// pread takes the position from its argument, so the loop can ask again after a short read. EINTR
// retries the call. A zero return ends the loop at end of file, and `out` is then cut to what was
// read: asking for 100 bytes at offset 950 of a 1000-byte file gives 50 bytes and true.
bool readFileRange(int fd, qint64 offset, qint64 size, QByteArray& out)
{
    out.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, static_cast<size_t>(size - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        done += n;
    }
    out.resize(done);
    return true;
}

// Writes at the descriptor's position, or at the end under O_APPEND, until every byte has gone
// through. `written` counts the bytes accepted so far, also when false is returned. A write that
// accepts nothing is reported as EIO, which keeps the loop from spinning.
bool writeFully(int fd, const char* data, qint64 size, qint64* written)
{
    if (written)
        *written = 0;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        if (written)
            *written += n;
    }
    return true;
}

bool cutFileTo(int fd, qint64 length)
{
    return ::ftruncate(fd, length) == 0;
}

void closeDescriptor(int fd)
{
    ::close(fd);
}

// A link count of zero means the file or folder was removed while this descriptor held it open.
// statx with AT_EMPTY_PATH and an empty path asks about the descriptor itself. fstat is used when
// statx fails or does not fill in the link count.
bool isLinked(int fd)
{
    struct statx stx;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_NLINK, &stx) == 0 && (stx.stx_mask & STATX_NLINK))
        return stx.stx_nlink > 0;
    // a kernel or sandbox without statx
    struct stat st;
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// The device and inode pair tells two files apart, even when both have the same path at different
// times.
bool identifyFile(int fd, FileIdentity& identity)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    identity.regular = S_ISREG(st.st_mode);
    identity.device = quint64(st.st_dev);
    identity.file = quint64(st.st_ino);
    identity.size = st.st_size;
    identity.links = qint64(st.st_nlink);
    return true;
}

namespace {

// Passes a directory owned by the effective user with no group or other bits: 0700 passes, while
// 0750 fails because 0750 & 0077 is 050.
bool isPrivateFolder(const struct stat& st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0077) == 0;
}

// An empty result means pathFor falls back to the temporary path. A relative value is refused, and
// lstat refuses a symlink in the variable's place.
QString runtimeBase()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (!xdg || xdg[0] != '/')
        return {};
    struct stat st;
    if (::lstat(xdg, &st) != 0 || !isPrivateFolder(st))
        return {};
    return QFile::decodeName(xdg);
}

// What the folder is derived from; the same key gives the same folder.
QByteArray environmentKey()
{
    // The raw variables: resolving the temporary path touches the disk.
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    // The variables cannot hold a NUL byte, so the first NUL is where matchesEnvironment splits
    // the key again.
    QByteArray key(xdg ? xdg : "");
    key.append('\0');
    key.append(tmp ? tmp : "");
    return key;
}

} // namespace

// The result always ends in '/'. With XDG_RUNTIME_DIR=/run/user/1000 and name "x" it is
// "/run/user/1000/x/". Otherwise it is the temporary path plus "/x-1000/" for effective user 1000,
// so users sharing one temporary folder get separate folders.
QString PrivateFolder::pathFor(const QString& name)
{
    const QString base = runtimeBase();
    if (!base.isEmpty())
        return base + QLatin1Char('/') + name + QLatin1Char('/');
    return QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-%1/").arg(geteuid());
}

PrivateFolder PrivateFolder::open(const QString& name, Status& status, int& error)
{
    PrivateFolder folder;
    folder.m_environment = environmentKey();
    folder.m_path = pathFor(name);
    error = 0;
    const QByteArray native = QFile::encodeName(folder.m_path.chopped(1));
    // EEXIST is accepted because an existing folder gets the same checks below as a new one. The
    // 0700 mode is further reduced by the umask.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        status = Status::MakeFailed;
        return folder;
    }
    // O_NOFOLLOW makes a symlink in the folder's place fail with ELOOP, and a file there fails
    // with ENOTDIR; both become NotOwn.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        status = error == ELOOP || error == ENOTDIR ? Status::NotOwn : Status::OpenFailed;
        return folder;
    }
    struct stat st;
    // The check runs on the opened descriptor, so the folder checked is the one every later openat
    // and unlinkat uses.
    if (::fstat(fd, &st) != 0 || !isPrivateFolder(st)) {
        ::close(fd);
        status = Status::NotPrivate;
        return folder;
    }
    folder.m_fd = fd;
    status = Status::Open;
    return folder;
}

// The moved-from object gives up the descriptor, so only one destructor closes it.
PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_environment(std::move(other.m_environment)), m_fd(other.m_fd)
{
    other.m_fd = -1;
}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_path = std::move(other.m_path);
        m_environment = std::move(other.m_environment);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

PrivateFolder::~PrivateFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Unset and empty variables compare equal, because both were recorded as empty strings.
bool PrivateFolder::matchesEnvironment() const
{
    if (m_fd < 0)
        return false;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    const qsizetype split = m_environment.indexOf('\0');
    return QByteArrayView(m_environment).first(split) == QByteArrayView(xdg ? xdg : "")
           && QByteArrayView(m_environment).sliced(split + 1) == QByteArrayView(tmp ? tmp : "");
}

bool PrivateFolder::stillThere() const
{
    return m_fd >= 0 && isLinked(m_fd);
}

// Read is the default access. The name is resolved relative to the folder's descriptor, and
// O_NOFOLLOW refuses a symlink as the last component. Mode 0600 applies only to a file made here.
// The result is -1 with errno set on failure.
int PrivateFolder::openFile(QByteArrayView name, Access access) const
{
    int flags = O_RDONLY;
    if (access == Access::Append)
        flags = O_WRONLY | O_APPEND | O_CREAT;
    else if (access == Access::CreateNew)
        flags = O_WRONLY | O_CREAT | O_EXCL;
    const QByteArray n = name.toByteArray();
    return ::openat(m_fd, n.constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
}

QList<QByteArray> PrivateFolder::fileNames() const
{
    QList<QByteArray> names;
    // fdopendir takes over the descriptor it is given and closedir closes it, so a second
    // descriptor is opened here to keep m_fd open. The list includes "." and "..".
    const int dupFd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dupFd < 0)
        return names;
    DIR* dir = ::fdopendir(dupFd);
    if (!dir) {
        ::close(dupFd);
        return names;
    }
    while (struct dirent* entry = ::readdir(dir))
        names.append(QByteArray(entry->d_name));
    ::closedir(dir);
    return names;
}

int PrivateFolder::removeFile(QByteArrayView name) const
{
    const QByteArray n = name.toByteArray();
    // The result is 0 on success, else the errno value.
    return ::unlinkat(m_fd, n.constData(), 0) == 0 ? 0 : errno;
}

} // namespace platform
