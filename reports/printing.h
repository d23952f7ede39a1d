#pragma once
#include "drawingsurface.h"
#include "reportkinds.h"
#include "reportselection.h"

#include <QPainter>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace store {
class ProgramState;
}

// Reports on paper. A print run draws the report onto sheets kept in memory;
// only a run that met no failure is sent to the printer, as one job, so a
// failure never leaves a half-printed report in the queue.
namespace reports {

// The printer (or a PDF writer) as a drawing surface: positions in twips
// from the sheet's corner, scaled to the device's units. The job begins with
// the first text drawn (a surface nothing was drawn on sends no job), and a
// new sheet begins only when something is drawn on it (no blank trailing sheet).
class PrinterSurface : public DrawingSurface {
public:
    // `printer` is set up to print (platform::printers::setUp) and not yet printing.
    explicit PrinterSurface(QPrinter& printer);
    // Any paged device not yet painted on; `name` names it in messages.
    PrinterSurface(QPagedPaintDevice& device, const QString& name);
    ~PrinterSurface() override;
    PrinterSurface(const PrinterSurface&) = delete;
    PrinterSurface& operator=(const PrinterSurface&) = delete;

    void print(const QString& text) override;
    double width() const override { return m_width; }
    double height() const override { return m_height; }
    // The sheet size (twips) of the job; set before the first text.
    void setSize(double widthTwips, double heightTwips) override;

    // What is drawn next goes onto a new sheet.
    void newPage();
    // Ends the job, which sends it to the printer. Error 482 when the printer fails.
    void end();
    bool begun() const { return m_begun; }
    int sheets() const { return m_sheets; }

private:
    void begin();

    QPagedPaintDevice& m_device;
    QString m_name;
    QPainter m_painter;
    std::unique_ptr<TextPainter> m_texts;
    double m_width = 0.0;
    double m_height = 0.0;
    bool m_begun = false;
    bool m_newPagePending = false;
    int m_sheets = 0;
};

// The host of a print run: the report's pages become sheets in memory; the
// caption, the margins, the clock and the end step are the preview's (a print
// run leaves the preview's page count as it is).
class PrintingHost : public ReportHost {
public:
    explicit PrintingHost(ReportHost& preview) : m_preview(preview) {}

    DrawingSurface& ausgabeziel() override { return m_sheets.ausgabeziel(); }
    bool druckmodus() const override { return true; }
    double rand_oben() const override { return m_preview.rand_oben(); }
    double seitenhoehe_cm() const override { return m_preview.seitenhoehe_cm(); }
    double seitenbreite_cm() const override { return m_preview.seitenbreite_cm(); }
    int seitenzahl() const override { return m_sheets.seitenzahl(); }
    void setSeitenzahl(int pages) override { m_sheets.setSeitenzahl(pages); }
    void beginReport() override;
    void beginPage(int number) override { m_sheets.beginPage(number); }
    void setCaption(const QString& caption) override { m_preview.setCaption(caption); }
    void finishReport() override { m_preview.finishReport(); }
    QDateTime now() const override { return m_preview.now(); }

    // The sheets drawn, as one job on `printer` (set up, not yet printing):
    // sheets without text are left out, and nothing drawn sends no job.
    // Returns the number of sheets sent. Error 482 when the printer fails.
    int send(QPrinter& printer) const;
    // The same onto any paged device (a PDF writer); `name` names it in messages.
    int send(QPagedPaintDevice& device, const QString& name) const;

    const RecordedReport& sheets() const { return m_sheets; }

private:
    ReportHost& m_preview;
    RecordedReport m_sheets;
};

// What a print run needs to know.
struct PrintOrder {
    QString printer;                   // the current printer's name
    QString documentName;              // shown in the printer's queue
};

// One copy of a report: runs `generator` onto a PrintingHost and sends what it
// drew as one job on the printer. A run during which a failure reached the
// error dialog sends nothing and returns false. Raises error 482 when the
// printer is not installed or fails.
bool printCopy(ReportHost& preview, Generator generator, store::ProgramState& state, const PrintOrder& order);

// Error 482 with a German text that says why nothing can be printed on
// `printer` (no printer installed, or the chosen one is gone); none when it is
// installed.
void checkPrinter(const QString& printer);

} // namespace reports
