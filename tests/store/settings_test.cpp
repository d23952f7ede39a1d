/*
 * Exercises ini_readwrite, which reads the settings file into the ProgramState singleton when
 * called with 1 and writes it when called with 2. Each test gets a fresh temporary directory as
 * data path, with config.ini inside it, and a reset state before and after.
 * faultdesk::ScopedAnswers collects the failures, so the tests check their number, module and
 * procedure. The tests pin the file's exact bytes, number reading, text limits, what happens to
 * foreign sections and keys, and the trace entries.
 */
#include "faultdesk.h"
#include "procedure.h"
#include "programstate.h"
#include "settings.h"
#include "testbytes.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace store;
using testbytes::readAll;
using testbytes::writeAll;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramState& s = ProgramState::instance();
        s.reset();
        // The separator is appended so inidatei below names a file inside dir.
        s.datenpfad = dir.path() + '/';
        s.inidatei = s.datenpfad + QStringLiteral("config.ini");
    }
    // Resets the singleton so no state reaches the next test.
    void TearDown() override { ProgramState::instance().reset(); }
    QString ini() const { return ProgramState::instance().inidatei; }

    QTemporaryDir dir;
    faultdesk::ScopedAnswers answers; // a failure here must never open a window
};

} // namespace

TEST_F(SettingsTest, FirstStartReadsNothingAndWritesAllKeysInOrder)
{
    ProgramState& s = ProgramState::instance();
    // With no file yet, reading creates none and leaves the defaults.
    ini_readwrite(1);
    EXPECT_FALSE(QFile::exists(ini()));
    EXPECT_TRUE(s.ausgabe_jahr.isEmpty());
    EXPECT_TRUE(s.importdatei.isEmpty());
    EXPECT_EQ(s.akt_abend, 0);
    EXPECT_EQ(s.ausgabe_optionen[2], 0);

    s.ausgabe_jahr = QStringLiteral("Alle");
    s.importdatei = QStringLiteral("/home/verein/export/");
    s.akt_abend = 7;
    s.akt_serie = -1;
    s.ausgabe_mitgliederliste = 2;
    s.ausgabe_optionen[1] = 12;
    ini_readwrite(2);
    // One [Global] section with CRLF line ends and keys in a fixed order; ß is the Latin-1 byte
    // 0xDF, and keys never set are written as empty or 0.
    EXPECT_EQ(readAll(ini()),
              QByteArray("[Global]\r\n"
                         "Ausgabe Schie\xDF" "abend Jahr:=Alle\r\n"
                         "Ausgabe Schie\xDF" "abend welcher:=\r\n"
                         "Ausgabe Schie\xDF" "abend Veranst:=\r\n"
                         "Pfad TXT055=/home/verein/export/\r\n"
                         "akt.Schie\xDF" "abend=7\r\n"
                         "akt.Serie=-1\r\n"
                         "max_startnr=0\r\n"
                         "akt_veranstaltung=0\r\n"
                         "letzte Ausgabe=0\r\n"
                         "Ausgabe Schie\xDF" "abend TLN=0\r\n"
                         "Ausgabe Schie\xDF" "abend Serientyp=0\r\n"
                         "Ausgabe Mitgliederliste=2\r\n"
                         "Ausgabe1=12\r\n"
                         "Ausgabe2=0\r\n"));
    EXPECT_TRUE(answers.failures().isEmpty());

    // The next run reads what was written.
    s.reset();
    // reset clears inidatei as well, so it is set again before reading.
    s.inidatei = dir.filePath(QStringLiteral("config.ini"));
    ini_readwrite(1);
    EXPECT_EQ(s.ausgabe_jahr, QStringLiteral("Alle"));
    EXPECT_EQ(s.importdatei, QStringLiteral("/home/verein/export/"));
    EXPECT_EQ(s.akt_abend, 7);
    EXPECT_EQ(s.akt_serie, -1);
    EXPECT_EQ(s.ausgabe_mitgliederliste, 2);
    EXPECT_EQ(s.ausgabe_optionen[1], 12);
}

TEST_F(SettingsTest, NumbersReadAsLeadingNumberRoundedHalfToEven)
{
    struct Case {
        const char* text;
        int16_t value;
    };
    // 3.5 gives 4 and 2.5 gives 2 (half to even), "12abc" reads its leading 12, a comma ends the
    // number, and empty text or letters give 0.
    const Case cases[] = {
        {"3.5", 4}, {"2.5", 2}, {"12abc", 12}, {"", 0}, {"abc", 0},
        {" 7", 7}, {"-1", -1}, {"32767", 32767}, {"-32768", -32768}, {"1,9", 1},
    };
    ProgramState& s = ProgramState::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeAll(ini(), QByteArray("[Global]\r\nakt_veranstaltung=") + c.text + "\r\n");
        // Preset to 99 so a key that is not read shows up.
        s.akt_veranstaltung = 99;
        ini_readwrite(1);
        EXPECT_EQ(s.akt_veranstaltung, c.value);
    }
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST_F(SettingsTest, NumberOutsideSixteenBitsIsOverflowThroughTheErrorDialog)
{
    ProgramState& s = ProgramState::instance();
    // 40000 is above the 16-bit limit of 32767; the keys before and after it are in range.
    writeAll(ini(), "[Global]\r\nakt.Serie=4\r\nakt_veranstaltung=40000\r\nletzte Ausgabe=3\r\n");
    ini_readwrite(1);
    ASSERT_EQ(answers.failures().size(), 1);
    EXPECT_EQ(answers.failures()[0].number, 6);
    EXPECT_EQ(answers.failures()[0].module, QStringLiteral("Module1"));
    EXPECT_EQ(answers.failures()[0].procedure, QStringLiteral("rw_num"));
    // The key that overflowed is left at 0.
    EXPECT_EQ(s.akt_veranstaltung, 0);
    // The other keys are read all the same.
    EXPECT_EQ(s.akt_serie, 4);
    EXPECT_EQ(s.letzte_ausgabe, 3);
}

TEST_F(SettingsTest, LongTextReadsBackCutTo254)
{
    ProgramState& s = ProgramState::instance();
    s.ausgabe_welcher = QString(300, QLatin1Char('w'));
    ini_readwrite(2);
    s.ausgabe_welcher.clear();
    ini_readwrite(1);
    EXPECT_EQ(s.ausgabe_welcher, QString(254, QLatin1Char('w')));
}

TEST_F(SettingsTest, LineBreaksInATextCannotSetOtherKeys)
{
    ProgramState& s = ProgramState::instance();
    // Holds CRLF, a bare LF and a section header inside one value.
    s.importdatei = QStringLiteral("/daten/x\r\nakt.Schießabend=999\n[Global]/");
    ini_readwrite(2);
    const QByteArray bytes = readAll(ini());
    // Each CR and LF is written as a blank, so the header stays inside the value; hence "[Global]"
    // appears twice.
    EXPECT_TRUE(bytes.contains("\r\nPfad TXT055=/daten/x  akt.Schie\xDF" "abend=999 [Global]/\r\n")) << bytes.constData();
    EXPECT_EQ(bytes.count("[Global]"), 2);
    s.reset();
    s.inidatei = dir.filePath(QStringLiteral("config.ini"));
    ini_readwrite(1);
    // The injected line did not become a key, so akt_abend keeps its reset value.
    EXPECT_EQ(s.akt_abend, 0);
    EXPECT_EQ(s.importdatei, QStringLiteral("/daten/x  akt.Schießabend=999 [Global]/"));
}

TEST_F(SettingsTest, ForeignSectionsAndKeysSurvive)
{
    // A comment line, a section before [Global], an unknown key inside it, and the same key name
    // in a later section.
    writeAll(ini(), "; Zielkasse\r\n[Drucker]\r\nName=PDF\r\n[Global]\r\nakt.Serie=3\r\nEigener Schl\xFCssel=ja\r\n"
                    "[Zuletzt]\r\nakt.Serie=9\r\n");
    ProgramState& s = ProgramState::instance();
    ini_readwrite(1);
    EXPECT_EQ(s.akt_serie, 3);
    s.akt_serie = 5;
    ini_readwrite(2);
    const QByteArray after = readAll(ini());
    EXPECT_TRUE(after.startsWith("; Zielkasse\r\n[Drucker]\r\nName=PDF\r\n[Global]\r\n")) << after.constData();
    EXPECT_TRUE(after.contains("\r\nEigener Schl\xFCssel=ja\r\n"));
    EXPECT_TRUE(after.endsWith("[Zuletzt]\r\nakt.Serie=9\r\n")) << after.constData();
    EXPECT_TRUE(after.contains("[Global]\r\nakt.Serie=5\r\n"));
    // Only the [Global] value changes; the one in [Zuletzt] keeps 9.
    EXPECT_EQ(after.count("akt.Serie="), 2);
}

// One failure for the whole file, not one per key.
TEST_F(SettingsTest, UnwritableSettingsFileIsOneFailureNotSilence)
{
    // A directory with the file's name, so the file cannot be written.
    QDir(dir.path()).mkdir(QStringLiteral("config.ini"));
    // NextStatement lets the write carry on after the failure, so the test shows it is reported
    // once for the whole file, with number 75.
    answers.setFallback(faultdesk::NextStatement);
    ini_readwrite(2);
    ASSERT_EQ(answers.failures().size(), 1);
    EXPECT_EQ(answers.failures()[0].procedure, QStringLiteral("ini_readwrite"));
    EXPECT_EQ(answers.failures()[0].number, 75);
    EXPECT_TRUE(QFileInfo(ini()).isDir());
}

TEST_F(SettingsTest, ProceduresRegisterInTheTrace)
{
    faultdesk::FaultDesk::instance().clearTrace();
    ProgramState::instance().akt_abend = 7;
    ini_readwrite(2);
    const QStringList trace = faultdesk::FaultDesk::instance().trace();
    ASSERT_GE(trace.size(), 3);
    // Newest first: the last key written, its parameters, ... the routine's own entry.
    EXPECT_TRUE(trace[0].endsWith(QStringLiteral(" [Module1] Public Sub rw_num(wert, fk)"))) << trace[0].toStdString();
    // wert is 0 because the last key written, Ausgabe2, holds 0; fk is the mode 2.
    EXPECT_EQ(trace[1], QStringLiteral("\twert:\t0"));
    EXPECT_EQ(trace[2], QStringLiteral("\tfk:\t2"));
    // A single write fills the trace up to its cap.
    EXPECT_EQ(trace.size(), faultdesk::FaultDesk::MaxTraceEntries);
}
