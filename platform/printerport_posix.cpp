#include "printerport.h"

#include <cups/cups.h>

namespace platform {

// CUPS's library comes with whoever asks (the report control links it).
QString printerPortOf(const QString& printerName)
{
    const QByteArray n = printerName.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, n.constData(), nullptr);
    if (!dest)
        return QString();
    const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
    const QString port = uri ? QString::fromUtf8(uri) : QString();
    cupsFreeDests(1, dest);
    return port;
}

} // namespace platform
