#pragma once
#include <QString>
#include <cstdint>

namespace store {
class ProgramState;
}

// Which generator draws which report kind (letzte_ausgabe). The preview runs
// the one of its kind on opening, on redrawing and once per printed copy.
namespace reports {

class ReportHost;

using Generator = void (*)(ReportHost& host, store::ProgramState& state);

// The generator of a report kind, or null for a kind without one (no page is drawn).
Generator generatorFor(int16_t letzte_ausgabe);

// The name a print job of that kind carries in the printer's queue
// ("Zielkasse - Abrechnung Schießabend").
QString documentName(int16_t letzte_ausgabe);

} // namespace reports
