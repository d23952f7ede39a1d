/*
 * Tests the import of the member export file TXT055.DAT into mitglieder.dat and startnr.dat, down
 * to the exact bytes written. The MemberImport fixture seeds one old member, fixes the import
 * clock, writes the export text and calls txt055import on the shared state. Error-dialog answers
 * are queued beforehand through answers, or given by setAnswerSource. The file's first line
 * decides where start numbers come from: a member line with a start number above zero means from
 * the file, anything else means from the remembered table. Later tests kill or stop the import at
 * set points and check that recoverInterruptedImport leaves a whole old or new pair.
 */
#include "fixture.h"
#include "filedialog.h"
#include "importrecovery.h"
#include "memberimport.h"
#include "numbers.h"
#include "runtimeerror.h"
#include "safeio.h"
#include "smalldisk.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

#ifndef Q_OS_WIN
#include <csignal>
#include <unistd.h>
#endif

using namespace mdtest;

namespace {

// The process ends at once, as when killed: nothing of it runs any more.
#ifdef Q_OS_WIN
constexpr int KilledExitCode = 137;
void dieAbruptly()
{
    // _Exit ends the process with code 137 without running destructors or atexit handlers;
    // endedAbruptly checks for that code.
    std::_Exit(KilledExitCode);
}
const auto endedAbruptly = ::testing::ExitedWithCode(KilledExitCode);
#else
void dieAbruptly()
{
    ::kill(::getpid(), SIGKILL);
}
// SIGKILL cannot be caught, so no handler or destructor runs in the killed process.
const auto endedAbruptly = ::testing::KilledBySignal(SIGKILL);
#endif

// One line of the export file: fields 0 to 14, separated by ";".
QByteArray exportLine(const QByteArray& startnr, const QByteArray& name, const QByteArray& vorname,
                      const QByteArray& geburtstag, const QByteArray& mitgliedsnr, const QByteArray& zeichen = "A",
                      const QByteArray& zahl = "1,5", const QByteArray& lead = "1000001")
{
    // Fields by index, as memberFromFields reads them: 0 the lead, whose characters two to seven
    // make it a member line; 2 the start number; 4 the name; 5 the first name; 6 the birthday as
    // yymmdd; 7 the sign; 8 the number with a decimal comma; 14 the member number.
    return lead + ";08154711;" + startnr + ";Dr.;" + name + ";" + vorname + ";" + geburtstag + ";" + zeichen + ";"
           + zahl + ";Hauptstr. 1;12345;Musterstadt;;01.01.1990;" + mitgliedsnr;
}

// Characters two to seven of the heading hold no number, so the heading is never taken as a member
// line.
const QByteArray Heading = "Satznummer;Verein;Startnr;Titel;Name;Vorname;Geburtsdatum;Kennz;Zahl;Strasse;PLZ;Ort;"
                           "Tel;Eintritt;Mitgliedsnr";
const QByteArray Footer = "Summe der Mitglieder: 3";

// One "mitglieder.dat" record, byte by byte.
QByteArray mitglied(const QByteArray& name, const QByteArray& vorname, int32_t nr, const QByteArray& geburtstag,
                    int16_t startnr, const char* zahl = "00 00 c0 3f", const QByteArray& zeichen = "A")
{
    // A record of 61 bytes: name 20, first name 20, member number 4, birthday 10, number 4, sign
    // 1, start number 2. The size checks in KilledImport rest on this total.
    return field(name, 20) + field(vorname, 20) + le32(nr) + field(geburtstag, 10) + hex(zahl) + field(zeichen, 1)
           + le16(startnr);
}

// One "startnr.dat" record.
QByteArray pair(int32_t nr, int16_t startnr) { return le32(nr) + le16(startnr); }

QByteArray lines(const QList<QByteArray>& list, const QByteArray& end = "\r\n")
{
    // Every line gets the ending, the last one included; the default ending is CR LF.
    QByteArray out;
    for (const QByteArray& l : list)
        out += l + end;
    return out;
}

class MemberImport : public DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        // Each test starts with one old member, so a kept old file can be told apart from an empty
        // new one.
        putBytes(QStringLiteral("mitglieder.dat"), mitglied("Alt", "Otto", 9999, "01.01.1950", 99));
        // A fixed date makes the century of two-digit birth years repeatable: in 2026, "65"
        // becomes 1965.
        masterdata::setImportClock([] { return QDate(2026, 6, 1); });
    }
    void TearDown() override
    {
        // The clock, the dialog hook and the global export path are reset so that the next test
        // starts from defaults.
        masterdata::setImportClock({});
        platform::FileDialogs::clearHook();
        masterdata::txt055pfad().clear();
        DataDirTest::TearDown();
    }
    // Writes the export file, opens the data files, runs the import.
    void import(const QByteArray& exportBytes)
    {
        putBytes(QStringLiteral("TXT055.DAT"), exportBytes);
        // The files are opened once per test, so repeated imports run on the same handles. A test
        // that needs fresh handles calls s.closeFiles() first.
        if (!s.files.mitglieder.isOpen())
            openFiles();
        masterdata::txt055pfad() = path(QStringLiteral("TXT055.DAT"));
        masterdata::txt055import(s);
    }
    // As hex, so that a difference shows where it is.
    std::string members() const { return fileBytes(QStringLiteral("mitglieder.dat")).toHex(' ').toStdString(); }
    std::string table() const { return fileBytes(QStringLiteral("startnr.dat")).toHex(' ').toStdString(); }
    // What is left in the folder besides the data files and the export file.
    QStringList leftovers() const
    {
        // Every file except the .dat files, the export file and .EPT files counts, so a marker or
        // a .neu copy left behind by the import shows up here.
        QStringList out = QDir(dir.path()).entryList(QDir::Files);
        out.removeIf([](const QString& n) { return n.endsWith(QLatin1String(".dat")) || n == QLatin1String("TXT055.DAT")
                                                   || n.endsWith(QLatin1String(".EPT")); });
        return out;
    }
};

TEST_F(MemberImport, StartNumbersFromTheFileRebuildTheTable)
{
    // The first line is a member line with start number 7, so the numbers come from the file.
    putBytes(QStringLiteral("startnr.dat"), pair(5555, 1) + pair(1001, 40));
    s.max_startnr = 60;
    const QByteArray file = lines({exportLine("7", "Mustermann", "Max", "650312", "1001"), Heading,
                                   exportLine("3", "Beispiel", "Erika", "040229", "1002"),
                                   exportLine("12", "Probe", "Paul", "100101", "1003"), Footer});
    import(file);
    // The table is rebuilt from the imported pairs alone, which drops 5555 and the old 1001→40.
    // max_startnr falls from 60 to 12, the largest number imported. The heading and the footer in
    // between are skipped.
    const QByteArray expectedMembers = mitglied("Mustermann", "Max", 1001, "12.03.1965", 7)
                                       + mitglied("Beispiel", "Erika", 1002, "29.02.2004", 3)
                                       + mitglied("Probe", "Paul", 1003, "01.01.2010", 12);
    const QByteArray expectedTable = pair(1001, 7) + pair(1002, 3) + pair(1003, 12);
    EXPECT_EQ(members(), (expectedMembers).toHex(' ').toStdString());
    EXPECT_EQ(table(), (expectedTable).toHex(' ').toStdString());
    EXPECT_EQ(s.max_startnr, 12);
    EXPECT_EQ(s.anzahl_mitglieder, 3.0f);
    EXPECT_EQ(s.anzahl_startnr, 3);
    // The store reads the new files through its open handles.
    EXPECT_EQ(s.files.mitglieder.count(), 3);
    EXPECT_EQ(s.read<store::Mitglied>(2).mitgliedsnr, 1002);
    EXPECT_EQ(s.files.startnr.count(), 3);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(answers->failures().isEmpty());

    // The same file again gives the same numbers and the same table.
    import(file);
    EXPECT_EQ(members(), (expectedMembers).toHex(' ').toStdString());
    EXPECT_EQ(table(), (expectedTable).toHex(' ').toStdString());
    EXPECT_EQ(s.max_startnr, 12);
}

TEST_F(MemberImport, HeadingFirstMeansNumbersFromTheTable)
{
    // With the heading first, the numbers come from the table and the file's 5 and 6 are ignored.
    putBytes(QStringLiteral("startnr.dat"), pair(1002, 42));
    s.max_startnr = 50;
    import(lines({Heading, exportLine("5", "Mustermann", "Max", "650312", "1001"),
                  exportLine("6", "Beispiel", "Erika", "040229", "1002"), Footer}));
    // 1002 keeps its 42. The unknown 1001 gets max_startnr + 1 = 51, which is appended to the
    // table.
    EXPECT_EQ(members(), (mitglied("Mustermann", "Max", 1001, "12.03.1965", 51)
                             + mitglied("Beispiel", "Erika", 1002, "29.02.2004", 42)).toHex(' ').toStdString());
    EXPECT_EQ(s.max_startnr, 51);
    // The new number is remembered for the next import.
    EXPECT_EQ(table(), (pair(1002, 42) + pair(1001, 51)).toHex(' ').toStdString());
    EXPECT_EQ(s.anzahl_startnr, 2);
}

TEST_F(MemberImport, FirstMemberLineWithoutStartNumberMeansNumbersFromTheTable)
{
    // "0", empty, "0.4" and letters all mean no start number on the first member line, so the
    // table is used and even the second line's 17 is ignored.
    for (const QByteArray& first : {QByteArray("0"), QByteArray(""), QByteArray("0.4"), QByteArray("abc")}) {
        SCOPED_TRACE(first.constData());
        // Closing the files makes import() reopen them on the rewritten startnr.dat for each case.
        s.closeFiles();
        putBytes(QStringLiteral("startnr.dat"), pair(1001, 4) + pair(1002, 8));
        s.max_startnr = 8;
        import(lines({exportLine(first, "Mustermann", "Max", "650312", "1001"),
                      exportLine("17", "Beispiel", "Erika", "040229", "1002")}));
        EXPECT_EQ(members(), (mitglied("Mustermann", "Max", 1001, "12.03.1965", 4)
                                 + mitglied("Beispiel", "Erika", 1002, "29.02.2004", 8)).toHex(' ').toStdString());
        EXPECT_EQ(table(), (pair(1001, 4) + pair(1002, 8)).toHex(' ').toStdString()) << "nothing new to remember";
        EXPECT_EQ(s.max_startnr, 8);
    }
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(MemberImport, NewMembersGetTheNextNumbersAndKeepThem)
{
    // 1002 is in the table twice, and the first pair, with 2, is the one used. The lines end in LF
    // only.
    putBytes(QStringLiteral("startnr.dat"), pair(1002, 2) + pair(1002, 9));
    s.max_startnr = 20;
    const QByteArray file = lines({exportLine("", "Neu", "Anna", "800101", "2001"),
                                   exportLine("", "Beispiel", "Erika", "040229", "1002"),
                                   exportLine("", "Neu", "Bert", "810202", "2002")},
                                  "\n");
    import(file);
    // The new members 2001 and 2002 get 21 and 22, after max_startnr 20, and are appended. The
    // second import finds them in the table and adds nothing.
    const QByteArray expected = mitglied("Neu", "Anna", 2001, "01.01.1980", 21)
                                + mitglied("Beispiel", "Erika", 1002, "29.02.2004", 2)
                                + mitglied("Neu", "Bert", 2002, "02.02.1981", 22);
    EXPECT_EQ(members(), (expected).toHex(' ').toStdString());
    EXPECT_EQ(s.max_startnr, 22);
    EXPECT_EQ(table(), (pair(1002, 2) + pair(1002, 9) + pair(2001, 21) + pair(2002, 22)).toHex(' ').toStdString());
    EXPECT_EQ(s.anzahl_startnr, 4);

    // Imported again in the same run: nobody gets a new number.
    import(file);
    EXPECT_EQ(members(), (expected).toHex(' ').toStdString());
    EXPECT_EQ(s.max_startnr, 22);
    EXPECT_EQ(s.anzahl_startnr, 4);
}

TEST_F(MemberImport, FileWithoutMemberLinesKeepsBothOldFiles)
{
    putBytes(QStringLiteral("startnr.dat"), pair(9999, 99));
    const QByteArray oldMembers = mitglied("Alt", "Otto", 9999, "01.01.1950", 99);
    // An empty file, a heading and footer with an empty line, and blank lines alone: none holds a
    // member line, so the import stops with the message and no file or count changes.
    for (const QByteArray& file : {QByteArray(), lines({Heading, Footer, ""}), QByteArray("\r\n\r\n")}) {
        s.closeFiles();
        putBytes(QStringLiteral("mitglieder.dat"), oldMembers);
        messages->clear();
        s.max_startnr = 99;
        import(file);
        EXPECT_EQ(members(), oldMembers.toHex(' ').toStdString());
        EXPECT_EQ(table(), pair(9999, 99).toHex(' ').toStdString());
        EXPECT_EQ(s.anzahl_mitglieder, 1.0f);
        EXPECT_EQ(s.anzahl_startnr, 1);
        EXPECT_EQ(s.max_startnr, 99);
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Import abgebrochen. Keine Mitglieder eingelesen!")});
        EXPECT_TRUE(leftovers().isEmpty());
    }
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(MemberImport, BirthdayCenturyFollowsTheCurrentYear)
{
    const struct {
        int year;
        const char* field;
        const char* date;
    } cases[] = {
        {2026, "650312", "12.03.1965"}, {2026, "040229", "29.02.2004"}, {2026, "120101", "01.01.2012"},
        {2026, "091231", "31.12.2009"}, {2026, "000101", "01.01.2000"}, {2026, "991231", "31.12.1999"},
        {2026, "260101", "01.01.2026"}, {2026, "270101", "01.01.1927"}, {2009, "100101", "01.01.1910"},
        {2009, "091231", "31.12.2009"}, {2100, "990101", "01.01.2099"}, {2100, "000101", "01.01.2100"},
    };
    for (const auto& c : cases) {
        // The lambda holds c by reference, but it is only called inside birthdayFromYymmdd in the
        // same round of the loop.
        masterdata::setImportClock([&] { return QDate(c.year, 6, 30); });
        EXPECT_EQ(masterdata::birthdayFromYymmdd(QString::fromLatin1(c.field)), QString::fromLatin1(c.date))
            << c.field << " in " << c.year;
    }
    // A youth member's birthday reaches the member file, hence every purchase line and the member list.
    masterdata::setImportClock([] { return QDate(2026, 1, 1); });
    import(lines({exportLine("3", "Jung", "Lea", "120101", "1001")}));
    EXPECT_EQ(members(), (mitglied("Jung", "Lea", 1001, "01.01.2012", 3)).toHex(' ').toStdString());
}

TEST_F(MemberImport, FieldsAreCutPaddedAndReadAsWindows1252)
{
    import(lines({exportLine("1", "M\xfc" "ller-L\xfc" "denscheid-Oberhausen", "J\xf6rg", "091231", "  77.5xyz", "",
                             "2,5")}));
    EXPECT_EQ(members(), (mitglied("M\xfc" "ller-L\xfc" "denscheid-Oberhausen", "J\xf6rg", 78, "31.12.2009", 1,
                                  "00 00 20 40", " ")).toHex(' ').toStdString());
    EXPECT_EQ(s.read<store::Mitglied>(1).name, QStringLiteral("Müller-Lüdenscheid-O"));
}

// The number fields read as the library reads them: the member number as a
// leading number, the start number and zusatzzahl in the regional settings;
// the same values and the same failures, plain digits or not.
TEST(MemberFields, NumbersReadAsTheLibraryReadsThem)
{
    // Either the error number of a RuntimeError or the value; comparing two Outcomes checks both
    // at once.
    struct Outcome {
        int error = 0;
        double value = 0;
        bool operator==(const Outcome&) const = default;
    };
    auto outcome = [](auto read) {
        try {
            return Outcome{0, double(read())};
        } catch (const platform::RuntimeError& e) {
            return Outcome{e.number(), 0};
        }
    };
    // The texts cover signs, blanks, commas and points, an exponent, the edges of the 16-bit and
    // 32-bit ranges, and long runs of 15 and 16 digits.
    const char* texts[] = {"1",     "0",     "7",        "0815",  "  77.5xyz", "-5",   "+7",    "",
                           "abc",   "12.",   ".5",       "\t9",   "4e3",       " 2 ",  "1,5",   "1.000",
                           "32767", "32768", "-32768",   "01",    "123456789012345", "1234567890123456",
                           "2147483647", "2147483648", "99999999999999999999", "1 2", "-0", "9;"};
    for (const char* text : texts) {
        const QString t = QString::fromLatin1(text);
        // Every other field is "x". Only the birthday is made valid, so that parsing it cannot be
        // the first failure.
        QStringList fields(15, QStringLiteral("x"));
        fields[2] = t;
        fields[8] = t;
        fields[14] = t;
        fields[6] = QStringLiteral("650312");
        const Outcome viaImport = outcome([&] {
            const store::Mitglied m = masterdata::memberFromFields(fields, true);
            // Each field fails on its own below; here the first failure wins.
            return double(m.startnr) + double(m.zusatzzahl) + double(m.mitgliedsnr);
        });
        const Outcome viaLibrary = outcome([&] {
            const double startnr = platform::toInt16(platform::toDoubleRegional(t));
            const double zahl = platform::toSingle(platform::toDoubleRegional(t));
            return startnr + zahl + platform::toInt32(platform::leadingNumber(t));
        });
        EXPECT_EQ(viaImport, viaLibrary) << text;
        // With the start number and the number set to "1", only the member number can fail, so its
        // own error or value is compared.
        fields[2] = QStringLiteral("1");
        fields[8] = QStringLiteral("1");
        const Outcome memberNumber = outcome([&] { return masterdata::memberFromFields(fields, true).mitgliedsnr; });
        EXPECT_EQ(memberNumber, outcome([&] { return platform::toInt32(platform::leadingNumber(t)); })) << text;
        // isMemberLine looks at characters two to seven, which here are the first six of t after
        // the "X".
        EXPECT_EQ(masterdata::isMemberLine(QStringLiteral("X") + t), platform::leadingNumber(t.left(6)) > 0) << text;
    }
}

TEST_F(MemberImport, MemberLineTestLooksAtCharactersTwoToSeven)
{
    const struct {
        const char* line;
        bool member;
    } cases[] = {
        {"1000001;x", true}, {"X000001;x", true}, {"1000000;x", false}, {"1 12;x", true},
        {"1;12;x", false},   {"", false},         {"Summe: 12", false}, {"1-00001", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(masterdata::isMemberLine(QString::fromLatin1(c.line)), c.member) << c.line;
}

TEST_F(MemberImport, ShortLineGoesToTheDialogAndNextSkipsJustThatLine)
{
    // The second line has too few fields. The dialog receives failure 9 from Module1's
    // txt055import, and NextStatement drops only that line.
    const QByteArray file = lines({exportLine("1", "Erster", "A", "650312", "1001"), "1000002;x;2;;Kurz;Zeile",
                                   exportLine("3", "Dritter", "C", "650312", "1003")});
    putBytes(QStringLiteral("startnr.dat"), pair(4711, 5));
    openFiles();
    const std::string before = members();
    std::string seenDuringDialog;
    faultdesk::FaultDesk::instance().setAnswerSource([&](const faultdesk::Failure& f) {
        EXPECT_EQ(f.number, 9);
        EXPECT_EQ(f.module, QStringLiteral("Module1"));
        EXPECT_EQ(f.procedure, QStringLiteral("txt055import"));
        // A program killed at this moment would find the old file whole.
        seenDuringDialog = members();
        const QStringList trace = faultdesk::FaultDesk::instance().trace();
        EXPECT_FALSE(trace.isEmpty());
        if (!trace.isEmpty()) {
            EXPECT_TRUE(trace.first().endsWith(QStringLiteral(" [Module1] Public Sub txt055import()")))
                << trace.first().toStdString();
        }
        return int(faultdesk::NextStatement);
    });
    import(file);
    // mitglieder.dat is still the old file while the dialog is open, so the new member file is
    // being built somewhere else at that point.
    EXPECT_EQ(seenDuringDialog, before);
    // Only members 1 and 3 are written, and max_startnr becomes 3.
    EXPECT_EQ(members(), (mitglied("Erster", "A", 1001, "12.03.1965", 1) + mitglied("Dritter", "C", 1003, "12.03.1965", 3)).toHex(' ').toStdString());
    EXPECT_EQ(table(), (pair(1001, 1) + pair(1003, 3)).toHex(' ').toStdString());
    EXPECT_EQ(s.max_startnr, 3);
}

// Leaving at a bad line, ending the program there, or skipping every member
// line: both old files stay byte for byte, and the counts with them.
TEST_F(MemberImport, LeftOrEndedImportKeepsBothOldFiles)
{
    struct Case {
        const char* what;
        QList<int> answers;
        QByteArray file;
    };
    const QByteArray good = exportLine("4", "Erster", "A", "650312", "1001");
    const QList<Case> cases = {
        {"left at a zusatzzahl that is no number", {faultdesk::LeaveProcedure},
         lines({good, exportLine("5", "Zweiter", "B", "650312", "1002", "B", "kein"),
                exportLine("6", "Dritter", "C", "650312", "1003")})},
        {"ended at a short line", {faultdesk::EndProgram}, lines({good, "1000002;kurz", good})},
        {"left at a line over 1 MB", {faultdesk::LeaveProcedure},
         lines({good, "1000002;" + QByteArray(1024 * 1024 + 10, 'x')})},
        {"left without start numbers", {faultdesk::LeaveProcedure},
         lines({Heading, exportLine("", "Neu", "Anna", "800101", "2001"), "1000002;kurz"})},
        {"the one member line skipped", {faultdesk::NextStatement}, lines({Heading, "1000002;kurz"})},
    };
    const QByteArray oldMembers = mitglied("Alt", "Otto", 9999, "01.01.1950", 99);
    const QByteArray oldTable = pair(9999, 99) + pair(1001, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.closeFiles();
        putBytes(QStringLiteral("mitglieder.dat"), oldMembers);
        putBytes(QStringLiteral("startnr.dat"), oldTable);
        openFiles();
        s.max_startnr = 99;
        // A fresh ScopedAnswers for each case, so failures() counts only this case and no queued
        // answer carries over.
        answers.reset();
        answers = std::make_unique<faultdesk::ScopedAnswers>();
        for (int a : c.answers)
            answers->queue(a);
        import(c.file);
        // Each case expects exactly one failure for each answer it queued.
        EXPECT_EQ(answers->failures().size(), c.answers.size());
        EXPECT_EQ(members(), oldMembers.toHex(' ').toStdString());
        EXPECT_EQ(table(), oldTable.toHex(' ').toStdString());
        EXPECT_EQ(s.anzahl_mitglieder, 1.0f);
        EXPECT_EQ(s.anzahl_startnr, 2);
        EXPECT_EQ(s.max_startnr, 99);
        EXPECT_EQ(s.read<store::Mitglied>(1).mitgliedsnr, 9999);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(MemberImport, StartNumberThatIsNoNumberFailsWithThirteen)
{
    answers->queue(faultdesk::NextStatement);
    answers->queue(faultdesk::NextStatement);
    import(lines({exportLine("4", "Erster", "A", "650312", "1001"), exportLine("x5", "Zweiter", "B", "650312", "1002"),
                  exportLine("99999", "Dritter", "C", "650312", "1003")}));
    ASSERT_EQ(answers->failures().size(), 2);
    EXPECT_EQ(answers->failures().at(0).number, 13);
    EXPECT_EQ(answers->failures().at(1).number, 6) << "a start number beyond 16 bits";
    EXPECT_EQ(members(), (mitglied("Erster", "A", 1001, "12.03.1965", 4)).toHex(' ').toStdString());
}

TEST_F(MemberImport, FailedReplacementLeavesTheOldFilesWhole)
{
    putBytes(QStringLiteral("startnr.dat"), pair(1001, 40));
    openFiles();
    const std::string oldMembers = members();
    s.max_startnr = 40;
    // The new member file cannot be written beside the old one.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("mitglieder.neu")));
    answers->queue(faultdesk::LeaveProcedure);
    import(lines({Heading, exportLine("", "Neu", "Anna", "800101", "2001")}));
    ASSERT_EQ(answers->failures().size(), 1);
    EXPECT_EQ(answers->failures().at(0).procedure, QStringLiteral("txt055import"));
    EXPECT_EQ(members(), oldMembers);
    EXPECT_EQ(table(), (pair(1001, 40)).toHex(' ').toStdString()) << "neither file is replaced";
    EXPECT_EQ(s.anzahl_mitglieder, 1.0f) << "the count of the file still in place";
    EXPECT_EQ(s.anzahl_startnr, 1);
    EXPECT_EQ(s.max_startnr, 40);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(s.read<store::Mitglied>(1).mitgliedsnr, 9999);
}

TEST_F(MemberImport, BinaryGarbageImportsNothingAndKeepsTheOldMembers)
{
    QByteArray garbage;
    // A fixed linear congruential sequence from seed 12345 gives the same 20000 bytes on every
    // run, taking bits 16 to 23 of each state.
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        garbage.append(char(x >> 16));
    }
    // Some runs of digits, separators and line ends among the noise.
    garbage.insert(100, "\n1000001;;;;;;;;\r\n");
    // The length 10 keeps the NUL byte, where a plain string literal would end.
    garbage.insert(5000, "\r9999999\0;", 10);
    import(garbage);
    EXPECT_EQ(members(), (mitglied("Alt", "Otto", 9999, "01.01.1950", 99)).toHex(' ').toStdString());
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Import abgebrochen. Keine Mitglieder eingelesen!")});
    EXPECT_TRUE(answers->failures().isEmpty());
}

// ---- the click of "Mitglieder importieren" ------------------------------------

class ImportClick : public MemberImport {
protected:
    void click()
    {
        // The click handler runs under a Procedure named after Form1's Command4_Click, and gets no
        // parent widget.
        faultdesk::Procedure p(QStringLiteral("Form1"), QStringLiteral("Command4_Click"),
                               QStringLiteral("Private Sub Command4_Click()"));
        masterdata::importMembersClick(p, s, nullptr);
    }
    void answerDialog(const QString& chosen)
    {
        // The hook records every request and answers with the given path. The first refusal case
        // passes an empty QString.
        platform::FileDialogs::setHook([this, chosen](const platform::FileDialogRequest& r) {
            requests.append(r);
            return chosen;
        });
    }
    QList<platform::FileDialogRequest> requests;
};

TEST_F(ImportClick, RefusalsChangeNothing)
{
    putBytes(QStringLiteral("garbage.dat"), QByteArray("\x01\x02\0\0\x7f", 5));
    // A cancelled dialog, a file that does not exist and a file of binary bytes all end with the
    // same message and change nothing.
    const QString cases[] = {QString(), path(QStringLiteral("fehlt.DAT")), path(QStringLiteral("garbage.dat"))};
    openFiles();
    s.importdatei = QStringLiteral("/no/such/folder/");
    for (const QString& chosen : cases) {
        messages->clear();
        answerDialog(chosen);
        click();
        ASSERT_EQ(messages->shown().size(), 1) << chosen.toStdString();
        EXPECT_EQ(messages->shown().at(0).text, QStringLiteral("Import abgebrochen. Keine Mitglieder eingelesen!"));
        EXPECT_EQ(members(), (mitglied("Alt", "Otto", 9999, "01.01.1950", 99)).toHex(' ').toStdString());
        EXPECT_EQ(s.importdatei, QStringLiteral("/no/such/folder/"));
    }
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.at(0).filterName, QStringLiteral("Importdatei (TXT055.DAT)"));
    EXPECT_EQ(requests.at(0).pattern, QStringLiteral("*.DAT"));
    // The remembered folder does not exist, so the dialog opens in the home folder instead.
    EXPECT_EQ(requests.at(0).startFolder, QDir::homePath()) << "the folder of the last import is gone";
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(ImportClick, ChosenFileIsImportedAndItsFolderRemembered)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("export")));
    const QString chosen = dir.path() + QStringLiteral("/export/txt055.dat");
    {
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines({Heading, exportLine("", "Mustermann", "Max", "650312", "1001")}));
    }
    openFiles();
    s.importdatei = dir.path() + QLatin1Char('/');
    answerDialog(chosen);
    click();
    EXPECT_TRUE(messages->shown().isEmpty()) << "no message after a finished import";
    EXPECT_EQ(members(), (mitglied("Mustermann", "Max", 1001, "12.03.1965", 1)).toHex(' ').toStdString());
    // The chosen file's folder, with a trailing "/", becomes importdatei, and the full path
    // becomes txt055pfad. The lowercase file name is accepted.
    EXPECT_EQ(s.importdatei, dir.path() + QStringLiteral("/export/"));
    EXPECT_EQ(masterdata::txt055pfad(), chosen);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).startFolder, dir.path() + QLatin1Char('/'));
}

} // namespace

namespace {

// The sample export files in examples/ import as their comments in the README say.
TEST_F(MemberImport, SampleExportFilesImport)
{
    openFiles();
    // RL_TEST_SOURCE_DIR is a string literal joined in front of the path at compile time.
    masterdata::txt055pfad() = QStringLiteral(RL_TEST_SOURCE_DIR "/examples/TXT055.DAT");
    masterdata::txt055import(s);
    EXPECT_EQ(s.anzahl_mitglieder, 12.0f);
    EXPECT_EQ(s.max_startnr, 12);
    const store::Mitglied& third = s.read<store::Mitglied>(3);
    EXPECT_EQ(third.name.trimmed(), QStringLiteral("Schütze"));
    EXPECT_EQ(third.geburtstag, QStringLiteral("05.01.1948"));
    EXPECT_EQ(third.startnr, 3);

    // Without start numbers the remembered ones come back; nobody is new.
    masterdata::txt055pfad() = QStringLiteral(RL_TEST_SOURCE_DIR "/examples/TXT055_ohne_Startnr.DAT");
    masterdata::txt055import(s);
    EXPECT_EQ(s.anzahl_mitglieder, 12.0f);
    EXPECT_EQ(s.max_startnr, 12);
    EXPECT_EQ(s.read<store::Mitglied>(12).startnr, 12);
    EXPECT_EQ(s.read<store::Mitglied>(7).geburtstag, QStringLiteral("15.04.2008"));
    EXPECT_TRUE(answers->failures().isEmpty());
}

} // namespace

namespace {

TEST_F(MemberImport, LinesEndInCrLfLfOrCrAlsoAcrossReadBlocks)
{
    // The reader takes 64 KiB at a time: put a CR LF right across that boundary.
    const QByteArray longLine(65535, 'x');
    // 65535 x's put the CR as the last byte of the first 64 KiB block and the LF as the first byte
    // of the next. "drei\r" followed by "\r\n" gives "drei" and then an empty line; "vier\r\n\n"
    // gives "vier" and an empty line. The last line, which has no ending, still comes back, as
    // "fünf".
    const QByteArray bytes = longLine + "\r\n" + "zwei\n" + "drei\r" + "\r\n" + "vier\r\n\n" + "f\xfc" "nf";
    putBytes(QStringLiteral("lines.txt"), bytes);
    masterdata::LineReader reader;
    reader.open(path(QStringLiteral("lines.txt")));
    QStringList got;
    QString line;
    while (reader.next(line))
        got << line;
    EXPECT_EQ(got, (QStringList{QString::fromLatin1(longLine), QStringLiteral("zwei"), QStringLiteral("drei"), QString(),
                                QStringLiteral("vier"), QString(), QStringLiteral("fünf")}));
}

} // namespace

// ---- a program killed in the middle of an import --------------------------------

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// When this variable is set, the test binary runs as the child that imports until it is killed;
// its value is the folder to work in.
const char* const ChildVariable = "RL_MASTERDATA_IMPORT_CHILD";

QByteArray exportFile(int members, const QByteArray& surname)
{
    QByteArray out;
    for (int i = 1; i <= members; ++i)
        out += exportLine(QByteArray::number(i), surname + QByteArray::number(i), "Vorname", "650312",
                          QByteArray::number(5000 + i), "A", "1", QByteArray::number(1000000 + i))
               + "\r\n";
    return out;
}

class KilledImport : public MemberImport {
protected:
    // Imports the export file into a data directory of its own; the member and
    // start-number files it leaves.
    std::pair<QByteArray, QByteArray> importedAlone(const QString& exportPath)
    {
        // The reference import runs in a temporary folder and state of its own, so the pair left
        // by a whole import is known without touching dir.
        QTemporaryDir other;
        store::ProgramState alone;
        alone.datenpfad = other.path() + QLatin1Char('/');
        alone.open<store::Mitglied>();
        alone.open<store::Startnummer>();
        masterdata::txt055pfad() = exportPath;
        masterdata::txt055import(alone);
        // The files are closed before they are read back, so everything written is in the files.
        alone.closeFiles();
        auto read = [&](const char* name) {
            QFile f(other.path() + QLatin1Char('/') + QLatin1String(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        return {read("mitglieder.dat"), read("startnr.dat")};
    }
};

// In the child process: import two files by turns until killed, one byte
// appended to "rounds" after each finished import.
void importByTurnsUntilKilled(const QString& folder)
{
    store::ProgramState s;
    s.datenpfad = folder + QLatin1Char('/');
    s.open<store::Mitglied>();
    s.open<store::Startnummer>();
    // "rounds" grows by one byte only after txt055import returns, and flush makes that byte
    // visible to the waiting parent at once.
    QFile rounds(folder + QStringLiteral("/rounds"));
    if (!rounds.open(QIODevice::Append))
        std::abort();
    for (int i = 0;; ++i) {
        masterdata::txt055pfad() = folder + (i % 2 ? QStringLiteral("/B.DAT") : QStringLiteral("/A.DAT"));
        masterdata::txt055import(s);
        rounds.write("x", 1);
        rounds.flush();
    }
}

TEST_F(KilledImport, KilledProgramLeavesTheOldOrTheNewFileWhole)
{
    const QByteArray child = qgetenv(ChildVariable);
    // In the child the variable is set and the test only loops. The parent sets it below and
    // starts this binary filtered to this one test.
    if (!child.isEmpty()) {
        importByTurnsUntilKilled(QString::fromLocal8Bit(child));
        return;
    }
    putBytes(QStringLiteral("A.DAT"), exportFile(4000, "Erste"));
    putBytes(QStringLiteral("B.DAT"), exportFile(2500, "Zweite"));
    const auto a = importedAlone(path(QStringLiteral("A.DAT")));
    const auto b = importedAlone(path(QStringLiteral("B.DAT")));
    // 61 bytes per member record, so the reference imports wrote all 4000 and all 2500 members.
    ASSERT_EQ(a.first.size(), 4000 * 61);
    ASSERT_EQ(b.first.size(), 2500 * 61);

    for (int cycle = 1; cycle <= 4; ++cycle) {
        SCOPED_TRACE(cycle);
        // "rounds" is removed each cycle, so waiting for at least `cycle` bytes lets the child
        // finish more whole imports each time, and the kill lands at a different point.
        QFile::remove(path(QStringLiteral("rounds")));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildVariable), dir.path());
        process.setProcessEnvironment(env);
        // The child's stderr is forwarded so that its failures show; its stdout is thrown away.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=KilledImport.KilledProgramLeavesTheOldOrTheNewFileWhole")});
        ASSERT_TRUE(process.waitForStarted());
        // Killed somewhere in a later import each cycle.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path(QStringLiteral("rounds"))).size() >= cycle; }, 120000));
        process.kill();
        ASSERT_TRUE(process.waitForFinished());

        // The next start puts a pair cut between its two renames together.
        masterdata::recoverInterruptedImport(dir.path());
        const QByteArray members = fileBytes(QStringLiteral("mitglieder.dat"));
        const QByteArray table = fileBytes(QStringLiteral("startnr.dat"));
        // Whichever import was running, the folder must hold one reference pair whole, never a mix
        // of the two and never a cut file.
        EXPECT_TRUE((members == a.first && table == a.second) || (members == b.first && table == b.second))
            << "mitglieder.dat holds " << members.size() << " bytes, startnr.dat " << table.size();
        // No .neu or .import file may remain after recovery.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.neu"), QStringLiteral("*.import")}, QDir::Files),
                  QStringList());
    }
}

} // namespace

namespace {

// The program killed while the error dialog of a bad line is open: both old
// files are found as they were, and nothing half-made lies beside them.
TEST_F(MemberImport, KilledAtABadLineLeavesBothOldFiles)
{
    // The "fast" style forks the child straight from the running test, so the state and the open
    // files set up here are the child's too.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QByteArray oldMembers = mitglied("Alt", "Otto", 9999, "01.01.1950", 99);
    const QByteArray oldTable = pair(9999, 99);
    putBytes(QStringLiteral("startnr.dat"), oldTable);
    for (const bool withNumbers : {true, false}) {
        SCOPED_TRACE(withNumbers ? "start numbers from the file" : "start numbers from the table");
        QList<QByteArray> list;
        if (!withNumbers)
            list << Heading;
        // 500 good lines come before the short one, so a good part of the new files exists when
        // the dialog opens.
        for (int i = 1; i <= 500; ++i)
            list << exportLine(QByteArray::number(i), "Name" + QByteArray::number(i), "V", "650312",
                               QByteArray::number(2000 + i));
        list << "1000002;kurz";
        putBytes(QStringLiteral("TXT055.DAT"), lines(list));
        openFiles();
        masterdata::txt055pfad() = path(QStringLiteral("TXT055.DAT"));
        EXPECT_EXIT(
            {
                faultdesk::FaultDesk::instance().setAnswerSource([](const faultdesk::Failure&) -> int {
                    // The process ends while the dialog would be open, so the return below is
                    // never reached. If the import finished without a dialog, std::exit(0) would
                    // give an exit that endedAbruptly does not accept.
                    dieAbruptly();
                    return int(faultdesk::LeaveProcedure);
                });
                masterdata::txt055import(s);
                std::exit(0);
            },
            endedAbruptly, "");
        // The parent's handles are closed before the files are read back; the next round opens
        // them again.
        s.closeFiles();
        EXPECT_EQ(fileBytes(QStringLiteral("mitglieder.dat")), oldMembers);
        EXPECT_EQ(fileBytes(QStringLiteral("startnr.dat")), oldTable);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace

namespace {

// The import stopped (killed, power cut) after each of its steps: the next
// start finds members and start numbers from the same import - the old pair
// before the marker, the new pair from the marker on - and nothing else.
TEST_F(MemberImport, StoppedAfterAnyStepTheNextStartFindsAMatchingPair)
{
    // The step hook counts steps 1 to 4. Stopping at step 1 must roll back to the old pair;
    // stopping at steps 2 to 4 must let recovery complete the new pair. _Exit skips every
    // destructor, so nothing gets tidied up.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QByteArray oldMembers = mitglied("Alt", "Otto", 9999, "01.01.1950", 99);
    const QByteArray oldTable = pair(9999, 99);
    const QByteArray newMembers = mitglied("Neu", "Anna", 2001, "01.01.1980", 7);
    const QByteArray newTable = pair(2001, 7);
    putBytes(QStringLiteral("TXT055.DAT"), lines({exportLine("7", "Neu", "Anna", "800101", "2001")}));
    masterdata::txt055pfad() = path(QStringLiteral("TXT055.DAT"));
    struct Case {
        int step;
        masterdata::ImportRecovery outcome;
        bool newPair;
    };
    for (const Case c : {Case{1, masterdata::ImportRecovery::RolledBack, false},
                         Case{2, masterdata::ImportRecovery::Completed, true},
                         Case{3, masterdata::ImportRecovery::Completed, true},
                         Case{4, masterdata::ImportRecovery::Completed, true}}) {
        SCOPED_TRACE(c.step);
        putBytes(QStringLiteral("mitglieder.dat"), oldMembers);
        putBytes(QStringLiteral("startnr.dat"), oldTable);
        openFiles();
        // _Exit(1) is reached only if the chosen step never came, and that fails the check for
        // exit code 0.
        EXPECT_EXIT(
            {
                masterdata::setImportStepHook([&](int step) {
                    if (step == c.step)
                        std::_Exit(0);
                });
                masterdata::txt055import(s);
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "");
        s.closeFiles();
        EXPECT_EQ(masterdata::recoverInterruptedImport(dir.path()), c.outcome);
        EXPECT_FALSE(masterdata::importRecoveryText(c.outcome).isEmpty());
        EXPECT_EQ(fileBytes(QStringLiteral("mitglieder.dat")), c.newPair ? newMembers : oldMembers);
        EXPECT_EQ(fileBytes(QStringLiteral("startnr.dat")), c.newPair ? newTable : oldTable);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        // A second recovery finds nothing left to do.
        EXPECT_EQ(masterdata::recoverInterruptedImport(dir.path()), masterdata::ImportRecovery::Nothing);
    }

    // An import that runs through leaves no marker behind.
    putBytes(QStringLiteral("mitglieder.dat"), oldMembers);
    putBytes(QStringLiteral("startnr.dat"), oldTable);
    openFiles();
    int steps = 0;
    masterdata::setImportStepHook([&](int) { ++steps; });
    masterdata::txt055import(s);
    masterdata::setImportStepHook({});
    // An import that runs through passes all four steps.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(fileBytes(QStringLiteral("mitglieder.dat")), newMembers);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
}

} // namespace

namespace {

// A full disk when the new files are written, or when the marker is: the old
// pair stays, the failure reaches the dialog, nothing is left beside the files.
TEST_F(MemberImport, FullDiskKeepsTheOldPair)
{
    const QByteArray oldMembers = mitglied("Alt", "Otto", 9999, "01.01.1950", 99);
    const QByteArray oldTable = pair(9999, 99);
    const QByteArray exportBytes = lines({exportLine("7", "Neu", "Anna", "800101", "2001")});

    // The marker cannot be written (injected).
    putBytes(QStringLiteral("startnr.dat"), oldTable);
    openFiles();
    platform::setIoFaultHook([](platform::IoStep step, const QString& file, qint64&) {
        // The hook returns ENOSPC for writes to any file whose name contains the marker name, and
        // 0 for everything else.
        return step == platform::IoStep::Write && file.contains(masterdata::importMarkerName()) ? ENOSPC : 0;
    });
    answers->queue(faultdesk::LeaveProcedure);
    import(exportBytes);
    platform::setIoFaultHook({});
    ASSERT_EQ(answers->failures().size(), 1);
    EXPECT_EQ(answers->failures().at(0).number, 61);
    EXPECT_EQ(fileBytes(QStringLiteral("mitglieder.dat")), oldMembers);
    EXPECT_EQ(fileBytes(QStringLiteral("startnr.dat")), oldTable);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    s.closeFiles();

    // A real full disk.
    SmallDisk disk("64k");
    REQUIRE_SMALL_DISK(disk);
    store::ProgramState onDisk;
    onDisk.datenpfad = disk.path() + QLatin1Char('/');
    // The data files are copied onto the small disk and counted there, because onDisk is a state
    // of its own.
    QFile::copy(path(QStringLiteral("mitglieder.dat")), disk.filePath(QStringLiteral("mitglieder.dat")));
    QFile::copy(path(QStringLiteral("startnr.dat")), disk.filePath(QStringLiteral("startnr.dat")));
    onDisk.open<store::Mitglied>();
    onDisk.open<store::Startnummer>();
    onDisk.recount<store::Mitglied>();
    onDisk.recount<store::Startnummer>();
    // The disk is filled only after the copies, so only the import's own writes run out of space.
    disk.fill();
    answers->queue(faultdesk::LeaveProcedure);
    masterdata::txt055pfad() = path(QStringLiteral("TXT055.DAT"));
    masterdata::txt055import(onDisk);
    ASSERT_EQ(answers->failures().size(), 2);
    EXPECT_EQ(answers->failures().at(1).number, 61);
    EXPECT_TRUE(answers->failures().at(1).description.startsWith(QStringLiteral("Datenträger voll")));
    onDisk.closeFiles();
    disk.freeSpace();
    QFile mine(disk.filePath(QStringLiteral("mitglieder.dat")));
    // Only the two data files remain on the disk, with no marker or .neu copy beside them.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), (QStringList{QStringLiteral("mitglieder.dat"),
                                                                    QStringLiteral("startnr.dat")}));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), oldMembers);
}

} // namespace
