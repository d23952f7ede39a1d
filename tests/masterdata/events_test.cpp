/*
 * Drives the Veranstaltungen form (form4) with real clicks against a temporary data folder, and
 * checks both what the widgets show and the exact bytes of veranstaltung.dat. Each test writes its
 * records with veranstaltung(), calls load() to open the store's files and show a fresh form, then
 * presses Command2 (new) or Command3 (save), or clicks rows and headers. The fixture answers
 * message boxes and the error dialog without windows, so refusals are checked through messages and
 * answers. Record numbers come back as akt_ds and as the list's DS column.
 */
#include "fixture.h"
#include "form4.h"
#include "listview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mdtest;

namespace {

// One "veranstaltung.dat" record, byte by byte: name, mehrtaegig, jahr.
QByteArray veranstaltung(const QByteArray& name, const char* mehrtaegig, const char* jahr)
{
    // A record is the name, cut or blank-padded to 50 bytes by field(), followed by the two-byte
    // flag and year written as hex text, in the order they lie in the file.
    return field(name, 50) + hex(mehrtaegig) + hex(jahr);
}

// Raw two-byte field values; the list test shows records built with Y2004 and Y2021 read back as
// the years 2004 and 2021.
const char* One = "01 00";
const char* Zero = "00 00";
const char* Y2004 = "d4 07";
const char* Y2021 = "e5 07";

class Events : public DataDirTest {
protected:
    // The files must be open before form4 is built on the state s. Each call replaces any earlier
    // form, which the year cases rely on after s.closeFiles() and a rewritten file.
    masterdata::form4& load()
    {
        openFiles();
        form.reset(new masterdata::form4(s));
        form->show();
        return *form;
    }
    void TearDown() override
    {
        // The form is destroyed first, so it no longer exists when the base class closes the files
        // of the state it was built on.
        form.reset();
        DataDirTest::TearDown();
    }
    // Real clicks go through Qt's input handling, so a disabled button ignores them as it would
    // ignore a user.
    void save() { QTest::mouseClick(form->Command3, Qt::LeftButton); }
    void newEntry() { QTest::mouseClick(form->Command2, Qt::LeftButton); }

    // Held by pointer so that TearDown decides when the form dies.
    std::unique_ptr<masterdata::form4> form;
};

// A form on an empty folder: save and delete start disabled and both text fields are empty. The
// findChild loop also pins the object names that the other tests reach directly.
TEST_F(Events, WindowStartsWithItsControlsAndTexts)
{
    masterdata::form4& f = load();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Veranstaltungen"));
    EXPECT_EQ(f.Command1->text(), QStringLiteral("zurück"));
    EXPECT_EQ(f.Command2->text(), QStringLiteral("Neue Veranstaltung"));
    EXPECT_EQ(f.Command3->text(), QStringLiteral("Veranstaltung sichern"));
    EXPECT_EQ(f.Command4->text(), QStringLiteral("Veranstaltung löschen"));
    EXPECT_EQ(f.Check1->text(), QStringLiteral("mehrtägig"));
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_FALSE(f.Command4->isEnabled());
    EXPECT_EQ(f.Text1->text(), QString());
    EXPECT_EQ(f.Text2->text(), QString());
    QStringList labels;
    for (const QLabel* l : f.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Bezeichnung der Veranstaltung:")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Jahr:")));
    ASSERT_EQ(f.daten->columnCount(), 4);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << f.daten->headerItem()->text(c);
    EXPECT_EQ(headers, (QStringList{QStringLiteral("DS"), QStringLiteral("Bezeichnung"), QStringLiteral("Jahr"),
                                    QStringLiteral("Tage")}));
    for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Text1", "Text2", "Check1", "daten"})
        EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(Events, ListShowsNewestFirstWithYearAndKind)
{
    // The third record has an empty name, a flag of 02 00 and a zero year. It still gets a row,
    // which shows that any non-zero flag is listed as Mehrtägig and that year 0 is printed as 0.
    putBytes(QStringLiteral("veranstaltung.dat"), veranstaltung("Vereinsmeisterschaft", Zero, Y2004)
                                                      + veranstaltung("Sommerpokal ", One, Y2021)
                                                      + veranstaltung("", "02 00", "00 00"));
    masterdata::form4& f = load();
    // Rows run from the highest record number down, and the trailing blank of "Sommerpokal " does
    // not reach the list.
    EXPECT_EQ(rows(f.daten), (QStringList{QStringLiteral("3||0|Mehrtägig"), QStringLiteral("2|Sommerpokal|2021|Mehrtägig"),
                                          QStringLiteral("1|Vereinsmeisterschaft|2004|Einzel")}));
}

TEST_F(Events, NewEventGetsThisYearAndIsStoredByteForByte)
{
    putBytes(QStringLiteral("veranstaltung.dat"), veranstaltung("Vereinsmeisterschaft", Zero, Y2004));
    masterdata::form4& f = load();
    f.Check1->setChecked(true);
    // Command2 fills in the current year, clears the name, leaves the check box alone and enables
    // saving.
    newEntry();
    EXPECT_EQ(f.Text1->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(f.Text2->text(), QString());
    EXPECT_TRUE(f.Check1->isChecked()) << "the check box keeps its state";
    EXPECT_TRUE(f.Command3->isEnabled());

    f.Text1->setText(QStringLiteral("2021"));
    f.Text2->setText(QStringLiteral("Sommerpokal"));
    // The save appends record 2 with the name padded to 50 bytes and the flag from the checked
    // box, and it moves akt_ds to the new record.
    save();
    EXPECT_EQ(fileBytes(QStringLiteral("veranstaltung.dat")),
              veranstaltung("Vereinsmeisterschaft", Zero, Y2004) + veranstaltung("Sommerpokal", One, Y2021));
    EXPECT_EQ(s.anzahl_veranstaltungen, 2);
    EXPECT_EQ(f.akt_ds, 2.0f);
    EXPECT_EQ(rows(f.daten).first(), QStringLiteral("2|Sommerpokal|2021|Mehrtägig"));
}

TEST_F(Events, YearIsTheLeadingNumberOfTheText)
{
    struct Case {
        const char* typed;
        const char* jahr;
    } cases[] = {
        {"abc", "00 00"},       // letters only: 0
        {"2021abc", "e5 07"},   // digits before letters
        {"  2004", "d4 07"},    // blanks skipped
        {"2004.5", "d4 07"},    // halves to the even neighbour
        {"2005.5", "d6 07"},
        {"2021,9", "e5 07"},    // only "." is a decimal point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The files are closed so that load() reopens the store on the emptied file, and every
        // save appends record 1, whose only varying bytes are the year.
        s.closeFiles();
        putBytes(QStringLiteral("veranstaltung.dat"), {});
        masterdata::form4& f = load();
        newEntry();
        f.Text1->setText(QString::fromUtf8(c.typed));
        save();
        EXPECT_EQ(fileBytes(QStringLiteral("veranstaltung.dat")), veranstaltung("", Zero, c.jahr));
    }
    // None of these texts brings up a message or the error dialog: trailing characters are dropped
    // without a word.
    EXPECT_TRUE(messages->shown().isEmpty());
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(Events, EmptyYearIsRefusedAndNothingWritten)
{
    masterdata::form4& f = load();
    // Text1 can only gain focus while its window is active. qWaitFor keeps running the event loop
    // until focus has moved, or until it times out.
    QApplication::setActiveWindow(&f);
    newEntry();
    f.Text1->clear();
    f.Text2->setText(QStringLiteral("Ohne Jahr"));
    save();
    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_EQ(messages->shown().at(0).text,
              QStringLiteral("Das Jahr muss angegeben werden! Sonst können im Nachgang keine Auswertungen erstellt werden..."));
    // The expected result is empty bytes and not fileBytes' "<missing>", so opening the files
    // created the file and the refused save wrote nothing into it.
    EXPECT_EQ(fileBytes(QStringLiteral("veranstaltung.dat")), QByteArray());
    EXPECT_EQ(s.anzahl_veranstaltungen, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Text1->hasFocus(); }));
}

TEST_F(Events, YearOutsideTheRangeGoesToTheErrorDialog)
{
    masterdata::form4& f = load();
    newEntry();
    // 40000 does not fit the two-byte year field. The save raises failure 6, which is answered
    // with the queued LeaveProcedure, and the file stays empty.
    f.Text1->setText(QStringLiteral("40000"));
    answers->queue(faultdesk::LeaveProcedure);
    save();
    ASSERT_EQ(answers->failures().size(), 1);
    EXPECT_EQ(answers->failures().at(0).number, 6);
    EXPECT_EQ(answers->failures().at(0).module, QStringLiteral("form4"));
    EXPECT_EQ(answers->failures().at(0).procedure, QStringLiteral("Command3_Click"));
    EXPECT_EQ(fileBytes(QStringLiteral("veranstaltung.dat")), QByteArray());
}

// After saving a new entry the form does not switch to editing the saved record, so the second
// save appends another copy as record 2.
TEST_F(Events, SavingTwiceAfterNewAppendsTwoEqualRecords)
{
    masterdata::form4& f = load();
    newEntry();
    f.Text1->setText(QStringLiteral("2004"));
    f.Text2->setText(QStringLiteral("Pokal"));
    save();
    save();
    EXPECT_EQ(fileBytes(QStringLiteral("veranstaltung.dat")),
              veranstaltung("Pokal", Zero, Y2004) + veranstaltung("Pokal", Zero, Y2004));
    EXPECT_EQ(rows(f.daten), (QStringList{QStringLiteral("2|Pokal|2004|Einzel"), QStringLiteral("1|Pokal|2004|Einzel")}));
}

TEST_F(Events, ClickedRowIsShownAndOverwrittenInPlace)
{
    putBytes(QStringLiteral("veranstaltung.dat"),
             veranstaltung("Vereinsmeisterschaft", Zero, Y2004) + veranstaltung("Sommerpokal", One, Y2021));
    masterdata::form4& f = load();
    // Row keys are "k" followed by the record number. Loading a record shows the name with its
    // 50-byte padding.
    clickRow(f.daten, rowWithKey(f.daten, QStringLiteral("k2")));
    EXPECT_EQ(f.akt_ds, 2.0f);
    EXPECT_EQ(f.Text1->text(), QStringLiteral("2021"));
    EXPECT_EQ(f.Text2->text(), QStringLiteral("Sommerpokal").leftJustified(50, QLatin1Char(' ')));
    EXPECT_TRUE(f.Check1->isChecked());

    f.Check1->setChecked(false);
    f.Text1->setText(QStringLiteral("2004"));
    // The save rewrites record 2 in place. Record 1 and the file length stay as they were.
    save();
    EXPECT_EQ(fileBytes(QStringLiteral("veranstaltung.dat")),
              veranstaltung("Vereinsmeisterschaft", Zero, Y2004) + veranstaltung("Sommerpokal", Zero, Y2004));
}

TEST_F(Events, MouseReleaseBeforeAnyRowAndKeyboardChoice)
{
    putBytes(QStringLiteral("veranstaltung.dat"),
             veranstaltung("Vereinsmeisterschaft", Zero, Y2004) + veranstaltung("Sommerpokal", One, Y2021));
    masterdata::form4& f = load();
    f.Text1->setText(QStringLiteral("1999"));
    // Clicking near the bottom of the viewport, below the two rows, hits no item, so nothing is
    // loaded and the typed 1999 stays, with no failure.
    QTest::mouseClick(f.daten->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, f.daten->viewport()->height() - 5));
    EXPECT_EQ(f.Text1->text(), QStringLiteral("1999"));
    EXPECT_TRUE(answers->failures().isEmpty());

    clickRow(f.daten, rowWithKey(f.daten, QStringLiteral("k2")));
    // Row k2 is the top row, because the newest comes first. Down moves to record 1 and loads it
    // just as a click would.
    QTest::keyClick(f.daten, Qt::Key_Down);
    EXPECT_EQ(f.akt_ds, 1.0f);
    EXPECT_EQ(f.Text1->text(), QStringLiteral("2004"));
    EXPECT_EQ(f.Text2->text().trimmed(), QStringLiteral("Vereinsmeisterschaft"));
    EXPECT_FALSE(f.Check1->isChecked());
}

TEST_F(Events, YearColumnSortsAndTurns)
{
    putBytes(QStringLiteral("veranstaltung.dat"), veranstaltung("A", Zero, Y2021) + veranstaltung("B", Zero, Y2004)
                                                      + veranstaltung("C", One, "e4 07"));
    masterdata::form4& f = load();
    QHeaderView* header = f.daten->header();
    const QPoint jahr(header->sectionViewportPosition(2) + 5, header->height() / 2);
    auto years = [&] {
        QStringList out;
        for (int r = 0; r < f.daten->topLevelItemCount(); ++r)
            out << f.daten->topLevelItem(r)->text(2);
        return out.join(QLatin1Char(','));
    };
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, jahr);
    const QString first = years();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, jahr);
    const QString second = years();
    // Both orders are compared in one string, so a failure prints the first and the second result
    // together.
    EXPECT_EQ(QStringList({first, second}).join(QLatin1Char(' ')) == QStringLiteral("2021,2020,2004 2004,2020,2021"),
              true)
        << first.toStdString() << " " << second.toStdString();
    EXPECT_TRUE(answers->failures().isEmpty());
}

} // namespace
