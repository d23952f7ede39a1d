#include "pdfexport.h"

#include "faultdesk.h"
#include "printing.h"
#include "runtimeerror.h"
#include "units.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStorageInfo>
#include <algorithm>
#include <limits>
#include <memory>

namespace reports {

namespace {

qint64 s_spaceLeft = 0;

// Passes the PDF's bytes on to the file and counts them; a test may make it
// fail as a full disk does once the space it allowed is used up.
class CountingDevice : public QIODevice {
public:
    CountingDevice(QIODevice& target, qint64 space)
        : m_target(target)
        , m_left(space > 0 ? space : std::numeric_limits<qint64>::max())
    {
        open(QIODevice::WriteOnly);
    }
    bool failed() const { return m_failed; }
    qint64 written() const { return m_written; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (size > m_left) {
            m_failed = true;
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 done = m_target.write(data, size);
        if (done != size) {
            m_failed = true;
            setErrorString(m_target.errorString());
            return -1;
        }
        m_left -= size;
        m_written += size;
        return size;
    }

private:
    QIODevice& m_target;
    qint64 m_left;
    qint64 m_written = 0;
    bool m_failed = false;
};

[[noreturn]] void fail(int number, const QString& text)
{
    platform::raiseError(number, text);
}

// Why a file could not be opened for writing, in words a user can act on.
[[noreturn]] void failToOpen(const QSaveFile& file, const QString& path)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (file.error() == QFileDevice::PermissionsError || !QFileInfo(QFileInfo(path).absolutePath()).isWritable())
        fail(platform::ErrPermissionDenied,
             QStringLiteral("Die PDF-Datei kann im Ordner '%1' nicht angelegt werden: keine Schreibberechtigung.")
                 .arg(folder));
    fail(platform::ErrPathFileAccess, QStringLiteral("Die PDF-Datei '%1' kann nicht angelegt werden (%2).")
                                          .arg(QDir::toNativeSeparators(path), file.errorString()));
}

// A write that failed: on a full disk (the file system has less room left
// than the PDF needed) the user is told so; otherwise the system's reason.
[[noreturn]] void failToWrite(const QString& path, const QString& reason, qint64 needed)
{
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    const bool full = reason.contains(QStringLiteral("space"), Qt::CaseInsensitive)
        || (volume.isValid() && volume.bytesAvailable() < std::max<qint64>(needed, 64 * 1024));
    if (full)
        fail(platform::ErrDiskFull,
             QStringLiteral("Die PDF-Datei '%1' wurde nicht gespeichert: Auf dem Datenträger ist nicht genug Platz.")
                 .arg(QDir::toNativeSeparators(path)));
    fail(platform::ErrPathFileAccess, QStringLiteral("Die PDF-Datei '%1' wurde nicht gespeichert (%2).")
                                          .arg(QDir::toNativeSeparators(path), reason));
}

void checkTarget(const QString& path)
{
    const QFileInfo target(path);
    if (path.trimmed().isEmpty() || target.fileName().isEmpty())
        fail(platform::ErrBadFileName, QStringLiteral("Für die PDF-Datei ist kein Dateiname angegeben."));
    if (target.isDir())
        fail(platform::ErrPathFileAccess,
             QStringLiteral("'%1' ist ein Ordner; die PDF-Datei braucht einen Dateinamen.")
                 .arg(QDir::toNativeSeparators(path)));
    // Longer names than the file system takes would fail only at the rename.
    if (target.fileName().toUtf8().size() > 255)
        fail(platform::ErrBadFileName, QStringLiteral("Der Dateiname '%1' ist zu lang.").arg(target.fileName()));
    if (!target.absoluteDir().exists())
        fail(platform::ErrPathNotFound, QStringLiteral("Den Ordner '%1' gibt es nicht.")
                                            .arg(QDir::toNativeSeparators(target.absolutePath())));
}

// What a PDF run takes from the preview: its margins, paper and clock. The
// preview's caption and shown page stay as they are (printing resets them).
class PreviewFacts : public ReportHost {
public:
    explicit PreviewFacts(ReportHost& preview) : m_preview(preview) {}
    DrawingSurface& ausgabeziel() override { return m_preview.ausgabeziel(); }
    bool druckmodus() const override { return true; }
    double rand_oben() const override { return m_preview.rand_oben(); }
    double seitenhoehe_cm() const override { return m_preview.seitenhoehe_cm(); }
    double seitenbreite_cm() const override { return m_preview.seitenbreite_cm(); }
    int seitenzahl() const override { return m_preview.seitenzahl(); }
    void setSeitenzahl(int) override {}
    void beginReport() override {}
    void beginPage(int) override {}
    void setCaption(const QString&) override {}
    void finishReport() override {}
    QDateTime now() const override { return m_preview.now(); }

private:
    ReportHost& m_preview;
};

} // namespace

void setPdfSpaceLeftForTests(qint64 bytes)
{
    s_spaceLeft = bytes;
}

QString pdfFileName(const QString& jobName, const QDate& date)
{
    QString name = jobName;
    const QString program = QStringLiteral("Zielkasse - ");
    if (name.startsWith(program))
        name = name.mid(program.size());
    // A job name is the program's own text; keep a file name free of separators anyway.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name + QLatin1Char(' ') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

int savePdf(ReportHost& preview, Generator generator, store::ProgramState& state, const PdfOrder& order)
{
    checkTarget(order.path);
    PreviewFacts facts(preview);
    PrintingHost host(facts);
    if (generator) {
        const quint64 failures = faultdesk::FaultDesk::instance().failureCount();
        generator(host, state);
        if (faultdesk::FaultDesk::instance().failureCount() != failures)
            return -1;
    }

    // QSaveFile writes beside the target and renames only on commit; a file
    // that is not committed is removed.
    QSaveFile file(order.path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        failToOpen(file, order.path);
    CountingDevice out(file, s_spaceLeft);
    int pages = 0;
    try {
        QPdfWriter writer(&out);
        writer.setTitle(order.title);
        writer.setCreator(QStringLiteral("Zielkasse V1.0"));
        writer.setResolution(1200);
        pages = host.send(writer, QDir::toNativeSeparators(order.path));
    } catch (const platform::RuntimeError& e) {
        // The surface speaks of a printer; here it is a file that failed.
        failToWrite(order.path, out.failed() ? out.errorString() : e.description(), out.written());
    }
    if (out.failed())
        failToWrite(order.path, out.errorString(), out.written());
    if (pages == 0)
        fail(platform::ErrInvalidCall, QStringLiteral("Der Bericht hat keine Seite, die gespeichert werden könnte."));
    if (file.error() != QFileDevice::NoError)
        failToWrite(order.path, file.errorString(), out.written());
    if (!file.commit())
        failToWrite(order.path, file.errorString(), out.written());
    return pages;
}

} // namespace reports
