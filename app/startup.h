#pragma once

namespace app {

class Form1;

// Starts the program: registers the windows, makes the data folder ready (see
// folderguard.h), creates the main window, runs its load and shows it. The
// window lives until the program ends. Null when the program must end at once
// (a folder that cannot be written or is in use); the user has been told why.
Form1* startProgram();

} // namespace app
