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

// config.ini: whichever key's write, sync, close or rename fails, the failure
// reaches the error dialog as such and the file on disk is always a whole
// file - the old one or a complete new one - never a torn or empty one.
TEST_F(FailingWriteTest, SettingsFileSurvivesAFailureAtEveryKey)
{
    ProgramState& s = ProgramState::instance();
    writeAll(s.inidatei, "[Global]\r\nakt.Schie\xDF" "abend=3\r\nmax_startnr=40\r\n[Eigenes]\r\nx=1\r\n");
    ini_readwrite(1);
    const int keys = int(settingsKeys().size());
    struct Step {
        platform::IoStep step;
        int error;
        int number;
    };
    for (const Step st : {Step{platform::IoStep::Write, ENOSPC, 61}, Step{platform::IoStep::Sync, EIO, 75},
                          Step{platform::IoStep::Close, EDQUOT, 61}, Step{platform::IoStep::Rename, EACCES, 75}}) {
        for (int failing = 0; failing < keys; ++failing) {
            SCOPED_TRACE(QStringLiteral("step %1, key %2").arg(int(st.step)).arg(failing).toStdString());
            writeAll(s.inidatei, "[Global]\r\nakt.Schie\xDF" "abend=3\r\nmax_startnr=40\r\n[Eigenes]\r\nx=1\r\n");
            s.akt_abend = 8;
            s.max_startnr = 41;
            s.ausgabe_jahr = QStringLiteral("2026");
            int call = 0;
            platform::setIoFaultHook([&](platform::IoStep step, const QString& file, qint64&) {
                if (step != st.step || !file.contains(QStringLiteral("config.ini")))
                    return 0;
                // One call of this step per key: fail the chosen key's.
                return call++ == failing ? st.error : 0;
            });
            faultdesk::ScopedAnswers next{faultdesk::NextStatement};
            ini_readwrite(2);
            platform::setIoFaultHook({});
            ASSERT_EQ(next.failures().size(), 1);
            EXPECT_EQ(next.failures().first().number, st.number);
            EXPECT_FALSE(QFile::exists(s.inidatei + QStringLiteral(".neu")));

            // Every other key was written; the failed one kept its old value.
            ProgramState& r = s;
            const int16_t abend = r.akt_abend, maxnr = r.max_startnr;
            const QString jahr = r.ausgabe_jahr;
            ini_readwrite(1);
            EXPECT_EQ(r.akt_abend, failing == 4 ? 3 : 8);
            EXPECT_EQ(r.max_startnr, failing == 6 ? 40 : 41);
            EXPECT_EQ(r.ausgabe_jahr, failing == 0 ? QString() : QStringLiteral("2026"));
            EXPECT_TRUE(readAll(s.inidatei).endsWith("[Eigenes]\r\nx=1\r\n"));
            r.akt_abend = abend;
            r.max_startnr = maxnr;
            r.ausgabe_jahr = jahr;
        }
    }
}

// The same on a real full disk: the settings cannot be saved, each key says
// so, and "config.ini" keeps its old bytes; with space again all is saved.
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
    {
        faultdesk::ScopedAnswers next;
        next.setFallback(faultdesk::NextStatement);
        ini_readwrite(2);
        ASSERT_EQ(next.failures().size(), settingsKeys().size());
        for (const auto& f : next.failures()) {
            EXPECT_EQ(f.number, 61) << qPrintable(f.procedure + f.description);
            EXPECT_TRUE(f.description.startsWith(QStringLiteral("Datenträger voll")));
        }
    }
    EXPECT_EQ(readAll(s.inidatei), old);
    EXPECT_FALSE(QFile::exists(s.inidatei + QStringLiteral(".neu")));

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
