/*
 * Tests the cash report and the yearly cash book. The fixture saves one close to the close file
 * and then a second one that replaces it, so each test starts from an original close and its
 * correction. The reports draw into a RecordedReport, and `lines` rebuilds each printed row from
 * the recorded texts. Two tests also save a PDF and read its text back, to check that the same
 * figures reach the file.
 */
#include "closefile.h"
#include "kassenbericht.h"
#include "pdfexport.h"
#include "reportfixture.h"
#include "reportkinds.h"

using namespace reporttest;
using reports::RecordedReport;

namespace {

constexpr double Cm = 567.0;

// Close 1 of evening 1, 28,50 € over and corrected by close 2.
class CashReportTest : public ReportTest {
protected:
    // Close 1 adds up as follows: 100,00 € at the start plus 90,00 € taken, minus 12,99 € for
    // coffee, gives 177,01 € expected. The coins and notes counted (2 × 50 €, 3 × 0,50 € and so
    // on) come to 218,50 €, a surplus of 41,49 €. After 150,00 € is taken out, 68,50 € remains.
    void SetUp() override
    {
        ReportTest::SetUp();
        openFiles();
        cashclose::Kassenabschluss c;
        c.gespeichert = QDateTime(QDate(2026, 3, 6), QTime(22, 41, 7));
        c.abend = 1;
        c.bezeichnung = QStringLiteral("Freitagsschießen");
        c.datum = QStringLiteral("06.03.2026");
        c.veranstaltung = QStringLiteral("Clubabend");
        c.anfangsbestand = 10000;
        c.einnahmen = 9000;
        c.ausgaben = {{QStringLiteral("Kaffee"), 1299}};
        c.anzahl = {0, 0, 0, 2, 3, 4, 2, 0, 7, 3, 0, 0, 0, 0, 0};
        c.begruendung = QStringLiteral("Wechselgeld falsch herausgegeben");
        c.gezaehltVon = QStringLiteral("Erika Muster");
        c.zweiterZaehler = QStringLiteral("Max Mustermann");
        c.entnahme = 15000;
        // `first` keeps the values of close 1, including its `hash`, which the tests later compare
        // with the printed checksum.
        first = c;
        cashclose::appendClose(path(), first);
        // Close 2 is a copy of close 1 with `ersetzt = 1` and a reason, so it is a correction of
        // close 1 with the same figures.
        cashclose::Kassenabschluss d = c;
        d.ersetzt = 1;
        d.berichtigungsgrund = QStringLiteral("Kaffee vergessen");
        cashclose::appendClose(path(), d);
    }
    QString path() const { return dir.filePath(QString::fromLatin1(cashclose::FileName)); }
    // Each line of a page as "label|value".
    QStringList lines(const RecordedReport& r, int page) const
    {
        // The map's keys put the rows in top-to-bottom order. Texts share a row only when their y
        // values are exactly equal, and within a row they keep their drawing order.
        std::map<double, QStringList> byY;
        for (const auto& t : r.page(page).texts())
            byY[t.y] << t.text;
        QStringList out;
        for (const auto& [y, texts] : byY)
            out << texts.join(u'|');
        return out;
    }

    cashclose::Kassenabschluss first;
};

} // namespace

TEST_F(CashReportTest, OneCloseOnOnePage)
{
    RecordedReport report;
    report.setRandOben(0.4);
    // Selects close 1. Close 2 replaces it, so its number line must say which close replaced it.
    s.kassenabschluss = 1;
    reports::ausgabe_kassenbericht(report, s);
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_TRUE(report.finished());
    const QStringList l = lines(report, 1);
    for (const char* expected : {
             "Kassenbericht Nr. 1 – Freitagsschießen vom 06.03.2026",
             "Schießabend:|Freitagsschießen",
             "Veranstaltung:|Clubabend",
             "Gezählt am:|06.03.2026 22:41",
             "Abschluss Nr.:|1 (ersetzt durch Nr. 2)",
             "Anfangsbestand:|100,00 €",
             "Einnahmen laut Kassenbuch:|90,00 €",
             "Ausgabe: Kaffee|-12,99 €",
             "Soll-Bestand:|177,01 €",
             "0 ×|500 €|= 0,00 €",
             "2 ×|50 €|= 100,00 €",
             "3 ×|0,50 €|= 1,50 €",
             "0 ×|0,01 €|= 0,00 €",
             "Ist-Bestand (gezählt):|218,50 €",
             "Differenz:|41,49 € Überschuss",
             "Begründung:|Wechselgeld falsch herausgegeben",
             "Entnahme (zur Bank):|150,00 €",
             "Verbleibt in der Kasse:|68,50 €",
             "Gezählt von:|Erika Muster",
             "Zweiter Zähler:|Max Mustermann",
             "Unterschrift Kassierer|Unterschrift zweiter Zähler",
         })
        EXPECT_TRUE(l.contains(QString::fromUtf8(expected))) << expected << "\n" << l.join(u'\n').toStdString();
    // The checksum line shows the first 16 characters of close 1's hash.
    EXPECT_TRUE(l.contains(QStringLiteral("Prüfsumme: ") + QString::fromLatin1(first.hash.left(16))));
    // The signature lines stand above their captions.
    EXPECT_EQ(l.indexOf(QStringLiteral("Unterschrift Kassierer|Unterschrift zweiter Zähler")) - 1,
              l.indexOf(QString(30, u'_') + u'|' + QString(30, u'_')));
}

TEST_F(CashReportTest, ACorrectionNamesWhatItReplacesAndWhy)
{
    RecordedReport report;
    s.kassenabschluss = 2;
    reports::ausgabe_kassenbericht(report, s);
    const QStringList l = lines(report, 1);
    EXPECT_TRUE(l.contains(QStringLiteral("Abschluss Nr.:|2 (berichtigt Nr. 1)")));
    EXPECT_TRUE(l.contains(QStringLiteral("Grund der Berichtigung:|Kaffee vergessen")));
    // No close has number 9, so the report prints a notice instead of failing. `clear` empties the
    // recording first, so that page 1 holds only the second run.
    s.kassenabschluss = 9;
    report.clear();
    reports::ausgabe_kassenbericht(report, s);
    EXPECT_TRUE(lines(report, 1).contains(QStringLiteral("Kassenabschluss Nr. 9 ist nicht vorhanden.")));
}

TEST_F(CashReportTest, ReadBackFromThePdf)
{
    RecordedReport facts;
    s.kassenabschluss = 1;
    const QString pdf = dir.filePath(QStringLiteral("kassenbericht.pdf"));
    // The same kind number picks both the generator and the document name. The title in the PDF's
    // metadata comes from that document name.
    ASSERT_EQ(reports::savePdf(facts, reports::generatorFor(11), s, {pdf, reports::documentName(11)}), 1);
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Zielkasse - Kassenbericht"));
    const QString text = pdfText(pdf);
    for (const char* expected : {"Kassenbericht Nr. 1", "Soll-Bestand:", "177,01 €", "= 100,00 €", "41,49 € Überschuss",
                                 "Verbleibt in der Kasse:", "68,50 €", "Unterschrift zweiter Zähler"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(first.hash.left(16))));
}

// The 2027 close must be left out, and the February close, saved last, must still come first. The
// replaced close 1 is listed but not counted in the totals. Income is 90,00 + 90,00 = 180,00,
// while the count shows 3 closes.
TEST_F(CashReportTest, TheYearsCashBook)
{
    // A close of another year, saved first but dated later in no year asked.
    cashclose::Kassenabschluss other = first;
    other.datum = QStringLiteral("04.01.2027");
    other.bezeichnung = QStringLiteral("Neujahr");
    cashclose::appendClose(path(), other);
    cashclose::Kassenabschluss early = first;
    early.datum = QStringLiteral("20.02.2026");
    early.bezeichnung = QStringLiteral("Februar");
    early.ausgaben.clear();
    early.anzahl = {};
    // Index 5 holds the number of 10 € notes, so 19 of them make 190,00 €. That equals 100 + 90
    // with no expenses, so the difference is 0,00.
    early.anzahl[5] = 19; // 190,00 €: exactly as it should be
    early.entnahme = 0;
    cashclose::appendClose(path(), early);

    RecordedReport report;
    report.setRandOben(0.4);
    // Only closes whose date falls in this year are listed.
    s.ausgabe_jahr = QStringLiteral("2026");
    reports::ausgabe_kassenbuch(report, s);
    ASSERT_EQ(report.pageCount(), 1);
    const QStringList l = lines(report, 1);
    // Row 0 is the title and row 2 is the column head. `head + 2` skips the row drawn between the
    // head and the first entry.
    EXPECT_EQ(l[0], QStringLiteral("Kassenbuch 2026"));
    EXPECT_EQ(l[2], QStringLiteral("Datum|Schießabend|Anfang|Einnahmen|Ausgaben|Entnahme|Differenz|Endbestand"));
    const qsizetype head = l.indexOf(QStringLiteral("Datum|Schießabend|Anfang|Einnahmen|Ausgaben|Entnahme|Differenz|Endbestand"));
    ASSERT_GE(head, 0);
    // In date order; the replaced count marked and not summed.
    EXPECT_EQ(l.mid(head + 2, 4),
              (QStringList{QStringLiteral("20.02.2026|4 Februar|100,00|90,00|0,00|0,00|0,00|190,00"),
                           QStringLiteral("06.03.2026|1 Freitagsschieß (ersetzt)|100,00|90,00|12,99|150,00|41,49|68,50"),
                           QStringLiteral("06.03.2026|2 Freitagsschießen|100,00|90,00|12,99|150,00|41,49|68,50"),
                           QStringLiteral("Summe:|3 Abschlüsse|180,00|12,99|150,00|41,49")}));

    const QString pdf = dir.filePath(QStringLiteral("kassenbuch.pdf"));
    RecordedReport facts;
    ASSERT_EQ(reports::savePdf(facts, reports::generatorFor(12), s, {pdf, reports::documentName(12)}), 1);
    const QString text = pdfText(pdf);
    for (const char* expected : {"Kassenbuch 2026", "Freitagsschieß (ersetzt)", "4 Februar", "3 Abschlüsse", "180,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The January 2027 close has to be missing from the PDF as well, not just from the recorded
    // page.
    EXPECT_FALSE(text.contains(QStringLiteral("Neujahr")));
}
