#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// The system calls that change files, checked to the last step, with a hook
// through which tests make any of them fail.
//
// Every function returns 0 or the errno value of the call that failed. A write
// is complete only when all its bytes went through; a whole file is replaced
// only when every write, the sync and the close of its temporary succeeded.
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
