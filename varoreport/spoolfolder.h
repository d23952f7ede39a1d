#pragma once
#include "privatefolder.h"

#include <QByteArray>
#include <QString>

// The folder of the spool and the picture copies. A fixed file name in a
// folder other users can write to would let them plant the file or a link in
// its place, so the folder is private to the user (see privatefolder.h):
// "varoreport" under $XDG_RUNTIME_DIR, else "varoreport-<uid>" under the
// temporary path, mode 0700; on Windows "varoreport" in the user's temporary
// folder. Files in it are never opened through a link.
namespace varo {

using platform::isLinked;
using platform::readFileRange;

// The folder path, ending in "/", derived from the environment.
QString spoolFolderPath();

// An open, checked folder. Throws the platform's file errors.
class SpoolFolder {
public:
    using Access = platform::PrivateFolder::Access;

    // Creates the folder when missing and checks it.
    static SpoolFolder open();

    bool isOpen() const { return m_folder.isOpen(); }
    // False when the environment now points elsewhere (no disk access).
    bool matchesEnvironment() const { return m_folder.matchesEnvironment(); }
    // False once the folder has been removed.
    bool stillThere() const { return m_folder.stillThere(); }
    const QString& path() const { return m_folder.path(); }

    // Opens a file inside the folder, never through a link. -1 and errno on failure.
    int openFile(QByteArrayView name, Access access) const { return m_folder.openFile(name, access); }
    // Deletes every "page$*.tmp" (case ignored); errors are skipped.
    void deleteTempFiles() const;
    // Deletes one file; a missing one is no error. Throws on other failures.
    void deleteFile(QByteArrayView name) const;
    // Deletes one file; errors are skipped.
    void deleteFileQuietly(QByteArrayView name) const { m_folder.removeFile(name); }

private:
    platform::PrivateFolder m_folder;
};

// The platform's file error for an errno value, thrown with an English text.
[[noreturn]] void raiseFileError(int errnoValue, const QString& what);

} // namespace varo
