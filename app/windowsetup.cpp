#include "windowsetup.h"

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "form5.h"
#include "memberimport.h"
#include "programstate.h"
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
    // "vorschau" (preview) and "Form22" (printer change) are registered here
    // once the reports library has them.

    Form1::setMemberImport([&state](faultdesk::Procedure& p, QWidget* parent) {
        masterdata::importMembersClick(p, state, parent);
    });
}

} // namespace app
