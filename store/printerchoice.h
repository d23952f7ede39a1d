#pragma once
#include <QString>

// The program's current printer: the system's default until the printer
// change dialog picks another, which is then kept by name beside its position
// druckerindex. If the system's list changes while the program runs, the
// choice stays on the printer of that name; a chosen printer that is gone is
// not replaced by whatever now stands at its position.
namespace store {

class ProgramState;

// The current printer's name (empty: no printer is installed).
QString currentPrinterName(const ProgramState& state);

// The printer change dialog's switch: the first installed printer called
// `name` becomes the current printer and druckerindex its 1-based position.
// False, and nothing changes, when no installed printer has that name.
bool choosePrinter(ProgramState& state, const QString& name);

// The step with which the preview selects the current printer when it opens
// and prints: a choice made earlier (druckerindex > 0) stays on its printer
// and druckerindex follows that printer to its position in today's list.
// Returns the current printer's name, which may name a printer that is no
// longer installed (the caller tells the user when it would print on it).
QString selectCurrentPrinter(ProgramState& state);

} // namespace store
