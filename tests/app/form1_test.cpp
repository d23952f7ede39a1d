/*
 * Exercises the main window Form1 with gtest and QTest, each fixture test running the program in a
 * fresh temporary directory. SetUp makes that directory current and resets the ProgramState
 * singleton, the window registry and the member-import hook, so no state carries over between
 * tests. Tests build a Form1, usually call Form_Load, then click buttons or close the window and
 * inspect files, counts and settings. faultdesk::ScopedAnswers records every failure that reaches
 * the error dialog and every EndProgram call, and answers the dialog's questions.
 * platform::setIoFaultHook injects errno values or observes I/O steps on chosen files, and must be
 * cleared straight after the action it targets.
 */
#include "faultdesk.h"
#include "form1.h"
#include "memberimport.h"
#include "module1.h"
#include "procedure.h"
#include "filedialog.h"
#include "messagebox.h"
#include "windowsetup.h"
#include "programstate.h"
#include "safeio.h"
#include "windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using app::Form1;
using store::ProgramState;

namespace {

// The seven record files the start-up creates and opens; the empty-start and sync-order tests walk
// this list.
const char* const RecordFiles[] = {"Kassenbuch.dat", "mitglieder.dat", "scheiben.dat", "teilnehmer.dat",
                                   "favoriten.dat", "startnr.dat", "veranstaltung.dat"};

// A missing or unreadable file yields an empty array, so callers cannot tell it from an empty
// file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper only returns from this helper on failure; the calling test goes on
// and fails later on the missing contents. Truncate makes this a full replacement.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each test starts the program in a fresh directory of its own.
class Form1Test : public ::testing::Test {
protected:
    // The order matters: the directory is remembered before it is switched, and the start-up takes
    // the current directory as its data path, which the empty-start test checks.
    void SetUp() override
    {
#ifdef RANGELEDGER_DEVELOPMENT
        // GTEST_SKIP returns from SetUp and leaves previousDir empty, which TearDown checks before
        // restoring anything.
        GTEST_SKIP() << "a development build starts in its fixed data directory";
#endif
        ASSERT_TRUE(dir.isValid());
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        ProgramState::instance().reset();
        store::WindowRegistry::instance().clear();
        Form1::setMemberImport({});
    }
    void TearDown() override
    {
        // Empty means SetUp skipped or failed before switching the directory, so there is nothing
        // to undo.
        if (previousDir.isEmpty())
            return;
        store::WindowRegistry::instance().clear();
        Form1::setMemberImport({});
        ProgramState::instance().reset();
        QDir::setCurrent(previousDir);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString previousDir;
    // Collects failures and EndProgram calls for the whole test; tests that need other answers
    // open a nested ScopedAnswers of their own.
    faultdesk::ScopedAnswers answers;
};

} // namespace

TEST_F(Form1Test, WindowAndButtons)
{
    Form1 form;
    EXPECT_EQ(form.objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zielkasse V1.0"));
    EXPECT_EQ(form.size(), QSize(824, 599));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));

    struct Button {
        const char* name;
        const char* caption;
        // Worked example: a width of 84 pixels is 1260 twips / 15.
        QRect place; // pixels: twips / 15
    };
    const Button buttons[] = {
        {"Command1", "Ende", QRect(16, 20, 84, 43)},
        {"Command2", "Erfassungen", QRect(100, 20, 121, 43)},
        {"Command3(0)", "Ausgaben", QRect(221, 20, 84, 43)},
        {"Command5", "Scheibenarten", QRect(305, 20, 133, 43)},
        {"Command4", "Mitglieder importieren", QRect(575, 20, 212, 43)},
        {"Command6", "Veranstaltungen", QRect(577, 66, 210, 37)},
    };
    // The count catches any extra button that the table below does not list.
    EXPECT_EQ(form.findChildren<QPushButton*>().size(), 6);
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        // Buttons are looked up by object name, including the "(0)" of the array-style Command3.
        QPushButton* button = form.button(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(button->geometry(), b.place);
        EXPECT_EQ(button->font().family(), QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 9.75);
    }
}

TEST_F(Form1Test, StartInEmptyDirectoryCreatesFilesAndTemp)
{
    {
        Form1 form;
        form.Form_Load();
        EXPECT_TRUE(answers.failures().isEmpty());
        const ProgramState& s = ProgramState::instance();
        // The data path is the current directory with a trailing slash, and the settings file lies
        // inside it.
        EXPECT_EQ(s.datenpfad, dir.path() + '/');
        EXPECT_EQ(s.inidatei, dir.path() + QStringLiteral("/config.ini"));
        // These are the defaults used when no config.ini exists yet.
        EXPECT_EQ(s.seitenhoehe_cm, 29.0f);
        EXPECT_EQ(s.seitenbreite_cm, 21.0f);
        EXPECT_EQ(s.kopien, 1.0f);
        EXPECT_EQ(s.druckerindex, 0.0f);
        EXPECT_EQ(s.anzahl_abende + s.anzahl_mitglieder + s.anzahl_scheiben, 0.0f);
        EXPECT_EQ(s.anzahl_teilnehmer + s.anzahl_favoriten + s.anzahl_startnr + s.anzahl_veranstaltungen, 0);
        for (const char* name : RecordFiles) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(QFileInfo(path(QString::fromLatin1(name))).isFile());
            EXPECT_EQ(QFileInfo(path(QString::fromLatin1(name))).size(), 0);
        }
        EXPECT_TRUE(s.files.kassenbuch.isOpen() && s.files.veranstaltung.isOpen());
        // Evenings and purchase lines reach the disk with every write.
        EXPECT_TRUE(s.files.kassenbuch.durable() && s.files.teilnehmer.durable());
        // Compared with the two files above, this shows durability is chosen per file and not for
        // all seven.
        EXPECT_FALSE(s.files.mitglieder.durable());
        EXPECT_TRUE(QFileInfo(path("temp")).isDir());
        // No settings file before the first shutdown.
        EXPECT_FALSE(QFile::exists(path("config.ini")));
    }

    // A second start leaves "temp" and what is in it.
    writeAll(path("temp/keep"), "x");
    // The singleton outlives the destroyed form, so it is reset to act as a new process; the
    // directory and its files remain.
    ProgramState::instance().reset();
    Form1 again;
    again.Form_Load();
    EXPECT_TRUE(answers.failures().isEmpty());
    EXPECT_EQ(readAll(path("temp/keep")), QByteArray("x"));
}

TEST_F(Form1Test, CountsComeFromTheFilesAtStart)
{
    // Sizes give the counts: mitglieder.dat is 4 × 61 bytes and gives 4 records; teilnehmer.dat is
    // 3 × 103 bytes plus 102 and gives 3, so a partial trailing record is not counted.
    writeAll(path("Kassenbuch.dat"), QByteArray(745, '\1'));
    writeAll(path("mitglieder.dat"), QByteArray(61 * 4, '\1'));
    // 41 bytes hold no whole target-type record, so the expected count is 0.
    writeAll(path("scheiben.dat"), QByteArray(41, '\1'));
    writeAll(path("teilnehmer.dat"), QByteArray(103 * 3 + 102, '\1'));
    writeAll(path("favoriten.dat"), QByteArray(8 * 5, '\1'));
    writeAll(path("startnr.dat"), QByteArray(6 * 6, '\1'));
    writeAll(path("veranstaltung.dat"), QByteArray(54 * 2, '\1'));
    Form1 form;
    form.Form_Load();
    const ProgramState& s = ProgramState::instance();
    EXPECT_EQ(s.anzahl_abende, 10.0f);
    EXPECT_EQ(s.anzahl_mitglieder, 4.0f);
    EXPECT_EQ(s.anzahl_scheiben, 0.0f);
    EXPECT_EQ(s.anzahl_teilnehmer, 3);
    EXPECT_EQ(s.anzahl_favoriten, 5);
    EXPECT_EQ(s.anzahl_startnr, 6);
    EXPECT_EQ(s.anzahl_veranstaltungen, 2);
    // Opening changes no file.
    EXPECT_EQ(QFileInfo(path("Kassenbuch.dat")).size(), 745);
}

TEST_F(Form1Test, EndWritesSettingsEndsAndTheNextStartReadsThem)
{
    {
        Form1 form;
        form.Form_Load();
        form.show();
        ProgramState& s = ProgramState::instance();
        // These values are set after Form_Load, so only the shutdown can carry them into
        // config.ini.
        s.akt_abend = 7;
        s.ausgabe_jahr = QStringLiteral("2004");
        s.kopien = 3.0f;
        QTest::mouseClick(form.button("Command1"), Qt::LeftButton);
        EXPECT_EQ(answers.endProgramCalls(), 1);
        EXPECT_TRUE(answers.failures().isEmpty());
        // Ending hides the main window as well as writing the settings.
        EXPECT_FALSE(form.isVisible());
        // The end closed the record files.
        EXPECT_FALSE(s.files.kassenbuch.isOpen());
        EXPECT_FALSE(s.files.teilnehmer.isOpen());
        const QByteArray ini = readAll(path("config.ini"));
        // The settings start with the [Global] section and use CRLF line ends; on failure the
        // file's text is printed.
        EXPECT_TRUE(ini.startsWith("[Global]\r\nAusgabe Schie\xDF" "abend Jahr:=2004\r\n")) << ini.constData();
        EXPECT_TRUE(ini.contains("\r\nakt.Schie\xDF" "abend=7\r\n"));
        // Closing again does not write again.
        form.close();
        EXPECT_EQ(answers.endProgramCalls(), 1);
    }
    // The first run's end is recorded in FaultDesk; this clears it before the second start in the
    // same process.
    faultdesk::FaultDesk::instance().resetProgramEnded();

    ProgramState::instance().reset();
    Form1 again;
    again.Form_Load();
    // akt_abend and ausgabe_jahr round-trip through config.ini, but kopien does not.
    EXPECT_EQ(ProgramState::instance().akt_abend, 7);
    EXPECT_EQ(ProgramState::instance().ausgabe_jahr, QStringLiteral("2004"));
    // Not a setting: starts at 1 again.
    EXPECT_EQ(ProgramState::instance().kopien, 1.0f);
}

TEST_F(Form1Test, CloseBoxShutsDownLikeEnd)
{
    Form1 form;
    form.Form_Load();
    form.show();
    ProgramState::instance().max_startnr = 42;
    // close() returns true, so the close box is accepted and the same shutdown as "Ende" runs.
    EXPECT_TRUE(form.close());
    EXPECT_EQ(answers.endProgramCalls(), 1);
    EXPECT_TRUE(readAll(path("config.ini")).contains("\r\nmax_startnr=42\r\n"));
}

// "Ende" closes the files where the error dialog can still name one the system
// could not store; whatever the answer, the program ends. Ending from the
// error dialog shows such a failure before the process goes.
TEST_F(Form1Test, FileThatCannotBeClosedAtTheEndIsNamed)
{
    struct Case {
        faultdesk::Answer answer;
        int endCalls;
    };
    // Whatever the dialog answer, the test expects exactly one end call, including
    // RepeatStatement.
    const Case cases[] = {
        {faultdesk::RepeatStatement, 1},
        {faultdesk::NextStatement, 1},
        {faultdesk::LeaveProcedure, 1},
        {faultdesk::EndProgram, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // A nested ScopedAnswers per case, so the queued answer and the failure list belong to
        // this iteration only.
        faultdesk::ScopedAnswers local;
        local.queue(c.answer);
        ProgramState::instance().reset();
        Form1 form;
        form.Form_Load();
        form.show();
        // Only closing scheiben.dat fails; returning 0 lets every other step go through unchanged.
        platform::setIoFaultHook([](platform::IoStep step, const QString& file, qint64&) {
            return step == platform::IoStep::Close && file.endsWith(QLatin1String("scheiben.dat")) ? ENOSPC : 0;
        });
        QTest::mouseClick(form.button("Command1"), Qt::LeftButton);
        // The hook is cleared at once, so the next iteration's reset and Form_Load are not
        // affected.
        platform::setIoFaultHook({});
        ASSERT_EQ(local.failures().size(), 1);
        // Number, procedure and line label are those reported from Form_QueryUnload during
        // shutdown.
        EXPECT_EQ(local.failures()[0].number, 61);
        EXPECT_EQ(local.failures()[0].procedure, QStringLiteral("Form_QueryUnload"));
        EXPECT_EQ(local.failures()[0].line, 50015);
        EXPECT_EQ(local.endProgramCalls(), c.endCalls);
        // The failure on scheiben.dat does not stop the remaining files from being closed.
        EXPECT_FALSE(ProgramState::instance().files.veranstaltung.isOpen());
    }

    // Ended from the error dialog: the files are closed on the way out.
    ProgramState::instance().reset();
    Form1 form;
    form.Form_Load();
    // The recorder captures message-box texts in place of showing them.
    platform::MessageRecorder messages;
    platform::setIoFaultHook([](platform::IoStep step, const QString& file, qint64&) {
        return step == platform::IoStep::Close && file.endsWith(QLatin1String("scheiben.dat")) ? ENOSPC : 0;
    });
    // Calls EndProgram directly, as the error dialog's end choice would, with no shutdown from the
    // window first.
    faultdesk::FaultDesk::instance().EndProgram();
    platform::setIoFaultHook({});
    // Exactly one message, naming the file whose close failed.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Datenträger voll: „scheiben.dat“")))
        << qPrintable(messages.texts().first());
    EXPECT_FALSE(ProgramState::instance().files.kassenbuch.isOpen());
}

// "Ende" on a full disk: one failure for "config.ini", whatever is answered,
// the old file stays whole, and the program ends all the same.
TEST_F(Form1Test, EndOnAFullDiskReportsTheSettingsOnce)
{
    const QByteArray old = "[Global]\r\nakt.Schie\xDF" "abend=2\r\n";
    // Both non-ending answers are tried; in each case one failure is reported and the program
    // still ends.
    for (const faultdesk::Answer answer : {faultdesk::NextStatement, faultdesk::LeaveProcedure}) {
        SCOPED_TRACE(int(answer));
        faultdesk::ScopedAnswers local;
        // Every question is answered the same way, so a second failure for the same file would
        // show up in the list.
        local.setFallback(answer);
        ProgramState::instance().reset();
        writeAll(path("config.ini"), old);
        Form1 form;
        form.Form_Load();
        form.show();
        ProgramState::instance().akt_abend = 5;
        platform::setIoFaultHook([](platform::IoStep step, const QString& file, qint64&) {
            // contains() also matches the config.ini.neu name that the settings are written under,
            // as the sync test shows.
            return step == platform::IoStep::Write && file.contains(QLatin1String("config.ini")) ? ENOSPC : 0;
        });
        QTest::mouseClick(form.button("Command1"), Qt::LeftButton);
        platform::setIoFaultHook({});
        ASSERT_EQ(local.failures().size(), 1);
        EXPECT_EQ(local.failures()[0].number, 61);
        EXPECT_EQ(local.failures()[0].procedure, QStringLiteral("ini_readwrite"));
        // The old settings survive byte for byte because the failed write happens on the side
        // file, not on config.ini itself.
        EXPECT_EQ(readAll(path("config.ini")), old);
        EXPECT_EQ(local.endProgramCalls(), 1);
        // Record files are closed even though the settings could not be written.
        EXPECT_FALSE(ProgramState::instance().files.teilnehmer.isOpen());
    }
}

// "Ende" syncs every record file before it replaces "config.ini": the
// settings never point at records that are not on the disk.
TEST_F(Form1Test, EndSyncsTheRecordFilesBeforeTheSettings)
{
    Form1 form;
    form.Form_Load();
    form.show();
    QStringList synced;
    // Only records the order of Sync steps; returning 0 lets every step succeed.
    platform::setIoFaultHook([&](platform::IoStep step, const QString& file, qint64&) {
        if (step == platform::IoStep::Sync)
            synced << QFileInfo(file).fileName();
        return 0;
    });
    QTest::mouseClick(form.button("Command1"), Qt::LeftButton);
    platform::setIoFaultHook({});
    EXPECT_TRUE(answers.failures().isEmpty());
    // The settings are synced under their temporary name before replacing config.ini.
    const qsizetype settings = synced.indexOf(QStringLiteral("config.ini.neu"));
    ASSERT_GE(settings, 0) << qPrintable(synced.join(u' '));
    for (const char* name : RecordFiles) {
        const qsizetype at = synced.indexOf(QString::fromLatin1(name));
        EXPECT_GE(at, 0) << name;
        // Each record file must appear in the list and be synced before the settings.
        EXPECT_LT(at, settings) << name;
    }
}

TEST_F(Form1Test, FailingStartStepsGoThroughTheErrorDialog)
{
    // "temp" cannot be made where a file of that name stands; the record file
    // cannot be opened where a folder stands.
    writeAll(path("temp"), "not a folder");
    // A directory named like the record file makes the open of that file fail.
    QDir(dir.path()).mkdir(QStringLiteral("Kassenbuch.dat"));
    // Every failure is answered with "next statement", so the start-up goes on past each one.
    answers.setFallback(faultdesk::NextStatement);
    Form1 form;
    form.Form_Load();

    ASSERT_EQ(answers.failures().size(), 3);
    struct Expected {
        int number;
        int line;
    };
    // The failures in the order the start-up meets them, each with the number and line label the
    // test expects.
    const Expected expected[] = {{75, 50020}, {75, 50060}, {52, 50070}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers.failures()[i].number, expected[i].number);
        EXPECT_EQ(answers.failures()[i].module, QStringLiteral("Form1"));
        EXPECT_EQ(answers.failures()[i].procedure, QStringLiteral("Form_Load"));
        EXPECT_EQ(answers.failures()[i].line, expected[i].line);
    }
    // The skipped file stays closed and fails on use; the others are open.
    const ProgramState& s = ProgramState::instance();
    EXPECT_FALSE(s.files.kassenbuch.isOpen());
    EXPECT_TRUE(s.files.mitglieder.isOpen());
    EXPECT_TRUE(s.files.veranstaltung.isOpen());
    // Using the file that was never opened throws rather than returning a count.
    EXPECT_THROW(s.files.kassenbuch.count(), platform::RuntimeError);
}

TEST_F(Form1Test, LeavingTheStartUpSkipsTheRest)
{
    writeAll(path("temp"), "not a folder");
    // Leaving the procedure at the first failure (temp) skips every later start-up step, so
    // mitglieder.dat is never even created.
    answers.queue(faultdesk::LeaveProcedure);
    Form1 form;
    form.Form_Load();
    EXPECT_EQ(answers.failures().size(), 1);
    EXPECT_FALSE(ProgramState::instance().files.mitglieder.isOpen());
    EXPECT_FALSE(QFile::exists(path("mitglieder.dat")));
}

TEST_F(Form1Test, ButtonsShowTheirWindowsModelessAndBringOpenOnesForward)
{
    struct Case {
        const char* button;
        const char* window;
    };
    const Case cases[] = {
        {"Command2", "Form2"}, {"Command3(0)", "Form5"}, {"Command5", "Form3"}, {"Command6", "form4"}};
    Form1 form;
    form.Form_Load();
    form.show();
    QMap<QString, int> made;
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.window);
        // The factory counts how often each window is built, so reuse can be told from rebuilding.
        store::WindowRegistry::instance().registerWindow(name, [&made, name] {
            ++made[name];
            auto* w = new QWidget;
            w->setObjectName(name);
            return w;
        });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QString name = QString::fromLatin1(c.window);
        QTest::mouseClick(form.button(c.button), Qt::LeftButton);
        QWidget* window = store::WindowRegistry::instance().find(name);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(made[name], 1);

        // A second click brings the same window forward.
        window->showMinimized();
        QTest::mouseClick(form.button(c.button), Qt::LeftButton);
        EXPECT_EQ(store::WindowRegistry::instance().find(name), window);
        EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
        EXPECT_EQ(made[name], 1);

        // Closed, it is made afresh on the next click.
        window->close();
        // The registry entry disappears only after the event loop has handled the close, hence the
        // wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return store::WindowRegistry::instance().find(name) == nullptr; }));
        QTest::mouseClick(form.button(c.button), Qt::LeftButton);
        // After the close, the next click builds a new window: the factory count rises to 2.
        EXPECT_EQ(made[name], 2);
    }
    // All four are open side by side with the main window.
    for (const Case& c : cases)
        EXPECT_TRUE(store::WindowRegistry::instance().find(QString::fromLatin1(c.window))->isVisible());
    // Opening the four windows leaves the main window visible, so none of them replaces it.
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(answers.failures().isEmpty());
}

// The registry finds any open widget by object name, including one that its factory did not build.
TEST_F(Form1Test, AWindowOpenedElsewhereIsBroughtForwardNotMadeAgain)
{
    Form1 form;
    form.Form_Load();
    int made = 0;
    store::WindowRegistry::instance().registerWindow(QStringLiteral("Form3"), [&made] {
        ++made;
        return new QWidget;
    });
    auto* open = new QWidget;
    open->setObjectName(QStringLiteral("Form3"));
    // Delete-on-close destroys the widget on close, after which find returns null.
    open->setAttribute(Qt::WA_DeleteOnClose);
    open->show();
    QTest::mouseClick(form.button("Command5"), Qt::LeftButton);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(store::WindowRegistry::instance().find(QStringLiteral("Form3")), open);
    open->close();
    QTRY_VERIFY(store::WindowRegistry::instance().find(QStringLiteral("Form3")) == nullptr);
    QTest::mouseClick(form.button("Command5"), Qt::LeftButton);
    EXPECT_EQ(made, 1);
}

// SetUp emptied the registry and the member-import hook, so these clicks find nothing to open.
TEST_F(Form1Test, ButtonsWithoutAWindowDoNothing)
{
    Form1 form;
    form.Form_Load();
    struct Case {
        const char* button;
        const char* entry;
    };
    const Case cases[] = {
        {"Command2", "[Form1] Private Sub Command2_Click()"},
        {"Command3(0)", "[Form1] Private Sub Command3_Click(Index As Integer)"},
        {"Command4", "[Form1] Private Sub Command4_Click()"},
        {"Command5", "[Form1] Private Sub Command5_Click()"},
        {"Command6", "[Form1] Private Sub Command6_Click()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QTest::mouseClick(form.button(c.button), Qt::LeftButton);
        const QStringList trace = faultdesk::FaultDesk::instance().trace();
        // The part of the trace entry before the last space is not compared; only its end is.
        EXPECT_TRUE(trace[0].endsWith(QLatin1Char(' ') + QString::fromLatin1(c.entry))) << trace[0].toStdString();
        if (QByteArray(c.button) == "Command3(0)") {
            // The array-style handler logs its Index argument in the second trace entry.
            EXPECT_EQ(trace[1], QStringLiteral("\tIndex:\t0"));
        }
    }
    EXPECT_TRUE(answers.failures().isEmpty());
    EXPECT_EQ(answers.endProgramCalls(), 0);
}

TEST_F(Form1Test, MemberImportRunsInsideCommand4Click)
{
    Form1 form;
    form.Form_Load();
    QWidget* parentSeen = nullptr;
    QString procedureSeen;
    Form1::setMemberImport([&](faultdesk::Procedure& p, QWidget* parent) {
        parentSeen = parent;
        procedureSeen = p.module() + '.' + p.name();
        // The step runs under the procedure with line label 50010; the raised error 53 becomes one
        // failure attributed to Command4_Click.
        p(50010, [] { platform::raiseError(53); });
    });
    QTest::mouseClick(form.button("Command4"), Qt::LeftButton);
    EXPECT_EQ(parentSeen, &form);
    EXPECT_EQ(procedureSeen, QStringLiteral("Form1.Command4_Click"));
    ASSERT_EQ(answers.failures().size(), 1);
    EXPECT_EQ(answers.failures()[0].procedure, QStringLiteral("Command4_Click"));
}

namespace {

// One startnr.dat record of 6 bytes: the member number as a little-endian int32, then the start
// number as a little-endian int16. For example, 1001 gives E9 03 00 00.
QByteArray startPair(int32_t mitgliedsnr, int16_t startnr)
{
    QByteArray b(6, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(mitgliedsnr) >> (8 * i)) & 0xff);
    b[4] = char(uint16_t(startnr) & 0xff);
    b[5] = char(uint16_t(startnr) >> 8);
    return b;
}

// An export line without a start number (field 2 empty): numbers come from the table.
QByteArray memberLine(const QByteArray& name, const QByteArray& mitgliedsnr)
{
    // Fields are separated by semicolons; the member number is the last field, and the third
    // field, the start number, is left empty.
    return "1000001;08154711;;Dr.;" + name + ";Max;650312;A;1,5;Hauptstr. 1;12345;Musterstadt;;01.01.1990;"
           + mitgliedsnr + "\r\n";
}

} // namespace

// "startnr.dat" outlives a crash, the max_startnr of "config.ini" does not: the
// start takes the higher of the two and never lowers the setting.
TEST_F(Form1Test, StartRaisesMaxStartnrToTheTable)
{
    struct Case {
        const char* ini;
        int16_t expected;
    };
    // The table's highest start number is 15: a setting of 10 is raised to 15, a setting of 20
    // stays, and without a setting the start takes 15.
    const Case cases[] = {
        {"[Global]\r\nmax_startnr=10\r\n", 15},
        {"[Global]\r\nmax_startnr=20\r\n", 20},
        {"", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        ProgramState::instance().reset();
        writeAll(path("config.ini"), c.ini);
        // Written before Form_Load, as though an earlier run had left it behind.
        writeAll(path("startnr.dat"), startPair(1001, 3) + startPair(1002, 15) + startPair(1003, 7));
        Form1 form;
        form.Form_Load();
        EXPECT_EQ(ProgramState::instance().max_startnr, c.expected);
        EXPECT_TRUE(answers.failures().isEmpty());
    }
}

// An import hands out 11 and 12, then the program dies before its orderly end;
// the next start's import must not give 11 again.
TEST_F(Form1Test, NumbersHandedOutBeforeACrashAreNotHandedOutAgain)
{
    writeAll(path("config.ini"), "[Global]\r\nmax_startnr=10\r\n");
    writeAll(path("TXT055.DAT"), memberLine("Eins", "1001") + memberLine("Zwei", "1002"));
    {
        Form1 form;
        form.Form_Load();
        // The import reads the export from this path; starting at max_startnr 10, it hands out 11
        // and 12.
        masterdata::txt055pfad() = path("TXT055.DAT");
        masterdata::txt055import(ProgramState::instance());
        ASSERT_EQ(ProgramState::instance().max_startnr, 12);
        ASSERT_EQ(readAll(path("startnr.dat")), startPair(1001, 11) + startPair(1002, 12));
    }
    // Killed: no "Ende", "config.ini" keeps 10.
    ProgramState::instance().reset();
    Form1 again;
    again.Form_Load();
    // The import file is rewritten with a third member who has no start number yet.
    writeAll(path("TXT055.DAT"), memberLine("Eins", "1001") + memberLine("Zwei", "1002") + memberLine("Drei", "1003"));
    masterdata::txt055import(ProgramState::instance());
    // The path is cleared so that it does not reach later tests.
    masterdata::txt055pfad().clear();
    // Because the start raised max_startnr to 12 from the table, member 1003 gets 13, and 11 and
    // 12 stay with their owners.
    EXPECT_EQ(readAll(path("startnr.dat")), startPair(1001, 11) + startPair(1002, 12) + startPair(1003, 13));
    EXPECT_EQ(ProgramState::instance().max_startnr, 13);
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST(Module1, DevelopmentChecks)
{
    // This is a plain test with no fixture: no directory switch, only the answers are scoped.
    faultdesk::ScopedAnswers answers;
#ifdef RANGELEDGER_DEVELOPMENT
    EXPECT_TRUE(app::IsIDE());
#else
    EXPECT_FALSE(app::IsIDE());
    EXPECT_TRUE(app::developmentDataDirectory().isEmpty());
#endif
    bool flag = false;
    // DebugHack sets the flag and returns true; the trace shows the parameter as it was on entry,
    // False.
    EXPECT_TRUE(app::DebugHack(flag));
    EXPECT_TRUE(flag);
    const QStringList trace = faultdesk::FaultDesk::instance().trace();
    EXPECT_TRUE(trace[0].endsWith(QStringLiteral(" [Module1] Public Function DebugHack(bIsDebug As Boolean) As Boolean")));
    EXPECT_EQ(trace[1], QStringLiteral("\tbIsDebug:\tFalse"));
}

// The program's own windows, as app::registerWindows plugs them in.
// Disabled while deleting a list view that holds rows trips the undefined
// behaviour check (listview's destructor); enable with that fixed.
TEST_F(Form1Test, RegisteredWindowsOpenFromTheirButtons)
{
    // The program's real windows replace the test factories of the other tests.
    app::registerWindows();
    Form1 form;
    form.Form_Load();
    form.show();
    struct Case {
        const char* button;
        const char* window;
    };
    for (const Case c : {Case{"Command2", "Form2"}, Case{"Command5", "Form3"}, Case{"Command6", "form4"}}) {
        SCOPED_TRACE(c.button);
        QTest::mouseClick(form.button(c.button), Qt::LeftButton);
        QWidget* window = store::WindowRegistry::instance().find(QString::fromLatin1(c.window));
        ASSERT_NE(window, nullptr);
        // The class name of the opened window ends in the registered name, including the
        // lower-case form4.
        EXPECT_TRUE(QString::fromLatin1(window->metaObject()->className()).endsWith(QString::fromLatin1(c.window)));
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST_F(Form1Test, ClosingLosesWhatTheCashBookHasNotSaved)
{
    app::registerWindows();
    Form1 form;
    form.Form_Load();
    form.show();
    QTest::mouseClick(form.button("Command2"), Qt::LeftButton);
    QWidget* cashBook = store::WindowRegistry::instance().find(QStringLiteral("Form2"));
    ASSERT_NE(cashBook, nullptr);
    auto* name = cashBook->findChild<QLineEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(name, nullptr);
    // Enabled by hand so that the key clicks reach the field.
    name->setEnabled(true);
    QTest::keyClicks(name, QStringLiteral("Sommerfest"));

    form.close();
    EXPECT_EQ(answers.endProgramCalls(), 1);
    // Typed but unsaved text is not written; only the settings file appears on close.
    EXPECT_EQ(QFileInfo(path("Kassenbuch.dat")).size(), 0);
    EXPECT_TRUE(QFile::exists(path("config.ini")));
}

TEST_F(Form1Test, CancelledMemberImportChangesNothing)
{
    app::registerWindows();
    Form1 form;
    form.Form_Load();
    // A marker value that a cancelled import must leave untouched.
    ProgramState::instance().importdatei = QStringLiteral("/nowhere/");
    platform::MessageRecorder messages;
    // An empty file name stands for a cancelled file dialog.
    platform::FileDialogs::setHook([](const platform::FileDialogRequest&) { return QString(); });
    QTest::mouseClick(form.button("Command4"), Qt::LeftButton);
    platform::FileDialogs::clearHook();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Import abgebrochen. Keine Mitglieder eingelesen!")});
    EXPECT_EQ(ProgramState::instance().importdatei, QStringLiteral("/nowhere/"));
    EXPECT_TRUE(answers.failures().isEmpty());
}

// The whole window, frame included, stands in the centre of the screen.
TEST_F(Form1Test, CentredWithItsFrame)
{
    Form1 form;
    form.Form_Load();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect screen = form.screen()->availableGeometry();
    // The test platform draws a frame; a window centred without it stands that much off.
    ASSERT_GT(form.frameGeometry().height(), form.geometry().height());
    auto centred = [&] {
        const QRect frame = form.frameGeometry();
        // A window wider than the test screen is kept on it by the platform.
        const bool fitsAcross = frame.width() <= screen.width();
        // A tolerance of one pixel allows for rounding when the size difference is odd.
        return std::abs(frame.center().y() - screen.center().y()) <= 1
               && (!fitsAcross || std::abs(frame.center().x() - screen.center().x()) <= 1);
    };
    EXPECT_TRUE(QTest::qWaitFor(centred)) << "frame " << form.frameGeometry().x() << "," << form.frameGeometry().y()
                                          << " " << form.frameGeometry().width() << "x"
                                          << form.frameGeometry().height() << " on a screen of " << screen.width()
                                          << "x" << screen.height();
}
