/*
 * Tests the number helpers. It covers reading a leading number, rounding into 16-bit, 32-bit and
 * float values with error 6 on overflow, strict parsing under the regional settings with error 13,
 * pattern-based formatting, plain number text, and the settings regionalSettingsFor picks for a
 * given system locale. Most expectations assume a default locale with a decimal comma and a dot
 * for grouping. LocaleGuard changes the default locale only for its scope.
 */
#include "numbers.h"
#include "runtimeerror.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {
struct LocaleGuard {
    // saved is initialised from QLocale() before the body sets the new default, so it holds the
    // previous one, which the destructor restores even when a check fails.
    explicit LocaleGuard(const QLocale& l) : saved(QLocale()) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(saved); }
    QLocale saved;
};

// Runs f and returns the number of the RuntimeError it throws, or 0 if it returns normally; other
// exception types pass through.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}
} // namespace

TEST(Numbers, LeadingNumberParser)
{
    struct Case { const char* text; double value; };
    // leadingNumber reads only a leading decimal number. Leading spaces and a sign are allowed,
    // and only a dot is a decimal point, so "2,5" gives 2. No exponent is read ("1e3" gives 1),
    // reading stops at a second dot or an inner space, and text with no leading digits gives 0.
    const Case cases[] = {
        {"3.5", 3.5}, {"12abc", 12}, {"2,5", 2}, {"-1", -1}, {"", 0}, {"abc", 0},
        {"   42", 42}, {"+7", 7}, {".5", 0.5}, {"2.5.1", 2.5}, {"-", 0}, {"1e3", 1},
        {"2021abc", 2021}, {" 12 34", 12},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Numbers, RoundingHalvesToEvenAndOverflow)
{
    struct Case { double in; int out; };
    // A half rounds to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, so -32768.5
    // still fits as -32768.
    const Case cases16[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2},
                            {32767.4, 32767}, {-32768.5, -32768}, {0, 0}};
    for (const Case& c : cases16)
        EXPECT_EQ(toInt16(c.in), c.out) << c.in;
    // 32767.5 rounds to the even 32768, which is out of range, so like the other values here (NaN
    // included) it raises error 6.
    for (double bad : {32767.5, 40000.0, -32769.0, std::nan("")})
        EXPECT_EQ(errorOf([&] { toInt16(bad); }), 6) << bad;

    EXPECT_EQ(toInt32(2147483647.0), 2147483647);
    // Half-to-even applies to toInt32 too: 4.5 gives 4.
    EXPECT_EQ(toInt32(4.5), 4);
    // 2147483648.0 is one past the largest 32-bit value.
    EXPECT_EQ(errorOf([] { toInt32(2147483648.0); }), 6);
    // 1e39 lies beyond the largest float value, so toSingle raises the same overflow number.
    EXPECT_EQ(errorOf([] { toSingle(1e39); }), 6);
    EXPECT_FLOAT_EQ(toSingle(2.5), 2.5f);
}

TEST(Numbers, RegionalParse)
{
    // With the decimal comma, surrounding spaces are trimmed and a comma with no integer digits is
    // accepted.
    EXPECT_DOUBLE_EQ(toDoubleRegional(QStringLiteral("12,5")), 12.5);
    EXPECT_DOUBLE_EQ(toDoubleRegional(QStringLiteral(" ,50 ")), 0.5);
    EXPECT_DOUBLE_EQ(toDoubleRegional(QStringLiteral("123,46")), 123.46);
    EXPECT_DOUBLE_EQ(toDoubleRegional(QStringLiteral("-3")), -3);
    // Unlike leadingNumber, these texts do not parse partly: empty text, letters, trailing letters
    // or two separators all raise error 13.
    for (const char* bad : {"", "abc", "12abc", "1,2,3"})
        EXPECT_EQ(errorOf([&] { toDoubleRegional(QString::fromUtf8(bad)); }), 13) << bad;
    EXPECT_TRUE(isNumericRegional(QStringLiteral("0")));
    EXPECT_FALSE(isNumericRegional(QStringLiteral("")));

    // From here to the end of the test the default locale is US English, where a dot is the
    // decimal separator.
    LocaleGuard english{QLocale(QLocale::English, QLocale::UnitedStates)};
    EXPECT_DOUBLE_EQ(toDoubleRegional(QStringLiteral("12.5")), 12.5);
}

TEST(Numbers, FormatPatternsGerman)
{
    const QString zeros30(30, u'0');
    // Thirty forced integer digits, then thirty forced fraction digits.
    const QString sortKey = zeros30 + QStringLiteral(".") + zeros30;
    struct Case { double value; QString pattern; QString text; };
    // In a pattern '0' is a forced digit, '#' an optional one, '.' the decimal place and ',' a
    // grouping place. The output uses the locale's separators, so 0.5 under "##.00" gives ",50"
    // with no leading zero. Unlike toInt16, a half rounds up: 2.5 under "000000" gives 000003, and
    // 0.125 gives ",13". Zero under "###,###,###" gives empty text, since no digit is forced.
    const Case cases[] = {
        {12.5, QStringLiteral("##0.00"), QStringLiteral("12,50")},
        {0.5, QStringLiteral("##0.00"), QStringLiteral("0,50")},
        {0, QStringLiteral("##0.00"), QStringLiteral("0,00")},
        {0.5, QStringLiteral("##.00"), QStringLiteral(",50")},
        {0, QStringLiteral("##.00"), QStringLiteral(",00")},
        {123.456, QStringLiteral("##.00"), QStringLiteral("123,46")},
        {2.675, QStringLiteral("##0.00"), QStringLiteral("2,68")},
        {0.125, QStringLiteral("#.00"), QStringLiteral(",13")},
        {2.5, QStringLiteral("#.00"), QStringLiteral("2,50")},
        {-3.5, QStringLiteral("##0.00"), QStringLiteral("-3,50")},
        {1234.5, QStringLiteral("##0.00"), QStringLiteral("1234,50")},
        {5, QStringLiteral("000000"), QStringLiteral("000005")},
        {123456, QStringLiteral("000000"), QStringLiteral("123456")},
        {2.5, QStringLiteral("000000"), QStringLiteral("000003")},
        {1234567, QStringLiteral("###,###,###"), QStringLiteral("1.234.567")},
        {999, QStringLiteral("###,###,###"), QStringLiteral("999")},
        {0, QStringLiteral("###,###,###"), QString()},
        {12.5, sortKey, QString(28, u'0') + QStringLiteral("12,5") + QString(29, u'0')},
        {0, sortKey, zeros30 + QStringLiteral(",") + zeros30},
        // A damaged file's numbers: hundreds of digits from 15 significant ones.
        {1e300, QStringLiteral("##.00"), QStringLiteral("1") + QString(300, u'0') + QStringLiteral(",00")},
        {-1.2345678901234567e200, QStringLiteral("##0.00"),
         QStringLiteral("-123456789012346") + QString(186, u'0') + QStringLiteral(",00")},
        {1e20, QStringLiteral("###,###,###"), QStringLiteral("100.000.000.000.000.000.000")},
        {1e-300, QStringLiteral("##0.00"), QStringLiteral("0,00")},
        {-1e-300, QStringLiteral("##.00"), QStringLiteral(",00")},
        {1.5e-29, sortKey, zeros30 + QStringLiteral(",") + QString(28, u'0') + QStringLiteral("15")},
    };
    // The value and the pattern are printed when a case fails.
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.pattern), c.text) << c.value << " " << c.pattern.toStdString();
}

TEST(Numbers, FormatFollowsTheLocale)
{
    // Under US English, formatNumber and numberText use a dot as the decimal point and a comma for
    // grouping.
    LocaleGuard english{QLocale(QLocale::English, QLocale::UnitedStates)};
    EXPECT_EQ(formatNumber(0.5, QStringLiteral("##.00")), QStringLiteral(".50"));
    EXPECT_EQ(formatNumber(1234567, QStringLiteral("###,###,###")), QStringLiteral("1,234,567"));
    EXPECT_EQ(numberText(7.5), QStringLiteral("7.5"));
}

TEST(Numbers, PlainText)
{
    // numberText writes no trailing zeros and no grouping. numberTextSingle shows 0.1f as "0,1",
    // not as the longer digits of its double value. numberTextSigned puts a space before zero and
    // positive numbers, where a minus sign would stand.
    EXPECT_EQ(numberText(7.5), QStringLiteral("7,5"));
    EXPECT_EQ(numberText(12), QStringLiteral("12"));
    EXPECT_EQ(numberText(-1), QStringLiteral("-1"));
    EXPECT_EQ(numberText(123456), QStringLiteral("123456"));
    EXPECT_EQ(numberText(0.1), QStringLiteral("0,1"));
    EXPECT_EQ(numberTextSingle(2.5f * 3), QStringLiteral("7,5"));
    EXPECT_EQ(numberTextSingle(0.1f), QStringLiteral("0,1"));
    EXPECT_EQ(numberTextSigned(29), QStringLiteral(" 29"));
    EXPECT_EQ(numberTextSigned(-29), QStringLiteral("-29"));
    EXPECT_EQ(numberTextSigned(0), QStringLiteral(" 0"));
}

#include "regional.h"

// A system without regional settings (C/POSIX) gets German ones; any other
// setting of the user stays.
TEST(Numbers, RegionalSettingsWhenTheSystemGivesNone)
{
    struct Case {
        QLocale system;
        QLocale::Language language;
        QLocale::Territory territory;
    };
    // Both C and POSIX system locales yield German/Germany; a real system locale comes back
    // unchanged in language and territory.
    const Case cases[] = {
        {QLocale::c(), QLocale::German, QLocale::Germany},
        {QLocale(QStringLiteral("POSIX")), QLocale::German, QLocale::Germany},
        {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::English, QLocale::UnitedStates},
        {QLocale(QLocale::German, QLocale::Austria), QLocale::German, QLocale::Austria},
    };
    for (const Case& c : cases) {
        const QLocale got = regionalSettingsFor(c.system);
        EXPECT_EQ(got.language(), c.language) << c.system.name().toStdString();
        EXPECT_EQ(got.territory(), c.territory) << c.system.name().toStdString();
    }
    // Installs the settings chosen for a C system as the default, so formatting and parsing then
    // use a decimal comma.
    LocaleGuard guard(regionalSettingsFor(QLocale::c()));
    EXPECT_EQ(formatNumber(1.5, QStringLiteral("#.00")) + QStringLiteral("€"), QStringLiteral("1,50€"));
    EXPECT_EQ(toDoubleRegional(QStringLiteral("2,5")), 2.5);
}
