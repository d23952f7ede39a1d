/*
 * Keeps the process's printer state and runs the print pass over the spool. Printer names, the
 * default and the ports come from the set given to VaroReportPrinters::install when one is held,
 * and otherwise from QPrinterInfo and the platform. Function-local statics hold the chosen current
 * printer with its settings, and the per-control page setups keyed by printer name. readSpoolFile
 * loads the spool. paintPages feeds it line by line to SpoolPageReader and replays each page that
 * draws. printSpool wraps that pass with printer setup and job abort on failure.
 */
#include "printing.h"

#include "cprinter.h"
#include "displaylist.h"
#include "printerport.h"
#include "replay.h"
#include "runtimeerror.h"
#include "spool.h"
#include "spoolformat.h"
#include "varoreportprinters.h"

#include <QPainter>
#include <QPrinter>
#include <QPointer>
#include <QPrinterInfo>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>

namespace varo {

namespace {

std::optional<VaroReportPrinters>& standIn()
{
    // Function-local statics are created on first use, so no order of static initialisation
    // matters.
    static std::optional<VaroReportPrinters> printers;
    return printers;
}

struct Current {
    QString chosen;
    ChosenSettings settings;
};

Current& current()
{
    static Current state;
    return state;
}

// Per control, per printer; a control's entries go with it.
struct ControlSetups {
    // QPointer turns null when the control is destroyed, and controlSetups uses that to drop the
    // control's entries.
    QPointer<const QObject> control;
    std::map<QString, PrinterSetup> byPrinter;
};

std::vector<ControlSetups>& controlSetups()
{
    static std::vector<ControlSetups> all;
    // Every access first removes entries whose control is gone, so a later object at the same
    // address finds no old settings.
    std::erase_if(all, [](const ControlSetups& entry) { return entry.control.isNull(); });
    return all;
}

} // namespace

QByteArray readSpoolFile()
{
    const SpoolFolder& folder = Spool::instance().folder();
    const int fd = folder.openFile(SpoolFileName, SpoolFolder::Access::Read);
    if (fd < 0) {
        // A missing spool file gives ErrFileNotFound. Any other open failure goes through
        // raiseFileError with its errno.
        if (errno == ENOENT)
            platform::raiseError(platform::ErrFileNotFound, QStringLiteral("File not found: %1page$.tmp").arg(folder.path()));
        raiseFileError(errno, QStringLiteral("Cannot open %1page$.tmp").arg(folder.path()));
    }
    QByteArray data;
    platform::FileIdentity st;
    // Reading happens only for a regular file, over its full size from offset 0.
    const bool ok = platform::identifyFile(fd, st) && st.regular && readFileRange(fd, 0, st.size, data);
    // errno is saved before closeDescriptor can overwrite it.
    const int error = errno;
    platform::closeDescriptor(fd);
    if (!ok)
        raiseFileError(error, QStringLiteral("Cannot read %1page$.tmp").arg(folder.path()));
    return data;
}

namespace {

[[noreturn]] void printerError(const QString& text)
{
    platform::raiseError(platform::ErrPrinter, text);
}

} // namespace

QStringList installedPrinters()
{
    if (standIn())
        return standIn()->names;
    return QPrinterInfo::availablePrinterNames();
}

QString systemDefaultPrinter()
{
    if (standIn())
        return standIn()->defaultName;
    return QPrinterInfo::defaultPrinterName();
}

QString printerPort(const QString& name)
{
    if (standIn())
        return standIn()->ports.value(name);
    return platform::printerPortOf(name);
}

QString currentPrinter()
{
    const QStringList printers = installedPrinters();
    if (printers.isEmpty())
        return QString();
    // A chosen printer that is no longer installed is passed over. Example: chosen X removed and
    // no system default gives the first listed name.
    if (!current().chosen.isEmpty() && printers.contains(current().chosen))
        return current().chosen;
    const QString system = systemDefaultPrinter();
    if (!system.isEmpty() && printers.contains(system))
        return system;
    return printers.first();
}

void chooseCurrentPrinter(const QString& name, const ChosenSettings& settings)
{
    current().chosen = name;
    current().settings = settings;
}

void rememberPrinterSetup(const QObject* control, const QString& printer, const PrinterSetup& setup)
{
    std::vector<ControlSetups>& all = controlSetups();
    // Lookup is by control pointer. A new control gets an entry appended, and a setup already
    // stored for that printer is replaced.
    auto it = std::find_if(all.begin(), all.end(), [control](const ControlSetups& e) { return e.control == control; });
    if (it == all.end()) {
        all.push_back(ControlSetups{control, {}});
        it = all.end() - 1;
    }
    it->byPrinter[printer] = setup;
}

std::optional<PrinterSetup> printerSetup(const QObject* control, const QString& printer)
{
    // A null control never has settings.
    if (!control)
        return std::nullopt;
    for (const ControlSetups& entry : controlSetups()) {
        if (entry.control == control) {
            const auto found = entry.byPrinter.find(printer);
            if (found != entry.byPrinter.end())
                return found->second;
        }
    }
    return std::nullopt;
}

void setUpPrinter(QPrinter& printer, const QString& name)
{
    // The name is set directly only when standIn() is empty. Otherwise the prepare hook, if any,
    // receives the name.
    if (!standIn())
        printer.setPrinterName(name);
    // A stand-in may change the output format, which starts the printer
    // object afresh: the settings chosen for the printer come after it.
    if (standIn() && standIn()->prepare)
        standIn()->prepare(printer, name);
    const ChosenSettings& settings = current().settings;
    // Copies and duplex from the print dialog apply only to the printer they were chosen for.
    if (settings.set && current().chosen == name) {
        printer.setCopyCount(settings.copies);
        printer.setDuplex(static_cast<QPrinter::DuplexMode>(settings.duplex));
    }
}

// Replays pages fromPage to toPage of the spool onto a paged device, the one
// paint path of the printer and the PDF file. The painter is begun at the
// first page that draws something and each further page starts a new sheet;
// started tells a caller that catches a failure whether a job is open; failed
// raises the device's own error for a sheet that cannot be begun.
void paintPages(const QByteArray& spool, const PrintRequest& request, QPainter& painter,
                QPagedPaintDevice& device, double pixelsPerTwip, const std::function<void(bool newPage)>& failed,
                bool& started)
{
    bool sheetPending = false;
    SpoolPageReader reader(SpoolDialect::Printer);

    auto flushPage = [&] {
        DisplayList& list = reader.list();
        bool draws = false;
        // A page holding only Font ops draws nothing, so it begins no job and no sheet.
        for (const DrawOp& op : list.ops)
            draws = draws || op.kind != DrawOp::Font;
        if (draws) {
            if (!started) {
                if (!painter.begin(&device))
                    failed(false);
                started = true;
            } else if (sheetPending) {
                if (!device.newPage())
                    failed(true);
            }
            sheetPending = false;
            PainterSurface surface(painter, pixelsPerTwip);
            replay(list, surface, ReplayScale{});
        }
        reader.resetList();
    };

    int pageCounter = 0;
    bool inRange = false;
    qint32 lineNumber = 0;
    qsizetype start = 0;
    // The spool is split on newlines. The last line needs no terminator, and a trailing newline
    // ends the loop without an extra empty line.
    while (start < spool.size()) {
        qsizetype end = spool.indexOf('\n', start);
        if (end < 0)
            end = spool.size();
        const QByteArrayView line(spool.constData() + start, end - start);
        start = end + 1;
        ++lineNumber;
        if (request.lineRead)
            request.lineRead(lineNumber);
        const SpoolPageReader::Line kind = reader.feed(line, inRange);
        // A parse error recorded by the reader ends the pass with its number and text.
        if (reader.list().errorNumber != 0)
            platform::raiseError(reader.list().errorNumber, reader.list().errorText);
        if (kind == SpoolPageReader::Line::StartPage) {
            // Pages are counted at their start lines. With fromPage 2 and toPage 3, page 1 is read
            // with inRange false, pages 2 and 3 are replayed, and the pass stops at the end of
            // page 3.
            flushPage();
            ++pageCounter;
            if (pageCounter > request.toPage)
                break;
            inRange = pageCounter >= request.fromPage;
            if (inRange && request.letEventsRun)
                request.letEventsRun();
        } else if (kind == SpoolPageReader::Line::EndPage) {
            if (inRange)
                flushPage();
            if (pageCounter >= request.toPage)
                break;
            if (inRange && started)
                sheetPending = true;
        }
    }
    // This last flush covers a final page whose end line is missing.
    flushPage();
}

void printSpool(const PrintRequest& request)
{
    const QByteArray spool = readSpoolFile(); // 53 before anything reaches the printer
    const QString name = currentPrinter();
    if (name.isEmpty())
        platform::raiseError(platform::ErrObjectNotSet, QStringLiteral("Object variable not set: no printer is installed"));

    // HighResolution gives the device resolution that becomes pixels per twip below.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(request.documentName);
    setUpPrinter(printer, name);
    // The request's orientation comes first. A remembered setup then replaces the layout, but
    // keeps this orientation unless the user chose one in the properties.
    printer.setPageOrientation(request.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (const std::optional<PrinterSetup> setup = printerSetup(request.control, name)) {
        QPageLayout layout = setup->layout;
        if (!setup->orientationChosen)
            layout.setOrientation(printer.pageLayout().orientation());
        printer.setPageLayout(layout);
        printer.setDuplex(static_cast<QPrinter::DuplexMode>(setup->duplex));
    }
    if (request.letEventsRun)
        request.letEventsRun();

    QPainter painter;
    bool started = false;
    // Both messages throw, so paintPages stops at the sheet that failed.
    auto failed = [&name](bool newPage) {
        printerError(newPage ? QStringLiteral("Printer error: cannot start a new page on %1").arg(name)
                             : QStringLiteral("Printer error: cannot start printing on %1").arg(name));
    };
    try {
        paintPages(spool, request, painter, printer, printer.resolution() / 1440.0, failed, started);
        if (started && !painter.end())
            printerError(QStringLiteral("Printer error: the job on %1 could not be finished").arg(name));
    } catch (...) {
        // An open job is aborted before the painter is ended. Any exception, a PrintStopped from a
        // callback included, then passes to the caller.
        if (started) {
            printer.abort();
            if (painter.isActive())
                painter.end();
        }
        throw;
    }
}

} // namespace varo

// Another set of printers: a printer chosen among the old ones is forgotten.
void VaroReportPrinters::install(const VaroReportPrinters& printers)
{
    // Installing or removing a set of printers also clears the chosen printer and its settings.
    varo::standIn() = printers;
    varo::chooseCurrentPrinter(QString(), varo::ChosenSettings{});
}

void VaroReportPrinters::uninstall()
{
    varo::standIn().reset();
    varo::chooseCurrentPrinter(QString(), varo::ChosenSettings{});
}

void cPrinter::ShowPrinterProperties(const QString& sPrinterName, QWidget* FormHwnd)
{
    // The settings belong to the control the dialog is shown for: the owner
    // itself, or the controls on the owner's form.
    QList<varoreport*> controls;
    // A control passed directly is used alone, and a form passes all its varoreport children. A
    // null owner gives an empty list.
    if (auto* control = qobject_cast<varoreport*>(FormHwnd))
        controls << control;
    else if (FormHwnd)
        controls = FormHwnd->findChildren<varoreport*>();
    varo::showPrinterProperties(sPrinterName, FormHwnd, controls);
}

QString cPrinter::GetPrinterPort(const QString& PDeviceName) const
{
    QString found;
    bool any = false;
    for (const QString& name : varo::installedPrinters()) {
        // Names match without regard to case. When several match, the last one's port is returned,
        // and no match gives an empty string.
        if (name.compare(PDeviceName, Qt::CaseInsensitive) == 0) {
            found = name; // the last such printer
            any = true;
        }
    }
    return any ? varo::printerPort(found) : QString();
}

QString cPrinter::DefaultPrinter() const
{
    const QString name = varo::systemDefaultPrinter();
    // A default name that is not among the installed printers is treated as no default.
    if (name.isEmpty() || !varo::installedPrinters().contains(name))
        platform::raiseError(platform::ErrObjectNotSet, QStringLiteral("Object variable not set: no default printer"));
    return name;
}
