#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// The member import replaces "startnr.dat" and "mitglieder.dat" with two
// renames. Between them the pair does not belong together, so before the
// first one a marker in the data folder lists both; it is removed after the
// second. A start that finds the marker (the program was killed or the power
// failed in between) completes the pair: both new files were written whole
// and synced before the marker. A start that finds the import's temporaries
// without a marker removes them: the old pair was never touched.
namespace masterdata {

// "mitglieder.import"
QString importMarkerName();

// Writes the marker (whole and synced, or not at all). Each pair is the
// temporary's and the target's file name in `folder`. Raises platform::RuntimeError.
void writeImportMarker(const QString& folder, const QList<QPair<QString, QString>>& renames);
void removeImportMarker(const QString& folder);

enum class ImportRecovery { Nothing, Completed, RolledBack, Failed };

// The start-up step; changes nothing when the last import ended normally.
ImportRecovery recoverInterruptedImport(const QString& folder);

// The German message for the user after a recovery, empty for Nothing.
QString importRecoveryText(ImportRecovery outcome);

// Tests stop the import between its steps: called with 1 after both
// temporaries are written, 2 after the marker, 3 after the first rename,
// 4 after the second (before the marker is removed).
void setImportStepHook(std::function<void(int step)> hook);
void importStep(int step);

} // namespace masterdata
