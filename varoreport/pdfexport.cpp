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

#include <algorithm>
#include <cerrno>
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

} // namespace

void exportPdf(const PdfRequest& request)
{
    if (request.fileName.trimmed().isEmpty())
        platform::raiseError(platform::ErrBadFileName, QStringLiteral("Bad file name: no name given for the PDF file"));
    const QByteArray spool = readSpoolFile(); // 53 before any file is made
    const QFileInfo target(request.fileName);
    if (target.isDir())
        platform::raiseError(platform::ErrPathFileAccess,
                             QStringLiteral("Path/File access error: %1 is a folder").arg(target.absoluteFilePath()));
    const QString finalPath = target.absoluteFilePath();
    if (!(request.paperCm.width() > 0 && request.paperCm.height() > 0))
        platform::raiseError(platform::ErrInvalidProperty,
                             QStringLiteral("Invalid property value: the paper has no size"));

    TemporaryFile temp;
    temp.path = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                  + QStringLiteral(".XXXXXX"));
    temp.fd = ::mkostemp(temp.path.data(), O_CLOEXEC);
    if (temp.fd < 0) {
        const int error = errno;
        temp.path.clear();
        raiseFileError(error, QStringLiteral("Cannot create the PDF file %1").arg(finalPath));
    }
    // A saved document gets the permissions the user's umask gives new files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temp.fd, 0666 & ~mask);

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
    if (::rename(temp.path.constData(), QFile::encodeName(finalPath).constData()) != 0)
        raiseFileError(errno, QStringLiteral("Cannot save the PDF file %1").arg(finalPath));
    temp.renamed = true;
    // The new name reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace varo
