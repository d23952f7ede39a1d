/*
 * Keeps copies of the data files in timestamped folders under Sicherung in the data folder, and
 * thins them out. backUpDataFiles first removes leftovers of cut-off runs and skips the copy when
 * every data file matches the newest backup. Otherwise it copies into a hidden folder, writes a
 * marker with the next number and the time, and renames the folder into place. The order of making
 * comes from the markers' numbers, not from names or the clock. prune keeps the 20 newest, and for
 * each of the last 12 months the latest backup made in it.
 */
#include "backup.h"

#include "records.h"
#include "safeio.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <cerrno>

namespace store {
namespace {

constexpr int KeepLast = 20;
constexpr int KeepMonths = 12;
// Both prefixes start with a dot and fail isBackupName, so a half-made or half-removed folder is
// never listed as a backup; the next backUpDataFiles deletes it.
const QString TemporaryPrefix = QStringLiteral(".neu-");
const QString RemovalPrefix = QStringLiteral(".alt-");
// In each backup: its number in the order of making and the clock's time then.
const QString MarkerName = QStringLiteral(".erstellt");

// Matches four, two and two digits separated by dashes, then an underscore and six digits, with an
// optional dash and number that is added when a name is already taken.
bool isBackupName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?$"));
    return pattern.match(name).hasMatch();
}

struct Backup {
    QString name;
    qint64 number = 0; // 0: made before backups were numbered
    QDateTime made;
};

QDateTime timeOfName(const QString& name)
{
    // The first 17 characters are the time without any -n suffix. An unreadable name gives an
    // invalid time, whose date then matches no month in prune.
    return QDateTime::fromString(name.left(17), QStringLiteral("yyyy-MM-dd_HHmmss"));
}

Backup readBackup(const QDir& root, const QString& name)
{
    Backup backup{name, 0, timeOfName(name)};
    QFile marker(QDir(root.filePath(name)).filePath(MarkerName));
    if (!marker.open(QIODevice::ReadOnly))
        return backup;
    // Reads at most 1024 bytes; trimmed drops the \r of the \r\n lines that writeMarker writes. A
    // number that fails to parse or is not positive leaves 0, and an invalid time leaves the
    // name's time.
    for (const QByteArray& line : marker.read(1024).split('\n')) {
        const QByteArray value = line.mid(line.indexOf('=') + 1).trimmed();
        if (line.startsWith("nr=")) {
            bool ok = false;
            const qint64 number = value.toLongLong(&ok);
            if (ok && number > 0)
                backup.number = number;
        } else if (line.startsWith("zeit=")) {
            const QDateTime made = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
            if (made.isValid())
                backup.made = made;
        }
    }
    return backup;
}

// The backups in the order they were made, oldest first. The clock may have
// gone back (a dead CMOS battery) or been wrong ahead, so names and times say
// nothing about that order; the numbers do. Unnumbered ones came first.
QList<Backup> backupsInOrderOfMaking(const QString& folder)
{
    const QDir root(QDir(folder).filePath(backupFolderName()));
    QList<Backup> backups;
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (isBackupName(name))
            backups << readBackup(root, name);
    }
    // stable_sort keeps the name order of the directory listing among equal numbers, so the
    // unnumbered backups (0) come first, sorted by name.
    std::stable_sort(backups.begin(), backups.end(),
                     [](const Backup& a, const Backup& b) { return a.number < b.number; });
    return backups;
}

struct Stat {
    bool exists = false;
    qint64 size = 0;
    qint64 mtime = 0;
};

Stat statOf(const QString& path)
{
    Stat st;
    const platform::FileStatus s = platform::statusOf(path);
    // Only a regular file counts; a missing path or a folder of the same name reads as absent.
    if (s.exists && s.regular) {
        st.exists = true;
        st.size = s.size;
        st.mtime = s.modifiedNs;
    }
    return st;
}

bool sameTime(const Stat& a, const Stat& b)
{
    return a.mtime == b.mtime;
}

bool sameBytes(const QString& a, const QString& b)
{
    // Compares in 256 KiB blocks. An open failure, a short read or a differing block counts as
    // different, and fb.atEnd rules out b being longer. Two empty files are equal.
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        const QByteArray block = fa.read(256 * 1024);
        if (block.isEmpty() || fb.read(block.size()) != block)
            return false;
    }
    return fb.atEnd();
}

// A file rewritten with the same bytes (the settings at every end) is no change.
bool sameFile(const QString& a, const QString& b)
{
    // Absent on both sides counts as unchanged, present on one side only as changed. Same size
    // plus same modification time is accepted without reading; otherwise the bytes decide.
    const Stat sa = statOf(a), sb = statOf(b);
    if (sa.exists != sb.exists)
        return false;
    if (!sa.exists)
        return true;
    return sa.size == sb.size && (sameTime(sa, sb) || sameBytes(a, b));
}

int writeMarker(const QString& folder, qint64 number, const QDateTime& made)
{
    const QString path = QDir(folder).filePath(MarkerName);
    const QByteArray text = "nr=" + QByteArray::number(number) + "\r\nzeit="
                            + made.toString(Qt::ISODate).toLatin1() + "\r\n";
    int fd = -1;
    // CreateNew fails if the marker already exists. A write or sync error is returned ahead of the
    // close's error.
    if (const int error = platform::openFile(path, platform::OpenMode::CreateNew, fd, 0644))
        return error;
    int error = platform::writeAll(fd, path, text.constData(), text.size());
    if (!error)
        error = platform::syncFile(fd, path);
    const int closeError = platform::closeFile(fd, path);
    return error ? error : closeError;
}

// Renamed away first: a power cut in the middle leaves a hidden leftover,
// never a dated folder with files missing.
void removeBackup(const QDir& root, const QString& name)
{
    const QString away = root.filePath(RemovalPrefix + name);
    // If the rename fails, the backup is left as it is.
    if (platform::renameFile(root.filePath(name), away) == 0)
        QDir(away).removeRecursively();
}

void prune(const QString& folder, const QDateTime& now, const QList<Backup>& backups)
{
    QSet<QString> keep;
    // The last KeepLast entries in order of making. Example: with 25 backups, indices 5 to 24 are
    // kept.
    for (qsizetype i = std::max<qsizetype>(0, backups.size() - KeepLast); i < backups.size(); ++i)
        keep.insert(backups[i].name);
    // The newest is the backup just made, or the one of the files as they are.
    if (!backups.isEmpty())
        keep.insert(backups.last().name);
    const QDate month(now.date().year(), now.date().month(), 1);
    for (int back = 0; back < KeepMonths; ++back) {
        const QDate first = month.addMonths(-back);
        // Scanning from the newest down keeps, for the current month and each of the 11 before it,
        // the latest-made backup whose time falls in that month; a month without one adds nothing.
        for (qsizetype i = backups.size() - 1; i >= 0; --i) {
            const QDate made = backups[i].made.date();
            if (made.year() == first.year() && made.month() == first.month()) {
                keep.insert(backups[i].name);
                break;
            }
        }
    }
    const QDir root(QDir(folder).filePath(backupFolderName()));
    bool removed = false;
    for (const Backup& backup : backups) {
        if (!keep.contains(backup.name)) {
            removeBackup(root, backup.name);
            removed = true;
        }
    }
    if (removed)
        platform::syncFolder(root.path());
}

// Copies one file with its modification time; 0 or the errno of the failure.
int copyFile(const QString& from, const QString& to)
{
    int in = -1;
    if (const int error = platform::openFile(from, platform::OpenMode::Read, in))
        return error;
    platform::FileStatus st;
    if (const int error = platform::statusOf(in, st)) {
        platform::closeQuietly(in);
        return error;
    }
    int out = -1;
    // CreateNew refuses an existing target; the copy takes the source's read and write bits but
    // never its execute bits.
    if (const int error = platform::openFile(to, platform::OpenMode::CreateNew, out, st.permissions & 0666)) {
        platform::closeQuietly(in);
        return error;
    }
    int error = 0;
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        qint64 n = 0;
        if ((error = platform::readFile(in, block.data(), block.size(), -1, n)))
            break;
        if (n == 0)
            break;
        if ((error = platform::writeAll(out, to, block.constData(), n)))
            break;
    }
    platform::closeQuietly(in);
    // The source's times are set on the copy, which lets sameFile later match it by time and size
    // without reading its bytes.
    if (!error)
        error = platform::setTimes(out, st);
    if (!error)
        error = platform::syncFile(out, to);
    const int closeError = platform::closeFile(out, to);
    return error ? error : closeError;
}

QString reasonOf(int error)
{
    // Maps the errno to a short German reason for the message; any other number is shown as it is.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Datenträger voll");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("keine Schreibrechte");
    default:
        return QStringLiteral("Fehler beim Schreiben, Nr. %1").arg(error);
    }
}

} // namespace

QStringList dataFileNames()
{
    // The files each backup copies and compares; config.ini and kassenabschluss.dat go along with
    // the record files.
    return {QString::fromLatin1(Schiessabend::FileName), QString::fromLatin1(Mitglied::FileName),
            QString::fromLatin1(Scheibe::FileName),      QString::fromLatin1(Teilnehmer::FileName),
            QString::fromLatin1(Favorit::FileName),      QString::fromLatin1(Startnummer::FileName),
            QString::fromLatin1(Veranstaltung::FileName), QStringLiteral("config.ini"),
            // The cash closes, appended by their own code above the store.
            QStringLiteral("kassenabschluss.dat")};
}

QString backupFolderName()
{
    return QStringLiteral("Sicherung");
}

QStringList backupNames(const QString& folder)
{
    QStringList names;
    for (const Backup& backup : backupsInOrderOfMaking(folder))
        names << backup.name;
    return names;
}

BackupOutcome backUpDataFiles(const QString& folder, const QDateTime& now)
{
    BackupOutcome outcome;
    const QDir data(folder);
    const QString rootPath = data.filePath(backupFolderName());
    QDir root(rootPath);

    // A backup that was cut off (power cut, killed) is no backup; one whose
    // removal was cut off is gone already.
    if (root.exists()) {
        // QDir::Hidden is needed because both prefixes start with a dot.
        for (const QString& name : root.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name.startsWith(TemporaryPrefix) || name.startsWith(RemovalPrefix))
                QDir(root.filePath(name)).removeRecursively();
        }
    }

    QStringList present;
    for (const QString& name : dataFileNames()) {
        if (statOf(data.filePath(name)).exists)
            present << name;
    }
    // With none of the files present nothing is copied, and prune does not run either.
    if (present.isEmpty())
        return outcome;

    const QList<Backup> backups = backupsInOrderOfMaking(folder);
    QStringList existing;
    // The next number is one above the highest marker number, or, if no backup has one, one above
    // the count of backups. Example: three unnumbered backups give 4.
    qint64 number = 0;
    for (const Backup& backup : backups) {
        existing << backup.name;
        number = std::max(number, backup.number);
    }
    if (number == 0)
        number = backups.size();
    ++number;
    if (!backups.isEmpty()) {
        const QDir newest(root.filePath(backups.last().name));
        bool same = true;
        // Every name is checked, absent ones included, so a file that appeared or vanished since
        // the newest backup makes a new one.
        for (const QString& name : dataFileNames()) {
            if (!sameFile(data.filePath(name), newest.filePath(name))) {
                same = false;
                break;
            }
        }
        if (same) {
            // Nothing changed, so no backup is made and outcome.made stays empty, but old backups
            // are still thinned out.
            prune(folder, now, backups);
            return outcome;
        }
    }

    QString name = now.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    // A taken name gets -2, -3 and so on; root.exists also catches folders that are not listed as
    // backups.
    for (int n = 2; existing.contains(name) || root.exists(name); ++n)
        name = now.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral("-%1").arg(n);
    const QString temporary = root.filePath(TemporaryPrefix + name);

    int error = 0;
    if (!root.exists()) {
        error = platform::makeFolder(rootPath);
        if (error == EEXIST)
            error = 0;
    }
    if (!error)
        error = platform::makeFolder(temporary);
    for (const QString& file : present) {
        if (error)
            break;
        error = copyFile(data.filePath(file), QDir(temporary).filePath(file));
    }
    if (!error)
        error = writeMarker(temporary, number, now);
    // The copy's contents are synced before the rename, so the dated name only appears on a
    // complete folder.
    if (!error) {
        platform::syncFolder(temporary);
        error = platform::renameFile(temporary, root.filePath(name));
    }
    // On any error the half-made folder is removed, the message names the intended folder, and no
    // pruning happens.
    if (error) {
        QDir(temporary).removeRecursively();
        outcome.error = QStringLiteral("Die Sicherung der Daten nach „%1“ konnte nicht angelegt werden (%2). "
                                       "Die Zielkasse arbeitet trotzdem weiter; bitte die Ursache beheben, "
                                       "damit beim nächsten Start wieder gesichert wird.")
                            .arg(QDir::toNativeSeparators(backupFolderName() + QLatin1Char('/') + name),
                                 reasonOf(error));
        return outcome;
    }
    platform::syncFolder(rootPath);
    outcome.made = name;
    // The list is read again so that prune works from one that includes the new backup as its
    // newest.
    prune(folder, now, backupsInOrderOfMaking(folder));
    return outcome;
}

void pruneBackups(const QString& folder, const QDateTime& now)
{
    prune(folder, now, backupsInOrderOfMaking(folder));
}

} // namespace store
