#include "cprinterdialog.h"

#include "printersetupdialog.h"
#include "printing.h"
#include "scopeddialog.h"
#include "varoreport.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace {

cPrinterDialog::Answer& answer()
{
    static cPrinterDialog::Answer hook;
    return hook;
}

qint16 atLeastZero(qint16 value)
{
    return value < 1 ? 0 : value;
}

} // namespace

void cPrinterDialog::setAnswer(Answer hook)
{
    answer() = std::move(hook);
}

void cPrinterDialog::setMin(qint16 value)
{
    m_min = atLeastZero(value);
    m_from = std::max(m_from, m_min);
    m_to = std::max(m_to, m_min);
    m_max = std::max(m_max, m_min);
}

void cPrinterDialog::setFromPage(qint16 value)
{
    m_from = atLeastZero(value);
    m_to = std::max(m_to, m_from);
    m_max = std::max(m_max, m_from);
    m_min = std::min(m_min, m_from);
    Flags |= cdlPDPageNums;
}

void cPrinterDialog::setToPage(qint16 value)
{
    m_to = atLeastZero(value);
    m_max = std::max(m_max, m_to);
    m_from = std::min(m_from, m_to);
    m_min = std::min(m_min, m_to);
    Flags |= cdlPDPageNums;
}

void cPrinterDialog::setMax(qint16 value)
{
    m_max = atLeastZero(value);
    m_to = std::min(m_to, m_max);
    m_from = std::min(m_from, m_max);
    m_min = std::min(m_min, m_max);
    if (m_max == 0)
        Flags &= ~cdlPDPageNums;
}

bool cPrinterDialog::ShowPrinter()
{
    const QString before = varo::currentPrinter();
    varo::ChosenSettings settings;
    QString chosen;
    if (answer()) {
        if (!answer()(*this))
            return false;
        chosen = DeviceName.isEmpty() ? before : DeviceName;
    } else {
        QPrinter printer(QPrinter::HighResolution);
        varo::setUpPrinter(printer, before);
        // One copy each time the dialog opens, whatever was chosen last.
        printer.setCopyCount(1);
        // An owner deleted while the dialog is open counts as a cancel.
        varo::ScopedDialog<QPrintDialog> dialog(&printer, hWndOwner);
        dialog->setOption(QAbstractPrintDialog::PrintToFile, !(Flags & (cdlPDHidePrintToFile | cdlPDDisablePrintToFile)));
        dialog->setOption(QAbstractPrintDialog::PrintSelection, !(Flags & cdlPDNoSelection));
        // The range is offered only when there are pages to choose from.
        dialog->setOption(QAbstractPrintDialog::PrintPageRange, m_max > 0 && !(Flags & cdlPDNoPageNums));
        dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        if (m_max > 0) {
            dialog->setMinMax(std::max<int>(1, m_min), m_max);
            if (Flags & cdlPDPageNums) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(std::max<int>(1, m_from), std::max<int>(1, m_to));
            }
        }
        if (!dialog.accepted())
            return false;
        if (printer.printRange() == QPrinter::PageRange) {
            Flags |= cdlPDPageNums;
            m_from = static_cast<qint16>(printer.fromPage());
            m_to = static_cast<qint16>(printer.toPage());
        } else {
            Flags &= ~cdlPDPageNums;
        }
        // A printer whose output a stand-in sends to a file is still the
        // printer the dialog was opened on.
        chosen = printer.outputFormat() == QPrinter::PdfFormat ? before : printer.printerName();
        settings.set = true;
        settings.copies = printer.copyCount();
        settings.duplex = printer.duplex();
    }
    // Kept by its full name, for every later print of the process.
    if (!chosen.isEmpty() && varo::installedPrinters().contains(chosen))
        varo::chooseCurrentPrinter(chosen, settings);
    DeviceName = varo::currentPrinter();
    return true;
}

namespace varo {

void showPrinterProperties(const QString& name, QWidget* owner, const QList<varoreport*>& controls)
{
    if (!installedPrinters().contains(name))
        return;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, name);
    // The dialog opens on what the control's next print would use.
    std::optional<PrinterSetup> before;
    if (!controls.isEmpty()) {
        printer.setPageOrientation(controls.first()->Orientation() == OPortrait ? QPageLayout::Portrait
                                                                                 : QPageLayout::Landscape);
        before = printerSetup(controls.first(), name);
        if (before) {
            printer.setPageLayout(before->layout);
            printer.setDuplex(static_cast<QPrinter::DuplexMode>(before->duplex));
        }
    }
    const QPageLayout::Orientation shown = printer.pageLayout().orientation();
    // Controls deleted while the dialog is open drop out of the list; an
    // owner deleted counts as a cancel.
    QList<QPointer<varoreport>> alive;
    for (varoreport* control : controls)
        alive.append(control);
    ScopedDialog<PrinterSetupDialog> dialog(name, printer.pageLayout(), printer.duplex(), owner);
    if (!dialog.accepted())
        return;
    PrinterSetup setup;
    setup.layout = dialog->pageLayout();
    // Only an orientation the user turned (now or before) overrides the control's.
    setup.orientationChosen = (before && before->orientationChosen) || setup.layout.orientation() != shown;
    setup.duplex = dialog->duplex();
    for (const QPointer<varoreport>& control : alive) {
        if (control)
            rememberPrinterSetup(control, name, setup);
    }
}

} // namespace varo
