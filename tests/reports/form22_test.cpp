/*
 * Tests Form22, the window that switches the printer, against a printer list the test controls.
 * access() gives the form three functions: one returns `installed`, one makes a position of it
 * current, and one returns `current`. Tests change the system's printers by assigning these
 * fields. A widget named "vorschau" with a line edit "Text4" gives the form a preview field to
 * update. ProgramState is reset before and after each test.
 */
#include "faultdesk.h"
#include "form22.h"
#include "systemprinters.h"
#include "programstate.h"
#include "windows.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A fake system with a printer list that a test may change, and a preview with
// its printer name field.
class Form22Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.reset();
        preview = std::make_unique<QWidget>();
        preview->setObjectName(QStringLiteral("vorschau"));
        // Text4 is a child of the preview and is freed with it.
        text4 = new QLineEdit(preview.get());
        text4->setObjectName(QStringLiteral("Text4"));
        text4->setText(QStringLiteral("alt"));
        preview->show();
    }
    void TearDown() override
    {
        // The form goes before the preview whose field it writes, then the window registry is
        // emptied.
        form.reset();
        preview.reset();
        store::WindowRegistry::instance().clear();
        EXPECT_TRUE(answers.failures().isEmpty());
        s.reset();
    }
    reports::PrinterAccess access()
    {
        // Each call reads the fields as they are then. makeCurrent takes a 0-based position, and
        // an out-of-range position makes `current` an empty QString through QStringList::value.
        return {[this] { return installed; }, [this](int position) { current = installed.value(position); },
                [this] { return current; }};
    }
    reports::Form22& open()
    {
        // Each call builds a fresh Form22 from the current state and deletes any earlier one; with
        // WA_DeleteOnClose off, closing only hides the form and the unique_ptr keeps owning it.
        form.reset(new reports::Form22(s, access()));
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        return *form;
    }
    static void pick(QComboBox* combo, int index)
    {
        // setCurrentIndex does not emit activated, so it is emitted here as a user pick would.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    store::ProgramState& s = store::ProgramState::instance();
    faultdesk::ScopedAnswers answers;
    // Two equal names test which of them a pick resolves to.
    QStringList installed = {"PDF", "Laser", "Laser", "Tinte"};
    QString current = QStringLiteral("PDF");
    std::unique_ptr<QWidget> preview;
    QLineEdit* text4 = nullptr;
    std::unique_ptr<reports::Form22> form;
};

TEST_F(Form22Test, OpensWithThePrintersAndTheChosenOne)
{
    reports::Form22& f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Drucker wechseln"));
    EXPECT_EQ(f.Frame1->title(), QStringLiteral("Drucker"));
    EXPECT_EQ(f.Label1->text(), QStringLiteral("Name:"));
    EXPECT_EQ(f.Command2->text(), QStringLiteral("Drucker wechseln"));
    EXPECT_EQ(f.Command1->text(), QStringLiteral("Abbruch"));
    ASSERT_EQ(f.Combo2->count(), 4);
    EXPECT_EQ(f.Combo2->itemText(3), QStringLiteral("Tinte"));
    // Nothing is shown in the field at opening, since druckerindex is 0 after the reset.
    EXPECT_EQ(f.Combo2->currentText(), QString());

    // The field names the printer in use by its name, wherever the list has
    // it now; a removed one is still named (the preview names it missing).
    struct Case {
        float index;
        QString inUse;
        QStringList printers;
        QString shown;
    };
    // druckerindex is a 1-based position. When it is nonzero the field shows the name of the
    // printer in use, even where that position now holds another name or the printer is gone; 0
    // leaves the field empty.
    const Case cases[] = {{2, "Laser", {"PDF", "Laser", "Laser", "Tinte"}, "Laser"},
                          {4, "Tinte", {"PDF", "Laser", "Laser", "Tinte"}, "Tinte"},
                          {2, "Laser", {"Neu", "Anderer", "Laser"}, "Laser"},
                          {3, "Tinte", {"Neu", "Anderer"}, "Tinte"},
                          {0, "PDF", {"Neu", "PDF"}, ""}};
    for (const Case& c : cases) {
        s.druckerindex = c.index;
        current = c.inUse;
        installed = c.printers;
        EXPECT_EQ(open().Combo2->currentText(), c.shown) << c.index;
    }
}

TEST_F(Form22Test, APickSwitchesAtOnceAndTheFirstOfEqualNamesWins)
{
    reports::Form22& f = open();
    // The pick switches the printer and Text4 at once, but druckerindex stores 2, the 1-based
    // position of the first "Laser", not 3.
    pick(f.Combo2, 2); // the second "Laser"
    EXPECT_EQ(current, QStringLiteral("Laser"));
    EXPECT_EQ(s.druckerindex, 2.0f);
    EXPECT_EQ(text4->text(), QStringLiteral("Laser"));

    // "Abbruch" keeps the printer picked, and the preview names it.
    pick(f.Combo2, 3);
    // 0-based pick 3 is stored as 1-based 4.
    EXPECT_EQ(s.druckerindex, 4.0f);
    // Command1 hides the form without undoing the switch.
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(current, QStringLiteral("Tinte"));
    EXPECT_EQ(text4->text(), QStringLiteral("Tinte"));

    // Opened again it shows the printer picked.
    EXPECT_EQ(open().Combo2->currentText(), QStringLiteral("Tinte"));
}

TEST_F(Form22Test, ListChangedSincePickingUsesTheListOfNow)
{
    reports::Form22& f = open();
    installed = {"Tinte", "PDF"};
    // The pick is resolved by name in the list of now: "Tinte" is at 0-based position 0 there, so
    // druckerindex becomes 1.
    pick(f.Combo2, 3); // "Tinte" in the list as opened, first in the system's list now
    EXPECT_EQ(current, QStringLiteral("Tinte"));
    EXPECT_EQ(s.druckerindex, 1.0f);
    installed = {"PDF"};
    pick(f.Combo2, 3); // gone: nothing changes
    EXPECT_EQ(s.druckerindex, 1.0f);
}

TEST_F(Form22Test, EscPressesDruckerWechseln)
{
    // Esc where the user has the focus: in the printer field, typing.
    reports::Form22& f = open();
    // `current` is changed after the form has opened; Esc must report that printer, not the one at
    // opening.
    current = QStringLiteral("Tinte");
    f.activateWindow();
    // The window must be active for key events to reach the focused widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.Combo2->setFocus();
    QTest::keyClicks(f.Combo2, QStringLiteral("Neu"));
    // An editable combo box may hand focus to its line edit, so either one counts.
    ASSERT_TRUE(f.Combo2->hasFocus() || f.Combo2->lineEdit()->hasFocus());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }));
    // The typed "Neu" switches nothing: Text4 names the printer in use and druckerindex stays 0.
    EXPECT_EQ(text4->text(), QStringLiteral("Tinte"));
    EXPECT_EQ(s.druckerindex, 0.0f);
}

} // namespace

TEST(SystemPrinters, APickBecomesTheCurrentPrinter)
{
    // Uses the real system's printers; the check of makeCurrent is skipped with fewer than two
    // installed.
    const reports::PrinterAccess access = reports::systemPrinterAccess();
    const QStringList names = QPrinterInfo::availablePrinterNames();
    EXPECT_EQ(access.installed(), names);
    if (names.size() < 2)
        GTEST_SKIP() << "needs two printers (scripts/start-test-printers.sh)";
    access.makeCurrent(1);
    EXPECT_EQ(access.currentName(), names[1]);
}
