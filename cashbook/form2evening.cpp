/*
 * Builds the evening frame and handles its buttons: choosing an event, starting, saving and
 * showing an evening, picking a date, and opening the settlement preview and the cash count. An
 * evening gets its number from Command2_Click, gets its fields and record from Command8_Click, and
 * is listed by zeigeAbend. zeigeAbend scans the participant file for lines of the current evening,
 * and of the whole event when the event is multi-day. It fills the purchase list and totals the
 * amount, series and participants. m_listed records how far the last complete scan got, so the
 * next call can read only the lines added since.
 */
#include "form2.h"
#include "form2parts.h"

#include "cashclosewindow.h"

#include "dates.h"
#include "faultdesk.h"
#include "messagebox.h"
#include "numbers.h"
#include "participanttable.h"
#include "procedure.h"
#include "programstate.h"
#include "runtimeerror.h"
#include "windows.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cashbook {

using namespace form2parts;
using store::shownText;
using store::trimBlanks;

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

    // The event totals sit inside the evening frame and stay hidden until a multi-day event is
    // shown.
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
    // Form_Load may already have asked for the date-field position before the calendar existed.
    if (m_calendarOnDateField)
        monat_suche->move(Text3->pos());
    // In the tab order where the frame's fields end, as if made with them.
    QWidget::setTabOrder(Text10, monat_suche);
    // Connected once, because the calendar is built once.
    connect(monat_suche, &QCalendarWidget::clicked, this, [this](const QDate& d) { monat_suche_DateClick(d); });
    return monat_suche;
}

// ---- The evening frame ------------------------------------------------------

void Form2::Combo1_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Combo1_Click"), QStringLiteral("Private Sub Combo1_Click()"));
    // Combo index 0 becomes event 1. With nothing selected, index -1 becomes 0, which
    // Command8_Click rejects.
    p(50010, [&] { m_state.akt_veranstaltung = platform::toInt16(Combo1->currentIndex() + 1); });
    p(50020, [&] { m_veranstaltung = m_state.read<store::Veranstaltung>(m_state.akt_veranstaltung); });
    p(50030, [&] { Text1->setEnabled(true); });
    p(50040, [&] {
        // A one-day evening gets a free name; the focus moves to Text1 only outside the load.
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
    // While fav_sperre is set, the Check1 reset below reaches Check1_Click marked as done by the
    // program.
    p(50020, [&] { fav_sperre = true; });
    // The number is taken now; the record is first written when the evening is saved.
    p(50030, [&] { store::addOne(m_state.anzahl_abende); });
    // With 12 evenings, the count becomes 13 and the new evening is number 13.
    p(50040, [&] { m_state.akt_abend = platform::toInt16(m_state.anzahl_abende); });
    p(50050, [&] { Text3->setText(platform::formatDdMmYyyy(QDate::currentDate())); });
    p(50060, [&] {
        // For a multi-day event Text1 is disabled, so the focus stays where it is.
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
        // Only the counts are reset; the name and date are written into m_abend on save.
        m_abend.teilnehmerzahl = 0;
        m_abend.serienzahl = 0;
        m_abend.einnahmen = 0.0;
    });
    p(50110, [&] { fav_sperre = false; });
    p(50120, [&] {
        // Favourites and booking stay hidden until the new evening is saved.
        Command5->hide();
        Favorits->hide();
        Frame5->hide();
    });
}

void Form2::Command8_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command8_Click"), QStringLiteral("Private Sub Command8_Click()"));
    p(50010, [&] {
        // The checks run in order and each one ends the procedure at the first failure, before
        // anything is written. The evening number already taken stays taken.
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
        // For a new evening this fills the number taken in Command2_Click; otherwise it overwrites
        // the current evening's record.
        m_abend.datum = Text3->text();
        m_abend.bezeichnung = Text1->text();
        m_abend.veranstaltung = m_state.akt_veranstaltung;
    });
    // Re-read so that Frame4 follows the stored event record.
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
        // An unreadable date falls back to today, formatted and then parsed the same way a typed
        // date would be.
        if (platform::isDate(Text3->text()))
            calendar()->setSelectedDate(platform::toDate(Text3->text()));
        else
            calendar()->setSelectedDate(platform::toDate(platform::formatDdMmYyyy(QDate::currentDate())));
    });
    p(50020, [&] {
        // Each click toggles the calendar; raise keeps it above the fields it covers.
        calendar()->setVisible(calendar()->isHidden());
        if (!calendar()->isHidden())
            calendar()->raise();
    });
    // The date field is hidden while the calendar is showing.
    p(50030, [&] { Text3->setVisible(calendar()->isHidden()); });
}

void Form2::monat_suche_DateClick(const QDate& DateClicked)
{
    faultdesk::Procedure p(Module, QStringLiteral("monat_suche_DateClick"),
                           QStringLiteral("Private Sub monat_suche_DateClick(ByVal DateClicked As Date)"));
    p.param(QStringLiteral("DateClicked"), platform::formatShortDate(DateClicked));
    // The picked date replaces the field text and the field comes back.
    p(50010, [&] { Text3->setText(platform::formatShortDate(DateClicked)); });
    p(50020, [&] { calendar()->hide(); });
    p(50030, [&] { Text3->show(); });
}

void Form2::Command6_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Command6_Click"), QStringLiteral("Private Sub Command6_Click()"));
    // Set before the preview opens, so the preview reads 10.
    p(50010, [&] { m_state.letzte_ausgabe = 10; });
    p(50020, [&] {
        if (s_settlementPreview)
            s_settlementPreview();
        else
            store::WindowRegistry::instance().show(QStringLiteral("vorschau"));
    });
}

void Form2::cmdKassenabschluss_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("cmdKassenabschluss_Click"),
                           QStringLiteral("Private Sub cmdKassenabschluss_Click()"));
    // Opened with this window as its parent.
    p(50010, [&] { cashclose::CashCloseWindow::open(m_state, this); });
}

void Form2::zeigeAbend()
{
    faultdesk::Procedure p(Module, QStringLiteral("zeigeAbend"), QStringLiteral("Private Sub zeigeAbend()"));
    // Here only a value of exactly 1 counts as multi-day.
    const bool mehrtaegig = m_veranstaltung.mehrtaegig == 1;
    const int16_t n = m_state.anzahl_teilnehmer;
    ListedEvening& l = m_listed;
    // After a booking the list only gains the new lines: what it shows and
    // counts is what a new listing of every line would give.
    const bool nurNeue = l.whole && l.abend == m_state.akt_abend && l.veranstaltung == m_state.akt_veranstaltung
                         && l.mehrtaegig == mehrtaegig && n >= l.listed;
    // Cleared first, so a run that is cut short is never built on.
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
            // An empty view means the line was not read yet; such a line goes through step 50050.
            const QByteArrayView seen = m_state.files.teilnehmer.viewIfRead(i);
            if (!seen.isEmpty() && rawInt16(seen, TeilnehmerAbend) != m_state.akt_abend
                && !(mehrtaegig && rawInt16(seen, TeilnehmerVeranstaltung) == m_state.akt_veranstaltung)) {
                // listed still advances, so a skipped line is not looked at again.
                l.listed = i;
                continue;
            }
        }
        QByteArrayView raw;
        bool desAbends = false;
        bool derVeranstaltung = false;
        p(50050, [&] {
            raw = m_state.files.teilnehmer.view(i);
            // The fields are read straight from the bytes. A line can belong both to the evening
            // and to the event.
            desAbends = rawInt16(raw, TeilnehmerAbend) == m_state.akt_abend;
            derVeranstaltung = mehrtaegig && rawInt16(raw, TeilnehmerVeranstaltung) == m_state.akt_veranstaltung;
            // Only the lines that show or count are taken apart.
            if (desAbends || derVeranstaltung)
                store::Teilnehmer::decode(raw.data(), raw.size(), t);
        });
        if (desAbends) {
            p(50060, [&] {
                // The row key comes from the line number.
                listview::lvwAddRow(daten, 1, rowKey(i), {}, {}, decimalText(t.startnr),
                                    trimBlanks(shownText(t.name)) + u'\t' + platform::numberTextSingle(t.serien) + u'\t'
                                        + shownText(t.serientyp) + u'\t'
                                        + platform::formatNumber(t.betrag, QStringLiteral("##.00")));
            });
            l.abendGefunden = true;
            p(50070, [&] { abend_einnahmen += t.betrag; });
            p(50080, [&] { abend_serien = platform::toInt16(float(abend_serien) + t.serien); });
            p(50090, [&] {
                // A nonzero result is taken as the new participant count.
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
        // Advanced after every line, so a later partial run starts after the last line handled.
        l.listed = i;
    }
    batch.finish();
    // The participant fields show the last new participant's count, set once;
    // an evening whose lines are all for member number 0 has no participant.
    p(50111, [&] {
        // Written once after the scan, with the last nonzero result seen.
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
        // Text9 stays empty when no line of the event was found, while Text10 is always formatted.
        Text9->setText(l.veranstaltungGefunden ? platform::numberTextSingle(l.veranstaltungSerien) : QString());
    });
    p(50170, [&] { Text10->setText(platform::formatNumber(l.veranstaltungEinnahmen, QStringLiteral("##0.00"))); });
    // Only a listing that ran through without a failure is built on later.
    l.whole = !p.left() && p.failures() == 0;
}

} // namespace cashbook
