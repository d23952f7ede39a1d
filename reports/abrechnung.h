#pragma once

namespace store {
class ProgramState;
}

namespace reports {

class ReportHost;

// Report kind 10, the settlement of the current evening akt_abend: every
// purchase line of the evening in file order, then the evening's totals.
void ausgabe_abrechnung(ReportHost& host, store::ProgramState& state);

} // namespace reports
