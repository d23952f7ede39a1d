// The preview and printing of the control on the 1,000-page report of the
// spool benchmark, each against its yardstick:
// - as a host sees it: a new control, the report built, the window shown,
//   the Last button clicked and page 1,000 painted, against Qt's
//   QPrintPreviewWidget made, shown and turned to its last page, its 1,000
//   pages painted with QPainter from the same records;
// - one scroll step on page 1,000, against one repaint of that page from its
//   display list;
// - PrintIt of all pages to a PDF file, and ExportPDF of them, against
//   painting the same records straight into a QPdfWriter;
// - the strip of small pages, against painting just the small pages it shows.
#include "displaylist.h"
#include "hosttexts.h"
#include "ratio.h"
#include "replay.h"
#include "varoreport.h"
#include "varoreportprinters.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int Pages = 1000;
constexpr int RecordsPerPage = 60;

QTemporaryDir* g_dir = nullptr;
varoreport* g_report = nullptr;

const HostTexts& hostTexts()
{
    static const HostTexts texts = makeHostTexts(Pages, RecordsPerPage);
    return texts;
}

void buildReport(varoreport& report)
{
    const HostTexts& texts = hostTexts();
    const QString title = QStringLiteral("Zielkasse");
    const QString evening = QStringLiteral("Schie\u00dfabend");
    const QString printed = QStringLiteral("gedruckt");
    const QString* row = texts.rows.data();
    report.Clear();
    for (int page = 1; page <= Pages; ++page) {
        report.PrintHeader(title, texts.pageNumbers[size_t(page - 1)], true);
        for (int r = 0; r < RecordsPerPage; ++r)
            report.PrintText(2.5f, 2.0f + r * 0.42f, *row++);
        report.PrintFooter(evening, printed);
    }
}

// The records of the report as plain values, for the yardsticks.
struct Text {
    QFont font;
    QPointF at;  // twips
    QString text;
    bool right;
};
struct Page {
    std::vector<Text> texts;
    std::vector<QRectF> boxes; // twips
};
std::vector<Page> g_records;

void readRecords(const QByteArray& spool)
{
    QList<QByteArray> lines = spool.split('\n');
    for (QByteArray& line : lines)
        line.chop(line.endsWith('\r') ? 1 : 0);
    QFont font;
    double x = 0, y = 0;
    auto number = [](QByteArray v) { return v.replace(',', '.').toDouble(); };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& c = lines[i];
        if (c == "#startpage") {
            g_records.emplace_back();
        } else if (c == "#fontname") {
            font.setFamily(QString::fromLatin1(lines[++i]));
        } else if (c == "#fontsize") {
            font.setPointSize(lines[++i].toInt());
        } else if (c == "#fontbold") {
            font.setBold(lines[++i] != "0");
        } else if (c == "#fontitalic") {
            font.setItalic(lines[++i] != "0");
        } else if (c == "#fontunderline" || c == "#fontstrikethru" || c == "#fontcolor" || c == "#fill"
                   || c == "#color") {
            ++i;
        } else if (c == "#x") {
            x = number(lines[++i]);
        } else if (c == "#y") {
            y = number(lines[++i]);
        } else if (c == "#txt_l" || c == "#txt_r" || c == "#txt_c") {
            g_records.back().texts.push_back({font, {x, y}, QString::fromLatin1(lines[++i]), c == "#txt_r"});
        } else if (c == "#line") {
            g_records.back().boxes.push_back(QRectF(QPointF(number(lines[i + 1]), number(lines[i + 2])),
                                                    QPointF(number(lines[i + 3]), number(lines[i + 4]))));
            i += 6;
        }
    }
}

// Paints one page of records with QPainter on a device of the given resolution.
void paintRecords(QPainter& painter, const Page& page, double pixelsPerTwip)
{
    for (const Text& t : page.texts) {
        painter.setFont(t.font);
        const QFontMetricsF metrics(t.font, painter.device());
        QPointF p = t.at * pixelsPerTwip;
        if (t.right)
            p.rx() -= metrics.horizontalAdvance(t.text);
        painter.drawText(QPointF(p.x(), p.y() + metrics.ascent()), t.text);
    }
    for (const QRectF& box : page.boxes)
        painter.drawRect(QRectF(box.topLeft() * pixelsPerTwip, box.bottomRight() * pixelsPerTwip));
}

// Counts the paint events a widget receives.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Lets events run until the watched widget has painted once more; false
// when it never does.
bool untilPainted(const PaintWatch& watch)
{
    const int before = watch.paints;
    for (int round = 0; round < 100000 && watch.paints == before; ++round)
        QCoreApplication::processEvents();
    return watch.paints != before;
}

using Clock = std::chrono::steady_clock;
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What a host and its user wait for: a new control is made, the report
// built, the window shown and painted, the Last button clicked, and page
// 1,000 painted. The phases are reported as counters (milliseconds).
void BM_HostBuildsShowsAndGoesToTheLastPage_Control(benchmark::State& state)
{
    double build = 0, show = 0, last = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto* report = new varoreport;
        report->setFontHeader(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
        report->setFontDetail(QFont(QStringLiteral("Arial"), 10));
        report->resize(g_report->size());
        buildReport(*report);
        const Clock::time_point built = Clock::now();
        const PaintWatch watch(report->findChild<QWidget*>(QStringLiteral("Prv")));
        report->show();
        if (!untilPainted(watch))
            state.SkipWithError("the control did not paint");
        const Clock::time_point shown = Clock::now();
        report->findChild<QToolButton*>(QStringLiteral("Cmd(8)"))->click();
        if (!untilPainted(watch))
            state.SkipWithError("page 1,000 was not painted");
        last += millisecondsSince(shown);
        show += std::chrono::duration<double, std::milli>(shown - built).count();
        build += std::chrono::duration<double, std::milli>(built - start).count();
        state.PauseTiming();
        if (report->CurrentPage() != Pages)
            state.SkipWithError("not on the last page");
        delete report;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["build_ms"] = build / n;
    state.counters["show_ms"] = show / n;
    state.counters["last_ms"] = last / n;
    buildReport(*g_report); // the other benchmarks' spool, which the deleted controls took along
}
BENCHMARK(BM_HostBuildsShowsAndGoesToTheLastPage_Control)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same with Qt's QPrintPreviewWidget: made, its pages painted with
// QPainter from the same records when it asks for them, shown and painted,
// then turned to its last page (what the Last button of QPrintPreviewDialog
// does) and painted.
void BM_HostBuildsShowsAndGoesToTheLastPage_QPrintPreviewWidget(benchmark::State& state)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(g_dir->filePath(QStringLiteral("preview.pdf")));
    double show = 0, last = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto* preview = new QPrintPreviewWidget(&printer);
        preview->resize(g_report->size());
        QObject::connect(preview, &QPrintPreviewWidget::paintRequested, [](QPrinter* p) {
            QPainter painter(p);
            const double scale = p->resolution() / 1440.0;
            for (size_t i = 0; i < g_records.size(); ++i) {
                if (i > 0)
                    p->newPage();
                paintRecords(painter, g_records[i], scale);
            }
        });
        auto* view = preview->findChild<QAbstractScrollArea*>();
        const PaintWatch watch(view ? view->viewport() : static_cast<QWidget*>(preview));
        preview->show();
        if (!untilPainted(watch))
            state.SkipWithError("the preview did not paint");
        const Clock::time_point shown = Clock::now();
        preview->setCurrentPage(preview->pageCount());
        if (!untilPainted(watch))
            state.SkipWithError("page 1,000 was not painted");
        last += millisecondsSince(shown);
        show += std::chrono::duration<double, std::milli>(shown - start).count();
        state.PauseTiming();
        state.counters["pages"] = preview->pageCount();
        if (preview->currentPage() != Pages)
            state.SkipWithError("not on the last page");
        delete preview;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["show_ms"] = show / n;
    state.counters["last_ms"] = last / n;
}
BENCHMARK(BM_HostBuildsShowsAndGoesToTheLastPage_QPrintPreviewWidget)->Unit(benchmark::kMillisecond)->Iterations(3);

// The visible part of the page surface, in the control's coordinates.
QRect viewport()
{
    const int top = g_report->findChild<QToolButton*>(QStringLiteral("Cmd(0)"))->height();
    const QWidget* vBar = g_report->findChild<QWidget*>(QStringLiteral("vBar"));
    const QWidget* hBar = g_report->findChild<QWidget*>(QStringLiteral("hBar"));
    return QRect(0, top, vBar->x(), hBar->y() - top);
}

void BM_ControlScrollStepOnPage1000(benchmark::State& state)
{
    g_report->findChild<QToolButton*>(QStringLiteral("Cmd(8)"))->click();
    QScrollBar* bar = g_report->findChild<QScrollBar*>(QStringLiteral("vBar"));
    const QRect visible = viewport();
    QImage screen(visible.size(), QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        bar->setValue(1000 + (step++ % 2) * 20);
        g_report->render(&screen, QPoint(), QRegion(visible));
    }
}
BENCHMARK(BM_ControlScrollStepOnPage1000)->Unit(benchmark::kMicrosecond);

void BM_RepaintPage1000FromItsDisplayList(benchmark::State& state)
{
    // The display list of page 1,000, read once.
    QFile file(g_report->SpoolFolder() + QStringLiteral("page$.tmp"));
    file.open(QIODevice::ReadOnly);
    const QByteArray spool = file.readAll();
    varo::SpoolPageReader reader(varo::SpoolDialect::Preview);
    int page = 0;
    for (const QByteArray& line : spool.split('\n')) {
        const auto kind = reader.feed(line, page == Pages);
        if (kind == varo::SpoolPageReader::Line::StartPage)
            ++page;
        else if (kind == varo::SpoolPageReader::Line::EndPage && page == Pages)
            break;
    }
    const varo::DisplayList list = reader.take();
    const QRect visible = viewport();
    QImage screen(visible.size(), QImage::Format_RGB32);
    const QWidget* prv = g_report->findChild<QWidget*>(QStringLiteral("Prv"));
    const double fontZoom = prv->property("fontZoom").toDouble();
    int step = 0;
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.fillRect(screen.rect(), Qt::white);
        painter.translate(0, -(1000 + (step++ % 2) * 20) / 15.0);
        varo::PainterSurface surface(painter, 1 / 15.0);
        varo::replay(list, surface, varo::ReplayScale{1.0, fontZoom, fontZoom});
    }
    state.counters["ops"] = static_cast<double>(list.ops.size());
}
BENCHMARK(BM_RepaintPage1000FromItsDisplayList)->Unit(benchmark::kMicrosecond);

void BM_ControlPrintsAllPagesToPdf(benchmark::State& state)
{
    const QString pdf = g_dir->filePath(QStringLiteral("printit.pdf"));
    VaroReportPrinters printers;
    printers.names = {QStringLiteral("PDF")};
    printers.defaultName = QStringLiteral("PDF");
    printers.prepare = [pdf](QPrinter& printer, const QString&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    VaroReportPrinters::install(printers);
    for (auto _ : state)
        g_report->PrintIt();
    VaroReportPrinters::uninstall();
    state.counters["bytes"] = static_cast<double>(QFile(pdf).size());
}
BENCHMARK(BM_ControlPrintsAllPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecordsStraightIntoQPdfWriter(benchmark::State& state)
{
    const QString pdf = g_dir->filePath(QStringLiteral("writer.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        QPainter painter(&writer);
        for (size_t i = 0; i < g_records.size(); ++i) {
            if (i > 0)
                writer.newPage();
            paintRecords(painter, g_records[i], 1200 / 1440.0);
        }
        painter.end();
    }
    state.counters["bytes"] = static_cast<double>(QFile(pdf).size());
}
BENCHMARK(BM_RecordsStraightIntoQPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ControlExportsAllPagesToPdf(benchmark::State& state)
{
    const QString pdf = g_dir->filePath(QStringLiteral("export.pdf"));
    for (auto _ : state)
        g_report->ExportPDF(pdf);
    state.counters["bytes"] = static_cast<double>(QFile(pdf).size());
}
BENCHMARK(BM_ControlExportsAllPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The strip of small pages on the 1,000-page report, painted afresh each
// time, against painting just the small pages it shows from their display
// lists: a strip that painted pages out of view would cost far more.
void BM_ControlPaintsTheThumbnailStrip(benchmark::State& state)
{
    g_report->findChild<QToolButton*>(QStringLiteral("Cmd(5)"))->click();
    g_report->setThumbnailsVisible(true);
    QWidget* strip = g_report->findChild<QWidget*>(QStringLiteral("Thumbnails"));
    QImage screen(strip->size(), QImage::Format_RGB32);
    int painted = 0;
    for (auto _ : state) {
        QMetaObject::invokeMethod(strip, "pagesChanged");
        const int before = strip->property("thumbnailsPainted").toInt();
        strip->render(&screen);
        painted = strip->property("thumbnailsPainted").toInt() - before;
    }
    state.counters["painted"] = painted;
    g_report->setThumbnailsVisible(false);
}
BENCHMARK(BM_ControlPaintsTheThumbnailStrip)->Unit(benchmark::kMicrosecond);

void BM_PaintTheVisibleThumbnails(benchmark::State& state)
{
    // As many small pages as the strip shows, at its size, from lists read once.
    g_report->setThumbnailsVisible(true);
    QWidget* strip = g_report->findChild<QWidget*>(QStringLiteral("Thumbnails"));
    QMetaObject::invokeMethod(strip, "pagesChanged");
    const int before = strip->property("thumbnailsPainted").toInt();
    QImage screen(strip->size(), QImage::Format_RGB32);
    strip->render(&screen);
    const int visible = strip->property("thumbnailsPainted").toInt() - before;
    QRect small;
    QMetaObject::invokeMethod(strip, "thumbnailRect", Q_RETURN_ARG(QRect, small), Q_ARG(int, 0));
    g_report->setThumbnailsVisible(false);

    QFile file(g_report->SpoolFolder() + QStringLiteral("page$.tmp"));
    file.open(QIODevice::ReadOnly);
    const QByteArray spool = file.readAll();
    std::vector<varo::DisplayList> lists;
    varo::SpoolPageReader reader(varo::SpoolDialect::Preview);
    int page = 0;
    for (const QByteArray& line : spool.split('\n')) {
        const auto kind = reader.feed(line, page >= 1 && page <= visible);
        if (kind == varo::SpoolPageReader::Line::StartPage) {
            ++page;
        } else if (kind == varo::SpoolPageReader::Line::EndPage && page <= visible) {
            lists.push_back(reader.take());
            reader.resetList();
            if (page == visible)
                break;
        }
    }
    const double perTwip = small.width() / (21 * 567.0);
    for (auto _ : state) {
        for (const varo::DisplayList& list : lists) {
            QImage image(small.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            varo::PainterSurface surface(painter, perTwip);
            varo::replay(list, surface, varo::ReplayScale{1, 1, perTwip * 15});
        }
    }
    state.counters["painted"] = static_cast<double>(lists.size());
}
BENCHMARK(BM_PaintTheVisibleThumbnails)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    varoreport report;
    report.setFontHeader(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    report.setFontDetail(QFont(QStringLiteral("Arial"), 10));
    report.resize(900, 700);
    report.show();
    g_report = &report;
    buildReport(report);
    QFile file(report.SpoolFolder() + QStringLiteral("page$.tmp"));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    readRecords(file.readAll());
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter({
        // the other way round: how many times faster the control shows page 1,000
        {std::string("BM_HostBuildsShowsAndGoesToTheLastPage_QPrintPreviewWidget"),
         std::string("BM_HostBuildsShowsAndGoesToTheLastPage_Control")},
        {std::string("BM_ControlScrollStepOnPage1000"), std::string("BM_RepaintPage1000FromItsDisplayList")},
        {std::string("BM_ControlPrintsAllPagesToPdf"), std::string("BM_RecordsStraightIntoQPdfWriter")},
        {std::string("BM_ControlExportsAllPagesToPdf"), std::string("BM_RecordsStraightIntoQPdfWriter")},
        {std::string("BM_ControlPaintsTheThumbnailStrip"), std::string("BM_PaintTheVisibleThumbnails")},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
