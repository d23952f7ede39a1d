/*
 * Tests the favourites handling of the cash-book form against its favourites file. Each test puts
 * store records, calls load, then drives the form by clicking buttons, rows of the Favorits and
 * mgl lists and the Check1 box. It then compares the bytes of favoriten.dat, the listed rows and
 * the form's state. SetUp puts one event, target type and evening plus three members and points
 * the current evening, event and series at record 1, so any further put must come before load.
 * Run-time failures are collected by answers, and a queued NextStatement answer lets the failing
 * procedure go on.
 */
#include "cashbookfixture.h"

#include "listview.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace cashbooktest;

namespace {

// An evening open for purchases; members Meier (1234, start 7), Schulz (12, start 12),
// Lang (77, start 3).
class FavouritesTest : public CashbookTest {
protected:
    void SetUp() override
    {
        CashbookTest::SetUp();
        put<store::Veranstaltung>({event(QStringLiteral("Clubabend"), 0)});
        put<store::Scheibe>({targetType(QStringLiteral("Frei"), 1.0, 0.0f)});
        put<store::Mitglied>({member(QStringLiteral("Meier"), QStringLiteral("Hans"), 1234, 7),
                              member(QStringLiteral("Schulz"), QStringLiteral("Eva"), 12, 12),
                              member(QStringLiteral("Lang"), QStringLiteral("Uwe"), 77, 3)});
        put<store::Schiessabend>({evening(QStringLiteral("Clubabend"), QStringLiteral("01.03.2004"), 1)});
        // The evening, event and series put above are each record 1, so these make them the
        // current ones.
        s.akt_abend = 1;
        s.akt_veranstaltung = 1;
        s.akt_serie = 1;
    }

    // memberRecord is the position among the members put, so 1 is Meier (1234), 2 Schulz (12) and
    // 3 Lang (77), and the mgl row keys are "k" plus that number.
    void search(int memberRecord)
    {
        clickButton("Command5");
        clickRow("mgl", QStringLiteral("k%1").arg(memberRecord));
        clickButton("Command7");
    }
    QCheckBox* check() { return ctl<QCheckBox>("Check1"); }
    QByteArray favourites() { return fileBytes(QStringLiteral("favoriten.dat")); }
};

// The file starts as 12 alone, so Meier (1234) is no favourite until the box is checked.
TEST_F(FavouritesTest, AddTwiceThenRemoveBoth)
{
    put<store::Favorit>({favourite(QStringLiteral("12"))});
    load();
    search(1);
    EXPECT_FALSE(check()->isChecked());
    QTest::mouseClick(check(), Qt::LeftButton);
    // Checking appends Meier's number after 12, so favouriteRecord is 2, its position in the file.
    // The Favorits list shows the rows in reverse file order, newest first: Meier's start number
    // 7, then Schulz's 12.
    EXPECT_EQ(favourites(), field("12", 8) + field("1234", 8));
    EXPECT_EQ(form->favouriteRecord(), 2);
    EXPECT_EQ(rows("Favorits"), (QStringList{QStringLiteral("7|Meier Hans                "),
                                             QStringLiteral("12|Schulz Eva                 ")}));
    EXPECT_EQ(focused(), ctl<QLineEdit>("Text2"));

    // Taken over through the search it shows as no favourite; checking adds it again.
    search(1);
    EXPECT_FALSE(check()->isChecked());
    QTest::mouseClick(check(), Qt::LeftButton);
    // The same number is appended a second time instead of being refused, giving three entries and
    // three rows.
    EXPECT_EQ(favourites(), field("12", 8) + field("1234", 8) + field("1234", 8));
    EXPECT_EQ(ctl<listview::ListView>("Favorits")->rowCount(), 3);

    // Unchecking removes every entry with 1234, both duplicates, so only 12 is left and the count
    // drops to 1.
    QTest::mouseClick(check(), Qt::LeftButton);
    EXPECT_EQ(favourites(), field("12", 8));
    EXPECT_EQ(s.anzahl_favoriten, 1);
    EXPECT_EQ(rows("Favorits"), QStringList{QStringLiteral("12|Schulz Eva                 ")});
    EXPECT_EQ(text("Text7"), QString()) << "a member must be taken over again";
    // favoriten.neu must not be left behind once the removal has rewritten favoriten.dat.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("favoriten.neu"))));
    EXPECT_TRUE(answers->failures().isEmpty());
}

// Favorits keys count favourite records, so k4 is the second 1234. After both 1234 entries are
// removed the file keeps 77 before 12, and the list, newest first, shows Schulz before Lang.
TEST_F(FavouritesTest, RemovingKeepsTheOrderOfTheOthers)
{
    put<store::Favorit>({favourite("77"), favourite("1234"), favourite("12"), favourite("1234")});
    load();
    clickRow("Favorits", QStringLiteral("k4"));
    EXPECT_TRUE(check()->isChecked());
    QTest::mouseClick(check(), Qt::LeftButton);
    EXPECT_EQ(favourites(), field("77", 8) + field("12", 8));
    EXPECT_EQ(rows("Favorits"), (QStringList{QStringLiteral("12|Schulz Eva                 "),
                                             QStringLiteral("3|Lang Uwe                 ")}));
}

// The row of 12 keeps the key k2, its position in the file, even though the entry 999 before it
// shows no row.
TEST_F(FavouritesTest, AFavouriteWithoutMemberIsNotListed)
{
    put<store::Favorit>({favourite("999"), favourite("12")});
    load();
    EXPECT_EQ(rows("Favorits"), QStringList{QStringLiteral("12|Schulz Eva                 ")});
    EXPECT_EQ(ctl<listview::ListView>("Favorits")->rowAt(0)->data(0, listview::ListView::KeyRole).toString(),
              QStringLiteral("k2"));
}

// Checking before any row was clicked adds whichever member load read last. With no favourites
// that is Lang (77). With favourites it is the member of the last one. When the last favourite's
// number matches no member, it is again Lang.
TEST_F(FavouritesTest, BeforeAnyClickTheMemberReadLastAtLoadIsTakenOver)
{
    struct Case {
        const char* what;
        QList<store::Favorit> favs;
        QByteArray added;
    };
    const QList<Case> cases = {
        {"no favourites: the last member", {}, field("77", 8)},
        {"the member of the last favourite", {favourite("1234"), favourite("12")}, field("12", 8)},
        {"the last favourite has no member: the last member", {favourite("12"), favourite("999")}, field("77", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Running TearDown and SetUp by hand gives each case a fresh fixture and empty files,
        // since the fixture runs only once per test.
        TearDown();
        SetUp();
        put<store::Favorit>(c.favs);
        load();
        const QByteArray before = favourites();
        QTest::mouseClick(check(), Qt::LeftButton);
        EXPECT_EQ(favourites(), before + c.added);
    }
}

// Command5 shows Frame2 in place of Frame1, at Frame1's position, until a favourite is clicked.
TEST_F(FavouritesTest, ClickOnAFavouriteTakesItOverAndClosesTheSearch)
{
    put<store::Favorit>({favourite("12")});
    load();
    clickButton("Command5");
    EXPECT_FALSE(ctl<QGroupBox>("Frame2")->isHidden());
    EXPECT_TRUE(ctl<QGroupBox>("Frame1")->isHidden());
    EXPECT_EQ(ctl<QGroupBox>("Frame2")->pos(), ctl<QGroupBox>("Frame1")->pos());
    clickRow("Favorits", QStringLiteral("k1"));
    EXPECT_TRUE(ctl<QGroupBox>("Frame2")->isHidden());
    EXPECT_FALSE(ctl<QGroupBox>("Frame1")->isHidden());
    EXPECT_EQ(ctl<QLabel>("sevLabel1")->text(), QStringLiteral("12"));
    EXPECT_EQ(text("Text7"), QStringLiteral("Schulz Eva                 "));
    EXPECT_EQ(form->member().mitgliedsnr, 12);
    // Taking a member over from the Favorits list sets no favourite record and leaves the file as
    // it was.
    EXPECT_EQ(form->favouriteRecord(), 0);
    EXPECT_EQ(favourites(), field("12", 8));

    // A release without a click on a row does nothing.
    ctl<QLineEdit>("Text7")->clear();
    // Called directly, without a preceding row click, the handler has no row to take over, so
    // Text7 stays empty.
    form->Favorits_MouseUp(1, 0, 0, 0);
    EXPECT_EQ(text("Text7"), QString());
}

// Start numbers of every sign as the list shows them, each row keyed by its record.
TEST_F(FavouritesTest, SearchListsStartNumbersAndKeys)
{
    // The start numbers include the least and greatest 16-bit values, with record 4 listed first
    // because mgl starts in reverse file order.
    put<store::Mitglied>({member(QStringLiteral("Meier"), QStringLiteral("Hans"), 1234, -7),
                          member(QStringLiteral("Schulz"), QStringLiteral("Eva"), 12, 0),
                          member(QStringLiteral("Lang"), QStringLiteral("Uwe"), 77, 32767),
                          member(QString(), QString(), 5, -32768)});
    load();
    // No surname: the blank, then the first name's 20 blanks as stored.
    EXPECT_EQ(rows("mgl"), (QStringList{QStringLiteral("-32768|") + QString(21, u' '),
                                        QStringLiteral("32767|Lang Uwe                 "),
                                        QStringLiteral("0|Schulz Eva                 "),
                                        QStringLiteral("-7|Meier Hans                ")}));
    auto* mgl = ctl<listview::ListView>("mgl");
    EXPECT_EQ(listview::ListView::key(mgl->rowAt(0)), QStringLiteral("k4"));
    EXPECT_EQ(listview::ListView::key(mgl->rowAt(3)), QStringLiteral("k1"));
    EXPECT_EQ(mgl->findKey(QStringLiteral("k2")), mgl->rowAt(2));
}

// A caption is laid out once per text and font; the next window's captions
// have the size their own layout gives them.
TEST_F(FavouritesTest, CaptionsOfTheNextWindowFitTheirText)
{
    load();
    // The second load builds the next window, whose captions the loop measures.
    load();
    for (const char* name : {"Label10", "Label13", "Label4", "Label5", "Label7", "Label8", "Label9", "Label15",
                             "Label16", "Label17", "Label14", "Label2", "Label1", "Label3", "Label11", "Label12"}) {
        auto* label = ctl<QLabel>(name);
        const QSize placed = label->size();
        label->adjustSize();
        EXPECT_EQ(placed, label->size()) << name;
    }
}

TEST_F(FavouritesTest, SearchTogglesAndSortsByHeader)
{
    load();
    EXPECT_TRUE(ctl<QGroupBox>("Frame2")->isHidden());
    // Reverse file order at first.
    EXPECT_EQ(rows("mgl"), (QStringList{QStringLiteral("3|Lang Uwe                 "),
                                        QStringLiteral("12|Schulz Eva                 "),
                                        QStringLiteral("7|Meier Hans                ")}));
    clickButton("Command5");
    auto* mgl = ctl<listview::ListView>("mgl");
    QHeaderView* header = mgl->header();
    // Clicks 5 pixels into the section, halfway down the header, so the click hits that section's
    // header.
    auto clickHeader = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < mgl->rowCount(); ++r)
            out << mgl->rowAt(r)->text(c).trimmed();
        return out;
    };
    clickHeader(0);
    const QStringList once = column(0);
    clickHeader(0);
    const QStringList twice = column(0);
    // Numbers, not texts: 3 < 7 < 12 whichever way round.
    EXPECT_TRUE(once == (QStringList{"3", "7", "12"}) || once == (QStringList{"12", "7", "3"})) << once.join(',').toStdString();
    QStringList reversed = once;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(twice, reversed);
    // Only the order of the names is checked, in either direction, since the sort direction on a
    // new column is not fixed here.
    clickHeader(1);
    const QStringList names = column(1);
    EXPECT_TRUE(names == (QStringList{"Lang Uwe", "Meier Hans", "Schulz Eva"})
                || names == (QStringList{"Schulz Eva", "Meier Hans", "Lang Uwe"}));
    // Command5 toggles the search: a second click hides Frame2 and shows Frame1 again.
    clickButton("Command5");
    EXPECT_TRUE(ctl<QGroupBox>("Frame2")->isHidden());
    EXPECT_FALSE(ctl<QGroupBox>("Frame1")->isHidden());
}

TEST_F(FavouritesTest, RunTimeFailuresGoToTheErrorDialog)
{
    put<store::Favorit>({favourite("abc"), favourite("12")});
    // The queued answer lets load go on past the failure for "abc", so only the row for 12 is
    // listed.
    answers->queue(faultdesk::NextStatement);
    load();
    ASSERT_EQ(answers->failures().size(), 1);
    EXPECT_EQ(answers->failures()[0].number, 13);
    EXPECT_EQ(answers->failures()[0].procedure, QStringLiteral("zeige_favorit"));
    EXPECT_EQ(ctl<listview::ListView>("Favorits")->rowCount(), 1);

    // "übernehmen" before any row was clicked reads member record 0.
    clickButton("Command5");
    // No answer is queued for this failure, and the test expects Command7_Click to have been left,
    // so the search frame stays shown.
    clickButton("Command7");
    ASSERT_EQ(answers->failures().size(), 2);
    EXPECT_EQ(answers->failures()[1].number, 63);
    EXPECT_EQ(answers->failures()[1].module, QStringLiteral("Form2"));
    EXPECT_EQ(answers->failures()[1].procedure, QStringLiteral("Command7_Click"));
    EXPECT_FALSE(ctl<QGroupBox>("Frame2")->isHidden()) << "the procedure was left";
    clickRow("mgl", QStringLiteral("k2"));
    clickButton("Command7");
    EXPECT_EQ(text("Text7"), QStringLiteral("Schulz Eva                 "));
    EXPECT_EQ(answers->failures().size(), 2);
}

// "12abc" is not member 12 in one place and a failure in another: the list,
// the take-over and the removal all report it, and the removal changes nothing.
TEST_F(FavouritesTest, ADamagedFavouriteIsReportedEverywhereAndNeverDroppedSilently)
{
    put<store::Favorit>({favourite("12abc"), favourite("12")});
    // Read straight after put, so the comparison at the end covers the file exactly as put.
    const QByteArray before = favourites();
    answers->queue(faultdesk::NextStatement);
    load();
    ASSERT_EQ(answers->failures().size(), 1);
    EXPECT_EQ(answers->failures()[0].number, 13);
    EXPECT_EQ(rows("Favorits"), QStringList{QStringLiteral("12|Schulz Eva                 ")});

    clickRow("Favorits", QStringLiteral("k2"));
    EXPECT_TRUE(check()->isChecked());
    // Removing member 12 meets the damaged record while compacting.
    answers->queue(faultdesk::NextStatement);
    check()->click();
    // At least two failures are required, because the removal may report more than one.
    ASSERT_GE(answers->failures().size(), 2);
    EXPECT_EQ(answers->failures()[1].number, 13);
    EXPECT_EQ(answers->failures()[1].procedure, QStringLiteral("Check1_Click"));
    EXPECT_EQ(favourites(), before);
    EXPECT_EQ(s.anzahl_favoriten, 2);
}

} // namespace
