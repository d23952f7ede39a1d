#include "faultdesk.h"
#include "favourites.h"
#include "procedure.h"
#include "programstate.h"
#include "recordfile.h"
#include "runtimeerror.h"
#include "safeio.h"
#include "settings.h"
#include "smalldisk.h"
#include "testbytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace store;
using testbytes::readAll;
using testbytes::writeAll;

namespace {

// Lets `budget` bytes of writes to files whose name contains `match` through,
// then fails every further write with ENOSPC.
class WriteBudget {
public:
    WriteBudget(const QString& match, qint64 budget)
    {
        platform::setIoFaultHook([=, this](platform::IoStep step, const QString& path, qint64& length) {
            if (step != platform::IoStep::Write || !path.contains(match))
                return 0;
            if (m_left == 0)
                return ENOSPC;
            if (length > m_left)
                length = m_left;
            m_left -= length;
            return 0;
        });
        m_left = budget;
    }
    ~WriteBudget() { platform::setIoFaultHook({}); }

private:
    qint64 m_left = 0;
};

class FailingWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramState& s = ProgramState::instance();
        s.reset();
        s.datenpfad = dir.path() + '/';
        s.inidatei = s.datenpfad + QStringLiteral("config.ini");
    }
    void TearDown() override
    {
        platform::setIoFaultHook({});
        ProgramState::instance().reset();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    faultdesk::ScopedAnswers answers;
};

Teilnehmer purchase(float serien)
{
    Teilnehmer t;
    t.serien = serien;
    t.betrag = serien * 2.5f;
    t.serientyp = QStringLiteral("Luftgewehr");
    t.name = QStringLiteral("Muster Erika");
    t.abend = 1;
    return t;
}

int errorOf(const std::function<void()>& f, QString* text = nullptr)
{
    try {
        f();
    } catch (const platform::RuntimeError& e) {
        if (text)
            *text = e.description();
        return e.number();
    }
    return 0;
}

} // namespace

// A record cut off at any byte (an append and an overwrite of a durable and a
// plain file) leaves the file byte for byte as before and the count where it was.
TEST_F(FailingWriteTest, RecordCutOffAtAnyByteLeavesTheFileAsItWas)
{
    ProgramState& s = ProgramState::instance();
    s.open<Teilnehmer>();
    s.append(purchase(1));
    s.append(purchase(2));
    s.open<Scheibe>();
    Scheibe sch;
    sch.bezeichnung = QStringLiteral("Luftpistole");
    s.append(sch);
    const QByteArray teilnehmer = readAll(path("teilnehmer.dat"));
    const QByteArray scheiben = readAll(path("scheiben.dat"));

    for (qint64 cut = 0; cut < Teilnehmer::Length; ++cut) {
        SCOPED_TRACE(cut);
        WriteBudget budget(QStringLiteral("teilnehmer.dat"), cut);
        QString text;
        EXPECT_EQ(errorOf([&] { s.append(purchase(3)); }, &text), platform::ErrDiskFull);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Datenträger voll"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("„teilnehmer.dat“"))) << qPrintable(text);
        EXPECT_EQ(s.anzahl_teilnehmer, 2);
        EXPECT_EQ(errorOf([&] { s.write(int64_t(1), purchase(9)); }), platform::ErrDiskFull);
        EXPECT_EQ(readAll(path("teilnehmer.dat")), teilnehmer);
        // What the program reads is the file, not the failed record.
        EXPECT_EQ(s.read<Teilnehmer>(1).serien, 1.0f);
        EXPECT_EQ(s.read<Teilnehmer>(3).serien, 0.0f);
    }
    for (qint64 cut = 0; cut < Scheibe::Length; ++cut) {
        SCOPED_TRACE(cut);
        WriteBudget budget(QStringLiteral("scheiben.dat"), cut);
        EXPECT_EQ(errorOf([&] { s.append(sch); }), platform::ErrDiskFull);
        EXPECT_EQ(errorOf([&] { s.write(int64_t(5), sch); }), platform::ErrDiskFull);
        EXPECT_EQ(s.anzahl_scheiben, 1.0f);
        EXPECT_EQ(readAll(path("scheiben.dat")), scheiben);
    }

    // Space again: the next booking goes where the failed one would have.
    EXPECT_EQ(s.append(purchase(3)), 3);
    s.open<Teilnehmer>();
    s.recount<Teilnehmer>();
    EXPECT_EQ(s.anzahl_teilnehmer, 3);
    EXPECT_EQ(s.read<Teilnehmer>(2).serien, 2.0f);
    EXPECT_EQ(s.read<Teilnehmer>(3).serien, 3.0f);
}

// A booking whose sync fails did not reach the disk: it is taken back too.
TEST_F(FailingWriteTest, FailedSyncOfABookingTakesTheRecordBack)
{
    ProgramState& s = ProgramState::instance();
    s.open<Teilnehmer>();
    s.append(purchase(1));
    const QByteArray before = readAll(path("teilnehmer.dat"));
    platform::setIoFaultHook([](platform::IoStep step, const QString&, qint64&) {
        return step == platform::IoStep::Sync ? EIO : 0;
    });
    EXPECT_EQ(errorOf([&] { s.append(purchase(2)); }), 57);
    EXPECT_EQ(errorOf([&] { s.write(int64_t(1), purchase(7)); }), 57);
    platform::setIoFaultHook({});
    EXPECT_EQ(s.anzahl_teilnehmer, 1);
    EXPECT_EQ(readAll(path("teilnehmer.dat")), before);
}

// Events and target types are synced like the evenings and the purchases
// that refer to them: a failed sync takes the record back as a booking's does.
template <class R>
void expectSyncedAndTakenBack(const QString& file, const R& record)
{
    ProgramState& s = ProgramState::instance();
    s.template open<R>();
    int synced = 0;
    platform::setIoFaultHook([&](platform::IoStep step, const QString& path, qint64&) {
        synced += step == platform::IoStep::Sync && path == file;
        return 0;
    });
    s.append(record);
    EXPECT_EQ(synced, 1);
    const QByteArray before = readAll(file);
    const int64_t count = s.template countOf<R>();
    platform::setIoFaultHook([](platform::IoStep step, const QString&, qint64&) {
        return step == platform::IoStep::Sync ? EIO : 0;
    });
    EXPECT_EQ(errorOf([&] { s.append(record); }), 57);
    EXPECT_EQ(errorOf([&] { s.write(int64_t(1), record); }), 57);
    platform::setIoFaultHook({});
    EXPECT_EQ(s.template countOf<R>(), count);
    EXPECT_EQ(readAll(file), before);
}

TEST_F(FailingWriteTest, RecordsOthersReferToAreSyncedWhenWritten)
{
    {
        SCOPED_TRACE("Kassenbuch.dat");
        Schiessabend a;
        a.bezeichnung = QStringLiteral("Training");
        expectSyncedAndTakenBack(path("Kassenbuch.dat"), a);
    }
    {
        SCOPED_TRACE("scheiben.dat");
        expectSyncedAndTakenBack(path("scheiben.dat"), Scheibe{QStringLiteral("Luftgewehr"), 2.5, 0.0f});
    }
    {
        SCOPED_TRACE("teilnehmer.dat");
        expectSyncedAndTakenBack(path("teilnehmer.dat"), purchase(2));
    }
    {
        SCOPED_TRACE("veranstaltung.dat");
        Veranstaltung v;
        v.bezeichnung = QStringLiteral("Königsschießen");
        v.mehrtaegig = 1;
        expectSyncedAndTakenBack(path("veranstaltung.dat"), v);
    }
}

// A failed write whose take-back fails too leaves the file changed: the error
// says so and names the file, instead of calling it unchanged.
TEST_F(FailingWriteTest, TakeBackThatFailsIsNotCalledUnchanged)
{
    struct Case {
        const char* what;
        bool append;
        int number;
        std::function<int(platform::IoStep, qint64&, int& writes)> fault;
    };
    const Case cases[] = {
        {"overwrite cut off, old bytes cannot be put back", false, platform::ErrDiskFull,
         [](platform::IoStep step, qint64& length, int& writes) {
             if (step != platform::IoStep::Write)
                 return 0;
             if (writes++ == 0) {
                 length = 10;
                 return 0;
             }
             return ENOSPC;
         }},
        {"append cut off, file cannot be cut back", true, platform::ErrDiskFull,
         [](platform::IoStep step, qint64& length, int& writes) {
             if (step == platform::IoStep::Truncate)
                 return EIO;
             if (step == platform::IoStep::Write && writes++ == 0) {
                 length = 10;
                 return 0;
             }
             return step == platform::IoStep::Write ? ENOSPC : 0;
         }},
        {"booking not synced, old bytes cannot be put back", false, 57,
         [](platform::IoStep step, qint64&, int& writes) {
             if (step == platform::IoStep::Sync)
                 return EIO;
             return step == platform::IoStep::Write && writes++ > 0 ? EIO : 0;
         }},
    };
    ProgramState& s = ProgramState::instance();
    const QString file = path("teilnehmer.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.files.teilnehmer.closeQuietly();
        writeAll(file, purchase(1).encode());
        s.open<Teilnehmer>();
        s.recount<Teilnehmer>();
        int writes = 0;
        platform::setIoFaultHook([&](platform::IoStep step, const QString& at, qint64& length) {
            return at == file ? c.fault(step, length, writes) : 0;
        });
        QString text;
        const int number = errorOf([&] { c.append ? void(s.append(purchase(5))) : s.write(int64_t(1), purchase(5)); },
                                   &text);
        platform::setIoFaultHook({});
        EXPECT_EQ(number, c.number);
        EXPECT_FALSE(text.contains(QStringLiteral("nicht geändert"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("zurückgenommen"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("„%1“").arg(QDir::toNativeSeparators(file)))) << qPrintable(text);
        EXPECT_EQ(s.anzahl_teilnehmer, 1);
        // Repeated once the disk works again, the record is written whole.
        EXPECT_EQ(errorOf([&] { c.append ? void(s.append(purchase(5))) : s.write(int64_t(1), purchase(5)); }), 0);
        EXPECT_EQ(readAll(file), c.append ? purchase(1).encode() + purchase(5).encode() : purchase(5).encode());
    }
}

// On a real full disk: a record that would need a new block fails whole, and
// after space is freed the same booking succeeds and survives a restart.
TEST_F(FailingWriteTest, RecordsOnARealFullDisk)
{
    SmallDisk disk("64k");
    REQUIRE_SMALL_DISK(disk);
    ProgramState& s = ProgramState::instance();
    s.datenpfad = disk.path() + '/';
    s.open<Teilnehmer>();
    disk.fill();
    int error = 0;
    int booked = 0;
    QByteArray before;
    // The file's last block takes some records; the first one beyond fails.
    while (booked < 1000) {
        before = readAll(disk.filePath(QStringLiteral("teilnehmer.dat")));
        error = errorOf([&] { s.append(purchase(float(booked + 1))); });
        if (error)
            break;
        ++booked;
    }
    ASSERT_EQ(error, platform::ErrDiskFull);
    EXPECT_EQ(s.anzahl_teilnehmer, booked);
    EXPECT_EQ(readAll(disk.filePath(QStringLiteral("teilnehmer.dat"))), before);
    EXPECT_EQ(before.size(), booked * Teilnehmer::Length);

    disk.freeSpace();
    EXPECT_EQ(errorOf([&] { s.append(purchase(float(booked + 1))); }), 0);
    s.closeFiles();
    s.open<Teilnehmer>();
    s.recount<Teilnehmer>();
    ASSERT_EQ(s.anzahl_teilnehmer, booked + 1);
    for (int i = 1; i <= booked + 1; ++i)
        EXPECT_EQ(s.read<Teilnehmer>(i).serien, float(i));
}

// config.ini: the keys are changed in memory and the file is replaced once.
// Whichever step of that replace fails and whatever is answered, there is one
// failure and the file is wholly old; answered with "Wiederholen" after a
// brief failure, it is wholly new.
TEST_F(FailingWriteTest, SettingsFileReplacedOnceWhollyOldOrWhollyNew)
{
    ProgramState& s = ProgramState::instance();
    const QByteArray old = "[Global]\r\nakt.Schie\xDF" "abend=3\r\nmax_startnr=40\r\n[Eigenes]\r\nx=1\r\n";
    // Existing keys keep their lines, the missing ones follow the section's last key, in order.
    const QByteArray renewed = "[Global]\r\n"
                               "akt.Schie\xDF" "abend=8\r\n"
                               "max_startnr=41\r\n"
                               "Ausgabe Schie\xDF" "abend Jahr:=2026\r\n"
                               "Ausgabe Schie\xDF" "abend welcher:=\r\n"
                               "Ausgabe Schie\xDF" "abend Veranst:=\r\n"
                               "Pfad TXT055=\r\n"
                               "akt.Serie=0\r\n"
                               "akt_veranstaltung=0\r\n"
                               "letzte Ausgabe=0\r\n"
                               "Ausgabe Schie\xDF" "abend TLN=0\r\n"
                               "Ausgabe Schie\xDF" "abend Serientyp=0\r\n"
                               "Ausgabe Mitgliederliste=0\r\n"
                               "Ausgabe1=0\r\n"
                               "Ausgabe2=0\r\n"
                               "[Eigenes]\r\nx=1\r\n";
    s.akt_abend = 8;
    s.max_startnr = 41;
    s.ausgabe_jahr = QStringLiteral("2026");

    struct Step {
        platform::IoStep step;
        int error;
        int number;
    };
    const Step steps[] = {{platform::IoStep::Write, ENOSPC, 61}, {platform::IoStep::Sync, EIO, 75},
                          {platform::IoStep::Close, EDQUOT, 61}, {platform::IoStep::Rename, EACCES, 75}};
    for (const Step st : steps) {
        for (const faultdesk::Answer answer : {faultdesk::NextStatement, faultdesk::LeaveProcedure,
                                               faultdesk::RepeatStatement}) {
            SCOPED_TRACE(QStringLiteral("step %1, answer %2").arg(int(st.step)).arg(int(answer)).toStdString());
            writeAll(s.inidatei, old);
            int calls = 0;
            platform::setIoFaultHook([&](platform::IoStep step, const QString& file, qint64&) {
                // Fails the first time only: a brief failure.
                return step == st.step && file.contains(QStringLiteral("config.ini")) && calls++ == 0 ? st.error : 0;
            });
            faultdesk::ScopedAnswers next{answer};
            ini_readwrite(2);
            platform::setIoFaultHook({});
            ASSERT_EQ(next.failures().size(), 1);
            EXPECT_EQ(next.failures().first().number, st.number);
            EXPECT_EQ(next.failures().first().procedure, QStringLiteral("ini_readwrite"));
            EXPECT_EQ(next.failures().first().line, 50160);
            EXPECT_EQ(readAll(s.inidatei), answer == faultdesk::RepeatStatement ? renewed : old);
            EXPECT_FALSE(QFile::exists(s.inidatei + QStringLiteral(".neu")));
        }
    }

    // Without a failure: one replace, the same bytes.
    writeAll(s.inidatei, old);
    int renames = 0;
    platform::setIoFaultHook([&](platform::IoStep step, const QString& file, qint64&) {
        renames += step == platform::IoStep::Rename && file.contains(QStringLiteral("config.ini"));
        return 0;
    });
    ini_readwrite(2);
    platform::setIoFaultHook({});
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(readAll(s.inidatei), renewed);
    EXPECT_TRUE(answers.failures().isEmpty());
}

// The same on a real full disk: the settings cannot be saved, that is said
// once, and "config.ini" keeps its old bytes; with space again all is saved.
TEST_F(FailingWriteTest, SettingsFileOnARealFullDisk)
{
    SmallDisk disk("64k");
    REQUIRE_SMALL_DISK(disk);
    ProgramState& s = ProgramState::instance();
    s.datenpfad = disk.path() + '/';
    s.inidatei = s.datenpfad + QStringLiteral("config.ini");
    s.akt_abend = 3;
    s.importdatei = QStringLiteral("/home/verein/export/");
    ini_readwrite(2);
    const QByteArray old = readAll(s.inidatei);
    ASSERT_FALSE(old.isEmpty());

    disk.fill();
    s.akt_abend = 4;
    // "Prozedur verlassen" as well as "Nächste Anweisung" end the attempt.
    for (const faultdesk::Answer answer : {faultdesk::NextStatement, faultdesk::LeaveProcedure}) {
        faultdesk::ScopedAnswers next;
        next.setFallback(answer);
        ini_readwrite(2);
        ASSERT_EQ(next.failures().size(), 1);
        EXPECT_EQ(next.failures().first().number, 61);
        EXPECT_TRUE(next.failures().first().description.startsWith(QStringLiteral("Datenträger voll")));
        EXPECT_TRUE(next.failures().first().description.contains(QStringLiteral("„config.ini“")));
        EXPECT_EQ(readAll(s.inidatei), old);
        EXPECT_FALSE(QFile::exists(s.inidatei + QStringLiteral(".neu")));
    }

    disk.freeSpace();
    ini_readwrite(2);
    s.akt_abend = 0;
    ini_readwrite(1);
    EXPECT_EQ(s.akt_abend, 4);
    EXPECT_EQ(s.importdatei, QStringLiteral("/home/verein/export/"));
}

// Removing a favourite rebuilds "favoriten.dat" through "favoriten.neu": on a
// full disk the old file stays whole and open, and no temporary is left.
TEST_F(FailingWriteTest, FavouritesCompactionOnARealFullDisk)
{
    SmallDisk disk("64k");
    REQUIRE_SMALL_DISK(disk);
    ProgramState& s = ProgramState::instance();
    s.datenpfad = disk.path() + '/';
    s.open<Favorit>();
    for (int32_t n : {11, 22, 33})
        s.append(Favorit{Favorit::textOf(n)});
    disk.fill();
    EXPECT_EQ(errorOf([&] { compactFavourites(s, 22); }), platform::ErrDiskFull);
    EXPECT_EQ(readAll(disk.filePath(QStringLiteral("favoriten.dat"))), QByteArray("11      22      33      "));
    EXPECT_FALSE(QFile::exists(disk.filePath(QStringLiteral("favoriten.neu"))));
    EXPECT_EQ(s.anzahl_favoriten, 3);
    EXPECT_EQ(s.read<Favorit>(3).number(), 33.0);

    disk.freeSpace();
    compactFavourites(s, 22);
    EXPECT_EQ(readAll(disk.filePath(QStringLiteral("favoriten.dat"))), QByteArray("11      33      "));
}

// A close the system refuses (a network share or a full disk writes back at
// the latest there) is an error that names the file, never a silent success;
// the file is let go all the same, and every other file is closed too.
TEST_F(FailingWriteTest, FailedCloseIsReported)
{
    struct Case {
        int error;
        int expected;
        const char* textStart;
    };
    const Case cases[] = {
        {ENOSPC, platform::ErrDiskFull, "Datenträger voll: „scheiben.dat“"},
        {EDQUOT, platform::ErrDiskFull, "Datenträger voll: „scheiben.dat“"},
        {EIO, 57, "Ein-/Ausgabefehler beim Schließen von „scheiben.dat“"},
        {EBADF, platform::ErrPathFileAccess, "Fehler beim Schließen von „scheiben.dat“"},
    };
    ProgramState& s = ProgramState::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        s.openAll();
        s.append(Scheibe{QStringLiteral("Luftgewehr"), 2.5, 0.0f});
        platform::setIoFaultHook([&](platform::IoStep step, const QString& path, qint64&) {
            return step == platform::IoStep::Close && path.endsWith(QLatin1String("scheiben.dat")) ? c.error : 0;
        });
        QString text;
        EXPECT_EQ(errorOf([&] { s.closeFiles(); }, &text), c.expected);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.textStart))) << qPrintable(text);
        EXPECT_FALSE(s.files.scheiben.isOpen());
        EXPECT_FALSE(s.files.veranstaltung.isOpen());
        // Nothing left to fail on the second time.
        EXPECT_EQ(errorOf([&] { s.closeFiles(); }), 0);
        platform::setIoFaultHook({});
    }
}

// The rebuilt favourites replace the old file only when their close succeeded.
TEST_F(FailingWriteTest, FavouritesKeptWhenTheRebuiltFileCannotBeClosed)
{
    ProgramState& s = ProgramState::instance();
    s.open<Favorit>();
    for (int32_t n : {11, 22, 33})
        s.append(Favorit{Favorit::textOf(n)});
    platform::setIoFaultHook([](platform::IoStep step, const QString& path, qint64&) {
        return step == platform::IoStep::Close && path.endsWith(QLatin1String("favoriten.neu")) ? ENOSPC : 0;
    });
    EXPECT_EQ(errorOf([&] { compactFavourites(s, 22); }), platform::ErrDiskFull);
    platform::setIoFaultHook({});
    EXPECT_EQ(readAll(path("favoriten.dat")), QByteArray("11      22      33      "));
    EXPECT_FALSE(QFile::exists(path("favoriten.neu")));
    EXPECT_EQ(s.anzahl_favoriten, 3);
    EXPECT_EQ(s.read<Favorit>(3).number(), 33.0);
}
