/*
 * Writes the report chosen by m_selection.letzte_ausgabe to a PDF file through savePdf. savePdfAs
 * proposes a dated name in the documents folder, asks for the path and, if the file exists,
 * whether to replace it. sendPdf writes into a fresh hand-over folder and passes the file to the
 * mail program, showing where the file lies if no mail program starts. Both clear m_druckmodus
 * first, and both use writePdf, which wraps the write in a busy pointer and reports whether any
 * page came out.
 */
#include "vorschau.h"

#include "busypointer.h"

#include "filedialog.h"
#include "mailer.h"
#include "messagebox.h"
#include "pdfexport.h"
#include "procedure.h"
#include "programstate.h"
#include "reportkinds.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <optional>

// The preview's way out besides paper: the report as a PDF file, saved where
// the user says or handed to the mail program.
namespace reports {

namespace {

const QString Module = QStringLiteral("vorschau");

// Falls back to the home folder when the system names no documents folder or the named one does
// not exist.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace

bool vorschau::writePdf(const QString& procedure, const QString& path)
{
    faultdesk::Procedure p(Module, procedure, QStringLiteral("Private Sub ") + procedure + QStringLiteral("()"));
    // Held in an optional so the busy pointer starts in the first step and ends in the last, not
    // at the end of the function.
    std::optional<BusyPointer> busy;
    // Stays -1 unless savePdf returns; a result of 0 pages also counts as failure.
    int pages = -1;
    p(50010, [&] { busy.emplace(); });
    p(50020, [&] {
        ScopedSelection selection(m_state, m_selection);
        pages = savePdf(reportHost(), generatorFor(m_selection.letzte_ausgabe),
                        m_state, {path, documentName(m_selection.letzte_ausgabe)});
    });
    p(50030, [&] { busy.reset(); });
    return pages > 0;
}

void vorschau::savePdfAs()
{
    faultdesk::Procedure p(Module, QStringLiteral("savePdfAs"), QStringLiteral("Private Sub savePdfAs()"));
    QString path;
    p(50010, [&] { m_druckmodus = false; });
    p(50020, [&] {
        const QString proposal = QDir(documentsFolder())
                                     .filePath(pdfFileName(documentName(m_selection.letzte_ausgabe),
                                                           QDate::currentDate()));
        path = platform::FileDialogs::getSaveFileName(
            this, {QStringLiteral("Als PDF speichern"), proposal, QStringLiteral("PDF-Dateien"),
                   QStringLiteral("*.pdf")});
    });
    // Without a path nothing is written and no question is asked.
    if (path.isEmpty())
        return;
    bool replace = true;
    p(50030, [&] {
        // Only an existing regular file prompts the question; for a new path replace keeps its
        // true.
        if (QFileInfo(path).isFile())
            replace = platform::MessageBoxes::show(this,
                                                   QStringLiteral("Die Datei \"%1\" gibt es schon.\nSoll sie "
                                                                  "ersetzt werden?")
                                                       .arg(QDir::toNativeSeparators(path)),
                                                   platform::MsgIcon::Question, platform::MsgButtons::YesNo)
                == platform::MsgAnswer::Yes;
    });
    if (!replace)
        return;
    writePdf(QStringLiteral("savePdfAs"), path);
}

void vorschau::sendPdf()
{
    faultdesk::Procedure p(Module, QStringLiteral("sendPdf"), QStringLiteral("Private Sub sendPdf()"));
    QString path;
    p(50010, [&] { m_druckmodus = false; });
    p(50020, [&] {
        // A folder only this user can read; it stays, since the mail program
        // reads the file after this returns (the next start clears old ones).
        QString error;
        const QString folder = platform::mail::makeHandOverFolder(&error);
        if (folder.isEmpty())
            platform::raiseError(platform::ErrPathFileAccess,
                                 QStringLiteral("Im temporären Ordner kann kein Ordner für die PDF-Datei angelegt "
                                                "werden (%1).")
                                     .arg(error));
        path = QDir(folder).filePath(pdfFileName(documentName(m_selection.letzte_ausgabe), QDate::currentDate()));
    });
    // The path is empty when the folder step did not reach the file name, so nothing is written.
    if (path.isEmpty())
        return;
    if (!writePdf(QStringLiteral("sendPdf"), path)) {
        // Nothing to hand over: the folder goes again.
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        return;
    }
    p(50030, [&] {
        // The fallback gets a guarded pointer instead of this, and the pointer turns null if the
        // window is deleted before the callback runs.
        QPointer<vorschau> window(this);
        const QString subject = documentName(m_selection.letzte_ausgabe);
        // path is captured by value, so the message can still name the file after sendPdf has
        // returned.
        platform::mail::composeWithAttachment(subject, path, [window, path] {
            platform::MessageBoxes::show(window,
                                         QStringLiteral("Es konnte kein E-Mail-Programm gestartet werden.\nDie "
                                                        "PDF-Datei ist hier gespeichert:\n%1")
                                             .arg(QDir::toNativeSeparators(path)),
                                         platform::MsgIcon::Information);
        });
    });
}

} // namespace reports
