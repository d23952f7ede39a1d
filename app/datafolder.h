#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace app {

// The folder of the club's own, used when the program would otherwise put its
// files loose into the home folder or the root folder.
inline constexpr const char* OwnDataFolderName = "Zielkasse";

// The folder the program keeps its files in: the one named on the command line
// (relative to the working directory), else the working directory; but never
// the home folder itself or the root folder, whose loose files would mix with
// the user's own: for those it is <home>/Zielkasse. The result is absolute.
QString chooseDataFolder(const QString& argument, const QString& workingDirectory,
                         const QString& homeDirectory);

// Makes the folder when it is missing (with any missing parents) and makes it
// the working directory. On failure nothing made here is left behind and the
// German text for the user comes back.
std::optional<QString> enterDataFolder(const QString& folder);

// The start: reads the command line ([DATENORDNER], --help, --version), chooses
// and enters the data folder. Shows a failure in the program's message box and
// returns false; the caller then ends without having touched anything.
bool enterDataFolderFromCommandLine(const QStringList& arguments);

} // namespace app
