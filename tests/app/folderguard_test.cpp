#include "folderguard.h"
#include "faultdesk.h"
#include "form1.h"
#include "startup.h"
#include "messagebox.h"
#include "programstate.h"
#include "backup.h"
#include "processes.h"
#include "safeio.h"
#include "smalldisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QSysInfo>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#ifdef Q_OS_WIN
#include <QProcess>
#else
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Whether file permissions stop this process from writing (root writes any
// file; on Windows the read-only mark stops everyone).
bool permissionsStopUs()
{
#ifdef Q_OS_WIN
    return true;
#else
    return ::geteuid() != 0;
#endif
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class FolderGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        app::unlockDataFolder();
        // A start takes the system's regional settings (English under Wine);
        // the next test reads numbers as the test program set them.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    QString lockPath() const { return folder + app::lockFileName(); }

    QTemporaryDir dir;
    QString folder;
    platform::MessageRecorder messages;
    faultdesk::ScopedAnswers answers;
};

// A lock file as Qt writes it, left by a process of this machine that has
// ended without giving it back (killed, or a PC that went off).
#ifdef Q_OS_WIN
// The test program once more, running the helper below that takes the lock
// and ends without giving it back; `pid` gets its process id.
void runLockTaker(const QString& path, qint64* pid = nullptr)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RL_TAKE_LOCK"), path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=LockTaker.TakesTheLockAndEnds")});
    ASSERT_TRUE(child.waitForStarted(60000));
    if (pid)
        *pid = child.processId();
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
}
#endif

void leaveLockOfAnEndedProcess(const QString& path)
{
#ifdef Q_OS_WIN
    runLockTaker(path);
#else
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(path);
        lock.setStaleLockTime(0);
        ::_exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
    ASSERT_TRUE(QFile::exists(path));
}

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

#ifdef Q_OS_WIN
// Without fork(): the process that leaves its lock behind (run by runLockTaker).
TEST(LockTaker, TakesTheLockAndEnds)
{
    const QString path = qEnvironmentVariable("RL_TAKE_LOCK");
    if (path.isEmpty())
        GTEST_SKIP() << "a helper of the lock tests, run by them in a process of its own";
    QLockFile lock(path);
    lock.setStaleLockTime(0);
    std::_Exit(lock.tryLock(0) ? 0 : 1);
}
#endif

TEST_F(FolderGuardTest, SecondProgramInTheSameFolderIsToldAndTouchesNothing)
{
    writeAll(folder + QStringLiteral("Kassenbuch.dat"), QByteArray(74, 'a'));
    // Another running program of this host holds the folder.
    QLockFile other(lockPath());
    ASSERT_TRUE(other.tryLock(0));
    const QStringList before = entries(folder);
    const QByteArray lockBytes = [&] {
        QFile f(lockPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    EXPECT_FALSE(app::prepareDataFolder(folder));
    ASSERT_EQ(messages.texts().size(), 1);
    const QString text = messages.texts().first();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Die Zielkasse ist in diesem Ordner bereits geöffnet (Rechner %1, seit ")
                                    .arg(platform::thisHost().hostName)))
        << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral(").")));
    EXPECT_EQ(entries(folder), before);
    QFile f(lockPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), lockBytes);
    // (Windows cannot delete a file someone still reads.)
    f.close();

    // Once the other program has ended, the folder is free.
    other.unlock();
    messages.clear();
    EXPECT_TRUE(app::prepareDataFolder(folder));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(FolderGuardTest, LockOfAProgramThatDiedOnThisHostIsTakenOverSilently)
{
    // A program killed while it held the folder: its process is gone, its lock file stays.
    leaveLockOfAnEndedProcess(lockPath());
    EXPECT_TRUE(app::lockDataFolder(folder));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Two range PCs cloned from one disk image share their machine id; on a shared
// folder the second sees a process id that does not exist on it. Only the host
// name tells them apart, and a lock of another host is never taken over.
TEST_F(FolderGuardTest, LockOfACloneWithTheSameMachineIdIsRespected)
{
    leaveLockOfAnEndedProcess(lockPath());
    const QByteArray lockBytes = contentsOf(lockPath());
    platform::HostIdentity clone = platform::thisHost();
    clone.hostName = QStringLiteral("kasse-2");
    app::setHostIdentityForTest(clone);
    const bool locked = app::lockDataFolder(folder);
    app::setHostIdentityForTest(std::nullopt);

    EXPECT_FALSE(locked);
    ASSERT_EQ(messages.texts().size(), 1);
    const QString text = messages.texts().first();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Die Zielkasse ist in diesem Ordner bereits geöffnet (Rechner %1, seit ")
                                    .arg(platform::thisHost().hostName)))
        << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("kann die Datei „zielkasse.lock“ in diesem Ordner gelöscht werden.")));
    EXPECT_EQ(contentsOf(lockPath()), lockBytes);
}

// How the holder's process is seen decides: one that may be the program (another
// user's, whose executable cannot be read) is alive; one that is gone, or whose
// id another program now has, has left the lock behind.
TEST_F(FolderGuardTest, HolderIsAliveUnlessItsProcessIsSurelyGone)
{
    struct Case {
        platform::ProcessState seen;
        bool taken;
    } cases[] = {
        {platform::ProcessState::Unknown, false},
        {platform::ProcessState::Running, false},
        {platform::ProcessState::Gone, true},
        {platform::ProcessState::OtherProgram, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.seen));
        messages.clear();
        leaveLockOfAnEndedProcess(lockPath());
        app::setProcessProbeForTest([&](qint64, const QString&) { return c.seen; });
        EXPECT_EQ(app::lockDataFolder(folder), c.taken);
        app::setProcessProbeForTest({});
        EXPECT_EQ(messages.texts().size(), c.taken ? 0 : 1);
        app::unlockDataFolder();
        QFile::remove(lockPath());
    }
}

// The system's own view of processes: this one runs this program; a reaped
// child is gone; an id whose program is another is not the holder.
TEST(ProcessProbe, TellsRunningGoneAndReusedIds)
{
    const qint64 self = QCoreApplication::applicationPid();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(platform::probeProcess(self, program), platform::ProcessState::Running);
    EXPECT_EQ(platform::probeProcess(self, QStringLiteral("rangeledger")), platform::ProcessState::OtherProgram);
#ifdef Q_OS_WIN
    QTemporaryDir dir;
    qint64 child = 0;
    runLockTaker(dir.filePath(QStringLiteral("lock")), &child);
    ASSERT_GT(child, 0);
#else
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
#endif
    EXPECT_EQ(platform::probeProcess(child, program), platform::ProcessState::Gone);
}

// An empty lock (a power cut right after a start) names no holder: the user is
// told so and how to go on, and the file is left for the user to judge.
TEST_F(FolderGuardTest, LockThatNamesNoHolderSaysHowToGoOn)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\0\0\0\0"), QByteArray("kaputt\n")}) {
        messages.clear();
        writeAll(lockPath(), bytes);
        EXPECT_FALSE(app::lockDataFolder(folder));
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_EQ(messages.texts().first(),
                  QStringLiteral("Der Datenordner „%1“ ist gesperrt, aber die Sperrdatei „zielkasse.lock“ nennt "
                                 "keinen Rechner (sie ist leer oder unlesbar, etwa nach einem Stromausfall kurz nach "
                                 "dem Start). Die Zielkasse ist dort vielleicht auf einem anderen Rechner geöffnet. "
                                 "Läuft sie sicher auf keinem Rechner mehr mit diesem Ordner, kann die Datei "
                                 "„zielkasse.lock“ in diesem Ordner gelöscht werden; dann die Zielkasse neu starten.")
                      .arg(QDir::toNativeSeparators(QDir(folder).absolutePath())));
        EXPECT_EQ(contentsOf(lockPath()), bytes);
    }
    // Deleted as the message says, the next start goes on.
    QFile::remove(lockPath());
    EXPECT_TRUE(app::lockDataFolder(folder));
}

// The lock reaches the disk before the program goes on, or a power cut leaves
// the empty file above.
TEST_F(FolderGuardTest, LockIsSyncedWhenTaken)
{
    QStringList synced;
    platform::setIoFaultHook([&](platform::IoStep step, const QString& path, qint64&) {
        if (step == platform::IoStep::Sync)
            synced << QFileInfo(path).fileName();
        return 0;
    });
    const bool locked = app::lockDataFolder(folder);
    platform::setIoFaultHook({});
    EXPECT_TRUE(locked);
    EXPECT_EQ(synced, QStringList{app::lockFileName()});
    EXPECT_FALSE(contentsOf(lockPath()).isEmpty());
}

// A full disk at start is named as such, with the folder.
TEST_F(FolderGuardTest, FullDiskAtStartIsNamed)
{
    SmallDisk disk("64k");
    REQUIRE_SMALL_DISK(disk);
    disk.fill();
    const QString target = disk.path() + QLatin1Char('/');
    EXPECT_FALSE(app::prepareDataFolder(target));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().first(),
              QStringLiteral("Der Datenordner „%1“ kann nicht gesperrt werden: Datenträger voll (auf dem Datenträger "
                             "ist kein Platz mehr). Die Zielkasse wird beendet; im Ordner wurde nichts geändert.")
                  .arg(QDir::toNativeSeparators(QDir(target).absolutePath())));
    EXPECT_EQ(entries(target), QStringList{QStringLiteral("filler")});
}

// A data file that a folder (or a dangling link) stands in for is named once at
// start, before anything is written.
TEST_F(FolderGuardTest, DataFileThatIsNoFileIsNamed)
{
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("teilnehmer.dat")));
    EXPECT_FALSE(app::prepareDataFolder(folder));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().first(),
              QStringLiteral("„teilnehmer.dat“ im Datenordner „%1“ ist keine Datei (an ihrer Stelle steht ein Ordner "
                             "oder ein Verweis ins Leere). Die Zielkasse wird beendet; im Ordner wurde nichts geändert.")
                  .arg(QDir::toNativeSeparators(QDir(folder).absolutePath())));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("teilnehmer.dat")});
}

TEST_F(FolderGuardTest, LockOfAnotherComputerIsRespectedHoweverOld)
{
    writeAll(lockPath(), "4242\nrangeledger\nkassen-pc\n");
    QFile lockFile(lockPath());
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    const QDateTime longAgo(QDate(2026, 3, 7), QTime(19, 5));
    ASSERT_TRUE(lockFile.setFileTime(longAgo, QFileDevice::FileModificationTime));
    lockFile.close();

    EXPECT_FALSE(app::lockDataFolder(folder));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().first(),
              QStringLiteral("Die Zielkasse ist in diesem Ordner bereits geöffnet (Rechner kassen-pc, seit 07.03.2026 "
                             "19:05). Läuft sie dort sicher nicht mehr, kann die Datei „zielkasse.lock“ in diesem "
                             "Ordner gelöscht werden."));
    EXPECT_EQ(entries(folder), QStringList{app::lockFileName()});
}

TEST_F(FolderGuardTest, EndingTheProgramGivesTheFolderBack)
{
    ASSERT_TRUE(app::lockDataFolder(folder));
    EXPECT_TRUE(QFile::exists(lockPath()));
    faultdesk::FaultDesk::instance().EndProgram();
    EXPECT_FALSE(QFile::exists(lockPath()));
}

// A folder on a read-only medium (or without write permission) is named once,
// and nothing is created in it: no lock, no "temp", no data file.
TEST_F(FolderGuardTest, UnwritableFolderIsNamedOnceAndLeftAlone)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "a folder's read-only mark means nothing on Windows, and Wine neither reports a read-only "
                    "mount nor enforces a folder's permissions (a read-only file: ReadOnlyDataFileIsNamed)";
#else
    SmallDisk disk("64k");
    QString target;
    if (::geteuid() != 0) {
        target = folder;
        writeAll(folder + QStringLiteral("config.ini"), "[Global]\r\n");
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        REQUIRE_SMALL_DISK(disk);
        target = disk.path() + QLatin1Char('/');
        writeAll(target + QStringLiteral("config.ini"), "[Global]\r\n");
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs",
                          MS_REMOUNT | MS_RDONLY, nullptr),
                  0);
    }
    const QStringList before = entries(target);

    EXPECT_FALSE(app::prepareDataFolder(target));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().first(),
              QStringLiteral("Der Datenordner „%1“ kann nicht beschrieben werden (schreibgeschützter Datenträger "
                             "oder keine Schreibrechte). Die Zielkasse wird beendet; im Ordner wurde nichts geändert.")
                  .arg(QDir::toNativeSeparators(QDir(target).absolutePath())));
    EXPECT_EQ(entries(target), before);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
}

TEST_F(FolderGuardTest, ReadOnlyDataFileIsNamed)
{
    const QString data = folder + QStringLiteral("teilnehmer.dat");
    writeAll(data, QByteArray(103, 'x'));
    const QByteArray native = QFile::encodeName(data);
    [[maybe_unused]] bool bound = false;
    if (permissionsStopUs()) {
        ASSERT_TRUE(QFile::setPermissions(data, QFile::ReadOwner));
    } else {
#ifndef Q_OS_WIN
        // Root writes any file whatever its permissions; a read-only mount of
        // the file stops it.
        bound = ::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (!bound)
            GTEST_SKIP() << "no read-only mount possible here";
        ASSERT_EQ(::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
#endif
    }
    EXPECT_FALSE(app::prepareDataFolder(folder));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().first(),
              QStringLiteral("Die Datei „teilnehmer.dat“ im Datenordner „%1“ kann nicht beschrieben werden "
                             "(schreibgeschützt oder keine Schreibrechte). Die Zielkasse wird beendet; im Ordner "
                             "wurde nichts geändert.")
                  .arg(QDir::toNativeSeparators(QDir(folder).absolutePath())));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("teilnehmer.dat")});
#ifndef Q_OS_WIN
    if (bound)
        ::umount2(native.constData(), MNT_DETACH);
#else
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
#endif
}

TEST_F(FolderGuardTest, ProgramInAFolderInUseEndsBeforeItsWindow)
{
#ifdef RANGELEDGER_DEVELOPMENT
    GTEST_SKIP() << "a development build starts in its fixed data directory";
#endif
    QLockFile other(lockPath());
    ASSERT_TRUE(other.tryLock(0));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    std::unique_ptr<app::Form1> form(app::startProgram());
    QDir::setCurrent(previous);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(messages.texts().size(), 1);
    // No "temp", no data file, no settings.
    EXPECT_EQ(entries(folder), QStringList{app::lockFileName()});
}

TEST_F(FolderGuardTest, WarnsOnceWhenA16BitFileHasPassed90Percent)
{
    store::ProgramState& s = store::ProgramState::instance();
    s.reset();
    s.anzahl_teilnehmer = 29490;
    s.anzahl_startnr = 32767;
    s.anzahl_favoriten = 100;
    s.anzahl_veranstaltungen = 29491;
    // Counts that are not numbered with 16 bits never warn.
    s.anzahl_abende = 40000.0f;
    app::warnNearlyFullFiles(s);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().icon, platform::MsgIcon::Exclamation);
    const QStringList lines = messages.texts().first().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("„veranstaltung.dat“ ist zu 90 % voll (29.491 von höchstens 32.767 Einträgen)."));
    EXPECT_EQ(lines[1], QStringLiteral("„startnr.dat“ ist zu 100 % voll (32.767 von höchstens 32.767 Einträgen)."));
    EXPECT_TRUE(lines.last().contains(QStringLiteral("neuen Datenordner für das nächste Jahr")));

    messages.clear();
    s.anzahl_startnr = s.anzahl_veranstaltungen = 0;
    app::warnNearlyFullFiles(s);
    EXPECT_TRUE(messages.texts().isEmpty());
    s.reset();
}

// A start after an import cut off between its renames completes the pair
// first, tells the user once, and then backs up the completed files.
TEST_F(FolderGuardTest, StartCompletesACutOffImportThenBacksUp)
{
    writeAll(folder + QStringLiteral("mitglieder.dat"), "old members");
    writeAll(folder + QStringLiteral("startnr.dat"), "new table");
    writeAll(folder + QStringLiteral("mitglieder.neu"), "new members");
    writeAll(folder + QStringLiteral("mitglieder.import"), "startnr.neu\tstartnr.dat\r\nmitglieder.neu\tmitglieder.dat\r\n");
    app::setStartClock([] { return QDateTime(QDate(2026, 12, 13), QTime(18, 45, 0)); });
    EXPECT_TRUE(app::prepareDataFolder(folder));
    app::setStartClock({});
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().icon, platform::MsgIcon::Information);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Der letzte Mitgliederimport wurde unterbrochen")));
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral("Sicherung"), QStringLiteral("mitglieder.dat"),
                                            QStringLiteral("startnr.dat"), app::lockFileName()}));
    QFile backedUp(folder + QStringLiteral("Sicherung/2026-12-13_184500/mitglieder.dat"));
    ASSERT_TRUE(backedUp.open(QIODevice::ReadOnly));
    EXPECT_EQ(backedUp.readAll(), QByteArray("new members"));
}

// Temporaries of whole-file replaces whose rename a crash cut off are gone
// before the backup; the valid files beside them, and files that are not the
// program's temporaries, stay as they are.
TEST_F(FolderGuardTest, StartRemovesReplacesCutOffBeforeTheirRename)
{
    const QByteArray ini = "[Global]\r\nmax_startnr=12\r\n";
    const QByteArray favourites = "1001    1002    ";
    writeAll(folder + QStringLiteral("config.ini"), ini);
    writeAll(folder + QStringLiteral("config.ini.neu"), "[Global]\r\nmax_st");
    writeAll(folder + QStringLiteral("favoriten.dat"), favourites);
    writeAll(folder + QStringLiteral("favoriten.neu"), "1001    ");
    writeAll(folder + QStringLiteral("mitglieder.import.neu"), "startnr.neu\tstartnr.dat\r\n");
    writeAll(folder + QStringLiteral("notizen.neu"), "the user's own");
    app::setStartClock([] { return QDateTime(QDate(2026, 12, 13), QTime(19, 0, 0)); });
    EXPECT_TRUE(app::prepareDataFolder(folder));
    app::setStartClock({});
    EXPECT_TRUE(messages.texts().isEmpty()) << qPrintable(messages.texts().join(QLatin1Char('\n')));
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral("Sicherung"), QStringLiteral("config.ini"),
                                            QStringLiteral("favoriten.dat"), QStringLiteral("notizen.neu"),
                                            app::lockFileName()}));
    QFile kept(folder + QStringLiteral("config.ini"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), ini);
    EXPECT_EQ(entries(folder + QStringLiteral("Sicherung/2026-12-13_190000")),
              (QStringList{QStringLiteral(".erstellt"), QStringLiteral("config.ini"), QStringLiteral("favoriten.dat")}));

    // A folder that happens to bear such a name is not a temporary.
    app::unlockDataFolder();
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("config.ini.neu")));
    EXPECT_TRUE(app::prepareDataFolder(folder));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("config.ini.neu")).isDir());
}

// Whatever the program keeps in its data folder, a backup holds: a start and an
// end in an empty folder leave only files the backup copies.
TEST_F(FolderGuardTest, BackupCoversEveryFileTheProgramKeeps)
{
#ifdef RANGELEDGER_DEVELOPMENT
    GTEST_SKIP() << "a development build starts in its fixed data directory";
#endif
    store::ProgramState::instance().reset();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    {
        std::unique_ptr<app::Form1> form(app::startProgram());
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->button("Command1"), Qt::LeftButton);
    }
    faultdesk::FaultDesk::instance().resetProgramEnded();
    store::ProgramState::instance().reset();
    QDir::setCurrent(previous);

    QStringList kept = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    kept.removeAll(app::lockFileName());
    QStringList covered = store::dataFileNames();
    // Made by the first close of the cash box, not by a start.
    covered.removeAll(QStringLiteral("kassenabschluss.dat"));
    covered.sort();
    EXPECT_EQ(kept, covered);

    // The next start backs every one of them up.
    app::unlockDataFolder();
    app::setStartClock([] { return QDateTime(QDate(2026, 12, 13), QTime(20, 0, 0)); });
    EXPECT_TRUE(app::prepareDataFolder(folder));
    app::setStartClock({});
    QStringList backedUp = QDir(folder + QStringLiteral("Sicherung/2026-12-13_200000")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(backedUp, covered);
}
