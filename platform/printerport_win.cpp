#include "printerport.h"

#include <memory>
#include <string>
#include <windows.h>
// After windows.h, which it needs.
#include <winspool.h>

namespace platform {

// The spooler's library comes with whoever asks (the report control links it).
QString printerPortOf(const QString& printerName)
{
    std::wstring name = printerName.toStdWString();
    HANDLE printer = nullptr;
    if (name.empty() || !OpenPrinterW(name.data(), &printer, nullptr))
        return QString();
    DWORD size = 0;
    GetPrinterW(printer, 5, nullptr, 0, &size);
    QString port;
    if (size > 0) {
        std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
        if (GetPrinterW(printer, 5, buffer.get(), size, &size)) {
            const auto* info = reinterpret_cast<const PRINTER_INFO_5W*>(buffer.get());
            if (info->pPortName)
                port = QString::fromWCharArray(info->pPortName);
        }
    }
    ClosePrinter(printer);
    return port;
}

} // namespace platform
