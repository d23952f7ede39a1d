#pragma once

namespace store {
class ProgramState;
}

// The member list (report kind 3) and the participant list (kind 4): every
// member, or every purchase line, with start number, name and birthday, by
// start number (ausgabe_mitgliederliste 1) or by name (any other value).
// Both take any number of entries.
namespace reports {

class ReportHost;

void ausgabe_mitglieder(ReportHost& host, store::ProgramState& state);
void ausgabe_teilnehmer(ReportHost& host, store::ProgramState& state);

} // namespace reports
