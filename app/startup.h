#pragma once

namespace app {

class Form1;

// Starts the program: registers the windows, creates the main window, runs its
// load and shows it. The window lives until the program ends.
Form1* startProgram();

} // namespace app
