#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>

// A folder private to the user for files at fixed names (the report control's
// spool): in a folder others may write to, they could plant the file, or a
// link in its place.
// - POSIX: "<name>" under $XDG_RUNTIME_DIR when that is a private folder,
//   else "<name>-<uid>" under the temporary path; mode 0700, owned by the
//   user, never a symbolic link. Files in it are opened relative to the
//   folder's descriptor and never through a link.
// - Windows: "<name>" in the user's temporary folder (%TMP%), made with access
//   for the user alone, owned by the user, never a link or junction; files in
//   it are opened without following one.
// Files are C runtime descriptors. A call that fails returns -1 or false with
// errno set (ELOOP for a link where a file or the folder should be).
namespace platform {

// Reads `size` bytes at `offset` into `out`, fewer at the file's end.
bool readFileRange(int fd, qint64 offset, qint64 size, QByteArray& out);
// Writes all bytes at the file's end (every file here is written from its
// start on, or appended to); `written` gets how many went through, also
// after a failure.
bool writeFully(int fd, const char* data, qint64 size, qint64* written = nullptr);
// Cuts the file to `length` bytes.
bool cutFileTo(int fd, qint64 length);
void closeDescriptor(int fd);
// Whether the open file or folder still has a name in the file system: asked
// at every page end of a report, so it asks as little as the system allows.
bool isLinked(int fd);

struct FileIdentity {
    bool regular = false;
    quint64 device = 0; // the volume
    quint64 file = 0;   // the file's number on it
    qint64 size = 0;
    qint64 links = 0;   // its names in the file system
};
bool identifyFile(int fd, FileIdentity& identity);

class PrivateFolder {
public:
    enum class Status {
        Open,
        MakeFailed,  // the folder could not be made: the system's error
        OpenFailed,  // it could not be opened: the system's error
        NotOwn,      // a link, or no folder, in its place
        NotPrivate,  // another owner, or others may enter it
    };
    enum class Access {
        Read,       // an existing file
        Append,     // made when missing; written at its end, and may be cut
        CreateNew,  // a new file; EEXIST when the name is taken
    };

    // The folder for `name` as the environment places it now, ending in "/".
    static QString pathFor(const QString& name);
    // Makes the folder when it is missing and checks it. `status` tells why
    // it is not open, with the errno value in `error`; the path is set in any case.
    static PrivateFolder open(const QString& name, Status& status, int& error);

    PrivateFolder() = default;
    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    bool isOpen() const { return m_fd >= 0; }
    // False when the environment now places the folder elsewhere (reads the
    // environment only; no disk access).
    bool matchesEnvironment() const;
    // False once the folder has been removed.
    bool stillThere() const;
    const QString& path() const { return m_path; }

    // Opens a file of the folder, never through a link; -1 and errno on failure.
    int openFile(QByteArrayView name, Access access) const;
    // The names of the folder's files (for the caller to pick some to remove).
    QList<QByteArray> fileNames() const;
    // Removes one file (a link itself, never what it names): 0 or errno.
    int removeFile(QByteArrayView name) const;

private:
    QString m_path;
    QByteArray m_environment;
    int m_fd = -1;
};

} // namespace platform
