#include "systemprinters.h"

#include "faultdesk.h"
#include "runtimeerror.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace reports {

namespace {

// Empty until a printer is picked: the system's default printer is used.
QString& pickedPrinter()
{
    static QString name;
    return name;
}

QString currentPrinterName()
{
    if (!pickedPrinter().isEmpty())
        return pickedPrinter();
    QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty()) {
        const QStringList all = QPrinterInfo::availablePrinterNames();
        if (all.isEmpty())
            platform::raiseError(platform::ErrPrinter);
        name = all.first();
    }
    return name;
}

} // namespace

PrinterAccess systemPrinterAccess()
{
    PrinterAccess access;
    access.installed = [] { return QPrinterInfo::availablePrinterNames(); };
    access.makeCurrent = [](int position) {
        const QStringList all = QPrinterInfo::availablePrinterNames();
        if (position < 0 || position >= all.size())
            return;
        const QString name = all[position];
        pickedPrinter() = name;
        faultdesk::FaultDesk::instance().setPrinterSetup([name](QPrinter& printer) {
            printer.setPrinterName(name);
            return true;
        });
    };
    access.currentName = [] { return currentPrinterName(); };
    return access;
}

} // namespace reports
