#include "pdfexport.h"

#include "printing.h"
#include "runtimeerror.h"
#include "spoolfolder.h"

#include <QFileInfo>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varo {

namespace {

// Writes to a file descriptor through a buffer of its own and keeps the
// first failure's errno: the PDF writer does not look at what its writes
// return, so the export asks afterwards.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd) : m_fd(fd) { open(QIODevice::WriteOnly); }
    ~DescriptorDevice() override { flushBuffer(); }
    int failure() const { return m_errno; }
    bool flushBuffer()
    {
        qsizetype done = 0;
        while (done < m_buffer.size() && m_errno == 0) {
            const ssize_t n = ::write(m_fd, m_buffer.constData() + done, size_t(m_buffer.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_errno = n < 0 ? errno : EIO;
                break;
            }
            done += n;
        }
        m_buffer.clear();
        return m_errno == 0;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (m_errno != 0)
            return -1;
        m_buffer.append(data, length);
        if (m_buffer.size() >= BufferSize && !flushBuffer())
            return -1;
        return length;
    }

private:
    static constexpr qsizetype BufferSize = 1 << 16;
    int m_fd;
    int m_errno = 0;
    QByteArray m_buffer;
};

// The temporary file until it is renamed: removed on any way out before.
struct TemporaryFile {
    QByteArray path;
    int fd = -1;
    bool renamed = false;
    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!renamed && !path.isEmpty())
            ::unlink(path.constData());
    }
};

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The file a name stands for: symbolic links are followed to the file they
// name (which may not exist yet), so the PDF replaces that file and the
// links stay as they are.
QByteArray followLinks(QByteArray path, const QString& shown)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path; // a missing folder is reported when the file is made
        QByteArray link(qsizetype(st.st_size > 0 ? st.st_size : PATH_MAX), Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            raiseFileError(errno, QStringLiteral("Cannot follow the link %1").arg(shown));
        link.truncate(n);
        path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
    }
    raiseFileError(ELOOP, QStringLiteral("Cannot follow the link %1").arg(shown));
}

// A new file beside the target under a short name of its own (the target's
// name may already be as long as a name can be). The kernel applies the
// umask and a folder's default permissions to a new file's mode; an existing
// file's permissions are given to it before anything is written.
void createTemporary(TemporaryFile& temp, const QByteArray& folder, mode_t mode, const QString& shown)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray path = folder + "/.varoreport-";
        for (int i = 0; i < 6; ++i)
            path += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            temp.path = path;
            temp.fd = fd;
            return;
        }
        if (errno != EEXIST)
            raiseFileError(errno, QStringLiteral("Cannot create the PDF file %1").arg(shown));
    }
    raiseFileError(EEXIST, QStringLiteral("Cannot create the PDF file %1").arg(shown));
}

} // namespace

void exportPdf(const PdfRequest& request)
{
    if (request.fileName.trimmed().isEmpty())
        platform::raiseError(platform::ErrBadFileName, QStringLiteral("Bad file name: no name given for the PDF file"));
    const QByteArray spool = readSpoolFile(); // 53 before any file is made
    const QFileInfo target(request.fileName);
    const QString finalPath = target.absoluteFilePath();
    const QByteArray filePath = followLinks(QFile::encodeName(finalPath), finalPath);
    struct stat existing;
    const bool exists = ::stat(filePath.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        platform::raiseError(platform::ErrPathFileAccess,
                             QStringLiteral("Path/File access error: %1 is a folder").arg(finalPath));
    if (!(request.paperCm.width() > 0 && request.paperCm.height() > 0))
        platform::raiseError(platform::ErrInvalidProperty,
                             QStringLiteral("Invalid property value: the paper has no size"));
    // A file nobody may write stays as it is, also for a user whom the
    // system would let replace it.
    if (exists && ((existing.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, filePath.constData(), W_OK, AT_EACCESS) != 0))
        platform::raiseError(platform::ErrPermissionDenied,
                             QStringLiteral("Permission denied: the file %1 is read-only").arg(finalPath));

    TemporaryFile temp;
    createTemporary(temp, folderOf(filePath), exists ? (existing.st_mode & 0777) : 0666, finalPath);
    if (exists) {
        // The owner first: a change of owner clears the set-id bits.
        struct stat made;
        if (::fstat(temp.fd, &made) == 0 && (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid))
            (void)::fchown(temp.fd, existing.st_uid, existing.st_gid); // kept where the user may
        if (::fchmod(temp.fd, existing.st_mode & 07777) != 0)
            raiseFileError(errno, QStringLiteral("Cannot create the PDF file %1").arg(finalPath));
    }

    DescriptorDevice device(temp.fd);
    {
        QPdfWriter writer(&device);
        writer.setTitle(request.title);
        writer.setCreator(request.creator);
        QSizeF sheet = request.paperCm * 10.0; // millimetres
        if (!request.portrait && sheet.width() < sheet.height())
            sheet.transpose();
        writer.setPageLayout(QPageLayout(QPageSize(sheet, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        PrintRequest pages;
        pages.fromPage = request.fromPage;
        pages.toPage = request.toPage;
        QPainter painter;
        bool started = false;
        auto failed = [&](bool) {
            if (device.failure() != 0)
                raiseFileError(device.failure(), QStringLiteral("Cannot write the PDF file %1").arg(finalPath));
            platform::raiseError(platform::ErrPathFileAccess,
                                 QStringLiteral("Path/File access error: cannot write the PDF file %1").arg(finalPath));
        };
        try {
            paintPages(spool, pages, painter, writer, writer.resolution() / 1440.0, failed, started);
        } catch (...) {
            if (painter.isActive())
                painter.end();
            throw;
        }
        if (!started)
            platform::raiseError(platform::ErrInvalidCall,
                                 QStringLiteral("Invalid procedure call: no page from %1 to %2 to write")
                                     .arg(request.fromPage)
                                     .arg(request.toPage));
        if (!painter.end())
            failed(false);
    }
    if (!device.flushBuffer())
        raiseFileError(device.failure(), QStringLiteral("Cannot write the PDF file %1").arg(finalPath));
    if (::fsync(temp.fd) != 0)
        raiseFileError(errno, QStringLiteral("Cannot write the PDF file %1").arg(finalPath));
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0)
        raiseFileError(errno, QStringLiteral("Cannot write the PDF file %1").arg(finalPath));
    if (::rename(temp.path.constData(), filePath.constData()) != 0)
        raiseFileError(errno, QStringLiteral("Cannot save the PDF file %1").arg(finalPath));
    temp.renamed = true;
    // The new name reaches the disk with the folder.
    const int dir = ::open(folderOf(filePath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace varo
