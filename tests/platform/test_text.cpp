/*
 * Tests Windows-1252 encoding and decoding, the error numbers and texts of RuntimeError, the file
 * and folder helpers, and conversion between centimetres, twips and pixels.
 */
#include "cp1252.h"
#include "fileutil.h"
#include "runtimeerror.h"
#include "units.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(Cp1252, EncodesTable)
{
    struct Case { QString text; QByteArray bytes; };
    // Each character outside the code page becomes one '?', including a character stored as a
    // UTF-16 surrogate pair; empty text gives empty bytes.
    const Case cases[] = {
        {QStringLiteral("€"), QByteArray("\x80", 1)},
        {QStringLiteral("Schießabend"), QByteArray("Schie\xDF" "abend")},
        {QStringLiteral("Ää Öö Üü"), QByteArray("\xC4\xE4 \xD6\xF6 \xDC\xFC")},
        {QStringLiteral("Šš‚„…"), QByteArray("\x8A\x9A\x82\x84\x85")},
        {QStringLiteral("a中b"), QByteArray("a?b")},
        {QString::fromUtf8("x\xF0\x9F\x98\x80y"), QByteArray("x?y")}, // one '?' for a surrogate pair
        {QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toCp1252(c.text), c.bytes) << c.text.toStdString();
    }
}

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    // Decoding all 256 byte values and encoding them again must give the same bytes, so each byte
    // decodes to a character that maps back to it.
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    const QString text = fromCp1252(all);
    // Byte 0x80 decodes to U+20AC, the € of the first case, while 0xE4 keeps its code point.
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0xE4), QChar(0xE4));
    EXPECT_EQ(toCp1252(text), all);
}

TEST(RuntimeError, CarriesNumberAndGermanText)
{
    struct Case { int number; const char* text; };
    // raiseError(n) throws a RuntimeError that carries n and the German standard text for n.
    const Case cases[] = {
        {5, "Ungültiger Prozeduraufruf oder ungültiges Argument"},
        {6, "Überlauf"},
        {9, "Index außerhalb des gültigen Bereichs"},
        {13, "Typen unverträglich"},
        {52, "Dateiname oder -nummer falsch"},
        {53, "Datei nicht gefunden"},
        {61, "Datenträger voll"},
        {70, "Zugriff verweigert"},
        {75, "Fehler beim Zugriff auf Pfad/Datei"},
        {76, "Pfad nicht gefunden"},
        {380, "Ungültiger Eigenschaftswert"},
    };
    for (const Case& c : cases) {
        try {
            raiseError(c.number);
            FAIL() << "no error raised";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description(), QString::fromUtf8(c.text));
        }
    }
    // The number alone fills in the standard text; a text passed with the number replaces it.
    EXPECT_EQ(RuntimeError(91).description().left(15), QStringLiteral("Objektvariable "));
    EXPECT_EQ(RuntimeError(13, QStringLiteral("eigener Text")).description(), QStringLiteral("eigener Text"));
}

TEST(FileUtil, ExistsAndFolderPart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TXT055.DAT"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // VBFILEEXISTS gives nonzero only for an existing file; a folder, a missing path or an empty
    // path give 0. VBFOLDEREXISTS does the same for folders only.
    EXPECT_NE(VBFILEEXISTS(file), 0);
    EXPECT_EQ(VBFILEEXISTS(dir.path()), 0);
    EXPECT_EQ(VBFILEEXISTS(dir.filePath(QStringLiteral("fehlt.dat"))), 0);
    EXPECT_EQ(VBFILEEXISTS(QString()), 0);
    EXPECT_NE(VBFOLDEREXISTS(dir.path()), 0);
    EXPECT_EQ(VBFOLDEREXISTS(file), 0);
    EXPECT_EQ(VBFOLDEREXISTS(QString()), 0);

    // VBGETPATHFROMFILE keeps everything up to and including the last '/' or '\', and gives empty
    // text when there is no separator.
    EXPECT_EQ(VBGETPATHFROMFILE(QStringLiteral("/home/verein/export/TXT055.DAT")),
              QStringLiteral("/home/verein/export/"));
    EXPECT_EQ(VBGETPATHFROMFILE(QStringLiteral("c:\\verein\\TXT055.DAT")), QStringLiteral("c:\\verein\\"));
    EXPECT_EQ(VBGETPATHFROMFILE(QStringLiteral("TXT055.DAT")), QString());
}

TEST(Units, CentimetresTwipsPixels)
{
    // 21 cm gives 11907 twips and 567 twips give 1 cm, so 567 twips make a centimetre; 1500 twips
    // give 100 pixels, so 15 twips make a pixel.
    EXPECT_DOUBLE_EQ(units::cmToTwips(21.0), 11907.0);
    EXPECT_DOUBLE_EQ(units::twipsToCm(567.0), 1.0);
    EXPECT_DOUBLE_EQ(units::twipsToPixels(1500.0), 100.0);
    EXPECT_DOUBLE_EQ(units::pixelsToTwips(10.0), 150.0);
    // px turns twips into whole pixels: 7215 / 15 = 481; all three cases divide exactly, so no
    // rounding is exercised.
    EXPECT_EQ(units::px(7215), 481);
    EXPECT_EQ(units::px(975), 65);
    EXPECT_EQ(units::px(1425), 95);
}
