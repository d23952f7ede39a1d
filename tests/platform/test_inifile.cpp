/*
 * Tests GetINIString and SetINIString on real files in a temporary folder. It covers defaults for
 * a missing file, section or key, the exact bytes written, in-place updates that keep every other
 * line, the cap on a value's length, trimming and quote removal, and failure reporting. Each test
 * makes its own QTemporaryDir, so no file is shared between tests.
 */
#include "inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unopenable or missing file reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT inside a void helper only leaves the helper; the failure is still recorded for the
    // test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(IniFile, MissingFileOrKeyReadsDefault)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    // No file exists yet, so the default comes back, an empty QString when none is passed.
    EXPECT_EQ(GetINIString(ini, QStringLiteral("Global"), QStringLiteral("akt_abend")), QString());
    writeAll(ini, "[Global]\r\nakt_abend=3\r\n");
    EXPECT_EQ(GetINIString(ini, QStringLiteral("Global"), QStringLiteral("fehlt"), QStringLiteral("x")),
              QStringLiteral("x"));
    // A key is found only in its own section.
    EXPECT_EQ(GetINIString(ini, QStringLiteral("Andere"), QStringLiteral("akt_abend")), QString());
}

TEST(IniFile, CreatesFileWithSectionInCrLfAndCp1252)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    ASSERT_TRUE(SetINIString(ini, QStringLiteral("Global"), QStringLiteral("letzte_bezeichnung"),
                             QStringLiteral("Schießen €")));
    ASSERT_TRUE(SetINIString(ini, QStringLiteral("Global"), QStringLiteral("akt_abend"), QStringLiteral("5")));
    // The file is created with the section header, the second key follows the first in the same
    // section, every line ends in CR LF, and ß and € are each stored as one Windows-1252 byte.
    EXPECT_EQ(readAll(ini), QByteArray("[Global]\r\nletzte_bezeichnung=Schie\xDF" "en \x80\r\nakt_abend=5\r\n"));
    // Section and key are matched without regard to case, and the value reads back as the original
    // Unicode text.
    EXPECT_EQ(GetINIString(ini, QStringLiteral("global"), QStringLiteral("LETZTE_BEZEICHNUNG")),
              QStringLiteral("Schießen €"));
}

TEST(IniFile, WriteKeepsEverythingElse)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    // The file mixes a comment, a blank line, a section header in other case, a spaced "key =
    // value" line and a last line with no line end.
    writeAll(ini, "; Kommentar\r\n[Fremd]\r\nwert = 1\r\n\r\n[GLOBAL]\r\nAkt_Abend=3\r\nanderer=x\r\n[Zweite]\r\nk=v");
    ASSERT_TRUE(SetINIString(ini, QStringLiteral("Global"), QStringLiteral("akt_abend"), QStringLiteral("4")));
    ASSERT_TRUE(SetINIString(ini, QStringLiteral("Global"), QStringLiteral("neu"), QStringLiteral("n")));
    ASSERT_TRUE(SetINIString(ini, QStringLiteral("Dritte"), QStringLiteral("a"), QStringLiteral("b")));
    // The existing key is rewritten with its name as passed, so Akt_Abend becomes akt_abend. A new
    // key goes at the end of its section, before the next header, and a new section goes at the
    // end of the file. The unterminated last line gains CR LF, and every other line stays byte for
    // byte.
    EXPECT_EQ(readAll(ini),
              QByteArray("; Kommentar\r\n[Fremd]\r\nwert = 1\r\n\r\n[GLOBAL]\r\nakt_abend=4\r\nanderer=x\r\nneu=n\r\n"
                         "[Zweite]\r\nk=v\r\n[Dritte]\r\na=b\r\n"));
    EXPECT_EQ(GetINIString(ini, QStringLiteral("Fremd"), QStringLiteral("wert")), QStringLiteral("1"));
}

TEST(IniFile, LongValueComesBackCutTo254)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    const QString longText(300, u'a');
    ASSERT_TRUE(SetINIString(ini, QStringLiteral("Global"), QStringLiteral("importdatei"), longText));
    // 300 characters are written but only the first 254 are read back.
    EXPECT_EQ(GetINIString(ini, QStringLiteral("Global"), QStringLiteral("importdatei")), QString(254, u'a'));
}

TEST(IniFile, ValueTrimmedAndQuotesRemoved)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    // Lines ending in LF alone are read too.
    writeAll(ini, "[Global]\nk1 =  wert  \nk2=\"in quotes\"\nk3=\n");
    EXPECT_EQ(GetINIString(ini, QStringLiteral("Global"), QStringLiteral("k1")), QStringLiteral("wert"));
    EXPECT_EQ(GetINIString(ini, QStringLiteral("Global"), QStringLiteral("k2")), QStringLiteral("in quotes"));
    // An empty value still counts as a found key, so the default is not used.
    EXPECT_EQ(GetINIString(ini, QStringLiteral("Global"), QStringLiteral("k3"), QStringLiteral("d")), QString());
}

TEST(IniFile, UnwritableFolderReportsFailure)
{
    QTemporaryDir dir;
    const QString sub = dir.filePath(QStringLiteral("fehlt/config.ini"));
    // The folder "fehlt" does not exist; SetINIString returns false rather than creating it.
    EXPECT_FALSE(SetINIString(sub, QStringLiteral("Global"), QStringLiteral("a"), QStringLiteral("b")));
}
