#pragma once
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace listview {
class ListView;
}
namespace store {
class ProgramState;
}

namespace masterdata {

// "Veranstaltungen": the events with their year and whether they span several
// evenings. Events are added and changed, never deleted.
//
// A top-level window that deletes itself when closed; it fills its list when
// it is created (Form_Load).
class form4 : public QWidget {
    Q_OBJECT
public:
    explicit form4(store::ProgramState& state, QWidget* parent = nullptr);

    // 1 while the next save appends a new record, 0 while it overwrites akt_ds.
    float neuer_ds = 0.0f;
    // Record number of the row chosen last, or of the record appended last.
    float akt_ds = 0.0f;

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void daten_ItemClick(QTreeWidgetItem* Item);
    void daten_MouseUp(int Button, int Shift, double x, double y);
    void daten_ColumnClick(int column);
    void zeige_veranstaltung();

    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QCheckBox* Check1 = nullptr;
    listview::ListView* daten = nullptr;

private:
    void createControls();
    // The record akt_ds in the edit fields.
    void showChosenRecord();

    store::ProgramState& m_state;
};

} // namespace masterdata
