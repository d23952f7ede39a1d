/*
 * Tests lvwAddRow on the list that the ListTest fixture provides. It checks where a row goes for a
 * given index and how tab-separated sub item text fills the further columns. It also checks that
 * colour and bold reach every cell and what lands in the trace. Finally it checks which failure
 * reaches FaultDesk for a duplicate key, an index out of range or a missing list. Each test queues
 * its answers in ScopedAnswers first, so a failure is recorded instead of waiting at the dialog,
 * and then checks failures() for the expected number and line.
 */
#include "fixture.h"

#include "procedure.h"

#include <QFont>

using listview::ListView;
using listview::lvwAddRow;

namespace {

// One parameter set: the test's name, the sub item text and the expected texts of columns 2 to 4.
struct SubItemsCase {
    const char* name;
    QString subItems;
    QStringList expected;  // columns 2..4
};

// Adds gtest parameters to ListTest so one test body runs over every case below.
class SubItems : public ListTest, public ::testing::WithParamInterface<SubItemsCase> {};

} // namespace

TEST_P(SubItems, FillColumnsFromTabSeparatedParts)
{
    faultdesk::ScopedAnswers answers;
    list->setColumns({QStringLiteral("DS"), QStringLiteral("Bezeichnung"), QStringLiteral("Jahr"),
                      QStringLiteral("Tage")});
    // Index 1, key k1, both icons left out and text "1" in the first column; only the sub item
    // text varies between cases.
    lvwAddRow(list, 1, QStringLiteral("k1"), std::nullopt, std::nullopt, QStringLiteral("1"), GetParam().subItems);
    ASSERT_EQ(list->rowCount(), 1);
    QTreeWidgetItem* row = list->rowAt(0);
    EXPECT_EQ(row->text(0), QStringLiteral("1"));
    EXPECT_EQ((QStringList{row->text(1), row->text(2), row->text(3)}), GetParam().expected);
    EXPECT_TRUE(answers.failures().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubItems,
    ::testing::Values(
        SubItemsCase{"HyphenInTheMiddle", QStringLiteral("Sommer\t-\tEinzel"),
                     {QStringLiteral("Sommer"), QString(), QStringLiteral("Einzel")}},
        SubItemsCase{"FewerPartsThanSubItems", QStringLiteral("Sommer"),
                     {QStringLiteral("Sommer"), QString(), QString()}},
        SubItemsCase{"MorePartsAreIgnored", QStringLiteral("a\tb\tc\td\te"),
                     {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        // Only a part that is exactly one hyphen means empty.
        SubItemsCase{"HyphenWithBlankIsText", QStringLiteral("- \t--\t-"),
                     {QStringLiteral("- "), QStringLiteral("--"), QString()}},
        SubItemsCase{"EmptyPartsStayEmpty", QStringLiteral("\t\tx"), {QString(), QString(), QStringLiteral("x")}}),
    [](const ::testing::TestParamInfo<SubItemsCase>& info) { return std::string(info.param.name); });

TEST_F(ListTest, RowsGoToTheTopWithTheirKeys)
{
    faultdesk::ScopedAnswers answers;
    list->setColumns({QStringLiteral("DS"), QStringLiteral("Bezeichnung")});
    for (int i = 1; i <= 3; ++i)
        addRow(i, QString::number(i), QStringLiteral("Scheibe %1").arg(i));
    // Each row added at index 1 lands on top, so the last one added reads first.
    EXPECT_EQ(column(0), (QStringList{"3", "2", "1"}));
    EXPECT_EQ(keys(), (QStringList{"k3", "k2", "k1"}));
    EXPECT_EQ(list->findKey(QStringLiteral("k2")), list->rowAt(1));
    // The top row, added third, reads record number 3.
    EXPECT_EQ(ListView::recordNumber(list->rowAt(0)), 3);

    // Without an index the row is appended.
    lvwAddRow(list, std::nullopt, QStringLiteral("k9"), std::nullopt, std::nullopt, QStringLiteral("9"));
    EXPECT_EQ(keys(), (QStringList{"k3", "k2", "k1", "k9"}));
    // An index in the middle.
    lvwAddRow(list, 2, QStringLiteral("k7"), std::nullopt, std::nullopt, QStringLiteral("7"));
    // Index 2 put k7 second, so lvwAddRow counts positions from 1 while rowAt counts from 0.
    EXPECT_EQ(keys(), (QStringList{"k3", "k7", "k2", "k1", "k9"}));
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST_F(ListTest, ColourAndBoldReachEverySubItem)
{
    faultdesk::ScopedAnswers answers;
    list->setColumns({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // 0x000000FF is red in the platform's BGR order.
    lvwAddRow(list, 1, QStringLiteral("k1"), std::nullopt, std::nullopt, QStringLiteral("x"),
              QStringLiteral("y\tz"), 0x000000FFu, 1);
    // With the colour left out and bold 0, this row gives plain cells to compare against.
    lvwAddRow(list, 1, QStringLiteral("k2"), std::nullopt, std::nullopt, QStringLiteral("x"),
              QStringLiteral("y\tz"), std::nullopt, 0);
    QTreeWidgetItem* coloured = list->findKey(QStringLiteral("k1"));
    QTreeWidgetItem* plain = list->findKey(QStringLiteral("k2"));
    // Every column, not only the first, must carry the colour and the bold font.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(coloured->foreground(c).color(), QColor(255, 0, 0));
        EXPECT_TRUE(ListView::cellBold(coloured, c));
        EXPECT_FALSE(ListView::cellBold(plain, c));
        EXPECT_EQ(plain->foreground(c).style(), Qt::NoBrush);
    }
}

TEST_F(ListTest, EntryAndGivenParametersAreTraced)
{
    faultdesk::ScopedAnswers answers;
    list->setColumns({QStringLiteral("DS"), QStringLiteral("Name")});
    addRow(4, QStringLiteral("4"), QStringLiteral("Meier Anna"));
    const QStringList trace = desk().trace();
    // One entry line and five parameter lines; the arguments that were not given add none.
    ASSERT_EQ(trace.size(), 6);
    EXPECT_TRUE(trace[0].endsWith(QStringLiteral(
        " [Module1] Public Sub lvwAddRow(lvw As MSComctlLib.ListView, Optional Index, Optional Key, Optional icon, "
        "Optional SmallIcon, Optional Text, Optional SubItemsText, Optional Color, Optional Bold)")))
        << trace[0].toStdString();
    // Declaration order; icons, colour and bold were left out and are not logged.
    EXPECT_EQ(trace.mid(1), (QStringList{"\tlvw:\t[TYPE]", "\tIndex:\t1", "\tKey:\tk4", "\tText:\t4",
                                         "\tSubItemsText:\tMeier Anna"}));
}

TEST_F(ListTest, DuplicateKeyGoesToTheDialog)
{
    list->setColumns({QStringLiteral("DS")});
    {
        faultdesk::ScopedAnswers answers;
        addRow(1, QStringLiteral("1"));
        EXPECT_TRUE(answers.failures().isEmpty());
    }
    // Queued before the second add, so the duplicate key failure is answered with NextStatement.
    faultdesk::ScopedAnswers answers{faultdesk::NextStatement};
    addRow(1, QStringLiteral("again"));
    ASSERT_EQ(answers.failures().size(), 1);
    const faultdesk::Failure& f = answers.failures().first();
    EXPECT_EQ(f.number, 35602);
    EXPECT_EQ(f.module, QStringLiteral("Module1"));
    EXPECT_EQ(f.procedure, QStringLiteral("lvwAddRow"));
    EXPECT_EQ(f.line, 50030);
    // Going on with the next statement leaves the row without a key.
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->rowAt(0)->text(0), QStringLiteral("again"));
    // The new row sits on top with an empty key, while k1 still finds the first row.
    EXPECT_EQ(ListView::key(list->rowAt(0)), QString());
    EXPECT_EQ(list->findKey(QStringLiteral("k1")), list->rowAt(1));
}

TEST_F(ListTest, IndexOutOfRangeAddsNothingWhenLeft)
{
    list->setColumns({QStringLiteral("DS")});
    // Two LeaveProcedure answers, one for each out-of-range call.
    faultdesk::ScopedAnswers answers{faultdesk::LeaveProcedure, faultdesk::LeaveProcedure};
    EXPECT_EQ(lvwAddRow(list, 2, QStringLiteral("k1")), nullptr);  // empty list: only 1 fits
    // Index 0 fails as well, since positions start at 1.
    EXPECT_EQ(lvwAddRow(list, 0, QStringLiteral("k1")), nullptr);
    ASSERT_EQ(answers.failures().size(), 2);
    EXPECT_EQ(answers.failures()[0].number, 35600);
    EXPECT_EQ(answers.failures()[0].line, 50020);
    // Leaving the procedure after the failure adds no row and registers no key.
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(list->findKey(QStringLiteral("k1")), nullptr);
}

TEST_F(ListTest, MissingListIsObjectNotSet)
{
    faultdesk::ScopedAnswers answers{faultdesk::LeaveProcedure};
    // A null list fails at the first numbered line, 50010, and no row is returned.
    EXPECT_EQ(lvwAddRow(nullptr, 1, QStringLiteral("k1")), nullptr);
    ASSERT_EQ(answers.failures().size(), 1);
    EXPECT_EQ(answers.failures()[0].number, 91);
    EXPECT_EQ(answers.failures()[0].line, 50010);
}

TEST_F(ListTest, NewRowsTakeTheirPlaceWhileSortingIsOn)
{
    faultdesk::ScopedAnswers answers;
    list->setColumns({QStringLiteral("Name")});
    // Sorting on column 0 ascending: each new row then takes its sorted place whatever index it
    // was given.
    list->setSort(0, true, Qt::AscendingOrder);
    for (const char* name : {"Meier", "anton", "Zander", "Berg", "meier"})
        lvwAddRow(list, 1, std::nullopt, std::nullopt, std::nullopt, QString::fromLatin1(name));
    // Case-insensitive; of two equal texts the one added later (at position 1) comes first.
    EXPECT_EQ(column(0), (QStringList{"anton", "Berg", "meier", "Meier", "Zander"}));
    // Reversing the order re-sorts the existing rows, and the equal pair meier and Meier keeps its
    // relative order.
    list->setSortOrder(Qt::DescendingOrder);
    lvwAddRow(list, 1, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Kunz"));
    EXPECT_EQ(column(0), (QStringList{"Zander", "meier", "Meier", "Kunz", "Berg", "anton"}));
}
