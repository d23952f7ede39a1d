#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// A file a user named, written whole under a temporary name beside its place
// and renamed over it when complete (the report control's PDF): a failure
// leaves no file, and an older file of that name as it was. An existing file
// keeps its permissions: POSIX its mode, and its owner where the user may
// give it; Windows its attributes and access list (ReplaceFileW). On POSIX a
// symbolic link stays and the file it names gets the content.
// Calls return 0 or the errno value of what failed.
class ExportFile {
public:
    enum class Step { Sync, Close, Rename };

    ExportFile() = default;
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;
    // Removes the temporary unless it was renamed.
    ~ExportFile();

    // Where the absolute `path` leads (links followed) and what is there now.
    int resolve(const QString& path);
    bool exists() const { return m_exists; }
    bool isFolder() const { return m_folder; }
    // An existing file that nobody may write, or this user may not.
    bool isReadOnly() const { return m_readOnly; }

    // Makes the temporary beside the file, with an existing file's permissions.
    int create();
    // The temporary's C runtime descriptor, for the writes.
    int fd() const { return m_fd; }
    // Syncs, closes and renames it over the file; `failed` tells the step.
    int commit(Step& failed);

private:
    QByteArray m_file;      // in the system's encoding
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_renamed = false;
    bool m_exists = false;
    bool m_folder = false;
    bool m_readOnly = false;
    // What an existing file had (POSIX: mode, owner, group).
    qint64 m_mode = 0;
    qint64 m_owner = -1;
    qint64 m_group = -1;
};

} // namespace platform
