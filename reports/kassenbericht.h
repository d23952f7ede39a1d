#pragma once

namespace store {
class ProgramState;
}

namespace reports {

class ReportHost;

// Report kind 11, the cash report of the close `kassenabschluss` of the
// program state: what the box should hold, the count by notes and coins, the
// difference and its reason, what went to the bank and what stayed, who
// counted, two lines to sign and the start of the close's chain hash.
void ausgabe_kassenbericht(ReportHost& host, store::ProgramState& state);

} // namespace reports

namespace reports {

// Report kind 12, the cash book of the year ausgabe_jahr ("Alle": every
// year): one line per close in date order, replaced closes marked and left
// out of the year's sums at the end.
void ausgabe_kassenbuch(ReportHost& host, store::ProgramState& state);

} // namespace reports
