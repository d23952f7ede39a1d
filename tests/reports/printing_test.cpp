/*
 * Tests the printing side of the reports. It converts a printer's sheet metrics into margins and
 * sizes in a chosen unit, and works out the preview's scroll bars and maps them onto 16-bit
 * ranges. It keeps the chosen printer by name when the installed list changes, and has printCopy
 * run a report generator onto a fake printer. PrintTest keeps a RecordedReport as the preview and
 * passes it to printCopy with the generator, the program state, a printer name and a title. The
 * fixture's fake printers turn each job into a PDF file that pdfPages, pdfInfo and pdfText read
 * back.
 */
#include "abrechnung.h"
#include "printerchoice.h"
#include "procedure.h"
#include "runtimeerror.h"
#include "printing.h"
#include "reportfixture.h"
#include "vorschau.h"

#include <QPrinter>

using namespace reporttest;
using platform::printers::FakePrinter;
using platform::printers::Metrics;

TEST(PhysicalPageSize, MarginsInTheUnitAskedFor)
{
    // Collects the failures the conversion raises; the last check expects none.
    faultdesk::ScopedAnswers answers;
    // A4 at 600 dpi with 5, 4, 6 and 8 mm unprintable.
    const Metrics m = Metrics::forSheet(210, 297, 5, 4, 6, 8, 600);
    int32_t l = 0, t = 0, w = 0, h = 0, r = 0, b = 0;
    // The last argument picks the unit: 6 gives millimetres back, as the A4 sheet and its margins
    // in mm come out unchanged.
    reports::GetPhysicalPageSize(m, l, t, w, h, r, b, 6);
    EXPECT_EQ((std::vector<int32_t>{l, t, w, h, r, b}), (std::vector<int32_t>{5, 4, 210, 297, 6, 8}));
    // Twips: 5 mm = 283.46, 210 mm = 11905.5 (a half goes to the even 11906).
    reports::GetPhysicalPageSize(m, l, t, w, h, r, b, 1);
    EXPECT_EQ(l, 283);
    EXPECT_EQ(w, 11906);
    // Unit 3 hands back the metrics' own offset and physical width unchanged.
    reports::GetPhysicalPageSize(m, l, t, w, h, r, b, 3);
    EXPECT_EQ((std::vector<int32_t>{l, t, w}), (std::vector<int32_t>{m.offsetX, m.offsetY, m.physicalWidth}));
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST(SizeScrolls, DesignedViewportAndPageGiveAMaximumBelowTheMinimum)
{
    // Viewport 13560 × 9420 at (60, 135), canvas 11907 × 16443, vertical bar 255 wide.
    const auto [h, v] = reports::scrollSettings(QRect(60, 135, 13560, 9420), QSize(11907, 16443), 255);
    EXPECT_EQ(h.minimum, -10);
    EXPECT_EQ(h.maximum, 11907 + 300 - 13560); // -1353
    EXPECT_EQ(h.maximum, -1353);
    EXPECT_EQ((std::vector<int>{h.left, h.top, h.length, h.smallStep, h.largeStep}),
              (std::vector<int>{60, 135 + 9420, 13560, 500, 13560}));
    // Vertically the added margin is 50 instead of 300: 16443 + 50 − 9420 = 7073.
    EXPECT_EQ(v.maximum, 16443 + 50 - 9420);
    EXPECT_EQ((std::vector<int>{v.left, v.top, v.length, v.largeStep}),
              (std::vector<int>{60 + 13560 - 255, 135, 9420, 9420}));

    // The bar runs from -10 at its left end to -1353 at its right end.
    reports::RangeScrollBar bar(Qt::Horizontal);
    // With the range reversed, the bar's own value counts twips away from the −10 end: mapped −500
    // gives 490 = −10 − (−500), and the full span is 1343.
    bar.setMappedRange(-10, -1353);
    EXPECT_EQ(bar.maximum() - bar.minimum(), 1343);
    bar.setValue(bar.minimum());
    EXPECT_EQ(bar.mappedValue(), -10);
    bar.setValue(bar.maximum());
    EXPECT_EQ(bar.mappedValue(), -1353);
    bar.setMappedValue(-500);
    EXPECT_EQ(bar.value(), 490);
}

TEST(SizeScrolls, AFarEndBeyond16BitsTakesALargerUnitAndStaysInReach)
{
    struct Case {
        int canvasHeight;
        int viewportHeight;
        int maximum;
        int unit;
    };
    // v.maximum is canvas height + 50 − viewport height; past 32767 the unit grows until
    // maximum/unit fits: 46677 / 2 = 23338, 65522 / 2 = 32761, and 70050 needs 3 because 70050 / 2
    // = 35025 is too large.
    const Case cases[] = {
        {16443, 9420, 7073, 1},                // designed: as ever
        {32767 + 9420 - 50, 9420, 32767, 1},   // the last end a unit of one reaches
        {65772, 19145, 46677, 2},              // 400 % on 3440 × 1440
        {65772, 300, 65522, 2},
        {70000, 0, 70050, 3},
    };
    for (const Case& c : cases) {
        const auto [h, v] = reports::scrollSettings(QRect(60, 135, 50820, c.viewportHeight),
                                                    QSize(47628, c.canvasHeight), 255);
        EXPECT_EQ(v.maximum, c.maximum) << c.canvasHeight;
        EXPECT_EQ(v.unit, c.unit) << c.canvasHeight;
        EXPECT_LE(v.maximum / v.unit, 32767) << c.canvasHeight;
        EXPECT_EQ(h.unit, 1);
        reports::RangeScrollBar bar(Qt::Vertical);
        bar.setMappedRange(v.minimum, v.maximum, v.unit);
        bar.setMappedSteps(v.smallStep, v.largeStep);
        // The bar's own range starts at the −10 minimum, so a maximum of 32767 at unit 1 spans
        // 32777, the bound allowed here.
        EXPECT_LE(bar.maximum(), 32767 + 10) << c.canvasHeight;
        bar.setValue(bar.maximum());
        EXPECT_EQ(bar.mappedValue(), c.maximum) << c.canvasHeight;
        bar.setValue(bar.minimum());
        EXPECT_EQ(bar.mappedValue(), -10) << c.canvasHeight;
        // A small step is still 500 twips, give or take the unit's rounding.
        EXPECT_NEAR(bar.singleStep() * bar.unit(), 500, c.unit) << c.canvasHeight;
        bar.setMappedValue(1000);
        EXPECT_NEAR(bar.mappedValue(), 1000, c.unit) << c.canvasHeight;
    }
    // Far below the minimum (a narrow page on a very wide viewport) stays held at -32768.
    const auto [h, v] = reports::scrollSettings(QRect(60, 135, 76000, 19145), QSize(11907, 16443), 255);
    EXPECT_EQ(h.maximum, -32768);
    EXPECT_EQ(h.unit, 1);
}

class PrinterChoiceTest : public ReportTest {};

// The choice is saved as a position in druckerindex (Drucker B, second of two, gives 2) but
// followed by name; an unknown name is refused and leaves the position as it was.
TEST_F(PrinterChoiceTest, ChoiceIsKeptByNameWhenTheListChanges)
{
    EXPECT_EQ(store::currentPrinterName(s), QStringLiteral("Drucker A"));
    EXPECT_EQ(store::selectCurrentPrinter(s), QStringLiteral("Drucker A"));
    EXPECT_EQ(s.druckerindex, 0.0f);
    EXPECT_FALSE(store::choosePrinter(s, QStringLiteral("Drucker X")));
    EXPECT_EQ(s.druckerindex, 0.0f);
    ASSERT_TRUE(store::choosePrinter(s, QStringLiteral("Drucker B")));
    EXPECT_EQ(s.druckerindex, 2.0f);

    // A printer is added in front: the choice follows "Drucker B" to position 3.
    printers->setPrinters({{QStringLiteral("Neu"), a4(0)}, {QStringLiteral("Drucker A"), a4(4)},
                           {QStringLiteral("Drucker B"), a4(10)}},
                          QStringLiteral("Drucker A"));
    // selectCurrentPrinter looks the chosen name up again and rewrites druckerindex to its new
    // position.
    EXPECT_EQ(store::selectCurrentPrinter(s), QStringLiteral("Drucker B"));
    EXPECT_EQ(s.druckerindex, 3.0f);

    // "Drucker B" is removed: the choice is not handed to whatever stands at 3 now.
    printers->setPrinters({{QStringLiteral("Neu"), a4(0)}, {QStringLiteral("Drucker A"), a4(4)},
                           {QStringLiteral("Dritter"), a4(0)}},
                          QStringLiteral("Drucker A"));
    // The vanished name is still returned as the choice; only checkPrinter refuses it, with error
    // 482.
    EXPECT_EQ(store::selectCurrentPrinter(s), QStringLiteral("Drucker B"));
    try {
        reports::checkPrinter(QStringLiteral("Drucker B"));
        ADD_FAILURE() << "a printer that is gone was accepted";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 482);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Der Drucker 'Drucker B' ist nicht mehr installiert.")));
    }
}

namespace {

// Fixture for print runs: the tests fill preview first, and print() passes it with a generator, a
// printer name and a job title to printCopy and returns whether the run succeeded. The defaults
// print the settlement report on Drucker B.
class PrintTest : public ReportTest {
protected:
    reports::RecordedReport preview;
    bool print(reports::Generator generator = reports::ausgabe_abrechnung,
               const QString& printer = QStringLiteral("Drucker B"))
    {
        return reports::printCopy(preview, generator, s,
                                  {printer, QStringLiteral("Zielkasse - Abrechnung Schießabend")});
    }
};

} // namespace

TEST_F(PrintTest, ThreePagesOnTheSheetSizeOfTheReport)
{
    eveningWithLines(80); // 34 + 34 + 12 lines
    // The preview is filled and its page count set before printCopy is called; the end of the test
    // checks that both are left unchanged.
    preview.setRandOben(1.0);
    reports::ausgabe_abrechnung(preview, s);
    ASSERT_EQ(preview.seitenzahl(), 3);
    preview.setSeitenzahl(3);

    ASSERT_TRUE(print());
    ASSERT_TRUE(print());
    // Each successful print gives one job, so two runs give two PDF files, both sent to Drucker B.
    const QStringList jobs = printers->jobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(printers->jobPrinters(), (QStringList{"Drucker B", "Drucker B"}));
    for (const QString& pdf : jobs) {
        EXPECT_EQ(pdfPages(pdf), 3);
        // 21 × 29 cm: 595.28 × 822.05 points.
        EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Page size")), QStringLiteral("595 x 822 pts"));
        EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Zielkasse - Abrechnung Schießabend"));
        const QString text = pdfText(pdf);
        // The header repeats on each of the three pages; 80 lines at 2,50 € total 200,00 €.
        EXPECT_EQ(text.count(QStringLiteral("Ausgabe Schießabend Lang vom 01.03.2004")), 3);
        EXPECT_TRUE(text.contains(QStringLiteral("Schütze 80")));
        EXPECT_TRUE(text.contains(QStringLiteral("80 Teilnehmer")));
        EXPECT_TRUE(text.contains(QStringLiteral("200,00 €")));
    }
    // The print runs left the preview's pages and page count alone.
    EXPECT_EQ(preview.seitenzahl(), 3);
    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_TRUE(answers->failures().isEmpty());
}

namespace {

// A report that draws nothing, and one whose last page stays blank.
void nothing(reports::ReportHost& host, store::ProgramState&)
{
    // With a page count of 1 and no text, printing this report must create no job even though the
    // run succeeds.
    host.setSeitenzahl(1);
    host.beginReport();
    host.finishReport();
}

// Draws one text 1 cm (567 twips) from the top left of page 1, then opens page 2 and finishes
// without drawing on it; the print must hold only the one page.
void blankLastPage(reports::ReportHost& host, store::ProgramState&)
{
    host.setSeitenzahl(1);
    host.beginReport();
    host.ausgabeziel().currentX = 567;
    host.ausgabeziel().currentY = 567;
    host.ausgabeziel().print(QStringLiteral("einzige Seite"));
    host.setSeitenzahl(2);
    host.beginPage(2);
    host.finishReport();
}

} // namespace

TEST_F(PrintTest, NoEmptyJobAndNoBlankTrailingSheet)
{
    openFiles();
    // print returns true here even though no job is created.
    ASSERT_TRUE(print(nothing));
    EXPECT_TRUE(printers->jobs().isEmpty());
    ASSERT_TRUE(print(blankLastPage));
    ASSERT_EQ(printers->jobs().size(), 1);
    EXPECT_EQ(pdfPages(printers->jobs().at(0)), 1);
}

TEST_F(PrintTest, AFailureDuringTheRunSendsNothing)
{
    eveningWithLines(3);
    // The purchase lines cannot be read any more: the run goes to the error dialog.
    s.files.teilnehmer.close();
    // One NextStatement answer is queued for each of the three failures the run raises, after
    // which printCopy returns false.
    answers->queue(faultdesk::NextStatement);
    answers->queue(faultdesk::NextStatement);
    answers->queue(faultdesk::NextStatement);
    EXPECT_FALSE(print());
    EXPECT_EQ(answers->failures().size(), 3);
    EXPECT_TRUE(printers->jobs().isEmpty());
    // Besides the fake printer's job list, the jobs folder on disk must also stay empty.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("jobs"))).entryList(QDir::Files).isEmpty());
}

TEST_F(PrintTest, NoPrinterInstalled)
{
    openFiles();
    // With an empty printer list and no default, the chosen name comes back empty, and printing to
    // it throws error 482 instead of returning.
    printers->setPrinters({}, QString());
    EXPECT_EQ(store::selectCurrentPrinter(s), QString());
    try {
        print(reports::ausgabe_abrechnung, QString());
        ADD_FAILURE() << "printing without a printer";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 482);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Es ist kein Drucker installiert.")));
    }
}
