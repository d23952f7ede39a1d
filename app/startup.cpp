#include "startup.h"

#include "closefile.h"
#include "folderguard.h"
#include "form1.h"
#include "mailer.h"
#include "module1.h"
#include "programstate.h"
#include "regional.h"
#include "windowsetup.h"

namespace app {

Form1* startProgram()
{
    platform::applyRegionalSettings();
    registerWindows();
    // Nothing in the folder is written before it is known to be writable and ours.
    if (!prepareDataFolder(dataDirectory()))
        return nullptr;
    // PDFs handed to the mail program hold the club's figures; they stay a day at most.
    platform::mail::removeOldHandOverFolders();
    auto* form = new Form1;
    form->Form_Load();
    warnNearlyFullFiles(store::ProgramState::instance());
    cashclose::reportBrokenChain(store::ProgramState::instance().datenpfad);
    form->show();
    return form;
}

} // namespace app
