#pragma once
#include <QString>
#include <QStringList>
#include <functional>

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

struct PrintRequest {
    int fromPage = 1;
    int toPage = 1000;
    bool portrait = true;
    QString documentName;
    std::function<void(qint32 line)> lineRead;   // every line, numbered from 1
    std::function<void()> letEventsRun;          // at the start and at each page printed
};
// Prints pages fromPage to toPage of the spool on the current printer. A job
// and each sheet begin only when something is drawn on them. Throws 53 when
// there is no spool, 91 when there is no printer; any failure aborts the job.
void printSpool(const PrintRequest& request);

} // namespace varo

class QWidget;
namespace varo {
// The printer's own properties dialog, owned by owner; nothing for a name no printer has.
void showPrinterProperties(const QString& name, QWidget* owner);
} // namespace varo
