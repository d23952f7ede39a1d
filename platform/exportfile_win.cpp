/*
 * Implements ExportFile on Windows: resolve stores the path and probes the target, create opens a
 * randomly named temporary beside it and wraps its handle in a C runtime descriptor, and commit
 * flushes, closes and moves that temporary over the target. The calls must come in that order, as
 * create uses the path resolve stored and commit the descriptor create opened. The destructor
 * closes a descriptor still open and deletes a temporary that was never moved.
 */
#include "exportfile.h"

#include "win32.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <io.h>

namespace platform {

using win32::nativePath;

namespace {

// m_file and m_temporary hold UTF-8, so both are decoded this way before each Windows call.
QString pathOf(const QByteArray& file)
{
    return QString::fromUtf8(file);
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path without a slash puts the temporary in the current folder.
    return slash < 0 ? QStringLiteral(".") : path.left(slash);
}

} // namespace

ExportFile::~ExportFile()
{
    if (m_fd >= 0)
        _close(m_fd);
    if (!m_renamed && !m_temporary.isEmpty())
        DeleteFileW(nativePath(pathOf(m_temporary)).c_str());
}

int ExportFile::resolve(const QString& path)
{
    // Names as they are: a link on Windows is rare, and replacing it replaces the link.
    m_file = path.toUtf8();
    const std::wstring native = nativePath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    m_exists = attributes != INVALID_FILE_ATTRIBUTES;
    m_folder = m_exists && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    // Reset so a second resolve keeps nothing of the first; a folder is never marked read-only
    // here.
    m_readOnly = false;
    if (m_exists && !m_folder) {
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            m_readOnly = true;
        } else {
            // One this user may not write is read-only as well; one that
            // another program holds is refused when it is replaced.
            const HANDLE handle = CreateFileW(native.c_str(), GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE)
                CloseHandle(handle);
            else
                m_readOnly = GetLastError() == ERROR_ACCESS_DENIED;
        }
    }
    return 0;
}

int ExportFile::create()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const QString folder = folderOf(pathOf(m_file));
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = QStringLiteral("~varoreport-");
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".tmp");
        const HANDLE handle = CreateFileW(nativePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // Only a name clash is retried, up to 100 random names; any other error ends the
            // search at once.
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            return win32::errnoOf(error);
        }
        // The descriptor takes over the handle; when it cannot be made, the handle is closed and
        // the empty temporary deleted here.
        m_fd = _open_osfhandle(intptr_t(handle), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
        if (m_fd < 0) {
            CloseHandle(handle);
            DeleteFileW(nativePath(path).c_str());
            return EMFILE;
        }
        m_temporary = path.toUtf8();
        return 0;
    }
    return EEXIST;
}

int ExportFile::commit(Step& failed)
{
    failed = Step::Sync;
    if (!FlushFileBuffers(HANDLE(_get_osfhandle(m_fd))))
        return win32::lastErrno();
    const int fd = m_fd;
    // Cleared before the close so the destructor never closes this descriptor a second time, even
    // when the close fails.
    m_fd = -1;
    failed = Step::Close;
    if (_close(fd) != 0)
        return errno;
    failed = Step::Rename;
    const std::wstring from = nativePath(pathOf(m_temporary));
    const std::wstring to = nativePath(pathOf(m_file));
    // Over an existing file its attributes and access list stay; a new one
    // reaches the disk with its name.
    BOOL moved = FALSE;
    if (m_exists)
        moved = ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr);
    // A target that has vanished since resolve, or never existed, is moved into place instead;
    // write-through makes the move reach the disk before it returns.
    if (!moved && (!m_exists || GetLastError() == ERROR_FILE_NOT_FOUND))
        moved = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!moved) {
        const DWORD error = GetLastError();
        // ReplaceFileW's own failures: the file could not be replaced.
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2
            || error == ERROR_UNABLE_TO_REMOVE_REPLACED)
            return EACCES;
        return win32::errnoOf(error);
    }
    m_renamed = true;
    return 0;
}

} // namespace platform
