/*
 * Holds the fault hook tests install, and builds two things on the checked file calls: replacing a
 * whole file in one step, and turning errno values into run-time errors. The hook is stored in a
 * function-local static and consulted through detail::injectedFault.
 */
#include "safeio.h"

#include "iofault.h"
#include "runtimeerror.h"

#include <QFileInfo>

#include <cerrno>

namespace platform {
namespace {

IoFaultHook& faultHook()
{
    // The hook starts out empty, and an empty hook fails nothing.
    static IoFaultHook hook;
    return hook;
}

} // namespace

namespace detail {

int injectedFault(IoStep step, const QString& path, qint64& length)
{
    const IoFaultHook& hook = faultHook();
    // 0 means the call goes ahead unchanged.
    return hook ? hook(step, path, length) : 0;
}

int injectedFault(IoStep step, const QString& path)
{
    // This overload is for steps where a length has no meaning, so whatever the hook does to the
    // length is dropped.
    qint64 none = 0;
    return injectedFault(step, path, none);
}

} // namespace detail

void setIoFaultHook(IoFaultHook hook)
{
    // Passing an empty function turns fault injection off again.
    faultHook() = std::move(hook);
}

QString replacementName(const QString& path)
{
    return path + QStringLiteral(".neu");
}

// The order is write, sync, close, rename, then sync the folder. The close runs even after a
// failed write or sync, and the first error is the one returned.
int replaceFile(const QString& path, const QByteArray& content)
{
    const QString temporary = replacementName(path);
    // The new file gets the old one's permissions; a new one those of any new file.
    const FileStatus old = statusOf(path);
    int fd = -1;
    // Permissions of 0 from a failed status would otherwise be applied, so the old ones are used
    // only when the file exists.
    if (const int error = openFile(temporary, OpenMode::CreateOrTruncate, fd, old.exists ? old.permissions : 0666))
        return error;
    int error = writeAll(fd, temporary, content.constData(), content.size());
    if (!error)
        error = syncFile(fd, temporary);
    const int closeError = closeFile(fd, temporary);
    if (!error)
        error = closeError;
    if (!error)
        error = renameFile(temporary, path);
    if (error) {
        removeFile(temporary);
        return error;
    }
    // The result is ignored because the rename has already taken effect; 0 is returned.
    syncFolder(QFileInfo(path).absolutePath());
    return 0;
}

QString diskFullText(const QString& path)
{
    return QStringLiteral("Datenträger voll: Auf dem Datenträger ist kein Platz mehr, „%1“ wurde nicht "
                          "geändert. Bitte Platz schaffen und den Schritt wiederholen.")
        .arg(QFileInfo(path).fileName());
}

void raiseFileError(int error, const QString& path)
{
    // The disk-full check comes first because several errno values mean no room. Each raiseError
    // throws, so no case falls through: ENOENT gives 53, while EISDIR reaches the default and
    // gives 75.
    if (isDiskFull(error))
        raiseError(ErrDiskFull, diskFullText(path));
    switch (error) {
    case ENOENT:
        raiseError(ErrFileNotFound);
    case ENOTDIR:
        raiseError(ErrPathNotFound);
    case EACCES:
    case EPERM:
        raiseError(ErrPermissionDenied);
    case EIO:
        raiseError(57);
    default:
        raiseError(ErrPathFileAccess);
    }
}

} // namespace platform
