/*
 * Tests for the form that manages target types ("Scheiben"), run against real "scheiben.dat" files
 * in a data directory the fixture prepares. Each test writes raw records with putBytes, opens the
 * files and builds the form through load, acts on it with simulated clicks, typing and keys, then
 * checks the file bytes, the store's counters, the form's record fields and the list rows. The
 * byte constants are the little-endian encodings of the price and limit values the records hold.
 * TearDown always destroys the form before the fixture's own teardown runs.
 */
#include "fixture.h"
#include "form3.h"
#include "listview.h"
#include "numbers.h"
#include "records.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace mdtest;

namespace {

// One "scheiben.dat" record, byte by byte.
QByteArray scheibe(const QByteArray& name, const char* betrag, const char* nachkauf)
{
    // A record is the name in a 30-byte field, then 8 bytes of price and 4 bytes of limit. The
    // name is padded with blanks, as the stored text read back in the row test shows.
    return field(name, 30) + hex(betrag) + hex(nachkauf);
}

const char* Twelve = "00 00 00 00 00 00 28 40";  // 12.0
const char* Half = "00 00 00 00 00 00 e0 3f";    // 0.5
const char* Odd = "77 be 9f 1a 2f dd 5e 40";     // 123.456
const char* Zero8 = "00 00 00 00 00 00 00 00";
const char* Two4 = "00 00 00 40";                // 2.0f
const char* Zero4 = "00 00 00 00";

class TargetTypes : public DataDirTest {
protected:
    // The files must be open before the form is built, because the list is already filled once
    // load returns. Replacing form destroys any earlier window, which the looped test relies on.
    masterdata::Form3& load()
    {
        openFiles();
        form.reset(new masterdata::Form3(s));
        form->show();
        return *form;
    }
    void TearDown() override
    {
        // The form goes first, so it never outlives the files and directory the base teardown
        // closes.
        form.reset();
        DataDirTest::TearDown();
    }
    void enter(const QString& name, const QString& price, const QString& limit)
    {
        form->Text2->setText(name);
        form->Text1->setText(price);
        form->Text3->setText(limit);
    }
    // Clicks go through QTest so the form's own click handlers run, as a user's would.
    void save() { QTest::mouseClick(form->Command3, Qt::LeftButton); }
    void newEntry() { QTest::mouseClick(form->Command2, Qt::LeftButton); }

    std::unique_ptr<masterdata::Form3> form;
};

TEST_F(TargetTypes, WindowStartsWithItsControlsAndTexts)
{
    masterdata::Form3& f = load();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Scheibenverwaltung"));
    EXPECT_EQ(f.Command1->text(), QStringLiteral("zurück"));
    EXPECT_EQ(f.Command2->text(), QStringLiteral("Neue Scheibe"));
    EXPECT_EQ(f.Command3->text(), QStringLiteral("Scheibe sichern"));
    EXPECT_EQ(f.Command4->text(), QStringLiteral("Scheibe löschen"));
    // Save and delete stay disabled until a row is chosen or New is pressed.
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_FALSE(f.Command4->isEnabled());
    EXPECT_EQ(f.Text1->text(), QString());
    EXPECT_EQ(f.Text2->text(), QString());
    EXPECT_EQ(f.Text3->text(), QStringLiteral("0"));
    QStringList labels;
    for (const QLabel* l : f.findChildren<QLabel*>())
        labels << l->text();
    for (const char* t : {"Bezeichnung der Scheibe:", "Betrag:", "Nachkauf:", "0 = offener Nachkauf"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(f.daten->objectName(), QStringLiteral("daten"));
    ASSERT_EQ(f.daten->columnCount(), 4);
    EXPECT_EQ(f.daten->headerItem()->text(0), QStringLiteral("DS"));
    EXPECT_EQ(f.daten->headerItem()->text(1), QStringLiteral("Bezeichnung"));
    EXPECT_EQ(f.daten->headerItem()->text(2), QStringLiteral("Betrag"));
    EXPECT_EQ(f.daten->headerItem()->text(3), QStringLiteral("Nachkauf"));
    for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Text1", "Text2", "Text3", "daten"})
        EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(TargetTypes, ListShowsNewestFirstWithPriceAndLimitTexts)
{
    putBytes(QStringLiteral("scheiben.dat"), scheibe("Luftgewehr", Half, Zero4)
                                                 + scheibe("  Luftpistole  ", Twelve, Two4)
                                                 + scheibe("KK 50m", Odd, "00 00 c0 3f"));
    masterdata::Form3& f = load();
    // Rows appear newest first, with the name trimmed. A price of 0.5 shows as ",50" under the
    // "##.00" format, and a zero limit shows as "offen".
    EXPECT_EQ(rows(f.daten), (QStringList{QStringLiteral("3|KK 50m|123,46|1,5 Serie(n)"),
                                          QStringLiteral("2|Luftpistole|12,00|2 Serie(n)"),
                                          QStringLiteral("1|Luftgewehr|,50|offen")}));
    // Each row's key is "k" plus its record number.
    EXPECT_EQ(listview::ListView::key(f.daten->topLevelItem(0)), QStringLiteral("k3"));
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(TargetTypes, NewEntryIsStoredAsTheNextRecordByteForByte)
{
    putBytes(QStringLiteral("scheiben.dat"), scheibe("Luftgewehr", Half, Zero4));
    masterdata::Form3& f = load();
    f.Text3->setText(QStringLiteral("5"));
    f.Text1->setText(QStringLiteral("9"));
    // New clears name and price but not the limit, enables Save and sets neuer_ds to 1; clicking a
    // row later sets it back to 0.
    newEntry();
    EXPECT_EQ(f.Text1->text(), QString());
    EXPECT_EQ(f.Text2->text(), QString());
    EXPECT_EQ(f.Text3->text(), QStringLiteral("5")) << "the limit keeps its text";
    EXPECT_TRUE(f.Command3->isEnabled());
    EXPECT_EQ(f.neuer_ds, 1.0f);

    enter(QStringLiteral("Luftpistole"), QStringLiteral("12,00"), QStringLiteral("2,5"));
    save();
    EXPECT_EQ(fileBytes(QStringLiteral("scheiben.dat")),
              scheibe("Luftgewehr", Half, Zero4) + scheibe("Luftpistole", Twelve, Two4));
    // The saved entry becomes record 2, after the single record written above, and the store's
    // count follows.
    EXPECT_EQ(s.anzahl_scheiben, 2.0f);
    EXPECT_EQ(f.akt_ds, 2.0f);
    EXPECT_EQ(rows(f.daten).first(), QStringLiteral("2|Luftpistole|12,00|2 Serie(n)"));
}

TEST_F(TargetTypes, PricesAndLimitsAsTyped)
{
    struct Case {
        const char* price;
        const char* limit;
        const char* betragBytes;
        const char* nachkaufBytes;
        const char* shown;
    } cases[] = {
        {"0", "0", Zero8, Zero4, "1|x|,00|offen"},
        {",5", "2", Half, Two4, "1|x|,50|2 Serie(n)"},
        {"12", "2,5", Twelve, Two4, "1|x|12,00|2 Serie(n)"},
        {"123,456", "abc", Odd, Zero4, "1|x|123,46|offen"},
        {" 12,0 ", "  2.9x", Twelve, "9a 99 39 40", "1|x|12,00|2,9 Serie(n)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // Each case starts from an empty file. Closing the store lets load reopen it, so every
        // save lands as record 1.
        putBytes(QStringLiteral("scheiben.dat"), {});
        s.closeFiles();
        masterdata::Form3& f = load();
        newEntry();
        enter(QStringLiteral("x"), QString::fromUtf8(c.price), QString::fromUtf8(c.limit));
        save();
        EXPECT_EQ(fileBytes(QStringLiteral("scheiben.dat")), scheibe("x", c.betragBytes, c.nachkaufBytes));
        EXPECT_EQ(rows(f.daten), QStringList{QString::fromUtf8(c.shown)});
    }
    EXPECT_TRUE(messages->shown().isEmpty());
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(TargetTypes, EmptyPriceIsRefusedAndNothingWritten)
{
    masterdata::Form3& f = load();
    // The window must be active, otherwise hasFocus would stay false and the focus check at the
    // end could not succeed.
    QApplication::setActiveWindow(&f);
    newEntry();
    enter(QStringLiteral("Gratis"), QString(), QStringLiteral("0"));
    f.Text2->setFocus();
    save();
    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_EQ(messages->shown().at(0).text, QStringLiteral("Kostenlose Scheiben werden derzeit nicht unterstützt!"));
    EXPECT_EQ(messages->shown().at(0).buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(fileBytes(QStringLiteral("scheiben.dat")), QByteArray());
    EXPECT_EQ(s.anzahl_scheiben, 0.0f);
    // Focus moves back to the price field through queued events, so the test waits for it rather
    // than checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Text1->hasFocus(); }));
}

TEST_F(TargetTypes, PriceThatIsNoNumberGoesToTheErrorDialog)
{
    masterdata::Form3& f = load();
    newEntry();
    // A dot is not accepted in the price, unlike the comma, and the save ends in error 13.
    enter(QStringLiteral("Falsch"), QStringLiteral("12.50"), QStringLiteral("0"));
    // The answer is queued before the click, so the error dialog finds it and the handler leaves
    // without writing anything.
    answers->queue(faultdesk::LeaveProcedure);
    save();
    ASSERT_EQ(answers->failures().size(), 1);
    const faultdesk::Failure& failure = answers->failures().at(0);
    EXPECT_EQ(failure.number, 13);
    EXPECT_EQ(failure.module, QStringLiteral("Form3"));
    EXPECT_EQ(failure.procedure, QStringLiteral("Command3_Click"));
    EXPECT_EQ(fileBytes(QStringLiteral("scheiben.dat")), QByteArray());
    EXPECT_EQ(f.daten->topLevelItemCount(), 0);
}

TEST_F(TargetTypes, SavingTwiceAfterNewAppendsTwoEqualRecords)
{
    masterdata::Form3& f = load();
    newEntry();
    enter(QStringLiteral("Luftpistole"), QStringLiteral("12"), QStringLiteral("2"));
    save();
    // Saving does not end the new-entry state, so the second click appends a second copy instead
    // of overwriting the first.
    save();
    const QByteArray one = scheibe("Luftpistole", Twelve, Two4);
    EXPECT_EQ(fileBytes(QStringLiteral("scheiben.dat")), one + one);
    EXPECT_EQ(s.anzahl_scheiben, 2.0f);
    EXPECT_EQ(rows(f.daten), (QStringList{QStringLiteral("2|Luftpistole|12,00|2 Serie(n)"),
                                          QStringLiteral("1|Luftpistole|12,00|2 Serie(n)")}));
}

TEST_F(TargetTypes, ClickedRowIsShownAndOverwrittenInPlace)
{
    putBytes(QStringLiteral("scheiben.dat"), scheibe("Luftgewehr", Half, Zero4) + scheibe("Luftpistole", Twelve, Two4)
                                                 + scheibe("KK 50m", Odd, Zero4));
    masterdata::Form3& f = load();
    clickRow(f.daten, rowWithKey(f.daten, QStringLiteral("k2")));
    EXPECT_EQ(f.akt_ds, 2.0f);
    EXPECT_EQ(f.neuer_ds, 0.0f);
    EXPECT_TRUE(f.Command3->isEnabled());
    // "Luftpistole" is 11 characters, so the 30-byte field comes back with 19 trailing blanks.
    EXPECT_EQ(f.Text2->text(), QStringLiteral("Luftpistole                   ")) << "as stored, with its blanks";
    EXPECT_EQ(f.Text1->text(), QStringLiteral("12"));
    EXPECT_EQ(f.Text3->text(), QStringLiteral("2"));

    f.Text1->setText(QStringLiteral("1,5"));
    save();
    // Only the middle record's price bytes change; its name, its limit and both neighbours stay
    // byte for byte the same.
    EXPECT_EQ(fileBytes(QStringLiteral("scheiben.dat")),
              scheibe("Luftgewehr", Half, Zero4) + scheibe("Luftpistole", "00 00 00 00 00 00 f8 3f", Two4)
                  + scheibe("KK 50m", Odd, Zero4));
    EXPECT_EQ(s.anzahl_scheiben, 3.0f);
}

TEST_F(TargetTypes, MouseReleaseBeforeAnyRowChangesNothing)
{
    putBytes(QStringLiteral("scheiben.dat"), scheibe("Luftgewehr", Half, Zero4));
    masterdata::Form3& f = load();
    f.Text2->setText(QStringLiteral("getippt"));
    // Released over the empty part of the list, no row chosen yet.
    QTest::mouseClick(f.daten->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, f.daten->viewport()->height() - 5));
    EXPECT_EQ(f.akt_ds, 0.0f);
    EXPECT_EQ(f.Text2->text(), QStringLiteral("getippt"));
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(TargetTypes, RowChosenByKeyboardFillsTheFieldsItIsSavedInto)
{
    putBytes(QStringLiteral("scheiben.dat"), scheibe("Luftgewehr", Half, Zero4) + scheibe("Luftpistole", Twelve, Two4));
    masterdata::Form3& f = load();
    clickRow(f.daten, rowWithKey(f.daten, QStringLiteral("k2")));
    // Row k2 is on top because the list is newest first, so Down moves to record 1.
    QTest::keyClick(f.daten, Qt::Key_Down);
    EXPECT_EQ(f.akt_ds, 1.0f);
    EXPECT_EQ(f.Text2->text().trimmed(), QStringLiteral("Luftgewehr"));
    // The edit field shows "0,5", not the list's ",50".
    EXPECT_EQ(f.Text1->text(), QStringLiteral("0,5"));
    EXPECT_EQ(f.Text3->text(), QStringLiteral("0"));
    save();
    // Saving the fields as they were filled writes back the same bytes.
    EXPECT_EQ(fileBytes(QStringLiteral("scheiben.dat")),
              scheibe("Luftgewehr", Half, Zero4) + scheibe("Luftpistole", Twelve, Two4));
}

TEST_F(TargetTypes, RecordNumberColumnSortsAsNumbers)
{
    QByteArray bytes;
    for (int i = 1; i <= 10; ++i)
        bytes += scheibe("S" + QByteArray::number(i), Twelve, Zero4);
    putBytes(QStringLiteral("scheiben.dat"), bytes);
    masterdata::Form3& f = load();
    // This joins column 0 of every row in view order, so the expected strings below show the sort
    // order directly.
    auto firstColumn = [&] {
        QStringList out;
        for (int r = 0; r < f.daten->topLevelItemCount(); ++r)
            out << f.daten->topLevelItem(r)->text(0);
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(firstColumn(), QStringLiteral("10,9,8,7,6,5,4,3,2,1"));
    QHeaderView* header = f.daten->header();
    // This point is 5 pixels into the first header section, at half the header's height.
    const QPoint ds(header->sectionViewportPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, ds);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, ds);
    // Descending, then ascending: by value, not as texts ("1,10,2,...").
    EXPECT_EQ(firstColumn(), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(TargetTypes, DamagedFileIsListedRecordByRecordWithWidthsOfEveryRow)
{
    // Bytes of any value: names with controls, tabs and line breaks, prices
    // of hundreds of digits, NaN; a few records of zero bytes and blanks.
    QRandomGenerator random(4711);
    // 400 records of random bytes, filled four bytes at a time from a fixed seed, so every run
    // sees the same data.
    QByteArray bytes(400 * store::Scheibe::Length, '\0');
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    // Record 1 is all zero bytes and record 2 has a name of 30 blanks, covering empty names next
    // to random ones.
    bytes.replace(0, store::Scheibe::Length, QByteArray(store::Scheibe::Length, '\0'));
    bytes.replace(store::Scheibe::Length, 30, QByteArray(30, ' '));
    putBytes(QStringLiteral("scheiben.dat"), bytes);
    masterdata::Form3& f = load();

    // What each record shows: its number, then its name, price and limit
    // split at tabs into the three further columns, a lone "-" as empty.
    const int count = bytes.size() / store::Scheibe::Length;
    QStringList expected;
    // Records are walked from the last one down, matching the newest-first list.
    for (int i = count; i >= 1; --i) {
        const store::Scheibe r =
            store::Scheibe::decode(bytes.constData() + (i - 1) * store::Scheibe::Length, store::Scheibe::Length);
        const QString limit = r.nachkauf != 0.0f ? platform::numberTextSingle(r.nachkauf).trimmed() + " Serie(n)"
                                                 : QStringLiteral("offen");
        const QStringList parts =
            (r.bezeichnung.trimmed() + '\t' + platform::formatNumber(r.betrag, "##.00") + '\t' + limit).split('\t');
        QStringList cells{QString::number(i)};
        for (int c = 0; c < 3; ++c)
            cells << (c < parts.size() && parts[c] != QLatin1String("-") ? parts[c] : QString());
        expected << cells.join('|');
    }
    EXPECT_EQ(rows(f.daten), expected);
    EXPECT_EQ(listview::ListView::key(f.daten->topLevelItem(0)), "k" + QString::number(count));
    EXPECT_EQ(listview::ListView::key(f.daten->topLevelItem(count - 1)), QStringLiteral("k1"));
    // Every column as wide as the widest of its cells or its header, as the
    // view itself measures them, never below the layout.
    const QList<int> designed = {40, 200, 80, 100};
    for (int c = 0; c < 4; ++c) {
        // QTreeView keeps sizeHintForColumn protected, so the call goes through the public
        // base-class declaration; virtual dispatch still reaches the tree view's own measurement.
        const int own = static_cast<QAbstractItemView*>(f.daten)->sizeHintForColumn(c);
        // A column's width is the largest of its layout width, its widest cell and its header's
        // hint. For example, column 0 never drops below 40.
        EXPECT_EQ(f.daten->columnWidth(c), std::max({designed[c], own, f.daten->header()->sectionSizeHint(c)}))
            << "column " << c;
    }
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(TargetTypes, BackClosesTheWindow)
{
    masterdata::Form3& f = load();
    QPointer<masterdata::Form3> watched(&f);
    // The window is expected to be destroyed when it closes. Releasing the pointer stops TearDown
    // from deleting it a second time, and the QPointer becomes null once it is gone.
    form.release();
    QTest::mouseClick(watched->Command1, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }));
}

} // namespace
