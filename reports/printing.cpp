/*
 * Prints in two stages. PrintingHost records the generator's sheets, and send replays each
 * non-empty sheet onto a PrinterSurface. The surface opens its painter only at the first text, so
 * a setSize made before then fixes the device's page size. It turns newPage into a pending break
 * that is taken only when the next text arrives. printCopy checks the printer, runs the generator,
 * stops if the fault desk counted a new failure, and only then sets up a QPrinter and sends the
 * sheets.
 */
#include "printing.h"

#include "faultdesk.h"
#include "printers.h"
#include "runtimeerror.h"
#include "units.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace reports {

namespace {

QString printerLabel(const QPrinter& printer)
{
    // When output goes to a file, the printer name is empty, so the file name labels the job in
    // error texts.
    return printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
}

} // namespace

PrinterSurface::PrinterSurface(QPrinter& printer)
    : PrinterSurface(printer, printerLabel(printer))
{
}

PrinterSurface::PrinterSurface(QPagedPaintDevice& device, const QString& name)
    : m_device(device)
    , m_name(name)
{
}

PrinterSurface::~PrinterSurface()
{
    // A job that was begun is ended rather than left to QPainter's destructor,
    // whose failure nobody would see.
    if (m_painter.isActive())
        m_painter.end();
}

void PrinterSurface::setSize(double widthTwips, double heightTwips)
{
    m_width = widthTwips;
    m_height = heightTwips;
    const QSizeF mm(platform::units::twipsToCm(widthTwips) * 10.0, platform::units::twipsToCm(heightTwips) * 10.0);
    // The device's page size is set only before the painter begins; later calls change only
    // m_width and m_height.
    if (!m_begun)
        m_device.setPageSize(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
}

void PrinterSurface::begin()
{
    // Positions are measured from the sheet's corner, not from the printable area.
    if (auto* printer = dynamic_cast<QPrinter*>(&m_device))
        printer->setFullPage(true);
    else
        m_device.setPageMargins(QMarginsF(0, 0, 0, 0));
    // A device that refuses the painter is reported as a printer error naming m_name.
    if (!m_painter.begin(&m_device))
        platform::raiseError(platform::ErrPrinter,
                             QStringLiteral("Der Drucker '%1' kann den Druckauftrag nicht annehmen.").arg(m_name));
    m_begun = true;
    // The sheet count starts at 1 when the job begins; each break taken in print adds one.
    m_sheets = 1;
    const double dpiX = m_device.logicalDpiX();
    const double dpiY = m_device.logicalDpiY();
    // Positions arrive in twips, 1440 per inch. At 1200 dpi, one twip becomes 1200/1440 ≈ 0.83
    // device units.
    m_painter.scale(dpiX / 1440.0, dpiY / 1440.0);
    m_painter.setPen(Qt::black);
    m_texts = std::make_unique<TextPainter>(m_painter);
}

void PrinterSurface::print(const QString& text)
{
    if (!m_begun) {
        begin();
        // The first text opens the job on its first sheet, so no break is pending then.
        m_newPagePending = false;
    } else if (m_newPagePending) {
        if (!m_device.newPage())
            platform::raiseError(platform::ErrPrinter,
                                 QStringLiteral("Der Drucker '%1' konnte keine neue Seite beginnen.").arg(m_name));
        m_newPagePending = false;
        ++m_sheets;
    }
    // The font and position are the public fields the caller set just before, as printAt does.
    m_texts->draw(fontName, fontSize, fontBold, currentX, currentY, text);
}

void PrinterSurface::newPage()
{
    // Before the job begins, a break is dropped: the first sheet is the device's first page.
    if (m_begun)
        m_newPagePending = true;
}

void PrinterSurface::end()
{
    // Calling end on a job that never began, for example when every sheet was empty, does nothing.
    if (!m_painter.isActive())
        return;
    // The TextPainter is released before the painter ends, since it draws through m_painter.
    m_texts.reset();
    if (!m_painter.end())
        platform::raiseError(platform::ErrPrinter, QStringLiteral("Der Druckauftrag auf dem Drucker '%1' ist "
                                                                  "fehlgeschlagen.")
                                                       .arg(m_name));
}

void PrintingHost::beginReport()
{
    // The recorder gets the preview's paper size in centimetres before recording starts.
    m_sheets.setPageSize(m_preview.seitenbreite_cm(), m_preview.seitenhoehe_cm());
    m_sheets.beginReport();
}

int PrintingHost::send(QPrinter& printer) const
{
    return send(printer, printerLabel(printer));
}

int PrintingHost::send(QPagedPaintDevice& device, const QString& name) const
{
    PrinterSurface surface(device, name);
    surface.setSize(platform::units::cmToTwips(m_preview.seitenbreite_cm()),
                    platform::units::cmToTwips(m_preview.seitenhoehe_cm()));
    // Pages are numbered from 1. Empty recorded pages are skipped entirely and produce no sheet.
    for (int n = 1; n <= m_sheets.pageCount(); ++n) {
        const RecordedPage& sheet = m_sheets.page(n);
        if (sheet.isEmpty())
            continue;
        surface.newPage();
        sheet.replayOnto(surface);
    }
    surface.end();
    // Returns the sheets actually begun; savePdf treats 0 as a report with no page to save.
    return surface.sheets();
}

void checkPrinter(const QString& printer)
{
    // An empty name means no printer is available, so only the preview remains.
    if (printer.isEmpty())
        platform::raiseError(platform::ErrPrinter,
                             QStringLiteral("Es ist kein Drucker installiert. Der Bericht kann nur in der "
                                            "Vorschau angesehen werden."));
    if (!platform::printers::isInstalled(printer))
        platform::raiseError(platform::ErrPrinter,
                             QStringLiteral("Der Drucker '%1' ist nicht mehr installiert. Wählen Sie mit "
                                            "\"Drucker wechseln\" einen anderen Drucker.")
                                 .arg(printer));
}

bool printCopy(ReportHost& preview, Generator generator, store::ProgramState& state, const PrintOrder& order)
{
    checkPrinter(order.printer);
    // Without a generator, nothing is printed and the call counts as success.
    if (!generator)
        return true;
    PrintingHost host(preview);
    const quint64 failures = faultdesk::FaultDesk::instance().failureCount();
    generator(host, state);
    // If the fault desk's failure count changed, the generator failed; nothing is sent to the
    // printer.
    if (faultdesk::FaultDesk::instance().failureCount() != failures)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    if (!platform::printers::setUp(printer, order.printer))
        platform::raiseError(platform::ErrPrinter,
                             QStringLiteral("Der Drucker '%1' kann nicht angesprochen werden.").arg(order.printer));
    printer.setDocName(order.documentName);
    printer.setCreator(QStringLiteral("Zielkasse V1.0"));
    // The sheet count from send is not used here.
    host.send(printer);
    return true;
}

} // namespace reports
