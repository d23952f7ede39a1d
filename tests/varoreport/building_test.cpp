/*
 * Checks how the report control's building methods turn calls into spool records and temporary
 * files. Each test starts from ReportFixture's control and reads the spool back as lines. It
 * compares them with records built here: fontLines gives a font record, at a text command placed
 * at y then x, and box a #line record. All positions are in twips, 567 per centimetre, written
 * with the locale's decimal separator. Page lists come from the spool's #startpage and #endpage
 * commands. Picture copies are page$ files in the spool folder, which Clear and the end of the
 * control remove.
 */
#include "varoreporttestsupport.h"

#include <QComboBox>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>

#include <limits>

namespace {

const Lines HeaderFont = fontLines("Arial", 12, 1, 0, 0, 0, 255);
const Lines DetailFont = fontLines("Arial", 10, 0, 0, 0, 0, 0);
const Lines FooterFont = fontLines("Arial", 8, 0, 0, 1, 0, 8421504);

// y comes before x, so at("3402", "11340", ...) is 6 cm down and 20 cm across.
Lines at(const std::string& y, const std::string& x, const std::string& command, const std::string& text)
{
    return {"#y", y, "#x", x, command, text};
}

// What the page drop-down offers, entry by entry.
QStringList pageBoxEntries(const varoreport& report)
{
    const auto* box = report.findChild<QComboBox*>(QStringLiteral("CmbPage"));
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// A box record holds fill 1, colour 0, both corners, an empty back colour and the kind B;
// PrintBoxWithBackColor writes its colour and BF there instead.
Lines box(const std::string& x1, const std::string& y1, const std::string& x2, const std::string& y2)
{
    return {"#fill", "1", "#color", "0", "#line", x1, y1, x2, y2, "", "B"};
}

// A page whose header and footer both draw their rule; the left margin
// differs from the right one, so the rule's ends show which margin each uses.
Lines ruledPage(const std::string& ruleBottom)
{
    // With a 2 cm left margin, the header's left text starts at 1134. The header rule runs from
    // 567 to 10773 (19 cm), and the footer rule from 1134 to 10773 at 15876 (28 cm down). The
    // header rule's bottom is 567 plus 5.67, a hundredth of a centimetre, passed in as the locale
    // writes it.
    return Lines{"#startpage"} + HeaderFont + at("567", "1134", "#txt_l", "Kopf") + HeaderFont
           + at("567", "11340", "#txt_r", "Seite 1") + box("567", "567", "10773", ruleBottom) + DetailFont
           + at("0", "0", "#txt_l", "") + FooterFont + at("15876", "1134", "#txt_l", "Fuss")
           + FooterFont + at("15876", "11340", "#txt_r", "Ende") + box("1134", "15876", "10773", "15876")
           + Lines{"#endpage"};
}

TEST_F(ReportFixture, HeaderFollowedAtOnceByFooter)
{
    report->PrintHeader();
    report->PrintFooter();
    // Without texts or a rule, each text record is still written, with an empty string. The header
    // sits 1 cm down, at 1 cm for the left text and 20 cm for the right text; the footer sits 28
    // cm down.
    const Lines expected = Lines{"#startpage"} + HeaderFont + at("567", "567", "#txt_l", "") + HeaderFont
                           + at("567", "11340", "#txt_r", "") + DetailFont + at("0", "0", "#txt_l", "")
                           + FooterFont + at("15876", "567", "#txt_l", "") + FooterFont
                           + at("15876", "11340", "#txt_r", "") + Lines{"#endpage"};
    EXPECT_EQ(spoolLines(), expected);
    // One header before the footer gives the page list "1", and the page box selects that entry.
    EXPECT_EQ(report->pageList(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(report->findChild<QWidget*>(QStringLiteral("CmbPage"))->property("currentText").toString(),
              QStringLiteral("1"));
}

TEST_F(ReportFixture, HeaderAndFooterRulesGermanAndEnglish)
{
    report->setMarginLeft(2);
    report->PrintHeader(QStringLiteral("Kopf"), QStringLiteral("Seite 1"), true);
    report->PrintFooter(QStringLiteral("Fuss"), QStringLiteral("Ende"), true);
    const Lines german = ruledPage("572,67");
    EXPECT_EQ(spoolLines(), german);

    report->Clear();
    // After Clear, the same calls under US English write the bottom as 572.67, with a point.
    LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    report->PrintHeader(QStringLiteral("Kopf"), QStringLiteral("Seite 1"), true);
    report->PrintFooter(QStringLiteral("Fuss"), QStringLiteral("Ende"), true);
    EXPECT_EQ(spoolLines(), ruledPage("572.67"));
}

// A page keeps the decimal separator it started with; between pages each
// call takes the one of the moment. Readers take either.
TEST_F(ReportFixture, PageKeepsTheSeparatorItStartedWith)
{
    LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    report->PrintHeader();
    {
        LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
        report->PrintLine(1);
        report->PrintFooter();
        report->PrintLine(2);
        report->PrintHeader();
        report->PrintLine(3);
    }
    report->PrintLine(4);
    report->PrintFooter();
    report->PrintLine(5);
    // PrintLine n puts its rule's second corner at n × 567 + 17.01 twips, so 1 gives 584.01 and 5
    // gives 2852.01.
    const QByteArray bytes = spoolBytes();
    // The second corner of each rule: the position plus 0.03 cm.
    EXPECT_TRUE(bytes.contains("\r\n584,01\r\n"));   // a page started under German stays German
    EXPECT_TRUE(bytes.contains("\r\n1151.01\r\n"));  // between pages: English at the call
    EXPECT_TRUE(bytes.contains("\r\n1718.01\r\n"));  // a page started under English
    EXPECT_TRUE(bytes.contains("\r\n2285.01\r\n"));  // stays English after the switch back
    EXPECT_TRUE(bytes.contains("\r\n2852,01\r\n"));  // between pages again: German
}

TEST_F(ReportFixture, LooselyTypedBooleansAreTrueOnlyAsMinusOne)
{
    // Through the untyped path the rule counts as asked for only with -1 in a numeric type or a
    // real true. 1, 0, false, the string "-1" and an empty variant give no rule.
    struct Case {
        QVariant value;
        bool rule;
    } cases[] = {
        {QVariant(-1), true},       {QVariant(1), false},      {QVariant(0), false},
        {QVariant(true), true},     {QVariant(false), false},  {QVariant(-1.0), true},
        {QVariant(qint64(-1)), true}, {QVariant(QStringLiteral("-1")), false}, {QVariant(), false},
    };
    for (const Case& c : cases) {
        report->Clear();
        ASSERT_TRUE(QMetaObject::invokeMethod(report.get(), "PrintHeader", Q_ARG(QString, QString()),
                                              Q_ARG(QString, QString()), Q_ARG(QVariant, c.value)));
        const Lines lines = spoolLines();
        const bool hasRule = std::find(lines.begin(), lines.end(), "#line") != lines.end();
        EXPECT_EQ(hasRule, c.rule) << c.value.toString().toStdString();
    }
    // The typed path: a bool is a bool.
    report->Clear();
    ASSERT_TRUE(QMetaObject::invokeMethod(report.get(), "PrintFooter", Q_ARG(QString, QString()),
                                          Q_ARG(QString, QString()), Q_ARG(bool, true)));
    const Lines lines = spoolLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "#line"), lines.end());
    // A footer with no header before it gives page 0.
    EXPECT_EQ(report->pageList(), QStringList{QStringLiteral("0")});
}

TEST_F(ReportFixture, BuildingMethodsAreInvokableByName)
{
    // Invoking by name shows these methods are known to the meta-object system, with EAlign as an
    // argument type; the property calls show AreaWidth and MarginTop are Qt properties.
    ASSERT_TRUE(QMetaObject::invokeMethod(report.get(), "PrintText", Q_ARG(float, 7), Q_ARG(float, 6),
                                          Q_ARG(QString, QStringLiteral("rechts")),
                                          Q_ARG(EAlign, AlignReportRight)));
    ASSERT_TRUE(QMetaObject::invokeMethod(report.get(), "PrintLine", Q_ARG(float, 5)));
    // With the default margins the right-aligned text is anchored at 11340 (20 cm), and the line
    // runs to the same point.
    EXPECT_EQ(spoolLines(), DetailFont + at("3402", "11340", "#txt_r", "rechts") + box("567", "2835", "11340", "2852,01"));
    EXPECT_EQ(report->property("AreaWidth").toInt(), 20);
    EXPECT_TRUE(report->setProperty("MarginTop", 3));
    EXPECT_EQ(report->MarginTop(), 3);
}

TEST_F(ReportFixture, TextOfEachAlignment)
{
    report->setMarginLeft(2);
    // A text that fits gives the surface the detail font: the centre is measured with it.
    report->PrintTextJustify(1, 1, QStringLiteral("x"), 5);
    const QString centred = QStringLiteral("Abrechnung Abend");
    const qint32 width = report->GetTextWidth(centred);
    ASSERT_GT(width, 1450) << "the text must measure about 3 cm in Arial 10";
    ASSERT_LT(width, 1950);

    // Positions are given x first: 3 and 5.5 cm give x 1701 and y 3118.5. The 2 cm left margin
    // does not move a left-aligned text.
    report->PrintText(3, 5.5f, QStringLiteral("links"));
    report->PrintText(7, 6, QStringLiteral("rechts"), AlignReportRight);
    report->PrintText(7, 0.01f, centred, AlignReportCenter);
    // Alignment values 3 and -1 lie outside EAlign and add no record at all.
    report->PrintText(7, 8, QStringLiteral("nichts"), static_cast<EAlign>(3));
    report->PrintText(7, 8, QStringLiteral("nichts"), static_cast<EAlign>(-1));

    const Lines expected = DetailFont + at("567", "567", "#txt_l", "x")
                           + DetailFont + at("3118,5", "1701", "#txt_l", "links")
                           // anchored at the paper width less the left margin: 19 cm
                           + DetailFont + at("3402", "10773", "#txt_r", "rechts")
                           // (21 - 3) / 2 + 2 = 11 cm
                           + DetailFont + at("5,67", "6237", "#txt_c", "Abrechnung Abend");
    EXPECT_EQ(spoolLines(), expected);
}

TEST_F(ReportFixture, TextsInTheWindowsCodePageOnOneLine)
{
    // The spool uses the Windows code page: ß and € become single bytes, ✓ has none and becomes
    // '?', and a line break inside a text becomes a blank, so a record stays on one line.
    report->PrintText(1, 1, QStringLiteral("Fu\u00df \u20ac \u2713"));
    report->PrintText(1, 2, QStringLiteral("zwei\r\nZeilen"));
    const QByteArray bytes = spoolBytes();
    EXPECT_TRUE(bytes.contains("\r\n#txt_l\r\nFu\xdf \x80 ?\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n#txt_l\r\nzwei Zeilen\r\n"));
}

TEST_F(ReportFixture, FontSizeIsRoundedHalvesToEven)
{
    // Half points round to the even size, 10.5 to 10 and 11.5 to 12; other fractions round to the
    // nearest size.
    struct Case {
        double points;
        const char* size;
    } cases[] = {{10.5, "10"}, {11.5, "12"}, {9.4, "9"}, {8.6, "9"}};
    for (const Case& c : cases) {
        report->Clear();
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(c.points);
        font.setUnderline(true);
        font.setStrikeOut(true);
        report->setFontDetail(font);
        report->PrintText(0, 0, QStringLiteral("t"));
        EXPECT_EQ(spoolLines(), fontLines("Arial", std::atoi(c.size), 0, 1, 0, 1, 0) + at("0", "0", "#txt_l", "t"))
            << c.points;
    }
}

TEST_F(ReportFixture, FontObjectChangedBetweenTextsShowsInTheNextRecord)
{
    // FontDetailObject gives access to the detail font itself. Each change made through it appears
    // in the font record of the next text, and undoing the changes brings back the first record.
    report->PrintText(1, 1, QStringLiteral("a"));
    report->FontDetailObject().setBold(true);
    report->PrintText(1, 1, QStringLiteral("b"));
    report->FontDetailObject().setSize(12);
    report->setForeColorDetail(255);
    report->PrintText(1, 1, QStringLiteral("c"));
    report->FontDetailObject().setBold(false);
    report->FontDetailObject().setSize(10);
    report->setForeColorDetail(0);
    report->PrintText(1, 1, QStringLiteral("d"));
    EXPECT_EQ(spoolLines(), DetailFont + at("567", "567", "#txt_l", "a") + fontLines("Arial", 10, 1, 0, 0, 0, 0)
                                + at("567", "567", "#txt_l", "b") + fontLines("Arial", 12, 1, 0, 0, 0, 255)
                                + at("567", "567", "#txt_l", "c") + DetailFont + at("567", "567", "#txt_l", "d"));
}

class JustifyTest : public ReportFixture {
protected:
    // Gives the surface the detail font and measures with it.
    qint32 measure(const QString& text)
    {
        // The throwaway call sets the surface's font; Clear then drops its record, so each test's
        // spool starts empty.
        report->PrintTextJustify(0, 0, QStringLiteral("."), 10);
        report->Clear();
        return report->GetTextWidth(text);
    }
};

TEST_F(JustifyTest, TextThatFitsIsOneRecord)
{
    report->PrintTextJustify(2, 10, QStringLiteral("Kurzer Text"), 5, JustifyDouble);
    EXPECT_EQ(spoolLines(), DetailFont + at("5670", "1134", "#txt_l", "Kurzer Text"));
}

TEST_F(JustifyTest, WrapKeepsAnEmptyWordAtTheLineEnd)
{
    // The double blank in "aaa bbb  ccc ddd" makes an empty word. The limit leaves room for "aaa
    // bbb " and for "ccc ddd", but not for "aaa bbb  ccc".
    const qint32 withSpace = measure(QStringLiteral("aaa bbb "));
    const qint32 withNext = measure(QStringLiteral("aaa bbb  ccc"));
    const qint32 secondLine = measure(QStringLiteral("ccc ddd"));
    ASSERT_LT(withSpace + 20, withNext);
    ASSERT_LT(secondLine + 20, withNext);
    const float limitCm = (std::max(withSpace, secondLine) + 10) / 567.0f;

    report->PrintTextJustify(2, 10, QStringLiteral("aaa bbb  ccc ddd"), limitCm);
    // The empty word stays as the first line's trailing blank, and the second line is 226.8 twips
    // (0.4 cm) lower.
    EXPECT_EQ(spoolLines(), DetailFont + at("5670", "1134", "#txt_l", "aaa bbb ") + DetailFont
                                + at("5896,8", "1134", "#txt_l", "ccc ddd"));
}

TEST_F(JustifyTest, EmptyWordStartingALineVanishesIntoTheNextWord)
{
    const qint32 without = measure(QStringLiteral("aaa bbb"));
    const qint32 with = measure(QStringLiteral("aaa bbb "));
    ASSERT_LT(without + 4, with);
    // The limit lies halfway between the widths of "aaa bbb" and "aaa bbb ", so the first fits and
    // the second does not.
    const float limitCm = (without + with) / 2.0f / 567.0f;

    report->PrintTextJustify(2, 10, QStringLiteral("aaa bbb  ccc"), limitCm, JustifyDouble);
    // With JustifyDouble the next line is 170.1 twips (0.3 cm) lower, and the empty word that
    // would open it is not written before "ccc".
    EXPECT_EQ(spoolLines(), DetailFont + at("5670", "1134", "#txt_l", "aaa bbb") + DetailFont
                                + at("5840,1", "1134", "#txt_l", "ccc"));
}

TEST_F(JustifyTest, WordWiderThanTheLineStandsAlone)
{
    // No word fits in 0.1 cm, so the first line is left empty and each word then gets a line of
    // its own, 226.8 twips apart.
    report->PrintTextJustify(1, 2, QStringLiteral("Donaudampfschiff x"), 0.1f);
    EXPECT_EQ(spoolLines(), DetailFont + at("1134", "567", "#txt_l", "") + DetailFont
                                + at("1360,8", "567", "#txt_l", "Donaudampfschiff") + DetailFont
                                + at("1587,6", "567", "#txt_l", "x"));
}

TEST_F(JustifyTest, UnknownTypeWritesNothing)
{
    // A justify type outside EJustify writes nothing.
    report->PrintTextJustify(1, 2, QStringLiteral("a b c"), 0.1f, static_cast<EJustify>(2));
    EXPECT_TRUE(spoolLines().empty());
}

TEST_F(JustifyTest, AtMost501Words)
{
    QStringList words(501, QStringLiteral("w"));
    report->PrintTextJustify(1, 2, words.join(QLatin1Char(' ')), 0.01f);
    const Lines lines = spoolLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "#txt_l"), 502); // the empty first line, then 501 words

    report->Clear();
    words.append(QStringLiteral("w"));
    // A 502nd word fails with error 9 before anything is written.
    EXPECT_EQ(errorOf([&] { report->PrintTextJustify(1, 2, words.join(QLatin1Char(' ')), 0.01f); }), 9);
    EXPECT_TRUE(spoolLines().empty());
    // Trailing spaces count as words too.
    words.removeLast();
    EXPECT_EQ(errorOf([&] { report->PrintTextJustify(1, 2, words.join(QLatin1Char(' ')) + QLatin1Char(' '), 0.01f); }), 9);
    EXPECT_TRUE(spoolLines().empty());
}

TEST_F(ReportFixture, LineTwiceGivesTwoIdenticalBoxes)
{
    report->PrintLine(5);
    report->PrintLine(5);
    // Each call writes its own full record; repeated lines are not merged.
    const Lines one = box("567", "2835", "11340", "2852,01");
    EXPECT_EQ(spoolLines(), one + one);
}

TEST_F(ReportFixture, LineHeightSetsTheNumberOfBoxes)
{
    report->setMarginLeft(2);
    // The cases give one box for heights from 0 to 0.99, two for 1.0, three for 2.5 and none for
    // -0.5. Each further box's bottom lies 17.01 twips lower than the one before.
    struct Case {
        float lineHeight;
        Lines bottoms;
    } cases[] = {
        {0.0f, {"2852,01"}},
        {0.02f, {"2852,01"}},
        {0.99f, {"2852,01"}},
        {1.0f, {"2852,01", "2869,02"}},
        {2.5f, {"2852,01", "2869,02", "2886,03"}},
        {-0.5f, {}},
    };
    for (const Case& c : cases) {
        report->Clear();
        report->PrintLineSimple(5, c.lineHeight);
        Lines expected;
        for (const std::string& bottom : c.bottoms)
            expected = expected + box("567", "2835", "10773", bottom);
        EXPECT_EQ(spoolLines(), expected) << c.lineHeight;
    }
    report->Clear();
    // Without a height, the default of 1.0 gives two boxes.
    report->PrintLineSimple(5); // default 1.0
    EXPECT_EQ(spoolLines(), box("567", "2835", "10773", "2852,01") + box("567", "2835", "10773", "2869,02"));
}

TEST_F(ReportFixture, EachBoxKind)
{
    // PrintBoxes keeps the corners in the order given, so this box runs from 3,4 cm back to 1,2
    // cm.
    report->PrintBoxes(3, 4, 1, 2);
    // The corners are written as given, 1.5 cm as 850.5 and 4.25 cm as 2409.75, with the back
    // colour in the record and the kind BF.
    report->PrintBoxWithBackColor(1.5f, 2, 3, 4.25f, 65535);
    // The colour and fill of PrintBoxWithBackColorAndLine go into the #color and #fill entries,
    // not into the back colour; without a fill argument the fill is 1.
    report->PrintBoxWithBackColorAndLine(1, 2, 3, 4, 12632256, 6);
    report->PrintBoxWithBackColorAndLine(1, 2, 3, 4, 255);
    const Lines expected = box("1701", "2268", "567", "1134")
                           + Lines{"#fill", "1", "#color", "0", "#line", "850,5", "1134", "1701", "2409,75", "65535", "BF"}
                           + Lines{"#fill", "6", "#color", "12632256", "#line", "567", "1134", "1701", "2268", "", "B"}
                           + Lines{"#fill", "1", "#color", "255", "#line", "567", "1134", "1701", "2268", "", "B"};
    EXPECT_EQ(spoolLines(), expected);

    report->Clear();
    LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    report->PrintBoxWithBackColor(1.5f, 2, 3, 4.25f, 65535);
    EXPECT_EQ(spoolLines(),
              (Lines{"#fill", "1", "#color", "0", "#line", "850.5", "1134", "1701", "2409.75", "65535", "BF"}));
}

class ImageTest : public ReportFixture {
protected:
    // Checks the path line names a picture copy in the folder and returns it.
    QString copyPath(const std::string& line)
    {
        // A copy's name is the folder followed by page$, six digits not starting with 0, and .tmp.
        const QString path = QString::fromStdString(line);
        const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(folder())
                                         + QStringLiteral("page\\$[1-9][0-9]{5}\\.tmp$"));
        EXPECT_TRUE(pattern.match(path).hasMatch()) << line;
        return path;
    }
    // The spool with the picture path replaced by "<copy>", the copies in order.
    Lines linesWithoutPaths(QStringList& copies)
    {
        // Copy names differ from run to run, so they are collected and masked to let the rest of
        // the spool be compared exactly.
        Lines lines = spoolLines();
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i] == "#img") {
                copies.append(copyPath(lines[i + 1]));
                lines[i + 1] = "<copy>";
            }
        }
        return lines;
    }
};

TEST_F(ImageTest, CheckBoxPictureAndCaption)
{
    report->PrintCheckBox(2, 3, QStringLiteral("Bezahlt"), true);
    report->PrintCheckBox(2, 4, QStringLiteral("Offen"));
    QStringList copies;
    // The check box picture is 272.16 twips (0.48 cm) square at the given position, and its
    // caption starts right after it, at 1134 + 272.16.
    const Lines expected = Lines{"#img", "<copy>", "1134", "1701", "272,16", "272,16"} + DetailFont
                           + at("1701", "1406,16", "#txt_l", "Bezahlt")
                           + Lines{"#img", "<copy>", "1134", "2268", "272,16", "272,16"} + DetailFont
                           + at("2268", "1406,16", "#txt_l", "Offen");
    EXPECT_EQ(linesWithoutPaths(copies), expected);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_NE(copies[0], copies[1]);
    QImage ticked, empty;
    ASSERT_TRUE(ticked.load(copies[0], "BMP"));
    ASSERT_TRUE(empty.load(copies[1], "BMP"));
    EXPECT_EQ(ticked.size(), QSize(18, 19));
    EXPECT_EQ(empty.size(), QSize(18, 19));
    // The ticked and empty states are different 18 × 19 bitmaps, each in its own copy.
    EXPECT_NE(ticked, empty);
}

TEST_F(ImageTest, OptionBoxUsesItsOwnSizesForPictureAndCaption)
{
    // the picture is OptionHeight wide and OptionWidth high; the caption starts at OptionWidth
    report->PrintOptionBox(2, 3, QStringLiteral("Ja"), QVariant(-1), 1, 0.5f);
    report->PrintOptionBox(2, 4, QStringLiteral("Nein"), QVariant(1));
    QStringList copies;
    // With sizes 1 and 0.5 the record holds 567 and 283.5, and the caption starts 283.5 twips
    // after the picture. Without sizes, the option box takes the check box's 272.16.
    const Lines expected = Lines{"#img", "<copy>", "1134", "1701", "567", "283,5"} + DetailFont
                           + at("1701", "1417,5", "#txt_l", "Ja")
                           + Lines{"#img", "<copy>", "1134", "2268", "272,16", "272,16"} + DetailFont
                           + at("2268", "1406,16", "#txt_l", "Nein");
    EXPECT_EQ(linesWithoutPaths(copies), expected);
    ASSERT_EQ(copies.size(), 2);
    QImage dotted, empty;
    ASSERT_TRUE(dotted.load(copies[0], "BMP"));
    ASSERT_TRUE(empty.load(copies[1], "BMP"));
    EXPECT_EQ(dotted.size(), QSize(16, 16));
    EXPECT_NE(dotted, empty); // 1 is not the platform's true
}

TEST_F(ImageTest, ImageRecordWithItsCopy)
{
    QImage picture(10, 5, QImage::Format_RGB32);
    picture.fill(QColor(200, 10, 20));
    report->PrintImage(1, 2.5f, picture, 4, 2);
    QStringList copies;
    // At 1 by 2.5 cm, with a size of 4 by 2 cm, the record holds 567, 1417.5, 2268 and 1134; the
    // copy is a BMP with the image's own pixels.
    EXPECT_EQ(linesWithoutPaths(copies), (Lines{"#img", "<copy>", "567", "1417,5", "2268", "1134"}));
    ASSERT_EQ(copies.size(), 1);
    QFile file(copies[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(2) == "BM");
    QImage back;
    ASSERT_TRUE(back.load(copies[0]));
    EXPECT_EQ(back.size(), QSize(10, 5));
    EXPECT_EQ(back.pixelColor(3, 3), QColor(200, 10, 20));
}

TEST_F(ImageTest, OtherPictureKindsKeepTheirFormat)
{
    QPixmap icon(16, 16);
    icon.fill(Qt::blue);
    report->PrintImage(1, 1, QIcon(icon), 1, 1);
    QPicture drawing;
    {
        QPainter painter(&drawing);
        painter.drawLine(0, 0, 10, 10);
    }
    report->PrintImage(1, 1, drawing, 1, 1);
    QStringList copies;
    linesWithoutPaths(copies);
    ASSERT_EQ(copies.size(), 2);
    QFile ico(copies[0]);
    ASSERT_TRUE(ico.open(QIODevice::ReadOnly));
    EXPECT_EQ(ico.read(4), QByteArray("\0\0\1\0", 4)); // icon file header
    QPicture back;
    EXPECT_TRUE(back.load(copies[1]));
    EXPECT_FALSE(back.isNull());
}

TEST_F(ImageTest, EmptyPictureFailsAndWritesNothing)
{
    // Each kind of empty picture fails with error 481, leaving no copy and no record.
    EXPECT_EQ(errorOf([&] { report->PrintImage(1, 1, QImage(), 1, 1); }), 481);
    EXPECT_EQ(errorOf([&] { report->PrintImage(1, 1, QPixmap(), 1, 1); }), 481);
    EXPECT_EQ(errorOf([&] { report->PrintImage(1, 1, QIcon(), 1, 1); }), 481);
    EXPECT_EQ(errorOf([&] { report->PrintImage(1, 1, QPicture(), 1, 1); }), 481);
    EXPECT_TRUE(spoolLines().empty());
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ReportFixture, PositionThatOverflowsWritesNothing)
{
    report->PrintText(1, 1, QStringLiteral("vorher"));
    const Lines before = spoolLines();
    // An overflowing, infinite or NaN position fails with error 6, for x and for y, and so does an
    // overflowing width.
    for (const float position : {1e36f, -1e36f, std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(errorOf([&] { report->PrintText(position, 1, QStringLiteral("zu weit")); }), 6) << position;
        EXPECT_EQ(errorOf([&] { report->PrintText(1, position, QStringLiteral("zu weit")); }), 6) << position;
    }
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    EXPECT_EQ(errorOf([&] { report->PrintImage(1, 1, picture, 1e36f, 1); }), 6);
    EXPECT_EQ(spoolLines(), before);
    // Only page$.tmp remains, so the failed image left no copy behind.
    EXPECT_EQ(tempFiles(), QStringList{QStringLiteral("page$.tmp")});
}

TEST_F(ReportFixture, PageListCountsHeadersUpToEachFooter)
{
    report->PrintFooter(); // no header yet: page 0
    EXPECT_EQ(report->pageList(), QStringList{QStringLiteral("0")});
    report->PrintHeader();
    report->PrintText(1, 1, QStringLiteral("#endpage")); // a text, not a page end
    report->PrintText(1, 2, QStringLiteral("#startpage"));
    report->PrintFooter();
    report->PrintFooter(); // repeats the number
    report->PrintHeader();
    report->PrintHeader();
    report->PrintFooter();
    // Each footer adds the number of headers written so far: 0 with none, 1 twice because of the
    // repeated footer, then 3 after two more headers. Texts that read #endpage or #startpage are
    // not commands.
    EXPECT_EQ(report->pageList(), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                                               QStringLiteral("3")}));
    auto* cmbPage = report->findChild<QWidget*>(QStringLiteral("CmbPage"));
    // The page box gets one entry per footer and selects the first one.
    EXPECT_EQ(cmbPage->property("count").toInt(), 4);
    EXPECT_EQ(cmbPage->property("currentIndex").toInt(), 0);
    EXPECT_EQ(pageBoxEntries(*report), report->pageList());
}

TEST_F(ReportFixture, PageListComparesCommandsExactly)
{
    ASSERT_EQ(report->SpoolFolder(), folder());
    QFile planted(spoolPath());
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    // upper case, blanks, and a text that reads like a command count for nothing
    planted.write("#startpage\r\n#ENDPAGE\r\n#endpage \r\n #endpage\r\n#txt_l\r\n#endpage\r\n"
                  "#line\r\n1\r\n2\r\n#startpage\r\n4\r\n\r\nB\r\n#endpage\r\n"
                  "#StartPage\r\n#startpage\r\n#startpage\r\n#endpage\r\n");
    planted.close();
    report->PrintFooter();
    // Command arguments are skipped, so neither the #endpage after #txt_l nor the #startpage
    // inside the #line record counts. The first real #endpage follows one #startpage, the next
    // follows two more, and the new footer's repeats 3.
    EXPECT_EQ(report->pageList(), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3")}));
    EXPECT_EQ(pageBoxEntries(*report), report->pageList());
}

TEST_F(ReportFixture, PageListFollowsAnotherControlsClear)
{
    varoreport other;
    report->PrintHeader();
    report->PrintFooter();
    report->PrintHeader();
    report->PrintFooter();
    EXPECT_EQ(report->pageList().size(), 2);
    other.Clear(); // one spool per user: this deletes the first control's report too
    report->PrintHeader();
    report->PrintFooter();
    // After the other control's Clear, only this page is in the spool, so the list starts again at
    // 1.
    EXPECT_EQ(report->pageList(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(pageBoxEntries(*report), report->pageList());
    other.PrintHeader();
    other.PrintFooter();
    // The other control reads the same spool, so its footer counts this control's page before its
    // own.
    EXPECT_EQ(other.pageList(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(pageBoxEntries(other), other.pageList());
}

TEST_F(ReportFixture, ClearLeavesNoTemporaryFiles)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    report->PrintHeader(QStringLiteral("a"));
    report->PrintImage(1, 1, picture, 1, 1);
    report->PrintCheckBox(1, 2, QStringLiteral("c"), true);
    report->PrintOptionBox(1, 3, QStringLiteral("o"));
    report->PrintFooter();
    QFile stale(folder() + QStringLiteral("PAGE$999999.TMP"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    QFile keep(folder() + QStringLiteral("notes.tmp"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // The five are the spool, the copies for the picture, the check box and the option box, and
    // the stale PAGE$999999.TMP; notes.tmp is not among them.
    EXPECT_EQ(tempFiles().size(), 5);

    report->Clear();
    // Clear removes page$ files in any letter case but leaves other .tmp files alone.
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("PAGE$999999.TMP")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("notes.tmp")));
    EXPECT_FALSE(report->ReportPrinted());
    // The page list stays until the next footer.
    EXPECT_EQ(report->pageList(), QStringList{QStringLiteral("1")});
    report->PrintFooter();
    // The next footer, with no header since Clear, gives page 0.
    EXPECT_EQ(report->pageList(), QStringList{QStringLiteral("0")});
    EXPECT_EQ(pageBoxEntries(*report), report->pageList());
}

TEST_F(ReportFixture, EndOfTheControlDeletesItsFiles)
{
    report->PrintHeader();
    report->PrintCheckBox(1, 2, QStringLiteral("c"));
    report->PrintText(1, 3, QStringLiteral("noch nicht geschrieben"));
    // The spool and the check box copy already exist before any footer; destroying the control
    // removes both.
    EXPECT_EQ(tempFiles().size(), 2);
    report.reset();
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ReportFixture, WithoutClearANewReportFollowsTheOldOne)
{
    report->PrintHeader(QStringLiteral("alt"));
    report->PrintFooter();
    report->PrintHeader(QStringLiteral("neu"));
    report->PrintFooter();
    report->PrintHeader(QStringLiteral("neu 2"));
    report->PrintFooter();
    // Without Clear the spool keeps growing: each report's pages follow the earlier ones and go on
    // numbering.
    EXPECT_EQ(report->pageList(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    const Lines lines = spoolLines();
    // The first report's header text is still in the spool, ahead of the new reports.
    EXPECT_EQ(lines[20], "alt");
}

TEST_F(ReportFixture, AreaSizesInWholeCentimetres)
{
    EXPECT_EQ(report->AreaWidth(), 20);
    EXPECT_EQ(report->AreaHeight(), 27);
    report->setPaperWidth(30);
    report->setMarginRight(4);
    report->setMarginTop(2);
    report->setMarginBottom(3);
    // Sizes are whole centimetres: a 30 cm wide paper with a 4 cm right margin gives 26, and a top
    // margin of 2 with a bottom margin of 3 gives 24.
    EXPECT_EQ(report->AreaWidth(), 26);
    EXPECT_EQ(report->AreaHeight(), 24);
}

TEST_F(ReportFixture, TextSizeOnTheSurfaceInPageTwips)
{
    report->PrintTextJustify(0, 0, QStringLiteral("."), 10);
    report->Clear();
    const qint32 one = report->GetTextWidth(QStringLiteral("MMMM"));
    // Arial 10: an M is 0.833 em, 10 pt = 200 twips per em.
    EXPECT_NEAR(one, 4 * 0.833 * 200, 60);
    // A text of several lines measures by its widest line and by the sum of its line heights; an
    // empty text measures 0.
    EXPECT_EQ(report->GetTextWidth(QStringLiteral("MMMM\r\nM")), one);
    EXPECT_EQ(report->GetTextWidth(QString()), 0);
    const qint32 height = report->GetTextHeight(QStringLiteral("M"));
    EXPECT_NEAR(height, 230, 40);
    EXPECT_NEAR(report->GetTextHeight(QStringLiteral("a\nb")), 2 * height, 2);

    // A footer shows page 1, whose last font (the footer's, Arial 8) measures
    // from then on, even before events have run.
    report->PrintHeader();
    report->PrintFooter();
    // Arial 8 scales the width by 8/10, give or take 40 twips.
    EXPECT_NEAR(report->GetTextWidth(QStringLiteral("MMMM")), one * 8 / 10, 40);
}

} // namespace
