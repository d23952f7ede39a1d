#pragma once
#include "form22.h"

namespace reports {

// The installed printers (platform/printers), and the program's current
// printer: the one picked last in this run, kept in the program state by
// position and name, else the system's default. The preview and the error
// protocol print on it.
PrinterAccess systemPrinterAccess();

// How the preview names a chosen printer that is no longer installed.
QString missingPrinterText(const QString& name);

} // namespace reports
