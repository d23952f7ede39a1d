/*
 * Shows every event record in a list and edits one at a time through the year, name and
 * several-days fields above it. Choosing a row makes it the current record and loads its fields
 * into the form. The new-event button clears the fields and marks the next save as an append.
 * Saving writes the fields into the program state's shared event record, then appends it or
 * overwrites record akt_ds, depending on neuer_ds, and refills the whole list. Each handler runs
 * its statements as numbered steps of a faultdesk::Procedure, which can leave the handler early.
 */
#include "form4.h"

#include "listview.h"
#include "lvwhelpers.h"
#include "messagebox.h"
#include "numbers.h"
#include "procedure.h"
#include "programstate.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

namespace {
// Passed as the module name to every Procedure created in this file.
const QString Module = QStringLiteral("form4");
}

form4::form4(store::ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
{
    setObjectName(QStringLiteral("form4"));
    // The window deletes itself when closed, so the close() in Command1_Click ends its life and a
    // caller must not keep the pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Veranstaltungen"));
    // The controls must exist first, because Form_Load fills the list widget daten.
    createControls();
    Form_Load();
}

void form4::createControls()
{
    auto* label2 = new QLabel(QStringLiteral("Bezeichnung der Veranstaltung:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    label2->setBuddy(Text2);

    auto* label1 = new QLabel(QStringLiteral("Jahr:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaximumWidth(120);
    label1->setBuddy(Text1);

    Check1 = new QCheckBox(QStringLiteral("mehrtägig"), this);
    Check1->setObjectName(QStringLiteral("Check1"));

    daten = new listview::ListView(this);
    daten->setObjectName(QStringLiteral("daten"));
    daten->setAccessibleName(QStringLiteral("Liste der Veranstaltungen"));
    // DS shows the record number i that zeige_veranstaltung writes for each row; the widths are
    // passed on as given.
    daten->setColumns({QStringLiteral("DS"), QStringLiteral("Bezeichnung"), QStringLiteral("Jahr"),
                       QStringLiteral("Tage")},
                      {600, 4000, 900, 1300});

    Command1 = new QPushButton(QStringLiteral("zurück"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Neue Veranstaltung"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("Veranstaltung sichern"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    // Saving stays disabled until Command2 starts a new event or a row is chosen, so a save always
    // has a target: an append, or record akt_ds.
    Command3->setEnabled(false);
    Command4 = new QPushButton(QStringLiteral("Veranstaltung löschen"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setEnabled(false);

    auto* fields = new QGridLayout;
    fields->addWidget(label2, 0, 0);
    fields->addWidget(Text2, 0, 1, 1, 2);
    fields->addWidget(label1, 1, 0);
    fields->addWidget(Text1, 1, 1);
    fields->addWidget(Check1, 1, 2);
    fields->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addWidget(Command4);
    buttons->addStretch(1);
    buttons->addWidget(Command1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(daten, 1);
    layout->addLayout(buttons);
    resize(620, 430);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(daten, &listview::ListView::itemClick, this, [this](QTreeWidgetItem* item) { daten_ItemClick(item); });
    // The mouse release reloads the fields for the row chosen last; the coordinates and keys only
    // go to the procedure as parameters.
    connect(daten, &listview::ListView::mouseUp, this,
            [this](int button, int shift, double x, double y) { daten_MouseUp(button, shift, x, y); });
    connect(daten, &listview::ListView::columnClick, this, [this](int column) { daten_ColumnClick(column); });
}

void form4::Form_Load()
{
    faultdesk::Procedure p(Module, QStringLiteral("Form_Load"), QStringLiteral("Private Sub Form_Load()"));
    // Fills the list once at start. No row is chosen yet, so akt_ds stays 0 and the fields stay
    // empty.
    p(50010, [&] { zeige_veranstaltung(); });
}

void form4::Command1_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command1_Click"), QStringLiteral("Private Sub Command1_Click()"));
    p(50010, [&] { close(); });
}

void form4::Command2_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command2_Click"), QStringLiteral("Private Sub Command2_Click()"));
    // The current year, padded to four digits with zeros: 2024 stays "2024", while 987 would
    // become "0987".
    p(50010, [&] { Text1->setText(QString::number(QDate::currentDate().year()).rightJustified(4, QLatin1Char('0'))); });
    p(50020, [&] { Text2->clear(); });
    // Marks the next save as an append; a later row click sets it back to 0.
    p(50030, [&] { neuer_ds = 1.0f; });
    p(50040, [&] { Command3->setEnabled(true); });
    p(50050, [&] { Text2->setFocus(); });
}

void form4::daten_ItemClick(QTreeWidgetItem* Item)
{
    faultdesk::Procedure p(Module, QStringLiteral("daten_ItemClick"),
                           QStringLiteral("Private Sub daten_ItemClick(ByVal Item As MSComctlLib.ListItem)"));
    p.param(QStringLiteral("Item"), faultdesk::typeParam);
    // The record number is taken from the chosen row's item and kept as a float, like neuer_ds.
    p(50010, [&] { akt_ds = float(listview::ListView::recordNumber(Item)); });
    p(50020, [&] { neuer_ds = 0.0f; });
    p(50030, [&] { Command3->setEnabled(true); });
    // A row chosen by keyboard gets no mouse release: the fields follow the
    // chosen record here, so a save never writes one record's fields into another.
    p(50031, [&] { showChosenRecord(); });
}

void form4::daten_MouseUp(int Button, int Shift, double x, double y)
{
    faultdesk::Procedure p(Module, QStringLiteral("daten_MouseUp"),
                           QStringLiteral("Private Sub daten_MouseUp(Button As Integer, Shift As Integer, "
                                          "x As Single, y As Single)"));
    p.param(QStringLiteral("y"), float(y));
    p.param(QStringLiteral("x"), float(x));
    p.param(QStringLiteral("Shift"), Shift);
    p.param(QStringLiteral("Button"), Button);
    p(50010, [&] { showChosenRecord(); });
}

void form4::showChosenRecord()
{
    // Before any row was chosen there is nothing to show.
    if (akt_ds < 1.0f)
        return;
    // The float is cut to an int64 record number, e.g. akt_ds 3.0 reads record 3.
    const store::Veranstaltung& v = m_state.read<store::Veranstaltung>(int64_t(akt_ds));
    Text1->setText(QString::number(v.jahr));
    Text2->setText(v.bezeichnung);
    // Any value but 0 counts as several days, as the list shows it.
    Check1->setChecked(v.mehrtaegig != 0);
}

void form4::daten_ColumnClick(int column)
{
    faultdesk::Procedure p(Module, QStringLiteral("daten_ColumnClick"),
                           QStringLiteral("Private Sub daten_ColumnClick(ByVal ColumnHeader As MSComctlLib.ColumnHeader)"));
    p.param(QStringLiteral("ColumnHeader"), faultdesk::typeParam);
    p(50010, [&] {
        switch (column) {
        case 0: // DS
            // DS sorts as numbers, so 10 follows 9 rather than 1.
            listview::MultiSortListView(int16_t(column), daten, listview::SortNumber);
            break;
        case 2: // Jahr
            listview::MultiSortListView(int16_t(column), daten, listview::SortDate);
            break;
        default: // Bezeichnung, Tage
            listview::MultiSortListView(int16_t(column), daten, listview::SortText);
            break;
        }
    });
}

void form4::Command3_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command3_Click"), QStringLiteral("Private Sub Command3_Click()"));
    // v is the program state's shared event record, not a copy: only the three fields below are
    // set, and the rest keep whatever the record held before.
    store::Veranstaltung& v = m_state.records.veranstaltung;
    bool refused = false;
    // An empty year refuses the save; a year made only of blanks is not empty and passes this
    // check.
    p(50010, [&] { refused = Text1->text().isEmpty(); });
    if (refused) {
        p(50020, [&] {
            platform::MessageBoxes::error(this, QStringLiteral("Das Jahr muss angegeben werden! Sonst können im "
                                                               "Nachgang keine Auswertungen erstellt werden..."));
        });
        p(50030, [&] { Text1->setFocus(); });
        // Ends the procedure before any field is written, so the record and the list stay as they
        // were.
        p.leave();
        return;
    }
    // The leading number of the text becomes the year, e.g. "2024 Sommer" gives 2024, which is
    // then converted to a 16-bit integer.
    p(50040, [&] { v.jahr = platform::toInt16(platform::leadingNumber(Text1->text())); });
    // Fitted to 50 characters; the list trims the padding when it shows the name.
    p(50050, [&] { v.bezeichnung = store::fitText(Text2->text(), 50); });
    // Stored as 1 or 0; showChosenRecord and the list treat any value other than 0 as several
    // days.
    p(50060, [&] { v.mehrtaegig = Check1->isChecked() ? 1 : 0; });
    p(50070, [&] {
        // In append mode akt_ds becomes the appended record's number. neuer_ds is left at 1 here,
        // so only a row click switches to overwriting.
        if (neuer_ds == 1.0f)
            akt_ds = float(m_state.append(v));
        else
            m_state.write(int64_t(akt_ds), v);
    });
    // Refills the whole list so that the new or changed row shows.
    p(50080, [&] { zeige_veranstaltung(); });
}

void form4::zeige_veranstaltung()
{
    faultdesk::Procedure p(Module, QStringLiteral("zeige_veranstaltung"),
                           QStringLiteral("Private Sub zeige_veranstaltung()"));
    // Drawing is switched off while the rows go in, and it is switched on again on both ways out
    // below.
    p(50010, [&] { daten->setUpdatesEnabled(false); });
    p(50020, [&] { daten->clearRows(); });
    // FillBatch wraps the row inserts into daten until finish() is called below.
    listview::FillBatch batch(daten);
    const int64_t count = m_state.countOf<store::Veranstaltung>();
    // Records are numbered from 1 to countOf; the loop stops early once p has been left.
    for (int64_t i = 1; i <= count && !p.left(); ++i) {
        QString kind;
        // The row below takes its values from the state's shared event record, not from the return
        // value of this call.
        p(50030, [&] { m_state.read<store::Veranstaltung>(i); });
        const store::Veranstaltung& v = m_state.records.veranstaltung;
        p(50040, [&] { kind = v.mehrtaegig != 0 ? QStringLiteral("Mehrtägig") : QStringLiteral("Einzel"); });
        p(50050, [&] {
            // Row for record i: key "k" plus i, DS text i, then name, year and kind joined by
            // tabs. For example, record 3 "Sommerfest" of 2023 with mehrtaegig 1 gives key "k3",
            // "3" and "Sommerfest\t2023\tMehrtägig".
            listview::lvwAddRow(daten, 1, QStringLiteral("k%1").arg(i), std::nullopt, std::nullopt, QString::number(i),
                                v.bezeichnung.trimmed() + QLatin1Char('\t') + QString::number(v.jahr)
                                    + QLatin1Char('\t') + kind);
        });
    }
    batch.finish();
    // Column widths are adjusted only after all rows are in.
    p(50060, [&] { listview::LVColumnWidth(daten, true); });
    p(50070, [&] { daten->setUpdatesEnabled(true); });
    // A list left half filled must still draw.
    if (p.left())
        daten->setUpdatesEnabled(true);
}

} // namespace masterdata
