#include "dataplaces.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

DataPlaces dataPlaces(const QString& ownName)
{
    DataPlaces places;
    const QString home = QDir::homePath();
    places.reserved = {home};
    // Beneath the home folder as it really is, when a link leads there.
    const QString canonicalHome = QFileInfo(home).canonicalFilePath();
    places.own = QDir::cleanPath((canonicalHome.isEmpty() ? home : canonicalHome) + QLatin1Char('/') + ownName);
    places.ownShown = QStringLiteral("~/") + ownName;
    return places;
}

} // namespace platform
