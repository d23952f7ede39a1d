/*
 * Tests PageFrame, which draws the title, the optional date line, the column heads and the '#'
 * rule onto a RecordedReport. It keeps the next body line in ypos (cm), starts new pages and
 * finishes the report. Fixture binds a frame to its report and fixes the clock, so the date line
 * is a known text. The tests call start before seitenkopf.
 */
#include "drawingsurface.h"
#include "pageframe.h"

#include <gtest/gtest.h>

using reports::PageFrame;
using reports::RecordedReport;

namespace {

const QDateTime Clock(QDate(2026, 3, 7), QTime(19, 5));

struct Fixture {
    RecordedReport report;
    // report is declared before frame, so it is constructed first and can be handed to the frame.
    PageFrame frame{report};
    explicit Fixture(double randOben)
    {
        report.setRandOben(randOben);
        report.setClock([] { return Clock; });
    }
};

// Finds the single text on `page` and returns its position in twips.
std::pair<double, double> where(const reports::RecordedPage& page, const QString& text)
{
    for (const auto& t : page.texts())
        if (t.text == text)
            return {t.x, t.y};
    // The test failure is recorded, and the returned -1 pair also makes the caller's comparison
    // fail.
    ADD_FAILURE() << "not drawn: " << text.toStdString();
    return {-1, -1};
}

} // namespace

TEST(PageFrame, HeaderPositionsWithAndWithoutDateLine)
{
    // Top margin 0.4 cm: date line at 1.6 cm, first body line at 3.6 cm; title stays at 0.5 cm.
    Fixture f(0.4);
    f.frame.start(QStringLiteral("Alle Verabstaltungen"));
    f.frame.seitenkopf(QStringLiteral("Mitgliederübersicht"), true, {{QStringLiteral("Name"), 2.0}});
    const auto& page = f.report.page(1);
    // Positions are in twips at 567 per cm, so 283.5 is 0.5 cm.
    EXPECT_EQ(where(page, QStringLiteral("Mitgliederübersicht")), std::make_pair(283.5, 283.5));
    EXPECT_EQ(where(page, QStringLiteral("Stand: 07.03.2026 19:05")).second, 1.6 * 567);
    EXPECT_DOUBLE_EQ(where(page, QStringLiteral("Name")).second, 2.3 * 567);
    EXPECT_DOUBLE_EQ(where(page, QString(80, QLatin1Char('#'))).second, 2.7 * 567);
    EXPECT_DOUBLE_EQ(f.frame.ypos, 3.6);
    // 11907 and 16443 twips are 21 × 567 and 29 × 567, a 21 × 29 cm page.
    EXPECT_EQ(page.width(), 11907);
    EXPECT_EQ(page.height(), 16443);
    EXPECT_EQ(f.report.caption(), QStringLiteral("Alle Verabstaltungen"));

    Fixture g(0.0);
    g.frame.start(QString());
    g.frame.seitenkopf(QStringLiteral("T"), false, {});
    // With no margin and no date line, the body starts at 2.5 cm.
    EXPECT_DOUBLE_EQ(g.frame.ypos, 2.5);
}

TEST(PageFrame, NewPageRepeatsHeaderAndFinishShowsPageOne)
{
    Fixture f(0.0);
    f.frame.start(QString());
    f.frame.seitenkopf(QStringLiteral("Titel"), false, {{QStringLiteral("Kopf"), 6.0}});
    f.frame.neue_seite();
    EXPECT_EQ(f.report.seitenzahl(), 2);
    EXPECT_EQ(f.report.pageCount(), 2);
    // Page 2 repeats the column head at x 6 cm, 1.2 cm down, and ypos goes back to 2.5.
    EXPECT_EQ(where(f.report.page(2), QStringLiteral("Kopf")), std::make_pair(6.0 * 567, 1.2 * 567));
    EXPECT_DOUBLE_EQ(f.frame.ypos, 2.5);
    f.frame.bericht_abschluss();
    EXPECT_TRUE(f.report.finished());
    // After bericht_abschluss the report shows page 1 again.
    EXPECT_EQ(f.report.currentPage(), 1);
}

TEST(PageFrame, MoneyFormat)
{
    // Amounts use a decimal comma, two decimals, no thousands separator and a leading minus.
    const std::pair<double, const char*> cases[] = {
        {7.5, "7,50 €"}, {1234.5, "1234,50 €"}, {0.0, "0,00 €"}, {0.05, "0,05 €"}, {-3.0, "-3,00 €"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(PageFrame::money(value), QString::fromUtf8(text)) << value;
}
