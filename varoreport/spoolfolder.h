#pragma once
#include <QByteArray>
#include <QString>

// The folder of the spool and the picture copies. A fixed file name in a
// folder other users can write to would let them plant the file or a link in
// its place, so the folder is private to the user: "varoreport" under
// $XDG_RUNTIME_DIR, else "varoreport-<uid>" under the temporary path; mode
// 0700, owned by the user, never a symbolic link. Files in it are opened
// relative to the folder's descriptor and never through a link.
namespace varo {

// Reads `size` bytes at `offset` into `out`, fewer at the file's end; false on a read error.
bool readFileRange(int fd, qint64 offset, qint64 size, QByteArray& out);
// Whether the open file still has a name in a folder: asked at every page
// end, so only the link count is asked for (a full fstat costs more).
bool isLinked(int fd);

// The folder path, ending in "/", derived from the environment.
QString spoolFolderPath();

// An open, checked folder. Throws the platform's file errors.
class SpoolFolder {
public:
    // Creates the folder when missing and checks it.
    static SpoolFolder open();
    SpoolFolder() = default;
    SpoolFolder(SpoolFolder&& other) noexcept;
    SpoolFolder& operator=(SpoolFolder&& other) noexcept;
    SpoolFolder(const SpoolFolder&) = delete;
    SpoolFolder& operator=(const SpoolFolder&) = delete;
    ~SpoolFolder();

    bool isOpen() const { return m_fd >= 0; }
    // False when the environment now points elsewhere (no disk access).
    bool matchesEnvironment() const;
    // False once the folder has been removed.
    bool stillThere() const;
    const QString& path() const { return m_path; }
    int fd() const { return m_fd; }

    // Opens a file inside the folder; O_NOFOLLOW is always added. -1 and errno on failure.
    int openFile(QByteArrayView name, int flags, int mode = 0600) const;
    // Deletes every "page$*.tmp" (case ignored); errors are skipped.
    void deleteTempFiles() const;
    // Deletes one file; a missing one is no error. Throws on other failures.
    void deleteFile(QByteArrayView name) const;

private:
    QString m_path;
    QByteArray m_environment;
    int m_fd = -1;
};

// The platform's file error for an errno value, thrown with an English text.
[[noreturn]] void raiseFileError(int errnoValue, const QString& what);

} // namespace varo
