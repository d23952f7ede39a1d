#pragma once
#include "form22.h"

namespace reports {

// The installed printers as Qt lists them, and the program's current printer:
// the one picked last in this run, else the system's default. A pick also
// becomes the printer of the error protocol.
PrinterAccess systemPrinterAccess();

} // namespace reports
