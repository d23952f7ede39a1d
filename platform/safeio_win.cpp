/*
 * Gives the Windows build the same int-descriptor, errno-returning file calls as the POSIX one,
 * over Win32 handles. openFile makes a HANDLE with CreateFileW and wraps it in a C runtime
 * descriptor, and the other calls get the handle back through _get_osfhandle. Each step that can
 * fail on purpose first asks injectedFault, and Win32 errors are returned as errno values through
 * win32::errnoOf or lastErrno. Files are opened sharing read, write and delete, so renameFile can
 * replace a file the program itself still holds, falling back from MoveFileExW to a POSIX-style
 * rename or to ReplaceFileW. Reads and writes move at most MaxChunk bytes per call.
 */
#include "safeio.h"

#include "iofault.h"
#include "win32.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <vector>

namespace platform {

using detail::injectedFault;
using win32::lastErrno;
using win32::nativePath;

namespace {

// Gives INVALID_HANDLE_VALUE for a descriptor that is not open, which writeAll, readFile and
// statusOf check.
HANDLE handleOf(int fd)
{
    return HANDLE(_get_osfhandle(fd));
}

// Splits the 64-bit offset into the two halves OVERLAPPED takes, e.g. 0x100000005 gives Offset 5
// and OffsetHigh 1; handed to ReadFile or WriteFile, it moves that call to the offset.
OVERLAPPED at(qint64 offset)
{
    OVERLAPPED position {};
    position.Offset = DWORD(quint64(offset) & 0xFFFFFFFFu);
    position.OffsetHigh = DWORD(quint64(offset) >> 32);
    return position;
}

// One call moves at most this much.
constexpr qint64 MaxChunk = 1 << 30;

qint64 nanosecondsOf(const FILETIME& time)
{
    // 100 ns steps since 1601.
    const qint64 ticks = qint64((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    // Ticks are 100 ns each, so after the constant is subtracted they are multiplied by 100.
    return (ticks - 116444736000000000LL) * 100;
}

FILETIME fileTimeOf(qint64 ns)
{
    // Dividing by 100 drops anything finer than a tick, so 250 ns comes back from nanosecondsOf as
    // 200 ns.
    const quint64 ticks = quint64(ns / 100 + 116444736000000000LL);
    FILETIME time;
    time.dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
    time.dwHighDateTime = DWORD(ticks >> 32);
    return time;
}

// When the handle cannot be read, the FileStatus is returned as first made, so callers test
// exists. Permissions come only from the read-only attribute: 0444 or 0666.
FileStatus statusOfHandle(HANDLE handle)
{
    FileStatus status;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return status;
    status.exists = true;
    status.folder = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    // Only a disk file counts as regular, not a pipe or a device.
    status.regular = !status.folder && GetFileType(handle) == FILE_TYPE_DISK;
    status.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    status.permissions = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? 0444 : 0666;
    status.accessedNs = nanosecondsOf(info.ftLastAccessTime);
    status.modifiedNs = nanosecondsOf(info.ftLastWriteTime);
    return status;
}

bool isFolder(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Replaces `to` even while it is open, its holders keeping the old file.
bool renameWithPosixSemantics(const std::wstring& from, const std::wstring& to)
{
    // DELETE access is what a rename by handle needs; FILE_FLAG_BACKUP_SEMANTICS lets `from` be a
    // folder too.
    const HANDLE source = CreateFileW(from.c_str(), DELETE | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (source == INVALID_HANDLE_VALUE)
        return false;
    const size_t nameBytes = to.size() * sizeof(wchar_t);
    // The buffer holds the struct followed by the target name, whose length FileNameLength gives
    // in bytes, not characters.
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->RootDirectory = nullptr;
    info->FileNameLength = DWORD(nameBytes);
    std::copy(to.begin(), to.end(), info->FileName);
    // FileRenameInfoEx, which MinGW's headers declare only for newer targets.
    const auto renameInfoEx = FILE_INFO_BY_HANDLE_CLASS(22);
    const bool renamed = SetFileInformationByHandle(source, renameInfoEx, info, DWORD(buffer.size()));
    // Read before FlushFileBuffers and CloseHandle can change it, then set again so the caller's
    // GetLastError reports the rename itself.
    const DWORD error = GetLastError();
    if (renamed)
        FlushFileBuffers(source);
    CloseHandle(source);
    SetLastError(renamed ? ERROR_SUCCESS : error);
    return renamed;
}

// A rename over a file someone still has open (the program itself holds its
// record files): MoveFileExW refuses that; the rename of POSIX semantics
// (Windows 10 1607 and later, on NTFS) takes it when every holder allows
// deleting, as does ReplaceFileW (where the former is missing: other file
// systems, Wine).
bool renameOverOpenFile(const std::wstring& from, const std::wstring& to)
{
    // ReplaceFileW takes the file to be replaced first and its replacement second.
    return renameWithPosixSemantics(from, to)
        || ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

} // namespace

// Same contract as the POSIX writeAll: it loops until all bytes are out, offset >= 0 writes at
// offset + done, a negative offset writes at the file pointer, and *written always gets the count
// done.
int writeAll(int fd, const QString& path, const char* data, qint64 length, qint64 offset, qint64* written)
{
    qint64 done = 0;
    const auto finish = [&](int error) {
        if (written)
            *written = done;
        return error;
    };
    const HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return finish(EBADF);
    while (done < length) {
        // Each piece is at most MaxChunk, so its length fits the DWORD that WriteFile takes.
        qint64 chunk = std::min(length - done, MaxChunk);
        if (const int error = injectedFault(IoStep::Write, path, chunk))
            return finish(error);
        chunk = std::clamp<qint64>(chunk, 0, length - done);
        DWORD n = 0;
        // Built even when offset is negative, but handed to WriteFile only when offset >= 0.
        OVERLAPPED position = at(offset + done);
        if (!WriteFile(handle, data + done, DWORD(chunk), &n, offset >= 0 ? &position : nullptr))
            return finish(lastErrno());
        // Zero bytes written with bytes pending is reported as a full disk rather than looping
        // forever.
        if (n == 0 && chunk > 0)
            return finish(ENOSPC);
        done += n;
    }
    return finish(0);
}

int truncateFile(int fd, const QString& path, qint64 length)
{
    if (const int error = injectedFault(IoStep::Truncate, path))
        return error;
    const HANDLE handle = handleOf(fd);
    // SetEndOfFile cuts at the file pointer; the pointer itself stays where it was.
    LARGE_INTEGER zero {}, was {}, target {};
    target.QuadPart = length;
    // Example: with the pointer at 100 and length 40, the pointer is saved as 100, moved to 40,
    // the file is cut there, and the pointer goes back to 100.
    if (!SetFilePointerEx(handle, zero, &was, FILE_CURRENT) || !SetFilePointerEx(handle, target, nullptr, FILE_BEGIN))
        return lastErrno();
    const bool cut = SetEndOfFile(handle);
    // Taken before the pointer is restored, since that call could overwrite the last error.
    const DWORD error = GetLastError();
    SetFilePointerEx(handle, was, nullptr, FILE_BEGIN);
    return cut ? 0 : win32::errnoOf(error);
}

int syncFile(int fd, const QString& path)
{
    if (const int error = injectedFault(IoStep::Sync, path))
        return error;
    if (FlushFileBuffers(handleOf(fd)))
        return 0;
    const DWORD error = GetLastError();
    // Files that cannot be synced (some network shares, devices) have nothing to wait for.
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_WRITE_PROTECT)
        return 0;
    return win32::errnoOf(error);
}

int closeFile(int fd, const QString& path)
{
    // Injected or not, _close runs, which closes the descriptor together with its handle.
    if (const int error = injectedFault(IoStep::Close, path)) {
        _close(fd);
        return error;
    }
    return _close(fd) != 0 ? errno : 0;
}

int renameFile(const QString& from, const QString& to)
{
    if (const int error = injectedFault(IoStep::Rename, to))
        return error;
    const std::wstring source = nativePath(from);
    const std::wstring target = nativePath(to);
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    const DWORD error = GetLastError();
    // Read after the failed move; INVALID_FILE_ATTRIBUTES means the target is missing, and then no
    // fallback is tried.
    const DWORD targetAttributes = GetFileAttributesW(target.c_str());
    // Only an existing target that is neither a folder nor read-only gets the open-file fallback;
    // if that fails too, the MoveFileExW error is reported.
    if ((error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) && targetAttributes != INVALID_FILE_ATTRIBUTES
        && !(targetAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return renameOverOpenFile(source, target) ? 0 : win32::errnoOf(error);
    return win32::errnoOf(error);
}

int makeFolder(const QString& path)
{
    if (const int error = injectedFault(IoStep::MakeFolder, path))
        return error;
    return CreateDirectoryW(nativePath(path).c_str(), nullptr) ? 0 : lastErrno();
}

void syncFolder(const QString& folder)
{
    // NTFS journals a folder's entries itself; flushing the folder is what
    // the system offers beyond that (refused on some drives: best effort).
    const HANDLE handle =
        CreateFileW(nativePath(folder.isEmpty() ? QStringLiteral(".") : folder).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(handle);
        CloseHandle(handle);
    }
}

int openFile(const QString& path, OpenMode mode, int& fd, int permissions)
{
    // Set first so that fd stays -1 on any failure.
    fd = -1;
    // These defaults fit the two create modes, which only write.
    DWORD access = GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    // _O_BINARY stops newline translation, and _O_NOINHERIT keeps child processes from getting the
    // descriptor, as O_CLOEXEC does on POSIX.
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (mode) {
    case OpenMode::Read:
        access = GENERIC_READ;
        flags |= _O_RDONLY;
        break;
    case OpenMode::ReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        // OPEN_ALWAYS creates a missing file and keeps an existing one, like O_CREAT without
        // O_TRUNC.
        disposition = OPEN_ALWAYS;
        flags |= _O_RDWR;
        break;
    case OpenMode::CreateNew:
        disposition = CREATE_NEW;
        flags |= _O_WRONLY;
        break;
    case OpenMode::CreateOrTruncate:
        disposition = CREATE_ALWAYS;
        flags |= _O_WRONLY;
        break;
    }
    // A permissions value without any write bit (e.g. 0444) creates the file read-only; beyond
    // that the mode bits have no effect.
    const DWORD attributes = (permissions & 0222) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    // Sharing read, write and delete lets renameFile and other holders replace or remove the file
    // while it is open.
    const HANDLE handle = CreateFileW(nativePath(path).c_str(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                                      attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Windows calls opening a folder as a file "access denied".
        if (error == ERROR_ACCESS_DENIED && isFolder(path))
            return EISDIR;
        return win32::errnoOf(error);
    }
    // From here the descriptor owns the handle; if wrapping fails, the handle is closed here and
    // EMFILE is reported.
    fd = _open_osfhandle(intptr_t(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        return EMFILE;
    }
    return 0;
}

int readFile(int fd, char* data, qint64 length, qint64 offset, qint64& got)
{
    got = 0;
    const HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return EBADF;
    DWORD n = 0;
    OVERLAPPED position = at(offset);
    // One call reads at most MaxChunk bytes, and short reads are normal, so a caller wanting more
    // must loop.
    if (!ReadFile(handle, data, DWORD(std::min(length, MaxChunk)), &n, offset >= 0 ? &position : nullptr)) {
        const DWORD error = GetLastError();
        // Reading past the end at an offset, or from a pipe whose writer closed, counts as end of
        // data: got stays 0 and 0 is returned.
        return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE ? 0 : win32::errnoOf(error);
    }
    got = n;
    return 0;
}

int statusOf(int fd, FileStatus& status)
{
    const HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return EBADF;
    status = statusOfHandle(handle);
    // Only a failed GetFileInformationByHandle leaves exists as first made, so the last error is
    // that call's.
    return status.exists ? 0 : lastErrno();
}

FileStatus statusOf(const QString& path)
{
    // Opened for its attributes only, which follows links as stat() does.
    const HANDLE handle = CreateFileW(nativePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    const FileStatus status = statusOfHandle(handle);
    CloseHandle(handle);
    return status;
}

int setTimes(int fd, const FileStatus& like)
{
    const FILETIME accessed = fileTimeOf(like.accessedNs);
    const FILETIME modified = fileTimeOf(like.modifiedNs);
    // The null creation time is left unchanged.
    return SetFileTime(handleOf(fd), nullptr, &accessed, &modified) ? 0 : lastErrno();
}

void syncQuietly(int fd)
{
    FlushFileBuffers(handleOf(fd));
}

void closeQuietly(int fd)
{
    if (fd >= 0)
        _close(fd);
}

int removeFile(const QString& path)
{
    // DeleteFileW removes files only, not folders.
    return DeleteFileW(nativePath(path).c_str()) ? 0 : lastErrno();
}

bool isDiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

} // namespace platform
