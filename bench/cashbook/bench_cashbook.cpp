// The cash book at full files: a booking at a multi-day event with 32,000
// purchase lines, and the window's load with 5,000 members, 500 favourites and
// 32,000 purchase lines, each beside one plain read of the files involved.
//
// "Plain read": every record of the file read from record 1 to the end through
// the record file and decoded (PlainScan), and, for scale, the raw bytes of the
// files in one read (RawRead).
#include "faultdesk.h"
#include "form2.h"
#include "messagebox.h"
#include "programstate.h"
#include "ratio.h"
#include "records.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int Members = 5000;
constexpr int Favourites = 500;
constexpr int Lines = 32000;
// Event 1 spans 10 evenings of 100 lines each; the other 31,000 lines belong
// to 310 evenings of other events. The current evening is the event's last.
constexpr int EventEvenings = 10;
constexpr int LinesPerEvening = 100;
constexpr int Evenings = Lines / LinesPerEvening;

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
        QByteArray events;
        for (int e = 1; e <= 40; ++e) {
            store::Veranstaltung v;
            v.bezeichnung = QStringLiteral("Veranstaltung %1").arg(e);
            v.mehrtaegig = e == 1 ? 1 : 0;
            v.jahr = 2004;
            events += v.encode();
        }
        put("veranstaltung.dat", events);
        QByteArray types;
        for (int t = 1; t <= 5; ++t) {
            store::Scheibe sc;
            sc.bezeichnung = QStringLiteral("Scheibe %1").arg(t);
            sc.betrag = 0.5 * t;
            sc.nachkauf = 5;
            types += sc.encode();
        }
        put("scheiben.dat", types);
        QByteArray members;
        for (int m = 1; m <= Members; ++m) {
            store::Mitglied mg;
            mg.name = QStringLiteral("Name%1").arg(m);
            mg.vorname = QStringLiteral("Vorname%1").arg(m);
            mg.mitgliedsnr = 10000 + m;
            mg.geburtstag = QStringLiteral("01.01.1970");
            mg.zusatzzeichen = QStringLiteral("A");
            mg.startnr = int16_t(m);
            members += mg.encode();
        }
        put("mitglieder.dat", members);
        QByteArray favs;
        for (int f = 1; f <= Favourites; ++f) {
            store::Favorit fv;
            fv.mitgliedsnr = store::Favorit::textOf(10000 + f * Members / Favourites);
            favs += fv.encode();
        }
        put("favoriten.dat", favs);
        QByteArray abende;
        for (int a = 1; a <= Evenings; ++a) {
            store::Schiessabend sa;
            sa.bezeichnung = QStringLiteral("Abend %1").arg(a);
            sa.datum = QStringLiteral("01.01.2004");
            sa.veranstaltung = int16_t(a <= EventEvenings ? 1 : 2 + a % 39);
            abende += sa.encode();
        }
        put("Kassenbuch.dat", abende);
        QByteArray lines;
        for (int i = 0; i < Lines; ++i) {
            const int abend = 1 + i / LinesPerEvening;
            store::Teilnehmer t;
            t.serien = 1 + i % 3;
            t.betrag = t.serien * 0.5f;
            t.serientyp = QStringLiteral("Scheibe 1");
            t.name = QStringLiteral("Name%1 Vorname").arg(1 + i % Members);
            t.mitgliedsnr = 10000 + 1 + (i * 7) % Members;
            t.geburtstag = QStringLiteral("01.01.1970");
            t.abend = int16_t(abend);
            t.veranstaltung = int16_t(abend <= EventEvenings ? 1 : 2 + abend % 39);
            t.startnr = int16_t(1 + i % Members);
            lines += t.encode();
        }
        put("teilnehmer.dat", lines);
        s.reset();
        s.datenpfad = dir.path() + QLatin1Char('/');
        s.openAll();
        s.akt_abend = EventEvenings;
        s.akt_veranstaltung = 1;
        s.akt_serie = 1;
    }

    // Back to 32,000 lines after the bookings of a run.
    void truncateLines()
    {
        s.files.teilnehmer.close();
        QFile::resize(dir.filePath(QStringLiteral("teilnehmer.dat")), qint64(Lines) * store::Teilnehmer::Length);
        s.open<store::Teilnehmer>();
        s.recount<store::Teilnehmer>();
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
        benchmark::DoNotOptimize(s.read<R>(i));
}

qint64 rawRead(const QStringList& names)
{
    qint64 total = 0;
    for (const QString& name : names) {
        QFile f(data().dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        total += f.readAll().size();
    }
    return total;
}

// ---- One plain read of the files a booking touches ------------------------------

void BM_PlainScan_Booking(benchmark::State& state)
{
    auto& s = data().s;
    for (auto _ : state) {
        scan<store::Teilnehmer>(s);
        scan<store::Schiessabend>(s);
    }
}
BENCHMARK(BM_PlainScan_Booking)->Unit(benchmark::kMillisecond);

void BM_RawRead_Booking(benchmark::State& state)
{
    const QStringList files = {QStringLiteral("teilnehmer.dat"), QStringLiteral("Kassenbuch.dat")};
    for (auto _ : state)
        benchmark::DoNotOptimize(rawRead(files));
}
BENCHMARK(BM_RawRead_Booking)->Unit(benchmark::kMillisecond);

// ---- One plain read of the files the load touches --------------------------------

void BM_PlainScan_Load(benchmark::State& state)
{
    auto& s = data().s;
    for (auto _ : state) {
        scan<store::Teilnehmer>(s);
        scan<store::Schiessabend>(s);
        scan<store::Mitglied>(s);
        scan<store::Favorit>(s);
        scan<store::Scheibe>(s);
        scan<store::Veranstaltung>(s);
    }
}
BENCHMARK(BM_PlainScan_Load)->Unit(benchmark::kMillisecond);

void BM_RawRead_Load(benchmark::State& state)
{
    const QStringList files = {QStringLiteral("teilnehmer.dat"), QStringLiteral("Kassenbuch.dat"),
                               QStringLiteral("mitglieder.dat"), QStringLiteral("favoriten.dat"),
                               QStringLiteral("scheiben.dat"), QStringLiteral("veranstaltung.dat")};
    for (auto _ : state)
        benchmark::DoNotOptimize(rawRead(files));
}
BENCHMARK(BM_RawRead_Load)->Unit(benchmark::kMillisecond);

// ---- The window ----------------------------------------------------------------------

void BM_Load(benchmark::State& state)
{
    auto& s = data().s;
    for (auto _ : state) {
        cashbook::Form2 form(s);
        benchmark::DoNotOptimize(form.eveningSeries());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// Limit check over every line, the appended line synced, zeigeAbend, the
// evening's totals synced. Every booking meets the same evening of 100 lines
// in a file of 32,000: the line booked before is taken away again (and the
// list built anew) while the clock stands.
void bookSteadily(benchmark::State& state, bool durable)
{
    Data& d = data();
    d.s.files.teilnehmer.setDurable(durable);
    d.s.files.kassenbuch.setDurable(durable);
    cashbook::Form2 form(d.s);
    auto* text7 = form.findChild<QLineEdit*>(QStringLiteral("Text7"));
    auto* text2 = form.findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* daten = form.findChild<QTreeWidget*>(QStringLiteral("daten"));
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (d.s.anzahl_teilnehmer != Lines) {
            d.truncateLines();
            d.s.files.teilnehmer.setDurable(durable);
            form.zeigeAbend();
        }
        // A member with no earlier line of this type at the event: the check runs through.
        text7->setText(QStringLiteral("Name Vorname"));
        text2->setText(QStringLiteral("1"));
        state.ResumeTiming();
        form.Command4_Click();
        rows = daten->topLevelItemCount();
    }
    state.counters["lines"] = double(d.s.anzahl_teilnehmer);
    state.counters["evening"] = double(rows);
    d.truncateLines();
    d.s.files.teilnehmer.setDurable(true);
    d.s.files.kassenbuch.setDurable(true);
}

void BM_Booking(benchmark::State& state)
{
    bookSteadily(state, true);
}
BENCHMARK(BM_Booking)->Unit(benchmark::kMillisecond)->Iterations(100);

// The same without the two syncs to disk, to show what they cost.
void BM_Booking_NoSync(benchmark::State& state)
{
    bookSteadily(state, false);
}
BENCHMARK(BM_Booking_NoSync)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    faultdesk::ScopedAnswers answers;
    platform::MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter({{"BM_Load", "BM_RawRead_Load"},
                                   {"BM_Load", "BM_PlainScan_Load"},
                                   {"BM_Booking", "BM_RawRead_Booking"},
                                   {"BM_Booking_NoSync", "BM_RawRead_Booking"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!answers.failures().isEmpty() || !messages.shown().isEmpty()) {
        fprintf(stderr, "unexpected failures or messages during the run\n");
        return 1;
    }
    return 0;
}
