/*
 * Books a purchase of series for the member taken over in Form2, and lays out the entry frame
 * where it is typed. Combo2_Click picks the series type, reads its Scheibe record and price, and
 * shows the single and total prices; Text2_Change keeps the total current while the count is
 * typed. Command4_Click is reached by its button, or by Enter released in Text2 through
 * eventFilter. It checks the inputs and the purchase limits, asks about an existing cash count for
 * the evening, appends a Teilnehmer line, copies the evening totals into the Schiessabend record
 * and writes it, then clears the fields.
 */
#include "form2.h"
#include "form2parts.h"

#include "closefile.h"
#include "evening.h"

#include "framedlabel.h"
#include "messagebox.h"
#include "numbers.h"
#include "procedure.h"
#include "programstate.h"
#include "runtimeerror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cashbook {

using namespace form2parts;
using store::shownText;
using store::trimBlanks;

// Positions and sizes are in twips, converted to pixels by place; a control given no size is sized
// to its text.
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
    // Typed text is not added to the list of types.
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

bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    // Only Text2's events are looked at, and every event is passed on to QWidget::eventFilter, so
    // none is consumed here.
    if (watched == Text2) {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (type == QEvent::KeyPress) {
                // Auto-repeats are ignored, so holding Enter books only once.
                if (enter && !key->isAutoRepeat())
                    m_enterPressedHere = true;
            } else if (!key->isAutoRepeat()) {
                // The release of an Enter pressed elsewhere (the drop-down of
                // Combo2, a message box just closed) is not a booking.
                if (!enter) {
                    Text2_KeyUp(key->key(), listview::ListView::shiftValue(key->modifiers()));
                } else if (m_enterPressedHere) {
                    m_enterPressedHere = false;
                    // 13 is the key code Text2_KeyUp treats as Enter.
                    Text2_KeyUp(13, listview::ListView::shiftValue(key->modifiers()));
                }
            }
        } else if (type == QEvent::FocusOut || type == QEvent::FocusIn) {
            // A focus change forgets a pending press, so only an Enter pressed and released while
            // Text2 keeps focus books.
            m_enterPressedHere = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

double Form2::seriesCount() const
{
    return platform::leadingNumber(Text2->text());
}

// ---- Purchase entry -------------------------------------------------------------

void Form2::Combo2_Click()
{
    faultdesk::Procedure p(Module, QStringLiteral("Combo2_Click"), QStringLiteral("Private Sub Combo2_Click()"));
    // currentIndex counts from 0, so the third entry (index 2) reads Scheibe record 3 and
    // preise[3].
    p(50010, [&] { m_state.akt_serie = platform::toInt16(Combo2->currentIndex() + 1); });
    p(50020, [&] { m_scheibe = m_state.read<store::Scheibe>(m_state.akt_serie); });
    p(50030, [&] {
        const int index = m_state.akt_serie;
        // An index outside preise raises the subscript error instead of reading past the table.
        if (index < 0 || index >= int(preise.size()))
            platform::raiseError(platform::ErrSubscript);
        preis = preise[size_t(index)];
    });
    p(50040, [&] { showSinglePrice(platform::formatNumber(preis, QStringLiteral("#.00")) + QStringLiteral("€")); });
    // The total uses the count already in Text2, so changing the type after typing the count
    // refreshes it.
    p(50050, [&] { showTotal(platform::numberText(seriesCount() * preis)); });
    p(50060, [&] {
        // The focus is not moved while loading.
        if (!laden)
            Text2->setFocus();
    });
}

void Form2::Text2_Change()
{
    faultdesk::Procedure p(Module, QStringLiteral("Text2_Change"), QStringLiteral("Private Sub Text2_Change()"));
    p(50010, [&] {
        const double count = seriesCount();
        // A count of 0, or text without a leading number, leaves the shown total as it was.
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
    // Count and type are taken once, so every check and the booked line use the same values.
    const double count = seriesCount();
    const QString serientyp = Combo2->currentText();

    p(50010, [&] {
        // A failed check shows its message and calls p.leave(); the limit loop below tests
        // p.left() to stop scanning.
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
                // Member number and event are read from the raw bytes first, so only this member's
                // lines for this event are decoded. With nachkauf 5, an earlier line of 3 and a
                // purchase of 3 gives 6 > 5 and is refused. Two earlier lines of 2 and a purchase
                // of 2 give 4 ≤ 5 each and are accepted.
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
        // A nachkauf of 0 or less means no limit; otherwise a single purchase above it, such as 6
        // series with nachkauf 5, is refused.
        if (count > double(m_scheibe.nachkauf) && m_scheibe.nachkauf > 0) {
            platform::MessageBoxes::error(this, QStringLiteral("Zuviele Serien. Kein Einkauf möglich!"));
            p.leave();
        }
    });

    // A count already made for the evening would no longer match the book.
    p(50045, [&] {
        // bookingQuestion gets every close read from the close file together with the evening. An
        // empty question means there is nothing to ask; answering No leaves without booking.
        const QString question = cashclose::bookingQuestion(
            cashclose::readCloses(m_state.dataFile(QString::fromLatin1(cashclose::FileName))).closes,
            m_state.akt_abend);
        if (!question.isEmpty() && !platform::MessageBoxes::askDefaultNo(this, question))
            p.leave();
    });

    store::Teilnehmer line;
    p(50050, [&] {
        line.mitgliedsnr = m_mitglied.mitgliedsnr;
        // The amount is count × price; for example, 3 series at 2.50 give 7.50, stored in single
        // precision.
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
    // zeigeAbend runs first; the totals in abend_serien, abend_teilnehmer and abend_einnahmen
    // after it are then copied into m_abend.
    p(50070, [&] { zeigeAbend(); });
    p(50080, [&] {
        m_abend.serienzahl = abend_serien;
        m_abend.teilnehmerzahl = abend_teilnehmer;
        m_abend.einnahmen = abend_einnahmen;
    });
    // The evening record is written back at record akt_abend.
    p(50090, [&] { m_state.write<store::Schiessabend>(m_state.akt_abend, m_abend); });
    p(50100, [&] {
        Text2->clear();
        Text7->clear();
        showStartNumber({});
        showTotal({});
    });
}

} // namespace cashbook
