/*
 * Runs the "Ausgaben" window, where the user picks a report kind and its filters. The kind radio
 * buttons call ausgabe_Click, which stores the kind in letzte_ausgabe and lets arrange show the
 * fields that kind uses. The filters cascade: a year fills the event list, an event fills the
 * evening list, and each list keeps a parallel vector of record numbers so a picked row can be
 * turned into a record number in ausgabe_optionen. "Ausgabe starten" copies the field texts into
 * the program state and opens the preview again.
 */
#include "form5.h"

#include "closefile.h"
#include "messagebox.h"
#include "numbers.h"
#include "procedure.h"
#include "programstate.h"
#include "reporttext.h"
#include "runtimeerror.h"
#include "windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reports {

namespace {
const QString Module = QStringLiteral("Form5");
const QString Alle = QStringLiteral("Alle");
}

Form5::Form5(store::ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
{
    setObjectName(QStringLiteral("Form5"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Ausgaben"));
    createControls();
    Form_Load();
}

void Form5::createControls()
{
    // Index 0 is unused, so ausgabe[i] carries the same number as the kind it stands for.
    const char* captions[] = {nullptr, "Übersicht Schießabende", "Veranstaltungen", "Mitgliederliste gesamt",
                              "Teilnehmerliste", "alles"};
    auto* options = new QVBoxLayout;
    for (int i = 1; i <= 5; ++i) {
        ausgabe[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        ausgabe[i]->setObjectName(QStringLiteral("ausgabe(%1)").arg(i));
        options->addWidget(ausgabe[i]);
        connect(ausgabe[i], &QRadioButton::clicked, this, [this, i] { ausgabe_Click(i); });
    }
    kassenbericht = new QRadioButton(QStringLiteral("Kassenbericht"), this);
    // Given the name and number 11, so it acts as kind 11 beside ausgabe(1)–(5). The Kassenbuch
    // button likewise stands for kind 12.
    kassenbericht->setObjectName(QStringLiteral("ausgabe(11)"));
    options->addWidget(kassenbericht);
    connect(kassenbericht, &QRadioButton::clicked, this, [this] { ausgabe_Click(11); });
    kassenbuch = new QRadioButton(QStringLiteral("Kassenbuch"), this);
    kassenbuch->setObjectName(QStringLiteral("ausgabe(12)"));
    options->addWidget(kassenbuch);
    connect(kassenbuch, &QRadioButton::clicked, this, [this] { ausgabe_Click(12); });
    // Chosen as the window is designed; opening may choose another.
    ausgabe[1]->setChecked(true);
    options->addStretch(1);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto makeCombo = [this](const char* name) {
        auto* combo = new QComboBox(Frame1);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumContentsLength(18);
        return combo;
    };
    Combo2 = makeCombo("Combo2");
    Combo1 = makeCombo("Combo1");
    Combo3 = makeCombo("Combo3");
    Label2 = new QLabel(QStringLiteral("Jahr:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(Combo2);
    Label1 = new QLabel(QStringLiteral("Veranstaltung:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(Combo1);
    Label3 = new QLabel(QStringLiteral("Schießabend:"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setBuddy(Combo3);
    Check1 = new QCheckBox(QStringLiteral("mit Teilnehmer"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new QCheckBox(QStringLiteral("jeder Serientyp extra"), Frame1);
    Check2->setObjectName(QStringLiteral("Check2"));
    // Starts disabled. Its checked state is still stored in ausgabe_serientyp at 1041.
    Check2->setEnabled(false);

    auto* fields = new QGridLayout(Frame1);
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(Combo2, 0, 1);
    fields->addWidget(Label1, 1, 0);
    fields->addWidget(Combo1, 1, 1);
    fields->addWidget(Label3, 2, 0);
    fields->addWidget(Combo3, 2, 1);
    fields->addWidget(Check1, 3, 1);
    fields->addWidget(Check2, 4, 1);
    // Not editable. Each item carries its close number as data (1071), and 1043 reads that data
    // back.
    abschluss = new QComboBox(Frame1);
    abschluss->setObjectName(QStringLiteral("abschluss"));
    abschlussLabel = new QLabel(QStringLiteral("Kassenabschluss:"), Frame1);
    abschlussLabel->setObjectName(QStringLiteral("abschlussLabel"));
    abschlussLabel->setBuddy(abschluss);
    fields->addWidget(abschlussLabel, 5, 0);
    fields->addWidget(abschluss, 5, 1);
    fields->setColumnStretch(1, 1);
    fields->setRowStretch(6, 1);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    sorter[1] = new QRadioButton(QStringLiteral("nach Startnr."), Frame2);
    sorter[1]->setObjectName(QStringLiteral("sorter(1)"));
    sorter[2] = new QRadioButton(QStringLiteral("alphabetisch"), Frame2);
    sorter[2]->setObjectName(QStringLiteral("sorter(2)"));
    auto* order = new QVBoxLayout(Frame2);
    order->addWidget(sorter[1]);
    order->addWidget(sorter[2]);
    order->addStretch(1);
    for (int i = 1; i <= 2; ++i)
        connect(sorter[i], &QRadioButton::clicked, this, [this, i] { sorter_Click(i); });

    Command1 = new QPushButton(QStringLiteral("zurück"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Ausgabe starten"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    // Both frames share one place; only one of them is shown.
    auto* selection = new QGridLayout;
    selection->addWidget(Frame1, 0, 0);
    // Both frames sit in the same grid cell. arrange keeps at most one of them visible.
    selection->addWidget(Frame2, 0, 0);

    auto* top = new QHBoxLayout;
    top->addLayout(options);
    top->addLayout(selection, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    // Only a pick from the list chooses an event or an evening. A combo box
    // would also take a typed text that equals an entry as a pick when the
    // field is left; the typed text stays a text ("Ausgabe starten" stores it).
    for (QComboBox* combo : {Combo1, Combo3})
        QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void Form5::Form_Load()
{
    faultdesk::Procedure p(Module, QStringLiteral("Form_Load"), QStringLiteral("Private Sub Form_Load()"));
    // "Alle" is the first year entry, added before the kind is chosen. The years follow at 875.
    p(50010, [&] { Combo2->clear(); });
    p(50020, [&] { Combo2->addItem(Alle); });
    p(50030, [&] {
        // A kind this window does not offer (none yet, or the settlement) shows the first option.
        if (m_state.letzte_ausgabe == 11 || m_state.letzte_ausgabe == 12) {
            (m_state.letzte_ausgabe == 11 ? kassenbericht : kassenbuch)->setChecked(true);
            ausgabe_Click(m_state.letzte_ausgabe);
            return;
        }
        // Example: letzte_ausgabe 0 or 10 gives kind 1.
        const int kind = m_state.letzte_ausgabe >= 1 && m_state.letzte_ausgabe <= 5 ? m_state.letzte_ausgabe : 1;
        ausgabe[kind]->setChecked(true);
        ausgabe_Click(kind);
    });
    p(50040, [&] {
        // Years run from the current year down to 2019. In 2024 the list is Alle, 2024 … 2019,
        // seven entries.
        for (int year = QDate::currentDate().year(); year >= 2019; --year)
            Combo2->addItem(QString::number(year));
    });
    // No year is picked, so the event and evening lists stay empty until one is chosen.
    p(50050, [&] { Combo2->setCurrentIndex(-1); });
    p(50060, [&] { Check1->setChecked(m_state.ausgabe_tln != 0); });
    p(50070, [&] {
        const int order = m_state.ausgabe_mitgliederliste;
        // Any other stored order leaves both sorter buttons unchecked.
        if (order == 1 || order == 2) {
            sorter[order]->setChecked(true);
            sorter_Click(order);
        }
    });
}

void Form5::arrange(int i)
{
    // Every field is shown first, then the chosen kind hides what it does not use, so nothing
    // stays hidden from a kind picked earlier. Any other kind shows neither frame.
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, Combo2, Label3, Combo3, Label1, Combo1, Check1, Check2})
        w->setVisible(true);
    abschlussLabel->setVisible(i == 11);
    abschluss->setVisible(i == 11);
    Frame1->setVisible(false);
    Frame2->setVisible(false);
    switch (i) {
    case 1:
        Frame1->setVisible(true);
        break;
    case 2:
        Label3->setVisible(false);
        Combo3->setVisible(false);
        Frame1->setVisible(true);
        break;
    case 3:
    case 4:
        Frame2->setVisible(true);
        break;
    case 5:
        for (QWidget* w : std::initializer_list<QWidget*>{Label3, Combo3, Label1, Combo1})
            w->setVisible(false);
        Frame1->setVisible(true);
        break;
    case 11:
        for (QWidget* w : std::initializer_list<QWidget*>{Label2, Combo2, Label3, Combo3, Label1, Combo1, Check1, Check2})
            w->setVisible(false);
        // The list of closes is read again each time kind 11 is chosen.
        listCloses();
        Frame1->setVisible(true);
        break;
    case 12:
        for (QWidget* w : std::initializer_list<QWidget*>{Label3, Combo3, Label1, Combo1, Check1, Check2})
            w->setVisible(false);
        Frame1->setVisible(true);
        break;
    default:
        break;
    }
}

void Form5::ausgabe_Click(int Index)
{
    faultdesk::Procedure p(Module, QStringLiteral("ausgabe_Click"),
                           QStringLiteral("Private Sub ausgabe_Click(Index As Integer)"));
    p.param(QStringLiteral("Index"), int16_t(Index));
    p(50010, [&] { m_state.letzte_ausgabe = int16_t(Index); });
    p(50020, [&] { arrange(Index); });
}

void Form5::sorter_Click(int Index)
{
    faultdesk::Procedure p(Module, QStringLiteral("sorter_Click"),
                           QStringLiteral("Private Sub sorter_Click(Index As Integer)"));
    p.param(QStringLiteral("Index"), int16_t(Index));
    p(50010, [&] { m_state.ausgabe_mitgliederliste = int16_t(Index); });
}

void Form5::Combo2_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Combo2_Click"), QStringLiteral("Private Sub Combo2_Click()"));
    QString year;
    int64_t count = 0;
    p(50010, [&] {
        year = Combo2->currentText();
        count = m_state.countOf<store::Veranstaltung>();
    });
    p(50020, [&] {
        Combo1->clear();
        veranstaltung_nr.clear();
    });
    p(50030, [&] {
        Combo1->addItem(Alle);
        veranstaltung_nr.push_back(0);
    });
    const bool all = year == Alle;
    // Non-numeric text such as "Alle" is handled by the all flag, not by this number.
    const double wanted = platform::leadingNumber(year);
    for (int64_t i = 1; i <= count; ++i) {
        const bool ok = p(50040, [&] {
            // The window's own buffer: the events window keeps its current record.
            const store::Veranstaltung v =
                m_state.fileOf<store::Veranstaltung>().read<store::Veranstaltung>(i);
            if (all || double(v.jahr) == wanted) {
                Combo1->addItem(trimmedField(v.bezeichnung));
                // Combo1 item k belongs to veranstaltung_nr[k]; item 0, "Alle", belongs to 0.
                // Example: events 1–3 of the years 2023, 2024 and 2023 with "2023" picked give
                // Alle, event 1, event 3 and [0, 1, 3].
                veranstaltung_nr.push_back(int16_t(i));
            }
        });
        // When a read step does not succeed, filling stops and the selection is not reset.
        if (!ok)
            return;
    }
    p(50050, [&] { Combo1->setCurrentIndex(-1); });
}

void Form5::Combo1_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Combo1_Click"), QStringLiteral("Private Sub Combo1_Click()"));
    int index = -1;
    int64_t count = 0;
    p(50010, [&] {
        index = Combo1->currentIndex();
        count = m_state.countOf<store::Schiessabend>();
    });
    p(50020, [&] {
        Combo3->clear();
        abend_nr.clear();
    });
    p(50030, [&] {
        Combo3->addItem(Alle);
        abend_nr.push_back(0);
    });
    p(50040, [&] {
        // Stored before the loop, because 1004 reads it back as the filter. A row outside the
        // vector stores 0, just as "Alle" does.
        m_state.ausgabe_optionen[1] =
            index >= 0 && size_t(index) < veranstaltung_nr.size() ? veranstaltung_nr[size_t(index)] : 0;
    });
    const int16_t event = m_state.ausgabe_optionen[1];
    // Event 0 lists the evenings of every event.
    const bool all = event == 0;
    for (int64_t i = 1; i <= count; ++i) {
        const bool ok = p(50050, [&] {
            const store::Schiessabend a = m_state.fileOf<store::Schiessabend>().read<store::Schiessabend>(i);
            if (all || a.veranstaltung == event) {
                Combo3->addItem(trimmedField(a.bezeichnung));
                // abend_nr runs parallel to Combo3 in the same way veranstaltung_nr runs parallel
                // to Combo1.
                abend_nr.push_back(int16_t(i));
            }
        });
        if (!ok)
            return;
    }
    p(50060, [&] { Combo3->setCurrentIndex(-1); });
}

void Form5::Combo3_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Combo3_Click"), QStringLiteral("Private Sub Combo3_Click()"));
    p(50010, [&] {
        const int index = Combo3->currentIndex();
        // "Alle", or a row outside the vector, stores evening 0.
        m_state.ausgabe_optionen[2] = index >= 0 && size_t(index) < abend_nr.size() ? abend_nr[size_t(index)] : 0;
    });
}

void Form5::Command1_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command1_Click"), QStringLiteral("Private Sub Command1_Click()"));
    p(50010, [&] { close(); });
}

void Form5::Command2_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command2_Click"), QStringLiteral("Private Sub Command2_Click()"));
    // The texts are stored, not the picks, so a typed text reaches the state as it stands.
    p(50010, [&] { m_state.ausgabe_jahr = Combo2->currentText(); });
    p(50020, [&] { m_state.ausgabe_welcher = Combo3->currentText(); });
    p(50030, [&] { m_state.ausgabe_tln = Check1->isChecked() ? 1 : 0; });
    p(50040, [&] { m_state.ausgabe_serientyp = Check2->isChecked() ? 1 : 0; });
    p(50050, [&] { m_state.ausgabe_veranst = Combo1->currentText(); });
    // With no close chosen, the empty QVariant gives 0.
    p(50055, [&] { m_state.kassenabschluss = abschluss->currentData().toInt(); });
    p(50060, [&] {
        store::WindowRegistry& windows = store::WindowRegistry::instance();
        // An open preview shows the report it was opened with: make it afresh
        // so it draws the choice just made.
        if (QPointer<QWidget> open = windows.find(QStringLiteral("vorschau"))) {
            open->close();
            delete open.data();
        }
        windows.show(QStringLiteral("vorschau"));
    });
}

void Form5::listCloses()
{
    abschluss->clear();
    cashclose::CloseBook book;
    try {
        // When reading fails, the message is shown and the list stays empty, because it was
        // cleared at 1058.
        book = cashclose::readCloses(m_state.dataFile(QString::fromLatin1(cashclose::FileName)));
    } catch (const platform::RuntimeError& e) {
        platform::MessageBoxes::error(this, e.description());
        return;
    }
    // Newest close first: the list runs from the last stored close to the first.
    for (auto it = book.closes.crbegin(); it != book.closes.crend(); ++it) {
        QString text = QStringLiteral("Nr. %1 – %2 %3").arg(it->nummer).arg(it->datum, it->bezeichnung);
        const QString shownState = cashclose::stateOf(*it, book.closes);
        // The state from stateOf is added in parentheses only when it is not empty.
        if (!shownState.isEmpty())
            text += QStringLiteral(" (") + shownState + u')';
        abschluss->addItem(text, it->nummer);
    }
}

} // namespace reports
