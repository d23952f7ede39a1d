#pragma once
/// \file varoreportprinters.h
/// A stand-in for the system's printers, for tests and for hosts that print
/// without a printer (to PDF files).
#include "varoreport.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;

/// Stands in for the system's printers while it is installed: a list of
/// printer names with their ports, a default, and where the output goes.
/// Every control and cPrinter of the process sees the stand-in instead of the
/// system's printers, from install() to uninstall().
///
/// A host that wants PDF files instead of sheets installs a stand-in whose
/// #prepare sets `QPrinter::PdfFormat` and an output file name.
struct VAROREPORT_EXPORT VaroReportPrinters {
    QStringList names;                 ///< The installed printers, in order.
    QString defaultName;               ///< The default printer; "" for none.
    QMap<QString, QString> ports;      ///< Each printer's port (device URI), by name.
    /// Called on every printer object the control sets up for a printer,
    /// with the name of the printer it stands for (for example to send the
    /// output to a PDF file and note which printer a job was meant for).
    /// Settings chosen in the Print dialog are applied after it.
    std::function<void(QPrinter&, const QString& printerName)> prepare;

    /// Installs \p printers as the stand-in, replacing any other.
    static void install(const VaroReportPrinters& printers);
    /// Goes back to the system's printers.
    static void uninstall();
};
