#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// Backups of the data files: plain copies in dated folders under
// "Sicherung" in the data folder ("Sicherung/2026-12-13_191500/").
//
// A backup folder is complete or absent: the copies are made in a hidden
// temporary folder, synced, and the folder is renamed to its date only when
// every copy is whole. Copies keep the files' modification times, so the
// next start sees whether anything changed since. Each backup records its
// number in the order of making and the time it was made (the hidden file
// ".erstellt"): the system clock may go back or have been ahead, so the
// folders' names say nothing about which is the newest.
namespace store {

// The files a backup holds: the seven record files, "config.ini" and the
// cash closes "kassenabschluss.dat".
QStringList dataFileNames();

// The backups' folder inside the data folder.
QString backupFolderName();

struct BackupOutcome {
    QString made;  // name of the new backup folder; empty when none was needed or it failed
    QString error; // German text of a failure; empty when all went well
};

// Backs up the data files of `folder` when any of them differs from the newest
// backup (the last made; in size, or in content where only the modification
// time differs), or there is none yet; nothing when the folder holds none of
// them. Leftovers of an interrupted backup or removal are removed first.
// After a backup (or none needed) the old ones are pruned. Never raises.
BackupOutcome backUpDataFiles(const QString& folder, const QDateTime& now);

// Keeps the last 20 backups made and the last made in each of the 12 months
// up to `now`'s (by the time each recorded), and always the newest; removes
// the others, each renamed to a hidden name before it is deleted.
void pruneBackups(const QString& folder, const QDateTime& now);

// The backup folders' names in the order they were made, oldest first.
QStringList backupNames(const QString& folder);

} // namespace store
