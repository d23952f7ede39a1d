#include "varoreporttestsupport.h"
#include "smalldisk.h"

#include <QDir>
#include <QFileInfo>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "filesizelimit.h"
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

TEST_F(ReportFixture, FolderIsPrivateUnderTheRuntimeFolder)
{
    EXPECT_EQ(report->SpoolFolder(), folder());
#ifdef Q_OS_WIN
    // In the user's own temporary folder, a folder of its own and no link.
    const QFileInfo made(folder());
    EXPECT_TRUE(made.isDir());
    EXPECT_FALSE(made.isSymLink());
    report->PrintText(1, 1, QStringLiteral("x"));
    EXPECT_TRUE(QFileInfo(spoolPath()).isFile());
#else
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(folder()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    report->PrintText(1, 1, QStringLiteral("x"));
    ASSERT_EQ(::lstat(QFile::encodeName(spoolPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
#endif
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
#ifdef Q_OS_WIN
    // QFile::link makes a shortcut there; a symbolic link needs a privilege (or developer mode).
    if (!CreateSymbolicLinkW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(spoolPath()).utf16()),
                             reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "this user may not make symbolic links";
    const DWORD attributes =
        GetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(spoolPath()).utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "the system made a link it does not report as one (Wine makes a POSIX link)";
#else
    ASSERT_TRUE(QFile::link(target, spoolPath()));
#endif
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

#ifdef Q_OS_WIN
TEST(FallbackFolderTest, RuntimeFolderAndItsFallback)
{
    GTEST_SKIP() << "POSIX only: on Windows the spool's place is the user's temporary folder, with no runtime "
                    "folder, no uid in its name and no mode bits";
}
#else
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
#endif

} // namespace

namespace {

// The file's bytes as they are now, the event loop not run.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ReportFixture, PageIsInTheFileWhenItsFooterReturns)
{
    report->PrintHeader();
    report->PrintText(1, 1, QStringLiteral("eins"));
    // Gathered: the page reaches the file when it ends or the event loop runs.
    EXPECT_FALSE(fileBytes(spoolPath()).contains("eins"));
    report->PrintFooter();
    const QByteArray page = fileBytes(spoolPath());
    EXPECT_TRUE(page.contains("#txt_l\r\neins\r\n"));
    EXPECT_TRUE(page.endsWith("#endpage\r\n"));
    report->PrintText(1, 2, QStringLiteral("zwei"));
    EXPECT_EQ(fileBytes(spoolPath()), page);
    QCoreApplication::processEvents();
    EXPECT_EQ(fileBytes(spoolPath()), page + "#fontname\r\nArial\r\n#fontsize\r\n10\r\n#fontbold\r\n0\r\n"
                                              "#fontunderline\r\n0\r\n#fontitalic\r\n0\r\n#fontstrikethru\r\n0\r\n"
                                              "#fontcolor\r\n0\r\n#y\r\n1134\r\n#x\r\n567\r\n#txt_l\r\nzwei\r\n");
    // Anyone reading through the control sees every record at once.
    report->PrintText(1, 3, QStringLiteral("drei"));
    report->SpoolFolder();
    EXPECT_TRUE(fileBytes(spoolPath()).endsWith("#txt_l\r\ndrei\r\n"));
}

// The folder and the file are checked once a page, when its records are
// written: a spool removed with its folder in the middle of a page is made
// again, and the page lands in it whole.
TEST_F(ReportFixture, SpoolRemovedWithItsFolderMidPageIsMadeAgain)
{
    report->PrintHeader();
    report->PrintFooter();
    report->PrintHeader(QStringLiteral("zweite"));
    const bool removed = QDir(folder()).removeRecursively();
#ifdef Q_OS_WIN
    if (!removed)
        GTEST_SKIP() << "this Windows keeps a folder whose file is open (no POSIX delete semantics)";
#endif
    ASSERT_TRUE(removed);
    report->PrintText(1, 1, QStringLiteral("eins"));
    report->PrintFooter();
    const QByteArray bytes = fileBytes(spoolPath());
    EXPECT_TRUE(bytes.startsWith("#startpage\r\n"));
    EXPECT_TRUE(bytes.contains("#txt_l\r\nzweite\r\n"));
    EXPECT_TRUE(bytes.contains("#txt_l\r\neins\r\n"));
    EXPECT_EQ(bytes.count("#startpage"), 1);
    EXPECT_EQ(report->pageList(), QStringList{QStringLiteral("1")});
}

// A write fails as on a full disk at a page end, when the gathered records
// have grown large, or on the event loop's turn. The failing call's records
// never reach the file; those of calls that returned stay gathered and arrive
// with the next write that succeeds; nothing already in the file is cut away.
TEST_F(ReportFixture, FailedWriteTakesOutOnlyTheFailingCallsRecords)
{
    enum Where { PageEnd, LargeRecords, EventLoop };
    const QByteArray kept = "#fontname\r\nArial\r\n#fontsize\r\n10\r\n#fontbold\r\n0\r\n#fontunderline\r\n0\r\n"
                            "#fontitalic\r\n0\r\n#fontstrikethru\r\n0\r\n#fontcolor\r\n0\r\n"
                            "#y\r\n567\r\n#x\r\n567\r\n#txt_l\r\neins\r\n"
                            "#fill\r\n1\r\n#color\r\n0\r\n#line\r\n567\r\n2835\r\n11340\r\n2852,01\r\n\r\nB\r\n";
    const QByteArray footer = "#fontname\r\nArial\r\n#fontsize\r\n8\r\n#fontbold\r\n0\r\n#fontunderline\r\n0\r\n"
                              "#fontitalic\r\n1\r\n#fontstrikethru\r\n0\r\n#fontcolor\r\n8421504\r\n"
                              "#y\r\n15876\r\n#x\r\n567\r\n#txt_l\r\ndanach\r\n"
                              "#fontname\r\nArial\r\n#fontsize\r\n8\r\n#fontbold\r\n0\r\n#fontunderline\r\n0\r\n"
                              "#fontitalic\r\n1\r\n#fontstrikethru\r\n0\r\n#fontcolor\r\n8421504\r\n"
                              "#y\r\n15876\r\n#x\r\n11340\r\n#txt_r\r\n\r\n#endpage\r\n";
#ifdef Q_OS_WIN
    // Windows has no file size limit: a small disk filled to its last byte
    // instead, the spool's first page ending 10 bytes before the end of its
    // block (the small disk's 4 KiB), so that 10 bytes of a write get through.
    SmallDisk disk("64k");
    REQUIRE_SMALL_DISK(disk);
    EnvGuard tmp("TMP");
    EnvGuard temp("TEMP");
    qputenv("TMP", QFile::encodeName(QDir::toNativeSeparators(disk.path())));
    qputenv("TEMP", QFile::encodeName(QDir::toNativeSeparators(disk.path())));
    const QString spool = disk.path() + QStringLiteral("/varoreport/page$.tmp");
#else
    const QString spool = spoolPath();
#endif
    for (const Where where : {PageEnd, LargeRecords, EventLoop}) {
        SCOPED_TRACE(where);
        report->Clear();
#ifdef Q_OS_WIN
        disk.freeSpace();
        report->PrintHeader();
        report->PrintFooter();
        const qsizetype plain = fileBytes(spool).size();
        report->Clear();
        report->PrintHeader(QString(4096 - 10 - plain, QLatin1Char('x')));
#else
        report->PrintHeader();
#endif
        report->PrintFooter();
        const QByteArray first = fileBytes(spool);
        ASSERT_FALSE(first.isEmpty());
#ifdef Q_OS_WIN
        ASSERT_EQ(first.size(), 4096 - 10);
#endif
        report->PrintText(1, 1, QStringLiteral("eins"));
        report->PrintLine(5);
        std::string raised;
        {
#ifdef Q_OS_WIN
            disk.fill();
#else
            FileSizeLimit limit(first.size() + 10);
#endif
            try {
                switch (where) {
                case PageEnd:
                    report->PrintFooter(QStringLiteral("verloren"));
                    break;
                case LargeRecords:
                    report->PrintLine(1, 6000); // 6,001 rules, far more than is gathered before a write
                    break;
                case EventLoop:
                    // No call to tell now: the next building call raises it.
                    QCoreApplication::processEvents();
                    EXPECT_EQ(fileBytes(spool), first);
                    report->PrintText(1, 3, QStringLiteral("verloren"));
                    break;
                }
            } catch (const std::exception& e) {
                EXPECT_EQ(varoreport::ErrorNumber(e), 61);
                raised = e.what();
            }
            EXPECT_EQ(raised.rfind("61 (Cannot write " + spool.toStdString() + ": ", 0), 0u) << raised;
            EXPECT_EQ(fileBytes(spool), first);
        }
#ifdef Q_OS_WIN
        disk.freeSpace();
#endif
        report->PrintFooter(QStringLiteral("danach"));
        EXPECT_EQ(fileBytes(spool), first + kept + footer);
        EXPECT_EQ(report->pageList(), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    }
}

} // namespace
