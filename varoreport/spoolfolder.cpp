/*
 * Opens the user's private spool folder through platform::PrivateFolder and turns each failure
 * into a platform error with an English message. SpoolFolder::open creates and checks the folder,
 * and raises for each status other than Open. raiseFileError maps an errno value to a platform
 * error number. The two deletion methods act on files inside the opened folder: deleteTempFiles
 * removes every "page$*.tmp" and skips errors, while deleteFile counts a missing file as success.
 */
#include "spoolfolder.h"

#include "runtimeerror.h"
#include "safeio.h"

#include <cerrno>
#include <cstring>

namespace varo {

namespace {

const QString FolderName = QStringLiteral("varoreport");

// The minimum of 9 is "page$" plus ".tmp", so the prefix and suffix never overlap; "page$.tmp" and
// "PAGE$7.TMP" both match.
bool matchesTempPattern(const QByteArray& name)
{
    // "page$*.tmp" without regard to case
    return name.size() >= 9 && qstrnicmp(name.constData(), "page$", 5) == 0
           && qstricmp(name.constData() + name.size() - 4, ".tmp") == 0;
}

} // namespace

void raiseFileError(int errnoValue, const QString& what)
{
    int number = platform::ErrPathFileAccess;
    // Unlisted errno values keep the general file-access error.
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        number = platform::ErrPathNotFound;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        number = platform::ErrPermissionDenied;
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        number = platform::ErrDiskFull;
        break;
    case EMFILE:
    case ENFILE:
        number = 67; // too many files
        break;
    default:
        break;
    }
    // The message is the caller's text, a colon, then the system's description of the errno value.
    platform::raiseError(number, QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errnoValue))));
}

QString spoolFolderPath()
{
    return platform::PrivateFolder::pathFor(FolderName);
}

SpoolFolder SpoolFolder::open()
{
    using Status = platform::PrivateFolder::Status;
    SpoolFolder folder;
    Status status = Status::Open;
    int error = 0;
    folder.m_folder = platform::PrivateFolder::open(FolderName, status, error);
    const QString& path = folder.m_folder.path();
    switch (status) {
    case Status::Open:
        break;
    case Status::MakeFailed:
        raiseFileError(error, QStringLiteral("Cannot create the spool folder %1").arg(path));
    case Status::NotOwn:
        platform::raiseError(platform::ErrPathFileAccess,
                             QStringLiteral("The spool folder %1 is not a folder of its own").arg(path));
    case Status::OpenFailed:
        raiseFileError(error, QStringLiteral("Cannot open the spool folder %1").arg(path));
    case Status::NotPrivate:
        platform::raiseError(platform::ErrPathFileAccess,
                             QStringLiteral("The spool folder %1 is not private to this user").arg(path));
    }
    return folder;
}

void SpoolFolder::deleteTempFiles() const
{
    QList<QByteArray> names = m_folder.fileNames();
    // Non-matching names are filtered out first, so other files in the folder are never touched.
    names.removeIf([](const QByteArray& name) { return !matchesTempPattern(name); });
    for (const QByteArray& name : names)
        m_folder.removeFile(name); // a file in use or gone: go on
}

void SpoolFolder::deleteFile(QByteArrayView name) const
{
    const int error = m_folder.removeFile(name);
    // ENOENT counts as success, so deleting a file that is already gone raises nothing.
    if (error != 0 && error != ENOENT)
        raiseFileError(error, QStringLiteral("Cannot delete %1%2").arg(path(), QString::fromLatin1(name)));
}

} // namespace varo
