/*
 * Tests the FaultDeskDialog that FaultDesk holds and reuses. They cover control names and
 * captions, how OnError fills and lays out the dialog, which answer buttons the continuation bits
 * show, answering by a real click on the modal dialog, and the protocol buttons. Most tests queue
 * answers through ScopedAnswers so no window blocks; the modal test clears the answer source so
 * the dialog really opens and a polling timer presses a button.
 */
#include "fixture.h"
#include "procedure.h"

#include "runtimeerror.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using faultdesk::FaultDeskDialog;
using faultdesk::Procedure;

namespace {

void failingProcedure(QStringList& done)
{
    Procedure p("Form2", "Command4_Click", "Private Sub Command4_Click()");
    p(50010, [&] { done << "a"; });
    p(50020, [] { throw platform::RuntimeError(53, QStringLiteral("Datei nicht gefunden")); });
    p(50030, [&] { done << "c"; });
}

template <class T>
T* child(const char* name)
{
    // Finds a child of the single dialog by object name.
    return faultdesk::FaultDesk::instance().dialog().findChild<T*>(QString::fromLatin1(name));
}

// Clicks answer button `index` of the modal dialog as soon as it is shown.
void clickWhenShown(int index, bool escapeFirst = false)
{
    // The modal dialog blocks the caller, so a timer with no parent polls every 5 ms. It acts only
    // once this dialog is visible and is the active modal widget, then stops and deletes itself so
    // each call works alone.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, index, escapeFirst] {
        FaultDeskDialog& dialog = faultdesk::FaultDesk::instance().dialog();
        if (!dialog.isVisible() || QApplication::activeModalWidget() != &dialog)
            return;
        timer->stop();
        timer->deleteLater();
        if (escapeFirst) {
            // Neither Escape nor a close request leaves the dialog.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog.close());
            EXPECT_TRUE(dialog.isVisible());
        }
        // Index i must be the button named "cmdContinue(i)", because answers are taken by index.
        QPushButton* button = dialog.cmdContinue[size_t(index)];
        EXPECT_EQ(button->objectName(), QStringLiteral("cmdContinue(%1)").arg(index));
        QTest::mouseClick(button, Qt::LeftButton);
    });
    timer->start();
}

} // namespace

TEST_F(FaultDeskTest, DialogControlsCarryTheirNamesAndCaptions)
{
    // Calling dialog() first creates the dialog, so the lookups below have children to find.
    desk().dialog();
    const struct {
        const char* name;
        QString text;
    } buttons[] = {
        {"cmdProtocol(0)", "&Drucken"}, {"cmdProtocol(1)", "&Speichern"}, {"cmdProtocol(2)", "&EMail"},
        {"cmdProtocol(3)", "&WWW"}, {"cmdContinue(0)", "Befehl wieder&holen"},
        {"cmdContinue(1)", "Fortsetzen mit &nächsten Befehl"}, {"cmdContinue(2)", "&Prozedur verlassen"},
        {"cmdContinue(3)", "Programm &beenden"},
    };
    for (const auto& b : buttons) {
        auto* button = child<QPushButton>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.text);
    }
    const struct {
        const char* name;
        QString title;
    } frames[] = {
        {"framComment", ""}, {"framFehler", "Fehlerbeschreibung:"}, {"framProtocol", "Fehlerprotokoll ..."},
        {"framCallStack", "CallStack:"}, {"framContinue", "Weiterer Programmablauf..."},
    };
    for (const auto& f : frames) {
        auto* frame = child<QGroupBox>(f.name);
        ASSERT_NE(frame, nullptr) << f.name;
        EXPECT_EQ(frame->title(), f.title);
    }
    const QString titles[] = {"Fehler-Nr:", "Modul:", "Prozedur:", "Zeilen-Nr.:"};
    // lblErrTitel(i) is the caption for the value shown in lblError(i).
    for (int i = 0; i < 4; ++i) {
        auto* title = child<QLabel>(qPrintable(QStringLiteral("lblErrTitel(%1)").arg(i)));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), titles[i]);
        EXPECT_NE(child<QLabel>(qPrintable(QStringLiteral("lblError(%1)").arg(i))), nullptr);
    }
    ASSERT_NE(child<QLabel>("Label1"), nullptr);
    EXPECT_EQ(child<QLabel>("Label1")->text(), " ! ");
    EXPECT_EQ(child<QLabel>("Label1")->font().pointSize(), 36);
    EXPECT_TRUE(child<QLabel>("Label1")->font().bold());
    EXPECT_NE(child<QListWidget>("lstCallStack"), nullptr);
    EXPECT_EQ(child<QLabel>("lblComment")->text(),
              "Es liegt ein Problem vor, mit dem Sie sich an den technischen Support der Muster GmbH\n"
              "wenden sollten. Bitte drucken Sie den Fehlerreport und faxen ihn an 040/12345, oder benutzen\n"
              "Sie die EMail-Funktion. Weitere Hinweise sowie Updates finden Sie im Internet (WWW).");

    FaultDeskDialog& dialog = desk().dialog();
    EXPECT_EQ(dialog.objectName(), "FaultDesk");
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool); // keeps it out of the taskbar
}

TEST_F(FaultDeskTest, OnErrorFillsAndArrangesTheDialog)
{
    faultdesk::ScopedAnswers answers{faultdesk::NextStatement};
    QStringList done;
    failingProcedure(done);
    FaultDeskDialog& dialog = desk().dialog();
    EXPECT_EQ(dialog.windowTitle(), "rangeledger  V1.0.0 - Fehlermeldung");
    EXPECT_EQ(dialog.lblError[0]->text(), "53 (Datei nicht gefunden)");
    EXPECT_EQ(dialog.lblError[1]->text(), "Form2");
    EXPECT_EQ(dialog.lblError[2]->text(), "Command4_Click");
    EXPECT_EQ(dialog.lblError[3]->text(), "50020");
    ASSERT_EQ(dialog.lstCallStack->count(), 1);
    EXPECT_EQ(dialog.lstCallStack->item(0)->text(), "14:03:22 [Form2] Private Sub Command4_Click()");

    // Frames stacked without gaps from the top, 7215 twips wide (481 pixels).
    const struct {
        QGroupBox* frame;
        int top;
        int height;
    } stack[] = {
        {dialog.framComment, 0, 65}, {dialog.framFehler, 65, 105}, {dialog.framProtocol, 170, 49},
        {dialog.framCallStack, 219, 113}, {dialog.framContinue, 332, 57},
    };
    for (const auto& s : stack) {
        EXPECT_EQ(s.frame->geometry(), QRect(0, s.top, 481, s.height)) << qPrintable(s.frame->objectName());
        EXPECT_TRUE(s.frame->isVisibleTo(&dialog));
    }
    // The height is the sum of the frame heights, 332 + 57 = 389. Equal minimum and maximum sizes
    // keep the dialog fixed.
    EXPECT_EQ(dialog.size(), QSize(481, 389));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const QPoint offCentre = dialog.geometry().center() - dialog.screen()->geometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);
    // Only print and save are shown among the protocol buttons.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog.cmdProtocol[size_t(i)]->isVisibleTo(&dialog), i < 2) << i;
}

TEST_F(FaultDeskTest, ContBitsChooseTheAnswerButtons)
{
    faultdesk::ScopedAnswers answers;
    const struct {
        int16_t bits;
        bool visible[4];
    } cases[] = {
        {255, {true, true, true, true}},
        {0b0101, {true, false, true, false}},
        {0b1010, {false, true, false, true}},
        {0, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        // setPendingFailure and OnError are called directly, without a Procedure, to test the
        // button choice alone.
        desk().setPendingFailure(5, "Ungültiger Prozeduraufruf oder ungültiges Argument", 50010);
        desk().OnError("Module1", "rw_num", c.bits);
        // Bit i shows cmdContinue(i): 0b0101 shows buttons 0 and 2, and 255 sets all four low
        // bits.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(desk().dialog().cmdContinue[size_t(i)]->isVisibleTo(&desk().dialog()), c.visible[i])
                << c.bits << " button " << i;
    }
}

TEST_F(FaultDeskTest, ModalDialogAnswersWithThePressedButton)
{
    // With no answer source, the failure opens the real modal dialog.
    desk().setAnswerSource({});
    QApplication::setOverrideCursor(Qt::BusyCursor);
    clickWhenShown(1, true);
    QStringList done;
    failingProcedure(done);
    EXPECT_EQ(done, (QStringList{"a", "c"}));
    EXPECT_EQ(desk().lastAnswer(), faultdesk::NextStatement);
    EXPECT_FALSE(desk().dialog().isVisible());
    // The busy pointer of the failing procedure did not stay.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Hidden, not destroyed: the next failure shows the same window again.
    FaultDeskDialog* first = &desk().dialog();
    clickWhenShown(2);
    done.clear();
    failingProcedure(done);
    EXPECT_EQ(done, QStringList{"a"});
    EXPECT_EQ(&desk().dialog(), first);
    // The call stack keeps the entry of the first failure, so it now holds two.
    EXPECT_EQ(desk().dialog().lstCallStack->count(), 2);
}

TEST_F(FaultDeskTest, SaveButtonOfTheDialogWritesTheErrFile)
{
    faultdesk::ScopedAnswers answers;
    QStringList done;
    failingProcedure(done);
    platform::MessageRecorder messages;
    QTest::mouseClick(desk().dialog().cmdProtocol[1], Qt::LeftButton);
    // The saved file is the protocol text in Latin-1 followed by CRLF. One message confirms the
    // save.
    EXPECT_EQ(readAll(path("rangeledger.ERR")), desk().BuildProtocol().toLatin1() + "\r\n");
    EXPECT_EQ(messages.shown().size(), 1);

    // "&EMail" and "&WWW" do nothing even when clicked.
    messages.clear();
    desk().dialog().cmdProtocol[2]->click();
    desk().dialog().cmdProtocol[3]->click();
    EXPECT_TRUE(messages.shown().isEmpty());
}
