/*
 * Checks the date helpers: which day.month.year texts isDate accepts, the QDate that toDate makes
 * of them, the error toDate raises for an impossible date, and the fixed-format output functions.
 * It also checks that isDate follows the default locale once that changes, while formatMmDdYyyy
 * keeps its dashes.
 */
#include "dates.h"
#include "runtimeerror.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace platform;

TEST(Dates, GermanDateRecognition)
{
    struct Case { const char* text; bool isDate; QDate date; };
    // Day and month may have one or two digits; a two-digit year maps 65 to 1965 and 04 to 2004;
    // 31.02 and 29.02 of a non-leap year are rejected, as are day 32 and month 13.
    const Case cases[] = {
        {"1.3.2004", true, QDate(2004, 3, 1)},
        {"01.03.2004", true, QDate(2004, 3, 1)},
        {"29.02.2004", true, QDate(2004, 2, 29)},
        {"31.02.2004", false, {}},
        {"29.02.2003", false, {}},
        {"12.03.65", true, QDate(1965, 3, 12)},
        {"01.01.04", true, QDate(2004, 1, 1)},
        {"", false, {}},
        {"abc", false, {}},
        {"32.01.2004", false, {}},
        {"1.13.2004", false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isDate(QString::fromUtf8(c.text)), c.isDate) << c.text;
        // toDate is compared only for accepted texts, since it throws on the others.
        if (c.isDate)
            EXPECT_EQ(toDate(QString::fromUtf8(c.text)), c.date) << c.text;
    }
    // For an impossible date toDate throws RuntimeError number 13 rather than returning an invalid
    // QDate; FAIL() is reached only if nothing is thrown.
    try {
        toDate(QStringLiteral("31.02.2004"));
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 13);
    }
}

TEST(Dates, Formats)
{
    const QDate d(2004, 3, 27);
    EXPECT_EQ(formatDdMmYyyy(d), QStringLiteral("27.03.2004"));
    EXPECT_EQ(formatDdMmYyyyHhMm(QDateTime(d, QTime(14, 3, 22))), QStringLiteral("27.03.2004 14:03"));
    EXPECT_EQ(formatHhMmSs(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    EXPECT_EQ(formatMmDdYyyy(d), QStringLiteral("03-27-2004"));
    EXPECT_EQ(formatShortDate(d), QStringLiteral("27.03.2004"));

    // EXPECT checks do not abort the test, so the saved default locale is put back even when one
    // of them fails.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(formatMmDdYyyy(d), QStringLiteral("03-27-2004"));
    // Under a US locale, month/day/year order is accepted and day/month/year order is not.
    EXPECT_TRUE(isDate(QStringLiteral("3/27/2004")));
    EXPECT_FALSE(isDate(QStringLiteral("27/3/2004")));
    QLocale::setDefault(saved);
}
