/*
 * Small path helpers: 1 or 0 flags for whether a file or a folder exists, and the folder part of a
 * path.
 */
#include "fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace platform {

int VBFILEEXISTS(const QString& path)
{
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    return info.exists() && !info.isDir() ? 1 : 0;
}

int VBFOLDEREXISTS(const QString& path)
{
    if (path.isEmpty())
        return 0;
    return QFileInfo(path).isDir() ? 1 : 0;
}

QString VBGETPATHFROMFILE(const QString& path)
{
    // Either separator counts, so "C:\a\b.txt" gives "C:\a\"; a bare name with neither gives empty
    // text.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (slash < 0)
        return QString();
    return path.left(slash + 1);
}

} // namespace platform
