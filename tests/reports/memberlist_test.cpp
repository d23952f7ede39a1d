/*
 * Tests the member and participant lists. Each test fills the fixture's files with members or
 * purchase lines, picks a sort order through `ausgabe_mitgliederliste`, runs the report into the
 * recorder, and compares the recorded texts. It checks the layout to the millimetre, the sort
 * order, and that equal keys keep file order. It also checks where pages break for several
 * margins, and that the current record buffers are left untouched.
 */
#include "listfixture.h"
#include "memberlist.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

using reporttest::ReportData;

namespace {

class MemberList : public ReportData {
protected:
    // The name cells of every page, top to bottom (column "Name" at 2 cm, head left out).
    QStringList names()
    {
        QStringList out;
        for (int p = 1; p <= report.pageCount(); ++p) {
            QStringList c = column(report.page(p), 2.0);
            c.removeAll(QStringLiteral("Name"));
            out << c;
        }
        return out;
    }
};

TEST_F(MemberList, ByStartNumberEqualNumbersKeepFileOrder)
{
    addMember(5, QStringLiteral("Berg"), QStringLiteral("Udo"), QStringLiteral("02.03.1961"));
    addMember(0, QStringLiteral("Xaver"), QStringLiteral("Eins"), QStringLiteral("01.01.1990"));
    addMember(3, QStringLiteral("  Cramer  "), QStringLiteral("Ida"), QStringLiteral("05.06.1977"));
    addMember(0, QStringLiteral("Abt"), QStringLiteral("Zwei"), QStringLiteral("01.01.1991"));
    addMember(0, QStringLiteral("Moll"), QStringLiteral("Drei"), QStringLiteral("01.01.1992"));
    // Order 1 sorts by start number. The three members with number 0 must come out as Xaver, Abt,
    // Moll, their order in the file.
    s.ausgabe_mitgliederliste = 1;
    s.records.mitglied.name = QStringLiteral("current");

    reports::ausgabe_mitglieder(report, s);

    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_EQ(report.seitenzahl(), 1);
    EXPECT_TRUE(report.finished());
    // The caption is checked exactly as the report sets it.
    EXPECT_EQ(report.caption(), QStringLiteral("Alle Verabstaltungen"));
    // x|y in mm: title at 5|5, date line at 12 mm, heads at 19 mm, rule at 23 mm,
    // body from 32 mm in steps of 7 mm. The first name stands as stored after the blank.
    const QString pad = QString(20 - 3, QLatin1Char(' '));
    const QStringList expected = {
        QStringLiteral("5|5|Mitgliederübersicht"),
        QStringLiteral("5|12|Stand: 07.03.2026 19:05"),
        QStringLiteral("5|19|Startnr"), QStringLiteral("20|19|Name"), QStringLiteral("70|19|Geburtstag"),
        QStringLiteral("5|23|") + QString(80, QLatin1Char('#')),
        QStringLiteral("5|32|0"), QStringLiteral("20|32|Xaver Eins") + QString(16, QLatin1Char(' ')),
        QStringLiteral("70|32|01.01.1990"),
        QStringLiteral("5|39|0"), QStringLiteral("20|39|Abt Zwei") + QString(16, QLatin1Char(' ')),
        QStringLiteral("70|39|01.01.1991"),
        QStringLiteral("5|46|0"), QStringLiteral("20|46|Moll Drei") + QString(16, QLatin1Char(' ')),
        QStringLiteral("70|46|01.01.1992"),
        QStringLiteral("5|53|3"), QStringLiteral("20|53|Cramer Ida") + pad,
        QStringLiteral("70|53|05.06.1977"),
        QStringLiteral("5|60|5"), QStringLiteral("20|60|Berg Udo") + pad,
        QStringLiteral("70|60|02.03.1961"),
    };
    EXPECT_EQ(drawn(report.page(1)), expected);
    const auto& title = report.page(1).texts().front();
    EXPECT_TRUE(title.fontBold);
    EXPECT_EQ(title.fontSize, 12);
    EXPECT_FALSE(report.page(1).texts().back().fontBold);
    EXPECT_EQ(report.page(1).texts().back().fontSize, 10);
    // Running the report must not change the member record the program currently holds.
    EXPECT_EQ(s.records.mitglied.name, QStringLiteral("current"));
}

// With order 2 and with order 0, names sort by their Windows-1252 bytes. Upper case comes before
// "van", and accented letters such as Š, Ž and Ö come after every ASCII letter.
TEST_F(MemberList, ByNameComparesTheCodePageBytes)
{
    // Windows-1252: "Z" 0x5A < "v" 0x76 < "Š" 0x8A < "Ž" 0x8E < "Ö" 0xD6.
    const char* in[] = {"Ötzel", "Karl", "Zander", "Paul", "Meier", "Hans", "Žák", "Ota",
                        "Meier", "Anna", "van Dyk", "Jan", "Šimek", "Eva", "Meier", "Anna"};
    // Start numbers are 0, 2, …, 14, in file order. The two Anna Meiers get 8 and 14.
    for (int i = 0; i < 16; i += 2)
        addMember(int16_t(i), QString::fromUtf8(in[i]), QString::fromUtf8(in[i + 1]), QStringLiteral("01.01.1980"));
    const QStringList expected = {"Meier Anna", "Meier Anna", "Meier Hans", "Zander Paul",
                                  "van Dyk Jan", "Šimek Eva", "Žák Ota", "Ötzel Karl"};
    for (int16_t order : {2, 0}) {
        s.ausgabe_mitgliederliste = order;
        reports::ausgabe_mitglieder(report, s);
        QStringList got = names();
        for (QString& n : got)
            n = n.trimmed();
        EXPECT_EQ(got, expected) << order;
        // The two Anna Meiers keep their file order: start numbers 8, then 14.
        const QStringList numbers = column(report.page(1), 0.5);
        // Entries 0 to 3 of the 0.5 cm column are the title, the date line, the "Startnr" head and
        // the rule, so entries 4 and 5 are the first two body rows.
        EXPECT_EQ(numbers.mid(4, 2), QStringList({"8", "14"}));
    }
}

TEST_F(MemberList, PageBreaks)
{
    // From 3.2 cm in steps of 0.7: the 33rd line brings ypos to 26.3, so 33 lines fill page 1.
    struct Case {
        int members;
        int pages;
        int onLastPage;
    };
    for (const Case c : {Case{0, 1, 0}, Case{33, 1, 33}, Case{34, 2, 1}, Case{66, 2, 33}, Case{600, 19, 6}}) {
        // Closing the files and deleting the member file gives each case an empty list.
        s.closeFiles();
        QFile::remove(dir.filePath(QStringLiteral("mitglieder.dat")));
        s.openAll();
        for (int i = 1; i <= c.members; ++i)
            addMember(int16_t(i), QStringLiteral("Name%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("V"),
                      QStringLiteral("01.01.1980"));
        s.ausgabe_mitgliederliste = 2;
        reports::ausgabe_mitglieder(report, s);
        ASSERT_EQ(report.pageCount(), c.pages) << c.members;
        EXPECT_EQ(report.seitenzahl(), c.pages);
        // After the report is finished, the current page is back at 1.
        EXPECT_EQ(report.currentPage(), 1);
        QStringList all = names();
        EXPECT_EQ(all.size(), c.members);
        if (c.members > 0) {
            EXPECT_EQ(all.last().trimmed(), QStringLiteral("Name%1 V").arg(c.members, 4, 10, QLatin1Char('0')));
        }
        const auto& last = report.page(c.pages);
        // Every page repeats the header; a continued page starts again at 3.2 cm.
        EXPECT_EQ(lineAt(last, 0.5), QStringLiteral("Mitgliederübersicht"));
        // The extra entry is the page's "Name" head.
        EXPECT_EQ(column(last, 2.0).size(), c.onLastPage + 1);
        if (c.onLastPage > 0) {
            EXPECT_EQ(lineAt(last, 3.2).section(u'|', 0, 0), QString::number(c.members - c.onLastPage + 1));
        }
    }
}

TEST_F(MemberList, PageTestOverMarginsAndCounts)
{
    // Body lines from margin + 3.2 cm in steps of 0.7; a page ends with the
    // line that brings ypos to 26 cm or more. With 0.4 cm the 32nd line lands
    // exactly on 26, which binary sums of 0.7 miss by a hair.
    struct Margin {
        double cm;
        int perPage;
    };
    const Margin margins[] = {{0.0, 33}, {0.1, 33}, {0.4, 32}, {1.0, 32}};
    for (const Margin m : margins) {
        // The counts hit one short of a full page, exactly full, one over, two full pages, and one
        // over that. For example, 65 rows at 0.4 cm make 3 pages with 1 row on the last.
        for (int count : {m.perPage - 1, m.perPage, m.perPage + 1, 2 * m.perPage, 2 * m.perPage + 1}) {
            for (const bool participants : {false, true}) {
                s.closeFiles();
                QFile::remove(dir.filePath(QStringLiteral("mitglieder.dat")));
                QFile::remove(dir.filePath(QStringLiteral("teilnehmer.dat")));
                s.openAll();
                for (int i = 1; i <= count; ++i) {
                    const QString name = QStringLiteral("Name%1").arg(i, 4, 10, QLatin1Char('0'));
                    if (participants)
                        addLine(1, int16_t(i), name + QStringLiteral(" V"), 1, 1);
                    else
                        addMember(int16_t(i), name, QStringLiteral("V"), QStringLiteral("01.01.1980"));
                }
                s.ausgabe_mitgliederliste = 1;
                report.setRandOben(m.cm);
                if (participants)
                    reports::ausgabe_teilnehmer(report, s);
                else
                    reports::ausgabe_mitglieder(report, s);
                // Rounds up: a partly filled page still counts as a page.
                const int pages = (count + m.perPage - 1) / m.perPage;
                const QString what = QStringLiteral("margin %1, %2 lines, %3")
                                         .arg(m.cm)
                                         .arg(count)
                                         .arg(participants ? "participants" : "members");
                ASSERT_EQ(report.pageCount(), pages) << what.toStdString();
                EXPECT_EQ(report.seitenzahl(), pages) << what.toStdString();
                for (int p = 1; p <= pages; ++p) {
                    const int onPage = std::min(m.perPage, count - (p - 1) * m.perPage);
                    EXPECT_EQ(column(report.page(p), 2.0).size(), onPage + 1) << what.toStdString() << " page " << p;
                    // Each page begins at its first body line below the repeated header.
                    EXPECT_EQ(lineAt(report.page(p), m.cm + 3.2).section(u'|', 0, 0),
                              QString::number((p - 1) * m.perPage + 1))
                        << what.toStdString() << " page " << p;
                    // No text may reach 26 cm. The 1 twip allowance matches `near`.
                    for (const auto& t : report.page(p).texts())
                        EXPECT_LT(t.y, 26.0 * 567 - 1) << what.toStdString() << " " << t.text.toStdString();
                }
            }
        }
    }
}

// Every purchase line is listed, so Huber Max appears once for each of his three lines. The data
// is chosen so that start-number order and name order agree, which lets both cases expect the same
// rows. The leading and trailing blanks of "  Abel Eva  " do not appear in the listed name.
TEST_F(MemberList, ParticipantsListedOncePerPurchaseLine)
{
    addLine(1, 7, QStringLiteral("Huber Max"), 2, 3, QStringLiteral("03.03.1973"));
    addLine(1, 2, QStringLiteral("  Abel Eva  "), 1, 1.5);
    addLine(2, 7, QStringLiteral("Huber Max"), 1, 1.5, QStringLiteral("03.03.1973"));
    addLine(2, 9, QStringLiteral("Zorn Udo"), 1, 1.5);
    addLine(3, 7, QStringLiteral("Huber Max"), 4, 6, QStringLiteral("03.03.1973"));
    s.records.teilnehmer.name = QStringLiteral("current");
    struct Case {
        int16_t order;
        QStringList names;
        QStringList numbers;
    };
    const Case cases[] = {
        {1, {"Abel Eva", "Huber Max", "Huber Max", "Huber Max", "Zorn Udo"}, {"2", "7", "7", "7", "9"}},
        {2, {"Abel Eva", "Huber Max", "Huber Max", "Huber Max", "Zorn Udo"}, {"2", "7", "7", "7", "9"}},
    };
    for (const Case& c : cases) {
        s.ausgabe_mitgliederliste = c.order;
        reports::ausgabe_teilnehmer(report, s);
        const auto& page = report.page(1);
        EXPECT_EQ(report.caption(), QStringLiteral("Alle Verabstaltungen"));
        EXPECT_EQ(lineAt(page, 0.5), QStringLiteral("Mitgliederübersicht"));
        EXPECT_EQ(column(page, 2.0).mid(1), c.names);
        EXPECT_EQ(column(page, 0.5).mid(4, 5), c.numbers);
        // The second body row, at 3.2 + 0.7 cm, shows Huber's number, name and birthday.
        EXPECT_EQ(lineAt(page, 3.9), QStringLiteral("7|Huber Max|03.03.1973"));
    }
    // Running the report must not change the participant record the program currently holds.
    EXPECT_EQ(s.records.teilnehmer.name, QStringLiteral("current"));
}

TEST_F(MemberList, EmptyParticipantFileGivesTheHeaderOnly)
{
    reports::ausgabe_teilnehmer(report, s);
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_EQ(report.seitenzahl(), 1);
    // The six texts are the title, the date line, three column heads and the rule.
    EXPECT_EQ(report.page(1).texts().size(), 6u);
}

} // namespace
