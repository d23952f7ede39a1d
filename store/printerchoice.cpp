/*
 * Resolves, sets and refreshes the current printer from druckerindex and printerName against the
 * system's printer list; selectCurrentPrinter combines the name lookup with re-reading that
 * printer's position.
 */
#include "printerchoice.h"

#include "printers.h"
#include "programstate.h"

namespace store {

QString currentPrinterName(const ProgramState& state)
{
    if (state.druckerindex > 0 && !state.printerName.isEmpty())
        return state.printerName;
    // Example: druckerindex 2 with no name gives the second listed printer; an index past the
    // list's end falls through to the default.
    if (state.druckerindex > 0) {
        // A position without a name (set by older code): the printer standing there.
        const QStringList names = platform::printers::names();
        const int index = int(state.druckerindex);
        if (index >= 1 && index <= names.size())
            return names.at(index - 1);
    }
    return platform::printers::defaultName();
}

bool choosePrinter(ProgramState& state, const QString& name)
{
    const int position = platform::printers::position(name);
    if (position < 1)
        return false;
    state.druckerindex = float(position);
    state.printerName = name;
    return true;
}

QString selectCurrentPrinter(ProgramState& state)
{
    if (state.druckerindex <= 0)
        return platform::printers::defaultName();
    const QString name = currentPrinterName(state);
    state.printerName = name;
    const int position = platform::printers::position(name);
    // A printer no longer listed keeps its old druckerindex and name.
    if (position > 0)
        state.druckerindex = float(position);
    return name;
}

} // namespace store
