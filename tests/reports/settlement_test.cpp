/*
 * Checks the layout ausgabe_abrechnung draws for one evening on a RecordedReport: header, column
 * heads, a ruled line, one line per participant of the chosen evening, and totals. It also covers
 * page breaks and the rounding of the series total. run sets the top margin and runs the
 * generator, and line reads back the texts at a height given in cm, converted to twips by Cm. Each
 * test first writes evenings and purchase lines with put, then opens the files and sets akt_abend.
 */
#include "abrechnung.h"
#include "reportfixture.h"

using namespace reporttest;
using reports::RecordedReport;

namespace {

// Twips per centimetre: 1440 / 2.54 ≈ 566.9, rounded to 567.
constexpr double Cm = 567.0;

class SettlementTest : public ReportTest {
protected:
    RecordedReport report;
    void run(double randOben)
    {
        report.setRandOben(randOben);
        reports::ausgabe_abrechnung(report, s);
    }
    // Texts of a page that stand at yCm, left to right.
    QStringList line(int page, double yCm) const { return lineAt(report.page(page), yCm * Cm); }
};

QString padded(const char* name)
{
    // Names are drawn left-justified to 50 characters, so expected texts are padded the same way.
    return QString::fromUtf8(name).leftJustified(50, u' ');
}

} // namespace

TEST_F(SettlementTest, EveningWithALineOfAnotherEveningBetween)
{
    put<store::Schiessabend>({evening(QStringLiteral("Mittwoch"), QStringLiteral("07.03.2004")),
                              evening(QStringLiteral("Donnerstag"), QStringLiteral("08.03.2004"))});
    // The line of evening 2 sits between the two lines of evening 1, in file order.
    put<store::Teilnehmer>({reporttest::line(12, QStringLiteral("Maier Hans"), 2, 3.0f, QStringLiteral("Luftgewehr"), 1),
                            reporttest::line(5, QStringLiteral("Andere Anna"), 9, 9.0f, QStringLiteral("Zimmerstutzen"), 2),
                            reporttest::line(7, QStringLiteral("Huber Eva"), 3, 4.5f, QStringLiteral("Luftpistole"), 1)});
    openFiles();
    s.akt_abend = 1;
    // The current records are marked, so the end of the test can show the report left them alone.
    s.records.schiessabend.bezeichnung = QStringLiteral("des Kassenbuchs");
    s.records.teilnehmer.name = QStringLiteral("des Kassenbuchs");
    run(0.4);

    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_EQ(report.seitenzahl(), 1);
    EXPECT_TRUE(report.finished());
    EXPECT_EQ(report.caption(), QStringLiteral("Alle Verabstaltungen"));
    const auto& page = report.page(1);
    const auto title = find(page, QStringLiteral("Ausgabe Schießabend Mittwoch vom 07.03.2004"));
    ASSERT_TRUE(title);
    // Title at 0.5 cm from the left and from the top, bold, 12 point.
    EXPECT_EQ(std::make_pair(title->x, title->y), std::make_pair(0.5 * Cm, 0.5 * Cm));
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->size, 12);
    // Heads at 0.4 + 1.2 cm, no date line.
    EXPECT_EQ(line(1, 1.6), (QStringList{"StartNr.", "Teilnehmer", "Scheibenart", "Serien", "Einnahmen"}));
    for (const auto& [head, x] : {std::pair{"StartNr.", 0.5}, {"Teilnehmer", 2.0}, {"Scheibenart", 6.0},
                                  {"Serien", 10.0}, {"Einnahmen", 12.0}})
        EXPECT_DOUBLE_EQ(find(page, QString::fromUtf8(head))->x, x * Cm) << head;
    // A line of 80 '#' characters stands at 2.0 cm, below the heads.
    EXPECT_EQ(line(1, 2.0), QStringList{QString(80, u'#')});
    // The body at rand_oben + 2.5 and + 3.2 cm; the other evening's line is left out.
    EXPECT_EQ(line(1, 2.9), (QStringList{" 12", padded("Maier Hans"), "Luftgewehr", "2", "3,00 €"}));
    EXPECT_EQ(line(1, 3.6), (QStringList{" 7", padded("Huber Eva"), "Luftpistole", "3", "4,50 €"}));
    EXPECT_FALSE(find(page, QStringLiteral("Zimmerstutzen")));
    // Totals 1.0 cm below the next line: 3.6 + 0.7 + 1.0.
    EXPECT_EQ(line(1, 5.3), (QStringList{"Gesamt:", "2 Teilnehmer", "5", "7,50 €"}));
    // Totals: 2 participants, 2 + 3 = 5 series, 3,00 + 4,50 = 7,50 €, with the sum in the
    // Einnahmen column at 12 cm.
    EXPECT_DOUBLE_EQ(find(page, QStringLiteral("Gesamt:"))->x, 0.5 * Cm);
    EXPECT_DOUBLE_EQ(find(page, QStringLiteral("7,50 €"))->x, 12 * Cm);

    // The cash book's current records stay as they were.
    EXPECT_EQ(s.records.schiessabend.bezeichnung, QStringLiteral("des Kassenbuchs"));
    EXPECT_EQ(s.records.teilnehmer.name, QStringLiteral("des Kassenbuchs"));
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(SettlementTest, PageBreaks)
{
    // Each case states how a run of lines splits across pages: the last line number on page 1 and
    // the height of the totals on the last page.
    struct Case {
        const char* name;
        double randOben;
        int lines;
        int pages;
        int lastOnPage1;
        double totalsCm;               // on the last page
        const char* money;
    };
    // In the third case, 101 lines split 34, 34 and 33; the last stands at 2.5 + 32 × 0.7 = 24.9
    // cm, so the totals go to 26.6 cm, and 101 × 2,50 € = 252,50 €.
    const Case cases[] = {
        // Line 33 stands at 3.1 + 32 × 0.7 = 25.5 cm and moves ypos to 26.2: line 34 opens page 2.
        {"line at 25.5 cm ends the page", 0.6, 34, 2, 33, 3.1 + 0.7 + 1.0, "85,00 €"},
        // Line 34 at 25.6 cm takes ypos to 26.3: the totals stand alone below the next header.
        {"totals on a page of their own", 0.0, 34, 2, 34, 2.5 + 1.0, "85,00 €"},
        // More than 100 lines on three pages of 34, 34 and 33 lines.
        {"three pages, past 100 lines", 0.0, 101, 3, 34, 2.5 + 32 * 0.7 + 0.7 + 1.0, "252,50 €"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown and SetUp give each case a fresh directory and state, and report.clear drops
        // the pages of the case before.
        TearDown();
        SetUp();
        eveningWithLines(c.lines);
        report.clear();
        run(c.randOben);
        ASSERT_EQ(report.pageCount(), c.pages);
        EXPECT_EQ(report.seitenzahl(), c.pages);
        const double first = c.randOben + 2.5;
        const QString last = QStringLiteral(" %1").arg(c.lastOnPage1);
        const auto lastLine = find(report.page(1), last);
        ASSERT_TRUE(lastLine);
        EXPECT_NEAR(lastLine->y, (first + 0.7 * (c.lastOnPage1 - 1)) * Cm, 0.01);
        EXPECT_FALSE(find(report.page(1), QStringLiteral(" %1").arg(c.lastOnPage1 + 1)));
        // Every page repeats the header; the next line opens page 2 at the first body line.
        for (int p = 2; p <= c.pages; ++p)
            EXPECT_TRUE(find(report.page(p), QStringLiteral("Ausgabe Schießabend Lang vom 01.03.2004"))) << p;
        // Only when page 1 did not take every line does page 2 open at the first body line.
        if (c.lastOnPage1 < c.lines) {
            EXPECT_NEAR(find(report.page(2), QStringLiteral(" %1").arg(c.lastOnPage1 + 1))->y, first * Cm, 0.01);
        }
        const QString money = QString::fromUtf8(c.money);
        EXPECT_EQ(lineAt(report.page(c.pages), c.totalsCm * Cm),
                  (QStringList{"Gesamt:", QStringLiteral("%1 Teilnehmer").arg(c.lines), QString::number(c.lines), money}));
        EXPECT_TRUE(answers->failures().isEmpty());
    }
}

TEST_F(SettlementTest, NoEveningChosenGivesAnEmptyEvening)
{
    openFiles();
    s.akt_abend = 0;
    // No evening gives an empty name and date in the header, and zero totals at 2.5 + 1.0 = 3.5 cm
    // with no body line between.
    run(0.0);
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_TRUE(find(report.page(1), QStringLiteral("Ausgabe Schießabend  vom ")));
    EXPECT_EQ(line(1, 3.5), (QStringList{"Gesamt:", "0 Teilnehmer", "0", "0,00 €"}));
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(SettlementTest, SeriesTotalRoundsHalvesToEvenAfterEachLine)
{
    // Each line shows its own 2,5 series, while the money total stays exact at 5,00 €.
    put<store::Schiessabend>({evening(QStringLiteral("Halbe"), QStringLiteral("02.03.2004"))});
    // 0 + 2.5 rounds to 2, 2 + 2.5 to 4 (not 5).
    put<store::Teilnehmer>({reporttest::line(1, QStringLiteral("A"), 2.5f, 2.5f, QStringLiteral("LG"), 1),
                            reporttest::line(2, QStringLiteral("B"), 2.5f, 2.5f, QStringLiteral("LG"), 1)});
    openFiles();
    s.akt_abend = 1;
    run(0.0);
    EXPECT_EQ(line(1, 2.5), (QStringList{" 1", padded("A"), "LG", "2,5", "2,50 €"}));
    // Two body lines at 2.5 and 3.2 cm, then the totals 0.7 + 1.0 cm below the second, at 4.9 cm.
    EXPECT_EQ(line(1, 2.5 + 0.7 + 0.7 + 1.0), (QStringList{"Gesamt:", "2 Teilnehmer", "4", "5,00 €"}));
}
