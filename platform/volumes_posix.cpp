/*
 * Answers questions about the drive beneath the program's data folder with POSIX calls: write
 * access through access(), and read-only mounts and free blocks or file entries through statvfs().
 * unmountedPlaceAbove walks from a folder's parent up to the first existing folder. It checks each
 * step against the mount points of /etc/fstab and the usual removable-drive places. A place that
 * is missing, or sits on its parent's device, is one where making the folder would land on the
 * wrong drive.
 */
#include "volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {
namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QStringList fstabMountPoints()
{
    QStringList points;
    if (FILE* table = ::setmntent("/etc/fstab", "r")) {
        while (const struct mntent* entry = ::getmntent(table)) {
            const QString dir = QDir::cleanPath(QFile::decodeName(entry->mnt_dir));
            // Skips mount points that are not absolute paths, and the root, which is always
            // mounted.
            if (dir.startsWith(QLatin1Char('/')) && dir != QLatin1String("/"))
                points << dir;
        }
        ::endmntent(table);
    }
    return points;
}

// Folders under which the desktop mounts removable drives, one per drive.
bool isRemovableMountPlace(const QString& path)
{
    // /media/stick and /mnt/stick match through the parent, /media/<user>/stick and
    // /run/media/<user>/stick through the grandparent.
    const QString parent = QFileInfo(path).path();
    if (parent == QLatin1String("/media") || parent == QLatin1String("/mnt"))
        return true;
    const QString grandparent = QFileInfo(parent).path();
    return grandparent == QLatin1String("/media") || grandparent == QLatin1String("/run/media");
}

bool isMounted(const QString& path)
{
    struct stat self, parent;
    if (::stat(native(path).constData(), &self) != 0)
        return false;
    if (::stat(native(QFileInfo(path).path()).constData(), &parent) != 0)
        return false;
    // A mount point lies on another device than its parent; equal inodes on the same device mean
    // the path is / itself, whose parent is itself.
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

} // namespace

bool mayWrite(const QString& path)
{
    return ::access(native(path).constData(), W_OK) == 0;
}

bool onReadOnlyDrive(const QString& folder)
{
    struct statvfs vfs;
    return ::statvfs(native(folder).constData(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
}

bool driveIsFull(const QString& folder)
{
    struct statvfs vfs;
    if (::statvfs(native(folder).constData(), &vfs) != 0)
        return false;
    // f_bavail counts blocks free to unprivileged users; a drive that reports no file entries at
    // all (f_files 0) is not judged by them.
    return vfs.f_bavail == 0 || (vfs.f_files > 0 && vfs.f_favail == 0);
}

bool lockWouldBeLeftOnFullDisk(const QString&)
{
    // Qt's lock here removes the file it could not write, so nothing is left behind.
    return false;
}

QString unmountedPlaceAbove(const QString& folder)
{
    return unmountedPlaceAbove(folder, fstabMountPoints());
}

QString unmountedPlaceAbove(const QString& folder, const QStringList& mountPoints)
{
    QSet<QString> fstab;
    for (const QString& point : mountPoints)
        fstab.insert(QDir::cleanPath(point));
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // From the folder's parent up to the first folder that exists: that one
    // and every missing one between would receive the new folder.
    for (QString path = QFileInfo(clean).path();; path = QFileInfo(path).path()) {
        const bool exists = QFileInfo(path).isDir();
        // Example: for /media/<user>/stick/data with stick missing, the first path tried is
        // /media/<user>/stick, a removable place that does not exist, so it is returned.
        if ((fstab.contains(path) || isRemovableMountPlace(path)) && !(exists && isMounted(path)))
            return path;
        // The first existing folder ends the walk, and so does / when nothing on the way exists.
        if (exists || path == QLatin1String("/"))
            return QString();
    }
}

} // namespace platform
