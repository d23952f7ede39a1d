#pragma once
#include <QString>
#include <QStringList>

// What the program asks of the drives its data folder lies on.
namespace platform {

// Whether this user may write the file or folder (permissions only).
bool mayWrite(const QString& path);

// Whether the folder lies on a drive mounted read-only.
bool onReadOnlyDrive(const QString& folder);

// Whether the drive holding `folder` has (almost) no room left: no whole
// block, or no free file entry.
bool driveIsFull(const QString& folder);

// Whether taking Qt's lock file in the folder now could leave it behind
// empty: Qt's lock on Windows keeps the file it could not write on a full
// disk (elsewhere it removes it again). The caller then names the full disk
// without trying.
bool lockWouldBeLeftOnFullDisk(const QString& folder);

// The place where a USB stick or a network share would be mounted, when
// making `folder` now would make it beneath that place on the wrong drive:
// a mount point of /etc/fstab, or a folder directly under /media, /mnt,
// /media/<user> or /run/media/<user>, that is missing or not mounted. On
// Windows the folder's drive letter that is missing or has no medium in it
// ("E:/"), or its network share that cannot be reached ("//server/share").
// Empty when making `folder` lands where it is meant to.
QString unmountedPlaceAbove(const QString& folder);
// The same with the given mount points instead of those of /etc/fstab (on
// Windows in addition to the drive or share).
QString unmountedPlaceAbove(const QString& folder, const QStringList& mountPoints);

} // namespace platform
