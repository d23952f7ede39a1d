#include "folderguard.h"

#include "backup.h"
#include "faultdesk.h"
#include "favourites.h"
#include "importrecovery.h"
#include "messagebox.h"
#include "programstate.h"
#include "records.h"
#include "safeio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QStringList>

#include <memory>
#include <sys/statvfs.h>
#include <unistd.h>

namespace app {
namespace {

std::unique_ptr<QLockFile>& heldLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

std::function<QDateTime()>& startClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime now()
{
    const auto& clock = startClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

bool writable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool onReadOnlyMedium(const QString& folder)
{
    struct statvfs vfs;
    return ::statvfs(QFile::encodeName(folder).constData(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
}

void registerUnlockOnEnd()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Ending ends the process at once; the lock must not outlive it.
    faultdesk::FaultDesk::instance().addEndProgramAction([] { unlockDataFolder(); });
}

} // namespace

QString lockFileName()
{
    return QStringLiteral("zielkasse.lock");
}

void setStartClock(std::function<QDateTime()> clock)
{
    startClock() = std::move(clock);
}

bool checkDataFolderWritable(const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(QDir(folder).absolutePath());
    const bool folderOk = QFileInfo(folder).isDir() && writable(folder) && !onReadOnlyMedium(folder);
    QString file;
    if (folderOk) {
        for (const QString& name : store::dataFileNames()) {
            const QString path = QDir(folder).filePath(name);
            if (QFileInfo::exists(path) && !writable(path)) {
                file = name;
                break;
            }
        }
        if (file.isEmpty())
            return true;
    }
    const QString text = file.isEmpty()
                             ? QStringLiteral("Der Datenordner „%1“ kann nicht beschrieben werden "
                                              "(schreibgeschützter Datenträger oder keine Schreibrechte). "
                                              "Die Zielkasse wird beendet; im Ordner wurde nichts geändert.")
                                   .arg(shown)
                             : QStringLiteral("Die Datei „%1“ im Datenordner „%2“ kann nicht beschrieben werden "
                                              "(schreibgeschützt oder keine Schreibrechte). "
                                              "Die Zielkasse wird beendet; im Ordner wurde nichts geändert.")
                                   .arg(file, shown);
    platform::MessageBoxes::error(nullptr, text);
    return false;
}

bool lockDataFolder(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(lockFileName()));
    // A lock is never stale by age alone: a program on another computer may
    // well run for days. A dead process of this host is recognised by its id.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        heldLock() = std::move(lock);
        registerUnlockOnEnd();
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        checkDataFolderWritable(folder);
        if (lock->error() == QLockFile::PermissionError)
            return false;
        platform::MessageBoxes::error(
            nullptr, QStringLiteral("Der Datenordner „%1“ kann nicht gesperrt werden. Die Zielkasse wird beendet; "
                                    "im Ordner wurde nichts geändert.")
                         .arg(QDir::toNativeSeparators(QDir(folder).absolutePath())));
        return false;
    }
    qint64 pid = 0;
    QString host, application;
    lock->getLockInfo(&pid, &host, &application);
    const QDateTime since = QFileInfo(QDir(folder).filePath(lockFileName())).lastModified();
    QString text = QStringLiteral("Die Zielkasse ist in diesem Ordner bereits geöffnet (Rechner %1, seit %2).")
                       .arg(host.isEmpty() ? QStringLiteral("unbekannt") : host,
                            since.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        text += QStringLiteral(" Läuft sie dort sicher nicht mehr, kann die Datei „%1“ in diesem Ordner "
                               "gelöscht werden.")
                    .arg(lockFileName());
    platform::MessageBoxes::error(nullptr, text);
    return false;
}

void unlockDataFolder()
{
    if (auto& lock = heldLock()) {
        lock->unlock();
        lock.reset();
    }
}

void recoverImportAtStart(const QString& folder)
{
    const masterdata::ImportRecovery outcome = masterdata::recoverInterruptedImport(folder);
    if (outcome != masterdata::ImportRecovery::Nothing)
        platform::MessageBoxes::show(nullptr, masterdata::importRecoveryText(outcome),
                                     outcome == masterdata::ImportRecovery::Failed ? platform::MsgIcon::Critical
                                                                                   : platform::MsgIcon::Information);
}

void removeCutOffReplacements(const QString& folder)
{
    const QDir dir(folder);
    const QString names[] = {
        platform::replacementName(QStringLiteral("config.ini")),
        platform::replacementName(masterdata::importMarkerName()),
        QString::fromLatin1(store::FavouritesTemporaryName),
    };
    bool removed = false;
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        // Only a file of ours: a folder of that name is not a temporary.
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink() && QFile::remove(path))
            removed = true;
    }
    if (removed)
        platform::syncFolder(folder);
}

void backUpAtStart(const QString& folder)
{
    const store::BackupOutcome outcome = store::backUpDataFiles(folder, now());
    if (!outcome.error.isEmpty())
        platform::MessageBoxes::show(nullptr, outcome.error, platform::MsgIcon::Exclamation);
}

bool prepareDataFolder(const QString& folder)
{
    if (!checkDataFolderWritable(folder))
        return false;
    if (!lockDataFolder(folder))
        return false;
    recoverImportAtStart(folder);
    removeCutOffReplacements(folder);
    backUpAtStart(folder);
    return true;
}

void warnNearlyFullFiles(const store::ProgramState& state)
{
    struct Counted {
        const char* name;
        int64_t count;
    };
    const Counted files[] = {
        {store::Teilnehmer::FileName, state.anzahl_teilnehmer},
        {store::Veranstaltung::FileName, state.anzahl_veranstaltungen},
        {store::Favorit::FileName, state.anzahl_favoriten},
        {store::Startnummer::FileName, state.anzahl_startnr},
    };
    constexpr int64_t Capacity = 32767;
    const QLocale german(QLocale::German, QLocale::Germany);
    QStringList lines;
    for (const Counted& f : files) {
        if (f.count * 10 < Capacity * 9)
            continue;
        lines << QStringLiteral("„%1“ ist zu %2 % voll (%3 von höchstens %4 Einträgen).")
                     .arg(QString::fromLatin1(f.name))
                     .arg(f.count * 100 / Capacity)
                     .arg(german.toString(qlonglong(f.count)), german.toString(qlonglong(Capacity)));
    }
    if (lines.isEmpty())
        return;
    lines << QString()
          << QStringLiteral("Ist eine Datei ganz voll, kann nichts mehr gebucht werden. Bitte rechtzeitig einen "
                            "neuen Datenordner für das nächste Jahr anlegen (die Anleitung steht in der README).");
    platform::MessageBoxes::show(nullptr, lines.join(QLatin1Char('\n')), platform::MsgIcon::Exclamation);
}

} // namespace app
