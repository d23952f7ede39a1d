/*
 * Tests how FaultDesk records procedure entries and parameter lines in its trace, which lists the
 * newest line first. Procedure objects and direct CallStack and CallStackParam calls each add
 * lines. An entry line reads as the clock's HH:mm:ss, the module in brackets and the declaration.
 * Each parameter sits below its entry as a tab-indented name and value. The trace keeps at most 40
 * lines, and renderValue turns each kind of value into its text.
 */
#include "fixture.h"
#include "procedure.h"

#include <QLabel>
#include <QPointer>
#include <QTime>

using faultdesk::Procedure;

namespace {

void queryUnload(int Cancel, int UnloadMode)
{
    Procedure p("Form1", "Form_QueryUnload",
                "Private Sub Form_QueryUnload(Cancel As Integer, UnloadMode As Integer)");
    // Parameters are given last to first; since the trace lists newest first, they read in
    // declaration order.
    p.param("UnloadMode", UnloadMode).param("Cancel", Cancel);
}

// Optional AccountForHeaders: logged only when the caller gave it.
void columnWidth(std::optional<bool> AccountForHeaders)
{
    Procedure p("Module1", "LVColumnWidth",
                "Public Sub LVColumnWidth(oListView As MSComctlLib.ListView, Optional AccountForHeaders As Boolean = False)");
    // An omitted optional argument adds no line at all.
    if (AccountForHeaders)
        p.param("AccountForHeaders", *AccountForHeaders);
    // Given last, so the type placeholder line reads directly below the entry.
    p.param("oListView", faultdesk::typeParam);
}

} // namespace

TEST_F(FaultDeskTest, EntryReadsTimeModuleAndDeclaration)
{
    desk().setClock([] { return QDateTime(QDate(2004, 3, 27), QTime(9, 5, 7)); });
    Procedure p("Form2", "Command4_Click", "Private Sub Command4_Click()");
    EXPECT_EQ(desk().trace(), QStringList{"09:05:07 [Form2] Private Sub Command4_Click()"});
}

TEST_F(FaultDeskTest, EntryTimeIsTheLocalTimeOfDay)
{
    desk().setClock({});
    const QTime before = QTime::currentTime();
    desk().CallStack("[Module1] Public Function IsIDE() As Boolean");
    const QTime after = QTime::currentTime();
    const QString entry = desk().trace().first();
    // The first 8 characters hold the HH:mm:ss time, and the rest must match exactly.
    ASSERT_EQ(entry.mid(8), " [Module1] Public Function IsIDE() As Boolean");
    const QTime logged = QTime::fromString(entry.left(8), "HH:mm:ss");
    ASSERT_TRUE(logged.isValid()) << qPrintable(entry);
    // If midnight passed between the two readings, before would be later than after and the range
    // check would be meaningless.
    if (after < before)
        GTEST_SKIP() << "midnight passed";
    // before is cut to whole seconds because the logged time has no milliseconds.
    EXPECT_GE(logged, QTime(before.hour(), before.minute(), before.second()));
    EXPECT_LE(logged, after);
}

TEST_F(FaultDeskTest, FortyFirstEntryPushesOutTheOldest)
{
    // 41 entries into a 40-line trace: p1 falls out and p41 is the newest.
    for (int i = 1; i <= 41; ++i)
        desk().CallStack(QStringLiteral("[Module1] Public Sub p%1()").arg(i));
    const QStringList trace = desk().trace();
    ASSERT_EQ(trace.size(), 40);
    EXPECT_EQ(trace.first(), "14:03:22 [Module1] Public Sub p41()");
    EXPECT_EQ(trace.last(), "14:03:22 [Module1] Public Sub p2()");

    // Parameter lines count as entries too.
    queryUnload(0, 1);
    EXPECT_EQ(desk().trace().size(), 40);
    EXPECT_EQ(desk().trace().last(), "14:03:22 [Module1] Public Sub p5()");
}

TEST_F(FaultDeskTest, ParametersReadInDeclarationOrderBelowTheirEntry)
{
    desk().CallStack("[Form2] Private Sub Command4_Click()");
    queryUnload(0, 1);
    const QStringList expected{
        "14:03:22 [Form1] Private Sub Form_QueryUnload(Cancel As Integer, UnloadMode As Integer)",
        "\tCancel:\t0",
        "\tUnloadMode:\t1",
        "14:03:22 [Form2] Private Sub Command4_Click()",
    };
    EXPECT_EQ(desk().trace(), expected);
}

TEST_F(FaultDeskTest, OptionalParameterLeftOutGivesNoLineAndTypedParameterReadsType)
{
    columnWidth(std::nullopt);
    columnWidth(true);
    const QString entry = "14:03:22 [Module1] Public Sub LVColumnWidth(oListView As MSComctlLib.ListView, "
                          "Optional AccountForHeaders As Boolean = False)";
    const QStringList expected{
        entry, "\toListView:\t[TYPE]", "\tAccountForHeaders:\tTrue",
        entry, "\toListView:\t[TYPE]",
    };
    EXPECT_EQ(desk().trace(), expected);
}

TEST_F(FaultDeskTest, ObjectParameterReadsNothingOrItsClass)
{
    QLabel label;
    // An empty QPointer yields a null QObject pointer, which reads [NOTHING].
    QPointer<QObject> none;
    Procedure p("Module1", "schrift_in_bildfeld", "Public Sub schrift_in_bildfeld(bild As Object, ziel As Object)");
    p.paramObject("ziel", none.data()).param("bild", &label);
    const QStringList expected{
        "14:03:22 [Module1] Public Sub schrift_in_bildfeld(bild As Object, ziel As Object)",
        "\tbild:\t[OBJECT:QLabel]",
        "\tziel:\t[NOTHING]",
    };
    EXPECT_EQ(desk().trace(), expected);
}

TEST_F(FaultDeskTest, ValuesRenderInTheirTextForm)
{
    QLabel label;
    // Lists of any element type read [ARRAY], whole doubles such as 12.0 drop their decimals, and
    // dates read day.month.year.
    const struct {
        QVariant value;
        QString text;
    } cases[] = {
        {QVariant(), "[EMPTY]"},
        {QVariant::fromValue(nullptr), "[NULL]"},
        {QVariantList{1, 2}, "[ARRAY]"},
        {QStringList{"a"}, "[ARRAY]"},
        {QVariant::fromValue(QList<int>{1, 2}), "[ARRAY]"},
        {QString("Müller"), "Müller"},
        {QString(), ""},
        {42, "42"},
        {-7, "-7"},
        {7.5, "7,5"},          // the regional decimal comma (tests pin German)
        {12.0, "12"},
        {true, "True"},
        {false, "False"},
        {QDate(2004, 3, 1), "01.03.2004"},
        {QVariant::fromValue(static_cast<QObject*>(nullptr)), "[NOTHING]"},
        {QVariant::fromValue(static_cast<QObject*>(&label)), "[OBJECT:QLabel]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(faultdesk::FaultDesk::renderValue(c.value), c.text) << qPrintable(c.value.typeName());
}

TEST_F(FaultDeskTest, ParameterWithoutAnyEntryStillLands)
{
    // With no entry yet, the parameter line still lands at the top of the trace.
    desk().CallStackParam("x", QVariant(1));
    EXPECT_EQ(desk().trace(), QStringList{"\tx:\t1"});
}

// Short texts and whole numbers are kept in the trace line itself, longer texts
// shared; however a value was kept and whatever its line held before, it reads
// the same. Every slot of the trace is reused several times here, each time by
// a value kept another way than the one before.
TEST_F(FaultDeskTest, TextsAndNumbersReadTheSameHoweverTheyAreKept)
{
    const QString tabbed = QStringLiteral("Müller Hans\t3\tLuftgewehr\t12,50");
    // Empty, short, tabbed, 56- and 57-character, long and NUL-led texts give the slots values of
    // many sizes; the NUL text must read whole, not cut.
    const QList<QString> texts{
        QString(),
        QStringLiteral("k1"),
        tabbed,
        QString(56, u'ä'),
        QString(57, u'ß'),
        tabbed.repeated(10),
        QString(1, QChar(0)) + QStringLiteral("nach NUL"),
    };
    // Zero, a negative value and both ends of the 32-bit range.
    const QList<int> numbers{0, -7, 2147483647, -2147483647 - 1};
    const QString entry = QStringLiteral("14:03:22 [Module1] Public Sub p()");
    // A parameter on an empty trace is the newest line until an entry comes.
    desk().CallStackParam("x", QStringLiteral("vorab"));
    QStringList expected{"\tx:\tvorab"};  // newest first
    // Sixty rounds of two lines each cycle the 40-line trace three times over.
    for (int round = 0; round < 60; ++round) {
        Procedure p("Module1", "p", "Public Sub p()");
        QString line;
        // Rounds rotate between a QString, a QStringView and an int, so each reused slot gets a
        // different kind of value from the one before.
        switch (round % 3) {
        case 0: {
            const QString& text = texts[round % texts.size()];
            p.param("Text", text);
            line = "\tText:\t" + text;
            break;
        }
        case 1: {
            // The offset of 3 gives the view rounds different texts from the string rounds.
            const QString& text = texts[(round + 3) % texts.size()];
            p.param("Text", QStringView(text));
            line = "\tText:\t" + text;
            break;
        }
        default: {
            const int number = numbers[round % numbers.size()];
            p.param("Index", number);
            line = "\tIndex:\t" + QString::number(number);
            break;
        }
        }
        expected.prepend(line);
        expected.prepend(entry);
        // Only the newest 40 expected lines are compared, matching the trace limit.
        ASSERT_EQ(desk().trace(), expected.mid(0, 40)) << "round " << round;
    }
}
