/*
 * Exports the spool as a PDF by running the printer's paint pass onto a QPdfWriter, whose output
 * goes through DescriptorDevice to the descriptor of a platform::ExportFile. exportPdf checks the
 * name and reads the spool, then resolves and vets the target and creates the file. It then
 * paints, flushes the device buffer and finally commits the file. The device keeps the first write
 * errno, so failures the writer ignores are raised after painting. Every check raises through
 * platform::raiseError or raiseFileError, which ends the export.
 */
#include "pdfexport.h"

#include "exportfile.h"
#include "printing.h"
#include "privatefolder.h"
#include "runtimeerror.h"
#include "spoolfolder.h"

#include <QFileInfo>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

namespace varo {

namespace {

// Writes to a file descriptor through a buffer of its own and keeps the
// first failure's errno: the PDF writer does not look at what its writes
// return, so the export asks afterwards.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd) : m_fd(fd) { open(QIODevice::WriteOnly); }
    // Destruction flushes whatever is left. exportPdf flushes explicitly before this, so that an
    // error there can still be raised.
    ~DescriptorDevice() override { flushBuffer(); }
    int failure() const { return m_errno; }
    bool flushBuffer()
    {
        // After a first failure nothing more is written. An errno of 0 after a failed write is
        // recorded as EIO, so failure() is nonzero once any write has failed.
        if (m_errno == 0 && !m_buffer.isEmpty() && !platform::writeFully(m_fd, m_buffer.constData(), m_buffer.size()))
            m_errno = errno != 0 ? errno : EIO;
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
        // Data collects until 65536 bytes are buffered and then goes out in one write. A failed
        // flush makes this write and every later one return -1.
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

} // namespace

void exportPdf(const PdfRequest& request)
{
    if (request.fileName.trimmed().isEmpty())
        platform::raiseError(platform::ErrBadFileName, QStringLiteral("Bad file name: no name given for the PDF file"));
    const QByteArray spool = readSpoolFile(); // 53 before any file is made
    const QFileInfo target(request.fileName);
    const QString finalPath = target.absoluteFilePath();
    platform::ExportFile file;
    if (const int error = file.resolve(finalPath))
        raiseFileError(error, QStringLiteral("Cannot follow the link %1").arg(finalPath));
    if (file.isFolder())
        platform::raiseError(platform::ErrPathFileAccess,
                             QStringLiteral("Path/File access error: %1 is a folder").arg(finalPath));
    // The negated test also refuses NaN sizes, since every comparison with NaN is false.
    if (!(request.paperCm.width() > 0 && request.paperCm.height() > 0))
        platform::raiseError(platform::ErrInvalidProperty,
                             QStringLiteral("Invalid property value: the paper has no size"));
    // A file nobody may write stays as it is, also for a user whom the
    // system would let replace it.
    if (file.isReadOnly())
        platform::raiseError(platform::ErrPermissionDenied,
                             QStringLiteral("Permission denied: the file %1 is read-only").arg(finalPath));
    if (const int error = file.create())
        raiseFileError(error, QStringLiteral("Cannot create the PDF file %1").arg(finalPath));

    DescriptorDevice device(file.fd());
    {
        QPdfWriter writer(&device);
        writer.setTitle(request.title);
        writer.setCreator(request.creator);
        // Centimetres times 10 give millimetres. A landscape request turns a 210 x 290 mm sheet
        // into 290 x 210, while a sheet already wider than tall is left as given. The layout
        // itself stays Portrait, so the sheet size alone fixes the shape.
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
        // paintPages calls this when a sheet cannot be begun. It raises the device's recorded
        // errno when there is one, and a generic access error otherwise. Both paths throw, so the
        // argument plays no part.
        auto failed = [&](bool) {
            if (device.failure() != 0)
                raiseFileError(device.failure(), QStringLiteral("Cannot write the PDF file %1").arg(finalPath));
            platform::raiseError(platform::ErrPathFileAccess,
                                 QStringLiteral("Path/File access error: cannot write the PDF file %1").arg(finalPath));
        };
        try {
            // Scale from twips (1440 per inch) to device units: at 1200 dpi one twip is 1200/1440,
            // about 0.83 units.
            paintPages(spool, pages, painter, writer, writer.resolution() / 1440.0, failed, started);
        } catch (...) {
            // The painter is ended before the writer leaves scope. The exception then passes on
            // without reaching commit.
            if (painter.isActive())
                painter.end();
            throw;
        }
        if (!started)
            platform::raiseError(platform::ErrInvalidCall,
                                 QStringLiteral("Invalid procedure call: no page from %1 to %2 to write")
                                     .arg(request.fromPage)
                                     .arg(request.toPage));
        // Ending the painter writes the PDF's closing parts through the device. A false result is
        // reported the same way as a sheet that cannot be begun.
        if (!painter.end())
            failed(false);
    }
    // The writer's scope has closed by now, so all of its output is in the buffer or already
    // written.
    if (!device.flushBuffer())
        raiseFileError(device.failure(), QStringLiteral("Cannot write the PDF file %1").arg(finalPath));
    // commit sets step to the stage that failed, which picks between the save message and the
    // write message.
    platform::ExportFile::Step step = platform::ExportFile::Step::Sync;
    if (const int error = file.commit(step))
        raiseFileError(error, step == platform::ExportFile::Step::Rename
                                  ? QStringLiteral("Cannot save the PDF file %1").arg(finalPath)
                                  : QStringLiteral("Cannot write the PDF file %1").arg(finalPath));
}

} // namespace varo
