/*
 * Copies the eleven report settings between the program state and a ReportSelection, field by
 * field in both directions. A scope guard is built on that: it swaps a selection in and puts the
 * replaced values back when it ends. Because of and applyTo list the same fields, a round trip
 * restores every setting; a field missing from one of them would not come back.
 */
#include "reportselection.h"

#include "programstate.h"

namespace reports {

ReportSelection ReportSelection::of(const store::ProgramState& s)
{
    ReportSelection r;
    r.letzte_ausgabe = s.letzte_ausgabe;
    r.akt_abend = s.akt_abend;
    r.akt_veranstaltung = s.akt_veranstaltung;
    r.ausgabe_tln = s.ausgabe_tln;
    r.ausgabe_serientyp = s.ausgabe_serientyp;
    r.ausgabe_mitgliederliste = s.ausgabe_mitgliederliste;
    r.ausgabe_optionen = s.ausgabe_optionen;
    r.ausgabe_jahr = s.ausgabe_jahr;
    r.ausgabe_welcher = s.ausgabe_welcher;
    r.ausgabe_veranst = s.ausgabe_veranst;
    r.kassenabschluss = s.kassenabschluss;
    return r;
}

void ReportSelection::applyTo(store::ProgramState& s) const
{
    s.letzte_ausgabe = letzte_ausgabe;
    s.akt_abend = akt_abend;
    s.akt_veranstaltung = akt_veranstaltung;
    s.ausgabe_tln = ausgabe_tln;
    s.ausgabe_serientyp = ausgabe_serientyp;
    s.ausgabe_mitgliederliste = ausgabe_mitgliederliste;
    s.ausgabe_optionen = ausgabe_optionen;
    s.ausgabe_jahr = ausgabe_jahr;
    s.ausgabe_welcher = ausgabe_welcher;
    s.ausgabe_veranst = ausgabe_veranst;
    s.kassenabschluss = kassenabschluss;
}

// The initializer list saves the current values before applyTo overwrites them. In the reverse
// order the guard would save the new selection and restore nothing.
ScopedSelection::ScopedSelection(store::ProgramState& state, const ReportSelection& selection)
    : m_state(state)
    , m_saved(ReportSelection::of(state))
{
    selection.applyTo(state);
}

// All eleven fields are written back, including any a generator changed during the run, so a
// report's own changes to these settings end with the guard.
ScopedSelection::~ScopedSelection()
{
    m_saved.applyTo(m_state);
}

} // namespace reports
