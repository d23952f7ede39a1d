/*
 * Shows the cash count of a saved shooting evening and saves it as a numbered close. open checks
 * that the evening is saved before building the window. The constructor loads the existing closes,
 * derives a new close m_base from the program state, fills the form and lists this evening's
 * closes. Every edit runs recalculate, which rebuilds a close from the fields through entered()
 * and shows takings, target, row sums, counted amount, difference and what stays in the box.
 * saveClose checks the amounts and the close and appends it to the close file; startCorrection
 * loads an earlier close so that the next save replaces it.
 */
#include "cashclosewindow.h"

#include "accessiblename.h"
#include "closefile.h"
#include "evening.h"
#include "messagebox.h"
#include "money.h"
#include "programstate.h"
#include "runtimeerror.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cashclose {
namespace {

// Set through setReportHook and shared by every window. When it is empty, the report button is
// hidden and no report is offered after saving.
std::function<void(const Kassenabschluss&)> s_report;

QLineEdit* amountEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    return e;
}

QLabel* valueLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(100);
    return l;
}

// A caption that names its field for assistive technology.
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    // The caption gets a colon while the field's accessible name is the bare text; setBuddy ties
    // the caption to its field.
    auto* l = new QLabel(text + u':', parent);
    l->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return l;
}

qint64 amountOf(const QLineEdit* e)
{
    // An unreadable amount counts as 0 here, so the live totals keep working while typing.
    // saveClose rejects such amounts through amountProblems before anything is stored.
    return parseCents(e->text()).value_or(0);
}

} // namespace

void CashCloseWindow::setReportHook(std::function<void(const Kassenabschluss&)> show)
{
    // A window already open keeps its button as it was, because the button's visibility is read
    // only when the controls are created.
    s_report = std::move(show);
}

CashCloseWindow* CashCloseWindow::open(store::ProgramState& state, QWidget* parent)
{
    const int abend = state.akt_abend;
    bool saved = false;
    try {
        // An error while checking the evening is shown, and no window opens.
        saved = isSavedEvening(state, abend);
    } catch (const platform::RuntimeError& e) {
        platform::MessageBoxes::error(parent, e.description());
        return nullptr;
    }
    if (!saved) {
        platform::MessageBoxes::show(parent,
                                     QStringLiteral("Der aktuelle Schießabend ist noch nicht gespeichert. Bitte "
                                                    "zuerst „Schießabend speichern“, dann die Kasse zählen."),
                                     platform::MsgIcon::Exclamation);
        return nullptr;
    }
    auto* w = new CashCloseWindow(state, abend, parent);
    // The window deletes itself when closed, so the returned pointer is valid only until then.
    w->setAttribute(Qt::WA_DeleteOnClose);
    // With a parent, the Window flag makes it a separate top-level window instead of a child drawn
    // inside the parent.
    if (parent)
        w->setWindowFlag(Qt::Window);
    w->show();
    return w;
}

CashCloseWindow::CashCloseWindow(store::ProgramState& state, int abend, QWidget* parent)
    : QWidget(parent), m_state(state), m_abend(abend)
{
    setObjectName(QStringLiteral("Kassenabschluss"));
    setWindowTitle(QStringLiteral("Kassenabschluss"));
    createControls();
    // Handlers are connected before the form is filled, so the values set by fill already run
    // recalculate.
    connectHandlers();
    // The closes are loaded before newCloseOf, which takes them to derive the new close. Passing
    // true reports a broken chain once, at opening.
    loadCloses(true);
    try {
        m_base = newCloseOf(m_state, m_abend, m_closes);
    } catch (const platform::RuntimeError& e) {
        platform::MessageBoxes::error(this, e.description());
    }
    // m_lines keeps the bookings from opening time, for the state column of the list.
    m_lines = m_base.buchungen;
    m_evening->setText(QStringLiteral("%1 vom %2 – Veranstaltung: %3")
                           .arg(m_base.bezeichnung, m_base.datum,
                                m_base.veranstaltung.isEmpty() ? QStringLiteral("–") : m_base.veranstaltung));
    m_evening->setAccessibleName(QStringLiteral("Schießabend ") + m_evening->text());
    fill(m_base);
    showList();
}

void CashCloseWindow::createControls()
{
    auto* top = new QVBoxLayout(this);
    m_evening = new QLabel(this);
    m_evening->setObjectName(QStringLiteral("abend"));
    QFont bold = m_evening->font();
    bold.setBold(true);
    m_evening->setFont(bold);
    top->addWidget(m_evening);

    auto* columns = new QHBoxLayout;
    top->addLayout(columns);

    // Left: what the box should hold.
    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    auto* should = new QGroupBox(QStringLiteral("Soll"), this);
    auto* sf = new QFormLayout(should);
    m_anfang = amountEdit(should);
    m_anfang->setObjectName(QStringLiteral("anfangsbestand"));
    sf->addRow(caption(QStringLiteral("Anfangsbestand"), m_anfang, should), m_anfang);
    m_einnahmen = valueLabel(should);
    m_einnahmen->setObjectName(QStringLiteral("einnahmen"));
    sf->addRow(new QLabel(QStringLiteral("Einnahmen laut Kassenbuch:"), should), m_einnahmen);
    m_ausgaben = new QTableWidget(0, 2, should);
    m_ausgaben->setObjectName(QStringLiteral("ausgaben"));
    m_ausgaben->setHorizontalHeaderLabels({QStringLiteral("Ausgabe"), QStringLiteral("Betrag")});
    m_ausgaben->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_ausgaben->verticalHeader()->hide();
    m_ausgaben->setMaximumHeight(110);
    m_ausgaben->setAccessibleName(QStringLiteral("Ausgaben aus der Kasse"));
    sf->addRow(new QLabel(QStringLiteral("Ausgaben aus der Kasse:"), should));
    sf->addRow(m_ausgaben);
    auto* spendButtons = new QHBoxLayout;
    m_addSpending = new QPushButton(QStringLiteral("Ausgabe hinzufügen"), should);
    m_addSpending->setObjectName(QStringLiteral("ausgabeHinzufuegen"));
    m_removeSpending = new QPushButton(QStringLiteral("Ausgabe entfernen"), should);
    m_removeSpending->setObjectName(QStringLiteral("ausgabeEntfernen"));
    spendButtons->addWidget(m_addSpending);
    spendButtons->addWidget(m_removeSpending);
    sf->addRow(spendButtons);
    m_soll = valueLabel(should);
    m_soll->setObjectName(QStringLiteral("soll"));
    sf->addRow(new QLabel(QStringLiteral("Soll-Bestand:"), should), m_soll);
    left->addWidget(should);

    auto* after = new QGroupBox(QStringLiteral("Abschluss"), this);
    auto* af = new QFormLayout(after);
    m_ist = valueLabel(after);
    m_ist->setObjectName(QStringLiteral("ist"));
    af->addRow(new QLabel(QStringLiteral("Ist-Bestand (gezählt):"), after), m_ist);
    m_differenz = valueLabel(after);
    m_differenz->setObjectName(QStringLiteral("differenz"));
    af->addRow(new QLabel(QStringLiteral("Differenz:"), after), m_differenz);
    m_begruendung = new QLineEdit(after);
    m_begruendung->setMinimumWidth(260);
    m_begruendung->setObjectName(QStringLiteral("begruendung"));
    af->addRow(caption(QStringLiteral("Begründung"), m_begruendung, after), m_begruendung);
    m_gezaehltVon = new QLineEdit(after);
    m_gezaehltVon->setMinimumWidth(260);
    m_gezaehltVon->setObjectName(QStringLiteral("gezaehltVon"));
    af->addRow(caption(QStringLiteral("Gezählt von"), m_gezaehltVon, after), m_gezaehltVon);
    m_zweiterZaehler = new QLineEdit(after);
    m_zweiterZaehler->setMinimumWidth(260);
    m_zweiterZaehler->setObjectName(QStringLiteral("zweiterZaehler"));
    af->addRow(caption(QStringLiteral("Zweiter Zähler"), m_zweiterZaehler, after), m_zweiterZaehler);
    m_entnahme = amountEdit(after);
    m_entnahme->setObjectName(QStringLiteral("entnahme"));
    af->addRow(caption(QStringLiteral("Entnahme (zur Bank)"), m_entnahme, after), m_entnahme);
    m_verbleibt = valueLabel(after);
    m_verbleibt->setObjectName(QStringLiteral("verbleibt"));
    af->addRow(new QLabel(QStringLiteral("Verbleibt in der Kasse:"), after), m_verbleibt);
    m_grund = new QLineEdit(after);
    m_grund->setMinimumWidth(260);
    m_grund->setObjectName(QStringLiteral("berichtigungsgrund"));
    m_grundCaption = caption(QStringLiteral("Grund der Berichtigung"), m_grund, after);
    af->addRow(m_grundCaption, m_grund);
    // The correction reason and its caption stay hidden until startCorrection shows them.
    m_grundCaption->hide();
    m_grund->hide();
    left->addWidget(after);

    // Right: the count.
    auto* count = new QGroupBox(QStringLiteral("Zählung"), this);
    auto* grid = new QGridLayout(count);
    grid->addWidget(new QLabel(QStringLiteral("Wert"), count), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Anzahl"), count), 0, 1);
    auto* sumHead = new QLabel(QStringLiteral("Summe"), count);
    sumHead->setAlignment(Qt::AlignRight);
    grid->addWidget(sumHead, 0, 2);
    // Each denomination gets one row: caption, count box (0 to 99999) and row sum. The index i
    // links m_anzahl, m_rowSum and Denominations.
    for (size_t i = 0; i < Denominations.size(); ++i) {
        const QString name = denominationText(Denominations[i]);
        auto* value = new QLabel(name, count);
        auto* spin = new QSpinBox(count);
        spin->setRange(0, 99999);
        spin->setObjectName(QStringLiteral("anzahl(%1)").arg(i));
        spin->setAccessibleName(QStringLiteral("Anzahl ") + name);
        value->setBuddy(spin);
        m_anzahl[i] = spin;
        m_rowSum[i] = valueLabel(count);
        grid->addWidget(value, int(i) + 1, 0);
        grid->addWidget(spin, int(i) + 1, 1);
        grid->addWidget(m_rowSum[i], int(i) + 1, 2);
    }
    columns->addWidget(count);

    auto* listBox = new QGroupBox(QStringLiteral("Abschlüsse dieses Abends"), this);
    auto* lv = new QVBoxLayout(listBox);
    m_list = new QTreeWidget(listBox);
    m_list->setObjectName(QStringLiteral("abschluesse"));
    m_list->setAccessibleName(QStringLiteral("Abschlüsse dieses Abends"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Zeit"), QStringLiteral("Ist"),
                             QStringLiteral("Differenz"), QStringLiteral("Zustand")});
    m_list->setMaximumHeight(120);
    lv->addWidget(m_list);
    top->addWidget(listBox);

    auto* buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("Abschluss speichern"), this);
    m_save->setObjectName(QStringLiteral("speichern"));
    m_correct = new QPushButton(QStringLiteral("Abschluss berichtigen…"), this);
    m_correct->setObjectName(QStringLiteral("berichtigen"));
    m_report = new QPushButton(QStringLiteral("Kassenbericht anzeigen"), this);
    m_report->setObjectName(QStringLiteral("kassenbericht"));
    m_report->setVisible(bool(s_report));
    m_close = new QPushButton(QStringLiteral("Schließen"), this);
    m_close->setObjectName(QStringLiteral("schliessen"));
    buttons->addWidget(m_save);
    buttons->addWidget(m_correct);
    buttons->addWidget(m_report);
    buttons->addStretch();
    buttons->addWidget(m_close);
    top->addLayout(buttons);
    platform::nameGroupBoxes(this);
}

void CashCloseWindow::connectHandlers()
{
    // The reason field also triggers a recompute, since recalculate rebuilds the close from every
    // field.
    for (QLineEdit* e : {m_anfang, m_entnahme, m_begruendung})
        connect(e, &QLineEdit::textChanged, this, [this] { recalculate(); });
    // An amount typed as "150" or "12.5" is shown as it will be kept.
    for (QLineEdit* e : {m_anfang, m_entnahme})
        connect(e, &QLineEdit::editingFinished, this, [e] {
            if (const auto cents = parseCents(e->text()))
                e->setText(centsText(*cents));
        });
    for (QSpinBox* s : m_anzahl)
        connect(s, &QSpinBox::valueChanged, this, [this] { recalculate(); });
    connect(m_ausgaben, &QTableWidget::itemChanged, this, [this] { recalculate(); });
    // The new row goes last; the current cell moves to its text column and editing starts at once.
    connect(m_addSpending, &QPushButton::clicked, this, [this] {
        addSpending();
        m_ausgaben->setCurrentCell(m_ausgaben->rowCount() - 1, 0);
        m_ausgaben->editItem(m_ausgaben->currentItem());
    });
    connect(m_removeSpending, &QPushButton::clicked, this, [this] {
        // With no row selected (row -1), nothing is removed, but the totals are still refreshed.
        const int row = m_ausgaben->currentRow();
        if (row >= 0)
            m_ausgaben->removeRow(row);
        recalculate();
    });
    connect(m_save, &QPushButton::clicked, this, [this] { saveClose(); });
    connect(m_correct, &QPushButton::clicked, this, [this] {
        // selectedClose gives 0 when no list row is current.
        const int nummer = selectedClose();
        if (nummer == 0) {
            platform::MessageBoxes::show(this, QStringLiteral("Bitte zuerst den Abschluss in der Liste wählen, der "
                                                              "berichtigt werden soll."),
                                         platform::MsgIcon::Information);
            return;
        }
        startCorrection(nummer);
    });
    connect(m_report, &QPushButton::clicked, this, [this] {
        const int nummer = selectedClose();
        const Kassenabschluss* c = nullptr;
        // If no close with the selected number exists, the report falls back to currentCloseOf for
        // this evening; nothing happens when neither exists or no hook is set.
        for (const Kassenabschluss& k : m_closes)
            if (k.nummer == nummer)
                c = &k;
        if (!c)
            c = currentCloseOf(m_abend, m_closes);
        if (c && s_report)
            s_report(*c);
    });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

void CashCloseWindow::addSpending(const QString& text, const QString& amount)
{
    // Blocking itemChanged while the cells are set keeps recalculate from running on a half-filled
    // row; fill calls recalculate once at its end.
    const QSignalBlocker block(m_ausgaben);
    const int row = m_ausgaben->rowCount();
    m_ausgaben->insertRow(row);
    m_ausgaben->setItem(row, 0, new QTableWidgetItem(text));
    auto* a = new QTableWidgetItem(amount);
    a->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ausgaben->setItem(row, 1, a);
}

void CashCloseWindow::fill(const Kassenabschluss& c)
{
    m_anfang->setText(centsText(c.anfangsbestand));
    // Earlier rows are cleared, so loading a close for correction replaces the spending list.
    m_ausgaben->setRowCount(0);
    for (const Ausgabe& a : c.ausgaben)
        addSpending(a.text, centsText(a.betrag));
    for (size_t i = 0; i < m_anzahl.size(); ++i)
        m_anzahl[i]->setValue(c.anzahl[i]);
    m_begruendung->setText(c.begruendung);
    m_gezaehltVon->setText(c.gezaehltVon);
    m_zweiterZaehler->setText(c.zweiterZaehler);
    m_entnahme->setText(centsText(c.entnahme));
    recalculate();
}

Kassenabschluss CashCloseWindow::entered() const
{
    // Fields the form does not edit, such as the takings and the bookings, come from m_base.
    Kassenabschluss c = m_base;
    c.anfangsbestand = amountOf(m_anfang);
    c.ausgaben.clear();
    for (int r = 0; r < m_ausgaben->rowCount(); ++r) {
        const QTableWidgetItem* text = m_ausgaben->item(r, 0);
        const QTableWidgetItem* amount = m_ausgaben->item(r, 1);
        // A cell that was never created gives empty text and amount 0; unreadable amounts also
        // become 0 here.
        c.ausgaben << Ausgabe{text ? text->text().trimmed() : QString(),
                              amount ? parseCents(amount->text()).value_or(0) : 0};
    }
    for (size_t i = 0; i < m_anzahl.size(); ++i)
        c.anzahl[i] = m_anzahl[i]->value();
    c.begruendung = m_begruendung->text().trimmed();
    c.gezaehltVon = m_gezaehltVon->text().trimmed();
    c.zweiterZaehler = m_zweiterZaehler->text().trimmed();
    c.entnahme = amountOf(m_entnahme);
    // ersetzt holds the number of the close being corrected, or 0 for a new close; the correction
    // reason is kept only while correcting.
    c.ersetzt = m_correcting;
    c.berichtigungsgrund = m_correcting ? m_grund->text().trimmed() : QString();
    return c;
}

void CashCloseWindow::setValue(QLabel* label, const QString& captionText, const QString& value)
{
    platform::showValue(label, captionText, value);
}

void CashCloseWindow::recalculate()
{
    const Kassenabschluss c = entered();
    // Every figure comes from the close built by entered(), so the display uses the same values
    // that saveClose would store.
    setValue(m_einnahmen, QStringLiteral("Einnahmen laut Kassenbuch"), euroText(c.einnahmen));
    setValue(m_soll, QStringLiteral("Soll-Bestand"), euroText(c.soll()));
    for (size_t i = 0; i < m_anzahl.size(); ++i)
        setValue(m_rowSum[i], QStringLiteral("Summe ") + denominationText(Denominations[i]),
                 euroText(Denominations[i] * c.anzahl[i]));
    setValue(m_ist, QStringLiteral("Ist-Bestand (gezählt)"), euroText(c.ist()));
    const qint64 d = c.differenz();
    const QString word = differenceWord(d);
    setValue(m_differenz, QStringLiteral("Differenz"), euroText(d) + (word.isEmpty() ? QString() : u' ' + word));
    // A negative difference is shown red and bold; otherwise the style is reset.
    m_differenz->setStyleSheet(d < 0 ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
    // A negative remainder is shown as 0.
    setValue(m_verbleibt, QStringLiteral("Verbleibt in der Kasse"), euroText(qMax<qint64>(0, c.verbleibt())));
}

QStringList CashCloseWindow::amountProblems() const
{
    QStringList problems;
    const auto check = [&problems](const QLineEdit* e, const QString& field) {
        if (!parseCents(e->text()))
            problems << QStringLiteral("„%1“: „%2“ ist kein Betrag (zum Beispiel 12,50).").arg(field, e->text());
    };
    check(m_anfang, QStringLiteral("Anfangsbestand"));
    for (int r = 0; r < m_ausgaben->rowCount(); ++r) {
        const QTableWidgetItem* amount = m_ausgaben->item(r, 1);
        const QString text = amount ? amount->text() : QString();
        // Rows are numbered from 1 in the message.
        if (!parseCents(text))
            problems << QStringLiteral("„Ausgaben aus der Kasse“, Zeile %1: „%2“ ist kein Betrag (zum Beispiel 12,50).")
                            .arg(r + 1)
                            .arg(text);
    }
    check(m_entnahme, QStringLiteral("Entnahme (zur Bank)"));
    return problems;
}

bool CashCloseWindow::saveClose()
{
    QStringList problems = amountProblems();
    Kassenabschluss c = entered();
    // problemsOf runs only when every amount parses, because entered() has turned unreadable
    // amounts into 0 and would be checked on false values.
    if (problems.isEmpty())
        problems = problemsOf(c);
    if (!problems.isEmpty()) {
        platform::MessageBoxes::show(this,
                                     QStringLiteral("Der Abschluss wurde nicht gespeichert:\n\n") + problems.join(u'\n'),
                                     platform::MsgIcon::Exclamation);
        return false;
    }
    c.gespeichert = QDateTime::currentDateTime();
    // Milliseconds are dropped, so the saved time is exact to the second.
    c.gespeichert.setTime(QTime(c.gespeichert.time().hour(), c.gespeichert.time().minute(),
                                c.gespeichert.time().second()));
    try {
        // On a write error the form and any pending correction stay as entered, so saving can be
        // tried again.
        appendClose(m_state.dataFile(QString::fromLatin1(FileName)), c);
    } catch (const platform::RuntimeError& e) {
        platform::MessageBoxes::error(this, e.description());
        return false;
    }
    // After a save the form leaves correction mode; the next save is a new close unless another
    // correction is started.
    m_correcting = 0;
    m_grund->clear();
    m_grundCaption->hide();
    m_grund->hide();
    // The closes are reloaded without reporting a broken chain again, and the list is refreshed.
    loadCloses(false);
    showList();
    if (s_report
        && platform::MessageBoxes::show(this, QStringLiteral("Abschluss Nr. %1 gespeichert. Kassenbericht anzeigen?")
                                                  .arg(c.nummer),
                                        platform::MsgIcon::Question, platform::MsgButtons::YesNo)
               == platform::MsgAnswer::Yes)
        s_report(c);
    return true;
}

void CashCloseWindow::startCorrection(int nummer)
{
    for (const Kassenabschluss& c : m_closes) {
        if (c.nummer != nummer)
            continue;
        // A close that has already been replaced cannot be corrected; the user is pointed to the
        // close that replaced it.
        if (const int by = replacedBy(nummer, m_closes)) {
            platform::MessageBoxes::show(this,
                                         QStringLiteral("Abschluss Nr. %1 ist bereits durch Nr. %2 ersetzt; bitte "
                                                        "diesen berichtigen.")
                                             .arg(nummer)
                                             .arg(by),
                                         platform::MsgIcon::Information);
            return;
        }
        // The stored count, amounts and names are loaded, but the takings and bookings are the
        // current ones.
        Kassenabschluss filled = c;
        // The takings as they stand now: purchases booked since are counted.
        filled.einnahmen = m_base.einnahmen;
        filled.buchungen = m_base.buchungen;
        // m_correcting is set before fill, so the recalculations during fill already build closes
        // marked as replacing this number.
        m_correcting = nummer;
        fill(filled);
        m_grundCaption->setText(QStringLiteral("Grund der Berichtigung (Nr. %1):").arg(nummer));
        m_grundCaption->show();
        m_grund->show();
        m_grund->setFocus();
        // A number not among the closes changes nothing.
        return;
    }
}

void CashCloseWindow::loadCloses(bool reportBrokenChain)
{
    try {
        const CloseBook book = readCloses(m_state.dataFile(QString::fromLatin1(FileName)));
        // m_closes holds the closes of every evening; showList keeps only this evening's.
        m_closes = book.closes;
        if (reportBrokenChain && book.firstBroken)
            platform::MessageBoxes::show(this, brokenChainText(book.firstBroken), platform::MsgIcon::Exclamation);
    } catch (const platform::RuntimeError& e) {
        // On a read error m_closes keeps what it held before.
        platform::MessageBoxes::error(this, e.description());
    }
}

void CashCloseWindow::showList()
{
    m_list->clear();
    for (const Kassenabschluss& c : m_closes) {
        if (c.abend != m_abend)
            continue;
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::number(c.nummer));
        item->setText(1, c.gespeichert.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        item->setText(2, euroText(c.ist()));
        item->setText(3, euroText(c.differenz()));
        // listedStateOf judges each close against all closes and against the bookings taken at
        // opening.
        item->setText(4, listedStateOf(c, m_closes, m_lines));
        // The close number is kept in UserRole for selectedClose, whatever the column's text
        // shows.
        item->setData(0, Qt::UserRole, c.nummer);
        for (int col : {0, 2, 3})
            item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Columns are fitted to their contents after every refill.
    for (int col = 0; col < 5; ++col)
        m_list->resizeColumnToContents(col);
}

int CashCloseWindow::selectedClose() const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

} // namespace cashclose
