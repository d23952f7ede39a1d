/*
 * Keeps the marker file that lets a start-up finish or undo a member import stopped between its
 * two renames. writeImportMarker stores each rename as a CP1252 line "temporary<TAB>target" ending
 * in CR LF. recoverInterruptedImport replays those renames in order and then deletes the marker;
 * without a marker, it deletes the import's leftover temporaries instead. A process-wide hook, set
 * through setImportStepHook, receives the step numbers the import passes to importStep.
 */
#include "importrecovery.h"

#include "cp1252.h"
#include "safeio.h"

#include <QDir>
#include <QFile>

namespace masterdata {
namespace {

std::function<void(int)>& stepHook()
{
    // A function-local static: one hook shared by every caller in the process, empty until it is
    // set.
    static std::function<void(int)> hook;
    return hook;
}

// The import's temporaries (see memberimport.cpp's temporaryNameOf).
const char* const Temporaries[] = {"startnr.neu", "mitglieder.neu"};

} // namespace

QString importMarkerName()
{
    return QStringLiteral("mitglieder.import");
}

void writeImportMarker(const QString& folder, const QList<QPair<QString, QString>>& renames)
{
    QByteArray text;
    for (const auto& rename : renames)
        text += platform::toCp1252(rename.first) + '\t' + platform::toCp1252(rename.second) + "\r\n";
    const QString path = QDir(folder).filePath(importMarkerName());
    // A non-zero result of replaceFile is an error code; it is raised as a file error for the
    // marker's path.
    if (const int error = platform::replaceFile(path, text))
        platform::raiseFileError(error, path);
}

void removeImportMarker(const QString& folder)
{
    // The result of QFile::remove is ignored, so removing a marker that is not there is not an
    // error.
    QFile::remove(QDir(folder).filePath(importMarkerName()));
    platform::syncFolder(folder);
}

ImportRecovery recoverInterruptedImport(const QString& folder)
{
    const QDir dir(folder);
    QFile marker(dir.filePath(importMarkerName()));
    if (!marker.exists()) {
        bool removed = false;
        // The remove is called before the ||, so an earlier success does not skip later files;
        // with both temporaries present, both are removed and the result is RolledBack.
        for (const char* name : Temporaries) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            if (QFile::exists(path))
                removed = QFile::remove(path) || removed;
        }
        if (removed)
            platform::syncFolder(folder);
        return removed ? ImportRecovery::RolledBack : ImportRecovery::Nothing;
    }
    // An unreadable marker leaves every file, the marker included, as it is and reports Failed.
    if (!marker.open(QIODevice::ReadOnly))
        return ImportRecovery::Failed;
    const QList<QByteArray> lines = marker.readAll().split('\n');
    marker.close();
    for (QByteArray line : lines) {
        // Trimming drops the CR of each CR LF ending, e.g. "startnr.neu\tstartnr.dat\r" yields two
        // clean names.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> names = line.split('\t');
        // A line without exactly two names stops the replay; renames from earlier lines stay done
        // and the marker stays for the next start.
        if (names.size() != 2)
            return ImportRecovery::Failed;
        const QString from = platform::fromCp1252(names[0]);
        const QString to = platform::fromCp1252(names[1]);
        // Only plain names in this folder: the marker never points elsewhere.
        if (from.contains(QLatin1Char('/')) || to.contains(QLatin1Char('/')))
            return ImportRecovery::Failed;
        // A temporary already gone was renamed before the stop.
        if (QFile::exists(dir.filePath(from)) && platform::renameFile(dir.filePath(from), dir.filePath(to)) != 0)
            return ImportRecovery::Failed;
    }
    // The folder is synced after the renames and before the marker is removed, keeping that order
    // on disk.
    platform::syncFolder(folder);
    removeImportMarker(folder);
    return ImportRecovery::Completed;
}

QString importRecoveryText(ImportRecovery outcome)
{
    switch (outcome) {
    case ImportRecovery::Completed:
        return QStringLiteral("Der letzte Mitgliederimport wurde unterbrochen und ist jetzt abgeschlossen: "
                              "Mitglieder und Startnummern stammen beide aus dem Import.");
    case ImportRecovery::RolledBack:
        return QStringLiteral("Der letzte Mitgliederimport wurde unterbrochen, bevor er die Dateien ersetzte. "
                              "Mitglieder und Startnummern sind unverändert; bitte den Import wiederholen.");
    case ImportRecovery::Failed:
        return QStringLiteral("Der letzte Mitgliederimport wurde unterbrochen und konnte nicht abgeschlossen "
                              "werden. Bitte den Import wiederholen, bevor Startnummern vergeben werden.");
    case ImportRecovery::Nothing:
        // Nothing falls through to the empty text after the switch.
        break;
    }
    return {};
}

void setImportStepHook(std::function<void(int)> hook)
{
    stepHook() = std::move(hook);
}

void importStep(int step)
{
    // Without a hook set, a step does nothing.
    if (const auto& hook = stepHook())
        hook(step);
}

} // namespace masterdata
