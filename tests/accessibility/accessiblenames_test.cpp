// Screen readers and automation find a control by its accessible name: every
// control of a window has one, not empty, and no two alike.
#include "faultdeskdialog.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "faultdesk.h"
#include "messagebox.h"
#include "programstate.h"
#include "records.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The name a screen reader announces. Qt 6.4 names a combo box by its current
// value and announces its buddy label through the "labelled by" relation.
QString nameOf(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return {};
    if (iface->role() == QAccessible::ComboBox) {
        for (const auto& [other, relation] : iface->relations(QAccessible::Label))
            return other->text(QAccessible::Name);
        return {};
    }
    return iface->text(QAccessible::Name);
}

// The window's controls are its named widgets (Qt's own parts are named
// "qt_..."); a label that is another control's buddy is that control's caption.
QStringList nameProblems(QWidget* window)
{
    QStringList problems;
    QHash<QString, QString> owner;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString id = w->objectName();
        if (id.isEmpty() || id.startsWith(QLatin1String("qt_")))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            continue;
        const QString name = nameOf(w).trimmed();
        if (name.isEmpty())
            problems << id + QStringLiteral(": no name");
        else if (owner.contains(name))
            problems << id + QStringLiteral(": \"") + name + QStringLiteral("\" as ") + owner.value(name);
        else
            owner.insert(name, id);
    }
    return problems;
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class AccessibleNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        s.reset();
        s.datenpfad = dir.path() + QLatin1Char('/');
        store::Veranstaltung v;
        v.bezeichnung = QStringLiteral("Pokal");
        v.mehrtaegig = 1;
        v.jahr = 2026;
        store::Scheibe sch;
        sch.bezeichnung = QStringLiteral("Luftgewehr");
        sch.betrag = 2.5;
        sch.nachkauf = 5;
        store::Mitglied m;
        m.name = QStringLiteral("Meier");
        m.vorname = QStringLiteral("Hans");
        m.mitgliedsnr = 1234;
        m.startnr = 7;
        store::Schiessabend a;
        a.bezeichnung = QStringLiteral("Pokal");
        a.datum = QStringLiteral("01.03.2026");
        a.veranstaltung = 1;
        store::Favorit f;
        f.mitgliedsnr = store::Favorit::textOf(1234);
        put(s.dataFile(QStringLiteral("veranstaltung.dat")), v.encode());
        put(s.dataFile(QStringLiteral("scheiben.dat")), sch.encode());
        put(s.dataFile(QStringLiteral("mitglieder.dat")), m.encode());
        put(s.dataFile(QStringLiteral("Kassenbuch.dat")), a.encode());
        put(s.dataFile(QStringLiteral("favoriten.dat")), f.encode());
        s.openAll();
        s.akt_abend = 1;
        s.akt_veranstaltung = 1;
        s.akt_serie = 1;
    }
    void TearDown() override { s.reset(); }

    QTemporaryDir dir;
    store::ProgramState& s = store::ProgramState::instance();
    platform::MessageRecorder messages;
    faultdesk::ScopedAnswers answers;
};

TEST_F(AccessibleNames, EveryControlOfEveryWindowHasItsOwnName)
{
    app::Form1 form1;
    cashbook::Form2 form2(s);
    // The calendar is made on its first use: open it and put it away again.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(form2.findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);
    ASSERT_NE(form2.findChild<QWidget*>(QStringLiteral("monat_suche")), nullptr);
    masterdata::Form3 form3(s);
    masterdata::form4 form4(s);
    faultdesk::FaultDeskDialog desk;
    QWidget* const windows[] = {&form1, &form2, &form3, &form4, &desk};
    for (QWidget* w : windows) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        const QStringList problems = nameProblems(w);
        EXPECT_TRUE(problems.isEmpty()) << w->objectName().toStdString() << ": "
                                        << problems.join(QStringLiteral("; ")).toStdString();
        w->hide();
    }
}

// A field is announced by its label, a list by what it lists, a label that
// shows a value by its caption with the value.
TEST_F(AccessibleNames, FieldsTakeTheirLabelsAndValuesAreAnnounced)
{
    cashbook::Form2 form(s);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto ctl = [&](const char* name) { return form.findChild<QWidget*>(QString::fromLatin1(name)); };
    const struct {
        const char* control;
        const char* name;
    } cases[] = {
        {"Text1", "Bezeichnung des Schießabends:"},
        {"Text2", "Anz.Serien:"},
        {"Text7", "Mitglied:"},
        {"Text8", "Teilnehmer:"},
        {"Combo1", "Veranstaltungstyp:"},
        {"Combo2", "Serientyp:"},
        {"Favorits", "Favoriten"},
        {"Frame4", "Gesamt-Veranstaltung"},
        {"Label6", "Einzelpreis: 2,50€"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameOf(ctl(c.control)).toStdString(), c.name) << c.control;

    // Taking a member over renews the start number's name with its value.
    form.Favorits_ItemClick(form.findChild<QTreeWidget*>(QStringLiteral("Favorits"))->topLevelItem(0));
    form.Favorits_MouseUp(1, 0, 0, 0);
    EXPECT_EQ(nameOf(ctl("sevLabel1")).toStdString(), "Startnummer: 7");
    QTest::keyClicks(static_cast<QLineEdit*>(ctl("Text2")), QStringLiteral("3"));
    EXPECT_EQ(nameOf(ctl("sevLabel2")).toStdString(), "Gesamtpreis: 7,50€");
}

// With assistive technology listening, refilling the lists (a booking, a new
// evening, a favourite) warns about nothing.
TEST_F(AccessibleNames, QuietWhileListsRefillWithAssistiveTechnologyOn)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg)
            warnings << text;
    });
    // Without a real bridge (the offscreen platform), do what one does with
    // every event: look at the object it names.
    const bool bridge = QAccessible::isActive();
    if (!bridge) {
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            QAccessibleInterface* iface = event->accessibleInterface();
            if (!iface)
                return;
            iface->text(QAccessible::Name);
            // A screen reader reads a list again when it changes.
            QAccessibleInterface* list = iface->tableInterface() ? iface : iface->parent();
            if (list && list->tableInterface()) {
                for (int i = 0; i < list->childCount(); ++i) {
                    if (QAccessibleInterface* cell = list->child(i))
                        cell->text(QAccessible::Name);
                }
            }
        });
        QAccessible::setActive(true);
    }
    {
        cashbook::Form2 form(s);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        auto* favourites = form.findChild<QTreeWidget*>(QStringLiteral("Favorits"));
        for (int round = 0; round < 3; ++round) {
            QTest::mouseClick(favourites->viewport(), Qt::LeftButton, {},
                              favourites->visualItemRect(favourites->topLevelItem(0)).center());
            auto* count = form.findChild<QLineEdit*>(QStringLiteral("Text2"));
            QTest::keyClicks(count, QStringLiteral("2"));
            QTest::keyClick(count, Qt::Key_Return);
        }
        // A keyboard user stands in a list with a row chosen while it refills.
        auto* purchases = form.findChild<QTreeWidget*>(QStringLiteral("daten"));
        for (QTreeWidget* list : {favourites, purchases}) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_End);
            QTest::keyClick(list, Qt::Key_Up);
            QTest::keyClick(list, Qt::Key_Space);
            form.findChild<QLineEdit*>(QStringLiteral("Text7"))->setText(QStringLiteral("Meier Hans"));
            if (list == favourites)
                form.zeige_favorit();
            else
                form.Command4_Click();
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Home);
        }
        form.Command2_Click();
        form.zeige_favorit();
    }
    if (!bridge) {
        QAccessible::setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(s.anzahl_teilnehmer, 4);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

} // namespace
