// The overview of everything over 1,000 evenings and 32,000 purchase lines,
// and the member list of 5,000 members sorted by name, each collected and
// drawn onto recorded pages, beside one plain read of the files they read.
//
// "Plain read": every record of the file read from record 1 to the end through
// the record file and decoded.
#include "drawingsurface.h"
#include "faultdesk.h"
#include "memberlist.h"
#include "overview.h"
#include "programstate.h"
#include "records.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Evenings = 1000;
constexpr int Lines = 32000;
constexpr int Members = 5000;

struct Data {
    QTemporaryDir dir;
    store::ProgramState& s = store::ProgramState::instance();

    Data()
    {
        auto put = [&](const char* name, const QByteArray& bytes) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
        };
        QByteArray abende;
        for (int a = 1; a <= Evenings; ++a) {
            store::Schiessabend sa;
            sa.bezeichnung = QStringLiteral("Abend %1").arg(a);
            sa.datum = QStringLiteral("%1.%2.%3").arg(1 + a % 28, 2, 10, QLatin1Char('0'))
                           .arg(1 + a % 12, 2, 10, QLatin1Char('0')).arg(2019 + a % 5);
            sa.veranstaltung = int16_t(1 + a % 40);
            abende += sa.encode();
        }
        put("Kassenbuch.dat", abende);
        QByteArray lines;
        for (int i = 0; i < Lines; ++i) {
            store::Teilnehmer t;
            t.serien = 1 + i % 3;
            t.betrag = t.serien * 1.5f;
            t.serientyp = QStringLiteral("Luftgewehr");
            t.name = QStringLiteral("Name%1 Vorname").arg(1 + (i * 7919) % Members);
            t.geburtstag = QStringLiteral("01.01.1970");
            // Lines of an evening are spread over the file, as evenings overlap.
            t.abend = int16_t(1 + (i * 31) % Evenings);
            t.startnr = int16_t(1 + i % Members);
            lines += t.encode();
        }
        put("teilnehmer.dat", lines);
        QByteArray members;
        for (int m = 1; m <= Members; ++m) {
            store::Mitglied mg;
            // Names out of order, so the sort has work to do.
            mg.name = QStringLiteral("Name%1").arg((m * 7919) % Members);
            mg.vorname = QStringLiteral("Vorname%1").arg(m);
            mg.geburtstag = QStringLiteral("01.01.1970");
            mg.startnr = int16_t(m);
            members += mg.encode();
        }
        put("mitglieder.dat", members);
        s.reset();
        s.datenpfad = dir.path() + QLatin1Char('/');
        s.openAll();
    }
};

Data& data()
{
    static Data d;
    return d;
}

template <class R>
void scan(store::ProgramState& s)
{
    const int64_t n = s.fileOf<R>().count();
    for (int64_t i = 1; i <= n; ++i)
        benchmark::DoNotOptimize(s.fileOf<R>().template read<R>(i));
}

void BM_PlainRead_Overview(benchmark::State& state)
{
    auto& s = data().s;
    for (auto _ : state) {
        scan<store::Schiessabend>(s);
        scan<store::Teilnehmer>(s);
    }
}
BENCHMARK(BM_PlainRead_Overview)->Unit(benchmark::kMillisecond);

// Every evening, with (1) or without (0) its participants' lines.
void BM_AusgabeAlles(benchmark::State& state)
{
    auto& s = data().s;
    s.ausgabe_jahr = QStringLiteral("Alle");
    s.ausgabe_tln = int16_t(state.range(0));
    int pages = 0;
    for (auto _ : state) {
        reports::RecordedReport report;
        reports::ausgabe_alles(report, s);
        pages = report.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_AusgabeAlles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One year: the selection reads every date.
void BM_AusgabeAlles_Year(benchmark::State& state)
{
    auto& s = data().s;
    s.ausgabe_jahr = QStringLiteral("2021");
    s.ausgabe_tln = 1;
    for (auto _ : state) {
        reports::RecordedReport report;
        reports::ausgabe_alles(report, s);
        benchmark::DoNotOptimize(report.pageCount());
    }
}
BENCHMARK(BM_AusgabeAlles_Year)->Unit(benchmark::kMillisecond);

void BM_PlainRead_Members(benchmark::State& state)
{
    auto& s = data().s;
    for (auto _ : state)
        scan<store::Mitglied>(s);
}
BENCHMARK(BM_PlainRead_Members)->Unit(benchmark::kMillisecond);

void BM_MemberListByName(benchmark::State& state)
{
    auto& s = data().s;
    s.ausgabe_mitgliederliste = 2;
    int pages = 0;
    for (auto _ : state) {
        reports::RecordedReport report;
        reports::ausgabe_mitglieder(report, s);
        pages = report.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_MemberListByName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
