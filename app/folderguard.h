#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "processes.h"

namespace store {
class ProgramState;
}

// What happens to the data folder once it is known and before the main window
// loads: the folder must be writable, it is locked for this program alone, an
// interrupted member import is completed or rolled back, temporaries of
// replaces cut off by a crash are removed, and the data files are backed up.
// Each step is a function of its own; prepareDataFolder runs them in that
// order.
namespace app {

// The lock file in the data folder that marks it as in use.
QString lockFileName();

// False, after one German message naming the folder (or the file), when the
// folder or one of its data files cannot be written. Nothing is touched.
bool checkDataFolderWritable(const QString& folder);

// Takes the folder's lock for this run. A lock left by a program of this host
// that no longer runs is taken over without a word; one held by a program that
// runs or may run (another user's, whose process cannot be looked into), by
// another computer (another host name, even with the same machine id), or by
// nobody the lock file names (empty or unreadable), is respected: the user is
// told which computer holds it since when, or that none is named and how to go
// on, and false is returned. The lock is given back
// when the program ends (also from the error dialog) or by unlockDataFolder.
bool lockDataFolder(const QString& folder);
void unlockDataFolder();

// For tests: who this computer is, and how its processes are seen, when the
// folder's lock is judged; std::nullopt and an empty function restore the system's.
using ProcessProbe = std::function<platform::ProcessState(qint64 pid, const QString& program)>;
void setHostIdentityForTest(std::optional<platform::HostIdentity> identity);
void setProcessProbeForTest(ProcessProbe probe);

// Where the start-up steps take the time from (backup names); an empty
// function restores the system clock.
void setStartClock(std::function<QDateTime()> now);

// Completes or rolls back a member import that was cut off between its two
// renames (see masterdata/importrecovery.h); tells the user what it did.
void recoverImportAtStart(const QString& folder);

// Removes the temporaries of whole-file replaces that a crash cut off before
// their rename ("config.ini.neu", "favoriten.neu", the import marker's): the
// file beside each is the valid one. The member import's own temporaries are
// left to recoverImportAtStart, which may still need them.
void removeCutOffReplacements(const QString& folder);

// Backs the data files up (see store/backup.h); a backup that cannot be made
// is reported once and the program goes on.
void backUpAtStart(const QString& folder);

// All of the above; false when the program must end without touching the folder.
bool prepareDataFolder(const QString& folder);

// After the files are open: one German warning when a file whose records are
// numbered with 16 bits has passed 90 % of the 32,767 it can hold.
void warnNearlyFullFiles(const store::ProgramState& state);

} // namespace app
