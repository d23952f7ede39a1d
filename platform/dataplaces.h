#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// Where the program may keep a club's files when no folder is named.
struct DataPlaces {
    // Folders whose loose files are the user's or the system's own: started
    // there, the program uses `own` instead. `reserved` counts the folder
    // itself, `reservedTrees` everything beneath as well.
    QStringList reserved;
    QStringList reservedTrees;
    QString own;
    // How texts for the user name `own` ("~/Zielkasse").
    QString ownShown;
    // The data folder of a portable copy (a file "portabel.txt" beside the
    // program makes "Daten" beside it the folder); empty for any other copy.
    QString portable;
};

// The places on this system, `ownName` being the name of the program's own
// folder (a root folder is reserved everywhere without being listed):
// - POSIX: the home folder; own is <home>/<ownName>.
// - Windows: the user's profile folder and the program's own folder, the
//   Windows folder with all beneath; own is <Documents>/<ownName> (the known
//   folder, wherever the user moved it).
DataPlaces dataPlaces(const QString& ownName);

inline constexpr const char* PortableMarkName = "portabel.txt";
inline constexpr const char* PortableDataName = "Daten";

} // namespace platform
