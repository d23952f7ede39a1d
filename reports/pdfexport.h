#pragma once
#include "reportkinds.h"

#include <QString>
#include <QtGlobal>

class QDate;

namespace store {
class ProgramState;
}

// Reports as PDF files. A PDF is a print run whose sheets go to a PDF writer
// instead of a printer: the same generator, the same sheets, the same surface.
namespace reports {

class ReportHost;

struct PdfOrder {
    QString path;                      // the file to write
    QString title;                     // the document's title (the job name)
};

// Runs `generator` as one print run does and writes its sheets to order.path.
// The file appears only when it is complete: it is written beside its place
// under another name and renamed at the end; on any failure nothing is left
// and a run-time error with a German text says why. Returns the number of
// pages written, or -1 when a failure of the generator reached the error
// dialog (nothing written then).
int savePdf(ReportHost& preview, Generator generator, store::ProgramState& state, const PdfOrder& order);

// The name proposed for a report's PDF: its job name without the program's
// name, and the date: "Abrechnung Schießabend 2026-12-13.pdf".
QString pdfFileName(const QString& jobName, const QDate& date);

// Test hook: while above 0, writing the PDF fails after that many bytes as
// on a full disk.
void setPdfSpaceLeftForTests(qint64 bytes);

} // namespace reports
