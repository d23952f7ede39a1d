#include "datafolder.h"
#include "messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
