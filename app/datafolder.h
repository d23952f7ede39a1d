#pragma once
#include "dataplaces.h"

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
// The same with the system's places: a root folder (on Windows any drive's), a
// folder of `reserved` or one within `reservedTrees` gives `own`; a portable
// copy started without an argument keeps its files in `portable`. Names
// compare as the system compares them.
QString chooseDataFolder(const QString& argument, const QString& workingDirectory,
                         const platform::DataPlaces& places);

// Makes the folder when it is missing (with any missing parents) and makes it
// the working directory. A missing folder beneath a place where a stick or a
// share is mounted while none is, is never made; with `askBeforeMaking` the
// user is asked first ("Nein" is the default). On failure nothing made here is
// left behind and the German text for the user comes back; an empty text when
// the user chose not to make the folder.
std::optional<QString> enterDataFolder(const QString& folder, bool askBeforeMaking = false);

// The start: reads the command line ([DATENORDNER], --help, --version), chooses
// and enters the data folder; a named folder that is missing is made only
// after a question. `rawArguments` are the arguments as the system passed them:
// a folder name that does not survive the conversion into text is refused, as
// is such a working directory. Shows a failure in the program's message box
// and returns false; the caller then ends without having touched anything.
bool enterDataFolderFromCommandLine(const QStringList& arguments, const QList<QByteArray>& rawArguments = {});

} // namespace app
