#pragma once
#include <QByteArray>
#include <QString>
#include <cerrno>
#include <functional>

// Windows' C library has no errno value for an exceeded disk quota; its
// Winsock counterpart's number stands in for it there.
#ifndef EDQUOT
#define EDQUOT 10069
#endif

// The system calls that change files, checked to the last step, with a hook
// through which tests make any of them fail.
//
// Every function returns 0 or the errno value of the call that failed (on
// Windows its system error translated to that value). A write is complete only
// when all its bytes went through; a whole file is replaced only when every
// write, the sync and the close of its temporary succeeded. A file is a C
// runtime descriptor on every system, so QFile::handle() works here too.
namespace platform {

enum class IoStep { Write, Sync, Close, Rename, MakeFolder, Truncate };

// Called before each system call. Returning an errno value fails the call
// without doing it. For a write, lowering `length` lets only that many bytes
// through (a short write, as on a disk that fills up in the middle).
using IoFaultHook = std::function<int(IoStep step, const QString& path, qint64& length)>;
void setIoFaultHook(IoFaultHook hook);

// Writes all bytes at `offset` (or at the current position for -1). `written`,
// when given, gets how many bytes went through, also after a failure.
int writeAll(int fd, const QString& path, const char* data, qint64 length, qint64 offset = -1,
             qint64* written = nullptr);
// Cuts the file to `length` bytes (or extends it with zero bytes).
int truncateFile(int fd, const QString& path, qint64 length);
// The file's data on disk.
int syncFile(int fd, const QString& path);
int closeFile(int fd, const QString& path);
int renameFile(const QString& from, const QString& to);
int makeFolder(const QString& path);
// Makes renames and new entries in a folder survive a power cut (best effort).
void syncFolder(const QString& folder);

// The calls below are never failed by the hook.
enum class OpenMode {
    Read,             // an existing file, for reading
    ReadWrite,        // for reading and writing; made empty when missing
    CreateNew,        // a new file for writing; EEXIST when the name is taken
    CreateOrTruncate, // for writing; made, or emptied when there
};
// Opens `path` (not inherited by child processes); `permissions` (0644 ...)
// apply to a file made new. EISDIR for a folder. Others may read, write,
// rename and delete the file while it is open, as on POSIX.
int openFile(const QString& path, OpenMode mode, int& fd, int permissions = 0666);
// Reads up to `length` bytes at `offset` (or at the current position for -1);
// `got` is 0 at the end of the file.
int readFile(int fd, char* data, qint64 length, qint64 offset, qint64& got);

struct FileStatus {
    bool exists = false;
    bool regular = false;
    bool folder = false;
    qint64 size = 0;
    int permissions = 0;     // 0644 ...; on Windows 0444 for a read-only file, else 0666
    qint64 accessedNs = 0;   // since 1970
    qint64 modifiedNs = 0;
};
int statusOf(int fd, FileStatus& status);
// Follows links; `exists` false when there is nothing (or nothing readable).
FileStatus statusOf(const QString& path);
// Gives the file the access and modification times of `like`.
int setTimes(int fd, const FileStatus& like);
// Syncs without the hook and without a word (after a failure already reported).
void syncQuietly(int fd);
void closeQuietly(int fd);
int removeFile(const QString& path);

// Whether the error means no room is left (full disk, quota, file too big).
bool isDiskFull(int error);

// Replaces `path` with `content`: written to replacementName(path), synced,
// closed and renamed over `path`. On any failure the temporary is removed and
// `path` is left byte for byte as it was. Nothing deletes `path` before the
// rename, so a temporary still there after a crash is the one whose rename
// never happened, and `path` the valid file.
int replaceFile(const QString& path, const QByteArray& content);
// `path` + ".neu"
QString replacementName(const QString& path);

// Raises the run-time error for a failed file call on `path`: 61 for a full
// disk (named as such, in German), 57, 70, 75, 76 for the others.
[[noreturn]] void raiseFileError(int error, const QString& path);

// The German text of a full disk for that file.
QString diskFullText(const QString& path);

} // namespace platform
