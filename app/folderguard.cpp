/*
 * Prepares the data folder before the main window loads: prepareDataFolder checks it can be
 * written, takes an exclusive lock file, repairs an interrupted import, deletes cut-off
 * temporaries and backs the files up, in that order. The lock is a QLockFile kept in a
 * function-local static until unlockDataFolder or the fault desk's end action releases it. Before
 * Qt may take the lock, the existing file's holder is read and judged against this host's name,
 * machine id and boot id and a process probe. A lock from another PC or from a process that may
 * still run is refused with a German message; one left by a dead process on this host is taken
 * over. Clock, host identity and process probe sit in statics that tests can replace.
 */
#include "folderguard.h"

#include "backup.h"
#include "faultdesk.h"
#include "favourites.h"
#include "importrecovery.h"
#include "messagebox.h"
#include "programstate.h"
#include "records.h"
#include "processes.h"
#include "safeio.h"
#include "volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QStringList>

#include <memory>

namespace app {
namespace {

std::unique_ptr<QLockFile>& heldLock()
{
    // Empty while no lock is held; holding the QLockFile here keeps the lock for the whole run.
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

std::function<QDateTime()>& startClock()
{
    // An empty function means the system clock, as now() shows.
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime now()
{
    const auto& clock = startClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

std::optional<platform::HostIdentity>& identityOverride()
{
    static std::optional<platform::HostIdentity> identity;
    return identity;
}

ProcessProbe& probeOverride()
{
    // A default-constructed std::function tests false, so probe() then asks the system.
    static ProcessProbe probe;
    return probe;
}

platform::HostIdentity self()
{
    return identityOverride() ? *identityOverride() : platform::thisHost();
}

platform::ProcessState probe(qint64 pid, const QString& program)
{
    return probeOverride() ? probeOverride()(pid, program) : platform::probeProcess(pid, program);
}

QString shownFolder(const QString& folder)
{
    // Absolute and with native separators, as the user's messages show folders.
    return QDir::toNativeSeparators(QDir(folder).absolutePath());
}

// Qt's lock file: process id, program, host name, machine id, boot id, one a line.
struct LockHolder {
    // True only when the first line parses as a positive pid and the host line is not empty; the
    // other fields may be empty either way.
    bool known = false;
    qint64 pid = 0;
    QString program;
    QString host;
    // Empty when its line is missing; judge compares an id only when both sides have one.
    QByteArray machineId;
    QByteArray bootId;
};

LockHolder readLockHolder(const QString& path)
{
    LockHolder holder;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return holder;
    // At most 4096 bytes; value() gives empty lines for missing ones, so a short or empty file
    // yields an unknown holder rather than an error.
    const QList<QByteArray> lines = file.read(4096).split('\n');
    bool ok = false;
    holder.pid = lines.value(0).trimmed().toLongLong(&ok);
    holder.program = QString::fromUtf8(lines.value(1).trimmed());
    holder.host = QString::fromUtf8(lines.value(2).trimmed());
    holder.machineId = lines.value(3).trimmed();
    holder.bootId = lines.value(4).trimmed();
    holder.known = ok && holder.pid > 0 && !holder.host.isEmpty();
    return holder;
}

enum class Verdict { HeldHere, HeldElsewhere, HolderUnknown, Abandoned };

// The order of checks matters: host name first, then machine id, then boot id, and only on the
// same boot is the pid asked about.
Verdict judge(const LockHolder& holder)
{
    if (!holder.known)
        return Verdict::HolderUnknown;
    const platform::HostIdentity me = self();
    // PCs cloned from one disk image share their machine id, so only the
    // host name tells them apart; two PCs of one name differ in the id.
    if (holder.host != me.hostName)
        return Verdict::HeldElsewhere;
    if (!holder.machineId.isEmpty() && !me.machineId.isEmpty() && holder.machineId != me.machineId)
        return Verdict::HeldElsewhere;
    // Same machine but another boot: the process that wrote the lock cannot still run, whatever
    // its pid now belongs to.
    if (!holder.bootId.isEmpty() && !me.bootId.isEmpty() && holder.bootId != me.bootId)
        return Verdict::Abandoned;
    // Unknown, for a process that cannot be looked into, counts as still running, so the lock is
    // respected.
    switch (probe(holder.pid, holder.program)) {
    case platform::ProcessState::Gone:
    case platform::ProcessState::OtherProgram:
        return Verdict::Abandoned;
    case platform::ProcessState::Running:
    case platform::ProcessState::Unknown:
        break;
    }
    return Verdict::HeldHere;
}

// The message for a lock that is not ours to take; false when it may be taken.
bool refuseLock(const QString& folder, const LockHolder& holder, Verdict verdict)
{
    // Returns true once a message has been shown; Abandoned shows nothing and lets the caller go
    // on.
    const QString lockPath = QDir(folder).filePath(lockFileName());
    const QString deleteHint = QStringLiteral(" Läuft sie dort sicher nicht mehr, kann die Datei „%1“ in diesem Ordner "
                                              "gelöscht werden.")
                                   .arg(lockFileName());
    QString text;
    switch (verdict) {
    case Verdict::Abandoned:
        return false;
    case Verdict::HolderUnknown:
        text = QStringLiteral("Der Datenordner „%1“ ist gesperrt, aber die Sperrdatei „%2“ nennt keinen Rechner "
                              "(sie ist leer oder unlesbar, etwa nach einem Stromausfall kurz nach dem Start). "
                              "Die Zielkasse ist dort vielleicht auf einem anderen Rechner geöffnet. Läuft sie "
                              "sicher auf keinem Rechner mehr mit diesem Ordner, kann die Datei „%2“ in diesem "
                              "Ordner gelöscht werden; dann die Zielkasse neu starten.")
                   .arg(shownFolder(folder), lockFileName());
        break;
    case Verdict::HeldHere:
    case Verdict::HeldElsewhere: {
        // The lock file's modification time is shown as the time the holder has had the folder
        // since.
        const QDateTime since = QFileInfo(lockPath).lastModified();
        text = QStringLiteral("Die Zielkasse ist in diesem Ordner bereits geöffnet (Rechner %1, seit %2).")
                   .arg(holder.host, since.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
        // Deleting the file is suggested only when another computer holds it.
        if (verdict == Verdict::HeldElsewhere)
            text += deleteHint;
        break;
    }
    }
    platform::MessageBoxes::error(nullptr, text);
    return true;
}

// The lock must survive a power cut, or the next start finds an empty file.
void syncLockFile(const QString& folder)
{
    const QString path = QDir(folder).filePath(lockFileName());
    QFile file(path);
    // Opened read-only only to get a handle to sync; then the folder is synced so the file's entry
    // survives too.
    if (file.open(QIODevice::ReadOnly)) {
        platform::syncFile(file.handle(), path);
        file.close();
    }
    platform::syncFolder(folder);
}

// A folder where no lock can be taken: why, as far as it can be told.
void refuseUnlockableFolder(const QString& folder)
{
    // When the folder itself cannot be written, checkDataFolderWritable has already shown its
    // message, so the user sees just one.
    if (!checkDataFolderWritable(folder))
        return;
    const QString reason = platform::driveIsFull(folder)
                               ? QStringLiteral(": Datenträger voll (auf dem Datenträger ist kein Platz mehr)")
                               : QString();
    platform::MessageBoxes::error(nullptr, QStringLiteral("Der Datenordner „%1“ kann nicht gesperrt werden%2. Die "
                                                          "Zielkasse wird beendet; im Ordner wurde nichts geändert.")
                                               .arg(shownFolder(folder), reason));
}

void registerUnlockOnEnd()
{
    static bool registered = false;
    // Guards against adding a second end action when the folder is locked again after
    // unlockDataFolder.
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
    const QString shown = shownFolder(folder);
    // The folder must be a directory, writable by this user and not on a read-only drive; only
    // then are the data files looked at.
    const bool folderOk =
        QFileInfo(folder).isDir() && platform::mayWrite(folder) && !platform::onReadOnlyDrive(folder);
    QString file;
    if (folderOk) {
        for (const QString& name : store::dataFileNames()) {
            const QFileInfo info(QDir(folder).filePath(name));
            // exists() follows links, so a dangling link reads as missing, but isSymLink still
            // catches it; a file that is simply absent passes.
            if (!info.exists() && !info.isSymLink())
                continue;
            // isFile follows links too: a link to a file passes, while a folder or a dangling link
            // gets its own message here.
            if (!info.isFile()) {
                platform::MessageBoxes::error(
                    nullptr, QStringLiteral("„%1“ im Datenordner „%2“ ist keine Datei (an ihrer Stelle steht ein "
                                            "Ordner oder ein Verweis ins Leere). Die Zielkasse wird beendet; im "
                                            "Ordner wurde nichts geändert.")
                                 .arg(name, shown));
                return false;
            }
            if (!platform::mayWrite(info.filePath())) {
                // The first unwritable file ends the loop and is named in the message.
                file = name;
                break;
            }
        }
        if (file.isEmpty())
            return true;
    }
    // An empty name means the folder check failed, not a file.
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
    const QString path = QDir(folder).filePath(lockFileName());
    // Qt would take over a lock whose process it cannot see on this machine,
    // judged by the machine id (which cloned PCs share) and by an executable
    // it cannot read (another user's); the lock is judged here first.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        const LockHolder holder = readLockHolder(path);
        // An Abandoned verdict makes refuseLock return false, and the stale file is left to
        // tryLock below.
        if (refuseLock(folder, holder, judge(holder)))
            return false;
    }
    // Refused before QLockFile creates anything in the folder.
    if (platform::lockWouldBeLeftOnFullDisk(folder)) {
        refuseUnlockableFolder(folder);
        return false;
    }
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is never stale by age alone: a program on another computer may
    // well run for days.
    lock->setStaleLockTime(0);
    // A timeout of 0 tries once without waiting.
    if (lock->tryLock(0)) {
        // Synced and stored before the end action is registered, so the end action always finds
        // the lock it releases.
        syncLockFile(folder);
        heldLock() = std::move(lock);
        registerUnlockOnEnd();
        return true;
    }
    // LockFailedError means someone holds the lock; any other error means the file could not be
    // made.
    if (lock->error() == QLockFile::LockFailedError) {
        // Another start was quicker, or Qt still sees the holder alive.
        const LockHolder holder = readLockHolder(path);
        const Verdict verdict = judge(holder);
        // A holder judged abandoned that Qt still would not give up is reported as held here,
        // because refuseLock shows nothing for Abandoned and the user would get no message.
        refuseLock(folder, holder, verdict == Verdict::Abandoned ? Verdict::HeldHere : verdict);
        return false;
    }
    refuseUnlockableFolder(folder);
    return false;
}

void setHostIdentityForTest(std::optional<platform::HostIdentity> identity)
{
    identityOverride() = std::move(identity);
}

void setProcessProbeForTest(ProcessProbe probe)
{
    probeOverride() = std::move(probe);
}

void unlockDataFolder()
{
    // Unlocks and forgets the lock; a second call finds it empty and does nothing.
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
    // Only these three temporaries; the member import's own are left for recoverImportAtStart.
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
        // Only a regular file that is not a link is removed; a removal that fails is passed over.
        if (info.isFile() && !info.isSymLink() && QFile::remove(path))
            removed = true;
    }
    // The folder is synced only when an entry was removed.
    if (removed)
        platform::syncFolder(folder);
}

void backUpAtStart(const QString& folder)
{
    // now() lets a test clock fix the time the backup is named with.
    const store::BackupOutcome outcome = store::backUpDataFiles(folder, now());
    if (!outcome.error.isEmpty())
        platform::MessageBoxes::show(nullptr, outcome.error, platform::MsgIcon::Exclamation);
}

// Recovery and cleanup run only once the lock is held, and the backup copies the files as they are
// after both; an import or backup problem is shown but does not stop the start.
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
    // The most records a 16-bit signed number can count.
    constexpr int64_t Capacity = 32767;
    const QLocale german(QLocale::German, QLocale::Germany);
    QStringList lines;
    for (const Counted& f : files) {
        // Integer test for 90 %: 32767 × 9 = 294903, so 29490 records (294900) are skipped and
        // 29491 (294910) warn.
        if (f.count * 10 < Capacity * 9)
            continue;
        // The percentage is truncated: 29491 × 100 / 32767 gives 90; the German locale writes the
        // capacity as "32.767".
        lines << QStringLiteral("„%1“ ist zu %2 % voll (%3 von höchstens %4 Einträgen).")
                     .arg(QString::fromLatin1(f.name))
                     .arg(f.count * 100 / Capacity)
                     .arg(german.toString(qlonglong(f.count)), german.toString(qlonglong(Capacity)));
    }
    if (lines.isEmpty())
        return;
    // A blank line separates the files from the advice.
    lines << QString()
          << QStringLiteral("Ist eine Datei ganz voll, kann nichts mehr gebucht werden. Bitte rechtzeitig einen "
                            "neuen Datenordner für das nächste Jahr anlegen (die Anleitung steht in der README).");
    platform::MessageBoxes::show(nullptr, lines.join(QLatin1Char('\n')), platform::MsgIcon::Exclamation);
}

} // namespace app
