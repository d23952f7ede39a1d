/*
 * Checks the money helpers: parseCents reads typed amount text into cents, centsText and euroText
 * show cents in German form, and centsOf turns a floating purchase amount into cents. The display
 * test also feeds each shown text back through parseCents, so display and parsing must agree.
 */
#include "money.h"

#include <gtest/gtest.h>

using namespace cashclose;

// A comma or a point can be the decimal separator. One decimal digit means tens of cents ("12,5" →
// 1250). The other separator is read as thousands grouping, in either order. Spaces and a trailing
// euro sign are dropped. Twelve integer digits still parse.
TEST(Money, ParsesCommaPointAndTheShownForm)
{
    const struct {
        const char* text;
        qint64 cents;
    } cases[] = {
        {"12,50", 1250}, {"12.50", 1250}, {"12,5", 1250},   {"12", 1200},          {" 0,07 ", 7},
        {",5", 50},      {"-3,00", -300}, {"1.234,50", 123450}, {"1,234.50", 123450}, {"1.234.567,89", 123456789},
        {"12,50 €", 1250}, {"007,10", 710}, {"999999999999,99", 99999999999999},
    };
    for (const auto& c : cases) {
        const auto cents = parseCents(QString::fromUtf8(c.text));
        ASSERT_TRUE(cents.has_value()) << c.text;
        EXPECT_EQ(*cents, c.cents) << c.text;
    }
}

// With "999999999999,99" accepted above and "1000000000000" refused here, the limit lies between
// twelve and thirteen integer digits. Separators in the wrong places and doubled signs are refused
// as well.
TEST(Money, RefusesWhatIsNoAmount)
{
    // "1.234" could be either; more than two decimals are refused, not guessed.
    for (const char* text : {"", " ", "-", "abc", "12,5x", "1.234", "12,505", "1,2,3", "12,50,1", "1.23,50",
                             "12.3.4", "1 2", "1000000000000", "--1"}) {
        EXPECT_FALSE(parseCents(QString::fromUtf8(text)).has_value()) << text;
    }
}

// Groups of three digits are split by a point and cents by a comma. The minus goes before the
// digits, including for amounts under one euro.
TEST(Money, GermanDisplay)
{
    const struct {
        qint64 cents;
        const char* text;
    } cases[] = {
        {0, "0,00"},       {7, "0,07"},           {-150, "-1,50"},        {1250, "12,50"},
        {100000, "1.000,00"}, {123456789, "1.234.567,89"}, {-100000, "-1.000,00"}, {99999, "999,99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(centsText(c.cents), QString::fromUtf8(c.text)) << c.cents;
    EXPECT_EQ(euroText(-7), QStringLiteral("-0,07 €"));
    // What is shown reads back as the same amount.
    for (const auto& c : cases)
        EXPECT_EQ(parseCents(centsText(c.cents)), c.cents);
}

// centsOf rounds to the nearest cent rather than cutting off. 2.55f widens to 2.5499999523…, which
// truncation would turn into 254, not 255. -1.005 as a double is -1.00499999…, so it rounds to
// -100.
TEST(Money, PurchaseAmountsInCents)
{
    EXPECT_EQ(centsOf(double(7.5f)), 750);
    EXPECT_EQ(centsOf(double(0.1f)), 10);
    EXPECT_EQ(centsOf(double(2.55f)), 255);
    EXPECT_EQ(centsOf(-1.005), -100);
}
