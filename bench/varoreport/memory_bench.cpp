// Peak memory (VmHWM) that holding the 1,000-page report at its last page
// adds to a bare Qt process: the control, against QPrintPreviewWidget showing
// the same records at page 1,000. Each is measured in a process of its own,
// started from this program, and each against a process of this same program
// that only starts Qt.
#include "varoreport.h"

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The workload matches the spool benchmark: 1,000 pages of 60 rows each, built by both the control
// child and the QPrintPreviewWidget child.
constexpr int Pages = 1000;
constexpr int RecordsPerPage = 60;

// Both children use this so that the control and the Qt preview draw identical row texts. For
// example, page 3, row 7 gives "Teilnehmer 7 mit Startnummer 307".
QString rowText(int page, int row)
{
    return QStringLiteral("Teilnehmer %1 mit Startnummer %2").arg(row).arg(page * 100 + row);
}

// The result is in kB, as /proc reports it. It is -1 when the file cannot be opened or has no
// VmHWM line. The parent reads that -1 and skips the benchmark with an error.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void settle()
{
    // Several passes handle events that show() or a page change post, and also the events those
    // handlers post in turn.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// --- the child processes --------------------------------------------------------

void runControl()
{
    varoreport report;
    report.setFontHeader(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    report.setFontDetail(QFont(QStringLiteral("Arial"), 10));
    report.resize(900, 700);
    report.show();
    settle();
    // Clearing before the loop means the spool holds only this report's pages.
    report.Clear();
    for (int page = 1; page <= Pages; ++page) {
        report.PrintHeader(QStringLiteral("Zielkasse"), QStringLiteral("Seite %1").arg(page), true);
        for (int row = 0; row < RecordsPerPage; ++row)
            report.PrintText(2.5f, 2.0f + row * 0.42f, rowText(page, row));
        report.PrintFooter(QStringLiteral("Schie\u00dfabend"), QStringLiteral("gedruckt"));
    }
    // After this button's click the control is expected to show the last page, and the check below
    // reports it if not.
    report.findChild<QToolButton*>(QStringLiteral("Cmd(8)"))->click();
    settle();
    if (report.CurrentPage() != Pages)
        std::fprintf(stderr, "the control shows page %d\n", report.CurrentPage());
    // The peak is printed on stdout as the child's only output, and the parent parses it.
    std::printf("%ld\n", peakKilobytes());
}

void runQtPreview()
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
    QPrintPreviewWidget preview(&printer);
    preview.resize(900, 700);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [](QPrinter* p) {
        // The same records as the control's spool holds: two header texts
        // and a rule, 60 rows, two footer texts per page, in twips.
        QPainter painter(p);
        // Records are placed in twips, and there are 1440 twips per inch. At 1200 dpi, for
        // example, scale is 0.8333, so 567 twips becomes 472.5 device units.
        const double scale = p->resolution() / 1440.0;
        const QFont header(QStringLiteral("Arial"), 12, QFont::Bold);
        const QFont detail(QStringLiteral("Arial"), 10);
        auto text = [&](const QFont& font, double x, double y, const QString& s, bool right) {
            painter.setFont(font);
            const QFontMetricsF metrics(font, p);
            QPointF at(x * scale, y * scale);
            if (right)
                at.rx() -= metrics.horizontalAdvance(s);
            // drawText expects a baseline, so adding the ascent makes y the top of the text.
            painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), s);
        };
        for (int page = 1; page <= Pages; ++page) {
            if (page > 1)
                p->newPage();
            text(header, 567, 567, QStringLiteral("Zielkasse"), false);
            text(header, 11340, 567, QStringLiteral("Seite %1").arg(page), true);
            // The rule is a rectangle 5.67 twips high, reaching from 567 to 11340 across.
            painter.drawRect(QRectF(QPointF(567, 567) * scale, QPointF(11340, 572.67) * scale));
            for (int row = 0; row < RecordsPerPage; ++row)
                text(detail, 1417.5, (2.0 + row * 0.42) * 567, rowText(page, row), false);
            text(detail, 567, 15876, QStringLiteral("Schie\u00dfabend"), false);
            text(detail, 11340, 15876, QStringLiteral("gedruckt"), true);
        }
    });
    preview.show();
    settle();
    preview.setCurrentPage(Pages);
    settle();
    if (preview.currentPage() != Pages)
        std::fprintf(stderr, "the preview shows page %d\n", preview.currentPage());
    std::printf("%ld\n", peakKilobytes());
}

// What any window of that size showing one text costs: its backing store and
// the font database. Both previews pay it; a yardstick, not a baseline.
void runLabel()
{
    QWidget window;
    window.resize(900, 700);
    auto* label = new QLabel(QStringLiteral("Zielkasse"), &window);
    label->move(10, 10);
    window.show();
    settle();
    std::printf("%ld\n", peakKilobytes());
}

void runBare()
{
    settle();
    std::printf("%ld\n", peakKilobytes());
}

// --- the benchmarks: each iteration one child --------------------------------------

QString g_program;
// Peaks are keyed by mode. If a mode's benchmark failed, or was filtered out, its vector stays
// empty and its median becomes 0.
std::map<std::string, std::vector<double>> g_peaks;

double childPeak(const char* mode)
{
    QTemporaryDir runtime;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each child gets a fresh, empty runtime folder of its own. The folder is deleted when this
    // function returns, after the child has finished.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The offscreen platform lets children run without a display, unless the caller chose another
    // platform.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // The child's stderr, which carries any page-mismatch message, goes straight to ours. Its
    // stdout is kept for the number.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(g_program, {QStringLiteral("--child=") + QLatin1String(mode)});
    // There is no timeout. A crash or a nonzero exit yields -1, which measure() turns into a
    // skipped benchmark.
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

void measure(benchmark::State& state, const char* mode)
{
    double peak = 0;
    for (auto _ : state) {
        peak = childPeak(mode);
        if (peak <= 0) {
            state.SkipWithError("the child process failed");
            return;
        }
        // Every iteration's peak is kept for the medians in main(), while the counter shows only
        // the last one.
        g_peaks[mode].push_back(peak);
    }
    state.counters["VmHWM_kB"] = peak;
}

void BM_BareQtProcess(benchmark::State& state) { measure(state, "bare"); }
void BM_ControlAtPage1000(benchmark::State& state) { measure(state, "control"); }
void BM_QPrintPreviewWidgetAtPage1000(benchmark::State& state) { measure(state, "qtpreview"); }
void BM_WindowWithOneLabel(benchmark::State& state) { measure(state, "label"); }
// Each iteration launches one child, so each mode is measured in three separate processes. The
// millisecond time is the child's whole run.
BENCHMARK(BM_BareQtProcess)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowWithOneLabel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ControlAtPage1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QPrintPreviewWidgetAtPage1000)->Unit(benchmark::kMillisecond)->Iterations(3);

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // For an even count this takes the upper middle value. For {85, 80, 90}, sorting gives index
    // 1, which is 85.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        // Only an argument starting with "--child=" makes this process a child. Any unknown mode
        // runs the bare child.
        if (std::strncmp(argv[i], "--child=", 8) != 0)
            continue;
        const std::string mode = argv[i] + 8;
        // Children need QApplication for widgets, while the parent gets by with QCoreApplication.
        QApplication app(argc, argv);
        if (mode == "control")
            runControl();
        else if (mode == "qtpreview")
            runQtPreview();
        else if (mode == "label")
            runLabel();
        else
            runBare();
        // The child returns before the benchmark library starts, so its stdout carries only the
        // peak.
        return 0;
    }
    QCoreApplication app(argc, argv);
    // The parent relaunches its own executable for every child.
    g_program = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double bare = median(g_peaks["bare"]);
    // Each figure is what a mode adds over the bare process. For example, a 120,000 kB control
    // against a 90,000 kB bare process gives 30,000 kB.
    const double control = median(g_peaks["control"]) - bare;
    const double qt = median(g_peaks["qtpreview"]) - bare;
    const double label = median(g_peaks["label"]) - bare;
    // The second ratio first subtracts the label window from both previews. For example, with
    // control 30, Qt 130 and label 10 MB, the ratios are 0.23 and then 20/120 = 0.17. The guards
    // print 0 when a divisor would be zero or negative.
    std::printf("\nPeak memory added to a bare Qt process (VmHWM, medians):\n"
                "  control %.1f MB, QPrintPreviewWidget %.1f MB, a window with one label %.1f MB"
                " (bare process %.1f MB)\n"
                "  BM_ControlAtPage1000 / BM_QPrintPreviewWidgetAtPage1000: %.2f x\n"
                "  beyond the window with one label: %.2f x\n",
                control / 1024, qt / 1024, label / 1024, bare / 1024, qt > 0 ? control / qt : 0.0,
                qt > label ? (control - label) / (qt - label) : 0.0);
    return 0;
}
