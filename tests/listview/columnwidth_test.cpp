#include "fixture.h"

#include "procedure.h"

#include <QHeaderView>

using listview::LVColumnWidth;

TEST_F(ListTest, ColumnsGrowToTheirTextsNeverBelowTheLayout)
{
    faultdesk::ScopedAnswers answers;
    list->setColumns({QStringLiteral("DS"), QStringLiteral("Bezeichnung"),
                      QStringLiteral("Ein sehr langer Spaltenkopf")},
                     {450, 450, 450});
    addRow(1, QStringLiteral("1"), QStringLiteral("Ein langer Name einer Scheibe mit Text\tx"));
    LVColumnWidth(list, false);
    EXPECT_EQ(list->columnWidth(0), 30);  // short text: the layout stays
    const int name = list->columnWidth(1);
    EXPECT_GT(name, list->fontMetrics().horizontalAdvance(QStringLiteral("Ein langer Name einer Scheibe mit Text")));
    EXPECT_EQ(list->columnWidth(2), 30);  // header not counted

    LVColumnWidth(list, true);
    EXPECT_EQ(list->columnWidth(1), std::max(name, list->header()->sectionSizeHint(1)));
    EXPECT_GE(list->columnWidth(2),
              list->fontMetrics().horizontalAdvance(QStringLiteral("Ein sehr langer Spaltenkopf")));

    // After a refill with short texts the columns shrink back to the layout.
    list->clearRows();
    addRow(1, QStringLiteral("1"), QStringLiteral("a\tb"));
    LVColumnWidth(list, false);
    EXPECT_EQ(list->columnWidth(1), 30);
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST_F(ListTest, ColumnWidthFailsSilentlyAndIsTraced)
{
    faultdesk::ScopedAnswers answers;
    LVColumnWidth(nullptr, true);
    EXPECT_TRUE(answers.failures().isEmpty());
    const QStringList trace = desk().trace();
    ASSERT_EQ(trace.size(), 3);
    EXPECT_TRUE(trace[0].endsWith(QStringLiteral(" [Module1] Public Sub LVColumnWidth(oListView As "
                                                 "MSComctlLib.ListView, Optional AccountForHeaders As Boolean = "
                                                 "False)")));
    EXPECT_EQ(trace.mid(1), (QStringList{"\toListView:\t[TYPE]", "\tAccountForHeaders:\tTrue"}));
}
