#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>

class QPushButton;

namespace faultdesk {
class Procedure;
}

// The main window "Zielkasse V1.0": start-up, one button per task, and the
// shutdown that writes the settings and ends the program.
//
// Plugging in windows: the buttons show the windows registered under their
// names in store::WindowRegistry ("Form2" cash book, "Form5" reports, "Form3"
// target types, "form4" events); app/windowsetup.cpp registers the factories.
// A name without a factory makes its button do nothing. "Mitglieder
// importieren" runs the member-import hook (setMemberImport), which carries out
// the click as statements of Command4_Click's own procedure.
namespace app {

class Form1 : public QWidget {
    Q_OBJECT
public:
    // How the window is being closed (the unload modes of Form_QueryUnload).
    enum UnloadMode : int16_t {
        FormControlMenu = 0,   // close box, system menu
        FormCode = 1,          // "Ende"
        AppWindows = 2,        // the session is ending
    };

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: data directory, "temp", page size, settings, the seven record
    // files. The caller shows the window afterwards.
    void Form_Load();

    void Command1_Click();
    void Command2_Click();
    void Command3_Click(int16_t Index);
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    // Writes the settings and ends the program; never refuses (Cancel stays 0).
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);

    // What "Mitglieder importieren" runs inside Command4_Click's procedure.
    using MemberImport = std::function<void(faultdesk::Procedure&, QWidget*)>;
    static void setMemberImport(MemberImport hook);

    QPushButton* button(const char* objectName) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createButtons();
    // Puts the whole window, frame included, in the centre of the screen.
    void centreOnScreen();
    void shutDownOnce(int16_t unloadMode);

    bool m_shutDown = false;
    // The frame is known only once the window is shown and decorated: centre
    // again until the window was first activated (the user has not moved it yet).
    bool m_centring = true;
    int16_t m_pendingMode = FormControlMenu;
};

} // namespace app
