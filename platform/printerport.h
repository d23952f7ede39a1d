#pragma once
#include <QString>

namespace platform {

// The port of an installed printer as the system names it: the device URI
// on CUPS ("cups-pdf:/", "ipp://…"), the port name on Windows ("LPT1:",
// "USB001", "Ne01:", an IP port's name); empty for a printer it does not know.
QString printerPortOf(const QString& printerName);

} // namespace platform
