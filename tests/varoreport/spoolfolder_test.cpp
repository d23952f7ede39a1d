#include "varoreporttestsupport.h"

#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST_F(ReportFixture, FolderIsPrivateUnderTheRuntimeFolder)
{
    EXPECT_EQ(report->SpoolFolder(), folder());
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(folder()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    report->PrintText(1, 1, QStringLiteral("x"));
    ASSERT_EQ(::lstat(QFile::encodeName(spoolPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(ReportFixture, PlantedLinkInPlaceOfTheSpoolIsRefused)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("victim.txt"));
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();

    ASSERT_EQ(report->SpoolFolder(), folder());
    ASSERT_TRUE(QFile::link(target, spoolPath()));
    EXPECT_EQ(errorOf([&] { report->PrintHeader(QStringLiteral("x")); }), 75);
    EXPECT_EQ(errorOf([&] { report->PrintFooter(); }), 75);

    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("keep"));
    victim.close();

    // Clear removes the link itself, never what it points to.
    report->Clear();
    EXPECT_FALSE(QFileInfo(spoolPath()).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
    report->PrintText(1, 1, QStringLiteral("x"));
    EXPECT_FALSE(spoolLines().empty());
}

class FallbackFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
    }
    QString fallback() const { return m_tmp.path() + QStringLiteral("/varoreport-%1/").arg(geteuid()); }

    EnvGuard m_tmpdir{"TMPDIR"};
    EnvGuard m_xdg{"XDG_RUNTIME_DIR"};
    QTemporaryDir m_tmp;
};

TEST_F(FallbackFolderTest, PerUserFolderUnderTheTemporaryPath)
{
    varoreport report;
    EXPECT_EQ(report.SpoolFolder(), fallback());
    // A runtime folder others may enter is not used either.
    QTemporaryDir loose;
    ASSERT_TRUE(loose.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(loose.path()).constData(), 0755), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(loose.path()));
    EXPECT_EQ(report.SpoolFolder(), fallback());
    qputenv("XDG_RUNTIME_DIR", "relative/path");
    EXPECT_EQ(report.SpoolFolder(), fallback());
}

TEST_F(FallbackFolderTest, PlantedFolderLinkIsRefused)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(QFile::link(elsewhere.path(), fallback().chopped(1)));
    varoreport report;
    EXPECT_EQ(errorOf([&] { report.PrintText(1, 1, QStringLiteral("x")); }), 75);
    EXPECT_EQ(errorOf([&] { report.Clear(); }), 75);
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(FallbackFolderTest, FolderOthersMayWriteIsRefused)
{
    ASSERT_TRUE(QDir().mkpath(fallback()));
    ASSERT_EQ(::chmod(QFile::encodeName(fallback()).constData(), 0777), 0);
    varoreport report;
    EXPECT_EQ(errorOf([&] { report.PrintLine(5); }), 75);
    EXPECT_FALSE(QFile::exists(fallback() + QStringLiteral("page$.tmp")));
}

} // namespace

namespace {

// Lets writes beyond a size fail as on a full disk while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        struct rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    struct rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

TEST_F(ReportFixture, FailedWriteIsReportedAndLeavesWholeRecords)
{
    report->PrintText(1, 1, QStringLiteral("eins"));
    const QByteArray first = spoolBytes();
    ASSERT_FALSE(first.isEmpty());
    const QByteArray rule = "#fill\r\n1\r\n#color\r\n0\r\n#line\r\n567\r\n2835\r\n11340\r\n2852,01\r\n\r\nB\r\n";
    {
        FileSizeLimit limit(first.size() + 100);
        // Each call writes before it returns: the rule fits and stays.
        EXPECT_EQ(errorOf([&] { report->PrintLine(5); }), 0);
        // The text does not fit: that call fails, and nothing of it is left.
        EXPECT_EQ(errorOf([&] { report->PrintText(1, 2, QStringLiteral("zwei")); }), 61);
        QCoreApplication::processEvents();
        EXPECT_EQ(errorOf([&] { report->PrintLine(6); }), 61);
        EXPECT_EQ(errorOf([&] { report->PrintHeader(); }), 61);
        EXPECT_EQ(errorOf([&] { report->PrintFooter(); }), 61);
    }
    // The record whose call returned normally is never cut away later.
    EXPECT_EQ(spoolBytes(), first + rule);
    report->PrintText(1, 5, QStringLiteral("danach"));
    const QByteArray after = spoolBytes();
    EXPECT_TRUE(after.startsWith(first + rule));
    EXPECT_TRUE(after.endsWith("#txt_l\r\ndanach\r\n"));
}

} // namespace
