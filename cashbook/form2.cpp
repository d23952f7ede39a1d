#include "form2.h"

#include "fieldtext.h"

#include "accessiblename.h"
#include "dates.h"
#include "faultdesk.h"
#include "favourites.h"
#include "fieldtext.h"
#include "framedlabel.h"
#include "listview.h"
#include "lvwhelpers.h"
#include "messagebox.h"
#include "numbers.h"
#include "participanttable.h"
#include "procedure.h"
#include "programstate.h"
#include "runtimeerror.h"
#include "units.h"
#include "windows.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <type_traits>
#include <cstring>
#include <utility>
#include <vector>

namespace cashbook {

QPointer<Form2> Form2::s_open;
std::function<void()> Form2::s_settlementPreview;

namespace {

const QString Module = QStringLiteral("Form2");

using store::shownText;
using store::trimBlanks;

// Texts written into a buffer that a fill reuses row after row.
template <qsizetype N>
using TextBuffer = QVarLengthArray<char16_t, N>;

template <qsizetype N>
QStringView viewOf(const TextBuffer<N>& text)
{
    return QStringView(text.data(), text.size());
}

template <qsizetype N>
QString textOf(const TextBuffer<N>& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), text.size());
}

// Surname trimmed, one blank, the first name as stored (each up to a NUL).
template <qsizetype N>
void writeDisplayName(TextBuffer<N>& out, const store::Mitglied& m)
{
    const QStringView name = store::blanksTrimmed(store::shownView(m.name));
    const QStringView vorname = store::shownView(m.vorname);
    out.resize(name.size() + 1 + vorname.size());
    char16_t* to = out.data();
    if (!name.isEmpty())
        std::memcpy(to, name.data(), size_t(name.size()) * sizeof(char16_t));
    to[name.size()] = u' ';
    if (!vorname.isEmpty())
        std::memcpy(to + name.size() + 1, vorname.data(), size_t(vorname.size()) * sizeof(char16_t));
}

QString displayName(const store::Mitglied& m)
{
    TextBuffer<64> text;
    writeDisplayName(text, m);
    return textOf(text);
}

// A whole number in decimal, as QString::number writes it, with an optional
// first character before it.
template <qsizetype N>
void writeDecimal(TextBuffer<N>& out, qint64 value, char16_t before = 0)
{
    char16_t text[24];
    char16_t* const end = text + 24;
    char16_t* at = end;
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--at = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (value < 0)
        *--at = u'-';
    if (before)
        *--at = before;
    out.resize(end - at);
    std::memcpy(out.data(), at, size_t(end - at) * sizeof(char16_t));
}

QString decimalText(qint64 value, char16_t before = 0)
{
    TextBuffer<24> text;
    writeDecimal(text, value, before);
    return textOf(text);
}

// A member's row of the favourites and the member search: key "k" + record,
// start number, name. The texts go to the list as views of buffers kept
// from row to row, so a row of a large fill allocates only what it keeps.
class MemberRow {
public:
    QTreeWidgetItem* addTo(listview::ListView* list, qint64 record, const store::Mitglied& m)
    {
        writeDecimal(m_key, record, u'k');
        writeDecimal(m_startnr, m.startnr);
        writeDisplayName(m_name, m);
        return listview::lvwAddTextRow(list, 1, viewOf(m_key), viewOf(m_startnr), viewOf(m_name));
    }

private:
    TextBuffer<24> m_key;
    TextBuffer<24> m_startnr;
    TextBuffer<64> m_name;
};

// A list row's key: "k" and the record number.
QString rowKey(qint64 record)
{
    return decimalText(record, u'k');
}

// Fields of a record's raw bytes, read without decoding the whole record
// (the scans of the purchase lines look at a few numbers of every line).
int16_t rawInt16(QByteArrayView bytes, int offset)
{
    if (bytes.size() < offset + 2)
        return 0;
    return qFromLittleEndian<int16_t>(bytes.constData() + offset);
}

int32_t rawInt32(QByteArrayView bytes, int offset)
{
    if (bytes.size() < offset + 4)
        return 0;
    return qFromLittleEndian<int32_t>(bytes.constData() + offset);
}

// Offsets in a purchase line and a member record.
constexpr int TeilnehmerMitgliedsnr = 83;
constexpr int TeilnehmerAbend = 97;
constexpr int TeilnehmerVeranstaltung = 101;
constexpr int MitgliedMitgliedsnr = 40;

// A favourite's text as a member number: error 13 when it is none.
double favouriteNumber(const store::Favorit& f)
{
    return f.number();
}

// The first record of every member number, from one forward scan of the
// member file (the read-ahead serves it): the member a scan from record 1
// stops at. Numbers close together, as members are numbered, go into a table
// by number; scattered ones into a sorted list.
class FirstRecordByNumber {
public:
    template <class NumberAt>
    void build(int64_t records, NumberAt numberAt)
    {
        m_table.clear();
        m_sorted.clear();
        if (records <= 0)
            return;
        std::vector<int32_t> numbers(static_cast<size_t>(records));
        int32_t low = INT32_MAX;
        int32_t high = INT32_MIN;
        for (int64_t j = 1; j <= records; ++j) {
            const int32_t n = numberAt(j);
            numbers[size_t(j - 1)] = n;
            low = std::min(low, n);
            high = std::max(high, n);
        }
        m_low = low;
        if (int64_t(high) - low < 4 * records + 1024) {
            m_table.assign(size_t(int64_t(high) - low + 1), 0);
            for (int64_t j = records; j >= 1; --j)
                m_table[size_t(int64_t(numbers[size_t(j - 1)]) - low)] = j;
            return;
        }
        m_sorted.reserve(size_t(records));
        for (int64_t j = 1; j <= records; ++j)
            m_sorted.emplace_back(numbers[size_t(j - 1)], j);
        std::sort(m_sorted.begin(), m_sorted.end());
    }

    // 0 when no member has that number.
    int64_t value(int32_t number) const
    {
        if (!m_table.empty()) {
            const int64_t at = int64_t(number) - m_low;
            return at >= 0 && at < int64_t(m_table.size()) ? m_table[size_t(at)] : 0;
        }
        const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), std::pair<int32_t, int64_t>(number, 0));
        return it != m_sorted.end() && it->first == number ? it->second : 0;
    }

private:
    std::vector<int64_t> m_table;  // by number - m_low
    int32_t m_low = 0;
    std::vector<std::pair<int32_t, int64_t>> m_sorted;  // (number, record), ascending
};

QFont arial(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A caption's size as adjustSize makes it. The same text in the same font and
// style comes out the same in every window, so it is laid out once: laying out
// the captions is a good part of what building the window costs.
void adjustCaption(QLabel* label)
{
    static QHash<QString, QSize> sizes;
    label->ensurePolished();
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

template <class W>
W* place(W* widget, const char* name, int left, int top, int width = -1, int height = -1)
{
    using platform::units::px;
    widget->setObjectName(QString::fromLatin1(name));
    if (width < 0) {
        if constexpr (std::is_same_v<W, QLabel>)
            adjustCaption(widget);
        else
            widget->adjustSize();
        widget->move(px(left), px(top));
    } else {
        widget->setGeometry(px(left), px(top), px(width), px(height));
    }
    return widget;
}

} // namespace

Form2::Form2(store::ProgramState& state, QWidget* parent)
    : QWidget(parent, parent ? Qt::Window : Qt::WindowFlags())
    , m_state(state)
{
    createControls();
    connectHandlers();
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
    if (!s_open) {
        auto* form = new Form2(state, parent);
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

    Label10 = place(new QLabel(QStringLiteral("Favoriten:"), this), "Label10", 225, 960);
    Label10->hide();

    Favorits = place(new listview::ListView(this), "Favorits", 195, 1245, 4770, 8670);
    Favorits->setColumns({QStringLiteral("Nr."), QStringLiteral("Name")}, {900, 3600});

    createEntryArea();

    daten = place(new listview::ListView(this), "daten", 5025, 6105, 6840, 3840);
    daten->setColumns({QStringLiteral("DS"), QStringLiteral("Name"), QStringLiteral("Anz."),
                       QStringLiteral("Scheibe"), QStringLiteral("Betrag")},
                      {600, 2500, 700, 1900, 900});
    daten->hide();

    createEveningFrame();
    createSearchFrame();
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

void Form2::createEveningFrame()
{
    Frame1 = place(new QGroupBox(QStringLiteral("Schießabend"), this), "Frame1", 11880, 1035, 5010, 8925);

    Label13 = place(new QLabel(QStringLiteral("Veranstaltungstyp:"), Frame1), "Label13", 210, 420);
    Combo1 = place(new QComboBox(Frame1), "Combo1", 1890, 390, 2820, 360);

    Label4 = place(new QLabel(QStringLiteral("Bezeichnung des Schießabends:"), Frame1), "Label4", 210, 1170);
    Text1 = place(new QLineEdit(Frame1), "Text1", 210, 1440, 4560, 375);

    Label5 = place(new QLabel(QStringLiteral("Datum:"), Frame1), "Label5", 210, 2160);
    Text3 = place(new QLineEdit(Frame1), "Text3", 900, 2070, 2700, 390);
    Command3 = place(new QPushButton(QStringLiteral("?"), Frame1), "Command3", 3645, 2055, 495, 405);

    Label7 = place(new QLabel(QStringLiteral("Anzahl Teilnehmer:"), Frame1), "Label7", 840, 2985);
    Text4 = place(new QLineEdit(Frame1), "Text4", 2670, 2880, 945, 400);
    Label8 = place(new QLabel(QStringLiteral("verkaufte Serien:"), Frame1), "Label8", 1080, 3495);
    Text5 = place(new QLineEdit(Frame1), "Text5", 2670, 3412, 945, 400);
    Label9 = place(new QLabel(QStringLiteral("Tageseinnahmen:"), Frame1), "Label9", 1005, 4020);
    Text6 = place(new QLineEdit(Frame1), "Text6", 2670, 3945, 945, 400);

    Frame4 = place(new QGroupBox(QStringLiteral("Gesamt-Veranstaltung"), Frame1), "Frame4", 210, 4500, 4605, 3405);
    Label15 = place(new QLabel(QStringLiteral("Teilnehmer:"), Frame4), "Label15", 1200, 420);
    Text8 = place(new QLineEdit(Frame4), "Text8", 2625, 330, 945, 400);
    Label16 = place(new QLabel(QStringLiteral("Serien:"), Frame4), "Label16", 1200, 990);
    Text9 = place(new QLineEdit(Frame4), "Text9", 2625, 900, 945, 400);
    Label17 = place(new QLabel(QStringLiteral("Einnahmen:"), Frame4), "Label17", 1200, 1500);
    Text10 = place(new QLineEdit(Frame4), "Text10", 2655, 1410, 945, 400);
    Frame4->hide();
}

QCalendarWidget* Form2::calendar()
{
    // Made when first asked for: it stays hidden until then, and building a
    // calendar is a good part of what opening the window costs.
    if (monat_suche)
        return monat_suche;
    // The last child of the frame, so that it covers the fields when shown.
    monat_suche = place(new QCalendarWidget(Frame1), "monat_suche", 315, 6015, 2700, 2820);
    monat_suche->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    monat_suche->setFont(arial(8.25));
    monat_suche->hide();
    monat_suche->setAccessibleName(QStringLiteral("Kalender"));
    if (m_calendarOnDateField)
        monat_suche->move(Text3->pos());
    // In the tab order where the frame's fields end, as if made with them.
    QWidget::setTabOrder(Text10, monat_suche);
    connect(monat_suche, &QCalendarWidget::clicked, this, [this](const QDate& d) { monat_suche_DateClick(d); });
    return monat_suche;
}

void Form2::createEntryArea()
{
    Frame5 = place(new QGroupBox(QStringLiteral("Eingabebereich"), this), "Frame5", 5040, 1095, 6825, 4935);

    Label14 = place(new QLabel(QStringLiteral("StartNr.:"), Frame5), "Label14", 690, 765);
    sevLabel1 = new platform::FramedLabel(Frame5);
    sevLabel1->setFont(arial(15.75));
    sevLabel1->setAlignment(Qt::AlignCenter);
    sevLabel1->setBackColor(Qt::white);
    sevLabel1->setBorderStyle(platform::FramedLabel::SingleBorder);
    place(sevLabel1, "sevLabel1", 1485, 615, 1425, 645);

    Command5 = place(new QPushButton(QStringLiteral("Mitglied suchen"), Frame5), "Command5", 4755, 1050, 1800, 465);

    Label2 = place(new QLabel(QStringLiteral("Mitglied:"), Frame5), "Label2", 525, 1695);
    Text7 = new QLineEdit(Frame5);
    Text7->setFont(arial(12));
    place(Text7, "Text7", 1485, 1605, 5085, 450);

    Check1 = new QCheckBox(QStringLiteral("Favorit"), Frame5);
    Check1->setFont(arial(14.25));
    place(Check1, "Check1", 1470, 2085, 1305, 330);

    Label1 = place(new QLabel(QStringLiteral("Serientyp:"), Frame5), "Label1", 405, 2715);
    Combo2 = new QComboBox(Frame5);
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    // A typed name is booked as typed: no completion to an existing type.
    Combo2->setCompleter(nullptr);
    Combo2->setFont(arial(12));
    place(Combo2, "Combo2", 1485, 2670, 4410, 390);

    Label3 = place(new QLabel(QStringLiteral("Anz.Serien:"), Frame5), "Label3", 285, 3435);
    Text2 = new QLineEdit(Frame5);
    Text2->setFont(arial(14.25, true));
    Text2->setAlignment(Qt::AlignCenter);
    place(Text2, "Text2", 1485, 3270, 1380, 570);

    Label11 = place(new QLabel(QStringLiteral("Einzel:"), Frame5), "Label11", 3015, 3240);
    Label6 = place(new QLabel(Frame5), "Label6", 3000, 3600, 1200, 285);

    Label12 = place(new QLabel(QStringLiteral("Gesamt:"), Frame5), "Label12", 255, 4290);
    sevLabel2 = new platform::FramedLabel(Frame5);
    sevLabel2->setFont(arial(12));
    sevLabel2->setAlignment(Qt::AlignCenter);
    sevLabel2->setBackColor(platform::colorFromBgr(0x008080FF));
    sevLabel2->setForeColor(Qt::white);
    sevLabel2->setBorderStyle(platform::FramedLabel::SingleBorder);
    place(sevLabel2, "sevLabel2", 1485, 3975, 1290, 615);

    Command4 = place(new QPushButton(QStringLiteral("Nachkauf speichern"), Frame5), "Command4", 3480, 4080, 2505, 615);
}

void Form2::createSearchFrame()
{
    Frame2 = place(new QGroupBox(QStringLiteral("Mitgliedersuche"), this), "Frame2", 14100, 6990, 4455, 8340);
    Command7 = place(new QPushButton(QStringLiteral("übernehmen"), Frame2), "Command7", 225, 255, 1620, 405);
    mgl = place(new listview::ListView(Frame2), "mgl", 165, 780, 4185, 7335);
    mgl->setColumns({QStringLiteral("Startnr"), QStringLiteral("Name")}, {900, 2900});
    Frame2->hide();
}

void Form2::connectHandlers()
{
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    Text2->installEventFilter(this);
    // Also when the program sets the box; fav_sperre tells the two apart.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Favorits, &listview::ListView::itemClick, this, [this](QTreeWidgetItem* item) { Favorits_ItemClick(item); });
    connect(Favorits, &listview::ListView::mouseUp, this,
            [this](int button, int shift, double x, double y) { Favorits_MouseUp(button, shift, x, y); });
    connect(mgl, &listview::ListView::itemClick, this, [this](QTreeWidgetItem* item) { mgl_ItemClick(item); });
    connect(mgl, &listview::ListView::columnClick, this, [this](int column) { mgl_ColumnClick(column); });
}

bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text2) {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (type == QEvent::KeyPress) {
                if (enter && !key->isAutoRepeat())
                    m_enterPressedHere = true;
            } else if (!key->isAutoRepeat()) {
                // The release of an Enter pressed elsewhere (the drop-down of
                // Combo2, a message box just closed) is not a booking.
                if (!enter) {
                    Text2_KeyUp(key->key(), listview::ListView::shiftValue(key->modifiers()));
                } else if (m_enterPressedHere) {
                    m_enterPressedHere = false;
                    Text2_KeyUp(13, listview::ListView::shiftValue(key->modifiers()));
                }
            }
        } else if (type == QEvent::FocusOut || type == QEvent::FocusIn) {
            m_enterPressedHere = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form2::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

// ---- Small helpers -------------------------------------------------------------

void Form2::selectListIndex(QComboBox* combo, int index)
{
    if (index < 0 || index >= combo->count())
        platform::raiseError(platform::ErrInvalidProperty);
    combo->setCurrentIndex(index);
}

double Form2::seriesCount() const
{
    return platform::leadingNumber(Text2->text());
}

const store::Mitglied& Form2::readMember(int64_t j)
{
    const store::Mitglied& m = m_state.read<store::Mitglied>(j);
    // Before the first take-over the member read last while loading counts as taken over.
    if (laden)
        m_mitglied = m;
    return m;
}

void Form2::showMember(const store::Mitglied& m)
{
    showStartNumber(QString::number(m.startnr));
    Text7->setText(displayName(m));
}

// ---- Loading and closing ----------------------------------------------------

void Form2::Form_Load()
{
    faultdesk::Procedure p(Module, QStringLiteral("Form_Load"), QStringLiteral("Private Sub Form_Load()"));
    p(50010, [&] { laden = true; });
    p(50020, [&] { Text3->setText(m_state.letztes_datum); });
    p(50030, [&] { Text1->setText(m_state.letzte_bezeichnung); });
    p(50040, [&] { Frame2->move(Frame1->pos()); });
    p(50050, [&] {
        m_calendarOnDateField = true;
        if (monat_suche)
            monat_suche->move(Text3->pos());
    });
    p(50060, [&] { showSinglePrice({}); });
    p(50070, [&] { showTotal({}); });

    // Target types with their prices.
    const int64_t scheiben = m_state.countOf<store::Scheibe>();
    for (int64_t i = 1; i <= scheiben && !p.left(); ++i) {
        p(50080, [&] { Combo2->addItem(trimBlanks(shownText(m_state.read<store::Scheibe>(i).bezeichnung))); });
        p(50090, [&] {
            if (i > int64_t(preise.size()) - 1)
                platform::raiseError(platform::ErrSubscript);
            preise[size_t(i)] = m_state.records.scheibe.betrag;
        });
    }
    // No type is chosen until one is selected.
    p(50091, [&] { Combo2->setCurrentIndex(-1); });
    p(50100, [&] {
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
    MemberRow row;
    for (int64_t i = 1; i <= mitglieder && !p.left(); ++i) {
        p(50110, [&] {
            // The member read last counts as taken over; it is copied once, after the loop.
            const store::Mitglied& m = m_state.read<store::Mitglied>(i);
            gelesen = true;
            row.addTo(mgl, i, m);
        });
    }
    if (gelesen && laden)
        m_mitglied = m_state.records.mitglied;
    mglBatch.finish();
    mgl->setUpdatesEnabled(true);
    p(50120, [&] { zeige_favorit(); });

    // Events.
    for (int64_t i = 1; i <= m_state.anzahl_veranstaltungen && !p.left(); ++i)
        p(50130, [&] { Combo1->addItem(trimBlanks(shownText(m_state.read<store::Veranstaltung>(i).bezeichnung))); });
    p(50131, [&] { Combo1->setCurrentIndex(-1); });
    p(50140, [&] {
        if (m_state.akt_veranstaltung > 0) {
            m_veranstaltung = m_state.read<store::Veranstaltung>(m_state.akt_veranstaltung);
            selectListIndex(Combo1, m_state.akt_veranstaltung - 1);
            Combo1_Click();
            Frame4->setVisible(m_veranstaltung.mehrtaegig >= 1);
        }
    });

    // The current evening.
    p(50150, [&] {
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
        if (m_state.akt_abend == 0 || m_state.akt_veranstaltung == 0) {
            Command5->hide();
            Favorits->hide();
            Frame5->hide();
        }
    });
    p(50170, [&] { zeigeAbend(); });
    p(50180, [&] { laden = false; });
}

void Form2::Form_Unload()
{
    faultdesk::Procedure p(Module, QStringLiteral("Form_Unload"), QStringLiteral("Private Sub Form_Unload(Cancel As Integer)"));
    p.param(QStringLiteral("Cancel"), 0);
    p(50010, [&] { m_state.letzte_bezeichnung = Text1->text(); });
    p(50020, [&] { m_state.letztes_datum = Text3->text(); });
}

void Form2::Command1_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command1_Click"), QStringLiteral("Private Sub Command1_Click()"));
    p(50010, [&] { m_state.letzte_bezeichnung = Text1->text(); });
    p(50020, [&] { m_state.letztes_datum = Text3->text(); });
    p(50030, [&] { close(); });
}

// ---- The evening frame ------------------------------------------------------

void Form2::Combo1_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Combo1_Click"), QStringLiteral("Private Sub Combo1_Click()"));
    p(50010, [&] { m_state.akt_veranstaltung = platform::toInt16(Combo1->currentIndex() + 1); });
    p(50020, [&] { m_veranstaltung = m_state.read<store::Veranstaltung>(m_state.akt_veranstaltung); });
    p(50030, [&] { Text1->setEnabled(true); });
    p(50040, [&] {
        if (m_veranstaltung.mehrtaegig <= 0) {
            Text1->clear();
            if (!laden)
                Text1->setFocus();
        } else {
            // Every evening of a multi-day event bears the event's name.
            Text1->setText(shownText(m_veranstaltung.bezeichnung));
            Text1->setEnabled(false);
        }
    });
}

void Form2::Command2_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command2_Click"), QStringLiteral("Private Sub Command2_Click()"));
    p(50010, [&] { Frame1->show(); });
    p(50020, [&] { fav_sperre = true; });
    // The number is taken now; the record is first written when the evening is saved.
    p(50030, [&] { store::addOne(m_state.anzahl_abende); });
    p(50040, [&] { m_state.akt_abend = platform::toInt16(m_state.anzahl_abende); });
    p(50050, [&] { Text3->setText(platform::formatDdMmYyyy(QDate::currentDate())); });
    p(50060, [&] {
        if (m_veranstaltung.mehrtaegig == 0)
            Text1->setFocus();
    });
    p(50070, [&] {
        Text4->clear();
        Text5->clear();
        Text6->clear();
        Text7->clear();
    });
    p(50080, [&] { Check1->setChecked(false); });
    p(50090, [&] { daten->hide(); });
    p(50100, [&] {
        m_abend.teilnehmerzahl = 0;
        m_abend.serienzahl = 0;
        m_abend.einnahmen = 0.0;
    });
    p(50110, [&] { fav_sperre = false; });
    p(50120, [&] {
        Command5->hide();
        Favorits->hide();
        Frame5->hide();
    });
}

void Form2::Command8_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command8_Click"), QStringLiteral("Private Sub Command8_Click()"));
    p(50010, [&] {
        if (Text1->text().isEmpty()) {
            platform::MessageBoxes::error(this, QStringLiteral("Bezeichnung des Schießabends fehlt!"));
            Text1->setFocus();
            p.leave();
        }
    });
    p(50020, [&] {
        if (!platform::isDate(Text3->text())) {
            platform::MessageBoxes::error(this, QStringLiteral("Datum des Schießabends fehlt oder ist falsch!"));
            p.leave();
        }
    });
    p(50030, [&] {
        if (m_state.akt_veranstaltung == 0) {
            platform::MessageBoxes::error(this, QStringLiteral("Keine Veranstaltung ausgewählt!"));
            p.leave();
        }
    });
    p(50040, [&] {
        m_abend.datum = Text3->text();
        m_abend.bezeichnung = Text1->text();
        m_abend.veranstaltung = m_state.akt_veranstaltung;
    });
    p(50050, [&] { m_veranstaltung = m_state.read<store::Veranstaltung>(m_state.akt_veranstaltung); });
    p(50060, [&] { m_state.write<store::Schiessabend>(m_state.akt_abend, m_abend); });
    p(50070, [&] {
        Command5->show();
        Favorits->show();
        Frame5->show();
        Label10->show();
        daten->show();
    });
    p(50080, [&] { Frame4->setVisible(m_veranstaltung.mehrtaegig != 0); });
    p(50090, [&] { zeigeAbend(); });
}

void Form2::Command3_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command3_Click"), QStringLiteral("Private Sub Command3_Click()"));
    p(50010, [&] {
        if (platform::isDate(Text3->text()))
            calendar()->setSelectedDate(platform::toDate(Text3->text()));
        else
            calendar()->setSelectedDate(platform::toDate(platform::formatDdMmYyyy(QDate::currentDate())));
    });
    p(50020, [&] {
        calendar()->setVisible(calendar()->isHidden());
        if (!calendar()->isHidden())
            calendar()->raise();
    });
    p(50030, [&] { Text3->setVisible(calendar()->isHidden()); });
}

void Form2::monat_suche_DateClick(const QDate& DateClicked)
{
    faultdesk::Procedure p(Module, QStringLiteral("monat_suche_DateClick"),
                           QStringLiteral("Private Sub monat_suche_DateClick(ByVal DateClicked As Date)"));
    p.param(QStringLiteral("DateClicked"), platform::formatShortDate(DateClicked));
    p(50010, [&] { Text3->setText(platform::formatShortDate(DateClicked)); });
    p(50020, [&] { calendar()->hide(); });
    p(50030, [&] { Text3->show(); });
}

void Form2::Command6_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command6_Click"), QStringLiteral("Private Sub Command6_Click()"));
    p(50010, [&] { m_state.letzte_ausgabe = 10; });
    p(50020, [&] {
        if (s_settlementPreview)
            s_settlementPreview();
        else
            store::WindowRegistry::instance().show(QStringLiteral("vorschau"));
    });
}

void Form2::zeigeAbend()
{
    faultdesk::Procedure p(Module, QStringLiteral("zeigeAbend"), QStringLiteral("Private Sub zeigeAbend()"));
    const bool mehrtaegig = m_veranstaltung.mehrtaegig == 1;
    const int16_t n = m_state.anzahl_teilnehmer;
    ListedEvening& l = m_listed;
    // After a booking the list only gains the new lines: what it shows and
    // counts is what a new listing of every line would give.
    const bool nurNeue = l.whole && l.abend == m_state.akt_abend && l.veranstaltung == m_state.akt_veranstaltung
                         && l.mehrtaegig == mehrtaegig && n >= l.listed;
    l.whole = false;
    if (!nurNeue) {
        l = ListedEvening{};
        l.abend = m_state.akt_abend;
        l.veranstaltung = m_state.akt_veranstaltung;
        l.mehrtaegig = mehrtaegig;
    }
    int neuTeilnehmer = 0;
    int neuVeranstaltungTeilnehmer = 0;

    if (!nurNeue) {
        p(50010, [&] { abend_einnahmen = 0.0; });
        p(50020, [&] { abend_serien = 0; });
        // Counted afresh: a new evening never inherits the count of the one before.
        p(50021, [&] { abend_teilnehmer = 0; });
    }
    p(50030, [&] { daten->hide(); });
    p(50040, [&] {
        if (nurNeue) {
            // As a new listing leaves it: nothing selected, the top in view.
            daten->selectionModel()->clear();
            daten->scrollToTop();
        } else {
            daten->clearRows();
        }
    });

    listview::FillBatch batch(daten);
    // One record for the whole scan: most lines are only looked at, and
    // making a fresh record for each of them is what the scan would cost.
    store::Teilnehmer t;
    // Lines of other evenings and events that are already read are passed over
    // without a statement of their own: looking at them cannot fail.
    const bool passOver = !faultdesk::FaultDesk::instance().programEnded();
    for (int i = l.listed + 1; i <= n && !p.left(); ++i) {
        if (passOver) {
            const QByteArrayView seen = m_state.files.teilnehmer.viewIfRead(i);
            if (!seen.isEmpty() && rawInt16(seen, TeilnehmerAbend) != m_state.akt_abend
                && !(mehrtaegig && rawInt16(seen, TeilnehmerVeranstaltung) == m_state.akt_veranstaltung)) {
                l.listed = i;
                continue;
            }
        }
        QByteArrayView raw;
        bool desAbends = false;
        bool derVeranstaltung = false;
        p(50050, [&] {
            raw = m_state.files.teilnehmer.view(i);
            desAbends = rawInt16(raw, TeilnehmerAbend) == m_state.akt_abend;
            derVeranstaltung = mehrtaegig && rawInt16(raw, TeilnehmerVeranstaltung) == m_state.akt_veranstaltung;
            // Only the lines that show or count are taken apart.
            if (desAbends || derVeranstaltung)
                store::Teilnehmer::decode(raw.data(), raw.size(), t);
        });
        if (desAbends) {
            p(50060, [&] {
                listview::lvwAddRow(daten, 1, rowKey(i), {}, {}, decimalText(t.startnr),
                                    trimBlanks(shownText(t.name)) + u'\t' + platform::numberTextSingle(t.serien) + u'\t'
                                        + shownText(t.serientyp) + u'\t'
                                        + platform::formatNumber(t.betrag, QStringLiteral("##.00")));
            });
            l.abendGefunden = true;
            p(50070, [&] { abend_einnahmen += t.betrag; });
            p(50080, [&] { abend_serien = platform::toInt16(float(abend_serien) + t.serien); });
            p(50090, [&] {
                const int j = l.abendTabelle.add(t.mitgliedsnr);
                if (j != 0) {
                    abend_teilnehmer = platform::toInt16(j);
                    neuTeilnehmer = j;
                }
            });
        }
        if (derVeranstaltung) {
            p(50100, [&] {
                l.veranstaltungGefunden = true;
                l.veranstaltungEinnahmen += t.betrag;
                l.veranstaltungSerien += t.serien;
            });
            p(50110, [&] {
                const int j = l.veranstaltungTabelle.add(t.mitgliedsnr);
                if (j != 0)
                    neuVeranstaltungTeilnehmer = j;
            });
        }
        l.listed = i;
    }
    batch.finish();
    // The participant fields show the last new participant's count, set once;
    // an evening whose lines are all for member number 0 has no participant.
    p(50111, [&] {
        if (neuTeilnehmer != 0)
            Text4->setText(QString::number(neuTeilnehmer));
        if (neuVeranstaltungTeilnehmer != 0)
            Text8->setText(QString::number(neuVeranstaltungTeilnehmer));
        if (l.abendGefunden && l.abendTabelle.count() == 0)
            Text4->setText(QStringLiteral("0"));
    });
    p(50120, [&] { listview::LVColumnWidth(daten, true); });
    p(50130, [&] { daten->show(); });
    p(50140, [&] { Text6->setText(platform::formatNumber(abend_einnahmen, QStringLiteral("##0.00"))); });
    p(50150, [&] { Text5->setText(QString::number(abend_serien)); });
    p(50160, [&] {
        Text9->setText(l.veranstaltungGefunden ? platform::numberTextSingle(l.veranstaltungSerien) : QString());
    });
    p(50170, [&] { Text10->setText(platform::formatNumber(l.veranstaltungEinnahmen, QStringLiteral("##0.00"))); });
    // Only a listing that ran through without a failure is built on later.
    l.whole = !p.left() && p.failures() == 0;
}

// ---- Purchase entry -------------------------------------------------------------

void Form2::Combo2_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Combo2_Click"), QStringLiteral("Private Sub Combo2_Click()"));
    p(50010, [&] { m_state.akt_serie = platform::toInt16(Combo2->currentIndex() + 1); });
    p(50020, [&] { m_scheibe = m_state.read<store::Scheibe>(m_state.akt_serie); });
    p(50030, [&] {
        const int index = m_state.akt_serie;
        if (index < 0 || index >= int(preise.size()))
            platform::raiseError(platform::ErrSubscript);
        preis = preise[size_t(index)];
    });
    p(50040, [&] { showSinglePrice(platform::formatNumber(preis, QStringLiteral("#.00")) + QStringLiteral("€")); });
    p(50050, [&] { showTotal(platform::numberText(seriesCount() * preis)); });
    p(50060, [&] {
        if (!laden)
            Text2->setFocus();
    });
}

void Form2::Text2_Change()
{
    faultdesk::Procedure p(Module, QStringLiteral("Text2_Change"), QStringLiteral("Private Sub Text2_Change()"));
    p(50010, [&] {
        const double count = seriesCount();
        if (count > 0)
            showTotal(platform::formatNumber(count * preis, QStringLiteral("##.00")) + QStringLiteral("€"));
    });
}

void Form2::Text2_KeyUp(int KeyCode, int Shift)
{
    faultdesk::Procedure p(Module, QStringLiteral("Text2_KeyUp"),
                           QStringLiteral("Private Sub Text2_KeyUp(KeyCode As Integer, Shift As Integer)"));
    p.param(QStringLiteral("Shift"), Shift).param(QStringLiteral("KeyCode"), KeyCode);
    p(50010, [&] {
        if (KeyCode == 13)
            Command4_Click();
    });
}

void Form2::Command4_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command4_Click"), QStringLiteral("Private Sub Command4_Click()"));
    const double count = seriesCount();
    const QString serientyp = Combo2->currentText();

    p(50010, [&] {
        if (serientyp.isEmpty()) {
            platform::MessageBoxes::error(this, QStringLiteral("Keine Scheibe ausgewählt!"));
            p.leave();
        }
    });
    p(50020, [&] {
        if (Text7->text().isEmpty()) {
            platform::MessageBoxes::error(this, QStringLiteral("Schütze fehlt!"));
            p.leave();
        }
    });
    // At a multi-day event each earlier line of the member and type is held
    // against the limit on its own; the lines are not summed.
    if (m_veranstaltung.mehrtaegig == 1) {
        const QString typ = trimBlanks(serientyp);
        const int16_t n = m_state.anzahl_teilnehmer;
        for (int i = 1; i <= n && !p.left(); ++i) {
            p(50030, [&] {
                const QByteArrayView raw = m_state.files.teilnehmer.view(i);
                if (rawInt32(raw, TeilnehmerMitgliedsnr) != m_mitglied.mitgliedsnr
                    || rawInt16(raw, TeilnehmerVeranstaltung) != m_state.akt_veranstaltung)
                    return;
                const store::Teilnehmer t = store::Teilnehmer::decode(raw.data(), raw.size());
                if (trimBlanks(shownText(t.serientyp)) == typ && double(t.serien) + count > double(m_scheibe.nachkauf)
                    && m_scheibe.nachkauf > 0) {
                    platform::MessageBoxes::error(this, QStringLiteral("Zuviele Serien. Kein weiterer Einkauf möglich!"));
                    p.leave();
                }
            });
        }
    }
    p(50040, [&] {
        if (count > double(m_scheibe.nachkauf) && m_scheibe.nachkauf > 0) {
            platform::MessageBoxes::error(this, QStringLiteral("Zuviele Serien. Kein Einkauf möglich!"));
            p.leave();
        }
    });

    store::Teilnehmer line;
    p(50050, [&] {
        line.mitgliedsnr = m_mitglied.mitgliedsnr;
        line.betrag = platform::toSingle(count * preis);
        line.geburtstag = m_mitglied.geburtstag;
        line.zusatzzeichen = m_mitglied.zusatzzeichen;
        line.zusatzzahl = m_mitglied.zusatzzahl;
        line.serientyp = serientyp;
        line.name = Text7->text();
        line.serien = platform::toSingle(count);
        line.abend = m_state.akt_abend;
        line.startnr = m_mitglied.startnr;
        line.veranstaltung = m_state.akt_veranstaltung;
    });
    // Written whole and synced to disk before append returns.
    p(50060, [&] { m_state.append(line); });
    p(50070, [&] { zeigeAbend(); });
    p(50080, [&] {
        m_abend.serienzahl = abend_serien;
        m_abend.teilnehmerzahl = abend_teilnehmer;
        m_abend.einnahmen = abend_einnahmen;
    });
    p(50090, [&] { m_state.write<store::Schiessabend>(m_state.akt_abend, m_abend); });
    p(50100, [&] {
        Text2->clear();
        Text7->clear();
        showStartNumber({});
        showTotal({});
    });
}

// ---- Favourites and member search ---------------------------------------------

void Form2::zeige_favorit()
{
    faultdesk::Procedure p(Module, QStringLiteral("zeige_favorit"), QStringLiteral("Private Sub zeige_favorit()"));
    p(50010, [&] { Favorits->clearRows(); });

    // First record of every member number, from one scan of the member file:
    // the same member the scan from record 1 stops at.
    const int64_t mitglieder = m_state.countOf<store::Mitglied>();
    FirstRecordByNumber ersterSatz;
    if (m_state.anzahl_favoriten > 0) {
        p(50020, [&] {
            ersterSatz.build(mitglieder, [&](int64_t j) {
                return rawInt32(m_state.files.mitglieder.view(j), MitgliedMitgliedsnr);
            });
        });
    }

    Favorits->setUpdatesEnabled(false);
    listview::FillBatch batch(Favorits, m_state.anzahl_favoriten);
    MemberRow row;
    for (int i = 1; i <= m_state.anzahl_favoriten && !p.left(); ++i) {
        double nummer = 0.0;
        bool gelesen = false;
        p(50030, [&] {
            nummer = favouriteNumber(m_state.read<store::Favorit>(i));
            gelesen = true;
        });
        if (!gelesen)
            continue;
        p(50040, [&] {
            int64_t j = 0;
            if (nummer >= -2147483648.0 && nummer <= 2147483647.0 && nummer == double(int32_t(nummer)))
                j = ersterSatz.value(int32_t(nummer));
            if (j > 0) {
                const store::Mitglied& m = readMember(j);
                row.addTo(Favorits, i, m);
            } else if (laden && mitglieder > 0) {
                // The scan found nobody and stopped at the last member.
                readMember(mitglieder);
            }
        });
    }
    batch.finish();
    Favorits->setUpdatesEnabled(true);
}

void Form2::Favorits_ItemClick(QTreeWidgetItem* Item)
{
    faultdesk::Procedure p(Module, QStringLiteral("Favorits_ItemClick"),
                           QStringLiteral("Private Sub Favorits_ItemClick(ByVal Item As MSComctlLib.ListItem)"));
    p.param(QStringLiteral("Item"), faultdesk::typeParam);
    p(50010, [&] {
        if (!Item)
            platform::raiseError(platform::ErrObjectNotSet);
        fav_satz = platform::toInt16(listview::ListView::recordNumber(Item));
    });
}

void Form2::Favorits_MouseUp(int Button, int Shift, double x, double y)
{
    faultdesk::Procedure p(Module, QStringLiteral("Favorits_MouseUp"),
                           QStringLiteral("Private Sub Favorits_MouseUp(Button As Integer, Shift As Integer, x As Single, y As Single)"));
    p.param(QStringLiteral("y"), y).param(QStringLiteral("x"), x).param(QStringLiteral("Shift"), Shift).param(QStringLiteral("Button"), Button);
    if (fav_satz == 0)
        return;
    p(50010, [&] { fav_sperre = true; });
    double nummer = 0.0;
    p(50020, [&] { nummer = favouriteNumber(m_state.read<store::Favorit>(fav_satz)); });
    p(50030, [&] {
        const int64_t mitglieder = m_state.countOf<store::Mitglied>();
        int64_t treffer = mitglieder;
        for (int64_t j = 1; j <= mitglieder; ++j) {
            if (double(rawInt32(m_state.files.mitglieder.view(j), MitgliedMitgliedsnr)) == nummer) {
                treffer = j;
                break;
            }
        }
        if (treffer > 0)
            m_mitglied = m_state.read<store::Mitglied>(treffer);
    });
    p(50040, [&] { showMember(m_mitglied); });
    p(50050, [&] { fav_satz = 0; });
    p(50060, [&] {
        Frame2->hide();
        Frame1->show();
    });
    p(50070, [&] { Check1->setChecked(true); });
    p(50080, [&] { fav_sperre = false; });
    p(50090, [&] { Text2->setFocus(); });
}

void Form2::Check1_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Check1_Click"), QStringLiteral("Private Sub Check1_Click()"));
    if (fav_sperre)
        return;
    if (Check1->isChecked()) {
        p(50010, [&] {
            store::Favorit f;
            f.mitgliedsnr = store::Favorit::textOf(m_mitglied.mitgliedsnr);
            fav_satz = int16_t(m_state.append(f));
        });
        p(50020, [&] { Text2->setFocus(); });
    } else {
        p(50030, [&] { store::compactFavourites(m_state, m_mitglied.mitgliedsnr); });
        p(50040, [&] { Text7->clear(); });
    }
    p(50050, [&] { zeige_favorit(); });
}

void Form2::Command5_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command5_Click"), QStringLiteral("Private Sub Command5_Click()"));
    p(50010, [&] { Frame2->setVisible(Frame2->isHidden()); });
    p(50020, [&] {
        Frame1->setVisible(Frame2->isHidden());
        if (!Frame2->isHidden())
            Frame2->raise();
    });
}

void Form2::mgl_ItemClick(QTreeWidgetItem* Item)
{
    faultdesk::Procedure p(Module, QStringLiteral("mgl_ItemClick"),
                           QStringLiteral("Private Sub mgl_ItemClick(ByVal Item As MSComctlLib.ListItem)"));
    p.param(QStringLiteral("Item"), faultdesk::typeParam);
    p(50010, [&] {
        if (!Item)
            platform::raiseError(platform::ErrObjectNotSet);
        mgl_auswahl = platform::toInt16(listview::ListView::recordNumber(Item));
    });
}

void Form2::mgl_ColumnClick(int column)
{
    faultdesk::Procedure p(Module, QStringLiteral("mgl_ColumnClick"),
                           QStringLiteral("Private Sub mgl_ColumnClick(ByVal ColumnHeader As MSComctlLib.ColumnHeader)"));
    p.param(QStringLiteral("ColumnHeader"), faultdesk::typeParam);
    // Start numbers sort as numbers, names as text.
    p(50010, [&] {
        if (column == 0)
            listview::MultiSortListView(0, mgl, listview::SortNumber);
        else if (column == 1)
            listview::MultiSortListView(1, mgl, listview::SortText);
    });
}

void Form2::Command7_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command7_Click"), QStringLiteral("Private Sub Command7_Click()"));
    p(50010, [&] { m_mitglied = m_state.read<store::Mitglied>(mgl_auswahl); });
    p(50020, [&] { fav_sperre = true; });
    p(50030, [&] { Check1->setChecked(false); });
    p(50040, [&] { showMember(m_mitglied); });
    p(50050, [&] { fav_satz = 0; });
    p(50060, [&] {
        Frame2->hide();
        Frame1->show();
    });
    p(50070, [&] { fav_sperre = false; });
    p(50080, [&] { Text2->setFocus(); });
}

} // namespace cashbook
