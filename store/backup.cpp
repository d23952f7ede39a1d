#include "backup.h"

#include "records.h"
#include "safeio.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {
namespace {

constexpr int KeepLast = 20;
constexpr int KeepMonths = 12;
const QString TemporaryPrefix = QStringLiteral(".neu-");

bool isBackupName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?$"));
    return pattern.match(name).hasMatch();
}

struct Stat {
    bool exists = false;
    qint64 size = 0;
    struct timespec mtime {};
};

Stat statOf(const QString& path)
{
    Stat st;
    struct stat s;
    if (::stat(QFile::encodeName(path).constData(), &s) == 0 && S_ISREG(s.st_mode)) {
        st.exists = true;
        st.size = s.st_size;
        st.mtime = s.st_mtim;
    }
    return st;
}

bool sameFile(const Stat& a, const Stat& b)
{
    return a.exists == b.exists && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec
           && a.mtime.tv_nsec == b.mtime.tv_nsec;
}

// Copies one file with its modification time; 0 or the errno of the failure.
int copyFile(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st;
    if (::fstat(in, &st) != 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0666);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, block.data(), size_t(block.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        if ((error = platform::writeAll(out, to, block.constData(), n)))
            break;
    }
    ::close(in);
    if (!error) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (::futimens(out, times) != 0)
            error = errno;
    }
    if (!error)
        error = platform::syncFile(out, to);
    const int closeError = platform::closeFile(out, to);
    return error ? error : closeError;
}

QString reasonOf(int error)
{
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
    return {QString::fromLatin1(Schiessabend::FileName), QString::fromLatin1(Mitglied::FileName),
            QString::fromLatin1(Scheibe::FileName),      QString::fromLatin1(Teilnehmer::FileName),
            QString::fromLatin1(Favorit::FileName),      QString::fromLatin1(Startnummer::FileName),
            QString::fromLatin1(Veranstaltung::FileName), QStringLiteral("config.ini")};
}

QString backupFolderName()
{
    return QStringLiteral("Sicherung");
}

QStringList backupNames(const QString& folder)
{
    QStringList names;
    const QDir root(QDir(folder).filePath(backupFolderName()));
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (isBackupName(name))
            names << name;
    }
    return names;
}

BackupOutcome backUpDataFiles(const QString& folder, const QDateTime& now)
{
    BackupOutcome outcome;
    const QDir data(folder);
    const QString rootPath = data.filePath(backupFolderName());
    QDir root(rootPath);

    // A backup that was cut off (power cut, killed) is no backup.
    if (root.exists()) {
        for (const QString& name : root.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name.startsWith(TemporaryPrefix))
                QDir(root.filePath(name)).removeRecursively();
        }
    }

    QStringList present;
    for (const QString& name : dataFileNames()) {
        if (statOf(data.filePath(name)).exists)
            present << name;
    }
    if (present.isEmpty())
        return outcome;

    const QStringList existing = backupNames(folder);
    if (!existing.isEmpty()) {
        const QDir newest(root.filePath(existing.last()));
        bool same = true;
        for (const QString& name : dataFileNames()) {
            if (!sameFile(statOf(data.filePath(name)), statOf(newest.filePath(name)))) {
                same = false;
                break;
            }
        }
        if (same) {
            pruneBackups(folder, now);
            return outcome;
        }
    }

    QString name = now.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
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
    if (!error) {
        platform::syncFolder(temporary);
        error = platform::renameFile(temporary, root.filePath(name));
    }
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
    pruneBackups(folder, now);
    return outcome;
}

void pruneBackups(const QString& folder, const QDateTime& now)
{
    const QStringList names = backupNames(folder);
    QSet<QString> keep;
    for (qsizetype i = std::max<qsizetype>(0, names.size() - KeepLast); i < names.size(); ++i)
        keep.insert(names[i]);
    const QDate month(now.date().year(), now.date().month(), 1);
    for (int back = 0; back < KeepMonths; ++back) {
        const QString prefix = month.addMonths(-back).toString(QStringLiteral("yyyy-MM-"));
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            if (names[i].startsWith(prefix)) {
                keep.insert(names[i]);
                break;
            }
        }
    }
    const QDir root(QDir(folder).filePath(backupFolderName()));
    for (const QString& name : names) {
        if (!keep.contains(name))
            QDir(root.filePath(name)).removeRecursively();
    }
}

} // namespace store
