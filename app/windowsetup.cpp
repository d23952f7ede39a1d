#include "windowsetup.h"

#include "cashclosewindow.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "form22.h"
#include "form5.h"
#include "faultdesk.h"
#include "memberimport.h"
#include "printerchoice.h"
#include "printers.h"
#include "programstate.h"
#include "systemprinters.h"
#include "vorschau.h"
#include "windows.h"

namespace app {

void registerWindows()
{
    store::WindowRegistry& windows = store::WindowRegistry::instance();
    store::ProgramState& state = store::ProgramState::instance();

    windows.registerWindow(QStringLiteral("Form2"), [&state] { return new cashbook::Form2(state); });
    windows.registerWindow(QStringLiteral("Form3"), [&state] { return new masterdata::Form3(state); });
    windows.registerWindow(QStringLiteral("form4"), [&state] { return new masterdata::form4(state); });
    windows.registerWindow(QStringLiteral("Form5"), [&state] { return new reports::Form5(state); });
    windows.registerWindow(QStringLiteral("Form22"),
                           [&state] { return new reports::Form22(state, reports::systemPrinterAccess()); });
    // Asking for a report while the preview is open shows that report in a fresh preview.
    windows.registerWindow(QStringLiteral("vorschau"), [&state] { return new reports::vorschau(state); },
                           store::WindowRegistry::ShowMode::Reopen);

    // The error protocol is printed on the program's current printer too.
    faultdesk::FaultDesk::instance().setPrinterSetup([&state](QPrinter& printer) {
        return platform::printers::setUp(printer, store::currentPrinterName(state));
    });

    // "Kassenbericht anzeigen": the close's report in the preview, as kind 11.
    cashclose::CashCloseWindow::setReportHook([&state, &windows](const cashclose::Kassenabschluss& close) {
        state.kassenabschluss = close.nummer;
        state.letzte_ausgabe = 11;
        windows.show(QStringLiteral("vorschau"));
    });

    Form1::setMemberImport([&state](faultdesk::Procedure& p, QWidget* parent) {
        masterdata::importMembersClick(p, state, parent);
    });
}

} // namespace app
