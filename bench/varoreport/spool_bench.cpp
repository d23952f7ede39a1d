// Building a report of 1,000 pages with 60 text records each, against
// writing the same bytes in one write() (the floor), in one write() per page
// (what "every page is in the file when its footer returns" costs before any
// formatting), through one buffered stream, and against the literal way:
// open, append and close for every line and a full re-read of the spool
// after every page.
//
// The control spools into $XDG_RUNTIME_DIR, on a desktop a tmpfs, else into
// the temporary path, mostly on disk. Each figure is measured in both kinds of
// folder, the control and its baselines in the same folder:
// "_InRuntimeFolder" on a tmpfs ($XDG_RUNTIME_DIR's own file system when the
// session has one, else /dev/shm) and "_InDiskFolder" under /tmp. Writing
// costs differ there, most of all for many small writes.
#include "hosttexts.h"
#include "ratio.h"
#include "varoreport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Pages = 1000;
constexpr int RecordsPerPage = 60;

// The folder of the benchmark running now: the control spools there too.
QTemporaryDir* g_dir = nullptr;
QTemporaryDir* g_folders[2] = {};
varoreport* g_report = nullptr;
QByteArray g_reportBytes;   // what the control wrote, for the comparisons
std::vector<std::string> g_lines;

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
    report.Clear();
    const QString* row = texts.rows.data();
    for (int page = 1; page <= Pages; ++page) {
        report.PrintHeader(title, texts.pageNumbers[size_t(page - 1)], true);
        for (int r = 0; r < RecordsPerPage; ++r)
            report.PrintText(2.5f, 2.0f + r * 0.42f, *row++);
        report.PrintFooter(evening, printed);
    }
    QCoreApplication::processEvents(); // page 1 shown, as a host sees it once it returns to the loop
}

void BM_BuildReportThroughTheControl(benchmark::State& state)
{
    for (auto _ : state) {
        buildReport(*g_report);
    }
    state.counters["bytes"] = static_cast<double>(g_reportBytes.size());
    state.counters["pages"] = static_cast<double>(g_report->pageList().size());
}

void splitLines()
{
    if (!g_lines.empty())
        return;
    // every line ends in CR LF
    qsizetype start = 0;
    while (start < g_reportBytes.size()) {
        const qsizetype end = g_reportBytes.indexOf("\r\n", start);
        g_lines.emplace_back(g_reportBytes.constData() + start, end - start);
        start = end + 2;
    }
}

// The floor: the same bytes in one write() call.
void BM_OneWriteOfTheSameBytes(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(g_dir->path() + QStringLiteral("/onewrite.tmp"));
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const ssize_t n = ::write(fd, g_reportBytes.constData(), size_t(g_reportBytes.size()));
        ::close(fd);
        benchmark::DoNotOptimize(n);
    }
    state.counters["bytes"] = static_cast<double>(g_reportBytes.size());
}

// The durable floor: as the control writes, a new file after the old one is
// deleted, each page's bytes in a write() of their own, and the one check a
// page gets (has the file still a name?) before it.
void BM_OneWritePerPageOfTheSameBytes(benchmark::State& state)
{
    std::vector<QByteArrayView> pages;
    const QByteArrayView end("#endpage\r\n");
    for (qsizetype start = 0; start < g_reportBytes.size();) {
        const qsizetype at = g_reportBytes.indexOf(end, start);
        const qsizetype stop = at < 0 ? g_reportBytes.size() : at + end.size();
        pages.emplace_back(g_reportBytes.constData() + start, stop - start);
        start = stop;
    }
    const QByteArray path = QFile::encodeName(g_dir->path() + QStringLiteral("/perpage.tmp"));
    for (auto _ : state) {
        ::unlink(path.constData());
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        ssize_t n = 0;
        for (const QByteArrayView page : pages) {
            struct statx stx;
            if (::statx(fd, "", AT_EMPTY_PATH, STATX_NLINK, &stx) != 0 || stx.stx_nlink == 0)
                break;
            n += ::write(fd, page.data(), size_t(page.size()));
        }
        ::close(fd);
        benchmark::DoNotOptimize(n);
    }
    state.counters["writes"] = static_cast<double>(pages.size());
}

void BM_SameBytesThroughOneBufferedStream(benchmark::State& state)
{
    splitLines();
    const std::string path = (g_dir->path() + QStringLiteral("/stream.tmp")).toStdString();
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : g_lines) {
            out << line << "\r\n";
        }
        out.close();
    }
    state.counters["lines"] = static_cast<double>(g_lines.size());
}

void BM_LiteralOpenPerLineAndRereadPerPage(benchmark::State& state)
{
    splitLines();
    const std::string path = (g_dir->path() + QStringLiteral("/literal.tmp")).toStdString();
    for (auto _ : state) {
        std::remove(path.c_str());
        long pages = 0;
        for (const std::string& line : g_lines) {
            FILE* f = std::fopen(path.c_str(), "ab");
            std::fwrite(line.data(), 1, line.size(), f);
            std::fwrite("\r\n", 1, 2, f);
            std::fclose(f);
            if (line == "#endpage") {
                // the page list is rebuilt from the whole file
                FILE* in = std::fopen(path.c_str(), "rb");
                char buffer[4096];
                long count = 0;
                pages = 0;
                std::string current;
                size_t n;
                while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
                    for (size_t i = 0; i < n; ++i) {
                        if (buffer[i] == '\n') {
                            if (!current.empty() && current.back() == '\r')
                                current.pop_back();
                            if (current == "#startpage")
                                ++count;
                            else if (current == "#endpage")
                                ++pages;
                            current.clear();
                        } else {
                            current.push_back(buffer[i]);
                        }
                    }
                }
                std::fclose(in);
            }
        }
        benchmark::DoNotOptimize(pages);
    }
}

enum Folder { RuntimeFolder, DiskFolder };
const char* const FolderSuffix[] = {"_InRuntimeFolder", "_InDiskFolder"};

// Moves the control and the baselines into the folder before the benchmark.
template <void (*Benchmark)(benchmark::State&)>
void inFolder(benchmark::State& state, Folder folder)
{
    g_dir = g_folders[folder];
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(g_dir->path()));
    Benchmark(state);
}

template <void (*Benchmark)(benchmark::State&)>
benchmark::internal::Benchmark* both(const std::string& name, Folder folder)
{
    return benchmark::RegisterBenchmark((name + FolderSuffix[folder]).c_str(), inFolder<Benchmark>, folder)
        ->Unit(benchmark::kMillisecond);
}

// A tmpfs like the one $XDG_RUNTIME_DIR is on in a desktop session.
QString runtimeFolderBase()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(QFile::decodeName(xdg)).isWritable())
        return QFile::decodeName(xdg);
    return QStringLiteral("/dev/shm");
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime(runtimeFolderBase() + QStringLiteral("/spoolbench-XXXXXX"));
    QTemporaryDir disk(QStringLiteral("/tmp/spoolbench-XXXXXX"));
    if (!runtime.isValid() || !disk.isValid()) {
        std::fprintf(stderr, "no folder for the benchmarks: %s, %s\n", qPrintable(runtime.errorString()),
                     qPrintable(disk.errorString()));
        return 1;
    }
    g_folders[RuntimeFolder] = &runtime;
    g_folders[DiskFolder] = &disk;
    g_dir = &disk;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(disk.path()));
    QApplication app(argc, argv);
    varoreport report;
    report.setFontDetail(QFont(QStringLiteral("Arial"), 10));
    g_report = &report;
    // The bytes the comparisons write: one report as the control spools it.
    buildReport(report);
    QFile file(report.SpoolFolder() + QStringLiteral("page$.tmp"));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    g_reportBytes = file.readAll();
    file.close();

    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Folder folder : {RuntimeFolder, DiskFolder}) {
        both<BM_BuildReportThroughTheControl>("BM_BuildReportThroughTheControl", folder)->MinTime(2.0);
        both<BM_OneWriteOfTheSameBytes>("BM_OneWriteOfTheSameBytes", folder)->MinTime(2.0);
        both<BM_OneWritePerPageOfTheSameBytes>("BM_OneWritePerPageOfTheSameBytes", folder)->MinTime(2.0);
        both<BM_SameBytesThroughOneBufferedStream>("BM_SameBytesThroughOneBufferedStream", folder)->MinTime(2.0);
        const std::string in = FolderSuffix[folder];
        pairs.emplace_back("BM_BuildReportThroughTheControl" + in, "BM_OneWriteOfTheSameBytes" + in);
        pairs.emplace_back("BM_OneWritePerPageOfTheSameBytes" + in, "BM_OneWriteOfTheSameBytes" + in);
        pairs.emplace_back("BM_BuildReportThroughTheControl" + in, "BM_OneWritePerPageOfTheSameBytes" + in);
        pairs.emplace_back("BM_SameBytesThroughOneBufferedStream" + in, "BM_OneWriteOfTheSameBytes" + in);
    }
    // Some 25 s for one run: once, on disk.
    both<BM_LiteralOpenPerLineAndRereadPerPage>("BM_LiteralOpenPerLineAndRereadPerPage", DiskFolder)->Iterations(1);

    // The kernel's page cache and allocator drift over a run; repetitions in
    // random order give every figure and its baseline the same states.
    std::vector<char*> args(argv, argv + argc);
    const bool repetitionsGiven = std::any_of(args.begin() + 1, args.end(), [](const char* a) {
        return std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    });
    std::string repetitions = "--benchmark_repetitions=6";
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven)
        args.insert(args.begin() + 1, {repetitions.data(), interleaved.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    bench::RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
