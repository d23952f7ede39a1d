/*
 * Builds the cash book window, keeps at most one of it open, and moves the remembered name and
 * date between the window and the program state. The constructor creates the controls, wires the
 * handlers, centres the window and then runs Form_Load. Form_Load fills the target types, members
 * and events from the state and brings back the current evening. Each load and close step runs as
 * a numbered step of a faultdesk::Procedure. Closing, whether through the window frame or the back
 * button, runs Form_Unload, which writes Text1 and Text3 back into the state.
 */
#include "form2.h"
#include "form2parts.h"

#include "accessiblename.h"
#include "faultdesk.h"
#include "framedlabel.h"
#include "numbers.h"
#include "procedure.h"
#include "programstate.h"
#include "runtimeerror.h"
#include "windows.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <utility>

namespace cashbook {

using namespace form2parts;
using store::shownText;
using store::trimBlanks;

// A QPointer becomes null once the window is deleted, so after a close the next showForm builds a
// fresh window.
QPointer<Form2> Form2::s_open;
// Stays empty until setSettlementPreview is called; Command6_Click then falls back to the window
// registry.
std::function<void()> Form2::s_settlementPreview;

QFont form2parts::arial(double points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A caption's size as adjustSize makes it. The same text in the same font and
// style comes out the same in every window, so it is laid out once: laying out
// the captions is a good part of what building the window costs.
void form2parts::adjustCaption(QLabel* label)
{
    // One cache for every label in every window for the whole run; entries are only ever added.
    static QHash<QString, QSize> sizes;
    // Polishing first lets the style set the font, so the key holds the font the label is really
    // drawn with.
    label->ensurePolished();
    // The parts are joined with a separator, so two different text and font pairs cannot produce
    // the same key. A change of DPI or style gives a new key and a fresh layout.
    const QString key = label->text() + QChar(u'\x1f') + label->font().key() + QChar(u'\x1f')
        + QString::number(label->logicalDpiY()) + QChar(u'\x1f') + label->style()->name();
    const auto known = sizes.constFind(key);
    if (known != sizes.constEnd()) {
        label->resize(*known);
        return;
    }
    label->adjustSize();
    sizes.insert(key, label->size());
}

Form2::Form2(store::ProgramState& state, QWidget* parent)
    : QWidget(parent, parent ? Qt::Window : Qt::WindowFlags())
    , m_state(state)
{
    // The controls must exist before connect can reach them. Form_Load comes last, so the window
    // is already placed when the load runs.
    createControls();
    connectHandlers();
    // rect() already has the fixed size from createControls, so the window is centred in the
    // screen's usable area. With no screen it keeps its default position.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Form_Load();
}

Form2::Form2(QWidget* parent)
    : Form2(store::ProgramState::instance(), parent)
{
}

Form2::~Form2() = default;

Form2* Form2::showForm(store::ProgramState& state, QWidget* parent)
{
    // Only the first call, or the first call after a close, builds a window. Later calls ignore
    // state and parent and just bring the open window forward.
    if (!s_open) {
        auto* form = new Form2(state, parent);
        // Deleting on close is what clears s_open.
        form->setAttribute(Qt::WA_DeleteOnClose);
        s_open = form;
    }
    s_open->show();
    s_open->raise();
    s_open->activateWindow();
    return s_open;
}

Form2* Form2::openForm()
{
    return s_open;
}

void Form2::setSettlementPreview(std::function<void()> show)
{
    s_settlementPreview = std::move(show);
}

// ---- Layout -----------------------------------------------------------------

void Form2::createControls()
{
    using platform::units::px;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Kassenbuch bearbeiten"));
    setFixedSize(px(17610), px(10215));
    setFont(arial(9.75));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::colorFromBgr(0x00C0C0C0));
    setPalette(pal);
    setAutoFillBackground(true);

    Command1 = place(new QPushButton(QStringLiteral("zurück"), this), "Command1", 210, 225, 990, 495);
    Command2 = place(new QPushButton(QStringLiteral("Neuer Schießabend"), this), "Command2", 1200, 225, 2415, 495);
    Command8 = place(new QPushButton(QStringLiteral("Schießabend speichern"), this), "Command8", 3615, 225, 2490, 495);
    Command6 = place(new QPushButton(QStringLiteral("Abrechnung Schießabend"), this), "Command6", 6105, 225, 2880, 495);
    cmdKassenabschluss = place(new QPushButton(QStringLiteral("Kassenabschluss…"), this), "cmdKassenabschluss", 8985,
                               225, 2100, 495);

    // Label10 and daten stay hidden until an evening is saved; Command8_Click shows them.
    Label10 = place(new QLabel(QStringLiteral("Favoriten:"), this), "Label10", 225, 960);
    Label10->hide();

    Favorits = place(new listview::ListView(this), "Favorits", 195, 1245, 4770, 8670);
    Favorits->setColumns({QStringLiteral("Nr."), QStringLiteral("Name")}, {900, 3600});

    // Creation order sets the tab order and the stacking, so the entry area comes between the
    // favourites and the purchase list.
    createEntryArea();

    daten = place(new listview::ListView(this), "daten", 5025, 6105, 6840, 3840);
    daten->setColumns({QStringLiteral("DS"), QStringLiteral("Name"), QStringLiteral("Anz."),
                       QStringLiteral("Scheibe"), QStringLiteral("Betrag")},
                      {600, 2500, 700, 1900, 900});
    daten->hide();

    createEveningFrame();
    createSearchFrame();
    // Runs last because it links labels to fields in every frame, so all of them must already
    // exist.
    nameControls();
}

void Form2::nameControls()
{
    // Fields are announced by their labels (a combo box takes its name from nowhere else).
    Label13->setBuddy(Combo1);
    Label4->setBuddy(Text1);
    Label5->setBuddy(Text3);
    Label7->setBuddy(Text4);
    Label8->setBuddy(Text5);
    Label9->setBuddy(Text6);
    Label15->setBuddy(Text8);
    Label16->setBuddy(Text9);
    Label17->setBuddy(Text10);
    Label14->setBuddy(sevLabel1);
    Label2->setBuddy(Text7);
    Label1->setBuddy(Combo2);
    Label3->setBuddy(Text2);
    Label11->setBuddy(Label6);
    Label12->setBuddy(sevLabel2);
    Label10->setBuddy(Favorits);
    // Lists by what they list, controls without a caption of their own by what they do.
    Favorits->setAccessibleName(QStringLiteral("Favoriten"));
    daten->setAccessibleName(QStringLiteral("Einkäufe des Schießabends"));
    mgl->setAccessibleName(QStringLiteral("Mitgliederliste"));
    Command3->setAccessibleName(QStringLiteral("Datum im Kalender wählen"));
    platform::nameGroupBoxes(this);
    // Empty values still give the three value labels an announced name before any number or price
    // exists.
    showStartNumber({});
    showSinglePrice({});
    showTotal({});
}

void Form2::showStartNumber(const QString& value)
{
    platform::showValue(sevLabel1, QStringLiteral("Startnummer"), value);
}

void Form2::showSinglePrice(const QString& value)
{
    platform::showValue(Label6, QStringLiteral("Einzelpreis"), value);
}

void Form2::showTotal(const QString& value)
{
    platform::showValue(sevLabel2, QStringLiteral("Gesamtpreis"), value);
}

void Form2::connectHandlers()
{
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(cmdKassenabschluss, &QPushButton::clicked, this, [this] { cmdKassenabschluss_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    // activated fires only on a user's choice, not on setCurrentIndex, so Form_Load calls
    // Combo1_Click and Combo2_Click itself.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    // eventFilter sees Text2's key events, which is where the Enter handling for
    // m_enterPressedHere takes place.
    Text2->installEventFilter(this);
    // Also when the program sets the box; fav_sperre tells the two apart.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Favorits, &listview::ListView::itemClick, this, [this](QTreeWidgetItem* item) { Favorits_ItemClick(item); });
    connect(Favorits, &listview::ListView::mouseUp, this,
            [this](int button, int shift, double x, double y) { Favorits_MouseUp(button, shift, x, y); });
    connect(mgl, &listview::ListView::itemClick, this, [this](QTreeWidgetItem* item) { mgl_ItemClick(item); });
    connect(mgl, &listview::ListView::columnClick, this, [this](int column) { mgl_ColumnClick(column); });
}

void Form2::closeEvent(QCloseEvent* event)
{
    // The text fields are saved before the close is accepted; after that, WA_DeleteOnClose deletes
    // the window.
    Form_Unload();
    event->accept();
}

// ---- Small helpers -------------------------------------------------------------

void Form2::selectListIndex(QComboBox* combo, int index)
{
    // An index of -1 is rejected as well. With 3 items, index 3 raises the error and the combo box
    // stays unchanged.
    if (index < 0 || index >= combo->count())
        platform::raiseError(platform::ErrInvalidProperty);
    combo->setCurrentIndex(index);
}

// ---- Loading and closing ----------------------------------------------------

void Form2::Form_Load()
{
    // Each p(number, step) runs one step under that number; the loops below test p.left() so that
    // they stop once the procedure has been left.
    faultdesk::Procedure p(Module, QStringLiteral("Form_Load"), QStringLiteral("Private Sub Form_Load()"));
    // While laden is true, Combo1_Click does not move the focus to Text1.
    p(50010, [&] { laden = true; });
    // Restores the last date and name; step 50150 overwrites both when there is a current evening.
    p(50020, [&] { Text3->setText(m_state.letztes_datum); });
    p(50030, [&] { Text1->setText(m_state.letzte_bezeichnung); });
    // The search frame takes the same place as the evening frame.
    p(50040, [&] { Frame2->move(Frame1->pos()); });
    p(50050, [&] {
        // The calendar may not exist yet, so the flag tells calendar() to put it over the date
        // field when it is built.
        m_calendarOnDateField = true;
        if (monat_suche)
            monat_suche->move(Text3->pos());
    });
    p(50060, [&] { showSinglePrice({}); });
    p(50070, [&] { showTotal({}); });

    // Target types with their prices.
    const int64_t scheiben = m_state.countOf<store::Scheibe>();
    // Record numbers start at 1.
    for (int64_t i = 1; i <= scheiben && !p.left(); ++i) {
        p(50080, [&] { Combo2->addItem(trimBlanks(shownText(m_state.read<store::Scheibe>(i).bezeichnung))); });
        p(50090, [&] {
            // Price slot i belongs to type i, and slot 0 is never filled, so 101 slots hold types
            // 1 to 100. Type 101 raises ErrSubscript.
            if (i > int64_t(preise.size()) - 1)
                platform::raiseError(platform::ErrSubscript);
            preise[size_t(i)] = m_state.records.scheibe.betrag;
        });
    }
    // No type is chosen until one is selected.
    p(50091, [&] { Combo2->setCurrentIndex(-1); });
    p(50100, [&] {
        // akt_serie counts from 1, so type 3 is combo index 2.
        if (m_state.akt_serie > 0) {
            m_scheibe = m_state.read<store::Scheibe>(m_state.akt_serie);
            selectListIndex(Combo2, m_state.akt_serie - 1);
            Combo2_Click();
        }
    });

    // The member search, then the favourites.
    mgl->setUpdatesEnabled(false);
    const int64_t mitglieder = m_state.countOf<store::Mitglied>();
    listview::FillBatch mglBatch(mgl, qsizetype(mitglieder));
    bool gelesen = false;
    // One row object serves every member.
    MemberRow row;
    for (int64_t i = 1; i <= mitglieder && !p.left(); ++i) {
        p(50110, [&] {
            // The member read last counts as taken over; it is copied once, after the loop.
            const store::Mitglied& m = m_state.read<store::Mitglied>(i);
            gelesen = true;
            row.addTo(mgl, i, m);
        });
    }
    // Only when at least one member was read and the load is still marked as running.
    if (gelesen && laden)
        m_mitglied = m_state.records.mitglied;
    mglBatch.finish();
    mgl->setUpdatesEnabled(true);
    // Runs after the member list is filled.
    p(50120, [&] { zeige_favorit(); });

    // Events.
    for (int64_t i = 1; i <= m_state.anzahl_veranstaltungen && !p.left(); ++i)
        p(50130, [&] { Combo1->addItem(trimBlanks(shownText(m_state.read<store::Veranstaltung>(i).bezeichnung))); });
    p(50131, [&] { Combo1->setCurrentIndex(-1); });
    p(50140, [&] {
        if (m_state.akt_veranstaltung > 0) {
            m_veranstaltung = m_state.read<store::Veranstaltung>(m_state.akt_veranstaltung);
            // akt_veranstaltung counts from 1 like akt_serie; the event is read before selecting,
            // so Combo1_Click works on it.
            selectListIndex(Combo1, m_state.akt_veranstaltung - 1);
            Combo1_Click();
            Frame4->setVisible(m_veranstaltung.mehrtaegig >= 1);
        }
    });

    // The current evening.
    p(50150, [&] {
        // The evening's own name and date replace the ones restored from the state.
        if (m_state.akt_abend > 0) {
            m_abend = m_state.read<store::Schiessabend>(m_state.akt_abend);
            Text1->setText(shownText(m_abend.bezeichnung));
            Text3->setText(shownText(m_abend.datum));
            Text4->setText(QString::number(m_abend.teilnehmerzahl));
            Text5->setText(QString::number(m_abend.serienzahl));
            Text6->setText(platform::formatNumber(m_abend.einnahmen, QStringLiteral("##0.00")));
        }
    });
    p(50160, [&] {
        // Without both an evening and an event there is nothing to book to; Command8_Click shows
        // these again.
        if (m_state.akt_abend == 0 || m_state.akt_veranstaltung == 0) {
            Command5->hide();
            Favorits->hide();
            Frame5->hide();
        }
    });
    // Runs only after the current event and evening are known, because the listing filters on
    // them.
    p(50170, [&] { zeigeAbend(); });
    // Cleared only at the very end, so every handler called during the load sees laden set.
    p(50180, [&] { laden = false; });
}

void Form2::Form_Unload()
{
    faultdesk::Procedure p(Module, QStringLiteral("Form_Unload"), QStringLiteral("Private Sub Form_Unload(Cancel As Integer)"));
    // Cancel is logged as 0; nothing here stops the close.
    p.param(QStringLiteral("Cancel"), 0);
    p(50010, [&] { m_state.letzte_bezeichnung = Text1->text(); });
    p(50020, [&] { m_state.letztes_datum = Text3->text(); });
}

void Form2::Command1_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command1_Click"), QStringLiteral("Private Sub Command1_Click()"));
    // close() triggers closeEvent, and Form_Unload then writes the same two values again.
    p(50010, [&] { m_state.letzte_bezeichnung = Text1->text(); });
    p(50020, [&] { m_state.letztes_datum = Text3->text(); });
    p(50030, [&] { close(); });
}

} // namespace cashbook
