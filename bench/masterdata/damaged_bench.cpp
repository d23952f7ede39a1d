// A damaged 50 MB "mitglieder.dat" under the cash book, and a damaged 50 MB
// "scheiben.dat" under "Scheibenarten": how long each window takes to open,
// beside one plain read of the file. Damaged means bytes of any value
// (pseudo-random, the same every run) or a file of zero bytes.
#include "faultdesk.h"
#include "form2.h"
#include "form3.h"
#include "messagebox.h"
#include "programstate.h"
#include "ratio.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 FileBytes = 50'000'000;

struct Damaged {
    QTemporaryDir dir;
    store::ProgramState& s = store::ProgramState::instance();

    // kind 0: bytes of any value; kind 1: zero bytes.
    Damaged(const char* fileName, int kind)
    {
        QByteArray bytes(FileBytes, '\0');
        if (kind == 0) {
            QRandomGenerator random(4711);
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        }
        QFile f(dir.filePath(QString::fromLatin1(fileName)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        s.reset();
        s.datenpfad = dir.path() + QLatin1Char('/');
        s.openAll();
    }
    ~Damaged() { s.reset(); }
};

void BM_CashBookOverDamagedMembers(benchmark::State& state)
{
    Damaged d("mitglieder.dat", int(state.range(0)));
    for (auto _ : state) {
        cashbook::Form2 form(d.s);
        benchmark::DoNotOptimize(form.searchChoice());
    }
    state.counters["members"] = double(d.s.anzahl_mitglieder);
}
BENCHMARK(BM_CashBookOverDamagedMembers)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TargetTypesOverDamagedFile(benchmark::State& state)
{
    Damaged d("scheiben.dat", int(state.range(0)));
    for (auto _ : state) {
        masterdata::Form3 form(d.s);
        benchmark::DoNotOptimize(&form);
    }
    state.counters["types"] = double(d.s.anzahl_scheiben);
}
BENCHMARK(BM_TargetTypesOverDamagedFile)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PlainReadOf50MB(benchmark::State& state)
{
    Damaged d("scheiben.dat", 0);
    QFile f(d.dir.filePath(QStringLiteral("scheiben.dat")));
    f.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        f.seek(0);
        benchmark::DoNotOptimize(f.readAll().size());
    }
}
BENCHMARK(BM_PlainReadOf50MB)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    faultdesk::ScopedAnswers answers;  // a failure (a 101st target type) is left, not waited on
    platform::MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter({{"BM_CashBookOverDamagedMembers", "BM_PlainReadOf50MB"},
                                   {"BM_TargetTypesOverDamagedFile", "BM_PlainReadOf50MB"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
