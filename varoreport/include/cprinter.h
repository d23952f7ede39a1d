#pragma once
// The printers of the system, as the control sees them.
#include "varoreport.h"

#include <QString>

class QWidget;

class VAROREPORT_EXPORT cPrinter {
public:
    // Opens the printer by name and shows its properties owned by FormHwnd;
    // nothing when there is no such printer.
    void ShowPrinterProperties(const QString& sPrinterName, QWidget* FormHwnd);
    // The port (device URI) of the installed printer whose name equals
    // PDeviceName ignoring case (the last such printer); "" when none.
    QString GetPrinterPort(const QString& PDeviceName) const;
    // The system's default printer; 91 when no installed printer has its name.
    QString DefaultPrinter() const;
};
