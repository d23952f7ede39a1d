#pragma once
#include <QString>

// Routines of the general module that belong to start-up.
namespace app {

// True only in a development build (RANGELEDGER_DEVELOPMENT): there, and only
// there, a check calls DebugHack, which sets the result.
bool IsIDE();
// Sets bIsDebug to true and returns true. Only IsIDE calls it.
bool DebugHack(bool& bIsDebug);

// The data directory of a development build, ending in the separator; empty
// in a normal build.
QString developmentDataDirectory();

// The data directory of this run, ending in the separator: the development
// directory in a development build, else the working directory.
QString dataDirectory();

} // namespace app
