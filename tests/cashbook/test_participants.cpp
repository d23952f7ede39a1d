#include "participanttable.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

TEST(ParticipantTable, CountsDistinctNumbersUpToItsPlaces)
{
    struct Case {
        const char* what;
        int places;
        QList<int32_t> numbers;
        QList<int> results;   // per number: 0 = already there, else its place
    };
    const QList<Case> cases = {
        {"repeats are known", 100, {5, 5, 7, 5}, {1, 0, 2, 0}},
        {"zero matches a free place", 100, {0, 12, 0}, {0, 1, 0}},
        {"full table gives places + 1", 2, {1, 2, 3, 1, 4}, {1, 2, 3, 0, 3}},
        {"zero in a full table is new", 2, {1, 2, 0}, {1, 2, 3}},
        {"negative numbers count", 100, {-1, -1, 1}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cashbook::ParticipantTable t(c.places);
        QList<int> got;
        for (int32_t n : c.numbers)
            got << t.add(n);
        EXPECT_EQ(got, c.results);
    }
}

TEST(ParticipantTable, TheHundredAndFirstMemberShows101)
{
    cashbook::ParticipantTable evening(100);
    int last = 0;
    for (int32_t n = 1; n <= 101; ++n)
        last = evening.add(n);
    EXPECT_EQ(last, 101);
    EXPECT_EQ(evening.add(101), 101) << "the 101st is never kept";
    EXPECT_EQ(evening.add(100), 0);
}

} // namespace
