/*
 * Keeps the window that edits "Scheibe" records: a list of all records above three entry fields
 * and four buttons. The constructor builds the controls and then fills the list through
 * zeige_scheiben. Choosing a row sets akt_ds to that record and neuer_ds to 0, while "Neue
 * Scheibe" empties the fields and sets neuer_ds to 1. Saving writes the fields into
 * m_state.records.scheibe, either appends it or overwrites record akt_ds according to neuer_ds,
 * and refills the whole list. Each handler runs its steps through a faultdesk::Procedure, with a
 * trace number for each step.
 */
#include "form3.h"

#include "listview.h"
#include "lvwhelpers.h"
#include "messagebox.h"
#include "numbers.h"
#include "procedure.h"
#include "programstate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

namespace {
const QString Module = QStringLiteral("Form3");
}

Form3::Form3(store::ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
{
    setObjectName(QStringLiteral("Form3"));
    // With this attribute, the close() in Command1_Click also deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Scheibenverwaltung"));
    createControls();
    // Must come after createControls, because zeige_scheiben fills daten.
    Form_Load();
}

void Form3::createControls()
{
    auto* label2 = new QLabel(QStringLiteral("Bezeichnung der Scheibe:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    label2->setBuddy(Text2);

    auto* label1 = new QLabel(QStringLiteral("Betrag:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    label1->setBuddy(Text1);

    auto* label3 = new QLabel(QStringLiteral("Nachkauf:"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    // Starts at "0", which the hint in label4 gives as an open Nachkauf.
    Text3 = new QLineEdit(QStringLiteral("0"), this);
    Text3->setObjectName(QStringLiteral("Text3"));
    label3->setBuddy(Text3);
    auto* label4 = new QLabel(QStringLiteral("0 = offener Nachkauf"), this);
    label4->setObjectName(QStringLiteral("Label4"));

    daten = new listview::ListView(this);
    daten->setObjectName(QStringLiteral("daten"));
    daten->setAccessibleName(QStringLiteral("Liste der Scheibenarten"));
    daten->setColumns({QStringLiteral("DS"), QStringLiteral("Bezeichnung"), QStringLiteral("Betrag"),
                       QStringLiteral("Nachkauf")},
                      {600, 3000, 1200, 1500});

    Command1 = new QPushButton(QStringLiteral("zurück"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Neue Scheibe"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("Scheibe sichern"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    // Save and delete stay disabled until a row is chosen or "Neue Scheibe" is pressed, so saving
    // always has an akt_ds or neuer_ds set first.
    Command3->setEnabled(false);
    Command4 = new QPushButton(QStringLiteral("Scheibe löschen"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setEnabled(false);

    Text1->setMaximumWidth(120);
    Text3->setMaximumWidth(120);

    auto* fields = new QGridLayout;
    fields->addWidget(label2, 0, 0);
    fields->addWidget(Text2, 0, 1, 1, 2);
    fields->addWidget(label1, 1, 0);
    fields->addWidget(Text1, 1, 1);
    fields->addWidget(label3, 2, 0);
    fields->addWidget(Text3, 2, 1);
    fields->addWidget(label4, 2, 2);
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
    resize(560, 430);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(daten, &listview::ListView::itemClick, this, [this](QTreeWidgetItem* item) { daten_ItemClick(item); });
    connect(daten, &listview::ListView::mouseUp, this,
            [this](int button, int shift, double x, double y) { daten_MouseUp(button, shift, x, y); });
    connect(daten, &listview::ListView::columnClick, this, [this](int column) { daten_ColumnClick(column); });
}

void Form3::Form_Load()
{
    faultdesk::Procedure p(Module, QStringLiteral("Form_Load"), QStringLiteral("Private Sub Form_Load()"));
    p(50010, [&] { zeige_scheiben(); });
}

void Form3::Command1_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command1_Click"), QStringLiteral("Private Sub Command1_Click()"));
    p(50010, [&] { close(); });
}

void Form3::Command2_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command2_Click"), QStringLiteral("Private Sub Command2_Click()"));
    p(50010, [&] { Text1->clear(); });
    p(50020, [&] { Text2->clear(); });
    // Marks the next save as an append instead of an overwrite of akt_ds.
    p(50030, [&] { neuer_ds = 1.0f; });
    p(50040, [&] { Command3->setEnabled(true); });
    p(50050, [&] { Text2->setFocus(); });
}

void Form3::daten_ItemClick(QTreeWidgetItem* Item)
{
    faultdesk::Procedure p(Module, QStringLiteral("daten_ItemClick"),
                           QStringLiteral("Private Sub daten_ItemClick(ByVal Item As MSComctlLib.ListItem)"));
    p.param(QStringLiteral("Item"), faultdesk::typeParam);
    // The row's record number becomes the current record, and step 50020 switches saving to
    // overwriting it.
    p(50010, [&] { akt_ds = float(listview::ListView::recordNumber(Item)); });
    p(50020, [&] { neuer_ds = 0.0f; });
    p(50030, [&] { Command3->setEnabled(true); });
    // A row chosen by keyboard gets no mouse release: the fields follow the
    // chosen record here, so a save never writes one record's fields into another.
    p(50031, [&] { showChosenRecord(); });
}

void Form3::daten_MouseUp(int Button, int Shift, double x, double y)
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

void Form3::showChosenRecord()
{
    // Before any row was chosen there is nothing to show.
    if (akt_ds < 1.0f)
        return;
    // Reads record akt_ds and shows it in the fields; a Nachkauf of 0 shows as "0", the open case.
    const store::Scheibe& s = m_state.read<store::Scheibe>(int64_t(akt_ds));
    Text2->setText(s.bezeichnung);
    Text1->setText(platform::numberText(s.betrag));
    Text3->setText(platform::numberTextSingle(s.nachkauf));
}

void Form3::daten_ColumnClick(int column)
{
    faultdesk::Procedure p(Module, QStringLiteral("daten_ColumnClick"),
                           QStringLiteral("Private Sub daten_ColumnClick(ByVal ColumnHeader As MSComctlLib.ColumnHeader)"));
    p.param(QStringLiteral("ColumnHeader"), faultdesk::typeParam);
    p(50010, [&] {
        // Column 0 is the main text, the record number, so it is sorted as numbers (2 before 10).
        // Each click on any header reverses the list's one sort order.
        switch (column) {
        case 0: // DS
            listview::MultiSortListView(int16_t(column), daten, listview::SortNumber);
            break;
        case 2: // Betrag
            listview::MultiSortListView(int16_t(column), daten, listview::SortDate);
            break;
        default: // Bezeichnung, Nachkauf
            listview::MultiSortListView(int16_t(column), daten, listview::SortText);
            break;
        }
    });
}

void Form3::Command3_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command3_Click"), QStringLiteral("Private Sub Command3_Click()"));
    // The fields are written into the shared record buffer of m_state, and this buffer is then
    // appended or written.
    store::Scheibe& s = m_state.records.scheibe;
    bool refused = false;
    // An empty Betrag refuses the save: the procedure shows the message, puts the focus back on
    // Betrag and ends through p.leave(), so nothing is stored.
    p(50010, [&] { refused = Text1->text().isEmpty(); });
    if (refused) {
        p(50020, [&] {
            platform::MessageBoxes::error(this, QStringLiteral("Kostenlose Scheiben werden derzeit nicht unterstützt!"));
        });
        p(50030, [&] { Text1->setFocus(); });
        p.leave();
        return;
    }
    p(50040, [&] { s.bezeichnung = store::fitText(Text2->text(), 30); });
    p(50050, [&] { s.betrag = platform::toDoubleRegional(Text1->text()); });
    p(50060, [&] { s.nachkauf = platform::toSingle(platform::leadingNumber(Text3->text())); });
    p(50070, [&] {
        if (neuer_ds == 1.0f)
            akt_ds = float(m_state.append(s));
        else
            m_state.write(int64_t(akt_ds), s);
    });
    // The list is refilled from the store so that it shows the saved texts.
    p(50080, [&] { zeige_scheiben(); });
}

void Form3::zeige_scheiben()
{
    faultdesk::Procedure p(Module, QStringLiteral("zeige_scheiben"), QStringLiteral("Private Sub zeige_scheiben()"));
    // Updates stay off while the list is cleared and refilled, so it is drawn once at the end
    // instead of once per row.
    p(50010, [&] { daten->setUpdatesEnabled(false); });
    p(50020, [&] { daten->clearRows(); });
    const int64_t count = m_state.countOf<store::Scheibe>();
    // Gets the record count before the loop; finish() is called after the loop even when the loop
    // stopped early.
    listview::FillBatch batch(daten, qsizetype(count));
    // Records are numbered from 1. The loop also ends once the procedure has been left, so no more
    // rows are added after that.
    for (int64_t i = 1; i <= count && !p.left(); ++i) {
        QString limit;
        p(50030, [&] { m_state.read<store::Scheibe>(i); });
        // The row texts are taken from m_state.records.scheibe after the read in step 50030.
        const store::Scheibe& s = m_state.records.scheibe;
        p(50040, [&] {
            // A Nachkauf of 0 shows as "offen"; any other value shows as its trimmed number text
            // followed by " Serie(n)".
            limit = s.nachkauf != 0.0f ? platform::numberTextSingle(s.nachkauf).trimmed() + QStringLiteral(" Serie(n)")
                                       : QStringLiteral("offen");
        });
        p(50050, [&] {
            // Index 1 puts each row first, so record count ends on top and record 1 at the bottom.
            // The key "k" plus the record number is unique per row. The main text, the number,
            // fills the DS column, and the three tab-separated parts fill Bezeichnung, Betrag and
            // Nachkauf.
            listview::lvwAddRow(daten, 1, u'k' + QString::number(i), std::nullopt, std::nullopt, QString::number(i),
                                s.bezeichnung.trimmed() + QLatin1Char('\t') + platform::formatNumber(s.betrag, QStringLiteral("##.00"))
                                    + QLatin1Char('\t') + limit);
        });
    }
    batch.finish();
    // With true, each column becomes wide enough for its header as well as its texts, and never
    // narrower than laid out.
    p(50060, [&] { listview::LVColumnWidth(daten, true); });
    p(50070, [&] { daten->setUpdatesEnabled(true); });
    // A list left half filled must still draw.
    if (p.left())
        daten->setUpdatesEnabled(true);
}

} // namespace masterdata
