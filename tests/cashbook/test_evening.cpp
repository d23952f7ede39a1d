/*
 * Tests how Form2 starts, validates, saves and lists shooting evenings, and what it shows for a
 * chosen evening and its event. The fixture seeds a single-evening event and a multi-evening
 * event, one target type, two members and one favourite. Each test then sets the current evening
 * and event in the settings before load. Expectations are read from the exact bytes of
 * Kassenbuch.dat (74-byte evening records) and teilnehmer.dat (103-byte lines), from the list and
 * count fields, and from the messages and error-dialog failures recorded by the fixture.
 */
#include "cashbookfixture.h"

#include "listview.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace cashbooktest;

namespace {

// The takings double of an evening record that has no bookings yet.
const QByteArray zeros8(8, '\0');

class EveningTest : public CashbookTest {
protected:
    void SetUp() override
    {
        CashbookTest::SetUp();
        // Event 0 covers a single evening and has a free name. Event 1 spans several evenings, and
        // choosing it fills the name.
        put<store::Veranstaltung>({event(QStringLiteral("Vereinsmeisterschaft"), 0),
                                   event(QStringLiteral("Rundenwettkampf"), 1)});
        put<store::Scheibe>({targetType(QStringLiteral("Luftgewehr"), 2.5, 0.0f)});
        // Meier carries a birth date, an extra value of 1.5 and class "A", which are copied into
        // each booked line.
        put<store::Mitglied>({member(QStringLiteral("Müller"), QStringLiteral("Anna"), 1001, 3),
                              member(QStringLiteral("Meier"), QStringLiteral("Hans"), 1234, 7,
                                     QStringLiteral("01.02.1960"), 1.5f, QStringLiteral("A"))});
        // The favourite is stored as an 8-byte member number field.
        put<store::Favorit>({favourite(QStringLiteral("1234"))});
    }
};

TEST_F(EveningTest, StartSaveTakeOverAndBookThroughTheWindow)
{
    load();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kassenbuch bearbeiten"));
    // No evening yet: nothing to book with.
    EXPECT_TRUE(ctl<QGroupBox>("Frame5")->isHidden());
    EXPECT_TRUE(ctl<listview::ListView>("Favorits")->isHidden());
    EXPECT_TRUE(ctl<QWidget>("Command5")->isHidden());
    EXPECT_TRUE(ctl<QLabel>("Label10")->isHidden());

    // Command2 only numbers the new evening and fills in today's date. The record is written by
    // Command8.
    clickButton("Command2");
    EXPECT_EQ(s.akt_abend, 1);
    EXPECT_EQ(s.anzahl_abende, 1.0f);
    EXPECT_EQ(text("Text3"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")).size(), 0) << "the record is first written when saved";

    // The three checks, in their order.
    clickButton("Command8");
    EXPECT_EQ(focused(), ctl<QLineEdit>("Text1"));
    type("Text1", QStringLiteral("Training"));
    // 31 February is not a valid date, so the date check fails even though the text has the right
    // form.
    type("Text3", QStringLiteral("31.02.2004"));
    clickButton("Command8");
    type("Text3", QStringLiteral("12.03.2004"));
    clickButton("Command8");
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Bezeichnung des Schießabends fehlt!"),
                                              QStringLiteral("Datum des Schießabends fehlt oder ist falsch!"),
                                              QStringLiteral("Keine Veranstaltung ausgewählt!")}));
    for (const platform::MsgRequest& r : messages->shown()) {
        EXPECT_EQ(r.icon, platform::MsgIcon::Critical);
        EXPECT_EQ(r.buttons, platform::MsgButtons::Ok);
    }
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")).size(), 0);

    // A single-evening event empties the name, which is typed again.
    choose("Combo1", 0);
    EXPECT_EQ(s.akt_veranstaltung, 1);
    EXPECT_EQ(text("Text1"), QString());
    EXPECT_TRUE(ctl<QLineEdit>("Text1")->isEnabled());
    type("Text1", QStringLiteral("Training"));
    messages->clear();
    clickButton("Command8");
    EXPECT_TRUE(messages->texts().isEmpty());
    // The saved record holds the name padded to 50 bytes, the date, zero participants and series,
    // zero takings and event 1.
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")),
              field("Training", 50) + QByteArray("12.03.2004") + le16(0) + le16(0) + zeros8 + le16(1));
    EXPECT_FALSE(ctl<QGroupBox>("Frame5")->isHidden());
    EXPECT_FALSE(ctl<listview::ListView>("Favorits")->isHidden());
    EXPECT_FALSE(ctl<QWidget>("Command5")->isHidden());
    EXPECT_FALSE(ctl<QLabel>("Label10")->isHidden());
    EXPECT_FALSE(ctl<listview::ListView>("daten")->isHidden());
    EXPECT_TRUE(ctl<QGroupBox>("Frame4")->isHidden());

    // Take the favourite over with one click.
    EXPECT_EQ(rows("Favorits"), QStringList{QStringLiteral("7|Meier Hans                ")});
    clickRow("Favorits", QStringLiteral("k1"));
    EXPECT_EQ(ctl<QLabel>("sevLabel1")->text(), QStringLiteral("7"));
    EXPECT_EQ(text("Text7"), QStringLiteral("Meier Hans                "));
    EXPECT_TRUE(ctl<QCheckBox>("Check1")->isChecked());
    EXPECT_EQ(focused(), ctl<QLineEdit>("Text2"));
    // Taking over a favourite checks Check1 programmatically. This must not append the member to
    // favoriten.dat again.
    EXPECT_EQ(fileBytes(QStringLiteral("favoriten.dat")), field("1234", 8)) << "checking by the program adds nothing";

    choose("Combo2", 0);
    EXPECT_EQ(ctl<QLabel>("Label6")->text(), QStringLiteral("2,50€"));
    EXPECT_EQ(ctl<QLabel>("sevLabel2")->text(), QStringLiteral("0"));
    QTest::keyClicks(ctl<QLineEdit>("Text2"), QStringLiteral("3"));
    EXPECT_EQ(ctl<QLabel>("sevLabel2")->text(), QStringLiteral("7,50€"));
    QTest::keyClick(ctl<QLineEdit>("Text2"), Qt::Key_Return);

    // Line layout: series and amount as floats, the type padded to 20, class, extra value, the
    // name padded to 50, the 32-bit member number, birth date, and 16-bit evening, display number
    // and event.
    const QByteArray expectedLine = QByteArray::fromHex("00004040")   // serien 3.0
                                    + QByteArray::fromHex("0000f040") // betrag 7.5
                                    + field("Luftgewehr", 20) + QByteArray("A")
                                    + QByteArray::fromHex("0000c03f") // zusatzzahl 1.5
                                    + field("Meier Hans", 50) + le32(1234) + QByteArray("01.02.1960") + le16(1)
                                    + le16(7) + le16(1);
    ASSERT_EQ(expectedLine.size(), 103);
    EXPECT_EQ(fileBytes(QStringLiteral("teilnehmer.dat")), expectedLine);
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")),
              field("Training", 50) + QByteArray("12.03.2004") + le16(1) + le16(3)
                  + QByteArray::fromHex("0000000000001e40") + le16(1));
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_TRUE(answers->failures().isEmpty());

    EXPECT_EQ(rows("daten"), QStringList{QStringLiteral("7|Meier Hans|3|Luftgewehr          |7,50")});
    EXPECT_EQ(text("Text4"), QStringLiteral("1"));
    EXPECT_EQ(text("Text5"), QStringLiteral("3"));
    EXPECT_EQ(text("Text6"), QStringLiteral("7,50"));
    // After a booking, the count, member and price labels are emptied. The chosen type stays for
    // the next purchase.
    EXPECT_EQ(text("Text2"), QString());
    EXPECT_EQ(text("Text7"), QString());
    EXPECT_EQ(ctl<QLabel>("sevLabel1")->text(), QString());
    EXPECT_EQ(ctl<QLabel>("sevLabel2")->text(), QString());
    EXPECT_EQ(ctl<QComboBox>("Combo2")->currentText(), QStringLiteral("Luftgewehr"));
}

TEST_F(EveningTest, NewEveningTwiceLeavesAZeroGap)
{
    QList<store::Schiessabend> seven;
    for (int i = 1; i <= 7; ++i)
        seven << evening(QStringLiteral("Abend %1").arg(i), QStringLiteral("0%1.01.2004").arg(i), 1);
    put<store::Schiessabend>(seven);
    // Seven evening records exist and evening 7 is current.
    s.akt_abend = 7;
    s.akt_veranstaltung = 1;
    load();
    clickButton("Command2");
    EXPECT_EQ(s.akt_abend, 8);
    // A second Command2 counts on from the unsaved evening 8 to 9 rather than reusing 8.
    clickButton("Command2");
    EXPECT_EQ(s.akt_abend, 9);
    EXPECT_TRUE(ctl<QGroupBox>("Frame5")->isHidden());
    type("Text1", QStringLiteral("Neun"));
    type("Text3", QStringLiteral("09.01.2004"));
    clickButton("Command8");
    EXPECT_TRUE(messages->texts().isEmpty());
    const QByteArray bytes = fileBytes(QStringLiteral("Kassenbuch.dat"));
    // Saving evening 9 writes at offset 8 * 74. The file grows to nine records, and the skipped
    // record 8 is all zero bytes.
    ASSERT_EQ(bytes.size(), 9 * 74);
    EXPECT_EQ(bytes.mid(7 * 74, 74), QByteArray(74, '\0'));
    EXPECT_EQ(bytes.mid(8 * 74), field("Neun", 50) + QByteArray("09.01.2004") + le16(0) + le16(0) + zeros8 + le16(1));
}

TEST_F(EveningTest, EventChoiceFillsOrEmptiesTheName)
{
    load();
    type("Text1", QStringLiteral("alt"));
    // Index 1 selects event 2, which spans several evenings. Its name, padded to 50, replaces the
    // typed text and the field is locked.
    choose("Combo1", 1);
    EXPECT_EQ(s.akt_veranstaltung, 2);
    EXPECT_EQ(text("Text1"), QString::fromLatin1(field("Rundenwettkampf", 50)));
    EXPECT_FALSE(ctl<QLineEdit>("Text1")->isEnabled());
    choose("Combo1", 0);
    EXPECT_EQ(text("Text1"), QString());
    EXPECT_TRUE(ctl<QLineEdit>("Text1")->isEnabled());
    EXPECT_EQ(focused(), ctl<QLineEdit>("Text1"));
}

TEST_F(EveningTest, LoadListsTheEveningAndTheWholeEvent)
{
    put<store::Schiessabend>({evening(QStringLiteral("Rundenwettkampf"), QStringLiteral("01.03.2004"), 2),
                              evening(QStringLiteral("Rundenwettkampf"), QStringLiteral("08.03.2004"), 2),
                              evening(QStringLiteral("Anderes"), QStringLiteral("09.03.2004"), 1)});
    put<store::Teilnehmer>({line(5, 3, 7.5f, QStringLiteral("Luftgewehr"), 1, 2),
                            line(5, 2, 5.0f, QStringLiteral("Luftgewehr"), 2, 2, QStringLiteral("Fünf Erna")),
                            line(7, 9, 20.0f, QStringLiteral("Luftgewehr"), 3, 1),
                            line(6, 1, 0.5f, QStringLiteral("Frei"), 2, 2, QStringLiteral("Sechs Paul"))});
    // Evening 2 is the second of event 2. The list shows only its lines, newest first, so record 4
    // comes first.
    s.akt_abend = 2;
    s.akt_veranstaltung = 2;
    load();
    EXPECT_EQ(rows("daten"), (QStringList{QStringLiteral("6|Sechs Paul|1|Frei                |,50"),
                                          QStringLiteral("5|Fünf Erna|2|Luftgewehr          |5,00")}));
    EXPECT_EQ(ctl<listview::ListView>("daten")->rowAt(0)->data(0, listview::ListView::KeyRole).toString(),
              QStringLiteral("k4"));
    // Evening 2 has members 6 and 5, with 1 + 2 series and 0.50 + 5.00 takings. Across event 2,
    // member 7 belongs to event 1 and is left out. That leaves members 5 and 6, 3 + 2 + 1 = 6
    // series and 7.50 + 5.00 + 0.50 = 13,00.
    EXPECT_EQ(text("Text4"), QStringLiteral("2"));
    EXPECT_EQ(text("Text5"), QStringLiteral("3"));
    EXPECT_EQ(text("Text6"), QStringLiteral("5,50"));
    EXPECT_FALSE(ctl<QGroupBox>("Frame4")->isHidden());
    EXPECT_EQ(text("Text8"), QStringLiteral("2"));
    EXPECT_EQ(text("Text9"), QStringLiteral("6"));
    EXPECT_EQ(text("Text10"), QStringLiteral("13,00"));
    EXPECT_FALSE(ctl<QGroupBox>("Frame5")->isHidden());
}

TEST_F(EveningTest, TakingsBelowOneShowWithoutLeadingZeroInTheListOnly)
{
    put<store::Schiessabend>({evening(QStringLiteral("A"), QStringLiteral("01.03.2004"), 1)});
    put<store::Teilnehmer>({line(5, 1, 0.5f, QStringLiteral("Frei"), 1, 1)});
    s.akt_abend = 1;
    s.akt_veranstaltung = 1;
    load();
    EXPECT_TRUE(rows("daten").value(0).endsWith(QStringLiteral("|,50")));
    EXPECT_EQ(text("Text6"), QStringLiteral("0,50"));
    // Frame4 holds the event totals and stays hidden for a single-evening event.
    EXPECT_TRUE(ctl<QGroupBox>("Frame4")->isHidden());
}

TEST_F(EveningTest, BadDataInTheFilesShowsWithoutACrash)
{
    // A name of control bytes and Windows-1252 letters, a NaN amount, and the
    // current evening beyond the end of the file.
    store::Teilnehmer garbage = line(5, 1, 1.0f, QStringLiteral("X"), 4, 1);
    QByteArray bytes = garbage.encode();
    // Offset 33 starts the 50-byte name and offset 4 the amount. The name gets control bytes and
    // high bytes, and the amount becomes a NaN float.
    bytes.replace(33, 50, QByteArray("\x01\x80\x9f\xff\t-\x00\x00", 8) + QByteArray(42, 'z'));
    bytes.replace(4, 4, QByteArray::fromHex("0000c07f"));
    putBytes(QStringLiteral("teilnehmer.dat"), bytes);
    put<store::Schiessabend>({evening(QStringLiteral("A"), QStringLiteral("01.03.2004"), 1)});
    // Evening 4 lies beyond the single evening record in the file.
    s.akt_abend = 4;
    s.akt_veranstaltung = 1;
    load();
    EXPECT_TRUE(answers->failures().isEmpty());
    EXPECT_EQ(text("Text1"), QString()) << "a gap record shows as empty fields";
    EXPECT_EQ(text("Text3"), QString());
    // The one line belongs to evening 4 of event 1, so it is listed despite its bad name and
    // amount.
    EXPECT_EQ(ctl<listview::ListView>("daten")->rowCount(), 1);
    EXPECT_EQ(text("Text5"), QStringLiteral("1"));
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")).size(), 74) << "reading beyond the end changes nothing";
}

TEST_F(EveningTest, ASeriesCountThatIsNoNumberGoesToTheErrorDialog)
{
    store::Teilnehmer bad = line(5, 1, 1.0f, QStringLiteral("X"), 1, 1);
    QByteArray bytes = bad.encode();
    // Offset 0 is the series float. The bad line is placed between two valid lines so that listing
    // must carry on past it.
    bytes.replace(0, 4, QByteArray::fromHex("0000c07f"));   // NaN series
    putBytes(QStringLiteral("teilnehmer.dat"),
             line(6, 2, 2.0f, QStringLiteral("Y"), 1, 1).encode() + bytes + line(7, 1, 1.0f, QStringLiteral("Z"), 1, 1).encode());
    put<store::Schiessabend>({evening(QStringLiteral("A"), QStringLiteral("01.03.2004"), 1)});
    s.akt_abend = 1;
    s.akt_veranstaltung = 1;
    // The queued answer tells the error dialog to resume at the next statement.
    answers->queue(faultdesk::NextStatement);
    load();
    ASSERT_EQ(answers->failures().size(), 1);
    EXPECT_EQ(answers->failures()[0].number, 6);
    EXPECT_EQ(answers->failures()[0].module, QStringLiteral("Form2"));
    EXPECT_EQ(answers->failures()[0].procedure, QStringLiteral("zeigeAbend"));
    // All three lines are listed. Series total 2 + 1 = 3, so the NaN line adds nothing. Members 6,
    // 5 and 7 give 3 participants.
    EXPECT_EQ(ctl<listview::ListView>("daten")->rowCount(), 3);
    EXPECT_EQ(text("Text5"), QStringLiteral("3"));
    EXPECT_EQ(text("Text4"), QStringLiteral("3"));
    EXPECT_FALSE(form->isLoading());
}

TEST_F(EveningTest, SettingsBeyondTheListsGoToTheErrorDialogAndTheWindowGoesOn)
{
    // Only two events and one type exist, so event 5 and type 3 are both out of range.
    s.akt_veranstaltung = 5;
    s.akt_serie = 3;
    // Every error dialog answers with the next statement, so the load carries on past both
    // failures.
    answers->setFallback(faultdesk::NextStatement);
    load();
    ASSERT_EQ(answers->failures().size(), 2);
    EXPECT_EQ(answers->failures()[0].number, 380);
    EXPECT_EQ(answers->failures()[0].procedure, QStringLiteral("Form_Load"));
    EXPECT_EQ(answers->failures()[1].number, 380);
    EXPECT_FALSE(form->isLoading());
    EXPECT_FALSE(ctl<listview::ListView>("daten")->isHidden()) << "the load went on to zeigeAbend";
}

TEST_F(EveningTest, ClosingRemembersNameAndDateForTheNextOpening)
{
    load();
    type("Text1", QStringLiteral("Sommerfest"));
    type("Text3", QStringLiteral("01.07.2004"));
    // Command1 closes the window and keeps the typed name and date in the settings.
    clickButton("Command1");
    EXPECT_EQ(s.letzte_bezeichnung, QStringLiteral("Sommerfest"));
    EXPECT_EQ(s.letztes_datum, QStringLiteral("01.07.2004"));
    form = std::make_unique<cashbook::Form2>(s);
    EXPECT_EQ(text("Text1"), QStringLiteral("Sommerfest"));
    EXPECT_EQ(text("Text3"), QStringLiteral("01.07.2004"));

    // With a current evening the file wins over the remembered texts.
    s.akt_abend = 1;
    s.akt_veranstaltung = 1;
    s.write<store::Schiessabend>(1, evening(QStringLiteral("Aus der Datei"), QStringLiteral("02.07.2004"), 1));
    form->close();
    form = std::make_unique<cashbook::Form2>(s);
    EXPECT_EQ(text("Text1"), QString::fromLatin1(field("Aus der Datei", 50)));
    EXPECT_EQ(text("Text3"), QStringLiteral("02.07.2004"));
}

TEST_F(EveningTest, SettlementAsksForReportTenAndShowsThePreview)
{
    int shown = 0;
    // The hook replaces the preview, so the test only counts how often it is called.
    cashbook::Form2::setSettlementPreview([&] { ++shown; });
    load();
    clickButton("Command6");
    EXPECT_EQ(s.letzte_ausgabe, 10);
    EXPECT_EQ(shown, 1);
}

TEST_F(EveningTest, CalendarTakesThePlaceOfTheDateField)
{
    load();
    type("Text3", QStringLiteral("12.03.2004"));
    // Command3 hides the date field and shows the calendar in its place, preset to the date typed.
    clickButton("Command3");
    auto* calendar = ctl<QCalendarWidget>("monat_suche");
    EXPECT_FALSE(calendar->isHidden());
    EXPECT_TRUE(ctl<QLineEdit>("Text3")->isHidden());
    EXPECT_EQ(calendar->selectedDate(), QDate(2004, 3, 12));
    EXPECT_EQ(calendar->pos(), ctl<QLineEdit>("Text3")->pos());
    // A click writes the date back in dd.MM.yyyy form and swaps the two widgets again.
    emit calendar->clicked(QDate(2004, 3, 19));
    EXPECT_EQ(text("Text3"), QStringLiteral("19.03.2004"));
    EXPECT_TRUE(calendar->isHidden());
    EXPECT_FALSE(ctl<QLineEdit>("Text3")->isHidden());

    type("Text3", QStringLiteral("kein Datum"));
    clickButton("Command3");
    // Text that is not a date presets the calendar to today.
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    // A second Command3 with the calendar open hides it again.
    clickButton("Command3");
    EXPECT_TRUE(calendar->isHidden());
}

} // namespace

namespace {

TEST_F(EveningTest, SavingWithoutAStartedEveningGoesToTheErrorDialog)
{
    load();
    // The fields pass all three save checks, but no evening was started with Command2.
    choose("Combo1", 0);
    type("Text1", QStringLiteral("Ohne Nummer"));
    type("Text3", QStringLiteral("12.03.2004"));
    clickButton("Command8");
    ASSERT_EQ(answers->failures().size(), 1);
    // Error 63 is reported in Command8_Click. Nothing is written, and the entry area stays hidden.
    EXPECT_EQ(answers->failures()[0].number, 63);
    EXPECT_EQ(answers->failures()[0].procedure, QStringLiteral("Command8_Click"));
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")).size(), 0);
    EXPECT_TRUE(ctl<QGroupBox>("Frame5")->isHidden()) << "left before the entry area opened";
    // The window goes on: starting an evening and saving works.
    clickButton("Command2");
    type("Text1", QStringLiteral("Mit Nummer"));
    clickButton("Command8");
    EXPECT_EQ(fileBytes(QStringLiteral("Kassenbuch.dat")).size(), 74);
    EXPECT_FALSE(ctl<QGroupBox>("Frame5")->isHidden());
}

} // namespace
