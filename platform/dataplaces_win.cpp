/*
 * Builds the Windows data places: home and program folders as reserved, the Windows folder as a
 * reserved tree, a portable data folder when the mark file sits beside the program, and the own
 * folder under Documents.
 */
#include "dataplaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

namespace platform {
namespace {

// Returns the known folder with forward slashes, or an empty string when the shell cannot give it;
// the buffer is freed either way, as the API asks.
QString knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    return folder;
}

} // namespace

DataPlaces dataPlaces(const QString& ownName)
{
    DataPlaces places;
    places.reserved = {QDir::homePath()};
    const QString windows = knownFolder(FOLDERID_Windows);
    if (!windows.isEmpty())
        places.reservedTrees << windows;
    // applicationDirPath needs an application object; without one the program folder is neither
    // reserved nor checked for the portable mark.
    if (QCoreApplication::instance()) {
        const QString program = QCoreApplication::applicationDirPath();
        places.reserved << program;
        if (QFileInfo(QDir(program).filePath(QLatin1String(PortableMarkName))).isFile())
            places.portable = QDir(program).filePath(QLatin1String(PortableDataName));
    }
    QString documents = knownFolder(FOLDERID_Documents);
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    places.own = QDir::cleanPath(documents + QLatin1Char('/') + ownName);
    places.ownShown = QStringLiteral("Dokumente\\") + ownName;
    return places;
}

} // namespace platform
