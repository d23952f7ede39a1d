#pragma once
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

// The printers the control prints on, and the print pass over the spool.
namespace varo {

QStringList installedPrinters();
// The system's default printer; "" when there is none.
QString systemDefaultPrinter();
// The port of a printer: its device URI ("" when unknown).
QString printerPort(const QString& name);

// The current printer of the process: the one last chosen in the print
// dialog while it is installed, else the system default, else the first
// installed printer; "" when there is no printer at all.
QString currentPrinter();
// Settings a confirmed print dialog leaves for later jobs.
struct ChosenSettings {
    bool set = false;
    int copies = 1;
    int duplex = 0; // QPrinter::DuplexMode
};
void chooseCurrentPrinter(const QString& name, const ChosenSettings& settings);
// Sets up a printer object for the current printer (the stand-in's hook included).
void setUpPrinter(QPrinter& printer, const QString& name);

// What a user set in a printer's properties for one control: applied to
// that control's later prints on that printer while the control lives.
struct PrinterSetup {
    QPageLayout layout;
    bool orientationChosen = false; // else the control's Orientation decides
    int duplex = 0;                 // QPrinter::DuplexMode
};
void rememberPrinterSetup(const QObject* control, const QString& printer, const PrinterSetup& setup);
std::optional<PrinterSetup> printerSetup(const QObject* control, const QString& printer);

struct PrintRequest {
    int fromPage = 1;
    int toPage = 1000;
    bool portrait = true;
    QString documentName;
    const QObject* control = nullptr;            // whose printer settings apply
    std::function<void(qint32 line)> lineRead;   // every line, numbered from 1
    std::function<void()> letEventsRun;          // at the start and at each page printed
};
// Thrown by a request's callbacks to stop a pass whose control is gone; the
// job is aborted.
struct PrintStopped {};

// The whole spool file; 53 when there is none.
QByteArray readSpoolFile();

// Replays pages fromPage to toPage of the spool onto a paged device (printer
// or PDF): lineRead and letEventsRun of the request are called as for
// printing. The painter is begun at the first page that draws and started
// set; failed(newPage) must throw the device's error for a sheet that cannot
// be begun. The caller ends or aborts the painter.
void paintPages(const QByteArray& spool, const PrintRequest& request, QPainter& painter,
                QPagedPaintDevice& device, double pixelsPerTwip, const std::function<void(bool newPage)>& failed,
                bool& started);

// Prints pages fromPage to toPage of the spool on the current printer. A job
// and each sheet begin only when something is drawn on them. Throws 53 when
// there is no spool, 91 when there is no printer; any failure aborts the job.
void printSpool(const PrintRequest& request);

} // namespace varo

class QWidget;
class varoreport;
namespace varo {
// The printer's page setup, owned by owner; nothing for a name no printer
// has. What the user confirms is kept for the later prints of each of the
// controls on that printer.
void showPrinterProperties(const QString& name, QWidget* owner, const QList<varoreport*>& controls);
} // namespace varo
