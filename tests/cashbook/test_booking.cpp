/*
 * Drives the cash book window through its controls to test how a purchase is booked. Each test
 * seeds events, target types, members and evenings, then calls open with a current evening, event
 * and type. It takes a member over through the search and types a count followed by Enter. Results
 * are read back from teilnehmer.dat (103-byte lines), from Kassenbuch.dat (74-byte evening
 * records), from the count fields and list, and from the recorded messages. Table-driven tests
 * rerun the fixture's TearDown and SetUp for each case, so bookings from one case do not carry
 * over to the next.
 */
#include "cashbookfixture.h"

#include "cashclosewindow.h"
#include "closefile.h"

#include "listview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractItemView>
#include <QTest>

using namespace cashbooktest;

namespace {

// LongType is six characters longer than the 20-character type field of a stored line. A line
// stored under LongType.left(20) therefore never equals the full name when earlier purchases of
// this type are summed.
const QString LongType = QStringLiteral("Luftpistole Auflage Zehner");   // 26 characters
const QString TooMany = QStringLiteral("Zuviele Serien. Kein Einkauf möglich!");
// Shown instead of TooMany when the refused count is added to purchases from an earlier evening of
// the same event.
const QString TooManyMore = QStringLiteral("Zuviele Serien. Kein weiterer Einkauf möglich!");

// Events: 1 a single evening, 2 over several evenings. Evening 1 belongs to
// event 1, evenings 2 and 3 to event 2. Members: Meier (1234), Schulz (12), Null (0).
class BookingTest : public CashbookTest {
protected:
    // targetType takes a name, a price and a limit of series per purchase. A limit of 0 means no
    // limit, as the Frei cases show. The fourth member value is what the evening list's first
    // column shows, for example 7 for Meier.
    void SetUp() override
    {
        CashbookTest::SetUp();
        put<store::Veranstaltung>({event(QStringLiteral("Clubabend"), 0), event(QStringLiteral("Pokal"), 1)});
        put<store::Scheibe>({targetType(QStringLiteral("Luftgewehr"), 2.5, 5.0f),
                             targetType(QStringLiteral("Frei"), 1.0, 0.0f), targetType(LongType, 3.0, 5.0f)});
        put<store::Mitglied>({member(QStringLiteral("Meier"), QStringLiteral("Hans"), 1234, 7),
                              member(QStringLiteral("Schulz"), QStringLiteral("Eva"), 12, 12),
                              member(QStringLiteral("Null"), QStringLiteral("Otto"), 0, 0)});
        put<store::Schiessabend>({evening(QStringLiteral("Clubabend"), QStringLiteral("01.03.2004"), 1),
                                  evening(QStringLiteral("Pokal"), QStringLiteral("02.03.2004"), 2),
                                  evening(QStringLiteral("Pokal"), QStringLiteral("03.03.2004"), 2)});
    }

    // Record numbers are 1-based. A serie of 0 leaves no type chosen, and the combo's index i
    // corresponds to serie i + 1. The files must be seeded before this call, because load builds
    // the window from them.
    void open(int16_t abend, int16_t veranstaltung, int16_t serie)
    {
        s.akt_abend = abend;
        s.akt_veranstaltung = veranstaltung;
        s.akt_serie = serie;
        load();
    }

    // Takes a member over through the search.
    void takeOver(int memberRecord)
    {
        clickButton("Command5");
        clickRow("mgl", QStringLiteral("k%1").arg(memberRecord));
        clickButton("Command7");
    }

    void book(const QString& count)
    {
        // The count is typed first and then sent as a full Return click, press and release both to
        // Text2. The Enter tests rely on this difference.
        type("Text2", count);
        QTest::keyClick(ctl<QLineEdit>("Text2"), Qt::Key_Return);
    }

    store::Teilnehmer lastLine()
    {
        const QByteArray bytes = fileBytes(QStringLiteral("teilnehmer.dat"));
        // Each participant line is exactly 103 bytes, so the last 103 bytes of the file are the
        // newest line.
        return store::Teilnehmer::decode(bytes.right(103));
    }
    // Integer division; the file holds whole 103-byte lines only.
    int lineCount() { return int(fileBytes(QStringLiteral("teilnehmer.dat")).size() / 103); }
};

// messages runs parallel to counts. An empty entry means that count must book one line without any
// message. earlier holds lines written to disk before the window opens.
struct LimitCase {
    const char* what;
    int16_t abend, veranstaltung, serie;
    QList<store::Teilnehmer> earlier;
    QStringList counts;
    QStringList messages;   // per count: empty = booked
};

TEST_F(BookingTest, LimitsOfSeries)
{
    // line takes member, series, amount, type, evening and event. This line is 3 Luftgewehr series
    // at 2.50 on evening 2 of event 2, the multi-day event.
    const store::Teilnehmer three = line(1234, 3, 7.5f, QStringLiteral("Luftgewehr"), 2, 2);
    const store::Teilnehmer threeCut = line(1234, 3, 9.0f, LongType.left(20), 2, 2);
    // Traced with limit 5: case 1 refuses 6 and books 5. Case 2 uses Frei, which has no limit. In
    // case 3, the earlier 3 plus 3 makes 6 and is refused; 3 + 2 = 5 books, and the next 2 is
    // expected to book as well. In case 4, event 1 is a single evening, so the earlier 3 on
    // evening 1 does not count. In case 5, the earlier line's truncated name does not match, so 3
    // books.
    const QList<LimitCase> cases = {
        {"limit 5, count 6 then 5", 1, 1, 1, {}, {"6", "5"}, {TooMany, {}}},
        {"limit 0", 1, 1, 2, {}, {"100"}, {{}}},
        {"multi-day: 3 refused, then 2 and 2", 3, 2, 1, {three}, {"3", "2", "2"}, {TooManyMore, {}, {}}},
        {"single evening: only the per-purchase limit", 1, 1, 1, {line(1234, 3, 7.5f, "Luftgewehr", 1, 1)}, {"3"}, {{}}},
        {"a type name over 20 characters never matches", 3, 2, 3, {threeCut}, {"3"}, {{}}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        put<store::Teilnehmer>(c.earlier);
        open(c.abend, c.veranstaltung, c.serie);
        takeOver(1);
        for (int k = 0; k < c.counts.size(); ++k) {
            SCOPED_TRACE(c.counts[k].toStdString());
            const int before = lineCount();
            messages->clear();
            // A booked line empties Text7, so the member must be taken over again before the next
            // count. After a refusal, Text7 still holds the member.
            if (text("Text7").isEmpty())
                takeOver(1);
            book(c.counts[k]);
            if (c.messages[k].isEmpty()) {
                EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u';').toStdString();
                EXPECT_EQ(lineCount(), before + 1);
                // The stored series is the typed text as a float, so "5" is stored as 5.0.
                EXPECT_EQ(lastLine().serien, c.counts[k].toFloat());
            } else {
                EXPECT_EQ(messages->texts(), QStringList{c.messages[k]});
                EXPECT_EQ(lineCount(), before) << "a refused purchase writes nothing";
                EXPECT_EQ(text("Text2"), c.counts[k]) << "the fields stay for a correction";
            }
        }
        // answers records the error dialogs. An empty list means no handler ran into a fault.
        EXPECT_TRUE(answers->failures().isEmpty());
    }
}

// The first booking has neither a type nor a member and is expected to show only the type message.
// The second has a type but an empty Text7 and shows only the member message. So the type is
// checked before the member, with one message per booking.
TEST_F(BookingTest, MessagesBeforeAnythingIsWritten)
{
    open(1, 1, 0);
    book(QStringLiteral("1"));
    takeOver(1);
    choose("Combo2", 0);
    ctl<QLineEdit>("Text7")->clear();
    book(QStringLiteral("1"));
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Keine Scheibe ausgewählt!"), QStringLiteral("Schütze fehlt!")}));
    EXPECT_EQ(lineCount(), 0);
    // The settings' participant count stays 0 because nothing was booked.
    EXPECT_EQ(s.anzahl_teilnehmer, 0);
}

TEST_F(BookingTest, CountsAsTheLeadingNumberReadsThem)
{
    // Each step books Frei for Meier, so the amount equals the series and Text4 stays at 1
    // participant.
    open(1, 1, 2);   // "Frei" at 1.00, no limit
    struct Step {
        QString typed;
        float serien;
        float betrag;
        QString totalSeries, totalTakings;
    };
    // "2,5" is read as 2 because the number stops at the comma. An empty count books 0 and leaves
    // the totals unchanged. "2.5" books 2.5, and "-1" books a negative purchase that lowers the
    // takings to 2 + 0 + 2.5 - 1 = 3.5.
    const QList<Step> steps = {
        {QStringLiteral("2,5"), 2.0f, 2.0f, QStringLiteral("2"), QStringLiteral("2,00")},
        {QString(), 0.0f, 0.0f, QStringLiteral("2"), QStringLiteral("2,00")},
        {QStringLiteral("2.5"), 2.5f, 2.5f, QStringLiteral("4"), QStringLiteral("4,50")},   // 4.5 to even
        {QStringLiteral("-1"), -1.0f, -1.0f, QStringLiteral("3"), QStringLiteral("3,50")},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.typed.toStdString());
        takeOver(1);
        book(st.typed);
        EXPECT_EQ(lastLine().serien, st.serien);
        EXPECT_EQ(lastLine().betrag, st.betrag);
        EXPECT_EQ(text("Text5"), st.totalSeries);
        EXPECT_EQ(text("Text6"), st.totalTakings);
        EXPECT_EQ(text("Text4"), QStringLiteral("1"));
    }
    // In the first evening record, a 50-byte name and a 10-byte date are followed at offset 60 by
    // 16-bit participants and 16-bit series. An 8-byte double for the takings follows at 64, and
    // the 16-bit event at 72. Whole series are stored as 3 here.
    const QByteArray evening1 = fileBytes(QStringLiteral("Kassenbuch.dat")).left(74);
    EXPECT_EQ(evening1.mid(60, 4), le16(1) + le16(3));
    EXPECT_EQ(evening1.mid(64, 8), QByteArray::fromHex("0000000000000c40"));   // 3.5
    EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(BookingTest, AnEmptyCountStillCountsTheMember)
{
    // Schulz books with no count typed. The line still carries 0 series, and the evening counts
    // one participant.
    open(1, 1, 2);
    takeOver(2);
    book(QString());
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(lastLine().serien, 0.0f);
    EXPECT_EQ(text("Text4"), QStringLiteral("1"));
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")).mid(60, 4), le16(1) + le16(0));
}

// The participant count is taken from the evening's lines when the window loads. Member 77 is not
// in the member file but still counts as a distinct number.
TEST_F(BookingTest, ParticipantsAreDistinctMemberNumbersAndZeroNeverCounts)
{
    struct Case {
        const char* what;
        QList<int32_t> members;
        QString expected;
    };
    const QList<Case> cases = {
        {"three lines of one member", {1234, 1234, 1234}, QStringLiteral("1")},
        {"members 12 and 0", {12, 0}, QStringLiteral("1")},
        {"member 0 alone leaves the field as the record had it", {0}, QStringLiteral("0")},
        {"three members", {12, 1234, 77}, QStringLiteral("3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        QList<store::Teilnehmer> lines;
        for (int32_t m : c.members)
            lines << line(m, 1, 1.0f, QStringLiteral("Frei"), 1, 1);
        put<store::Teilnehmer>(lines);
        open(1, 1, 2);
        EXPECT_EQ(text("Text4"), c.expected);
    }
}

// Every distinct member counts, however many came; the evening record keeps
// the count in its 16-bit field.
TEST_F(BookingTest, ParticipantsAreCountedBeyondAHundredAndTwoHundred)
{
    // Evening 2 gets members 5001 to 5150, and evening 3 gets 5101 to 5250, both in event 2.
    // Evening 3 alone has 150 participants, and the event has 5001 to 5250, which makes 250
    // distinct members.
    QList<store::Teilnehmer> lines;
    for (int32_t m = 1; m <= 150; ++m)
        lines << line(5000 + m, 1, 1.0f, QStringLiteral("Frei"), 2, 2);
    for (int32_t m = 101; m <= 250; ++m)   // 50 of them came on both evenings
        lines << line(5000 + m, 1, 1.0f, QStringLiteral("Frei"), 3, 2);
    put<store::Teilnehmer>(lines);
    open(3, 2, 2);
    EXPECT_EQ(text("Text4"), QStringLiteral("150"));
    EXPECT_EQ(text("Text8"), QStringLiteral("250"));
    takeOver(1);
    book(QStringLiteral("1"));
    EXPECT_EQ(text("Text4"), QStringLiteral("151"));
    EXPECT_EQ(text("Text8"), QStringLiteral("251"));
    // The third evening record holds 151 in its participant field, beyond any 8-bit range.
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")).mid(2 * 74 + 60, 2), le16(151));
}

// A new evening whose first line is for member number 0 has no participant,
// whatever the evening shown before had.
TEST_F(BookingTest, ANewEveningCountsFromZero)
{
    // Evening 1 starts with two distinct members, Schulz and Meier.
    put<store::Teilnehmer>({line(12, 1, 1.0f, QStringLiteral("Frei"), 1, 1),
                            line(1234, 1, 1.0f, QStringLiteral("Frei"), 1, 1)});
    open(1, 1, 2);
    EXPECT_EQ(text("Text4"), QStringLiteral("2"));
    // Command2 starts evening 4 after the three seeded records. Command8 saves it with the name,
    // date and event still in the fields, so none of the save checks should object.
    clickButton("Command2");
    clickButton("Command8");
    ASSERT_TRUE(messages->shown().isEmpty()) << messages->texts().join(u'|').toStdString();
    ASSERT_EQ(s.akt_abend, 4);
    // Record 3 is Null, member number 0, whose booking must not raise the new evening's count
    // above 0.
    takeOver(3);
    book(QStringLiteral("1"));
    EXPECT_EQ(lineCount(), 3);
    EXPECT_EQ(text("Text4"), QStringLiteral("0"));
    EXPECT_EQ(form->eveningParticipants(), 0);
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")).mid(3 * 74 + 60, 2), le16(0));
}

// Choosing the type in Combo2's drop-down with Down and Enter moves the focus
// to Text2, where the Enter's release lands: no booking. Enter pressed in Text2 books.
TEST_F(BookingTest, EnterFromTheDropDownDoesNotBook)
{
    // With no type chosen (serie 0), the combo starts empty. Text2 already holds 2, so a booking
    // triggered by the stray release would write a line.
    open(1, 1, 0);
    takeOver(1);
    auto* combo = ctl<QComboBox>("Combo2");
    auto* count = ctl<QLineEdit>("Text2");
    count->setText(QStringLiteral("2"));
    combo->setFocus();
    combo->showPopup();
    QAbstractItemView* popup = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
    QTest::keyClick(popup, Qt::Key_Down);
    // Only the press goes to the popup. The release is sent separately below to whatever has the
    // focus, as a real keyboard would.
    QTest::keyPress(popup, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }));
    // From no type chosen, Down lands on the second row: "Frei" at 1,00.
    EXPECT_EQ(combo->currentIndex(), 1);
    // Combo index 1 selects serie 2, "Frei".
    EXPECT_EQ(s.akt_serie, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == count; }));
    QTest::keyRelease(focused(), Qt::Key_Return);
    EXPECT_EQ(lineCount(), 0);
    EXPECT_TRUE(messages->shown().isEmpty());
    EXPECT_TRUE(text("Text7").startsWith(QStringLiteral("Meier Hans"))) << "nothing was booked or emptied";

    // Now the user presses Enter in the count field.
    QTest::keyClick(count, Qt::Key_Return);
    // keyClick sends the press and the release to Text2, which books 2 series at 1.00, giving an
    // amount of 2.00.
    ASSERT_EQ(lineCount(), 1);
    EXPECT_EQ(lastLine().serien, 2.0f);
    EXPECT_EQ(lastLine().betrag, 2.0f);
    EXPECT_EQ(lastLine().serientyp.trimmed(), QStringLiteral("Frei"));
}

// A booking message closed with Enter: the press went to the message box, the
// release lands in Text2 again. It neither books nor shows the message again.
TEST_F(BookingTest, AMessageClosedWithEnterDoesNotComeBack)
{
    // Luftgewehr has a limit of 5, so 6 is refused once a member is present. The first loop round
    // has no member and gets the member message. The second round, after takeOver, gets TooMany.
    open(1, 1, 1);
    auto* count = ctl<QLineEdit>("Text2");
    count->setFocus();
    QTest::keyClicks(count, QStringLiteral("6"));
    for (const QString& expected : {QStringLiteral("Schütze fehlt!"), TooMany}) {
        SCOPED_TRACE(expected.toStdString());
        messages->clear();
        QTest::keyPress(count, Qt::Key_Return);
        QTest::keyRelease(count, Qt::Key_Return);
        EXPECT_EQ(messages->texts(), QStringList{expected});
        // The Enter that closes the box: its release only.
        QTest::keyRelease(count, Qt::Key_Return);
        QTest::keyRelease(count, Qt::Key_Enter);
        EXPECT_EQ(messages->texts(), QStringList{expected});
        EXPECT_EQ(lineCount(), 0);
        takeOver(1);
        count->setFocus();
    }
}

TEST_F(BookingTest, PriceLabels)
{
    // Label6 shows the unit price and sevLabel2 shows count times price. The count 3 is typed
    // before any type is chosen.
    open(1, 1, 0);
    type("Text2", QStringLiteral("3"));
    choose("Combo2", 0);
    EXPECT_EQ(ctl<QLabel>("Label6")->text(), QStringLiteral("2,50€"));
    // Right after the type is chosen, the total is shown as a plain number, 3 * 2.50 = 7,5. Typing
    // the count again gives the currency form.
    EXPECT_EQ(ctl<QLabel>("sevLabel2")->text(), QStringLiteral("7,5"));
    type("Text2", QStringLiteral("3"));
    EXPECT_EQ(ctl<QLabel>("sevLabel2")->text(), QStringLiteral("7,50€"));
    type("Text2", QStringLiteral("0"));
    EXPECT_EQ(ctl<QLabel>("sevLabel2")->text(), QStringLiteral("7,50€")) << "a count of 0 leaves the total";
    // Choosing a type also moves the focus to Text2, ready for the count.
    choose("Combo2", 1);
    EXPECT_EQ(s.akt_serie, 2);
    EXPECT_EQ(ctl<QLabel>("Label6")->text(), QStringLiteral("1,00€"));
    EXPECT_EQ(focused(), ctl<QLineEdit>("Text2"));
}

TEST_F(BookingTest, ATypedTypeNameIsBookedAtThePriceOfTheTypeChosenLast)
{
    // Type 1 is Luftgewehr at 2.50 with limit 5. The name typed into the combo's edit field does
    // not change the price or the limit used.
    open(1, 1, 1);
    takeOver(1);
    auto* combo = ctl<QComboBox>("Combo2");
    combo->lineEdit()->setText(QStringLiteral("Sondertyp"));
    book(QStringLiteral("6"));
    EXPECT_EQ(messages->texts(), QStringList{TooMany}) << "the limit of Luftgewehr";
    book(QStringLiteral("2"));
    // The typed name is stored padded with spaces to the 20-character type field. The amount is 2
    // * 2.50 = 5.0.
    EXPECT_EQ(lastLine().serientyp, QStringLiteral("Sondertyp           "));
    EXPECT_EQ(lastLine().betrag, 5.0f);
}

TEST_F(BookingTest, TheNewestLineStandsAtTheTopAndTheEventTotalsFollow)
{
    // Schulz bought 4 Luftgewehr series on evening 2 of the same event. That makes Schulz an event
    // participant before anything is booked on evening 3.
    put<store::Teilnehmer>({line(12, 4, 10.0f, QStringLiteral("Luftgewehr"), 2, 2)});
    open(3, 2, 1);
    EXPECT_EQ(text("Text8"), QStringLiteral("1"));
    takeOver(1);
    book(QStringLiteral("1"));
    takeOver(2);
    book(QStringLiteral("1"));   // 4 + 1 is within the limit of 5
    // Rows are newest first, so Schulz's later booking stands above Meier's.
    const QStringList r = rows("daten");
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[0].startsWith(QStringLiteral("12|Schulz Eva|1|"))) << r[0].toStdString();
    EXPECT_TRUE(r[1].startsWith(QStringLiteral("7|Meier Hans|1|"))) << r[1].toStdString();
    // On evening 3 there are 2 participants, 1 + 1 series and 5.00 in takings. For the event, the
    // values are 2 members, 4 + 1 + 1 = 6 series and 6 * 2.50 = 15,00.
    EXPECT_EQ(text("Text4"), QStringLiteral("2"));
    EXPECT_EQ(text("Text8"), QStringLiteral("2"));
    EXPECT_EQ(text("Text9"), QStringLiteral("6"));
    EXPECT_EQ(text("Text10"), QStringLiteral("15,00"));
    // The evening record keeps name, date and event; only the totals change.
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")).mid(2 * 74),
              field("Pokal", 50) + QByteArray("03.03.2004") + le16(2) + le16(2)
                  + QByteArray::fromHex("0000000000001440") + le16(2));
}

// durable() on both open files is expected to be true right after open. Each booking must
// therefore be complete on disk before book returns.
TEST_F(BookingTest, ABookingIsOnDiskWhenTheHandlerReturns)
{
    open(1, 1, 2);
    EXPECT_TRUE(s.files.teilnehmer.durable());
    EXPECT_TRUE(s.files.kassenbuch.durable());
    takeOver(1);
    book(QStringLiteral("4"));
    // A second handle sees whole records: what survives a kill right now.
    EXPECT_EQ(fileBytes(QStringLiteral("teilnehmer.dat")).size(), 103);
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")).mid(60, 4), le16(1) + le16(4));
}

} // namespace

namespace {

TEST_F(BookingTest, HandlersRegisterInTheTraceWithTheirParameters)
{
    open(1, 1, 2);
    takeOver(1);
    faultdesk::FaultDesk::instance().clearTrace();
    book(QStringLiteral("1"));
    QStringList trace = faultdesk::FaultDesk::instance().trace();
    for (QString& entry : trace)
        entry = entry.mid(entry.startsWith(u'\t') ? 0 : 9);   // without the time of entry
    const qsizetype keyUp = trace.indexOf(QStringLiteral("[Form2] Private Sub Text2_KeyUp(KeyCode As Integer, Shift As Integer)"));
    ASSERT_GE(keyUp, 0) << trace.join(u'\n').toStdString();
    // KeyCode 13 is Return, as sent by book.
    EXPECT_EQ(trace.value(keyUp + 1), QStringLiteral("\tKeyCode:\t13"));
    EXPECT_EQ(trace.value(keyUp + 2), QStringLiteral("\tShift:\t0"));
    const qsizetype click = trace.indexOf(QStringLiteral("[Form2] Private Sub Command4_Click()"));
    EXPECT_GE(click, 0);
    // Trace positions are compared by index only. The Command4_Click entry is expected to come
    // earlier in the list than the KeyUp entry.
    EXPECT_LT(click, keyUp) << "the booking is entered after the key handler";
    EXPECT_TRUE(trace.contains(QStringLiteral("[Form2] Private Sub zeigeAbend()")));
}

} // namespace

// What the evening list and the count fields show.
QStringList eveningView(cashbook::Form2& form)
{
    auto* daten = form.findChild<listview::ListView*>(QStringLiteral("daten"));
    QStringList out;
    for (int r = 0; r < daten->rowCount(); ++r) {
        QStringList cells{listview::ListView::key(daten->rowAt(r))};
        for (int c = 0; c < daten->columnCount(); ++c)
            cells << daten->rowAt(r)->text(c);
        out << cells.join(u'|');
    }
    for (int c = 0; c < daten->columnCount(); ++c)
        out << QStringLiteral("width %1: %2").arg(c).arg(daten->columnWidth(c));
    out << QStringLiteral("selected: %1").arg(daten->selectedItems().size());
    for (const char* name : {"Text4", "Text5", "Text6", "Text8", "Text9", "Text10"})
        out << QString::fromLatin1(name) + u'=' + form.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    out << QStringLiteral("participants %1, series %2, takings %3")
               .arg(form.eveningParticipants())
               .arg(form.eveningSeries())
               .arg(form.eveningTakings());
    return out;
}

TEST_F(BookingTest, AfterBookingsTheEveningListIsWhatAFreshLoadShows)
{
    // Schulz has 4 series on evening 2, and Meier 1 on evening 3, both in event 2. Member 99 is on
    // evening 1 of event 1, which lies outside the event being viewed.
    put<store::Teilnehmer>({line(12, 4, 10.0f, QStringLiteral("Luftgewehr"), 2, 2),
                            line(1234, 1, 2.5f, QStringLiteral("Luftgewehr"), 3, 2),
                            line(99, 2, 5.0f, QStringLiteral("Luftgewehr"), 1, 1)});
    open(3, 2, 2);
    // A row the user selected is not selected after a booking, as after a new listing.
    auto* daten = ctl<listview::ListView>("daten");
    // A selection made before the bookings must not survive them.
    daten->setSelectedItem(daten->rowAt(0));

    takeOver(2);
    book(QStringLiteral("2"));
    takeOver(1);
    book(QStringLiteral("3"));
    takeOver(3);   // member number 0: never a participant
    book(QString());
    // A long name typed in widens the name column.
    takeOver(2);
    // The typed name overrides the taken-over one in Text7 and must widen the name column to the
    // same width a fresh load computes.
    type("Text7", QStringLiteral("Schulz-Oberhausener Eva-Maria Mathilde"));
    book(QStringLiteral("-1"));
    takeOver(1);
    book(QStringLiteral("1.5"));
    EXPECT_TRUE(answers->failures().isEmpty());
    // The file held 3 lines and 5 bookings were added. Evening 3 now lists its earlier line plus
    // the 5 new ones, 6 rows in all.
    ASSERT_EQ(lineCount(), 8);
    const QStringList afterBookings = eveningView(*form);

    // The window is destroyed before the files are closed. The reopened window then reads only
    // what is on disk.
    form.reset();
    s.closeFiles();
    open(3, 2, 2);
    EXPECT_EQ(eveningView(*form), afterBookings);
    ASSERT_EQ(ctl<listview::ListView>("daten")->rowCount(), 6);
    // The newest line is record 8, listed first, with key k8 and Meier's 1.5 series.
    EXPECT_TRUE(afterBookings[0].startsWith(QStringLiteral("k8|7|Meier Hans|1,5|"))) << afterBookings[0].toStdString();
    EXPECT_TRUE(answers->failures().isEmpty());
}

// A purchase on an evening whose box was already counted asks first, with
// "Nein" as the default; other evenings book without a word.
TEST_F(BookingTest, ABookingAfterTheBoxWasCountedAsksFirst)
{
    // appendClose writes one close record for evening 1 into the close file of the test directory.
    // As the only record there, it is close number 1 in the question.
    cashclose::Kassenabschluss counted;
    counted.gespeichert = QDateTime(QDate(2004, 3, 1), QTime(23, 0));
    counted.abend = 1;
    counted.gezaehltVon = QStringLiteral("Kassierer");
    cashclose::appendClose(dir.filePath(QString::fromLatin1(cashclose::FileName)), counted);
    const QString question =
        QStringLiteral("Für diesen Abend wurde die Kasse bereits gezählt (Abschluss Nr. 1). Trotzdem buchen?");

    open(1, 1, 1);
    takeOver(1);
    // The fake message box answers the next question with No. Nothing may then be written.
    messages->queue(platform::MsgAnswer::No);
    book(QStringLiteral("2"));
    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_EQ(messages->shown()[0].text, question);
    EXPECT_TRUE(messages->shown()[0].defaultNo);
    EXPECT_EQ(lineCount(), 0);

    messages->clear();
    // With Yes, the same question is shown again and the booking goes through for evening 1.
    messages->queue(platform::MsgAnswer::Yes);
    book(QStringLiteral("2"));
    EXPECT_EQ(messages->texts(), QStringList{question});
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(lastLine().abend, 1);
}

TEST_F(BookingTest, AnUncountedEveningBooksWithoutAQuestion)
{
    cashclose::Kassenabschluss counted;
    counted.gespeichert = QDateTime(QDate(2004, 3, 1), QTime(23, 0));
    // The only close record is for evening 2, so booking on evening 1 asks nothing.
    counted.abend = 2;
    cashclose::appendClose(dir.filePath(QString::fromLatin1(cashclose::FileName)), counted);
    open(1, 1, 1);
    takeOver(1);
    book(QStringLiteral("2"));
    EXPECT_TRUE(messages->shown().isEmpty());
    EXPECT_EQ(lineCount(), 1);
}

TEST_F(BookingTest, TheCountOfTheBoxOpensAfterTheSettlementButton)
{
    open(1, 1, 1);
    auto* settlement = ctl<QPushButton>("Command6");
    auto* count = ctl<QPushButton>("cmdKassenabschluss");
    EXPECT_EQ(count->text(), QStringLiteral("Kassenabschluss…"));
    // The count button sits directly right of the settlement button, with its left edge at the
    // settlement button's right edge.
    EXPECT_EQ(count->x(), settlement->x() + settlement->width());
    count->click();
    auto* window = form->findChild<cashclose::CashCloseWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // No lines are booked, so the close window shows zero takings.
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("einnahmen"))->text(), QStringLiteral("0,00 €"));
    window->close();
}
