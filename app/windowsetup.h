#pragma once

namespace app {

// Registers the program's windows and the member import with the window
// registry and Form1 - the one place where a new window is plugged in.
void registerWindows();

} // namespace app
