#pragma once
#include <QList>
#include <QString>

// Private-profile files: "[Section]" lines, then key=value lines, Windows-1252,
// CR LF. Section and key names match without regard to case.
namespace platform {

// Reads a value into 255 characters: it comes back cut to 254. A missing
// file, section or key reads as defaultValue.
QString GetINIString(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue = QString());

// Writes a value, creating the file and the section when needed; every other
// section, key, comment and line stays as it was. Returns false when the file
// cannot be written.
//
// The file is replaced whole (a temporary, synced and renamed): a failed write
// leaves it exactly as it was.
bool SetINIString(const QString& file, const QString& section, const QString& key,
                  const QString& value);
// The errno value of the last SetINIString that failed (0 after a success).
int lastINIWriteError();

// Several keys changed in memory and the file replaced once: either every
// change reaches the file or none does. The bytes are those that one
// SetINIString per change, in the same order, would leave.
class INIFileEdit {
public:
    explicit INIFileEdit(const QString& file);
    // Remembers the change; the file is not touched until save().
    void set(const QString& section, const QString& key, const QString& value);
    // Reads the file as it is now, makes every change and replaces the file:
    // 0, or the errno value of what failed (the file then stays as it was).
    int save() const;

private:
    struct Change {
        QString section, key, value;
    };
    QString m_file;
    QList<Change> m_changes;
};

} // namespace platform
