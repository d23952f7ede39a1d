#include "datafolder.h"
#include "fileutil.h"
#include "messagebox.h"
#include "smalldisk.h"
#include "volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
    ASSERT_TRUE(QFile::link(home, path(QStringLiteral("linkhome"))));
    struct Case {
        QString argument, workingDirectory, expected;
    } cases[] = {
        {{}, path(QStringLiteral("verein")), path(QStringLiteral("verein"))},
        {{}, home + QStringLiteral("/kasse"), home + QStringLiteral("/kasse")},
        {{}, home, own},
        {{}, home + QStringLiteral("/"), own},
        {{}, home + QStringLiteral("/kasse/.."), own},
        {{}, path(QStringLiteral("linkhome")), own},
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
        EXPECT_TRUE(message->startsWith(c.expectedStart.arg(c.folder))) << qPrintable(*message);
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
              QStringLiteral("Der Datenordner „%1“ existiert nicht. Neu anlegen?").arg(folder));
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
}

// A folder name that is not UTF-8 cannot be held unchanged in the program's
// text; it is refused, never turned into another folder's name.
TEST_F(DataFolderTest, FolderNameThatIsNotUtf8IsRefused)
{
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
}

} // namespace
