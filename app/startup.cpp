#include "startup.h"

#include "form1.h"
#include "regional.h"
#include "windowsetup.h"

namespace app {

Form1* startProgram()
{
    platform::applyRegionalSettings();
    registerWindows();
    auto* form = new Form1;
    form->Form_Load();
    form->show();
    return form;
}

} // namespace app
