/*
 * Gathers from the open store files what a cash close of one evening needs, and turns the list of
 * closes into the texts the evening's screens show. takingsOf scans the participant records for
 * one evening. newCloseOf combines the evening's cash book record, its event's name, those takings
 * and an opening balance taken from the earlier closes. listedStateOf and bookingQuestion rely on
 * currentCloseOf to find the evening's close that no correction replaces.
 */
#include "evening.h"

#include "money.h"
#include "programstate.h"
#include "records.h"

namespace cashclose {
namespace {

QString trimmed(const QString& field)
{
    return field.trimmed();
}

} // namespace

// Reads records 1 through anzahl_teilnehmer one by one, so the cost grows with the lines of every
// evening. Each amount is rounded to cents before it is added: 2.5 and 0.1 give 250 + 10 = 260
// cents.
EveningTakings takingsOf(store::ProgramState& state, int abend)
{
    EveningTakings t;
    const int64_t n = state.anzahl_teilnehmer;
    for (int64_t i = 1; i <= n; ++i) {
        const store::Teilnehmer line = state.files.teilnehmer.read<store::Teilnehmer>(i);
        if (line.abend != abend)
            continue;
        t.cents += centsOf(double(line.betrag));
        ++t.lines;
    }
    return t;
}

bool isSavedEvening(store::ProgramState& state, int abend)
{
    // Record numbers start at 1, so 0 or a number past the file's count is an evening not yet
    // saved.
    return abend >= 1 && abend <= state.files.kassenbuch.count();
}

Kassenabschluss newCloseOf(store::ProgramState& state, int abend, const QList<Kassenabschluss>& closes)
{
    Kassenabschluss c;
    c.abend = abend;
    // Read without making them the current records: the cash book keeps its own.
    const store::Schiessabend evening = state.files.kassenbuch.read<store::Schiessabend>(abend);
    c.bezeichnung = trimmed(evening.bezeichnung);
    c.datum = trimmed(evening.datum);
    // An event number of 0 or one past the event file leaves veranstaltung empty rather than
    // reading a record that is not there.
    if (evening.veranstaltung >= 1 && evening.veranstaltung <= state.files.veranstaltung.count())
        c.veranstaltung = trimmed(state.files.veranstaltung.read<store::Veranstaltung>(evening.veranstaltung).bezeichnung);
    const EveningTakings takings = takingsOf(state, abend);
    c.einnahmen = takings.cents;
    c.buchungen = takings.lines;
    // A recount starts from the same change as the evening's count before it,
    // not from what that count left in the box.
    const Kassenabschluss* current = currentCloseOf(abend, closes);
    c.anfangsbestand = current ? current->anfangsbestand : openingBalance(closes);
    return c;
}

QString listedStateOf(const Kassenabschluss& close, const QList<Kassenabschluss>& all, int currentLines)
{
    const Kassenabschluss* current = currentCloseOf(close.abend, all);
    // Only the evening's valid close can be out of date. Its stored buchungen differs from
    // currentLines once lines were booked or removed after the count.
    if (current && current->nummer == close.nummer && close.buchungen != currentLines)
        return QStringLiteral("überholt – bitte neu zählen");
    return stateOf(close, all);
}

QString bookingQuestion(const QList<Kassenabschluss>& closes, int abend)
{
    const Kassenabschluss* current = currentCloseOf(abend, closes);
    if (!current)
        return {};
    return QStringLiteral("Für diesen Abend wurde die Kasse bereits gezählt (Abschluss Nr. %1). Trotzdem buchen?")
        .arg(current->nummer);
}

} // namespace cashclose
