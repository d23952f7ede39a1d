#pragma once
#include <QWidget>
#include <QStringList>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace store {
class ProgramState;
}

namespace reports {

// How the dialog reaches the printers: the installed ones by device name in
// the system's order, and the program's current printer.
struct PrinterAccess {
    std::function<QStringList()> installed;
    // Makes the printer at this 0-based position of `installed` the current one.
    std::function<void(int position)> makeCurrent;
    // The current printer's device name (a failure when there is none).
    std::function<QString()> currentName;
};

// "Drucker wechseln": picks the printer the program prints on. A pick takes
// effect at once and is kept for the run in druckerindex.
//
// A top-level window that deletes itself when closed; not modal.
class Form22 : public QWidget {
    Q_OBJECT
public:
    Form22(store::ProgramState& state, PrinterAccess printers, QWidget* parent = nullptr);

    void Form_Load();
    void Combo2_Click();
    void Command1_Click();
    void Command2_Click();

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    // The preview's printer name, when a preview is open.
    void showPrinterInPreview();

    store::ProgramState& m_state;
    PrinterAccess m_printers;
};

} // namespace reports
