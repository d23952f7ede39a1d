/*
 * Builds the records and page lookups that the report tests share, and runs ReportTest's set-up
 * and tear-down. Records are written as encoded bytes into the temporary data directory before the
 * state opens its files. Report output is read back from RecordedPage texts, either by exact text
 * or by y position.
 */
#include "reportfixture.h"

#include <QFile>
#include <cmath>

namespace reporttest {

store::Schiessabend evening(const QString& name, const QString& datum, int16_t veranstaltung)
{
    store::Schiessabend a;
    a.bezeichnung = name;
    a.datum = datum;
    a.veranstaltung = veranstaltung;
    return a;
}

store::Teilnehmer line(int16_t startnr, const QString& name, float serien, float betrag, const QString& serientyp,
                       int16_t abend)
{
    store::Teilnehmer t;
    t.serien = serien;
    t.betrag = betrag;
    t.serientyp = serientyp;
    t.zusatzzeichen = QStringLiteral(" ");
    t.name = name;
    // Member numbers follow the start number: start 12 gives 1012.
    t.mitgliedsnr = 1000 + startnr;
    t.geburtstag = QStringLiteral("01.01.1970");
    t.abend = abend;
    t.startnr = startnr;
    t.veranstaltung = 1;
    return t;
}

std::optional<Found> find(const reports::RecordedPage& page, const QString& text)
{
    // Returns the first text on the page that equals text exactly, with its position and font, or
    // nothing if none matches.
    for (const reports::DrawnText& t : page.texts())
        if (t.text == text)
            return Found{t.x, t.y, t.fontName, t.fontSize, t.fontBold};
    return std::nullopt;
}

QStringList lineAt(const reports::RecordedPage& page, double yTwips)
{
    std::vector<const reports::DrawnText*> hits;
    for (const reports::DrawnText& t : page.texts())
        if (std::fabs(t.y - yTwips) < 0.5)
            hits.push_back(&t);
    std::stable_sort(hits.begin(), hits.end(), [](auto* a, auto* b) { return a->x < b->x; });
    QStringList texts;
    for (auto* t : hits)
        texts << t->text;
    return texts;
}

platform::printers::Metrics a4(double topMm)
{
    // A4 with 5 mm on the left, right and bottom, and the given top margin.
    return platform::printers::Metrics::forSheet(210, 297, 5, topMm, 5, 5);
}

void ReportTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // The program state is one shared instance, so each test resets it and points its data path,
    // ending in '/', into its own temporary directory.
    s.reset();
    s.datenpfad = dir.path() + QLatin1Char('/');
    s.inidatei = s.datenpfad + QStringLiteral("config.ini");
    messages = std::make_unique<platform::MessageRecorder>();
    answers = std::make_unique<faultdesk::ScopedAnswers>();
    faultdesk::FaultDesk::instance().setExecutablePath(dir.path() + QStringLiteral("/rangeledger"));
    // Drucker A (top 4 mm) is the default; jobs of both printers go into the jobs subfolder.
    printers = std::make_unique<platform::printers::FakePrinters>(
        QList<platform::printers::FakePrinter>{{QStringLiteral("Drucker A"), a4(4)},
                                               {QStringLiteral("Drucker B"), a4(10)}},
        QStringLiteral("Drucker A"), dir.filePath(QStringLiteral("jobs")));
}

void ReportTest::TearDown()
{
    printers.reset();
    s.reset();
    answers.reset();
    messages.reset();
}

void ReportTest::putBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile f(dir.filePath(fileName));
    // The file is truncated, so each put replaces earlier contents; a short write fails the test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void ReportTest::openFiles()
{
    s.openAll();
}

void ReportTest::eveningWithLines(int count)
{
    // Evening 1 is "Lang" on 01.03.2004; every line belongs to it, and it becomes the current
    // evening once the files are open.
    put<store::Schiessabend>({evening(QStringLiteral("Lang"), QStringLiteral("01.03.2004"))});
    QList<store::Teilnehmer> lines;
    for (int k = 1; k <= count; ++k)
        lines << line(int16_t(k), QStringLiteral("Schütze %1").arg(k), 1, 2.5f, QStringLiteral("Luftgewehr"), 1);
    put<store::Teilnehmer>(lines);
    openFiles();
    s.akt_abend = 1;
}

} // namespace reporttest
