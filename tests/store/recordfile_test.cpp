/*
 * Checks RecordFile and ProgramState on their own: how a file of fixed-length records is counted,
 * appended to, and read and written past its end, and how its read-ahead follows writes. It also
 * checks which error number each failure raises, that each names its file, and how favourites
 * compaction rebuilds its file. Each test works in a fresh temporary folder; the ProgramState
 * tests build their own instance and point datenpfad at it, so open<R>() finds each record type's
 * file there. errorOf turns a RuntimeError into its number, so tests compare plain integers, with
 * 0 meaning nothing was thrown.
 */
#include "favourites.h"
#include "programstate.h"
#include "recordfile.h"
#include "runtimeerror.h"
#include "safeio.h"
#include "testbytes.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace store;
using testbytes::readAll;
using testbytes::writeAll;

namespace {

// Catches only platform::RuntimeError; any other exception leaves the lambda and fails the test as
// thrown.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

class RecordFileTest : public ::testing::Test {
protected:
    // If the temporary folder could not be made, every path below would point nowhere, so the test
    // stops here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

Schiessabend evening(const QString& name)
{
    Schiessabend a;
    a.bezeichnung = name;
    a.einnahmen = 1.0;
    return a;
}

} // namespace

TEST_F(RecordFileTest, CountIgnoresTrailingPartialRecord)
{
    struct Case {
        int bytes;
        int64_t count;
    };
    // Schiessabend::Length is 74, so the count is the byte count divided by 74, rounded down: 73
    // gives 0, 745 gives 10, and 813 (ten records and 73 spare bytes) still gives 10.
    for (const Case c : {Case{0, 0}, Case{73, 0}, Case{74, 1}, Case{740, 10}, Case{745, 10}, Case{813, 10}}) {
        SCOPED_TRACE(c.bytes);
        writeAll(path("Kassenbuch.dat"), QByteArray(c.bytes, 'x'));
        RecordFile f;
        f.open(path("Kassenbuch.dat"), Schiessabend::Length);
        EXPECT_EQ(f.count(), c.count);
    }
}

TEST_F(RecordFileTest, AppendAfterPartialRecordLandsAtCountTimesLength)
{
    writeAll(path("Kassenbuch.dat"), QByteArray(745, 'x'));
    ProgramState s;
    s.datenpfad = dir.path() + '/';
    s.open<Schiessabend>();
    s.recount<Schiessabend>();
    EXPECT_EQ(s.anzahl_abende, 10.0f);
    // With 745 bytes the count is 10, so the eleventh record starts at 10 × 74 = 740 and
    // overwrites the 5 stray bytes; the file ends at 740 + 74 = 814, not 745 + 74.
    EXPECT_EQ(s.append(evening(QStringLiteral("elf"))), 11);
    EXPECT_EQ(s.anzahl_abende, 11.0f);
    const QByteArray bytes = readAll(path("Kassenbuch.dat"));
    ASSERT_EQ(bytes.size(), 814);
    EXPECT_EQ(bytes.left(740), QByteArray(740, 'x'));
    EXPECT_EQ(bytes.mid(740, 3), QByteArray("elf"));
}

TEST_F(RecordFileTest, MissingFileIsCreatedEmptyAndFirstAppendIsRecordOne)
{
    ProgramState s;
    s.datenpfad = dir.path() + '/';
    // Opening a missing file creates it with no bytes, and the first append is record 1, which
    // leaves one Veranstaltung record of 54 bytes.
    s.open<Veranstaltung>();
    s.recount<Veranstaltung>();
    EXPECT_TRUE(QFile::exists(path("veranstaltung.dat")));
    EXPECT_EQ(readAll(path("veranstaltung.dat")).size(), 0);
    EXPECT_EQ(s.anzahl_veranstaltungen, 0);
    Veranstaltung v;
    v.jahr = 2004;
    EXPECT_EQ(s.append(v), 1);
    EXPECT_EQ(readAll(path("veranstaltung.dat")).size(), 54);
}

TEST_F(RecordFileTest, WritingBeyondTheEndLeavesAGapOfZeroBytes)
{
    RecordFile f;
    f.open(path("Kassenbuch.dat"), Schiessabend::Length);
    for (int i = 1; i <= 10; ++i)
        f.write(i, evening(QString::number(i)));
    // Record 11 is skipped: the file grows to 12 × 74 bytes, and the skipped record reads back as
    // 74 zero bytes, decoded like any other record. The ö is stored as the single byte 0xF6.
    f.write(12, evening(QStringLiteral("zwölf")));
    const QByteArray bytes = readAll(path("Kassenbuch.dat"));
    ASSERT_EQ(bytes.size(), 12 * 74);
    EXPECT_EQ(bytes.mid(10 * 74, 74), QByteArray(74, '\0'));
    EXPECT_EQ(bytes.mid(11 * 74, 5), QByteArray("zw\xF6lf"));
    EXPECT_EQ(f.read<Schiessabend>(11), Schiessabend::decode(QByteArray(74, '\0')));
    f.close();

    // A fresh handle counts the zero-filled gap as a record, giving 12.
    RecordFile again;
    again.open(path("Kassenbuch.dat"), Schiessabend::Length);
    EXPECT_EQ(again.count(), 12);
}

TEST_F(RecordFileTest, ReadingBeyondTheEndGivesZeroRecordAndLeavesFile)
{
    // One whole Teilnehmer record of 103 bytes, then 50 bytes of a second one.
    writeAll(path("teilnehmer.dat"), QByteArray(103 + 50, '\x01'));
    RecordFile f;
    f.open(path("teilnehmer.dat"), Teilnehmer::Length);
    // Record 5 starts far past the 153 bytes, so it reads as 103 zero bytes; none of these reads
    // grows or changes the file.
    EXPECT_EQ(f.readBytes(5), QByteArray(103, '\0'));
    // The partial record reads as what is there, then zero bytes.
    EXPECT_EQ(f.readBytes(2), QByteArray(50, '\x01') + QByteArray(53, '\0'));
    EXPECT_EQ(f.read<Teilnehmer>(3000), Teilnehmer::decode(QByteArray(103, '\0')));
    EXPECT_EQ(readAll(path("teilnehmer.dat")), QByteArray(153, '\x01'));
}

TEST_F(RecordFileTest, ReadsFollowWritesAndOtherHandles)
{
    // A scan after a write sees the write: the read-ahead never serves stale bytes.
    RecordFile f;
    f.open(path("startnr.dat"), Startnummer::Length);
    // 3000 records of 6 bytes each. The later rewrite of record 2 must replace bytes the
    // read-ahead already holds, and writing record 3001 raises the count by one.
    for (int i = 1; i <= 3000; ++i)
        f.write(i, Startnummer{i, int16_t(i % 1000)});
    for (int i = 1; i <= 3000; ++i)
        ASSERT_EQ(f.read<Startnummer>(i).mitgliedsnr, i);
    f.write(2, Startnummer{-7, 7});
    f.write(3001, Startnummer{3001, 1});
    EXPECT_EQ(f.read<Startnummer>(2).mitgliedsnr, -7);
    EXPECT_EQ(f.read<Startnummer>(3001).mitgliedsnr, 3001);
    EXPECT_EQ(f.count(), 3001);
}

TEST_F(RecordFileTest, Failures)
{
    RecordFile closed;
    // A RecordFile that was never opened raises 52 for every use, counting included.
    EXPECT_EQ(errorOf([&] { closed.read<Favorit>(1); }), 52);
    EXPECT_EQ(errorOf([&] { closed.write(1, Favorit{}); }), 52);
    EXPECT_EQ(errorOf([&] { (void)closed.count(); }), 52);

    RecordFile f;
    f.open(path("favoriten.dat"), Favorit::Length);
    // Record numbers start at 1, so 0 and -1 raise 63. Reading a type whose length differs from
    // the one the file was opened with raises 59.
    EXPECT_EQ(errorOf([&] { f.read<Favorit>(0); }), 63);
    EXPECT_EQ(errorOf([&] { f.write(-1, Favorit{}); }), 63);
    EXPECT_EQ(errorOf([&] { f.read<Startnummer>(1); }), 59);

    // A folder in place of the file, a file in place of the folder.
    QDir(dir.path()).mkdir(QStringLiteral("scheiben.dat"));
    RecordFile g;
    // The failed open leaves g closed, so the same object can try again in the next cases.
    EXPECT_EQ(errorOf([&] { g.open(path("scheiben.dat"), Scheibe::Length); }), 75);
    EXPECT_FALSE(g.isOpen());
    writeAll(path("plain"), "x");
    EXPECT_EQ(errorOf([&] { g.open(path("plain/scheiben.dat"), Scheibe::Length); }), 76);
    EXPECT_EQ(errorOf([&] { g.open(path("missing/scheiben.dat"), Scheibe::Length); }), 76);
}

// Every failure of a record file names the file by its path: a folder in
// its place, a missing folder, a file that could not be opened and is used
// all the same, wrong numbers and lengths, what the system refuses.
TEST_F(RecordFileTest, EveryFailureNamesItsFile)
{
    QDir(dir.path()).mkdir(QStringLiteral("scheiben.dat"));
    writeAll(path("plain"), "x");
    RecordFile open;
    open.open(path("favoriten.dat"), Favorit::Length);
    open.write(1, Favorit{});
    RecordFile failed;
    struct Case {
        const char* what;
        QString file;
        int number;
        std::function<void()> call;
    };
    // The cases run in order and share state. The second case uses `failed` after the first made
    // its open fail, and `open` was already opened above, so opening it again raises 55.
    const Case cases[] = {
        {"a folder in place of the file", path("scheiben.dat"), 75,
         [&] { failed.open(path("scheiben.dat"), Scheibe::Length); }},
        {"used after its open failed", path("scheiben.dat"), 52, [&] { (void)failed.read<Scheibe>(1); }},
        {"a file in place of the folder", path("plain/scheiben.dat"), 76,
         [&] { RecordFile().open(path("plain/scheiben.dat"), Scheibe::Length); }},
        {"a missing folder", path("fehlt/scheiben.dat"), 76,
         [&] { RecordFile().open(path("fehlt/scheiben.dat"), Scheibe::Length); }},
        {"opened twice", path("favoriten.dat"), 55, [&] { open.open(path("favoriten.dat"), Favorit::Length); }},
        {"record number 0", path("favoriten.dat"), 63, [&] { (void)open.read<Favorit>(0); }},
        {"another record length", path("favoriten.dat"), 59, [&] { (void)open.read<Startnummer>(1); }},
        {"an I/O error on writing", path("favoriten.dat"), 57,
         [&] {
             // A hook set inside a case stays in force until the loop resets it after the error is
             // taken, so it never reaches the next case.
             platform::setIoFaultHook([](platform::IoStep step, const QString&, qint64&) {
                 return step == platform::IoStep::Write ? EIO : 0;
             });
             open.write(1, Favorit{});
         }},
        {"a sync refused", path("favoriten.dat"), 75,
         [&] {
             platform::setIoFaultHook([](platform::IoStep step, const QString&, qint64&) {
                 return step == platform::IoStep::Sync ? EACCES : 0;
             });
             open.sync();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int number = 0;
        QString text;
        try {
            c.call();
        } catch (const platform::RuntimeError& e) {
            number = e.number();
            text = e.description();
        }
        platform::setIoFaultHook({});
        EXPECT_EQ(number, c.number);
        // The description must hold the path in native separators, quoted between „ and “.
        EXPECT_TRUE(text.contains(QStringLiteral("„%1“").arg(QDir::toNativeSeparators(c.file)))) << qPrintable(text);
    }
}

TEST_F(RecordFileTest, GarbageFileOpensCountsAndReads)
{
    // 61 × 7 + 33 bytes make seven whole Mitglied records and a partial eighth. Each byte is set
    // from its index, so the fields hold arbitrary values.
    QByteArray garbage(61 * 7 + 33, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 151 + 7) & 0xFF);
    writeAll(path("mitglieder.dat"), garbage);
    RecordFile f;
    f.open(path("mitglieder.dat"), Mitglied::Length);
    EXPECT_EQ(f.count(), 7);
    // Reads 8 and 9 fall past the last whole record; none of the nine reads may throw on the
    // arbitrary bytes.
    for (int i = 1; i <= 9; ++i)
        (void)f.read<Mitglied>(i);
    // Taken as it is read: writing a record back gives the same bytes.
    f.write(3, f.read<Mitglied>(3));
    EXPECT_EQ(readAll(path("mitglieder.dat")), garbage);
}

TEST(ProgramStateCounts, SixteenBitCountIsFullAt32767)
{
    QTemporaryDir dir;
    ProgramState s;
    s.datenpfad = dir.path() + '/';
    s.open<Startnummer>();
    // The count is set directly rather than by appending, so the append writes at 32767 and the
    // records before it form a gap. The file size then shows 32767 records of 6 bytes.
    s.anzahl_startnr = 32766;
    EXPECT_EQ(s.append(Startnummer{1, 1}), 32767);
    // A full 16-bit count refuses the append with 6, and neither the count nor the file grows.
    EXPECT_EQ(errorOf([&] { s.append(Startnummer{2, 2}); }), 6);
    EXPECT_EQ(s.anzahl_startnr, 32767);
    EXPECT_EQ(QFileInfo(dir.filePath("startnr.dat")).size(), 32767 * 6);

    // A file of 32768 records cannot be counted into a 16-bit count.
    s.files.startnr.write(32768, Startnummer{3, 3});
    EXPECT_EQ(errorOf([&] { s.recount<Startnummer>(); }), 6);
    // The single-precision counts take it.
    s.open<Mitglied>();
    // Record 40000 leaves the file with more records than a 16-bit count allows, yet
    // anzahl_mitglieder, a float, takes the value.
    s.files.mitglieder.write(40000, Mitglied{});
    s.recount<Mitglied>();
    EXPECT_EQ(s.anzahl_mitglieder, 40000.0f);
}

TEST(ProgramStateCounts, ReadAndWriteSetTheCurrentRecord)
{
    QTemporaryDir dir;
    ProgramState s;
    s.datenpfad = dir.path() + '/';
    s.open<Scheibe>();
    Scheibe a;
    a.bezeichnung = QStringLiteral("LG");
    a.betrag = 1.5;
    s.append(a);
    // append also copies the record into records.scheibe; after that copy is cleared, read fills
    // it again from the file.
    EXPECT_EQ(s.records.scheibe.betrag, 1.5);
    s.records.scheibe = Scheibe{};
    // bezeichnung comes back padded with spaces to 30 characters.
    EXPECT_EQ(s.read<Scheibe>(1).bezeichnung, QStringLiteral("LG") + QString(28, QLatin1Char(' ')));
    EXPECT_EQ(s.records.scheibe.betrag, 1.5);
}

// A scan reads every line into the current record, across the blocks read
// ahead, and sees each line's own texts and numbers, and a write in between.
TEST(ProgramStateCounts, ScanIntoTheCurrentRecordSeesEveryLine)
{
    QTemporaryDir dir;
    ProgramState s;
    s.datenpfad = dir.path() + '/';
    s.open<Teilnehmer>();
    constexpr int Lines = 1500; // more than two blocks of 64 KiB
    QByteArray all;
    for (int i = 1; i <= Lines; ++i) {
        // Every byte is the line's letter, so the name and geburtstag texts repeat it. Byte 33 + i
        // % 50 lies in the 50-character name, which starts at byte 33, and the member number is
        // stored in native byte order in the 4 bytes from 83.
        QByteArray bytes = QByteArray(Teilnehmer::Length, char('a' + i % 26));
        bytes[33 + i % 50] = '\x80'; // a euro sign somewhere in the name
        std::memcpy(bytes.data() + 83, &i, 4);
        all += bytes;
    }
    testbytes::writeAll(dir.filePath("teilnehmer.dat"), all);
    s.recount<Teilnehmer>();
    ASSERT_EQ(s.anzahl_teilnehmer, Lines);
    for (int i = 1; i <= Lines; ++i) {
        if (i == 700) {
            // Record 800 is rewritten while the scan is at 700, so reading 800 later must return
            // the new name, not a block read ahead earlier. all.mid(799 × Length) is record 800,
            // because records count from 1.
            Teilnehmer changed = Teilnehmer::decode(all.mid(799 * Teilnehmer::Length, Teilnehmer::Length));
            changed.name = QStringLiteral("Neu");
            s.files.teilnehmer.write(800, changed);
        }
        const Teilnehmer& t = s.read<Teilnehmer>(i);
        ASSERT_EQ(t.mitgliedsnr, i);
        QString name(50, QChar(u'a' + i % 26));
        name[i % 50] = QChar(0x20AC);
        if (i == 800)
            name = QStringLiteral("Neu") + QString(47, u' ');
        ASSERT_EQ(t.name.text(), name) << i;
        ASSERT_EQ(t.geburtstag.text(), QString(10, QChar(u'a' + i % 26))) << i;
    }
}

TEST(Favourites, CompactionDropsEveryRecordOfTheNumberKeepsOrderAndRenumbers)
{
    QTemporaryDir dir;
    ProgramState s;
    s.datenpfad = dir.path() + '/';
    s.open<Favorit>();
    // 77 appears twice, so both copies must go. Each Favorit record is the number's text padded
    // with spaces to 8 bytes.
    for (int32_t n : {501, 77, 9003, 77, -5, 12345678})
        s.append(Favorit{Favorit::textOf(n)});
    ASSERT_EQ(s.anzahl_favoriten, 6);

    compactFavourites(s, 77);
    EXPECT_EQ(s.anzahl_favoriten, 4);
    // The four survivors keep their order and fill 4 × 8 = 32 bytes with no gap.
    EXPECT_EQ(readAll(dir.filePath("favoriten.dat")), QByteArray("501     9003    -5      12345678"));
    EXPECT_FALSE(QFile::exists(dir.filePath("favoriten.neu")));
    // The reopened file takes appends after the survivors.
    EXPECT_EQ(s.append(Favorit{Favorit::textOf(1)}), 5);
    EXPECT_EQ(readAll(dir.filePath("favoriten.dat")).mid(32), QByteArray("1       "));

    // A number that is not there, and the last ones, leave files of the right counts.
    compactFavourites(s, 424242);
    EXPECT_EQ(s.anzahl_favoriten, 5);
    for (int32_t n : {501, 9003, -5, 12345678, 1})
        compactFavourites(s, n);
    EXPECT_EQ(s.anzahl_favoriten, 0);
    EXPECT_EQ(readAll(dir.filePath("favoriten.dat")).size(), 0);
}

TEST(Favourites, FailedCompactionKeepsTheOldFile)
{
    QTemporaryDir dir;
    ProgramState s;
    s.datenpfad = dir.path() + '/';
    s.open<Favorit>();
    s.append(Favorit{Favorit::textOf(1)});
    s.append(Favorit{Favorit::textOf(2)});
    // "favoriten.neu" cannot be made: a folder with something in it stands there.
    QDir(dir.path()).mkpath(QStringLiteral("favoriten.neu/x"));
    // A folder with content stands where the temporary file would go, so compaction fails;
    // favoriten.dat stays unchanged and open with both records and its count.
    EXPECT_NE(errorOf([&] { compactFavourites(s, 1); }), 0);
    EXPECT_EQ(readAll(dir.filePath("favoriten.dat")), QByteArray("1       2       "));
    EXPECT_TRUE(s.files.favoriten.isOpen());
    EXPECT_EQ(s.anzahl_favoriten, 2);
    EXPECT_EQ(s.read<Favorit>(2).number(), 2.0);
}
