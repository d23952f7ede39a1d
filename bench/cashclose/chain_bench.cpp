// The chain check at start against reading the closes once: 10,000 closes
// (some 27 years of weekly evenings with a correction now and then).
#include "closefile.h"
#include "ratio.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int Closes = 10000;

// Builds the close file on the first call only. The static directory lives until the process ends,
// so every benchmark reads the same file.
const QString& closeFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QString::fromLatin1(cashclose::FileName));
        QByteArray content;
        QByteArray previous = cashclose::startHash();
        for (int i = 1; i <= Closes; ++i) {
            cashclose::Kassenabschluss c;
            c.nummer = i;
            c.gespeichert = QDateTime(QDate(2000, 1, 1).addDays(i), QTime(22, 30));
            c.abend = i;
            c.bezeichnung = QStringLiteral("Schießabend %1").arg(i);
            c.datum = c.gespeichert.date().toString(QStringLiteral("dd.MM.yyyy"));
            c.veranstaltung = QStringLiteral("Vereinsmeisterschaft");
            c.buchungen = 25;
            c.anfangsbestand = 10000;
            c.einnahmen = 12000 + i % 1000;
            // Every seventh close (7, 14, …) carries one expense, so the bodies are not all the
            // same length.
            if (i % 7 == 0)
                c.ausgaben = {{QStringLiteral("Kaffee"), 899}};
            // The last count runs through 0 to 4 with i, so neighbouring bodies differ.
            c.anzahl = {0, 0, 0, 1, 3, 2, 3, 4, 6, 3, 2, 4, 1, 2, i % 5};
            c.gezaehltVon = QStringLiteral("Erika Muster");
            c.zweiterZaehler = QStringLiteral("Max Mustermann");
            c.begruendung = QStringLiteral("Wechselgeld falsch herausgegeben");
            c.entnahme = 5000;
            const QByteArray body = cashclose::encodeBody(c);
            previous = cashclose::chainHash(previous, body);
            content += body + previous + '\n';
        }
        QFile f(p);
        // A short or failed write ends the process, so no benchmark measures an incomplete file.
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            std::abort();
        return p;
    }();
    return path;
}

// What start does: the file read and its chain checked.
void BM_CheckChain(benchmark::State& state)
{
    for (auto _ : state) {
        // A non-zero result from checkChain counts as a broken chain and skips the run.
        const int broken = cashclose::checkChain(cashclose::readCloseFile(closeFile()));
        if (broken)
            state.SkipWithError("chain broken");
    }
}
BENCHMARK(BM_CheckChain)->Unit(benchmark::kMillisecond);

// Reading the file once: every close decoded, as the list of closes needs them.
void BM_ReadOnce(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray content = cashclose::readCloseFile(closeFile());
        int read = 0;
        // Splitting leaves an empty piece after the final '\n'. Since read must equal Closes
        // exactly, that piece must not count as a decoded close.
        for (const QByteArray& line : content.split('\n')) {
            cashclose::Kassenabschluss c;
            read += cashclose::decodeLine(line, c) ? 1 : 0;
        }
        if (read != Closes)
            state.SkipWithError("not every close read");
    }
}
BENCHMARK(BM_ReadOnce)->Unit(benchmark::kMillisecond);

// Both at once, as the window does when it opens.
void BM_ReadAndCheck(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cashclose::readCloses(closeFile()));
}
BENCHMARK(BM_ReadAndCheck)->Unit(benchmark::kMillisecond);

// Only the bytes, for scale.
void BM_RawRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cashclose::readCloseFile(closeFile()));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Only a core application is needed; nothing here builds widgets.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Each pair reports the first benchmark's time as a ratio to the second's. The chain check is
    // set beside both a decoding read and the raw bytes.
    bench::RatioReporter reporter({{"BM_CheckChain", "BM_ReadOnce"},
                                   {"BM_ReadAndCheck", "BM_ReadOnce"},
                                   {"BM_CheckChain", "BM_RawRead"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
