#include "systemprinters.h"

#include "printerchoice.h"
#include "printers.h"
#include "programstate.h"
#include "runtimeerror.h"

namespace reports {

// The program's current printer lives in the program state, by position and
// name; the preview prints on it and the error protocol too.
PrinterAccess systemPrinterAccess()
{
    PrinterAccess access;
    access.installed = [] { return platform::printers::names(); };
    access.makeCurrent = [](int position) {
        const QStringList all = platform::printers::names();
        if (position < 0 || position >= all.size())
            return;
        store::ProgramState& state = store::ProgramState::instance();
        state.druckerindex = float(position + 1);
        state.printerName = all[position];
    };
    access.currentName = [] {
        const QString name = store::currentPrinterName(store::ProgramState::instance());
        if (name.isEmpty())
            platform::raiseError(platform::ErrPrinter, QStringLiteral("Es ist kein Drucker installiert."));
        return name;
    };
    return access;
}

QString missingPrinterText(const QString& name)
{
    return name + QStringLiteral(" (nicht mehr installiert)");
}

} // namespace reports
