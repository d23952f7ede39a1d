#include "datafolder.h"
#include "fileutil.h"
#include "messagebox.h"
#include "smalldisk.h"
#include "volumes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using app::chooseDataFolder;
using app::enterDataFolder;

namespace {

// Restores the working directory a test changed.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        home = dir.filePath(QStringLiteral("home/anna"));
        ASSERT_TRUE(QDir().mkpath(home));
    }
    void TearDown() override { QDir::setCurrent(previous); }
    QString path(const QString& name) const { return QDir::cleanPath(dir.filePath(name)); }

    QTemporaryDir dir;
    QString previous;
    QString home;
};

TEST_F(DataFolderTest, ChoosesArgumentWorkingDirectoryOrOwnFolderInsteadOfHomeAndRoot)
{
    const QString own = home + QStringLiteral("/Zielkasse");
#ifndef Q_OS_WIN
    // (A link on Windows is a shortcut file, no way into a folder.)
    ASSERT_TRUE(QFile::link(home, path(QStringLiteral("linkhome"))));
#endif
    struct Case {
        QString argument, workingDirectory, expected;
    } cases[] = {
        {{}, path(QStringLiteral("verein")), path(QStringLiteral("verein"))},
        {{}, home + QStringLiteral("/kasse"), home + QStringLiteral("/kasse")},
        {{}, home, own},
        {{}, home + QStringLiteral("/"), own},
        {{}, home + QStringLiteral("/kasse/.."), own},
#ifndef Q_OS_WIN
        {{}, path(QStringLiteral("linkhome")), own},
#endif
        {{}, QStringLiteral("/"), own},
        {path(QStringLiteral("daten")), home, path(QStringLiteral("daten"))},
        {QStringLiteral("daten"), home, home + QStringLiteral("/daten")},
        {QStringLiteral("../anna/daten/"), home, home + QStringLiteral("/daten")},
        {home, path(QStringLiteral("verein")), own},
        {QStringLiteral("."), home, own},
        {QStringLiteral("/"), home, own},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseDataFolder(c.argument, c.workingDirectory, home), c.expected)
            << qPrintable(c.argument) << " in " << qPrintable(c.workingDirectory);
}

// The system's places: started in the program's folder, the Windows folder (or
// beneath it) or another reserved folder, the files go to the own folder; a
// portable copy keeps them beside itself unless a folder is named.
TEST_F(DataFolderTest, ChoosesOwnFolderInsteadOfReservedPlacesAndPortableFolderForAPortableCopy)
{
    platform::DataPlaces places;
    places.reserved = {path(QStringLiteral("Programme/Zielkasse")), home};
    places.reservedTrees = {path(QStringLiteral("Windows"))};
    places.own = path(QStringLiteral("Dokumente/Zielkasse"));
    const bool ignoreCase = platform::fileNameCase() == Qt::CaseInsensitive;
    struct Case {
        QString argument, workingDirectory, expected;
    } cases[] = {
        {{}, path(QStringLiteral("Programme/Zielkasse")), places.own},
        {{}, path(QStringLiteral("Programme/Zielkasse/platforms/..")), places.own},
        {{}, path(QStringLiteral("Programme/Zielkasse/Daten")), path(QStringLiteral("Programme/Zielkasse/Daten"))},
        {{}, path(QStringLiteral("Windows")), places.own},
        {{}, path(QStringLiteral("Windows/System32")), places.own},
        {{}, path(QStringLiteral("Windows2")), path(QStringLiteral("Windows2"))},
        {{}, home, places.own},
        {{}, path(QStringLiteral("verein")), path(QStringLiteral("verein"))},
        {QStringLiteral("."), path(QStringLiteral("Windows/System32")), places.own},
        {QStringLiteral("kasse"), path(QStringLiteral("Windows")), places.own},
        {path(QStringLiteral("verein")), path(QStringLiteral("Windows")), path(QStringLiteral("verein"))},
        // Names compare as the system compares them.
        {{}, path(QStringLiteral("PROGRAMME/zielkasse")),
         ignoreCase ? places.own : path(QStringLiteral("PROGRAMME/zielkasse"))},
        {{}, path(QStringLiteral("windows/system32")), ignoreCase ? places.own : path(QStringLiteral("windows/system32"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseDataFolder(c.argument, c.workingDirectory, places), c.expected)
            << qPrintable(c.argument) << " in " << qPrintable(c.workingDirectory);

    places.portable = path(QStringLiteral("Stick/Zielkasse/Daten"));
    EXPECT_EQ(chooseDataFolder({}, path(QStringLiteral("verein")), places), places.portable);
    EXPECT_EQ(chooseDataFolder({}, home, places), places.portable);
    EXPECT_EQ(chooseDataFolder(QStringLiteral("verein"), home, places), home + QStringLiteral("/verein"));
}

// What the system names as its places; a file "portabel.txt" beside the
// program makes a portable copy on Windows only.
TEST(DataPlaces, TheSystemsOwnPlacesAndThePortableCopy)
{
    const QString program = QCoreApplication::applicationDirPath();
    const platform::DataPlaces places = platform::dataPlaces(QStringLiteral("Zielkasse"));
    const auto contains = [](const QStringList& list, const QString& path) {
        for (const QString& entry : list) {
            if (QDir::cleanPath(entry).compare(QDir::cleanPath(path), platform::fileNameCase()) == 0)
                return true;
        }
        return false;
    };
#ifdef Q_OS_WIN
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(places.own.compare(QDir::cleanPath(documents + QStringLiteral("/Zielkasse")), Qt::CaseInsensitive), 0)
        << qPrintable(places.own);
    EXPECT_EQ(places.ownShown, QStringLiteral("Dokumente\\Zielkasse"));
    EXPECT_TRUE(contains(places.reserved, QDir::homePath()));
    EXPECT_TRUE(contains(places.reserved, program));
    EXPECT_TRUE(contains(places.reservedTrees, QDir::fromNativeSeparators(qEnvironmentVariable("SystemRoot"))));
#else
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    EXPECT_EQ(places.own, home + QStringLiteral("/Zielkasse"));
    EXPECT_EQ(places.ownShown, QStringLiteral("~/Zielkasse"));
    EXPECT_EQ(places.reserved, QStringList{QDir::homePath()});
    EXPECT_TRUE(places.reservedTrees.isEmpty());
#endif
    EXPECT_TRUE(places.portable.isEmpty());

    QFile mark(QDir(program).filePath(QStringLiteral("portabel.txt")));
    ASSERT_FALSE(mark.exists());
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();
    const QString portable = platform::dataPlaces(QStringLiteral("Zielkasse")).portable;
    mark.remove();
#ifdef Q_OS_WIN
    EXPECT_EQ(portable, QDir(program).filePath(QStringLiteral("Daten")));
#else
    EXPECT_TRUE(portable.isEmpty());
#endif
}

TEST_F(DataFolderTest, MakesMissingFolderWithParentsAndWorksInIt)
{
    const QString folder = path(QStringLiteral("home/anna/Zielkasse/2026"));
    EXPECT_EQ(enterDataFolder(folder), std::nullopt);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir::currentPath(), folder);

    // A second start finds it and leaves its files as they are.
    QFile f(folder + QStringLiteral("/config.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Global]\r\n");
    f.close();
    QDir::setCurrent(previous);
    EXPECT_EQ(enterDataFolder(folder), std::nullopt);
    EXPECT_EQ(QDir::currentPath(), folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("config.ini")});
}

TEST_F(DataFolderTest, FolderThatCannotBeMadeIsReportedAndNothingIsLeftBehind)
{
    QFile file(path(QStringLiteral("blocker")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    struct Case {
        QString folder, expectedStart;
    } cases[] = {
        {path(QStringLiteral("blocker")), QStringLiteral("Der Datenordner „%1“ kann nicht benutzt werden")},
        {path(QStringLiteral("blocker/Zielkasse")), QStringLiteral("Der Datenordner „%1“ kann nicht angelegt werden")},
    };
    for (const Case& c : cases) {
        const auto message = enterDataFolder(c.folder);
        ASSERT_TRUE(message.has_value()) << qPrintable(c.folder);
        EXPECT_TRUE(message->startsWith(c.expectedStart.arg(QDir::toNativeSeparators(c.folder)))) << qPrintable(*message);
        EXPECT_TRUE(message->endsWith(QStringLiteral("Das Programm wird beendet."))) << qPrintable(*message);
        EXPECT_EQ(QDir::currentPath(), previous);
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("blocker"))).isFile());

    // Missing folders whose last one cannot be made (its name is too long for
    // any file system): the ones made on the way go again.
    const QString deep = path(QStringLiteral("a/b/") + QString(300, QLatin1Char('x')));
    EXPECT_TRUE(enterDataFolder(deep).has_value());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// A folder named on the command line that does not exist may be a stick or a
// share that is not there: it is made only when the user says so.
TEST_F(DataFolderTest, NamedFolderThatIsMissingIsMadeOnlyAfterAQuestion)
{
    platform::MessageRecorder messages;
    const QString folder = path(QStringLiteral("verein/kasse"));
    const QString before = QDir::currentPath();

    messages.queue(platform::MsgAnswer::No);
    EXPECT_FALSE(app::enterDataFolderFromCommandLine({QStringLiteral("rangeledger"), folder}));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text,
              QStringLiteral("Der Datenordner „%1“ existiert nicht. Neu anlegen?").arg(QDir::toNativeSeparators(folder)));
    EXPECT_EQ(messages.shown().first().buttons, platform::MsgButtons::YesNo);
    EXPECT_TRUE(messages.shown().first().defaultNo);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("verein"))));
    EXPECT_EQ(QDir::currentPath(), before);

    messages.clear();
    messages.queue(platform::MsgAnswer::Yes);
    EXPECT_TRUE(app::enterDataFolderFromCommandLine({QStringLiteral("rangeledger"), folder}));
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(QDir::currentPath(), folder);

    // Once there, no question.
    messages.clear();
    EXPECT_TRUE(app::enterDataFolderFromCommandLine({QStringLiteral("rangeledger"), folder}));
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Where a stick or a share would be mounted and none is, nothing is made: the
// bookings would land on the wrong drive.
TEST_F(DataFolderTest, NothingIsMadeBeneathAMountPointThatIsNotMounted)
{
    const QString point = path(QStringLiteral("vereinsnetz"));
    ASSERT_TRUE(QDir().mkpath(point));
    const QStringList points{point, path(QStringLiteral("stick"))};
    EXPECT_EQ(platform::unmountedPlaceAbove(point + QStringLiteral("/Zielkasse"), points), point);
    // A mount point that does not exist at all, deeper down.
    EXPECT_EQ(platform::unmountedPlaceAbove(path(QStringLiteral("stick/a/Zielkasse")), points),
              path(QStringLiteral("stick")));
    EXPECT_EQ(platform::unmountedPlaceAbove(path(QStringLiteral("daheim/Zielkasse")), points), QString());

#ifdef Q_OS_WIN
    // A drive letter without a drive (a stick that is not plugged in), and a
    // share that cannot be reached.
    QString missingDrive;
    for (char letter = 'Y'; letter >= 'M' && missingDrive.isEmpty(); --letter) {
        const QString root = QString(QLatin1Char(letter)) + QStringLiteral(":/");
        if (!QFileInfo::exists(root))
            missingDrive = root;
    }
    ASSERT_FALSE(missingDrive.isEmpty());
    EXPECT_EQ(platform::unmountedPlaceAbove(missingDrive + QStringLiteral("Verein/Zielkasse")), missingDrive);
    const auto message = enterDataFolder(missingDrive + QStringLiteral("Verein/Zielkasse"));
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->startsWith(QStringLiteral("Der Datenordner „%1Verein\\Zielkasse“ existiert nicht, und „%1“ "
                                                   "ist nicht eingehängt")
                                        .arg(QDir::toNativeSeparators(missingDrive))))
        << qPrintable(*message);
    EXPECT_EQ(platform::unmountedPlaceAbove(QStringLiteral("//nicht-da-4711/verein/Zielkasse")),
              QStringLiteral("//nicht-da-4711/verein"));
    // The drive the tests run on is there.
    EXPECT_EQ(platform::unmountedPlaceAbove(path(QStringLiteral("neu/Zielkasse"))), QString());
#else
    // Mounted, the same folder may be made.
    SmallDisk disk("64k");
    if (disk.isMounted())
        EXPECT_EQ(platform::unmountedPlaceAbove(disk.path() + QStringLiteral("/Zielkasse"), {disk.path()}), QString());

    // The standard places of removable drives count without being listed.
    EXPECT_EQ(platform::unmountedPlaceAbove(QStringLiteral("/media/nicht-da-4711/Zielkasse"), {}),
              QStringLiteral("/media/nicht-da-4711"));
    const auto message = enterDataFolder(QStringLiteral("/media/nicht-da-4711/Zielkasse"));
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->startsWith(QStringLiteral("Der Datenordner „/media/nicht-da-4711/Zielkasse“ existiert nicht, "
                                                   "und „/media/nicht-da-4711“ ist nicht eingehängt")))
        << qPrintable(*message);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/media/nicht-da-4711")));
#endif
}

// A folder name that is not UTF-8 cannot be held unchanged in the program's
// text; it is refused, never turned into another folder's name.
TEST_F(DataFolderTest, FolderNameThatIsNotUtf8IsRefused)
{
#ifdef Q_OS_WIN
    // Names are UTF-16 to Windows: every name is the program's text, also
    // beyond Windows-1252.
    const QString folder = path(QStringLiteral("Schützen \u2713 \u03a9"));
    EXPECT_TRUE(platform::nameSurvivesDecoding(folder.toUtf8()));
    platform::MessageRecorder messages;
    messages.queue(platform::MsgAnswer::Yes);
    EXPECT_TRUE(app::enterDataFolderFromCommandLine({QStringLiteral("rangeledger"), folder}));
    EXPECT_EQ(QDir::currentPath(), folder);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).contains(QFileInfo(folder).fileName()),
              true);
    QDir::setCurrent(previous);
    messages.clear();
    QDir::setCurrent(folder);
    EXPECT_TRUE(app::enterDataFolderFromCommandLine({QStringLiteral("rangeledger")}));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(QDir::currentPath(), folder);
#else
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/Sch\xfctzen";
    EXPECT_FALSE(platform::nameSurvivesDecoding(latin1));
    EXPECT_TRUE(platform::nameSurvivesDecoding(QFile::encodeName(path(QStringLiteral("Schützen")))));

    platform::MessageRecorder messages;
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_FALSE(app::enterDataFolderFromCommandLine({QStringLiteral("rangeledger"), QFile::decodeName(latin1)},
                                                     {latin1}));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Der Name des Datenordners „")))
        << qPrintable(messages.texts().first());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

    // Started in such a folder, the same.
    ASSERT_EQ(::mkdir(latin1.constData(), 0755), 0);
    ASSERT_EQ(::chdir(latin1.constData()), 0);
    messages.clear();
    EXPECT_FALSE(app::enterDataFolderFromCommandLine({QStringLiteral("rangeledger")}));
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(platform::workingDirectoryBytes(), latin1);
    QDir::setCurrent(previous);
    ::rmdir(latin1.constData());
#endif
}

} // namespace
