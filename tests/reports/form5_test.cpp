/*
 * Tests Form5, the output selection window, on a ProgramState whose data folder is a temporary one
 * holding four events and five evenings. A factory registered under "vorschau" counts each preview
 * it makes, so tests can tell when a fresh one is built. Tests drive the form through clicks and
 * list picks, then check what it stores in ProgramState, the ini file that ini_readwrite writes,
 * and a recorded report.
 */
#include "faultdesk.h"
#include "drawingsurface.h"
#include "closefile.h"
#include "form5.h"
#include "overview.h"
#include "programstate.h"
#include "settings.h"
#include "windows.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class Form5Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable temporary folder the test stops here.
        ASSERT_TRUE(dir.isValid());
        s.reset();
        // The data path ends in '/' so file names can be appended to it; the ini file lies in that
        // folder.
        s.datenpfad = dir.path() + QLatin1Char('/');
        s.inidatei = s.datenpfad + QStringLiteral("config.ini");
        s.openAll();
        // Two events share a name across years.
        addEvent("Pokal", 2020);                // 1
        addEvent("Königsschießen", 2021);       // 2
        addEvent("Vereinsmeisterschaft", 2021); // 3
        addEvent("Königsschießen", 2022);       // 4
        addEvening("KS Abend 1", 2);            // 1
        addEvening("VM Abend 1", 3);            // 2
        addEvening("KS Abend 2", 2);            // 3
        addEvening("Pokal", 1);                 // 4
        addEvening("KS 2022", 4);               // 5
        // The registry is emptied first so only this fixture's factory answers to "vorschau".
        store::WindowRegistry::instance().clear();
        // Each call of the factory counts one preview; the widget is named "vorschau" so find()
        // can locate it later.
        store::WindowRegistry::instance().registerWindow(QStringLiteral("vorschau"), [this] {
            ++previews;
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("vorschau"));
            return w;
        });
    }
    void TearDown() override
    {
        form.reset();
        // The preview is made without a parent, so the fixture deletes any one still registered.
        if (QWidget* w = store::WindowRegistry::instance().find(QStringLiteral("vorschau")))
            delete w;
        store::WindowRegistry::instance().clear();
        EXPECT_TRUE(answers.failures().isEmpty());
        s.reset();
    }
    void addEvent(const char* name, int16_t jahr)
    {
        store::Veranstaltung v;
        v.bezeichnung = QString::fromUtf8(name);
        v.jahr = jahr;
        s.append(v);
    }
    void addEvening(const char* name, int16_t event)
    {
        store::Schiessabend a;
        a.bezeichnung = QString::fromUtf8(name);
        // All evenings share one date.
        a.datum = QStringLiteral("05.03.2021");
        a.veranstaltung = event;
        s.append(a);
    }
    reports::Form5& open()
    {
        form.reset(new reports::Form5(s));
        // Closing only hides the form; the unique_ptr keeps owning it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        return *form;
    }
    // A pick from a combo box's list, as the user makes it.
    static void pick(QComboBox* combo, const QString& text, int occurrence = 1)
    {
        // Takes the occurrence-th item with the text, so equal names such as the two
        // "Königsschießen" can be told apart; a missing text fails and leaves the helper.
        int index = -1;
        for (int i = 0, seen = 0; i < combo->count(); ++i)
            if (combo->itemText(i) == text && ++seen == occurrence)
                index = i;
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so it is emitted here as a user pick would.
        emit combo->activated(index);
    }
    // Lets the layout follow shown and hidden controls before the next click.
    static void settle() { QCoreApplication::sendPostedEvents(); }
    static QStringList items(const QComboBox* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }

    QTemporaryDir dir;
    store::ProgramState& s = store::ProgramState::instance();
    faultdesk::ScopedAnswers answers;
    std::unique_ptr<reports::Form5> form;
    int previews = 0;
};

TEST_F(Form5Test, OpensWithItsControlsAndNothingPreselected)
{
    // These settings decide Check1 and the sorter choice at opening.
    s.ausgabe_tln = 1;
    s.ausgabe_mitgliederliste = 2;
    reports::Form5& f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ausgaben"));
    // Array members carry their index in parentheses in the object name.
    const char* names[] = {"ausgabe(1)", "ausgabe(2)", "ausgabe(3)", "ausgabe(4)", "ausgabe(5)", "Frame1", "Frame2",
                           "Combo1", "Combo2", "Combo3", "Label1", "Label3", "Check1", "Check2", "sorter(1)",
                           "sorter(2)", "Command1", "Command2"};
    for (const char* name : names)
        EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    const QStringList captions = {"Übersicht Schießabende", "Veranstaltungen", "Mitgliederliste gesamt",
                                  "Teilnehmerliste", "alles"};
    // ausgabe and sorter are indexed from 1.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(f.ausgabe[i]->text(), captions[i - 1]);
    EXPECT_EQ(f.sorter[1]->text(), QStringLiteral("nach Startnr."));
    EXPECT_EQ(f.sorter[2]->text(), QStringLiteral("alphabetisch"));
    EXPECT_EQ(f.Label1->text(), QStringLiteral("Veranstaltung:"));
    EXPECT_EQ(f.Label3->text(), QStringLiteral("Schießabend:"));
    EXPECT_EQ(f.Check1->text(), QStringLiteral("mit Teilnehmer"));
    EXPECT_EQ(f.Check2->text(), QStringLiteral("jeder Serientyp extra"));
    EXPECT_EQ(f.Command1->text(), QStringLiteral("zurück"));
    EXPECT_EQ(f.Command2->text(), QStringLiteral("Ausgabe starten"));
    EXPECT_FALSE(f.Check2->isEnabled());
    EXPECT_TRUE(f.Check1->isChecked());
    EXPECT_TRUE(f.sorter[2]->isChecked());

    // The years run from "Alle" through the current year down to 2019, so the list depends on the
    // clock.
    QStringList years = {"Alle"};
    for (int y = QDate::currentDate().year(); y >= 2019; --y)
        years << QString::number(y);
    EXPECT_EQ(items(f.Combo2), years);
    EXPECT_EQ(f.Combo2->currentText(), QString());
    // The event and evening lists stay empty until a year is picked.
    EXPECT_EQ(f.Combo1->count(), 0);
    EXPECT_EQ(f.Combo3->count(), 0);
}

TEST_F(Form5Test, RememberedChoicesOnOpening)
{
    struct Case {
        int16_t kind;
        int16_t order;
        int chosen;
        int16_t kindAfter;
        int sorterChosen;
    };
    // A kind the window does not offer shows option 1 as a click would; an
    // order outside 1..2 chooses no order and keeps the setting.
    const Case cases[] = {{0, 0, 1, 1, 0}, {10, 7, 1, 1, 0}, {4, 1, 4, 4, 1}, {5, 2, 5, 5, 2}, {-3, -1, 1, 1, 0}};
    for (const Case& c : cases) {
        s.letzte_ausgabe = c.kind;
        s.ausgabe_mitgliederliste = c.order;
        // Each case opens a fresh form that replaces the previous one.
        reports::Form5& f = open();
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(f.ausgabe[i]->isChecked(), i == c.chosen) << c.kind << " " << i;
        EXPECT_EQ(s.letzte_ausgabe, c.kindAfter);
        EXPECT_EQ(f.sorter[1]->isChecked(), c.sorterChosen == 1);
        EXPECT_EQ(f.sorter[2]->isChecked(), c.sorterChosen == 2);
        EXPECT_EQ(s.ausgabe_mitgliederliste, c.order);
        EXPECT_EQ(f.Frame2->isVisible(), c.chosen == 3 || c.chosen == 4);
    }
}

TEST_F(Form5Test, EachOptionArrangesItsSelection)
{
    reports::Form5& f = open();
    struct Case {
        int option;
        bool frame1, frame2, event, evening;
    };
    // Options 3 and 4 show Frame2 instead of Frame1. Within Frame1 the year box is always shown;
    // option 1 adds both the event and evening boxes, option 2 only the event box, and option 5
    // neither.
    const Case cases[] = {{3, false, true, true, true}, {1, true, false, true, true}, {2, true, false, true, false},
                          {5, true, false, false, false}, {4, false, true, true, true}};
    for (const Case& c : cases) {
        f.ausgabe[c.option]->click();
        EXPECT_EQ(s.letzte_ausgabe, c.option);
        EXPECT_EQ(f.Frame1->isVisible(), c.frame1) << c.option;
        EXPECT_EQ(f.Frame2->isVisible(), c.frame2) << c.option;
        EXPECT_EQ(f.Combo2->isVisible(), c.frame1) << c.option;
        EXPECT_EQ(f.Combo1->isVisible(), c.frame1 && c.event) << c.option;
        EXPECT_EQ(f.Label1->isVisible(), c.frame1 && c.event) << c.option;
        EXPECT_EQ(f.Combo3->isVisible(), c.frame1 && c.evening) << c.option;
        EXPECT_EQ(f.Label3->isVisible(), c.frame1 && c.evening) << c.option;
        // The frames share one place.
        if (c.frame2) {
            // Positions are valid only once the posted layout events have been handled.
            settle();
            EXPECT_EQ(f.Frame2->geometry().topLeft(), f.Frame1->geometry().topLeft());
        }
    }
    f.sorter[1]->click();
    // A sorter click stores its index at once.
    EXPECT_EQ(s.ausgabe_mitgliederliste, 1);
    f.sorter[2]->click();
    EXPECT_EQ(s.ausgabe_mitgliederliste, 2);
}

TEST_F(Form5Test, YearEventAndEveningLists)
{
    reports::Form5& f = open();
    pick(f.Combo2, QStringLiteral("2021"));
    // Picking a year lists that year's events in record order, with "Alle" first and nothing
    // selected.
    EXPECT_EQ(items(f.Combo1), QStringList({"Alle", "Königsschießen", "Vereinsmeisterschaft"}));
    EXPECT_EQ(f.Combo1->currentText(), QString());

    // The second listed event is record 3, not 2.
    pick(f.Combo1, QStringLiteral("Vereinsmeisterschaft"));
    // ausgabe_optionen[1] stores the record number of the picked event, not its list position, and
    // the evening box is refilled with that event's evenings.
    EXPECT_EQ(s.ausgabe_optionen[1], 3);
    EXPECT_EQ(items(f.Combo3), QStringList({"Alle", "VM Abend 1"}));
    pick(f.Combo3, QStringLiteral("VM Abend 1"));
    EXPECT_EQ(s.ausgabe_optionen[2], 2);

    // Another year refills the events only; the evenings and both numbers stay.
    pick(f.Combo2, QStringLiteral("Alle"));
    EXPECT_EQ(items(f.Combo1),
              QStringList({"Alle", "Pokal", "Königsschießen", "Vereinsmeisterschaft", "Königsschießen"}));
    EXPECT_EQ(items(f.Combo3), QStringList({"Alle", "VM Abend 1"}));
    EXPECT_EQ(s.ausgabe_optionen[1], 3);
    EXPECT_EQ(s.ausgabe_optionen[2], 2);

    // The second "Königsschießen" is the event of 2022.
    pick(f.Combo1, QStringLiteral("Königsschießen"), 2);
    EXPECT_EQ(s.ausgabe_optionen[1], 4);
    EXPECT_EQ(items(f.Combo3), QStringList({"Alle", "KS 2022"}));
    pick(f.Combo1, QStringLiteral("Königsschießen"), 1);
    EXPECT_EQ(s.ausgabe_optionen[1], 2);
    EXPECT_EQ(items(f.Combo3), QStringList({"Alle", "KS Abend 1", "KS Abend 2"}));
    pick(f.Combo3, QStringLiteral("KS Abend 2"));
    EXPECT_EQ(s.ausgabe_optionen[2], 3);
    pick(f.Combo3, QStringLiteral("Alle"));
    // Picking "Alle" stores 0.
    EXPECT_EQ(s.ausgabe_optionen[2], 0);

    // "Alle" lists every evening of every event, whatever the year.
    pick(f.Combo2, QStringLiteral("2021"));
    // "Alle" as the event lists every evening in record order, even though the year 2021 is
    // picked.
    pick(f.Combo1, QStringLiteral("Alle"));
    EXPECT_EQ(s.ausgabe_optionen[1], 0);
    EXPECT_EQ(items(f.Combo3), QStringList({"Alle", "KS Abend 1", "VM Abend 1", "KS Abend 2", "Pokal", "KS 2022"}));

}

TEST_F(Form5Test, TypingChangesNoChoice)
{
    // Only a pick from a list chooses an event or an evening; a typed text,
    // matching an entry or not, leaves the numbers and so the report alone.
    reports::Form5& f = open();
    QTest::mouseClick(f.ausgabe[1], Qt::LeftButton);
    pick(f.Combo2, QStringLiteral("2021"));
    pick(f.Combo1, QStringLiteral("Königsschießen"));
    pick(f.Combo3, QStringLiteral("KS Abend 2"));
    ASSERT_EQ(s.ausgabe_optionen[1], 2);
    ASSERT_EQ(s.ausgabe_optionen[2], 3);
    const struct {
        QComboBox* combo;
        const char* typed;
    } typing[] = {{f.Combo3, "Unbekannt"}, {f.Combo3, "KS Abend 1"}, {f.Combo1, "Niemand"},
                  {f.Combo1, "Vereinsmeisterschaft"}};
    for (const auto& t : typing) {
        // The field is emptied first, so the typed text replaces the shown one.
        t.combo->lineEdit()->clear();
        QTest::keyClicks(t.combo->lineEdit(), QString::fromUtf8(t.typed));
        EXPECT_EQ(s.ausgabe_optionen[1], 2) << t.typed;
        EXPECT_EQ(s.ausgabe_optionen[2], 3) << t.typed;
        // Nor when the field is left, or Enter is pressed in it.
        emit t.combo->lineEdit()->editingFinished();
        QTest::keyClick(t.combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(s.ausgabe_optionen[1], 2) << t.typed;
        EXPECT_EQ(s.ausgabe_optionen[2], 3) << t.typed;
        EXPECT_EQ(t.combo->currentText(), QString::fromUtf8(t.typed));
    }
    // Starting stores the typed texts in ausgabe_veranst and ausgabe_welcher, while the record
    // numbers keep the picks.
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    EXPECT_EQ(s.ausgabe_veranst, QStringLiteral("Vereinsmeisterschaft"));
    EXPECT_EQ(s.ausgabe_welcher, QStringLiteral("KS Abend 1"));
    // The overview of one evening still shows the evening picked.
    reports::RecordedReport report;
    // The report follows ausgabe_optionen[2], so it shows record 3, "KS Abend 2", and neither
    // typed evening.
    reports::ausgabe_schießabend(report, s);
    ASSERT_EQ(report.pageCount(), 1);
    QStringList texts;
    for (const auto& t : report.page(1).texts())
        texts << t.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("KS Abend 2"))) << texts.join(u',').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("KS Abend 1")));
    EXPECT_FALSE(texts.contains(QStringLiteral("VM Abend 1")));
}

TEST_F(Form5Test, StartStoresTheChoiceAndShowsAFreshPreview)
{
    // Old texts show that starting overwrites them.
    s.ausgabe_jahr = QStringLiteral("2019");
    s.ausgabe_veranst = QStringLiteral("alt");
    s.ausgabe_welcher = QStringLiteral("alt");
    reports::Form5& f = open();
    // Without any choice the texts are stored empty.
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    EXPECT_EQ(s.ausgabe_jahr, QString());
    EXPECT_EQ(s.ausgabe_veranst, QString());
    EXPECT_EQ(s.ausgabe_welcher, QString());
    EXPECT_EQ(previews, 1);
    // QPointer becomes null once the widget is deleted, which shows below whether the first
    // preview was replaced.
    QPointer<QWidget> first = store::WindowRegistry::instance().find(QStringLiteral("vorschau"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());

    QTest::mouseClick(f.ausgabe[2], Qt::LeftButton);
    pick(f.Combo2, QStringLiteral("2021"));
    pick(f.Combo1, QStringLiteral("Vereinsmeisterschaft"));
    // The click flips Check1 from its state at opening before the second start.
    QTest::mouseClick(f.Check1, Qt::LeftButton);
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    // The second start builds a new preview and deletes the first one.
    EXPECT_EQ(previews, 2);
    EXPECT_FALSE(first);
    EXPECT_TRUE(store::WindowRegistry::instance().find(QStringLiteral("vorschau")));

    // ini_readwrite(2) writes the ini file, whose expected bytes fix the key order, CR LF line
    // ends and the Windows-1252 ß in key names. letzte Ausgabe=2 is the option clicked, the event
    // is stored by name, "welcher" stays empty and Ausgabe1=3 matches the record number of the
    // event picked.
    store::ini_readwrite(2);
    QFile ini(s.inidatei);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("[Global]\r\n"
                                        "Ausgabe Schie\xDF" "abend Jahr:=2021\r\n"
                                        "Ausgabe Schie\xDF" "abend welcher:=\r\n"
                                        "Ausgabe Schie\xDF" "abend Veranst:=Vereinsmeisterschaft\r\n"
                                        "Pfad TXT055=\r\n"
                                        "akt.Schie\xDF" "abend=0\r\n"
                                        "akt.Serie=0\r\n"
                                        "max_startnr=0\r\n"
                                        "akt_veranstaltung=0\r\n"
                                        "letzte Ausgabe=2\r\n"
                                        "Ausgabe Schie\xDF" "abend TLN=1\r\n"
                                        "Ausgabe Schie\xDF" "abend Serientyp=0\r\n"
                                        "Ausgabe Mitgliederliste=0\r\n"
                                        "Ausgabe1=3\r\n"
                                        "Ausgabe2=0\r\n"));

    // Command1 hides the window.
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
}

} // namespace

// "Kassenbuch" stands after the other entries and asks for the year only.
TEST_F(Form5Test, TheCashBookOfAYear)
{
    reports::Form5& f = open();
    ASSERT_NE(f.kassenbuch, nullptr);
    EXPECT_EQ(f.kassenbuch->text(), QStringLiteral("Kassenbuch"));
    // The cash book option is stored as option 12, though it is not in the ausgabe array checked
    // above.
    EXPECT_EQ(f.kassenbuch->objectName(), QStringLiteral("ausgabe(12)"));
    settle();
    // After layout it sits below the fifth option.
    EXPECT_GT(f.kassenbuch->y(), f.ausgabe[5]->y());
    QTest::mouseClick(f.kassenbuch, Qt::LeftButton);
    EXPECT_EQ(s.letzte_ausgabe, 12);
    EXPECT_TRUE(f.Combo2->isVisible());
    // Only the year box stays visible; every event, evening and check box control is hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{f.Combo1, f.Label1, f.Combo3, f.Label3, f.Check1, f.Check2})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    pick(f.Combo2, QStringLiteral("2021"));
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    EXPECT_EQ(s.ausgabe_jahr, QStringLiteral("2021"));
    // One preview is made for the cash book start.
    EXPECT_EQ(previews, 1);

    // Opened again, the cash book is still the choice; the others show all their fields again.
    reports::Form5& again = open();
    EXPECT_TRUE(again.kassenbuch->isChecked());
    EXPECT_EQ(s.letzte_ausgabe, 12);
    EXPECT_FALSE(again.Check1->isVisible());
    again.ausgabe[1]->click();
    EXPECT_TRUE(again.Check1->isVisible());
    EXPECT_TRUE(again.Combo1->isVisible());
}

// "Kassenbericht" lists the closes, newest first with their state, and the
// one chosen goes to the preview.
TEST_F(Form5Test, TheCashReportOfAClose)
{
    const QString path = dir.filePath(QString::fromLatin1(cashclose::FileName));
    for (int i = 0; i < 3; ++i) {
        cashclose::Kassenabschluss c;
        c.gespeichert = QDateTime(QDate(2026, 3, 6), QTime(23, 0));
        c.datum = QStringLiteral("06.03.2026");
        c.bezeichnung = QStringLiteral("Freitag");
        // The third close has ersetzt = 1, so it stands for a correction of close 1.
        c.ersetzt = i == 2 ? 1 : 0;
        cashclose::appendClose(path, c);
    }
    reports::Form5& f = open();
    // The list of closes is hidden until option 11 is chosen, and choosing it hides the year box.
    EXPECT_FALSE(f.abschluss->isVisible());
    QTest::mouseClick(f.kassenbericht, Qt::LeftButton);
    EXPECT_EQ(s.letzte_ausgabe, 11);
    EXPECT_TRUE(f.abschluss->isVisible());
    EXPECT_FALSE(f.Combo2->isVisible());
    QStringList listed;
    for (int i = 0; i < f.abschluss->count(); ++i)
        listed << f.abschluss->itemText(i);
    // Closes are numbered in append order and listed newest first; the correction names the close
    // it corrects, and the corrected one names its replacement.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Nr. 3 – 06.03.2026 Freitag (berichtigt Nr. 1)"),
                                   QStringLiteral("Nr. 2 – 06.03.2026 Freitag"),
                                   QStringLiteral("Nr. 1 – 06.03.2026 Freitag (ersetzt durch Nr. 3)")}));
    // Index 2 is the oldest entry, close Nr. 1, so starting stores 1 in kassenabschluss and makes
    // one preview.
    f.abschluss->setCurrentIndex(2);
    QTest::mouseClick(f.Command2, Qt::LeftButton);
    EXPECT_EQ(s.kassenabschluss, 1);
    EXPECT_EQ(previews, 1);
    // Another option hides the list of closes again and brings back the year box.
    f.ausgabe[2]->click();
    EXPECT_FALSE(f.abschluss->isVisible());
    EXPECT_TRUE(f.Combo2->isVisible());
}
