#include "windowsetup.h"

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "form22.h"
#include "form5.h"
#include "memberimport.h"
#include "programstate.h"
#include "systemprinters.h"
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
    // "vorschau" (preview) is registered here once the reports library has it.

    Form1::setMemberImport([&state](faultdesk::Procedure& p, QWidget* parent) {
        masterdata::importMembersClick(p, state, parent);
    });
}

} // namespace app
