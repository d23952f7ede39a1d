/*
 * Answers questions about the system's printers from Qt's printer info or, while a FakePrinters
 * object lives, from that object's list, the choice made through the file-level pointer s_fake.
 * FakePrinters objects nest: each remembers the one active before it and restores it when
 * destroyed, so they must be destroyed in reverse order of creation. Under a fake list, setUp
 * points the QPrinter at a numbered PDF file, and the file and printer are recorded for jobs() and
 * jobPrinters().
 */
#include "printers.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace platform::printers {

namespace {

FakePrinters* s_fake = nullptr;

// 25.4 mm to the inch: 210 mm at 600 dpi is 4960.63, rounded to 4961.
int pixels(double mm, int dpi)
{
    return int(std::lround(mm / 25.4 * dpi));
}

} // namespace

Metrics Metrics::forSheet(double widthMm, double heightMm, double leftMm, double topMm, double rightMm,
                          double bottomMm, int dpi)
{
    Metrics m;
    m.dpiX = m.dpiY = dpi;
    m.physicalWidth = pixels(widthMm, dpi);
    m.physicalHeight = pixels(heightMm, dpi);
    m.offsetX = pixels(leftMm, dpi);
    m.offsetY = pixels(topMm, dpi);
    // Both margins come off the sheet: 210 mm with 5 mm margins at 600 dpi gives 4961 - 118 - 118
    // = 4725.
    m.printableWidth = m.physicalWidth - m.offsetX - pixels(rightMm, dpi);
    m.printableHeight = m.physicalHeight - m.offsetY - pixels(bottomMm, dpi);
    return m;
}

QStringList names()
{
    if (s_fake) {
        QStringList list;
        for (const FakePrinter& p : s_fake->printers())
            list << p.name;
        return list;
    }
    return QPrinterInfo::availablePrinterNames();
}

QString defaultName()
{
    // A fake default missing from the fake list reads as no default at all.
    if (s_fake)
        return position(s_fake->defaultPrinter()) > 0 ? s_fake->defaultPrinter() : QString();
    return QPrinterInfo::defaultPrinterName();
}

int position(const QString& name)
{
    if (name.isEmpty())
        return 0;
    // indexOf gives -1 when the name is missing, so adding one maps that to 0 and the first
    // printer to 1; with duplicate names the first one counts.
    const QStringList list = names();
    return int(list.indexOf(name)) + 1;
}

bool isInstalled(const QString& name)
{
    return position(name) > 0;
}

std::optional<Metrics> metrics(const QString& name)
{
    if (s_fake) {
        for (const FakePrinter& p : s_fake->printers())
            if (p.name == name)
                return p.metrics;
        return std::nullopt;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (name.isEmpty() || info.isNull())
        return std::nullopt;
    QPrinter printer(info, QPrinter::HighResolution);
    const int dpi = printer.resolution();
    if (dpi <= 0)
        return std::nullopt;
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    // The layout's units are set to points so the minimum margins come out in points, turned into
    // pixels at 72 points per inch: 12 points at 600 dpi is 100 pixels.
    const QRect full = layout.fullRectPixels(dpi);
    const QMarginsF minimum = layout.minimumMargins();
    auto toPixels = [dpi](double points) { return int(std::lround(points * dpi / 72.0)); };
    Metrics m;
    m.dpiX = m.dpiY = dpi;
    m.physicalWidth = full.width();
    m.physicalHeight = full.height();
    m.offsetX = toPixels(minimum.left());
    m.offsetY = toPixels(minimum.top());
    m.printableWidth = m.physicalWidth - m.offsetX - toPixels(minimum.right());
    m.printableHeight = m.physicalHeight - m.offsetY - toPixels(minimum.bottom());
    return m;
}

bool setUp(QPrinter& printer, const QString& name)
{
    if (name.isEmpty())
        return false;
    if (s_fake) {
        if (!isInstalled(name))
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(s_fake->nextJobFile(name));
        return true;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return false;
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
    // Success is judged by reading the name back, so a name the QPrinter did not take gives false.
    return printer.printerName() == info.printerName();
}

FakePrinters::FakePrinters(QList<FakePrinter> printers, const QString& defaultPrinter, const QString& outputFolder)
    : m_printers(std::move(printers))
    , m_default(defaultPrinter)
    , m_folder(outputFolder)
    , m_previous(s_fake)
{
    QDir().mkpath(m_folder);
    s_fake = this;
}

FakePrinters::~FakePrinters()
{
    // Brings back the fake list that was active before this one, or the real printers when there
    // was none.
    s_fake = m_previous;
}

void FakePrinters::setPrinters(QList<FakePrinter> printers, const QString& defaultPrinter)
{
    m_printers = std::move(printers);
    // Job files set up so far stay recorded; only the list and the default change.
    m_default = defaultPrinter;
}

QStringList FakePrinters::jobs() const
{
    QStringList list;
    // Only files present on disk count, so a job set up but never written is skipped;
    // jobPrinters() filters the same way, so the two lists line up entry by entry.
    for (const auto& [file, printer] : m_files)
        if (QFileInfo::exists(file))
            list << file;
    return list;
}

QStringList FakePrinters::jobPrinters() const
{
    QStringList list;
    for (const auto& [file, printer] : m_files)
        if (QFileInfo::exists(file))
            list << printer;
    return list;
}

FakePrinters* FakePrinters::active()
{
    return s_fake;
}

QString FakePrinters::nextJobFile(const QString& printer)
{
    // Characters other than letters, digits, '-' and '_' become '_', and the number is the count
    // of jobs set up so far plus one, two digits wide: the third job on "Office Laser/2" goes to
    // "03-Office_Laser_2.pdf".
    QString safe = printer;
    for (QChar& c : safe)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    const QString file = QDir(m_folder).filePath(
        QStringLiteral("%1-%2.pdf").arg(m_files.size() + 1, 2, 10, QLatin1Char('0')).arg(safe));
    // A file left at that name from an earlier run is removed, so jobs() lists it only if this job
    // writes it again.
    QFile::remove(file);
    m_files.append({file, printer});
    return file;
}

} // namespace platform::printers
