/*
 * Checks MultiSortListView and the sort keys behind it. The list holds one order flag that every
 * sort reverses, whichever column or type is chosen, so tests needing an ascending result first
 * set the flag to descending. Parameterised cases cover number, text and date order, and a further
 * test checks that rows keep their cells and tags across sorts. Others check that the sort refuses
 * a window lock held elsewhere and releases the lock after success or failure. The rest cover the
 * traced entry and the zero-padded keys from numberSortKey and dateSortKey.
 */
#include "fixture.h"

#include "procedure.h"
#include "redrawlock.h"

using listview::ListView;
using listview::MultiSortListView;
using listview::SortDate;
using listview::SortNumber;
using listview::SortText;

namespace {

class SortTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // Column 0 holds each row's text; columns 1 and 2 take the tab-separated sub-items.
        list->setColumns({QStringLiteral("DS"), QStringLiteral("Bezeichnung"), QStringLiteral("Betrag")});
    }

    // The next sort runs ascending: the flag is reversed by every sort.
    void nextAscending() { list->setSort(list->sortKey(), false, Qt::DescendingOrder); }
};

} // namespace

TEST_F(SortTest, EverySortReversesTheListsOneOrder)
{
    faultdesk::ScopedAnswers answers;
    // Rows go in at the top, so the list starts as k3, k2, k1 with names a, C, b.
    addRow(1, QStringLiteral("1"), QStringLiteral("b\t3"));
    addRow(2, QStringLiteral("2"), QStringLiteral("C\t1"));
    addRow(3, QStringLiteral("3"), QStringLiteral("a\t2"));

    // A fresh list is ascending, so the first sort runs descending.
    MultiSortListView(1, list);
    // Descending text order ignores case, giving C, b, a.
    EXPECT_TRUE(list->sorted());
    EXPECT_EQ(list->sortKey(), 1);
    EXPECT_EQ(list->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(column(1), (QStringList{"C", "b", "a"}));

    // The same column again flips the flag to ascending: a, b, C.
    MultiSortListView(1, list, SortText);
    EXPECT_EQ(column(1), (QStringList{"a", "b", "C"}));

    // Another column goes on from the flag the last sort left: descending.
    MultiSortListView(2, list, SortNumber);
    EXPECT_EQ(list->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(column(2), (QStringList{"3", "2", "1"}));
    // The flag flips back to ascending, and a text sort of column 0 restores record order.
    MultiSortListView(0, list, SortText);
    EXPECT_EQ(list->sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(keys(), (QStringList{"k1", "k2", "k3"}));
    EXPECT_TRUE(answers.failures().isEmpty());
}

struct OrderCase {
    const char* name;
    listview::lvwSortType type;
    QStringList texts;     // added in this order (each at the top)
    QStringList expected;  // ascending, from the top
};

class SortOrderCases : public SortTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SortOrderCases, AscendingThenDescending)
{
    faultdesk::ScopedAnswers answers;
    const OrderCase& c = GetParam();
    // Each text goes to column 2 of its own row, and each row is added at the top.
    for (int i = 0; i < c.texts.size(); ++i)
        addRow(i + 1, QString::number(i + 1), QStringLiteral("x\t") + c.texts[i]);
    nextAscending();
    MultiSortListView(2, list, c.type);
    EXPECT_EQ(list->sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(column(2), c.expected);
    // A second sort on the same column only reverses the flag, so the result is the exact reverse.
    MultiSortListView(2, list, c.type);
    QStringList reversed = c.expected;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(column(2), reversed);
    EXPECT_TRUE(answers.failures().isEmpty());
}

// In RegionalDecimals, "1.000" reads as 1000 and ",50" as 0.5, giving 0.05, 0.5, 2.5, 12.5, 1000.
// In EmptyBeforeNumbersLettersAfter, the empty text comes first, and non-numbers follow the
// numbers with "abc" before "Zehn" regardless of case. In TextOrdersDigitsAsCharacters, "10"
// precedes "2". Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortOrderCases,
    ::testing::Values(
        OrderCase{"NumbersByValue", SortNumber, {"10", "2", "1", "100", "33"}, {"1", "2", "10", "33", "100"}},
        // German regional settings: decimal comma, "." groups thousands.
        OrderCase{"RegionalDecimals", SortNumber, {"12,50", ",50", "2,5", "1.000", "0,05"},
                  {"0,05", ",50", "2,5", "12,50", "1.000"}},
        OrderCase{"EmptyBeforeNumbersLettersAfter", SortNumber, {"Zehn", "7", "", "12", "abc"},
                  {"", "7", "12", "abc", "Zehn"}},
        OrderCase{"NegativeNumbers", SortNumber, {"3", "-5", "0", "-10", "-0,5"}, {"-10", "-5", "-0,5", "0", "3"}},
        OrderCase{"TextIsCaseInsensitive", SortText, {"beta", "Alpha", "Gamma", "alpha2"},
                  {"Alpha", "alpha2", "beta", "Gamma"}},
        OrderCase{"TextOrdersDigitsAsCharacters", SortText, {"10", "2", "1"}, {"1", "10", "2"}},
        OrderCase{"DatesByDate", SortDate, {"01.03.2004", "15.12.1999", "2.3.2004", "31.12.1920", "01.01.1890"},
                  {"01.01.1890", "31.12.1920", "15.12.1999", "01.03.2004", "2.3.2004"}},
        // Texts that are no dates sort by their own text among the keys.
        OrderCase{"NoDatesSortAsText", SortDate, {"2005", "1999", "offen"}, {"1999", "2005", "offen"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(SortTest, CellsKeepTheirTextsAndTags)
{
    faultdesk::ScopedAnswers answers;
    // A number, an empty text, letters, a decimal, a date and a text with an embedded NUL.
    const QStringList texts{"12", "", "abc", "3,5", "01.02.2003", QStringLiteral("nul") + QChar(0) + "inside"};
    for (int i = 0; i < texts.size(); ++i) {
        addRow(i + 1, texts[i], QStringLiteral("s%1\t%2").arg(i).arg(texts[i]));
        QTreeWidgetItem* row = list->rowAt(0);
        // Tags of every kind, one with a NUL of its own.
        ListView::setCellTag(row, 0, i % 2 ? QString() : QStringLiteral("tag%1").arg(i));
        ListView::setCellTag(row, 2, QStringLiteral("a") + QChar(0) + QStringLiteral("b%1").arg(i));
    }
    struct Cell {
        QString text0, tag0, text1, text2, tag2;
    };
    // Cells are read by key rather than position, since the sorts reorder the rows.
    auto snapshot = [&] {
        QHash<QString, Cell> cells;
        for (int i = 0; i < list->rowCount(); ++i) {
            QTreeWidgetItem* r = list->rowAt(i);
            cells.insert(ListView::key(r), {r->text(0), ListView::cellTag(r, 0), r->text(1), r->text(2),
                                            ListView::cellTag(r, 2)});
        }
        return cells;
    };
    const QHash<QString, Cell> before = snapshot();
    // Each type sorts column 0 and then column 2. After each of the eight sorts, every row must
    // read as before, with no sort leaving a mark in texts or tags.
    for (auto type : {SortNumber, SortDate, SortText, SortNumber}) {
        for (int c : {0, 2}) {
            MultiSortListView(int16_t(c), list, type);
            const QHash<QString, Cell> after = snapshot();
            ASSERT_EQ(after.size(), before.size());
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                SCOPED_TRACE(it.key().toStdString() + " type " + std::to_string(type) + " column " +
                             std::to_string(c));
                const Cell& b = it.value();
                const Cell& a = after.value(it.key());
                EXPECT_EQ(a.text0, b.text0);
                EXPECT_EQ(a.tag0, b.tag0);
                EXPECT_EQ(a.text1, b.text1);
                EXPECT_EQ(a.text2, b.text2);
                EXPECT_EQ(a.tag2, b.tag2);
            }
        }
    }
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST_F(SortTest, LockTakenElsewhereShowsMessageAndLeavesListAlone)
{
    faultdesk::ScopedAnswers answers;
    addRow(1, QStringLiteral("10"));
    addRow(2, QStringLiteral("2"));
    QWidget other;
    // Another widget holds the redraw lock, so the sort cannot lock the list's window.
    ASSERT_TRUE(listview::RedrawLock::lock(&other));
    MultiSortListView(0, list, SortNumber);
    listview::RedrawLock::unlock();

    // The message names the window by its native id and is critical with an OK button only.
    ASSERT_EQ(messages.shown().size(), 1);
    const QString expected = QStringLiteral("Can't lock window ") + QString::number(quintptr(window->winId()));
    EXPECT_EQ(messages.shown()[0].text, expected);
    EXPECT_EQ(messages.shown()[0].icon, platform::MsgIcon::Critical);
    EXPECT_EQ(messages.shown()[0].buttons, platform::MsgButtons::Ok);
    // The rows stay in insertion order, "2" above "10", and the flag stays ascending, so a failed
    // lock does not count as a sort.
    EXPECT_EQ(column(0), (QStringList{"2", "10"}));
    EXPECT_FALSE(list->sorted());
    EXPECT_EQ(list->sortOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST_F(SortTest, LockIsReleasedAfterASortAndAfterAFailure)
{
    addRow(1, QStringLiteral("10"));
    addRow(2, QStringLiteral("2"));
    {
        faultdesk::ScopedAnswers answers;
        // The ascending flag flips, so a descending number sort puts 10 above 2.
        MultiSortListView(0, list, SortNumber);
        // After a successful sort the lock is released and updates are on again.
        EXPECT_EQ(listview::RedrawLock::lockedWindow(), nullptr);
        EXPECT_TRUE(window->updatesEnabled());
    }
    // Column 5 does not exist: the first row fails, the user leaves the sort.
    faultdesk::ScopedAnswers answers{faultdesk::LeaveProcedure};
    // LeaveProcedure answers the first failure by leaving MultiSortListView, which reports it with
    // its own procedure and module names.
    MultiSortListView(5, list, SortDate);
    ASSERT_EQ(answers.failures().size(), 1);
    EXPECT_EQ(answers.failures()[0].number, 380);
    EXPECT_EQ(answers.failures()[0].procedure, QStringLiteral("MultiSortListView"));
    EXPECT_EQ(answers.failures()[0].module, QStringLiteral("Module1"));
    // Even when left on a failure, the lock is released and updates come back on.
    EXPECT_EQ(listview::RedrawLock::lockedWindow(), nullptr);
    EXPECT_TRUE(window->updatesEnabled());
    EXPECT_EQ(column(0), (QStringList{"10", "2"}));  // the first sort ran descending
    // A failure answered from the queue shows no message box.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(SortTest, EntryTextAndTypedParameters)
{
    faultdesk::ScopedAnswers answers;
    // Called without a sort type, the default applies; the trace holds the entry and one entry per
    // parameter.
    MultiSortListView(2, list);
    const QStringList trace = desk().trace();
    ASSERT_EQ(trace.size(), 4);
    EXPECT_TRUE(trace[0].endsWith(QStringLiteral(
        " [Module1] Public Sub MultiSortListView(ByVal Index As Integer, CurrentListView As MSComctlLib.ListView, "
        "Optional ByVal vSortType As lvwSortType = SortText)")));
    // The sort type is logged as a type even when left out.
    EXPECT_EQ(trace.mid(1), (QStringList{"\tIndex:\t2", "\tCurrentListView:\t[TYPE]", "\tvSortType:\t[TYPE]"}));
}

TEST(SortKeys, KeysHaveThirtyDigitsOnEitherSide)
{
    // German regional settings are pinned by the test main.
    bool ok = false;
    // "12,5" becomes 30 integer digits (28 zeros then "12") and 30 fraction digits (",5" then 29
    // zeros), so the integer and fraction parts of any two keys line up.
    EXPECT_EQ(listview::numberSortKey(QStringLiteral("12,5"), &ok),
              QString(28, u'0') + QStringLiteral("12,5") + QString(29, u'0'));
    EXPECT_TRUE(ok);
    // A text that is no number comes back unchanged with ok false, and an empty text likewise.
    EXPECT_EQ(listview::numberSortKey(QStringLiteral("abc"), &ok), QStringLiteral("abc"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(listview::numberSortKey(QString(), &ok), QString());
    EXPECT_FALSE(ok);
    // 1 March 2004 is day 38047 counted from 30 December 1899.
    EXPECT_EQ(listview::dateSortKey(QStringLiteral("01.03.2004"), &ok),
              QString(25, u'0') + QStringLiteral("38047,") + QString(30, u'0'));
    // The date key has the same shape: 25 zeros and the five digits of 38047 make 30, followed by
    // a comma and 30 zeros.
    EXPECT_TRUE(ok);
}
