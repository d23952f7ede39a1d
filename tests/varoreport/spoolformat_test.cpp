/*
 * Checks how report values become spool bytes and how they are read back. Numbers are written in a
 * seven-digit general form with either decimal separator, and centimetres are converted to twips.
 * The leading number of a line is parsed back, texts become single-byte code-page text with line
 * breaks flattened, and command names map to how many value lines follow them. Most tests compare
 * against fixed tables. The number-format and record-text tests instead compare against a
 * reference (printf's "%.7G", spoolText) over many generated inputs.
 */
#include "spoolformat.h"

#include "runtimeerror.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

// saved is initialised from the default locale before the constructor body replaces it, so the
// destructor puts back the default that held before the guard.
struct LocaleGuard {
    QLocale saved;
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

TEST(SpoolNumber, GeneralSingleFormWithGivenSeparator)
{
    // As in the %G form, trailing zeros are dropped and -0 prints as 0. Values needing more than
    // seven digits or below 1E-04 switch to an exponent with a sign and two digits: 12345678 gives
    // 1,234568E+07, and 10000000 gives 1E+07.
    struct Case {
        float value;
        const char* german;
        const char* english;
    } cases[] = {
        {0.0f, "0", "0"},
        {-0.0f, "0", "0"},
        {567.0f, "567", "567"},
        {850.5f, "850,5", "850.5"},
        {0.01f * 567.0f, "5,67", "5.67"},
        {static_cast<float>(1.01 * 567), "572,67", "572.67"},
        {static_cast<float>(5.03 * 567), "2852,01", "2852.01"},
        {-1134.0f, "-1134", "-1134"},
        {0.5f, "0,5", "0.5"},
        {1234567.0f, "1234567", "1234567"},
        {12345678.0f, "1,234568E+07", "1.234568E+07"},
        {10000000.0f, "1E+07", "1E+07"},
        {0.0001f, "0,0001", "0.0001"},
        {0.00001f, "1E-05", "1E-05"},
        {1.0f / 3.0f, "0,3333333", "0.3333333"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(varo::formatSpoolNumber(c.value, ","), QByteArray(c.german)) << c.value;
        EXPECT_EQ(varo::formatSpoolNumber(c.value, "."), QByteArray(c.english)) << c.value;
    }
}

TEST(SpoolNumber, SameAsTheCLibrarysGeneralForm)
{
    // Positions as hosts give them (hundredths of a centimetre in twips), ties
    // at the seventh digit, carries into an eighth, and singles of every
    // exponent from 2^-18 to 2^25 with random digits, against printf's "%.7G".
    std::vector<float> values{1234567.5f, 1234568.5f, 9999999.5f, 999999.94f, 0.99999994f, 1e-5f,
                              9.99999e-6f, 0.000123456f, 5.5e-5f, 1e7f, 12345.675f};
    // Positions in hundredths of a centimetre from -30 to 30 cm, converted to twips; for example i
    // = 101 gives 572.67.
    for (int i = -3000; i <= 3000; ++i)
        values.push_back(static_cast<float>(i / 100.0 * 567));
    // A fixed seed makes the same random values on every run.
    std::mt19937 random(16);
    for (int exponent = -18; exponent <= 25; ++exponent) {
        for (int i = 0; i < 5000; ++i) {
            // The mask keeps a random sign and 23-bit mantissa, and the exponent field becomes 127
            // + exponent. The float therefore has a magnitude in [2^exponent, 2^(exponent+1)); for
            // exponent 0 that is from 1 to just below 2.
            const quint32 bits = (random() & 0x807FFFFFu) | (quint32(127 + exponent) << 23);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            values.push_back(value);
        }
    }
    for (const float value : values) {
        char expected[64];
        // printf takes the float as a double. The comma form expected below is the same text with
        // its point replaced.
        std::snprintf(expected, sizeof expected, "%.7G", static_cast<double>(value));
        QByteArray german(expected);
        german.replace('.', ',');
        // ASSERT stops at the first mismatch, since the list holds 226,012 values.
        ASSERT_EQ(varo::formatSpoolNumber(value, ","), german) << expected;
        ASSERT_EQ(varo::formatSpoolNumber(value, "."), QByteArray(expected)) << expected;
    }
}

TEST(SpoolNumber, DecimalPointFollowsTheDefaultLocale)
{
    {
        LocaleGuard guard(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(varo::localeDecimalPoint(), QByteArray(","));
    }
    {
        LocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(varo::localeDecimalPoint(), QByteArray("."));
    }
}

TEST(SpoolNumber, TwipsOfCentimetres)
{
    EXPECT_FLOAT_EQ(varo::toTwips(1.0), 567.0f);
    EXPECT_FLOAT_EQ(varo::toTwips(0.01), 5.67f);
    EXPECT_FLOAT_EQ(varo::toTwips(-2.0), -1134.0f);
    // 1e36 cm times 567 is about 5.67e38, beyond float's largest value of about 3.4e38, so the
    // test expects a RuntimeError numbered 6.
    try {
        varo::toTwips(1e36);
        FAIL() << "no overflow";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(SpoolNumber, ReadSpoolNumberTakesTheLongestLeadingNumber)
{
    // Both separators are accepted and leading blanks are skipped. Reading stops where the number
    // cannot go on: "2E" reads 2 because an exponent without digits is left out, and "1,2,3" reads
    // 1.2. A line with no leading number reads 0.
    struct Case {
        const char* line;
        double value;
    } cases[] = {
        {"5,67", 5.67},          {"5.67", 5.67},         {"850,5", 850.5},
        {"-1134", -1134},        {"  12,5", 12.5},       {"+3", 3},
        {"1,234568E+07", 12345680}, {"1E-05", 0.00001},  {"2E", 2},
        {"3,5 cm", 3.5},         {"7,", 7},              {",5", 0.5},
        {"1,2,3", 1.2},          {"", 0},                {"abc", 0},
        {"-", 0},                {",", 0},               {"B", 0},
        {"BF", 0},               {"12abc", 12},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(varo::ReadSpoolNumber(QByteArrayView(c.line)), c.value) << c.line;
    // The QString overload reads the same way.
    EXPECT_DOUBLE_EQ(varo::ReadSpoolNumber(QStringLiteral("2852,01")), 2852.01);
}

TEST(SpoolText, WindowsCodePageAndNoLineBreaks)
{
    // ß and € become single bytes, a character with no code-page byte becomes '?', and CR LF, LF
    // and CR each become one space.
    EXPECT_EQ(varo::spoolText(QStringLiteral("Fu\u00df \u20acuro")), QByteArray("Fu\xdf \x80uro"));
    EXPECT_EQ(varo::spoolText(QStringLiteral("Haken \u2713")), QByteArray("Haken ?"));
    EXPECT_EQ(varo::spoolText(QStringLiteral("eins\r\nzwei\ndrei\rvier")), QByteArray("eins zwei drei vier"));
}

TEST(SpoolText, TextLineOfTheRecordsAsSpoolText)
{
    // The record writer converts several plain characters at once: breaks,
    // controls, the upper half and pairs at every place within such a group.
    const QString texts[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("Teilnehmer 12 mit Startnummer 1234"),
        QStringLiteral("abc\r\ndefg\nhijk\rlmno\r"),
        QStringLiteral("\tab\x0b\x0c\x0d\x0e\x1f x\x7f"),
        QStringLiteral("Stra\u00dfe \u20ac 5 \u00e4\u00f6\u00fc\u0080\u009f\u00a0\u00ff"),
        QStringLiteral("abc\U0001F600defg\U0001F600"),
        QString(QChar(0xD800)) + QStringLiteral("abcd") + QChar(0xDC00),
    };
    for (const QString& text : texts) {
        varo::SpoolRecords records;
        records.text(text);
        // text() appends the text's spool form followed by CR LF.
        EXPECT_EQ(records.bytes(), varo::spoolText(text) + "\r\n") << text.toStdString();
    }
    // Texts of every length up to three groups, with one character that is
    // not written as itself at every place, the last group included.
    const QString specials[] = {QStringLiteral("\u00e9"), QStringLiteral("\r\n"), QStringLiteral("\r"),
                                QStringLiteral("\u20ac"), QStringLiteral("\U0001F600"), QStringLiteral("\x01")};
    varo::SpoolRecords records;
    for (int length = 1; length <= 26; ++length) {
        QString plain;
        for (int i = 0; i < length; ++i)
            plain.append(QChar(u'a' + i));
        // One records object is reused; clear empties it so bytes() holds only the latest text.
        records.clear();
        records.text(plain);
        EXPECT_EQ(records.bytes(), varo::spoolText(plain) + "\r\n") << length;
        for (const QString& special : specials) {
            for (int at = 0; at <= length; ++at) {
                // The special character goes at every position, from before the first letter to
                // after the last.
                const QString text = plain.left(at) + special + plain.mid(at);
                records.clear();
                records.text(text);
                ASSERT_EQ(records.bytes(), varo::spoolText(text) + "\r\n") << text.toStdString();
            }
        }
    }
}

TEST(SpoolCommands, ValueLinesPerCommand)
{
    struct Case {
        const char* command;
        int values;
    } cases[] = {
        {"#startpage", 0}, {"#endpage", 0}, {"#fontname", 1}, {"#FontSize", 1}, {"#txt_r", 1},
        {"#line", 6},      {"#img", 5},     {"#unknown", -1}, {"text", -1},     {"", -1},
    };
    // -1 marks anything that is not a known command, plain text and the empty string included. The
    // #FontSize case shows that letter case is not significant.
    for (const Case& c : cases)
        EXPECT_EQ(varo::spoolValueCount(c.command), c.values) << c.command;
}

} // namespace
