#pragma once
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace store {
class ProgramState;
}

namespace reports {

// "Ausgaben": the choice of a report and its selection. The choice goes into
// the shared settings (saved to config.ini at the end of the program) and
// "Ausgabe starten" shows the preview "vorschau", which draws the report.
//
// A top-level window that deletes itself when closed; not modal.
class Form5 : public QWidget {
    Q_OBJECT
public:
    explicit Form5(store::ProgramState& state, QWidget* parent = nullptr);

    void Form_Load();
    void ausgabe_Click(int Index);
    void sorter_Click(int Index);
    void Combo2_Click();
    void Combo1_Click();
    void Combo3_Click();
    void Command1_Click();
    void Command2_Click();

    // Record numbers of the entries of Combo3 by position; position 0 is "Alle" (0).
    std::vector<int16_t> abend_nr;
    // The same for the events listed in Combo1: two events may share a name.
    std::vector<int16_t> veranstaltung_nr;

    // Index 1..5 and 1..2 as the window names them; element 0 is unused.
    std::array<QRadioButton*, 6> ausgabe{};
    // "Kassenbericht" (kind 11) of the close chosen in `abschluss`, and
    // "Kassenbuch" (kind 12) of a year, after the others.
    QRadioButton* kassenbericht = nullptr;
    QRadioButton* kassenbuch = nullptr;
    QLabel* abschlussLabel = nullptr;
    QComboBox* abschluss = nullptr;
    std::array<QRadioButton*, 3> sorter{};
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    // The cash closes, newest first, into `abschluss`; the newest chosen.
    void listCloses();
    void createControls();
    // Shows the selection that belongs to report option i.
    void arrange(int i);

    store::ProgramState& m_state;
};

} // namespace reports
