#pragma once
#include <QSizeF>
#include <QString>

// The spool's pages as a PDF file, through the printer's paint path.
namespace varo {

struct PdfRequest {
    QString fileName;
    int fromPage = 1;
    int toPage = 1000;
    QSizeF paperCm{21, 29};   // the control's paper
    bool portrait = true;     // else the longer side goes across
    QString title;
    QString creator;
};

// Writes pages fromPage to toPage of the spool, with the range rules of
// printing, into a temporary file beside the file and renames it onto the
// file only when it is complete and on disk: a failure leaves no file and an
// older file of that name as it was. A symbolic link is followed to the file
// it names; an existing file keeps its permissions (and its owner where the
// user may keep it), a read-only one is refused. Throws 53 without a spool,
// 52 for an empty name, 5 when no page of the range draws anything, and the
// file errors (76 no such folder, 70 no permission or a read-only file, 61
// disk full, 75 otherwise).
void exportPdf(const PdfRequest& request);

} // namespace varo
