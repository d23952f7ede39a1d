#include "regional.h"

namespace platform {

QLocale regionalSettingsFor(const QLocale& system)
{
    // "1.50€" and "2,5" read as 25 are what an unset locale would give.
    if (system.language() == QLocale::C)
        return QLocale(QLocale::German, QLocale::Germany);
    return system;
}

void applyRegionalSettings()
{
    QLocale::setDefault(regionalSettingsFor(QLocale::system()));
}

} // namespace platform
