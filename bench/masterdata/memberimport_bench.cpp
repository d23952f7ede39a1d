// The member import of 10,000 members without start numbers in the export
// file, against a start-number table of 10,000 entries, compared with reading
// and splitting the export file alone. The import includes its durable
// replace: the new file synced, renamed over the old one, the folder synced.
#include "faultdesk.h"
#include "ratio.h"
#include "memberimport.h"
#include "programstate.h"
#include "records.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The count of lines in the export file, of entries in the start-number table, and the counts the
// import must reach afterwards.
constexpr int Members = 10000;

struct Fixture {
    QTemporaryDir dir;
    QString exportPath;

    Fixture()
    {
        exportPath = dir.path() + QStringLiteral("/TXT055.DAT");
        QByteArray text = "Satznr;Verein;Startnr;Titel;Name;Vorname;Geburtsdatum;Kennz;Zahl;Strasse;PLZ;Ort;Telefon;"
                          "Eintritt;Mitgliedsnr\r\n";
        QByteArray table;
        for (int i = 0; i < Members; ++i) {
            const QByteArray n = QByteArray::number(i);
            // Each line has an empty third field (Startnr) and the member number last; for i = 0
            // it begins 1000001;0815;;;Mustermann0;Vorname0;650312;A;1; and ends ;100000.
            text += QByteArray::number(1000001 + i) + ";0815;;;Mustermann" + n + ";Vorname" + n + ";650312;A;1;Am Schie\xdf"
                    "stand " + n + ";12345;Musterstadt;;01.01.1990;" + QByteArray::number(100000 + i) + "\r\n";
            // The table holds every member, in the opposite order of the file.
            store::Startnummer entry;
            // The table runs in reverse: i = 0 gives member 109999 with start number 10000, and i
            // = 9999 gives member 100000 with start number 1, so member 100000 + k holds start
            // number k + 1.
            entry.mitgliedsnr = 100000 + (Members - 1 - i);
            entry.startnr = int16_t(Members - i);
            table += entry.encode();
        }
        text += "Ende der Liste\r\n";
        write(exportPath, text);
        write(dir.path() + QStringLiteral("/startnr.dat"), table);
    }

    // Aborts on a failed open or a short write, so no benchmark runs on a partial file.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }
};

// Built on the first call and shared by both benchmarks; the temporary folder is removed at exit.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ReadAndSplitExportFile(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // A fresh reader in each iteration, so every run reads from the first line.
        masterdata::LineReader reader;
        reader.open(f.exportPath);
        QString line;
        qsizetype fields = 0;
        // Summing the field counts and passing the sum to DoNotOptimize keeps the split from being
        // dropped.
        while (reader.next(line))
            fields += line.split(QLatin1Char(';')).size();
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_ReadAndSplitExportFile)->Unit(benchmark::kMillisecond);

void BM_ImportWithoutStartNumbers(benchmark::State& state)
{
    Fixture& f = fixture();
    store::ProgramState s;
    // The folder path ends in a slash because file names are appended to it.
    s.datenpfad = f.dir.path() + QLatin1Char('/');
    s.open<store::Mitglied>();
    s.open<store::Startnummer>();
    s.recount<store::Mitglied>();
    s.recount<store::Startnummer>();
    // Start numbers in the table run from 1 to Members.
    s.max_startnr = Members;
    masterdata::txt055pfad() = f.exportPath;
    // Each iteration replaces the member file, so later iterations import over the result of
    // earlier ones.
    for (auto _ : state)
        masterdata::txt055import(s);
    // Checked once, after timing; anzahl_mitglieder is a float, hence the float comparison.
    if (s.anzahl_mitglieder != float(Members) || s.anzahl_startnr != Members)
    {
        const faultdesk::Failure& failure = faultdesk::FaultDesk::instance().lastFailure();
        std::fprintf(stderr, "members %g, table %d, last failure %d at %d\n", double(s.anzahl_mitglieder),
                     int(s.anzahl_startnr), failure.number, failure.line);
        state.SkipWithError("the import did not give the expected counts");
    }
    s.closeFiles();
}
BENCHMARK(BM_ImportWithoutStartNumbers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Set before any benchmark runs, so any locale-dependent parsing or formatting uses German
    // rules in every run.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A failure would otherwise wait for an answer in a window.
    faultdesk::FaultDesk::instance().setAnswerSource([](const faultdesk::Failure&) { return 2; });
    benchmark::Initialize(&argc, argv);
    // Reports the import's time against the read-and-split baseline.
    bench::RatioReporter reporter({{std::string("BM_ImportWithoutStartNumbers"), std::string("BM_ReadAndSplitExportFile")}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
