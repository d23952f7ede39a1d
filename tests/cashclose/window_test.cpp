/*
 * Widget tests for the cash-close window. The fixture writes record files for one event, two
 * evenings and four purchases into a temporary folder, and opens the shared program state on them.
 * It then drives the window through its named child controls. A MessageRecorder captures every
 * message box, so tests can check the texts and queue answers. The tests cover refusal to open,
 * live sums, input checks, saving and correcting closes, a close file changed outside the program,
 * closes made stale by later bookings, the report hook, and accessible names.
 */
#include "cashclosewindow.h"
#include "closefile.h"
#include "evening.h"
#include "messagebox.h"
#include "programstate.h"
#include "records.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace cashclose;

namespace {

// Builds one booking of betrag on evening abend of event 1. Every other field is fixed, so only
// amount and evening differ between purchases.
store::Teilnehmer purchase(float betrag, int16_t abend)
{
    store::Teilnehmer t;
    t.serien = 1;
    t.betrag = betrag;
    t.serientyp = QStringLiteral("Luftgewehr");
    t.name = QStringLiteral("Muster Erika");
    t.abend = abend;
    t.veranstaltung = 1;
    return t;
}

// Two saved evenings of the event "Clubabend"; the first with purchases of
// 2,50 € + 7,50 € + 0,10 € (and one of the second evening between them).
class CashCloseWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // ProgramState is a process-wide singleton, so whatever an earlier test left in it must be
        // cleared before the paths are set.
        s.reset();
        // The trailing separator is needed because file names are appended straight onto
        // datenpfad, as inidatei shows.
        s.datenpfad = dir.path() + QLatin1Char('/');
        s.inidatei = s.datenpfad + QStringLiteral("config.ini");
        store::Veranstaltung v;
        v.bezeichnung = QStringLiteral("Clubabend");
        put(v.encode(), store::Veranstaltung::FileName);
        store::Schiessabend a;
        a.bezeichnung = QStringLiteral("Freitagsschießen");
        a.datum = QStringLiteral("06.03.2026");
        a.veranstaltung = 1;
        store::Schiessabend b = a;
        b.datum = QStringLiteral("13.03.2026");
        // Both evening records go into one file in this order. The purchases name them as evenings
        // 1 and 2.
        put(a.encode() + b.encode(), store::Schiessabend::FileName);
        // The 4,00 € purchase of evening 2 sits between those of evening 1. Sums must therefore
        // select by evening, not by position: evening 1 comes to 10,10 € and evening 2 to 4,00 €.
        put(purchase(2.5f, 1).encode() + purchase(4.0f, 2).encode() + purchase(7.5f, 1).encode()
                + purchase(0.1f, 1).encode(),
            store::Teilnehmer::FileName);
        // openAll reads the files written above, so it has to come after every put.
        s.openAll();
        s.akt_abend = 1;
    }
    void TearDown() override
    {
        // The window goes first, while the state it was built on still holds data. The hook is
        // cleared next, because a test may install one that captures its own locals by reference.
        window.reset();
        CashCloseWindow::setReportHook({});
        s.reset();
    }
    void put(const QByteArray& bytes, const char* name)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Returns an empty array while no close has been saved and the file does not exist yet.
    QByteArray closeBytes() const
    {
        QFile f(dir.filePath(QString::fromLatin1(FileName)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void openWindow()
    {
        // Opens the window on the current s.akt_abend, so tests change that value before calling.
        // Any earlier window is destroyed when the pointer is replaced.
        window = std::make_unique<CashCloseWindow>(s, s.akt_abend);
        window->show();
    }
    template <class W>
    W* ctl(const char* name) const
    {
        // ctl looks a control up by object name and records a failure naming the control when it
        // is missing.
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void type(const char* edit, const QString& text)
    {
        // QTest types no umlauts: the text is set as a paste would set it.
        ctl<QLineEdit>(edit)->setText(text);
    }
    // Spin boxes are named "anzahl(row)". As the tests use them, row 3 is 50 €, 5 is 10 €, 9 is
    // 0,50 €, 10 is 0,20 €, 13 is 2 cents and 14 is 1 cent.
    void count(int row, int n) { ctl<QSpinBox>(QStringLiteral("anzahl(%1)").arg(row).toLatin1())->setValue(n); }
    QString shown(const char* label) const { return ctl<QLabel>(label)->text(); }
    QString text(const char* edit) const { return ctl<QLineEdit>(edit)->text(); }
    // Gives one string per close row, with the cells joined by '|', so a whole list can be
    // compared in one step.
    QStringList listed() const
    {
        QStringList rows;
        const QTreeWidget* list = ctl<QTreeWidget>("abschluesse");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells << list->topLevelItem(i)->text(c);
            // The save time changes from run to run, so it is dropped before comparing.
            cells.removeAt(1); // the time
            rows << cells.join(u'|');
        }
        return rows;
    }

    QTemporaryDir dir;
    store::ProgramState& s = store::ProgramState::instance();
    // Records the message boxes shown while the fixture lives, and supplies any answers that were
    // queued.
    platform::MessageRecorder messages;
    std::unique_ptr<CashCloseWindow> window;
};

} // namespace

TEST_F(CashCloseWindowTest, WithoutASavedEveningNothingOpens)
{
    // Only two evenings are saved, so evening 3 has no record.
    s.akt_abend = 3; // taken for a new evening, not yet saved
    EXPECT_EQ(CashCloseWindow::open(s), nullptr);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("Der aktuelle Schießabend ist noch nicht gespeichert")));
}

TEST_F(CashCloseWindowTest, ShowsTheEveningsSumsAsTyped)
{
    openWindow();
    EXPECT_EQ(shown("abend"), QStringLiteral("Freitagsschießen vom 06.03.2026 – Veranstaltung: Clubabend"));
    EXPECT_EQ(shown("einnahmen"), QStringLiteral("10,10 €"));
    EXPECT_EQ(text("anfangsbestand"), QStringLiteral("0,00"));
    // "50.5" is read with a point as the decimal separator: 50,50 + 10,10 income = 60,60 Soll.
    type("anfangsbestand", QStringLiteral("50.5"));
    EXPECT_EQ(shown("soll"), QStringLiteral("60,60 €"));
    count(5, 6);  // 6 × 10 €
    count(10, 2); // 2 × 0,20 €
    // 6 × 10,00 + 2 × 0,20 = 60,40 Ist. Ist − Soll = −0,20, which is shown as a shortfall in red.
    EXPECT_EQ(shown("ist"), QStringLiteral("60,40 €"));
    EXPECT_EQ(shown("differenz"), QStringLiteral("-0,20 € Fehlbetrag"));
    EXPECT_TRUE(ctl<QLabel>("differenz")->styleSheet().contains(QStringLiteral("#c00000")));
    count(14, 30);
    // 30 × 0,01 adds 0,30, so Ist is 60,70, which is 0,10 over Soll.
    EXPECT_EQ(shown("differenz"), QStringLiteral("0,10 € Überschuss"));
    type("entnahme", QStringLiteral("40"));
    // Verbleibt is Ist minus Entnahme: 60,70 − 40,00 = 20,70.
    EXPECT_EQ(shown("verbleibt"), QStringLiteral("20,70 €"));
    // When editing finishes, the field is rewritten in display form.
    emit ctl<QLineEdit>("entnahme")->editingFinished();
    EXPECT_EQ(text("entnahme"), QStringLiteral("40,00"));
    // Named as their captions say.
    EXPECT_EQ(ctl<QSpinBox>("anzahl(3)")->accessibleName(), QStringLiteral("Anzahl 50 €"));
    EXPECT_EQ(ctl<QSpinBox>("anzahl(9)")->accessibleName(), QStringLiteral("Anzahl 0,50 €"));
    EXPECT_EQ(ctl<QLineEdit>("entnahme")->accessibleName(), QStringLiteral("Entnahme (zur Bank)"));
    EXPECT_EQ(ctl<QLabel>("soll")->accessibleName(), QStringLiteral("Soll-Bestand: 60,60 €"));
}

TEST_F(CashCloseWindowTest, RefusedChecksWriteNothing)
{
    openWindow();
    // 1 × 10,00 € against 10,10 € leaves a difference, so a reason and a counter's name become
    // required.
    count(5, 1);
    const struct {
        const char* field;
        const char* value;
        const char* message;
    } cases[] = {
        {"entnahme", "12,5x", "„Entnahme (zur Bank)“: „12,5x“ ist kein Betrag (zum Beispiel 12,50)."},
        {"anfangsbestand", "1.234", "„Anfangsbestand“: „1.234“ ist kein Betrag (zum Beispiel 12,50)."},
    };
    for (const auto& c : cases) {
        messages.clear();
        type(c.field, QString::fromUtf8(c.value));
        EXPECT_FALSE(window->saveClose());
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].contains(QString::fromUtf8(c.message))) << messages.texts()[0].toStdString();
        // Each field is reset to a valid value, so the next case fails only on its own field.
        type(c.field, QStringLiteral("0"));
    }
    // Neither a reason for the difference nor who counted.
    messages.clear();
    // One message names both missing fields, and no close file is created.
    window->findChild<QPushButton*>(QStringLiteral("speichern"))->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("„Begründung“")));
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("„Gezählt von“")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromLatin1(FileName))));
}

TEST_F(CashCloseWindowTest, SavesAndCorrectsKeepingTheFirstClose)
{
    openWindow();
    count(5, 1); // 10,00 € against 10,10 €
    type("begruendung", QStringLiteral("10 Cent Wechselgeld gefehlt"));
    type("gezaehltVon", QStringLiteral("Erika Muster"));
    type("entnahme", QStringLiteral("5,00"));
    // Entnahme is set, so this close also fixes what later evenings start with.
    ASSERT_TRUE(window->saveClose()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("1|10,00 €|-0,10 €|")});

    QTreeWidget* list = ctl<QTreeWidget>("abschluesse");
    list->setCurrentItem(list->topLevelItem(0));
    // Correcting loads the chosen close back into the form, keeps who counted, and shows the field
    // for the correction reason.
    window->findChild<QPushButton*>(QStringLiteral("berichtigen"))->click();
    EXPECT_EQ(text("gezaehltVon"), QStringLiteral("Erika Muster"));
    EXPECT_TRUE(ctl<QLineEdit>("berichtigungsgrund")->isVisibleTo(window.get()));
    // 5 × 0,02 = 0,10 brings Ist to 10,10 and the difference to zero. The emptied Begründung is
    // then no longer required, but a correction reason still is.
    count(13, 5); // five 2-cent coins overlooked
    type("begruendung", QString());
    messages.clear();
    EXPECT_FALSE(window->saveClose()); // no reason for the correction
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("„Grund der Berichtigung“")));
    type("berichtigungsgrund", QStringLiteral("Münzen übersehen"));
    ASSERT_TRUE(window->saveClose()) << messages.texts().join(u'\n').toStdString();

    // The correction is appended as close 2. Close 1 stays in the list and in the file, marked as
    // replaced.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("1|10,00 €|-0,10 €|ersetzt durch Nr. 2"),
                                     QStringLiteral("2|10,10 €|0,00 €|berichtigt Nr. 1")}));
    const CloseBook book = parseCloses(closeBytes());
    EXPECT_EQ(book.firstBroken, 0);
    ASSERT_EQ(book.closes.size(), 2);
    // Amounts are stored in cents: 5,00 € is stored as 500.
    EXPECT_EQ(book.closes[0].entnahme, 500);
    EXPECT_EQ(book.closes[1].ersetzt, 1);
    EXPECT_EQ(book.closes[1].berichtigungsgrund, QStringLiteral("Münzen übersehen"));

    // Counted again, the evening starts from its own change.
    openWindow();
    EXPECT_EQ(text("anfangsbestand"), QStringLiteral("0,00"));
    // The next evening starts with what stayed in the box after the correction.
    s.akt_abend = 2;
    openWindow();
    // Evening 2 starts from the correction, not from close 1: 10,10 Ist − 5,00 Entnahme = 5,10.
    // Close 1 would have given 5,00.
    EXPECT_EQ(text("anfangsbestand"), QStringLiteral("5,10"));
    EXPECT_EQ(shown("einnahmen"), QStringLiteral("4,00 €"));
}

TEST_F(CashCloseWindowTest, ABrokenChainIsReportedOnOpenAndStillAppends)
{
    Kassenabschluss c;
    c.gespeichert = QDateTime(QDate(2026, 3, 6), QTime(23, 0));
    c.abend = 1;
    c.gezaehltVon = QStringLiteral("Erika Muster");
    const QString path = dir.filePath(QString::fromLatin1(FileName));
    // The same close is appended twice to build a chain of two entries.
    appendClose(path, c);
    appendClose(path, c);
    QByteArray bytes = closeBytes();
    // replace changes every occurrence, so both entries are altered outside the program.
    bytes.replace("Erika", "Erica");
    put(bytes, FileName);

    openWindow();
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Die Kassenabschlüsse ab Nr. 1 wurden außerhalb des Programms verändert.")});
    type("gezaehltVon", QStringLiteral("Max"));
    // Nothing is counted against 10,10 € income, so a reason is required; "-" is enough.
    type("begruendung", QStringLiteral("-"));
    EXPECT_TRUE(window->saveClose());
    // Saving despite the broken chain leaves the existing bytes untouched and only appends.
    EXPECT_TRUE(closeBytes().startsWith(bytes));
    EXPECT_EQ(parseCloses(closeBytes()).closes.size(), 3);
}

TEST_F(CashCloseWindowTest, ABookingAfterTheCountMakesItStale)
{
    openWindow();
    count(5, 1);
    type("begruendung", QStringLiteral("-"));
    type("gezaehltVon", QStringLiteral("Erika Muster"));
    ASSERT_TRUE(window->saveClose());
    const QList<Kassenabschluss> closes = parseCloses(closeBytes()).closes;
    // bookingQuestion asks for confirmation only for an evening that already has a close; evening
    // 2 has none, so it returns an empty string.
    EXPECT_EQ(bookingQuestion(closes, 1),
              QStringLiteral("Für diesen Abend wurde die Kasse bereits gezählt (Abschluss Nr. 1). Trotzdem buchen?"));
    EXPECT_EQ(bookingQuestion(closes, 2), QString());

    // A booking on the counted evening after the save marks the close as outdated when the window
    // is opened again, and income rises to 12,60.
    s.append(purchase(2.5f, 1));
    openWindow();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("1|10,00 €|-0,10 €|überholt – bitte neu zählen")});
    EXPECT_EQ(shown("einnahmen"), QStringLiteral("12,60 €"));
}

TEST_F(CashCloseWindowTest, SavingOffersTheCashReport)
{
    QList<int> shownReports;
    // The hook stands in for showing the report and records which close number was asked for.
    CashCloseWindow::setReportHook([&shownReports](const Kassenabschluss& c) { shownReports << c.nummer; });
    openWindow();
    EXPECT_TRUE(ctl<QPushButton>("kassenbericht")->isVisibleTo(window.get()));
    count(5, 1);
    type("begruendung", QStringLiteral("-"));
    type("gezaehltVon", QStringLiteral("Erika Muster"));
    // The queued answer is used by the question that follows the save.
    messages.queue(platform::MsgAnswer::No);
    ASSERT_TRUE(window->saveClose());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Abschluss Nr. 1 gespeichert. Kassenbericht anzeigen?")});
    EXPECT_TRUE(shownReports.isEmpty());
    messages.queue(platform::MsgAnswer::Yes);
    ASSERT_TRUE(window->saveClose());
    EXPECT_EQ(shownReports, QList<int>{2});
    // The button shows the close chosen in the list.
    QTreeWidget* list = ctl<QTreeWidget>("abschluesse");
    // List row 0 is close 1, so the button reports the selected close rather than the latest one.
    list->setCurrentItem(list->topLevelItem(0));
    ctl<QPushButton>("kassenbericht")->click();
    EXPECT_EQ(shownReports, (QList<int>{2, 1}));
}

TEST_F(CashCloseWindowTest, EveryControlHasAName)
{
    openWindow();
    // Every control that can take focus and is visible must carry a non-empty accessible name. The
    // inner line edit of a spin box is skipped.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A spin box's own line edit is announced as the spin box.
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(window.get())
            || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}
