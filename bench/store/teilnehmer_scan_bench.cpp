// Scanning "teilnehmer.dat" of 32,000 purchase lines from record 1 to the
// last, as the windows do, against one plain read of the whole file.
#include "programstate.h"
#include "ratio.h"
#include "records.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

namespace {

// The number of records written, also used for bytes processed no matter what recount finds.
constexpr int Records = 32000;

// One file of Records encoded lines, written once into a temporary folder.
struct Fixture {
    QTemporaryDir dir;
    QString path;

    Fixture()
    {
        path = dir.filePath(QStringLiteral("teilnehmer.dat"));
        QByteArray all;
        // Reserves the whole file size so that appends do not reallocate.
        all.reserve(qsizetype(Records) * store::Teilnehmer::Length);
        for (int i = 1; i <= Records; ++i) {
            store::Teilnehmer t;
            // serien runs from 1 to 5 and betrag is 2.5 times that: i = 7 gives serien 3 and
            // betrag 7.5.
            t.serien = float(i % 5 + 1);
            t.betrag = t.serien * 2.5f;
            t.serientyp = i % 2 ? QStringLiteral("Luftgewehr") : QStringLiteral("Luftpistole Auflage");
            t.zusatzzeichen = QStringLiteral("A");
            // There are 400 distinct names; member numbers and start numbers repeat across the
            // file in the same cycle.
            t.name = QStringLiteral("Mitglied-%1 Vorname").arg(i % 400);
            t.mitgliedsnr = 10000 + i % 400;
            t.geburtstag = QStringLiteral("12.03.1965");
            // Forty lines per evening number: i = 1 to 39 give 1, i = 40 to 79 give 2, and i =
            // 32000 gives 801; the event number changes every 400 lines.
            t.abend = int16_t(i / 40 + 1);
            t.startnr = int16_t(i % 400 + 1);
            t.veranstaltung = int16_t(i / 400 + 1);
            all += t.encode();
        }
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(all);
    }
};

// Built on the first call and shared by all benchmarks.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ScanAllRecords(benchmark::State& state)
{
    store::ProgramState s;
    s.datenpfad = fixture().dir.path() + '/';
    s.open<store::Teilnehmer>();
    // The loop bound anzahl_teilnehmer is read after recount.
    s.recount<store::Teilnehmer>();
    double sum = 0;
    for (auto _ : state) {
        // Record numbers start at 1.
        for (int i = 1; i <= s.anzahl_teilnehmer; ++i) {
            const store::Teilnehmer& t = s.read<store::Teilnehmer>(i);
            sum += t.betrag;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Bytes processed assume the full file in each iteration: Records times Length.
    state.SetBytesProcessed(int64_t(state.iterations()) * Records * store::Teilnehmer::Length);
}
BENCHMARK(BM_ScanAllRecords)->Unit(benchmark::kMillisecond);

void BM_PlainReadWholeFile(benchmark::State& state)
{
    QFile f(fixture().path);
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot open");
        return;
    }
    for (auto _ : state) {
        // Back to the start, because readAll leaves the position at the end.
        f.seek(0);
        QByteArray all = f.readAll();
        benchmark::DoNotOptimize(all.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Records * store::Teilnehmer::Length);
}
BENCHMARK(BM_PlainReadWholeFile)->Unit(benchmark::kMillisecond);

// What a scan costs with one read call per record, for comparison.
void BM_ScanOneReadPerRecord(benchmark::State& state)
{
    QFile f(fixture().path);
    // Unbuffered, so each read goes to the file rather than to a Qt buffer.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        state.SkipWithError("cannot open");
        return;
    }
    double sum = 0;
    char bytes[store::Teilnehmer::Length];
    for (auto _ : state) {
        store::Teilnehmer current;
        for (int i = 0; i < Records; ++i) {
            // Offsets here are zero-based: record i starts at i times Length.
            f.seek(qint64(i) * store::Teilnehmer::Length);
            f.read(bytes, store::Teilnehmer::Length);
            current = store::Teilnehmer::decode(bytes, store::Teilnehmer::Length);
            sum += current.betrag;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Records * store::Teilnehmer::Length);
}
BENCHMARK(BM_ScanOneReadPerRecord)->Unit(benchmark::kMillisecond);

// The floor for any scan that decodes: the whole file read at once, then
// every record decoded from memory.
void BM_PlainReadThenDecode(benchmark::State& state)
{
    QFile f(fixture().path);
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot open");
        return;
    }
    double sum = 0;
    for (auto _ : state) {
        f.seek(0);
        const QByteArray all = f.readAll();
        store::Teilnehmer current;
        // Stops at the last whole record; a shorter tail is skipped.
        for (qsizetype off = 0; off + store::Teilnehmer::Length <= all.size(); off += store::Teilnehmer::Length) {
            current = store::Teilnehmer::decode(all.constData() + off, store::Teilnehmer::Length);
            sum += current.betrag;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Records * store::Teilnehmer::Length);
}
BENCHMARK(BM_PlainReadThenDecode)->Unit(benchmark::kMillisecond);

} // namespace

// BENCHMARK registers during static initialization, so BM_ScanFieldsInPlace, defined below, still
// runs.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The second pair compares the in-place scan with the same whole-file read.
    bench::RatioReporter reporter({{"BM_ScanAllRecords", "BM_PlainReadWholeFile"},
                                   {"BM_ScanFieldsInPlace", "BM_PlainReadWholeFile"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

namespace {

// The cash book's scans look at the evening and event numbers of every line
// in place and take apart only the lines that show or count.
void BM_ScanFieldsInPlace(benchmark::State& state)
{
    store::ProgramState s;
    s.datenpfad = fixture().dir.path() + '/';
    s.open<store::Teilnehmer>();
    s.recount<store::Teilnehmer>();
    // The byte offset of the 16-bit field being tested; it has to match the record layout that
    // encode writes.
    constexpr int AbendOffset = 97;
    int64_t matches = 0;
    for (auto _ : state) {
        for (int i = 1; i <= s.anzahl_teilnehmer; ++i) {
            // view gives the record's raw bytes without decoding them.
            const QByteArrayView raw = s.files.teilnehmer.view(i);
            // Counts the records whose little-endian int16 at that offset is 7; matches keeps
            // growing across iterations.
            matches += qFromLittleEndian<int16_t>(raw.data() + AbendOffset) == 7;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Records * store::Teilnehmer::Length);
}
BENCHMARK(BM_ScanFieldsInPlace)->Unit(benchmark::kMillisecond);

} // namespace
