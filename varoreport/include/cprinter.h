#pragma once
/// \file cprinter.h
/// The printers of the system, as the control sees them.
#include "varoreport.h"

#include <QString>

class QWidget;

/// The system's printers: the default one, a printer's port and its
/// properties dialog. The control keeps one for PrintIt() and its
/// printer members; a host may make its own. While a VaroReportPrinters
/// stand-in is installed, GetPrinterPort() and DefaultPrinter() answer from it.
class VAROREPORT_EXPORT cPrinter {
public:
    /// Shows the properties of the printer named \p sPrinterName (paper,
    /// orientation, margins, two-sided printing where the printer has it),
    /// owned by \p FormHwnd, and returns when it closes; nothing when there
    /// is no such printer. What the user confirms applies to the later prints
    /// on that printer of the control \p FormHwnd is, or of the controls on
    /// the form \p FormHwnd is, for as long as each control lives; an
    /// orientation the user turned there wins over the control's Orientation.
    void ShowPrinterProperties(const QString& sPrinterName, QWidget* FormHwnd);
    /// The port (device URI, such as "ipp://..." or "cups-pdf:/") of the
    /// installed printer whose name equals \p PDeviceName ignoring case (the
    /// last such printer); "" when there is none.
    QString GetPrinterPort(const QString& PDeviceName) const;
    /// The name of the system's default printer; throws 91 (object not set)
    /// when there is none or no installed printer has its name.
    QString DefaultPrinter() const;
};
