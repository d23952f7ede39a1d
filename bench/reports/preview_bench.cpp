// The settlement of an evening with 2,000 purchase lines (59 pages):
// - opening the preview and showing its last page, against Qt's own
//   QPrintPreviewWidget showing the same pages drawn by the same generator;
// - printing it to a PDF file, and saving it as PDF from the preview, each
//   against painting the same texts straight into a QPdfWriter.
#include "abrechnung.h"
#include "drawingsurface.h"
#include "faultdesk.h"
#include "messagebox.h"
#include "pdfexport.h"
#include "printers.h"
#include "printing.h"
#include "ratio.h"
#include "programstate.h"
#include "records.h"
#include "vorschau.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The purchase lines of the single evening; the page checks below expect at least 50 pages from
// them.
constexpr int Lines = 2000;

// Writes an evening file and its lines once into a temporary folder, opens them in the shared
// ProgramState and installs a fake printer set.
struct Data {
    QTemporaryDir dir;
    // The singleton, so the generators, the preview and the print paths all see the files opened
    // here.
    store::ProgramState& s = store::ProgramState::instance();
    std::unique_ptr<platform::printers::FakePrinters> printers;

    Data()
    {
        // Failures of open or write are not checked here.
        auto put = [&](const char* name, const QByteArray& bytes) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
        };
        store::Schiessabend a;
        a.bezeichnung = QStringLiteral("Vereinsmeisterschaft");
        a.datum = QStringLiteral("07.03.2004");
        a.veranstaltung = 1;
        put("Kassenbuch.dat", a.encode());
        QByteArray lines;
        // k runs from 1, so member numbers are 1 to 2000, while start numbers are k % 500 and
        // repeat: k = 500 gives 0, and k = 501 gives 1.
        for (int k = 1; k <= Lines; ++k) {
            store::Teilnehmer t;
            // serien cycles through 2, 3, 4, 1 starting at k = 1, and betrag is 1.5 times that: k
            // = 1 gives 3.0.
            t.serien = float(1 + k % 4);
            t.betrag = 1.5f * t.serien;
            t.serientyp = QStringLiteral("Luftgewehr");
            t.zusatzzeichen = QStringLiteral(" ");
            t.name = QStringLiteral("Schützin Nummer %1").arg(k);
            t.mitgliedsnr = k;
            t.geburtstag = QStringLiteral("01.01.1970");
            // Every line belongs to evening 1 of event 1, which is the evening selected below
            // through akt_abend.
            t.abend = 1;
            t.startnr = int16_t(k % 500);
            t.veranstaltung = 1;
            lines += t.encode();
        }
        put("teilnehmer.dat", lines);
        // reset comes before the path is set and the files are opened.
        s.reset();
        s.datenpfad = dir.path() + QLatin1Char('/');
        s.openAll();
        s.akt_abend = 1;
        s.letzte_ausgabe = 10;
        // A single fake printer named PDF, which is also the default, with its jobs path inside
        // the temporary folder.
        printers = std::make_unique<platform::printers::FakePrinters>(
            QList<platform::printers::FakePrinter>{
                {QStringLiteral("PDF"), platform::printers::Metrics::forSheet(210, 297, 4, 4, 4, 4)}},
            QStringLiteral("PDF"), dir.filePath(QStringLiteral("jobs")));
        faultdesk::FaultDesk::instance().setExecutablePath(dir.filePath(QStringLiteral("rangeledger")));
    }
};

// Built on first use and kept for the whole run.
Data& data()
{
    static Data d;
    return d;
}

void BM_PreviewOpenToLastPage(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        // The window is built and shown inside the timed loop, once per iteration.
        reports::vorschau window(d.s);
        window.show();
        // The button is found by object name; if no child is named Command4, findChild returns
        // null and the click crashes.
        window.findChild<QPushButton*>(QStringLiteral("Command4"))->click();
        // The shown page painted once.
        const QImage shot = window.Document(window.akt_seite())->grab().toImage();
        benchmark::DoNotOptimize(shot.constBits());
        if (window.seitenzahl() < 50)
            state.SkipWithError("too few pages");
    }
}
BENCHMARK(BM_PreviewOpenToLastPage)->Unit(benchmark::kMillisecond);

void BM_QtPrintPreviewToLastPage(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        // The baseline: QPrintPreviewWidget drawing the same generator output.
        QPrinter printer(QPrinter::HighResolution);
        QPrintPreviewWidget preview(&printer);
        reports::RecordedReport host;
        // Each paint request runs the generator into a fresh PrintingHost over host and sends its
        // pages to the preview's printer.
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) {
            reports::PrintingHost sheets(host);
            reports::ausgabe_abrechnung(sheets, d.s);
            sheets.send(*p);
        });
        // A fixed size keeps the layout the same from run to run.
        preview.resize(1024, 768);
        preview.show();
        // Generating the pages first makes pageCount the real count before the preview turns to
        // the last page.
        preview.updatePreview();
        preview.setCurrentPage(preview.pageCount());
        const QImage shot = preview.grab().toImage();
        benchmark::DoNotOptimize(shot.constBits());
        if (preview.pageCount() < 50)
            state.SkipWithError("too few pages");
    }
}
BENCHMARK(BM_QtPrintPreviewToLastPage)->Unit(benchmark::kMillisecond);

void BM_PrintToPdf(benchmark::State& state)
{
    Data& d = data();
    // One RecordedReport is kept across iterations and passed to each print.
    reports::RecordedReport preview;
    for (auto _ : state) {
        if (!reports::printCopy(preview, reports::ausgabe_abrechnung, d.s,
                                {QStringLiteral("PDF"), QStringLiteral("Zielkasse - Abrechnung Schießabend")}))
            state.SkipWithError("print failed");
    }
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond);

void BM_SaveAsPdf(benchmark::State& state)
{
    Data& d = data();
    reports::RecordedReport preview;
    const QString file = d.dir.filePath(QStringLiteral("saved.pdf"));
    for (auto _ : state) {
        // savePdf returns the number of pages, which must reach 50.
        if (reports::savePdf(preview, reports::ausgabe_abrechnung, d.s,
                             {file, QStringLiteral("Zielkasse - Abrechnung Schießabend")})
            < 50)
            state.SkipWithError("too few pages");
    }
}
BENCHMARK(BM_SaveAsPdf)->Unit(benchmark::kMillisecond);

void BM_TextsStraightIntoPdfWriter(benchmark::State& state)
{
    Data& d = data();
    // The same texts, taken from a run of the generator before timing.
    reports::RecordedReport pages;
    // Runs once before timing; the loop only paints the recorded texts.
    reports::ausgabe_abrechnung(pages, d.s);
    const QString file = d.dir.filePath(QStringLiteral("direct.pdf"));
    for (auto _ : state) {
        // A new writer in each iteration overwrites direct.pdf.
        QPdfWriter writer(file);
        writer.setResolution(1200);
        // ExactMatch keeps the size at 210 by 290 millimetres rather than the nearest standard
        // size.
        writer.setPageSize(QPageSize(QSizeF(210, 290), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        // With no margins, the painter's origin is the corner of the page.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // Text positions are in twips, 1440 per inch, and the writer has 1200 dots per inch, so a
        // text at x = 1440 lands at 1200.
        painter.scale(1200.0 / 1440.0, 1200.0 / 1440.0);
        for (int n = 1; n <= pages.pageCount(); ++n) {
            if (n > 1)
                writer.newPage();
            QString name;
            // The last font used; a size of -1 makes the first text set its font.
            double size = -1;
            bool bold = false;
            double ascent = 0;
            for (const reports::DrawnText& t : pages.page(n).texts()) {
                // The font is rebuilt only when the name, size or bold flag differs from the
                // previous text.
                if (t.fontName != name || t.fontSize != size || t.fontBold != bold) {
                    const QFont font = reports::twipsFont(t.fontName, t.fontSize, t.fontBold, &writer);
                    painter.setFont(font);
                    ascent = QFontMetricsF(font, &writer).ascent();
                    name = t.fontName;
                    size = t.fontSize;
                    bold = t.fontBold;
                }
                // drawText takes a baseline, so y is treated as the text's top edge and the ascent
                // is added to it.
                painter.drawText(QPointF(t.x, t.y + ascent), t.text);
            }
        }
        // Ends the painter, which finishes the PDF before the writer is destroyed.
        painter.end();
    }
}
BENCHMARK(BM_TextsStraightIntoPdfWriter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    faultdesk::FaultDesk::instance().setAnswerSource([](const faultdesk::Failure&) { return 2; });
    ::benchmark::Initialize(&argc, argv);
    // Both PDF figures share the same baseline.
    bench::RatioReporter reporter({{"BM_PreviewOpenToLastPage", "BM_QtPrintPreviewToLastPage"},
                                   {"BM_PrintToPdf", "BM_TextsStraightIntoPdfWriter"},
                                   {"BM_SaveAsPdf", "BM_TextsStraightIntoPdfWriter"}});
    ::benchmark::RunSpecifiedBenchmarks(&reporter);
    ::benchmark::Shutdown();
    return 0;
}
