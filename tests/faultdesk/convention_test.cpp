/*
 * Tests the Procedure convention. Each statement runs as a numbered lambda through a Procedure
 * object. When one throws, the desk records the failure, writes a protocol to the log and takes an
 * answer; here the answers come from ScopedAnswers instead of a dialog. The answer decides whether
 * the statement is repeated, the procedure goes on with the next one, the procedure is left, or
 * the program ends. Program imitates a few procedures of a program, and the tests check which
 * statements ran, the recorded failures, the log, the trace and the end-program actions.
 */
#include "fixture.h"
#include "procedure.h"

#include "runtimeerror.h"

#include <stdexcept>
#include <vector>

using faultdesk::Procedure;

namespace {

// A small program whose procedures follow the convention. `failures` says how
// often the risky statement fails (-1: always).
struct Program {
    // done lists the statements that ran, in order; the tests compare against it.
    QStringList done;
    int failures = 0;
    // folder is where Form_Unload writes its settings file.
    QString folder;

    void risky()
    {
        // A positive count goes down by one on each failure, so risky succeeds after that many
        // failures. -1 never reaches 0 and fails every time.
        if (failures != 0) {
            if (failures > 0)
                --failures;
            platform::raiseError(53, QStringLiteral("Datei nicht gefunden"));
        }
    }

    void Command1_Click()
    {
        Procedure p("Form1", "Command1_Click", "Private Sub Command1_Click()");
        p(50010, [&] { done << "a"; });
        p(50020, [&] { risky(); done << "b"; });
        p(50030, [&] { done << "c"; });
    }

    // A function returns what it holds when it is left.
    int summe()
    {
        Procedure p("Module1", "summe", "Public Function summe() As Integer");
        int result = 0;
        p(50010, [&] { result = 5; });
        // If risky fails, result stays 5. Leaving returns 5, while going on adds 1 to give 6. Once
        // the failures are used up, 99 + 1 gives 100.
        p(50020, [&] { risky(); result = 99; });
        p(50030, [&] { result += 1; });
        return result;
    }

    void zeigeAbend(int abend)
    {
        Procedure p("Form2", "zeigeAbend", "Private Sub zeigeAbend(abend As Integer)");
        // The parameter is written to the trace as a tab-separated line right after the
        // procedure's own line.
        p.param("abend", abend);
        p(50010, [&] { risky(); done << "callee"; });
        p(50020, [&] { done << "callee 2"; });
    }

    void Form_Load()
    {
        Procedure p("Form2", "Form_Load", "Private Sub Form_Load()");
        p(50010, [&] { done << "before"; });
        p(50020, [&] { zeigeAbend(3); });
        p(50030, [&] { done << "after"; });
    }

    // The closing logic of the main window: writes the settings.
    void Form_Unload()
    {
        Procedure p("Form1", "Form_Unload", "Private Sub Form_Unload(Cancel As Integer)");
        p.param("Cancel", 0);
        // These are the settings an ended program must never write.
        p(50010, [&] {
            QFile ini(folder + "/config.ini");
            if (ini.open(QIODevice::WriteOnly))
                ini.write("[Global]\r\n");
            done << "settings written";
        });
    }
};

// Counts protocols by their header text, one per failure that was asked about.
int protocolsIn(const QByteArray& log)
{
    return int(log.count("F E H L E R P R O T O K O L L vom FaultDesk"));
}

} // namespace

TEST_F(FaultDeskTest, AnswersActOnTheFailingStatement)
{
    const struct {
        const char* name;
        int failures;
        std::initializer_list<int> answers;
        QStringList done;
        int dialogs;
    } cases[] = {
        {"repeat, fails once", 1, {faultdesk::RepeatStatement}, {"a", "b", "c"}, 1},
        {"repeat, fails always", -1, {0, 0, 0, faultdesk::LeaveProcedure}, {"a"}, 4},
        {"next statement", -1, {faultdesk::NextStatement}, {"a", "c"}, 1},
        {"leave", -1, {faultdesk::LeaveProcedure}, {"a"}, 1},
        {"other value counts as leave", -1, {7}, {"a"}, 1},
        {"negative value counts as leave", -1, {-1}, {"a"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is removed before each case, so the protocol count covers that case alone.
        QFile::remove(path("rangeledger.EPT"));
        faultdesk::ScopedAnswers answers(c.answers);
        Program program;
        program.failures = c.failures;
        program.Command1_Click();
        EXPECT_EQ(program.done, c.done);
        ASSERT_EQ(answers.failures().size(), c.dialogs);
        // Every queued answer has been used, so no case took fewer dialogs than it set up.
        EXPECT_EQ(answers.pending(), 0);
        for (const faultdesk::Failure& f : answers.failures()) {
            EXPECT_EQ(f.number, 53);
            EXPECT_EQ(f.description, "Datei nicht gefunden");
            EXPECT_EQ(f.module, "Form1");
            EXPECT_EQ(f.procedure, "Command1_Click");
            EXPECT_EQ(f.line, 50020);
        }
        // The log grows by one protocol per dialog.
        EXPECT_EQ(protocolsIn(readAll(path("rangeledger.EPT"))), c.dialogs);
        EXPECT_EQ(answers.endProgramCalls(), 0);
    }
}

TEST_F(FaultDeskTest, FunctionLeftReturnsWhatItHolds)
{
    faultdesk::ScopedAnswers answers{faultdesk::LeaveProcedure, faultdesk::NextStatement};
    Program program;
    // Two failures meet the two queued answers on the first two calls; the third call runs
    // cleanly.
    program.failures = 2;
    EXPECT_EQ(program.summe(), 5);
    EXPECT_EQ(program.summe(), 6);
    EXPECT_EQ(program.summe(), 100);
}

TEST_F(FaultDeskTest, LeaveInCalledProcedureLetsTheCallerGoOn)
{
    faultdesk::ScopedAnswers answers{faultdesk::LeaveProcedure};
    Program program;
    program.failures = -1;
    program.Form_Load();
    // Leaving ends only zeigeAbend. Form_Load goes on with its next statement.
    EXPECT_EQ(program.done, (QStringList{"before", "after"}));
    ASSERT_EQ(answers.failures().size(), 1);
    EXPECT_EQ(answers.failures().at(0).module, "Form2");
    EXPECT_EQ(answers.failures().at(0).procedure, "zeigeAbend");
    EXPECT_EQ(answers.failures().at(0).line, 50010);
    // The trace keeps both entries; nothing is removed on return.
    EXPECT_EQ(desk().trace(), (QStringList{"14:03:22 [Form2] Private Sub zeigeAbend(abend As Integer)",
                                           "\tabend:\t3", "14:03:22 [Form2] Private Sub Form_Load()"}));
}

TEST_F(FaultDeskTest, EndProgramStopsEverythingWithoutClosingLogic)
{
    QFile records(path("teilnehmer.dat"));
    ASSERT_TRUE(records.open(QIODevice::WriteOnly));
    records.write("booked");
    int actions = 0;
    {
        faultdesk::ScopedAnswers answers{faultdesk::EndProgram};
        // Stands in for the program's own end handling, which closes record files. It must run
        // exactly once.
        const int id = desk().addEndProgramAction([&] {
            ++actions;
            records.close();
        });
        Program program;
        program.folder = dir.path();
        program.failures = -1;
        program.Command1_Click();
        // After the program has ended, neither Form_Unload nor Form_Load runs a statement.
        program.Form_Unload();    // the window's closing logic: skipped
        program.Form_Load();
        EXPECT_EQ(program.done, QStringList{"a"});
        EXPECT_EQ(answers.endProgramCalls(), 1);
        EXPECT_EQ(answers.failures().size(), 1);
        EXPECT_TRUE(desk().programEnded());
        desk().removeEndProgramAction(id);
    }
    // programEnded returns to false once ScopedAnswers goes out of scope.
    EXPECT_FALSE(desk().programEnded());
    EXPECT_EQ(actions, 1);
    // Record files closed with what was written, settings not written.
    EXPECT_FALSE(records.isOpen());
    EXPECT_EQ(readAll(path("teilnehmer.dat")), "booked");
    EXPECT_FALSE(QFile::exists(path("config.ini")));
}

TEST_F(FaultDeskTest, EndProgramEndsTheProcessAtOnce)
{
    // The real thing, in a child process: end actions run, then the process ends
    // with code 0 before any closing logic.
    const QString marker = path("closed");
    const QString ini = path("config.ini");
    // Runs in a child process. Clearing the end-program handler lets the real ending happen.
    // std::exit(1) is reached only if ending failed to stop the process, and then the exit code
    // would not match 0.
    EXPECT_EXIT(
        {
            desk().setAnswerSource([](const faultdesk::Failure&) { return faultdesk::EndProgram; });
            desk().setEndProgramHandler({});
            desk().addEndProgramAction([marker] {
                QFile f(marker);
                if (f.open(QIODevice::WriteOnly))
                    f.write("closed");
            });
            Program program;
            program.folder = QFileInfo(ini).absolutePath();
            program.failures = -1;
            program.Command1_Click();
            program.Form_Unload();
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readAll(marker), "closed");
    // The marker shows the action ran; the missing settings file shows Form_Unload did not.
    EXPECT_FALSE(QFile::exists(ini));
}

TEST_F(FaultDeskTest, StandardLibraryFailuresCountAsRunTimeErrors)
{
    faultdesk::ScopedAnswers answers{faultdesk::NextStatement, faultdesk::NextStatement};
    QStringList done;
    Procedure p("Module1", "rw_num", "Public Sub rw_num(wert, fk)");
    // vector::at throws std::out_of_range, which is recorded as number 9 with a non-empty
    // description.
    p(50010, [&] {
        std::vector<int> v(2);
        done << QString::number(v.at(5));
    });
    // A std::runtime_error becomes number 5, with its what() text as the description.
    p(50020, [&] { throw std::runtime_error("kaputt"); });
    p(50030, [&] { done << "c"; });
    EXPECT_EQ(done, QStringList{"c"});
    ASSERT_EQ(answers.failures().size(), 2);
    EXPECT_EQ(answers.failures().at(0).number, 9);
    EXPECT_EQ(answers.failures().at(0).line, 50010);
    EXPECT_FALSE(answers.failures().at(0).description.isEmpty());
    EXPECT_EQ(answers.failures().at(1).number, 5);
    EXPECT_EQ(answers.failures().at(1).description, "kaputt");
    EXPECT_EQ(answers.failures().at(1).line, 50020);
}

TEST_F(FaultDeskTest, LeftProcedureRunsNoFurtherStatement)
{
    faultdesk::ScopedAnswers answers;
    Procedure p("Module1", "IsIDE", "Public Function IsIDE() As Boolean");
    int runs = 0;
    EXPECT_TRUE(p(50010, [&] { ++runs; }));
    // After leave(), a statement call returns false without running, and line() still gives the
    // last statement that ran.
    p.leave();
    EXPECT_FALSE(p(50020, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(p.line(), 50010);
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST_F(FaultDeskTest, FailureWhileTheDialogIsUpIsLoggedAndLeft)
{
    // Another window's procedure fails while the user still looks at the dialog.
    Program other;
    other.failures = -1;
    int asked = 0;
    // On the first question, another procedure fails while the answer is still pending. That
    // nested failure is logged but not asked about, so asked stays 1 and zeigeAbend is left at
    // once.
    desk().setAnswerSource([&](const faultdesk::Failure&) {
        if (++asked == 1)
            other.zeigeAbend(1);
        return int(faultdesk::NextStatement);
    });
    Program program;
    program.failures = -1;
    program.Command1_Click();
    desk().setAnswerSource({});

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(program.done, (QStringList{"a", "c"}));
    EXPECT_TRUE(other.done.isEmpty());
    // The nested failure does not replace the failure being answered.
    EXPECT_EQ(desk().lastFailure().procedure, "Command1_Click");
    const QByteArray log = readAll(path("rangeledger.EPT"));
    EXPECT_EQ(protocolsIn(log), 2);
    EXPECT_TRUE(log.contains("Prozedur:\tzeigeAbend\r\n"));
}
