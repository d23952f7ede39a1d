/*
 * Tests the file of cash closes. appendClose writes each Kassenabschluss as one tab-separated line
 * ended by a 64-character hash that chains the line to the hash before it, starting from
 * startHash. checkChain on raw bytes and readCloses or parseCloses on the parsed book give
 * firstBroken, the number of the first close whose chain fails, or 0. The failure tests either set
 * an I/O fault hook, which TearDown resets, or fill a small disk. They expect
 * platform::ErrDiskFull, the file unchanged and nummer left at 0. reportBrokenChain reports a
 * broken chain through the message box and writes nothing.
 */
#include "closefile.h"

#include "messagebox.h"
#include "runtimeerror.h"
#include "safeio.h"
#include "smalldisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cashclose;

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one compare the
// same.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERTs return from this helper on failure; the calling test is still marked failed.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// anzahl[14] counts the smallest denomination, so cents is the number of cents added to the
// counted total. The tab, newline and backslash in begruendung exercise the escaping in the
// written line.
Kassenabschluss sample(int abend, qint64 cents)
{
    Kassenabschluss c;
    c.gespeichert = QDateTime(QDate(2026, 3, 6), QTime(22, 15, 3));
    c.abend = abend;
    c.bezeichnung = QStringLiteral("Schießabend März");
    c.datum = QStringLiteral("06.03.2026");
    c.veranstaltung = QStringLiteral("Vereinsmeisterschaft");
    c.buchungen = 2;
    c.anfangsbestand = 5000;
    c.einnahmen = 750;
    c.anzahl[5] = 5; // 10 € notes
    c.anzahl[14] = int(cents);
    c.begruendung = QStringLiteral("Wechselgeld\tfalsch\nherausgegeben \\ 2x");
    c.gezaehltVon = QStringLiteral("Erika Muster");
    c.entnahme = 2000;
    return c;
}

// Returns the number of a platform::RuntimeError thrown by f, or 0 if f returns normally; any
// other exception propagates.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

class CloseFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { platform::setIoFaultHook({}); }
    QString path() const { return dir.filePath(QString::fromLatin1(FileName)); }
    // Three closes: the second corrected by the third.
    void writeThree()
    {
        Kassenabschluss a = sample(1, 0), b = sample(2, 7), c = sample(2, 0);
        b.ausgaben = {{QStringLiteral("Kaffee für die Aufsicht"), 1299}, {QStringLiteral("Porto"), 85}};
        c.ersetzt = 2;
        c.berichtigungsgrund = QStringLiteral("Zählfehler");
        appendClose(path(), a);
        appendClose(path(), b);
        appendClose(path(), c);
    }
    // The file ends with a newline, so split leaves an empty last element, which is dropped.
    QList<QByteArray> lines() const
    {
        QList<QByteArray> l = readAll(path()).split('\n');
        l.removeLast();
        return l;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CloseFileTest, LineLayoutAndHash)
{
    Kassenabschluss c = sample(3, 2);
    c.ausgaben = {{QStringLiteral("Kaffee"), 1299}};
    appendClose(path(), c);
    // Fields, amounts in cents, escapes; the hash computed outside the program:
    // sha256("0" * 64 + body).
    const QByteArray body = "1\t2026-03-06T22:15:03\t3\tSchie\xc3\x9f" "abend M\xc3\xa4rz\t06.03.2026\t"
                            "Vereinsmeisterschaft\t2\t5000\t750\t1\tKaffee\t1299\t0 0 0 0 0 5 0 0 0 0 0 0 0 0 2\t"
                            "4451\t5002\t551\tWechselgeld\\tfalsch\\nherausgegeben \\\\ 2x\tErika Muster\t\t2000\t"
                            "3002\t0\t\t";
    EXPECT_EQ(readAll(path()), body + "e03db492040d7289d2d9bd5428599a735978f0ce9c7a729822350957193ee0bd\n");
    EXPECT_EQ(c.nummer, 1);
    EXPECT_EQ(c.hash, chainHash(startHash(), body));
}

TEST_F(CloseFileTest, AppendsAndReadsBack)
{
    EXPECT_TRUE(readCloses(path()).closes.isEmpty());
    writeThree();
    const CloseBook book = readCloses(path());
    EXPECT_EQ(book.firstBroken, 0);
    ASSERT_EQ(book.closes.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(book.closes[i].nummer, i + 1);
    Kassenabschluss b = sample(2, 7);
    b.ausgaben = {{QStringLiteral("Kaffee für die Aufsicht"), 1299}, {QStringLiteral("Porto"), 85}};
    b.nummer = 2;
    b.hash = book.closes[1].hash;
    EXPECT_EQ(book.closes[1], b);
    EXPECT_EQ(book.closes[2].ersetzt, 2);
    EXPECT_EQ(book.closes[2].berichtigungsgrund, QStringLiteral("Zählfehler"));
    // The correction appended; the first count stays as it was.
    EXPECT_EQ(stateOf(book.closes[1], book.closes), QStringLiteral("ersetzt durch Nr. 3"));
}

TEST_F(CloseFileTest, ChainFindsTheFirstChangedClose)
{
    writeThree();
    const QList<QByteArray> l = lines();
    const auto joined = [](const QList<QByteArray>& parts) { return parts.join('\n') + '\n'; };
    QByteArray changedByte = joined(l);
    // l[0].size() + 1 skips the first line and its newline, so this flips the low bit of byte 40
    // of the second line.
    changedByte[l[0].size() + 1 + 40] = changedByte[l[0].size() + 1 + 40] ^ 1;
    QByteArray changedAmount = joined(l);
    changedAmount.replace("\t1299\t", "\t1298\t");
    QByteArray changedHash = joined(l);
    // The byte before the final newline is the last hash character of the last line, and it is
    // swapped between 'a' and 'b' so it always changes.
    changedHash[changedHash.size() - 2] = changedHash[changedHash.size() - 2] == 'a' ? 'b' : 'a';

    const struct {
        const char* what;
        QByteArray content;
        int firstBroken;
    } cases[] = {
        {"untouched", joined(l), 0},
        {"a changed byte in the second", changedByte, 2},
        {"a changed amount in the second", changedAmount, 2},
        {"the last one's hash", changedHash, 3},
        {"the second removed", joined({l[0], l[2]}), 2},
        {"the last removed", joined({l[0], l[1]}), 0}, // the chain alone cannot see it
        {"the first removed", joined({l[1], l[2]}), 1},
        {"second and third swapped", joined({l[0], l[2], l[1]}), 2},
        {"first and second swapped", joined({l[1], l[0], l[2]}), 1},
        {"a torn last line", joined(l).chopped(5), 3},
        {"an empty line between", joined({l[0], QByteArray(), l[1], l[2]}), 2},
    };
    // The raw-byte check and the parser must agree on every case.
    for (const auto& c : cases) {
        EXPECT_EQ(checkChain(c.content), c.firstBroken) << c.what;
        EXPECT_EQ(parseCloses(c.content).firstBroken, c.firstBroken) << c.what;
    }
    EXPECT_EQ(brokenChainText(7),
              QStringLiteral("Die Kassenabschlüsse ab Nr. 7 wurden außerhalb des Programms verändert."));
}

TEST_F(CloseFileTest, ABrokenChainIsLeftAsItIsAndClosesStillAppend)
{
    writeThree();
    QByteArray content = readAll(path());
    content.replace("\t1299\t", "\t1298\t");
    writeAll(path(), content);

    // The tampered file is neither repaired nor refused; the new close is appended as number 4
    // behind it.
    Kassenabschluss d = sample(3, 0);
    appendClose(path(), d);
    EXPECT_EQ(d.nummer, 4);
    const QByteArray after = readAll(path());
    EXPECT_TRUE(after.startsWith(content));
    const CloseBook book = parseCloses(after);
    EXPECT_EQ(book.firstBroken, 2);
    EXPECT_EQ(book.closes.size(), 4);
    // The new close chains to the line before it as it stands.
    EXPECT_EQ(d.hash, chainHash(book.closes[2].hash, after.split('\n')[3].chopped(64)));
}

TEST_F(CloseFileTest, AFailedWriteLeavesTheFileAsItWas)
{
    writeThree();
    const QByteArray before = readAll(path());
    for (const platform::IoStep failing : {platform::IoStep::Write, platform::IoStep::Sync}) {
        // Half the line goes through, then the disk is full; or the sync fails.
        platform::setIoFaultHook([failing](platform::IoStep step, const QString&, qint64& length) {
            if (step != failing)
                return 0;
            if (step == platform::IoStep::Write && length > 1) {
                length /= 2;
                return 0;
            }
            return ENOSPC;
        });
        Kassenabschluss d = sample(3, 0);
        EXPECT_EQ(errorOf([&] { appendClose(path(), d); }), platform::ErrDiskFull);
        // The hook is reset before the file is read back, so readAll is not disturbed.
        platform::setIoFaultHook({});
        EXPECT_EQ(readAll(path()), before);
        EXPECT_EQ(d.nummer, 0);
    }
}

TEST(CloseFileOnASmallDisk, AFullDiskLeavesTheFileAsItWas)
{
    SmallDisk disk("64k");
    REQUIRE_SMALL_DISK(disk);
    const QString path = disk.filePath(QString::fromLatin1(FileName));
    Kassenabschluss first = sample(1, 0);
    appendClose(path, first);
    disk.fill();
    int error = 0;
    QByteArray before;
    // The file's last block takes some closes; the first one beyond fails.
    for (int i = 0; i < 1000 && !error; ++i) {
        before = readAll(path);
        Kassenabschluss c = sample(2, i);
        error = errorOf([&] { appendClose(path, c); });
    }
    ASSERT_EQ(error, platform::ErrDiskFull);
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(checkChain(before), 0);

    disk.freeSpace();
    Kassenabschluss next = sample(3, 0);
    appendClose(path, next);
    EXPECT_EQ(checkChain(readAll(path)), 0);
    // After space is freed, numbering continues right after the closes kept in the file.
    EXPECT_EQ(next.nummer, parseCloses(before).closes.size() + 1);
}

TEST_F(CloseFileTest, AtStartAChangedChainIsSaidOnceAndNothingWritten)
{
    platform::MessageRecorder messages;
    // With no file there are no closes, so nothing is reported.
    reportBrokenChain(dir.path());
    EXPECT_TRUE(messages.texts().isEmpty()) << "no file, no closes";
    writeThree();
    reportBrokenChain(dir.path());
    EXPECT_TRUE(messages.texts().isEmpty());
    QByteArray content = readAll(path());
    content.replace("Porto", "Porta");
    writeAll(path(), content);
    reportBrokenChain(dir.path());
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Die Kassenabschlüsse ab Nr. 2 wurden außerhalb des Programms verändert.")});
    EXPECT_EQ(readAll(path()), content);
}
