#include "backup.h"
#include "safeio.h"
#include "smalldisk.h"
#include "testbytes.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using store::backUpDataFiles;
using store::backupNames;
using testbytes::readAll;
using testbytes::writeAll;

namespace {

QDateTime at(int y, int m, int d, int h = 19, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { platform::setIoFaultHook({}); }
    QString file(const QString& name) const { return dir.filePath(name); }
    QString backup(const QString& name, const QString& f) const
    {
        return dir.filePath(QStringLiteral("Sicherung/") + name + QLatin1Char('/') + f);
    }
    // The data files as they are now.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : store::dataFileNames()) {
            if (QFile::exists(file(name)))
                files.insert(name, readAll(file(name)));
        }
        return files;
    }
    QMap<QString, QByteArray> backupContents(const QString& name) const
    {
        QMap<QString, QByteArray> files;
        const QDir d(dir.filePath(QStringLiteral("Sicherung/") + name));
        for (const QString& f : d.entryList(QDir::Files | QDir::Hidden)) {
            if (f != QLatin1String(".erstellt"))
                files.insert(f, readAll(d.filePath(f)));
        }
        return files;
    }
    QStringList sicherungEntries() const
    {
        return QDir(dir.filePath(QStringLiteral("Sicherung")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    void seedFiles()
    {
        for (const QString& name : store::dataFileNames())
            writeAll(file(name), name.toLatin1().repeated(3));
    }
    // A change as the program makes one: a record appended.
    void book(const QByteArray& bytes) { writeAll(file(QStringLiteral("teilnehmer.dat")), readAll(file(QStringLiteral("teilnehmer.dat"))) + bytes); }

    QTemporaryDir dir;
};

} // namespace

// A run of starts: a backup when something changed since the newest one, none
// otherwise; each backup holds the files exactly as they were at its start.
TEST_F(BackupTest, StartsMakeBackupsOnlyOfChangedFiles)
{
    // A new folder has nothing to back up.
    EXPECT_EQ(backUpDataFiles(dir.path(), at(2026, 3, 6)).made, QString());
    EXPECT_FALSE(QDir(file(QStringLiteral("Sicherung"))).exists());

    seedFiles();
    // Not every file needs to be there.
    QFile::remove(file(QStringLiteral("favoriten.dat")));
    const auto first = snapshot();
    store::BackupOutcome o = backUpDataFiles(dir.path(), at(2026, 3, 6, 18, 30, 5));
    EXPECT_EQ(o.made, QStringLiteral("2026-03-06_183005"));
    EXPECT_TRUE(o.error.isEmpty());
    EXPECT_EQ(backupContents(o.made), first);

    // Unchanged: no new copy.
    EXPECT_EQ(backUpDataFiles(dir.path(), at(2026, 3, 13)).made, QString());
    EXPECT_EQ(backupNames(dir.path()), QStringList{QStringLiteral("2026-03-06_183005")});

    book("purchase-1");
    const auto second = snapshot();
    EXPECT_EQ(backUpDataFiles(dir.path(), at(2026, 3, 13, 18, 0, 0)).made, QStringLiteral("2026-03-13_180000"));
    // A file that appeared since counts as a change too.
    writeAll(file(QStringLiteral("favoriten.dat")), "1234    ");
    const auto third = snapshot();
    EXPECT_EQ(backUpDataFiles(dir.path(), at(2026, 3, 13, 18, 0, 0)).made, QStringLiteral("2026-03-13_180000-2"));

    EXPECT_EQ(backupContents(QStringLiteral("2026-03-06_183005")), first);
    EXPECT_EQ(backupContents(QStringLiteral("2026-03-13_180000")), second);
    EXPECT_EQ(backupContents(QStringLiteral("2026-03-13_180000-2")), third);
    EXPECT_EQ(backupNames(dir.path()).size(), 3);
}

// Kept: the last 20 and the last of each month of the past 12 (this one included).
TEST_F(BackupTest, PruningKeepsTheLastTwentyAndOnePerMonthForAYear)
{
    QStringList all;
    for (QDate month(2025, 6, 1); month <= QDate(2026, 12, 1); month = month.addMonths(1)) {
        for (int day : {1, 11, 21})
            all << QDate(month.year(), month.month(), day).toString(QStringLiteral("yyyy-MM-dd_190000"));
    }
    QDir().mkpath(file(QStringLiteral("Sicherung")));
    for (const QString& name : all)
        ASSERT_TRUE(QDir(file(QStringLiteral("Sicherung"))).mkdir(name));
    // Whatever else a user keeps there is not ours to remove.
    QDir(file(QStringLiteral("Sicherung"))).mkdir(QStringLiteral("vor dem Umzug"));

    store::pruneBackups(dir.path(), at(2026, 12, 22));
    const QStringList expected = {
        // one per month, January to May
        "2026-01-21_190000", "2026-02-21_190000", "2026-03-21_190000", "2026-04-21_190000", "2026-05-21_190000",
        // the last 20
        "2026-06-11_190000", "2026-06-21_190000", "2026-07-01_190000", "2026-07-11_190000", "2026-07-21_190000",
        "2026-08-01_190000", "2026-08-11_190000", "2026-08-21_190000", "2026-09-01_190000", "2026-09-11_190000",
        "2026-09-21_190000", "2026-10-01_190000", "2026-10-11_190000", "2026-10-21_190000", "2026-11-01_190000",
        "2026-11-11_190000", "2026-11-21_190000", "2026-12-01_190000", "2026-12-11_190000", "2026-12-21_190000"};
    EXPECT_EQ(backupNames(dir.path()), expected);
    EXPECT_TRUE(QDir(file(QStringLiteral("Sicherung/vor dem Umzug"))).exists());
}

// Whichever step of a backup fails, there is no half backup folder: the
// failure is reported in German and the next start backs up again.
TEST_F(BackupTest, FailedBackupLeavesNoHalfFolder)
{
    seedFiles();
    ASSERT_FALSE(backUpDataFiles(dir.path(), at(2026, 3, 6)).made.isEmpty());
    book("purchase-1");
    const QStringList before = sicherungEntries();

    struct Case {
        platform::IoStep step;
        int nth; // which call of that step fails
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {platform::IoStep::MakeFolder, 0, EACCES, "keine Schreibrechte"},
        {platform::IoStep::Write, 0, ENOSPC, "Datenträger voll"},
        {platform::IoStep::Write, 5, ENOSPC, "Datenträger voll"},
        {platform::IoStep::Sync, 3, EIO, "Fehler beim Schreiben"},
        {platform::IoStep::Close, 7, EDQUOT, "Datenträger voll"},
        {platform::IoStep::Rename, 0, EIO, "Fehler beim Schreiben"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step) * 100 + c.nth);
        int calls = 0;
        platform::setIoFaultHook([&](platform::IoStep step, const QString&, qint64&) {
            return step == c.step && calls++ == c.nth ? c.error : 0;
        });
        const store::BackupOutcome o = backUpDataFiles(dir.path(), at(2026, 3, 13));
        platform::setIoFaultHook({});
        EXPECT_TRUE(o.made.isEmpty());
        // The folder as the system writes paths (with backslashes on Windows).
        EXPECT_TRUE(o.error.startsWith(QStringLiteral("Die Sicherung der Daten nach „%1“ konnte nicht angelegt werden (")
                                           .arg(QDir::toNativeSeparators(QStringLiteral("Sicherung/2026-03-13_190000")))))
            << qPrintable(o.error);
        EXPECT_TRUE(o.error.contains(QString::fromUtf8(c.reason))) << qPrintable(o.error);
        EXPECT_EQ(sicherungEntries(), before);
    }

    // A backup cut off by a power cut leaves its hidden folder; the next start
    // clears it away and backs up properly.
    QDir().mkpath(file(QStringLiteral("Sicherung/.neu-2026-03-13_190000")));
    writeAll(file(QStringLiteral("Sicherung/.neu-2026-03-13_190000/Kassenbuch.dat")), "half");
    const auto now = snapshot();
    const store::BackupOutcome o = backUpDataFiles(dir.path(), at(2026, 3, 13, 19, 1));
    EXPECT_EQ(o.made, QStringLiteral("2026-03-13_190100"));
    EXPECT_EQ(backupContents(o.made), now);
    EXPECT_EQ(sicherungEntries(), (QStringList{QStringLiteral("2026-03-06_190000"), o.made}));
}

// On a real full disk the backup fails whole and leaves nothing behind.
TEST_F(BackupTest, FullDiskLeavesNoHalfFolder)
{
    SmallDisk disk("256k");
    REQUIRE_SMALL_DISK(disk);
    for (const QString& name : store::dataFileNames())
        writeAll(disk.filePath(name), QByteArray(10000, 'd'));
    disk.fill();
    const store::BackupOutcome o = backUpDataFiles(disk.path(), at(2026, 3, 6));
    EXPECT_TRUE(o.made.isEmpty());
    EXPECT_TRUE(o.error.contains(QStringLiteral("(Datenträger voll)"))) << qPrintable(o.error);
    EXPECT_TRUE(QDir(disk.filePath(QStringLiteral("Sicherung")))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    disk.freeSpace();
    EXPECT_EQ(backUpDataFiles(disk.path(), at(2026, 3, 6)).made, QStringLiteral("2026-03-06_190000"));
}

// The clock may go back (a dead CMOS battery) or have been ahead (a year set
// wrong and corrected later): the backup just made is never pruned, and
// backups dated in the future do not hold the places of the last 20 for good.
TEST_F(BackupTest, PruningFollowsTheOrderOfMakingWhenTheClockJumps)
{
    seedFiles();
    // A wrong year ahead: twenty backups dated 2027.
    for (int day = 1; day <= 20; ++day) {
        book("x");
        ASSERT_FALSE(backUpDataFiles(dir.path(), at(2027, 12, day)).made.isEmpty());
    }
    // Corrected: five evenings of the right year.
    QStringList corrected;
    for (int day = 14; day <= 18; ++day) {
        book("y");
        corrected << backUpDataFiles(dir.path(), at(2026, 12, day)).made;
    }
    const QStringList names = backupNames(dir.path());
    EXPECT_EQ(names.size(), 20);
    EXPECT_EQ(names.mid(15), corrected);
    EXPECT_EQ(names.first(), QStringLiteral("2027-12-06_190000"));

    // The clock goes back a week within the month: the newest backup is the one
    // of the files as they are now, and it stays.
    book("z");
    const auto now = snapshot();
    const QString made = backUpDataFiles(dir.path(), at(2026, 12, 7)).made;
    EXPECT_EQ(made, QStringLiteral("2026-12-07_190000"));
    EXPECT_EQ(backupNames(dir.path()).last(), made);
    EXPECT_EQ(backupContents(made), now);
    // A later start with nothing changed keeps it too.
    EXPECT_EQ(backUpDataFiles(dir.path(), at(2026, 12, 1)).made, QString());
    EXPECT_EQ(backupNames(dir.path()).last(), made);
}

// "Ende" writes config.ini anew with the same bytes: that is no change, and a
// start after it makes no backup. Same size but other bytes is one.
TEST_F(BackupTest, FileRewrittenWithTheSameBytesIsNoChange)
{
    seedFiles();
    ASSERT_FALSE(backUpDataFiles(dir.path(), at(2026, 3, 6)).made.isEmpty());
    const QString ini = file(QStringLiteral("config.ini"));
    const QByteArray bytes = readAll(ini);
    writeAll(ini, bytes);
    QFile touched(ini);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(at(2026, 3, 7), QFileDevice::FileModificationTime));
    touched.close();
    EXPECT_EQ(backUpDataFiles(dir.path(), at(2026, 3, 7)).made, QString());

    QByteArray changed = bytes;
    changed[0] = 'X';
    writeAll(ini, changed);
    EXPECT_EQ(backUpDataFiles(dir.path(), at(2026, 3, 8)).made, QStringLiteral("2026-03-08_190000"));
}

// A removal cut off by a power cut leaves a hidden folder, never a dated one
// with files missing; the next start clears it away.
TEST_F(BackupTest, RemovalCutOffLeavesNoDatedFolder)
{
    seedFiles();
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("Sicherung/.alt-2026-01-02_190000"))));
    writeAll(file(QStringLiteral("Sicherung/.alt-2026-01-02_190000/config.ini")), "half");
    const QString made = backUpDataFiles(dir.path(), at(2026, 3, 6)).made;
    EXPECT_EQ(sicherungEntries(), QStringList{made});
}
