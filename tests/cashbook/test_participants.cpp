/*
 * Tests cashbook::ParticipantTable: add returns 0 for zero or a number already seen, and otherwise
 * the new count of distinct numbers, which count also returns.
 */
#include "participanttable.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

TEST(ParticipantTable, CountsDistinctNumbers)
{
    struct Case {
        const char* what;
        QList<int32_t> numbers;
        QList<int> results;   // per number: 0 = already seen, else the new count
    };
    const QList<Case> cases = {
        {"repeats are known", {5, 5, 7, 5}, {1, 0, 2, 0}},
        {"zero is nobody", {0, 12, 0}, {0, 1, 0}},
        {"negative numbers count", {-1, -1, 1}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cashbook::ParticipantTable t;
        QList<int> got;
        for (int32_t n : c.numbers)
            got << t.add(n);
        EXPECT_EQ(got, c.results);
    }
}

// The 250 multiples of 7 are all distinct, so the last add returns 250. Repeating 7 and adding 0
// then leave the count at 250.
TEST(ParticipantTable, NoCapAtAHundredOrTwoHundred)
{
    cashbook::ParticipantTable t;
    int last = 0;
    for (int32_t n = 1; n <= 250; ++n)
        last = t.add(n * 7);
    EXPECT_EQ(last, 250);
    EXPECT_EQ(t.add(7), 0);
    EXPECT_EQ(t.add(0), 0);
    EXPECT_EQ(t.count(), 250);
}

} // namespace
