#include "spoolfolder.h"

#include "runtimeerror.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

bool isLinked(int fd)
{
    struct statx stx;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_NLINK, &stx) == 0 && (stx.stx_mask & STATX_NLINK))
        return stx.stx_nlink > 0;
    // a kernel or sandbox without statx
    struct stat st;
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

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

namespace {

bool isPrivateFolder(const struct stat& st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0077) == 0;
}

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

bool matchesTempPattern(const char* name)
{
    // "page$*.tmp" without regard to case
    const size_t n = std::strlen(name);
    return n >= 9 && ::strncasecmp(name, "page$", 5) == 0 && ::strcasecmp(name + n - 4, ".tmp") == 0;
}

// What the folder is derived from; the same key gives the same folder.
QByteArray environmentKey()
{
    // The raw variables: resolving the temporary path touches the disk.
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    QByteArray key(xdg ? xdg : "");
    key.append('\0');
    key.append(tmp ? tmp : "");
    return key;
}

} // namespace

void raiseFileError(int errnoValue, const QString& what)
{
    int number = platform::ErrPathFileAccess;
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        number = platform::ErrPathNotFound;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = platform::ErrPermissionDenied;
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        number = platform::ErrDiskFull;
        break;
    case EMFILE:
    case ENFILE:
        number = 67; // too many files
        break;
    default:
        break;
    }
    platform::raiseError(number, QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errnoValue))));
}

QString spoolFolderPath()
{
    const QString base = runtimeBase();
    if (!base.isEmpty())
        return base + QStringLiteral("/varoreport/");
    return QDir::tempPath() + QStringLiteral("/varoreport-%1/").arg(geteuid());
}

SpoolFolder SpoolFolder::open()
{
    SpoolFolder folder;
    folder.m_environment = environmentKey();
    folder.m_path = spoolFolderPath();
    const QByteArray native = QFile::encodeName(folder.m_path.chopped(1));
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        raiseFileError(errno, QStringLiteral("Cannot create the spool folder %1").arg(folder.m_path));
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP || error == ENOTDIR)
            platform::raiseError(platform::ErrPathFileAccess,
                                 QStringLiteral("The spool folder %1 is not a folder of its own")
                                     .arg(folder.m_path));
        raiseFileError(error, QStringLiteral("Cannot open the spool folder %1").arg(folder.m_path));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !isPrivateFolder(st)) {
        ::close(fd);
        platform::raiseError(platform::ErrPathFileAccess,
                             QStringLiteral("The spool folder %1 is not private to this user")
                                 .arg(folder.m_path));
    }
    folder.m_fd = fd;
    return folder;
}

SpoolFolder::SpoolFolder(SpoolFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_environment(std::move(other.m_environment)), m_fd(other.m_fd)
{
    other.m_fd = -1;
}

SpoolFolder& SpoolFolder::operator=(SpoolFolder&& other) noexcept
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

SpoolFolder::~SpoolFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SpoolFolder::matchesEnvironment() const
{
    if (m_fd < 0)
        return false;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    const qsizetype split = m_environment.indexOf('\0');
    return QByteArrayView(m_environment).first(split) == QByteArrayView(xdg ? xdg : "")
           && QByteArrayView(m_environment).sliced(split + 1) == QByteArrayView(tmp ? tmp : "");
}

bool SpoolFolder::stillThere() const
{
    return m_fd >= 0 && isLinked(m_fd);
}

int SpoolFolder::openFile(QByteArrayView name, int flags, int mode) const
{
    const QByteArray n = name.toByteArray();
    return ::openat(m_fd, n.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

void SpoolFolder::deleteTempFiles() const
{
    const int dupFd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dupFd < 0)
        return;
    DIR* dir = ::fdopendir(dupFd);
    if (!dir) {
        ::close(dupFd);
        return;
    }
    QList<QByteArray> names;
    while (struct dirent* entry = ::readdir(dir)) {
        if (matchesTempPattern(entry->d_name))
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    for (const QByteArray& name : names)
        ::unlinkat(m_fd, name.constData(), 0); // a file in use or gone: go on
}

void SpoolFolder::deleteFile(QByteArrayView name) const
{
    const QByteArray n = name.toByteArray();
    if (::unlinkat(m_fd, n.constData(), 0) != 0 && errno != ENOENT)
        raiseFileError(errno, QStringLiteral("Cannot delete %1%2").arg(m_path, QString::fromLatin1(n)));
}

} // namespace varo
