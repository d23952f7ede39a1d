#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;

// The system's printers: their list, the default one, what a printer measures,
// and setting a QPrinter up to print on one of them by name.
//
// Tests install FakePrinters: a made-up list with made-up metrics, whose print
// jobs become PDF files in a folder of the test's choosing.
namespace platform::printers {

// What a printer reports about its sheet, in device pixels.
struct Metrics {
    int dpiX = 0;
    int dpiY = 0;
    int physicalWidth = 0;             // the whole sheet
    int physicalHeight = 0;
    int offsetX = 0;                   // where the printable area begins
    int offsetY = 0;
    int printableWidth = 0;
    int printableHeight = 0;

    // A sheet of `widthMm` × `heightMm` with the given unprintable margins, at `dpi`.
    static Metrics forSheet(double widthMm, double heightMm, double leftMm, double topMm, double rightMm,
                            double bottomMm, int dpi = 600);
};

// Installed printers in the system's order.
QStringList names();
// The system's default printer; empty when none is installed.
QString defaultName();
// 1-based position of the first printer of that name; 0 when none has it.
int position(const QString& name);
bool isInstalled(const QString& name);
// The printer's metrics for its default paper; none when it is not installed.
std::optional<Metrics> metrics(const QString& name);

// Sets `printer` up to print on the printer `name` (under a fake list: to a
// new PDF file). False when no printer of that name is installed.
bool setUp(QPrinter& printer, const QString& name);

struct FakePrinter {
    QString name;
    Metrics metrics;
};

// Test hook: while it lives, the functions above see only `printers`, and
// every job set up with setUp() is written to "<folder>/<nn>-<printer>.pdf".
class FakePrinters {
public:
    FakePrinters(QList<FakePrinter> printers, const QString& defaultPrinter, const QString& outputFolder);
    ~FakePrinters();
    FakePrinters(const FakePrinters&) = delete;
    FakePrinters& operator=(const FakePrinters&) = delete;

    // Changes the installed printers while the program runs.
    void setPrinters(QList<FakePrinter> printers, const QString& defaultPrinter);
    // The PDF files of the jobs that were actually printed, in order.
    QStringList jobs() const;
    // The printer each of jobs() went to.
    QStringList jobPrinters() const;

    static FakePrinters* active();
    const QList<FakePrinter>& printers() const { return m_printers; }
    const QString& defaultPrinter() const { return m_default; }
    QString nextJobFile(const QString& printer);

private:
    QList<FakePrinter> m_printers;
    QString m_default;
    QString m_folder;
    QList<std::pair<QString, QString>> m_files; // file, printer
    FakePrinters* m_previous = nullptr;
};

} // namespace platform::printers
