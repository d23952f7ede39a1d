#pragma once
// Stands in for the system's printers while it is installed: a list of
// printer names with their ports, a default, and where the output goes.
// For tests and for hosts that print without a printer (to PDF files).
#include "varoreport.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;

struct VAROREPORT_EXPORT VaroReportPrinters {
    QStringList names;                 // installed printers, in order
    QString defaultName;               // "" for none
    QMap<QString, QString> ports;      // name -> port
    // Called on every printer the control prints with, after it is set up
    // (for example to send the output to a PDF file).
    std::function<void(QPrinter&)> prepare;

    // Installs a stand-in (replacing any other); uninstall() goes back to the system's printers.
    static void install(const VaroReportPrinters& printers);
    static void uninstall();
};
