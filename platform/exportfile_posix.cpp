#include "exportfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

ExportFile::~ExportFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_renamed && !m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

int ExportFile::resolve(const QString& path)
{
    // Symbolic links are followed to the file they name (which may not exist
    // yet), so the new file replaces that file and the links stay as they are.
    QByteArray file = QFile::encodeName(path);
    bool followed = false;
    for (int hop = 0; hop < 40 && !followed; ++hop) {
        struct stat st;
        if (::lstat(file.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            followed = true; // a missing folder is reported when the file is made
            break;
        }
        QByteArray link(qsizetype(st.st_size > 0 ? st.st_size : PATH_MAX), Qt::Uninitialized);
        const ssize_t n = ::readlink(file.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            return errno;
        link.truncate(n);
        file = link.startsWith('/') ? link : folderOf(file) + '/' + link;
    }
    if (!followed)
        return ELOOP;
    m_file = file;
    struct stat existing;
    m_exists = ::stat(m_file.constData(), &existing) == 0;
    m_folder = m_exists && S_ISDIR(existing.st_mode);
    // A file nobody may write stays as it is, also for a user whom the
    // system would let replace it.
    m_readOnly = m_exists
                 && ((existing.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, m_file.constData(), W_OK, AT_EACCESS) != 0);
    if (m_exists) {
        m_mode = existing.st_mode;
        m_owner = existing.st_uid;
        m_group = existing.st_gid;
    }
    return 0;
}

int ExportFile::create()
{
    // A short name of its own (the file's name may already be as long as a
    // name can be). The kernel applies the umask and a folder's default
    // permissions to a new file's mode; an existing file's permissions are
    // given to it before anything is written.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const mode_t mode = m_exists ? mode_t(m_mode & 0777) : 0666;
    const QByteArray folder = folderOf(m_file);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        QByteArray path = folder + "/.varoreport-";
        for (int i = 0; i < 6; ++i)
            path += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            m_temporary = path;
            m_fd = fd;
        } else if (errno != EEXIST) {
            return errno;
        }
    }
    if (m_fd < 0)
        return EEXIST;
    if (m_exists) {
        // The owner first: a change of owner clears the set-id bits.
        struct stat made;
        if (::fstat(m_fd, &made) == 0 && (made.st_uid != uid_t(m_owner) || made.st_gid != gid_t(m_group)))
            (void)::fchown(m_fd, uid_t(m_owner), gid_t(m_group)); // kept where the user may
        if (::fchmod(m_fd, mode_t(m_mode & 07777)) != 0)
            return errno;
    }
    return 0;
}

int ExportFile::commit(Step& failed)
{
    failed = Step::Sync;
    if (::fsync(m_fd) != 0)
        return errno;
    const int fd = m_fd;
    m_fd = -1;
    failed = Step::Close;
    if (::close(fd) != 0)
        return errno;
    failed = Step::Rename;
    if (::rename(m_temporary.constData(), m_file.constData()) != 0)
        return errno;
    m_renamed = true;
    // The new name reaches the disk with the folder.
    const int dir = ::open(folderOf(m_file).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

} // namespace platform
