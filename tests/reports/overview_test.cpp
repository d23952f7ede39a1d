/*
 * Tests the overview generators ausgabe_veranstaltung, ausgabe_schießabend and ausgabe_alles. Each
 * test adds evenings and purchase lines through the ReportData fixture, sets the selection fields
 * on the store `s`, calls one generator and then checks what lands on the recorded pages. The
 * selection fields are ausgabe_optionen[1] for the event, ausgabe_optionen[2] for the evening,
 * ausgabe_jahr for the year and ausgabe_tln to list buyers. Drawn texts come back as "x|y|text"
 * strings and are read by row with lineAt or by column with column, so positions in cm are checked
 * along with the text. Page-break tests shrink the top margin to 0.1 cm and reopen empty data
 * files between cases.
 */
#include "listfixture.h"
#include "overview.h"
#include "reportkinds.h"

#include <QFile>

#include <algorithm>

using reporttest::ReportData;

namespace {

// Adds one helper to ReportData that collects the evening names in page order, so break and
// selection tests can check which evenings were drawn and whether a name was repeated as
// "(Forts.)".
class Overview : public ReportData {
protected:
    // The names of the evenings drawn at x 0.5 cm, on every page, head and totals left out.
    QStringList eveningNames()
    {
        QStringList out;
        // Walks every page so that a name repeated on a later page is counted again. The filter
        // drops the title, the "Stand:" line, the column head, the '#' rule and the totals label,
        // because they share the 0.5 cm column with the names.
        for (int p = 1; p <= report.pageCount(); ++p)
            for (const QString& t : column(report.page(p), 0.5))
                if (t != QStringLiteral("Ausgabe Schießabende") && !t.startsWith(QStringLiteral("Stand: "))
                    && t != QStringLiteral("Schießabend") && !t.startsWith(u'#') && t != QStringLiteral("Gesamt:"))
                    out << t;
        return out;
    }
};

// With ausgabe_tln = 0 each evening is one row. Abend 1 sums Huber and Zorn to 2 buyers, 2 + 3 = 5
// series and 3 + 4.5 = 7,50 €. Abend 2 has only Abel, and the totals add up to 3 buyers, 6 series
// and 9,00 €.
TEST_F(Overview, ColumnsWithoutParticipants)
{
    // addEvent returns the new event's number, and both evenings and ausgabe_optionen[1] use it.
    const int16_t event = int16_t(addEvent(QStringLiteral("Vereinsmeisterschaft"), 2021));
    addEvening(QStringLiteral("Abend 1"), QStringLiteral("05.03.2021"), event);
    addEvening(QStringLiteral("Abend 2"), QStringLiteral("12.03.2021"), event);
    addLine(1, 1, QStringLiteral("Huber Max"), 2, 3);
    addLine(2, 2, QStringLiteral("Abel Eva"), 1, 1.5);
    addLine(1, 3, QStringLiteral("Zorn Udo"), 3, 4.5);
    s.ausgabe_optionen[1] = event;
    s.ausgabe_tln = 0;

    reports::ausgabe_veranstaltung(report, s);

    EXPECT_EQ(report.caption(), QStringLiteral("Alle Verabstaltungen"));
    // The date line has a fixed text, so the whole page can be compared exactly. The rule under
    // the column heads is 80 '#' characters.
    const QStringList expected = {
        "5|5|Ausgabe Schießabende",
        "5|12|Stand: 07.03.2026 19:05",
        "5|19|Schießabend", "40|19|Datum", "60|19|Teilnehmer", "95|19|Serien", "115|19|Einnahmen",
        "5|23|" + QString(80, QLatin1Char('#')),
        "5|32|Abend 1", "40|32|05.03.2021", "70|32|2", "100|32|5", "115|32|7,50 €",
        "5|39|Abend 2", "40|39|12.03.2021", "70|39|1", "100|39|1", "115|39|1,50 €",
        "5|56|Gesamt:", "70|56|3", "100|56|6", "115|56|9,00 €",
    };
    EXPECT_EQ(drawn(report.page(1)), expected);
    EXPECT_EQ(report.pageCount(), 1);
    EXPECT_TRUE(report.finished());
}

// ausgabe_tln = 1 lists every buyer under the evening's name at x 60, with a summary row for the
// evening after a gap twice the line step. The line for evening 9 must not appear, because
// ausgabe_optionen[2] selects evening 1 only.
TEST_F(Overview, ColumnsWithParticipants)
{
    addEvening(QStringLiteral("Abend 1"), QStringLiteral("05.03.2021"), 1);
    addLine(1, 1, QStringLiteral("Huber Max"), 2, 3);
    addLine(2, 9, QStringLiteral("Andere Abend"), 1, 1.5);
    addLine(1, 3, QStringLiteral("Zorn Udo"), 3, 4.5);
    s.ausgabe_optionen[1] = 1;
    s.ausgabe_optionen[2] = 1;
    s.ausgabe_tln = 1;

    reports::ausgabe_schießabend(report, s);

    // Buyer names are padded to 50 characters: 9 + 41 for this one and 8 + 42 for the next.
    const QString huber = QStringLiteral("Huber Max") + QString(41, QLatin1Char(' '));
    const QString zorn = QStringLiteral("Zorn Udo") + QString(42, QLatin1Char(' '));
    const QStringList expected = {
        "5|5|Ausgabe Schießabende",
        "5|12|Stand: 07.03.2026 19:05",
        "5|19|Schießabend", "40|19|Datum", "60|19|Teilnehmer", "105|19|Serien", "135|19|Einnahmen",
        "5|23|" + QString(80, QLatin1Char('#')),
        "5|32|Abend 1", "40|32|05.03.2021",
        "60|36|" + huber, "110|36|2", "135|36|3,00 €",
        "60|40|" + zorn, "110|40|3", "135|40|4,50 €",
        "70|48|2", "110|48|5", "135|48|7,50 €",
        "5|65|Gesamt:", "70|65|2", "110|65|5", "135|65|7,50 €",
    };
    EXPECT_EQ(drawn(report.page(1)), expected);
}

// Event 2 is selected, but the only evening belongs to event 1. So no evening row is drawn: the
// page holds the 8 head texts (title, date line, five column heads, rule) plus the 4 totals, all
// zero.
TEST_F(Overview, EventWithoutEveningsGivesZeroTotals)
{
    addEvening(QStringLiteral("Abend 1"), QStringLiteral("05.03.2021"), 1);
    addLine(1, 1, QStringLiteral("Huber Max"), 2, 3);
    s.ausgabe_optionen[1] = 2;
    reports::ausgabe_veranstaltung(report, s);
    EXPECT_EQ(report.pageCount(), 1);
    EXPECT_EQ(lineAt(report.page(1), 4.2), QStringLiteral("Gesamt:|0|0|0,00 €"));
    EXPECT_EQ(report.page(1).texts().size(), 8u + 4u);
}

// Evening records are numbered by position, and number 4 is left empty. The year filter goes by
// the date: "30.12.21" counts for 2021, and "xx.yy" shows up only when "Alle" is chosen. When
// every evening is selected, the empty record is still drawn with an empty name, so `all` holds ""
// at its place.
TEST_F(Overview, Selections)
{
    addEvening(QStringLiteral("A 2021 e1"), QStringLiteral("05.03.2021"), 1);   // 1
    addEvening(QStringLiteral("B 2020 e2"), QStringLiteral("05.03.2020"), 2);   // 2
    addEvening(QStringLiteral("C 2021 e2"), QStringLiteral("01.02.2021"), 2);   // 3
    // s.write puts the record straight at number 5 so that its date can be malformed. recount
    // follows so that the next addEvening lands at number 6.
    s.write(5, [] {                                                             // 4 is a gap
        store::Schiessabend a;
        a.bezeichnung = QStringLiteral("E kaputt");
        a.datum = QStringLiteral("xx.yy");
        a.veranstaltung = 1;
        return a;
    }());
    s.recount<store::Schiessabend>();
    addEvening(QStringLiteral("F 2021 e1"), QStringLiteral("30.12.21"), 1);     // 6

    struct Case {
        reports::Generator generator;
        QString jahr;
        int16_t event;
        int16_t evening;
        QStringList names;
    };
    const QStringList all = {"A 2021 e1", "B 2020 e2", "C 2021 e2", "", "E kaputt", "F 2021 e1"};
    const Case cases[] = {
        {reports::ausgabe_alles, "2021", 0, 0, {"A 2021 e1", "C 2021 e2", "F 2021 e1"}},
        {reports::ausgabe_alles, "2020", 1, 1, {"B 2020 e2"}},
        {reports::ausgabe_alles, "Alle", 0, 0, all},
        {reports::ausgabe_alles, "", 0, 0, {}},
        {reports::ausgabe_veranstaltung, "", 2, 0, {"B 2020 e2", "C 2021 e2"}},
        {reports::ausgabe_veranstaltung, "", 0, 0, all},
        {reports::ausgabe_schießabend, "", 1, 6, {"F 2021 e1"}},
        {reports::ausgabe_schießabend, "", 2, 6, {}},
        {reports::ausgabe_schießabend, "", 0, 3, {"C 2021 e2"}},
        {reports::ausgabe_schießabend, "", 1, 0, {"A 2021 e1", "E kaputt", "F 2021 e1"}},
        {reports::ausgabe_schießabend, "", 0, 0, all},
    };
    // The same report is reused for every case, so the expected lists only hold if each generator
    // run replaces the pages drawn by the previous one.
    for (const Case& c : cases) {
        s.ausgabe_jahr = c.jahr;
        s.ausgabe_optionen[1] = c.event;
        s.ausgabe_optionen[2] = c.evening;
        c.generator(report, s);
        EXPECT_EQ(eveningNames(), c.names) << c.jahr.toStdString() << " " << c.event << " " << c.evening;
    }
    // The last generator run sets the caption. After the per-evening generator it is still this
    // text, and ausgabe_alles then sets the other spelling.
    EXPECT_EQ(report.caption(), QStringLiteral("Alle Verabstaltungen"));
    reports::ausgabe_alles(report, s);
    EXPECT_EQ(report.caption(), QStringLiteral("Alle Veranstaltungen"));
}

TEST_F(Overview, LongBlockContinuesOnANewPageUnderTheEveningsName)
{
    // Top margin 0.1: the evening stands at 3.3 cm, its lines from 3.7 cm in
    // steps of 0.4; line 57 would stand at 26.1 cm and goes to page 2, below
    // the evening's name marked as continued.
    report.setRandOben(0.1);
    addEvening(QStringLiteral("Lang"), QStringLiteral("05.03.2021"), 1);
    addEvening(QStringLiteral("Kurz"), QStringLiteral("06.03.2021"), 1);
    // Sixty lines at 1 series and 1,50 € each make the summary for "Lang" 60|60|90,00 €. With the
    // single line for "Kurz" the totals become 61 buyers, 62 series and 93,00 €.
    for (int i = 1; i <= 60; ++i)
        addLine(1, int16_t(i), QStringLiteral("Teilnehmer %1").arg(i), 1, 1.5);
    addLine(2, 1, QStringLiteral("Einer"), 2, 3);
    s.ausgabe_optionen[1] = 1;
    s.ausgabe_tln = 1;

    reports::ausgabe_veranstaltung(report, s);

    ASSERT_EQ(report.pageCount(), 2);
    EXPECT_EQ(report.seitenzahl(), 2);
    QStringList names;
    for (int p = 1; p <= 2; ++p) {
        // 26 cm × 567 twips per cm is the break line, and no text may reach it.
        for (const auto& t : report.page(p).texts())
            EXPECT_LT(t.y, 26.0 * 567) << t.text.toStdString();
        // The 6.0 cm column holds the buyer names and the "Teilnehmer" head, which is repeated
        // once per page. After the heads are removed, 60 names plus "Einer" remain, and names[59]
        // shows that the order survives the break.
        for (const QString& n : column(report.page(p), 6.0))
            names << n.trimmed();
    }
    EXPECT_EQ(names.count(QStringLiteral("Teilnehmer")), 2);
    names.removeAll(QStringLiteral("Teilnehmer"));
    ASSERT_EQ(names.size(), 61);
    EXPECT_EQ(names[59], QStringLiteral("Teilnehmer 60"));
    // Page 1 is drawn as without the continuation: the name once, at 3.3 cm.
    EXPECT_EQ(lineAt(report.page(1), 3.3), QStringLiteral("Lang|05.03.2021"));
    EXPECT_EQ(lineAt(report.page(1), 25.7).section(u'|', 0, 0).trimmed(), QStringLiteral("Teilnehmer 56"));
    EXPECT_EQ(eveningNames(), QStringList({"Lang", "Lang (Forts.)", "Kurz"}));
    EXPECT_EQ(lineAt(report.page(2), 3.3), QStringLiteral("Lang (Forts.)|05.03.2021"));
    EXPECT_EQ(lineAt(report.page(2), 3.7).section(u'|', 0, 0).trimmed(), QStringLiteral("Teilnehmer 57"));
    // Lines 58-60 at 4.1, 4.5, 4.9; the summary at 5.7; "Kurz" at 6.4, its
    // line at 6.8, its summary at 7.6; the totals 0.7 + 1.0 below.
    EXPECT_EQ(lineAt(report.page(2), 5.7), QStringLiteral("60|60|90,00 €"));
    EXPECT_EQ(lineAt(report.page(2), 6.4), QStringLiteral("Kurz|06.03.2021"));
    EXPECT_EQ(lineAt(report.page(2), 7.6), QStringLiteral("1|2|3,00 €"));
    EXPECT_EQ(lineAt(report.page(2), 9.3), QStringLiteral("Gesamt:|61|62|93,00 €"));
}

TEST_F(Overview, SummaryContinuedAloneStandsUnderTheEveningsName)
{
    // 56 lines end at 25.7 cm; with the gap ypos is 26.5 and only the
    // evening's summary goes to page 2. 54 lines leave the summary on page 1
    // (the grand totals go to page 2 then, without the evening's name).
    report.setRandOben(0.1);
    struct Case {
        int lines;
        int summaryPage;
        double summaryCm;
    };
    for (const Case c : {Case{54, 1, 25.7}, Case{56, 2, 3.7}}) {
        // Closing the files, deleting both data files and reopening makes each case start empty
        // instead of adding to the previous case's lines.
        s.closeFiles();
        QFile::remove(dir.filePath(QStringLiteral("Kassenbuch.dat")));
        QFile::remove(dir.filePath(QStringLiteral("teilnehmer.dat")));
        s.openAll();
        addEvening(QStringLiteral("Lang"), QStringLiteral("05.03.2021"), 1);
        for (int i = 1; i <= c.lines; ++i)
            addLine(1, int16_t(i), QStringLiteral("Teilnehmer %1").arg(i), 1, 1);
        s.ausgabe_optionen[1] = 1;
        s.ausgabe_tln = 1;
        reports::ausgabe_veranstaltung(report, s);
        ASSERT_EQ(report.pageCount(), 2) << c.lines;
        const QString summary = QStringLiteral("%1|%1|%1,00 €").arg(c.lines);
        // With 54 lines, the last line is at 3.7 + 0.4 × 53 = 24.9 and the summary 0.8 below at
        // 25.7. With 56 lines, the summary would be at 26.5, so it moves to 3.7 on page 2.
        EXPECT_EQ(lineAt(report.page(c.summaryPage), c.summaryCm), summary) << c.lines;
        if (c.summaryPage == 1) {
            EXPECT_EQ(eveningNames(), QStringList{"Lang"});
            // The totals stand 1.7 cm below the summary, at 27.4, which is past the break, so they
            // open page 2 at 3.3 with no evening name above them.
            EXPECT_EQ(lineAt(report.page(2), 3.3), QStringLiteral("Gesamt:|54|54|54,00 €"));
        } else {
            EXPECT_EQ(eveningNames(), QStringList({"Lang", "Lang (Forts.)"}));
            EXPECT_EQ(lineAt(report.page(2), 3.3), QStringLiteral("Lang (Forts.)|05.03.2021"));
        }
    }
}

TEST_F(Overview, AnEveningsNameNeverStandsAloneAtThePageFoot)
{
    // Top margin 0.1: "Erster" with n lines ends at 4.8 + 0.4 n cm, where the
    // next name stands. Its first line (a purchase line 0.4 below, or with
    // none the summary 0.8 below) would fall on the break; the name goes to
    // the next page with it then, unmarked, laid out as on any page.
    report.setRandOben(0.1);
    struct Case {
        int firstLines;
        int secondLines;
        bool nameMoves;
        double firstOfItsLinesCm;      // on the page that shows the name
        QStringList names;
    };
    const QStringList both = {"Erster", "Zweiter"};
    const Case cases[] = {
        {52, 1, true, 3.7, both},      // name at 25.6, its line at 26.0
        {52, 0, true, 4.1, both},      // name at 25.6, its summary at 26.4
        {51, 0, true, 4.1, both},      // name at 25.2, its summary at 26.0
        // Name at 25.2 with its line at 25.6: only the summary continues.
        {51, 1, false, 25.6, {"Erster", "Zweiter", "Zweiter (Forts.)"}},
        {50, 0, false, 25.6, both},    // name at 24.8, its summary at 25.6 still fits
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.firstLines) + "/" + std::to_string(c.secondLines);
        s.closeFiles();
        QFile::remove(dir.filePath(QStringLiteral("Kassenbuch.dat")));
        QFile::remove(dir.filePath(QStringLiteral("teilnehmer.dat")));
        s.openAll();
        addEvening(QStringLiteral("Erster"), QStringLiteral("05.03.2021"), 1);
        addEvening(QStringLiteral("Zweiter"), QStringLiteral("06.03.2021"), 1);
        for (int i = 1; i <= c.firstLines; ++i)
            addLine(1, int16_t(i), QStringLiteral("Teilnehmer %1").arg(i), 1, 1);
        for (int i = 1; i <= c.secondLines; ++i)
            addLine(2, int16_t(100 + i), QStringLiteral("Spät %1").arg(i), 2, 3);
        s.ausgabe_optionen[1] = 1;
        s.ausgabe_tln = 1;
        reports::ausgabe_veranstaltung(report, s);

        EXPECT_EQ(eveningNames(), c.names) << what;
        const int namePage = c.nameMoves ? 2 : 1;
        // If the name stays on page 1, it stands where the first evening's block ends: 4.8 + 0.4
        // n. For example, 51 lines give 25.2.
        const double nameCm = c.nameMoves ? 3.3 : 4.8 + 0.4 * c.firstLines;
        ASSERT_GE(report.pageCount(), namePage) << what;
        EXPECT_EQ(lineAt(report.page(namePage), nameCm), QStringLiteral("Zweiter|06.03.2021")) << what;
        // When the second evening has lines, its first row starts with a buyer name, so only the
        // first cell is compared. Without lines, that row is the zero summary and is compared
        // whole.
        const QString first = c.secondLines > 0 ? lineAt(report.page(namePage), c.firstOfItsLinesCm).section(u'|', 0, 0)
                                                : lineAt(report.page(namePage), c.firstOfItsLinesCm);
        EXPECT_EQ(first.trimmed(), c.secondLines > 0 ? QStringLiteral("Spät 1") : QStringLiteral("0|0|0,00 €")) << what;
        if (c.nameMoves) {
            // Page 1 ends with the first evening's summary.
            EXPECT_EQ(lineAt(report.page(1), 4.1 + 0.4 * c.firstLines),
                      QStringLiteral("%1|%1|%1,00 €").arg(c.firstLines))
                << what;
            EXPECT_EQ(column(report.page(1), 0.5).filter(QStringLiteral("Zweiter")), QStringList()) << what;
        }
    }
}

TEST_F(Overview, PageTestOverMarginsAndCounts)
{
    // One line per evening from margin + 3.2 cm in steps of 0.7; the same
    // capacities as the member list, 0.4 cm meeting 26 cm exactly.
    struct Margin {
        double cm;
        int perPage;
    };
    // The first line is at margin + 3.2 cm. At 0.1 cm the 33rd line is at 3.3 + 0.7 × 32 = 25.7.
    // At 0.4 cm the 33rd line would be at 3.6 + 0.7 × 32 = 26.0, on the break, so only 32 lines
    // fit.
    const Margin margins[] = {{0.0, 33}, {0.1, 33}, {0.4, 32}, {1.0, 32}};
    for (const Margin m : margins) {
        // The counts are one below a full page, a full page, one above, and two full pages plus
        // one. These hit every break position, including a last page with a single evening.
        for (int count : {m.perPage - 1, m.perPage, m.perPage + 1, 2 * m.perPage + 1}) {
            s.closeFiles();
            QFile::remove(dir.filePath(QStringLiteral("Kassenbuch.dat")));
            s.openAll();
            for (int i = 1; i <= count; ++i)
                addEvening(QStringLiteral("Abend %1").arg(i), QStringLiteral("05.03.2021"), 1);
            s.ausgabe_jahr = QStringLiteral("Alle");
            report.setRandOben(m.cm);
            reports::ausgabe_alles(report, s);
            const QString what = QStringLiteral("margin %1, %2 evenings").arg(m.cm).arg(count);
            // The page count is rounded up: 67 evenings at 33 per page give 3 pages, and the last
            // page holds 1.
            const int eveningPages = (count + m.perPage - 1) / m.perPage;
            ASSERT_GE(report.pageCount(), eveningPages) << what.toStdString();
            for (int p = 1; p <= eveningPages; ++p) {
                const int onPage = std::min(m.perPage, count - (p - 1) * m.perPage);
                QStringList names = column(report.page(p), 0.5).filter(QStringLiteral("Abend "));
                EXPECT_EQ(names.size(), onPage) << what.toStdString() << " page " << p;
                // The first name on page p must be evening (p − 1) × perPage + 1, so that no
                // evening is skipped or repeated at a break.
                EXPECT_EQ(names.value(0), QStringLiteral("Abend %1").arg((p - 1) * m.perPage + 1))
                    << what.toStdString() << " page " << p;
            }
            for (int p = 1; p <= report.pageCount(); ++p)
                for (const auto& t : report.page(p).texts())
                    EXPECT_LT(t.y, 26.0 * 567 - 1) << what.toStdString() << " " << t.text.toStdString();
        }
    }
}

TEST_F(Overview, TotalsBelowTheBreakGoToANewPage)
{
    // One line per evening from 3.3 cm in steps of 0.7: after 33 evenings
    // ypos is 26.4, and the totals at 27.4 cm move to page 2.
    report.setRandOben(0.1);
    for (int i = 1; i <= 33; ++i)
        addEvening(QStringLiteral("Abend %1").arg(i), QStringLiteral("05.03.2021"), 1);
    s.ausgabe_jahr = QStringLiteral("2021");
    reports::ausgabe_alles(report, s);
    ASSERT_EQ(report.pageCount(), 2);
    EXPECT_EQ(eveningNames().size(), 33);
    // The 33rd evening is at 3.3 + 0.7 × 32 = 25.7, the last row on page 1.
    EXPECT_EQ(lineAt(report.page(1), 25.7), QStringLiteral("Abend 33|05.03.2021|0|0|0,00 €"));
    EXPECT_EQ(lineAt(report.page(2), 3.3), QStringLiteral("Gesamt:|0|0|0,00 €"));
}

TEST_F(Overview, SeriesSumsRoundAsTheCashBookDoes)
{
    // Each step rounds halves to even: 0 + 0.5 -> 0, 0 + 0.5 -> 0, 0 + 1.5 -> 2.
    addEvening(QStringLiteral("Abend"), QStringLiteral("05.03.2021"), 1);
    addLine(1, 1, QStringLiteral("A"), 0.5f, 1);
    addLine(1, 2, QStringLiteral("B"), 0.5f, 1);
    addLine(1, 3, QStringLiteral("C"), 1.5f, 1);
    s.ausgabe_jahr = QStringLiteral("Alle");
    reports::ausgabe_alles(report, s);
    // The row shows 3 buyers, 2 series (not 2.5) and 3 × 1 = 3,00 €.
    EXPECT_EQ(lineAt(report.page(1), 3.2), QStringLiteral("Abend|05.03.2021|3|2|3,00 €"));
}

TEST(ReportKinds, EachKindHasItsGenerator)
{
    // Kinds 1, 2 and 5 each map to a generator, while 0 and 6 give no generator.
    EXPECT_EQ(reports::generatorFor(1), &reports::ausgabe_schießabend);
    EXPECT_EQ(reports::generatorFor(2), &reports::ausgabe_veranstaltung);
    EXPECT_EQ(reports::generatorFor(5), &reports::ausgabe_alles);
    EXPECT_EQ(reports::generatorFor(0), nullptr);
    EXPECT_EQ(reports::generatorFor(6), nullptr);
}

} // namespace
