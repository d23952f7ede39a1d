/*
 * Builds the main window: six fixed buttons placed in twips and a set background colour, and the
 * start-up routine Form_Load, which fills the shared program state with the data path, opens and
 * recounts each record file and centres the window. Each handler runs its steps through a
 * faultdesk::Procedure that is given the procedure's name and declaration, each step under a
 * number. Closing by any route, whether the Ende button, the window's close box or the session
 * ending, goes through shutDownOnce to Form_QueryUnload, which syncs the files, writes the
 * settings, closes the files and ends the program. The member import button calls a hook set from
 * outside with setMemberImport and does nothing while that hook is empty.
 */
#include "form1.h"

#include "faultdesk.h"
#include "fileutil.h"
#include "framedlabel.h"
#include "memberimport.h"
#include "messagebox.h"
#include "module1.h"
#include "procedure.h"
#include "programstate.h"
#include "runtimeerror.h"
#include "settings.h"
#include "units.h"
#include "windows.h"

#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace app {
namespace {

using platform::units::px;

Form1::MemberImport& memberImportHook()
{
    // One hook for the process, shared by every Form1.
    static Form1::MemberImport hook;
    return hook;
}

struct ButtonSpec {
    const char* name;
    const char* caption;
    int left, top, width, height; // twips
};

// Each name is how createButtons finds its button again to connect it, so a name here and in the
// connect calls must match.
constexpr ButtonSpec Buttons[] = {
    {"Command1", "Ende", 240, 300, 1260, 645},
    {"Command2", "Erfassungen", 1500, 300, 1815, 645},
    {"Command3(0)", "Ausgaben", 3315, 300, 1260, 645},
    {"Command5", "Scheibenarten", 4575, 300, 1995, 645},
    {"Command4", "Mitglieder importieren", 8625, 300, 3180, 645},
    {"Command6", "Veranstaltungen", 8655, 990, 3150, 555},
};

void registerEndActionOnce()
{
    // Once per process, even when several Form1 windows are built.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Ending from the error dialog or by "Ende": the files keep what was written.
    // "Ende" has closed them already, under its error handling; from the error
    // dialog the process ends right after this, so a failure is only shown.
    faultdesk::FaultDesk::instance().addEndProgramAction([] {
        // The end action must not throw; a RuntimeError from closing is shown instead.
        try {
            store::ProgramState::instance().closeFiles();
        } catch (const platform::RuntimeError& error) {
            platform::MessageBoxes::error(nullptr, error.description());
        }
    });
}

} // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Zielkasse V1.0"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::colorFromBgr(0x00C0C0C0));
    setPalette(pal);
    // px turns the twips of the original layout into pixels, as for the buttons.
    resize(px(12360), px(8985));
    createButtons();

    // The session ending closes the main window like any other way.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { shutDownOnce(AppWindows); });
    registerEndActionOnce();
}

Form1::~Form1() = default;

void Form1::createButtons()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    for (const ButtonSpec& b : Buttons) {
        // Parented to the form, which deletes it; the object name is what button() searches for.
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFont(font);
        button->setGeometry(px(b.left), px(b.top), px(b.width), px(b.height));
    }
    // A name missing from Buttons would leave button() null and the click unconnected.
    connect(button("Command1"), &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(button("Command2"), &QPushButton::clicked, this, [this] { Command2_Click(); });
    // The index 0 matches the "(0)" in this button's name.
    connect(button("Command3(0)"), &QPushButton::clicked, this, [this] { Command3_Click(0); });
    connect(button("Command4"), &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(button("Command5"), &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(button("Command6"), &QPushButton::clicked, this, [this] { Command6_Click(); });
}

QPushButton* Form1::button(const char* objectName) const
{
    // Direct children only, so a button of the same name inside a child widget is not found.
    return findChild<QPushButton*>(QString::fromLatin1(objectName), Qt::FindDirectChildrenOnly);
}

void Form1::setMemberImport(MemberImport hook)
{
    memberImportHook() = std::move(hook);
}

void Form1::Form_Load()
{
    faultdesk::Procedure p(QStringLiteral("Form1"), QStringLiteral("Form_Load"),
                           QStringLiteral("Private Sub Form_Load()"));
    store::ProgramState& s = store::ProgramState::instance();

    p(50010, [&] { s.datenpfad = dataDirectory(); });
    p(50020, [&] {
        // No separator is added, so datenpfad is expected to end in one; the same holds for
        // config.ini below.
        const QString temp = s.datenpfad + QStringLiteral("temp");
        // An existing folder is kept; a failed mkdir raises the path error, which this step's
        // procedure handles.
        if (!platform::VBFOLDEREXISTS(temp) && !QDir().mkdir(temp))
            platform::raiseError(platform::ErrPathFileAccess);
    });
    p(50030, [&] { s.inidatei = s.datenpfad + QStringLiteral("config.ini"); });
    p(50040, [&] {
        // Defaults set before the settings step at 50050.
        s.seitenhoehe_cm = 29.0f;
        s.seitenbreite_cm = 21.0f;
        s.kopien = 1.0f;
        s.druckerindex = 0.0f;
    });
    p(50050, [&] { store::ini_readwrite(1); });
    // Each file is opened and then recounted before the next one; the step numbers keep this order
    // visible in a failure report.
    p(50060, [&] { s.open<store::Schiessabend>(); });
    p(50070, [&] { s.recount<store::Schiessabend>(); });
    p(50080, [&] { s.open<store::Mitglied>(); });
    p(50090, [&] { s.recount<store::Mitglied>(); });
    p(50100, [&] { s.open<store::Scheibe>(); });
    p(50110, [&] { s.recount<store::Scheibe>(); });
    p(50120, [&] { s.open<store::Teilnehmer>(); });
    p(50130, [&] { s.recount<store::Teilnehmer>(); });
    p(50140, [&] { s.open<store::Favorit>(); });
    p(50150, [&] { s.recount<store::Favorit>(); });
    p(50160, [&] { s.open<store::Startnummer>(); });
    p(50170, [&] { s.recount<store::Startnummer>(); });
    p(50180, [&] { s.open<store::Veranstaltung>(); });
    p(50190, [&] { s.recount<store::Veranstaltung>(); });
    // After a crash "config.ini" may hold an older max_startnr than the table.
    p(50195, [&] { masterdata::raiseMaxStartnrToTable(s); });
    // Centring is the last step, after all files are open.
    p(50200, [&] { centreOnScreen(); });
}

void Form1::centreOnScreen()
{
    // A window not yet placed on a screen uses the primary one; with no screen at all it stays
    // where it is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // move() places the frame's top-left corner, so centre the frame's rectangle.
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    // The move is skipped when the frame is already centred.
    if (r.topLeft() != pos())
        move(r.topLeft());
}

void Form1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centres on each show while m_centring is still set.
    if (m_centring)
        centreOnScreen();
}

void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The first activation centres once more and clears the flag, so later shows keep wherever the
    // user moved the window.
    if (event->type() == QEvent::ActivationChange && m_centring && isActiveWindow()) {
        centreOnScreen();
        m_centring = false;
    }
}

void Form1::Command1_Click()
{
    faultdesk::Procedure p(QStringLiteral("Form1"), QStringLiteral("Command1_Click"),
                           QStringLiteral("Private Sub Command1_Click()"));
    // FormCode marks an ending started by the form's own button.
    p(50010, [&] { shutDownOnce(FormCode); });
}

void Form1::Command2_Click()
{
    faultdesk::Procedure p(QStringLiteral("Form1"), QStringLiteral("Command2_Click"),
                           QStringLiteral("Private Sub Command2_Click()"));
    p(50010, [&] { store::WindowRegistry::instance().show(QStringLiteral("Form2")); });
}

void Form1::Command3_Click(int16_t Index)
{
    faultdesk::Procedure p(QStringLiteral("Form1"), QStringLiteral("Command3_Click"),
                           QStringLiteral("Private Sub Command3_Click(Index As Integer)"));
    p.param(QStringLiteral("Index"), Index);
    p(50010, [&] { store::WindowRegistry::instance().show(QStringLiteral("Form5")); });
}

void Form1::Command4_Click()
{
    faultdesk::Procedure p(QStringLiteral("Form1"), QStringLiteral("Command4_Click"),
                           QStringLiteral("Private Sub Command4_Click()"));
    // An empty hook leaves the button without effect.
    if (const MemberImport& hook = memberImportHook())
        hook(p, this);
}

void Form1::Command5_Click()
{
    faultdesk::Procedure p(QStringLiteral("Form1"), QStringLiteral("Command5_Click"),
                           QStringLiteral("Private Sub Command5_Click()"));
    p(50010, [&] { store::WindowRegistry::instance().show(QStringLiteral("Form3")); });
}

void Form1::Command6_Click()
{
    faultdesk::Procedure p(QStringLiteral("Form1"), QStringLiteral("Command6_Click"),
                           QStringLiteral("Private Sub Command6_Click()"));
    p(50010, [&] { store::WindowRegistry::instance().show(QStringLiteral("form4")); });
}

void Form1::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode)
{
    faultdesk::Procedure p(QStringLiteral("Form1"), QStringLiteral("Form_QueryUnload"),
                           QStringLiteral("Private Sub Form_QueryUnload(Cancel As Integer, UnloadMode As Integer)"));
    // The parameters are recorded as passed, before Cancel is reset.
    p.param(QStringLiteral("UnloadMode"), UnloadMode);
    p.param(QStringLiteral("Cancel"), Cancel);
    // Closing is never refused.
    Cancel = 0;
    // The records reach the disk before the settings that point at them.
    p(50005, [&] { store::ProgramState::instance().syncFiles(); });
    p(50010, [&] { store::ini_readwrite(2); });
    // A file the system could not store shows when it is closed: closed here,
    // where the error dialog can still name it, not in the end path.
    p(50015, [&] { store::ProgramState::instance().closeFiles(); });
    // Ends at once: no other window's closing steps. Closing is never refused,
    // so leaving after a failure above ends too.
    faultdesk::FaultDesk& desk = faultdesk::FaultDesk::instance();
    // p returns false when its step failed; if EndProgram failed before marking the program ended,
    // it is called once more outside the procedure.
    if (!p(50020, [&] { desk.EndProgram(); }) && !desk.programEnded())
        desk.EndProgram();
}

void Form1::shutDownOnce(int16_t unloadMode)
{
    // Ende, the close box and the session ending can all arrive; only the first runs the closing
    // steps.
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The cancel value is not read, since Form_QueryUnload always sets it to 0.
    int16_t cancel = 0;
    Form_QueryUnload(cancel, unloadMode);
    // Only reached where ending the program is intercepted (tests).
    hide();
}

void Form1::closeEvent(QCloseEvent* event)
{
    shutDownOnce(FormControlMenu);
    // Accepted whatever happened above, since closing is never refused.
    event->accept();
}

} // namespace app
