#pragma once

namespace store {
class ProgramState;
}

// The overviews of shooting evenings: one chosen evening (kind 1), the evenings
// of an event (kind 2), the evenings of a year or of all years (kind 5). Each
// selected evening shows its name and date, optionally its purchase lines
// (ausgabe_tln), and its count of lines, series and takings; grand totals end
// the report. One procedure, three selection rules.
namespace reports {

class ReportHost;

void ausgabe_schießabend(ReportHost& host, store::ProgramState& state);
void ausgabe_veranstaltung(ReportHost& host, store::ProgramState& state);
void ausgabe_alles(ReportHost& host, store::ProgramState& state);

} // namespace reports
