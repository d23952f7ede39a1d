/*
 * Checks, line by line, the text protocol that FaultDesk builds after a failure. It has a header,
 * the failure description, the call stack taken from the trace and the system info, with every
 * line ending in CR LF. failOnce produces one known failure, expectedProtocol gives the lines it
 * must read, and crlfLines splits the text while checking the line endings. Later tests cover
 * other platform values, the NUL cut of LPSTRToVBString and the month-first date under any locale.
 * They also cover the appended .EPT log with its per-user fallback, and saving to .ERR with its
 * confirmation and overwrite question.
 */
#include "fixture.h"
#include "procedure.h"

#include "runtimeerror.h"

#include <QDir>
#include <QLocale>

using faultdesk::Procedure;

namespace {

// The 70-dash rule that separates every section of the protocol.
const QString Rule = QString(70, '-');

// One failure in Command4_Click, line 50020, after an entry of Form_QueryUnload.
void failOnce()
{
    {
        // The inner block closes this procedure, so its entry and parameters stay in the trace as
        // the older entry below the failing one.
        Procedure p("Form1", "Form_QueryUnload",
                    "Private Sub Form_QueryUnload(Cancel As Integer, UnloadMode As Integer)");
        // Parameters are given last to first; the trace lists newest first, so they then read in
        // declaration order.
        p.param("UnloadMode", 1).param("Cancel", 0);
    }
    Procedure p("Form2", "Command4_Click", "Private Sub Command4_Click()");
    p(50010, [] {});
    p(50020, [] { throw platform::RuntimeError(53, QStringLiteral("Datei nicht gefunden")); });
}

// Only the platform and build lines vary between the system info cases; failOnce and the fixture
// clock fix everything else.
QStringList expectedProtocol(const QString& platformLine, const QString& buildLine)
{
    return {
        Rule,
        "F E H L E R P R O T O K O L L vom FaultDesk",
        Rule,
        "rangeledger  V1.0.0 - Fehlermeldung",
        Rule,
        "FEHLERBESCHREIBUNG:",
        "          Fehler-Nr:\t53 (Datei nicht gefunden)",
        "          Modul:\tForm2",
        "          Prozedur:\tCommand4_Click",
        "          Zeilen-Nr.:\t50020",
        "          Datum/Uhrzeit:\t03-27-2004 / 14:03:22",
        Rule,
        "CALLSTACK:",
        "          14:03:22 [Form2] Private Sub Command4_Click()",
        "          14:03:22 [Form1] Private Sub Form_QueryUnload(Cancel As Integer, UnloadMode As Integer)",
        "          \tCancel:\t0",
        "          \tUnloadMode:\t1",
        Rule,
        "SYSTEMINFO:",
        platformLine,
        "          Version:\t5.1",
        buildLine,
        Rule,
    };
}

// The protocol split at CR LF; fails when any line ends otherwise.
QStringList crlfLines(const QString& text)
{
    EXPECT_TRUE(text.endsWith("\r\n"));
    QStringList lines = text.split("\r\n");
    // split leaves an empty last item after the closing CR LF; dropping it keeps only real lines.
    lines.removeLast();
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains('\n') || line.contains('\r')) << qPrintable(line);
    return lines;
}

int protocolsIn(const QByteArray& log)
{
    // Each protocol has its title line exactly once, so counting titles counts the protocols in a
    // log.
    return int(log.count("F E H L E R P R O T O K O L L vom FaultDesk"));
}

} // namespace

TEST_F(FaultDeskTest, ProtocolOfOneFailureLineByLine)
{
    // The single LeaveProcedure answer ends the failing procedure, so exactly one failure is
    // recorded.
    faultdesk::ScopedAnswers answers{faultdesk::LeaveProcedure};
    failOnce();
    ASSERT_EQ(answers.failures().size(), 1);
    EXPECT_EQ(desk().programInfo(), "rangeledger  V1.0.0");
    EXPECT_EQ(crlfLines(desk().BuildProtocol()),
              expectedProtocol("          Plattform:\tWindows NT", "          Build:\t2600   Service Pack 2"));
}

TEST_F(FaultDeskTest, ProtocolSystemInfoForOtherPlatformsAndServicePackWithoutNul)
{
    // Platform ids 1 and 0 have names, while 3 and -1 leave the field empty. A service pack
    // without a NUL prints as nothing after the build, matching LPSTRToVBString.
    const struct {
        int platformId;
        QString servicePack;
        QString platformLine;
        QString buildLine;
    } cases[] = {
        {1, QString("A") + QChar(0), "          Plattform:\tWindows 95", "          Build:\t2600   A"},
        {0, QString(QChar(0)), "          Plattform:\tWin32s", "          Build:\t2600   "},
        {3, "no terminator", "          Plattform:\t", "          Build:\t2600   "},
        {-1, QString("x") + QChar(0), "          Plattform:\t", "          Build:\t2600   x"},
    };
    faultdesk::ScopedAnswers answers;
    failOnce();
    for (const auto& c : cases) {
        faultdesk::SystemInfo info;
        info.platformId = c.platformId;
        info.major = 5;
        info.minor = 1;
        // A build with no high bits set reads 2600, just as the fixture's 0x10000 + 2600 does.
        info.build = 2600;
        info.servicePack = c.servicePack;
        desk().setSystemInfo(info);
        EXPECT_EQ(crlfLines(desk().BuildProtocol()), expectedProtocol(c.platformLine, c.buildLine))
            << c.platformId;
    }
}

TEST_F(FaultDeskTest, ProtocolDateIsMonthFirstWhateverTheLocale)
{
    faultdesk::ScopedAnswers answers;
    failOnce();
    // The default locale is saved and restored so later tests do not run under Japanese or German.
    const QLocale saved;
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Japanese),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        EXPECT_TRUE(desk().BuildProtocol().contains("          Datum/Uhrzeit:\t03-27-2004 / 14:03:22\r\n"))
            << qPrintable(locale.name());
    }
    QLocale::setDefault(saved);

    // A one-digit day and the last seconds before midnight check the zero padding: 12-05-1999 /
    // 23:59:09.
    desk().setClock([] { return QDateTime(QDate(1999, 12, 5), QTime(23, 59, 9)); });
    EXPECT_TRUE(desk().BuildProtocol().contains("          Datum/Uhrzeit:\t12-05-1999 / 23:59:09\r\n"));
}

TEST_F(FaultDeskTest, LpstrCutsAtTheFirstNul)
{
    // Only the text before the first NUL counts, and a string with no NUL at all gives an empty
    // result rather than its whole text.
    EXPECT_EQ(faultdesk::LPSTRToVBString(QString("Service Pack 3") + QChar(0) + "x" + QChar(0)), "Service Pack 3");
    EXPECT_EQ(faultdesk::LPSTRToVBString(QString(QChar(0)) + "x"), "");
    EXPECT_EQ(faultdesk::LPSTRToVBString("no nul"), "");
    EXPECT_EQ(faultdesk::LPSTRToVBString(""), "");
}

TEST_F(FaultDeskTest, RealSystemInfoComesFromTheKernel)
{
    // Reads the running system instead of the fixture's values.
    const faultdesk::SystemInfo info = faultdesk::SystemInfo::query();
#ifdef Q_OS_WIN
    // Windows NT's line, Windows 10 and 11 among them; no service pack since.
    EXPECT_EQ(info.platformId, 2);
    EXPECT_GE(info.major, 6);
    EXPECT_GT(info.build, 0);
    // On Windows the raw service pack text still ends in its NUL terminator.
    EXPECT_TRUE(info.servicePack.endsWith(QChar(0)));
#else
    EXPECT_EQ(info.platformId, 3);
    EXPECT_GT(info.major, 0);
    EXPECT_TRUE(faultdesk::LPSTRToVBString(info.servicePack).startsWith("Linux "));
#endif
    // In either case the raw text holds at most 128 characters.
    EXPECT_LE(info.servicePack.size(), 128);
}

TEST_F(FaultDeskTest, LogFileGetsOneProtocolPerFailureAndIsNeverShortened)
{
    const QString log = path("rangeledger.EPT");
    // The earlier content must survive, which shows the log is appended to and not rewritten.
    writeFile(log, "earlier\r\n");
    faultdesk::ScopedAnswers answers;
    failOnce();
    const QByteArray once = readAll(log);
    const QByteArray protocol = desk().BuildProtocol().toLatin1();
    // Each protocol is written followed by one more CR LF, so protocols in the log are separated
    // by an empty line.
    EXPECT_EQ(once, "earlier\r\n" + protocol + "\r\n");
    failOnce();
    const QByteArray twice = readAll(log);
    EXPECT_TRUE(twice.startsWith(once));
    EXPECT_EQ(protocolsIn(twice), 2);
    EXPECT_EQ(desk().lastLogPath(), log);
}

TEST_F(FaultDeskTest, LogFileIsWindows1252)
{
    faultdesk::ScopedAnswers answers;
    Procedure p("Form2", "Command4_Click", "Private Sub Command4_Click()");
    p(50010, [] { throw platform::RuntimeError(6, QStringLiteral("Überlauf")); });
    EXPECT_TRUE(readAll(path("rangeledger.EPT")).contains("Fehler-Nr:\t6 (\xDC" "berlauf)\r\n"));
}

TEST_F(FaultDeskTest, UnwritableProgramFolderPutsTheLogIntoThePerUserFolder)
{
    // A program folder that cannot hold files (it is a file), even for root.
    writeFile(path("bin"), "not a folder");
    // The log goes next to the executable, so an executable path inside a plain file makes the
    // program folder unwritable.
    desk().setExecutablePath(path("bin/rangeledger"));
    // One queued answer for each of the two failures that follow.
    faultdesk::ScopedAnswers answers{faultdesk::NextStatement, faultdesk::NextStatement};
    failOnce();
    failOnce();
    const QString fallback = path("peruser/rangeledger.EPT");
    EXPECT_EQ(desk().lastLogPath(), fallback);
    EXPECT_EQ(protocolsIn(readAll(fallback)), 2);

    // Neither folder writable: the answer is still asked for and nothing breaks.
    desk().setFallbackFolder(path("bin/peruser"));
    failOnce();
    EXPECT_EQ(answers.failures().size(), 3);
    // An empty lastLogPath shows that no log file could be written this time.
    EXPECT_TRUE(desk().lastLogPath().isEmpty());
}

TEST_F(FaultDeskTest, SavingWritesTheProtocolAndConfirms)
{
    faultdesk::ScopedAnswers answers;
    failOnce();
    platform::MessageRecorder messages;
    const QString err = path("rangeledger.ERR");
    // No .ERR file exists yet, so there is no overwrite question, only the confirmation with an OK
    // button.
    EXPECT_EQ(desk().saveProtocol(), err);
    EXPECT_EQ(readAll(err), desk().BuildProtocol().toLatin1() + "\r\n");
    EXPECT_EQ(messages.texts(),
              QStringList{"Das Fehlerprotokoll wurde in die Datei '" + QDir::toNativeSeparators(err) + "' geschrieben !"});
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().at(0).buttons, platform::MsgButtons::Ok);
}

TEST_F(FaultDeskTest, SavingOverExistingFileAsksFirst)
{
    faultdesk::ScopedAnswers answers;
    failOnce();
    const QString err = path("rangeledger.ERR");
    writeFile(err, "old protocol");

    {
        platform::MessageRecorder messages;
        // Answering No leaves the old file untouched, and saveProtocol returns an empty path.
        messages.queue(platform::MsgAnswer::No);
        EXPECT_TRUE(desk().saveProtocol().isEmpty());
        EXPECT_EQ(readAll(err), "old protocol");
        EXPECT_EQ(messages.texts(), QStringList{"Vorhandene Datei '" + QDir::toNativeSeparators(err) + "' überschreiben ?"});
        EXPECT_EQ(messages.shown().at(0).buttons, platform::MsgButtons::YesNo);
    }
    {
        platform::MessageRecorder messages;
        // With Yes the same question comes first, then the file is replaced and the save is
        // confirmed.
        messages.queue(platform::MsgAnswer::Yes);
        EXPECT_EQ(desk().saveProtocol(), err);
        EXPECT_EQ(readAll(err), desk().BuildProtocol().toLatin1() + "\r\n");
        EXPECT_EQ(messages.texts(),
                  (QStringList{"Vorhandene Datei '" + QDir::toNativeSeparators(err) + "' überschreiben ?",
                               "Das Fehlerprotokoll wurde in die Datei '" + QDir::toNativeSeparators(err)
                                   + "' geschrieben !"}));
    }
}

TEST_F(FaultDeskTest, SavingWithUnwritableProgramFolderGoesToThePerUserFolder)
{
    writeFile(path("bin"), "not a folder");
    desk().setExecutablePath(path("bin/rangeledger"));
    faultdesk::ScopedAnswers answers;
    failOnce();
    platform::MessageRecorder messages;
    const QString err = path("peruser/rangeledger.ERR");
    EXPECT_EQ(desk().saveProtocol(), err);
    EXPECT_EQ(protocolsIn(readAll(err)), 1);
    EXPECT_EQ(messages.texts(),
              QStringList{"Das Fehlerprotokoll wurde in die Datei '" + QDir::toNativeSeparators(err) + "' geschrieben !"});

    // Nowhere to write: one error message, no file, no crash.
    desk().setFallbackFolder(path("bin/peruser"));
    messages.clear();
    EXPECT_TRUE(desk().saveProtocol().isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    // A failed save shows a critical message in place of the confirmation.
    EXPECT_EQ(messages.shown().at(0).icon, platform::MsgIcon::Critical);
    EXPECT_TRUE(messages.texts().at(0).startsWith("Das Fehlerprotokoll konnte nicht in die Datei '"));
}
