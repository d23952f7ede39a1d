/*
 * Tests the report preview window, opened through the window registry the way the cash book opens
 * it, and then driven by its buttons, actions, keys and wheel. The fixture's state `s` feeds the
 * preview. `printers` records print jobs as PDF files that the checks count and read. `answers`
 * collects the errors the window reports. Cases cover paging, copies, printing to the printer
 * shown, geometry derived from an injected screen size, zoom, painting at double pixel density,
 * and a chosen printer that has since been removed.
 */
#include "form2.h"
#include "form22.h"
#include "systemprinters.h"
#include "reportfixture.h"
#include "vorschau.h"
#include "windows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include "printerchoice.h"

#include <QDir>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

using namespace reporttest;
using reports::vorschau;

namespace {

// Each test starts with a registry holding only the preview factory, and TearDown clears that
// registry and the screen size hook so that nothing carries into the next test.
class VorschauTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // Resets the cash book's settlement preview setting so that a value left by another test
        // does not change how Command6 reaches the preview.
        cashbook::Form2::setSettlementPreview({});
        store::WindowRegistry::instance().clear();
        // The factory captures this so that every window reads the fixture's state `s`. Reopen
        // mode is what lets a second request while the preview is open yield a fresh window, as
        // the first test checks.
        store::WindowRegistry::instance().registerWindow(
            QStringLiteral("vorschau"), [this] { return new vorschau(s); },
            store::WindowRegistry::ShowMode::Reopen);
    }
    void TearDown() override
    {
        store::WindowRegistry::instance().clear();
        // An empty hook makes later tests measure the real screen again.
        vorschau::setScreenSize({});
        ReportTest::TearDown();
    }

    // The settlement, asked for as the cash book does it.
    vorschau* open()
    {
        // The cash book's Command6 leaves 10 here (checked in the first test).
        // PageButtonsDoNothingBeforeAReport uses 0 to open the preview with no report.
        s.letzte_ausgabe = 10;
        return qobject_cast<vorschau*>(store::WindowRegistry::instance().show(QStringLiteral("vorschau")));
    }
    template <class W>
    static W* ctl(const QWidget* w, const char* name)
    {
        // Controls are found by object name. EXPECT rather than ASSERT is used because an ASSERT
        // cannot return from a function that returns a value. The name is printed when a control
        // is missing.
        W* c = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QString text(const QWidget* w, const char* name) { return ctl<QLineEdit>(w, name)->text(); }
    static void click(const QWidget* w, const char* name)
    {
        QTest::mouseClick(ctl<QPushButton>(w, name), Qt::LeftButton);
    }
    // The canvases shown: only the one Text1 names.
    static QList<int> shownPages(const vorschau* v)
    {
        // Canvases are numbered from 1 to canvasCount(). The tests expect exactly one unhidden
        // canvas, the current page.
        QList<int> shown;
        for (int n = 1; n <= v->canvasCount(); ++n)
            if (!v->Document(n)->isHidden())
                shown << n;
        return shown;
    }
};

} // namespace

TEST_F(VorschauTest, SettlementFromTheCashBook)
{
    put<store::Schiessabend>({evening(QStringLiteral("Mittwoch"), QStringLiteral("07.03.2004"))});
    // The fifth argument of line() appears to be the evening: only the two rows given 1 appear on
    // evening 1's settlement below.
    put<store::Teilnehmer>({line(12, QStringLiteral("Maier Hans"), 2, 3.0f, QStringLiteral("Luftgewehr"), 1),
                            line(5, QStringLiteral("Andere Anna"), 9, 9.0f, QStringLiteral("Zimmerstutzen"), 2),
                            line(7, QStringLiteral("Huber Eva"), 3, 4.5f, QStringLiteral("Luftpistole"), 1)});
    store::Veranstaltung event;
    event.bezeichnung = QStringLiteral("Vereinsabend");
    event.jahr = 2004;
    put<store::Veranstaltung>({event});
    // The files are opened after put() so that they already hold these records.
    openFiles();
    s.akt_abend = 1;
    s.akt_veranstaltung = 1;
    cashbook::Form2 cashBook(s);
    cashBook.show();
    // Command6 is the cash book's settlement button. It goes through the registry, so the preview
    // is looked up there afterwards rather than returned.
    QTest::mouseClick(cashBook.findChild<QPushButton*>(QStringLiteral("Command6")), Qt::LeftButton);
    EXPECT_EQ(s.letzte_ausgabe, 10);
    auto* v = qobject_cast<vorschau*>(store::WindowRegistry::instance().find(QStringLiteral("vorschau")));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    // The title is compared exactly as the window sets it, spelling included.
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Alle Verabstaltungen"));
    EXPECT_EQ(text(v, "Text1"), QStringLiteral("Seite 1/1"));
    EXPECT_EQ(text(v, "Text3"), QStringLiteral("1"));
    EXPECT_EQ(text(v, "Text4"), QStringLiteral("Drucker A"));
    EXPECT_EQ(v->findChild<QAction*>(QStringLiteral("prs"))->toolTip(), QStringLiteral("Drucker A"));
    // "Drucker A" has 4 mm at the top.
    EXPECT_DOUBLE_EQ(v->rand_oben(), 0.4);
    ASSERT_EQ(v->seitenzahl(), 1);
    EXPECT_EQ(v->akt_seite(), 1);
    EXPECT_EQ(shownPages(v), QList<int>{1});
    const auto& page = v->pages().page(1);
    const auto title = find(page, QStringLiteral("Ausgabe Schießabend Mittwoch vom 07.03.2004"));
    ASSERT_TRUE(title);
    // 283.5 twips is half a centimetre at 567 twips per centimetre, so the title stands 0.5 cm in
    // from the left and from the top.
    EXPECT_EQ(std::make_pair(title->x, title->y), std::make_pair(283.5, 283.5));
    // lineAt takes a height in twips. At 2.9 cm stands participant 12, and at 3.6 cm participant
    // 7. Participant 5 belongs to evening 2 and has no row.
    EXPECT_EQ(lineAt(page, 2.9 * 567).value(0), QStringLiteral(" 12"));
    EXPECT_EQ(lineAt(page, 3.6 * 567).value(0), QStringLiteral(" 7"));
    // The totals of the two evening-1 rows: 2 + 3 = 5, and 3.0 + 4.5 = 7,50 €, written with a
    // decimal comma.
    EXPECT_EQ(lineAt(page, 5.3 * 567), (QStringList{"Gesamt:", "2 Teilnehmer", "5", "7,50 €"}));

    // Asking again while it is open gives a fresh preview of what was asked for.
    QPointer<vorschau> first = v;
    // With no evening chosen, the title keeps its fixed words but has an empty name and date,
    // which leaves two spaces before "vom".
    s.akt_abend = 0;
    QTest::mouseClick(cashBook.findChild<QPushButton*>(QStringLiteral("Command6")), Qt::LeftButton);
    auto* second = qobject_cast<vorschau*>(store::WindowRegistry::instance().find(QStringLiteral("vorschau")));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_TRUE(find(second->pages().page(1), QStringLiteral("Ausgabe Schießabend  vom ")));
    // Errors the window reported through `answers` are turned into test failures, so a hidden
    // error dialog cannot pass unnoticed.
    for (const auto& f : answers->failures())
        ADD_FAILURE() << f.module.toStdString() << "." << f.procedure.toStdString() << " " << f.number << " "
                      << f.description.toStdString();
    cashBook.close();
}

TEST_F(VorschauTest, PageButtonsAndCopies)
{
    // 80 lines fill three pages of the settlement.
    eveningWithLines(80); // three pages
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->seitenzahl(), 3);
    // Each step presses one button and states the expected counter and current page. From the
    // table, Command1 is previous, Command2 next, Command3 first and Command4 last, and each
    // clamps at the ends.
    const struct {
        const char* button;
        const char* text;
        int page;
    } steps[] = {
        {"Command1", "Seite 1/3", 1}, // previous on page 1 keeps page 1
        {"Command2", "Seite 2/3", 2}, {"Command2", "Seite 3/3", 3},
        {"Command2", "Seite 3/3", 3}, // next on the last page keeps it
        {"Command3", "Seite 1/3", 1}, {"Command4", "Seite 3/3", 3}, {"Command1", "Seite 2/3", 2},
    };
    for (const auto& step : steps) {
        click(v, step.button);
        EXPECT_EQ(text(v, "Text1"), QString::fromLatin1(step.text)) << step.button;
        EXPECT_EQ(v->akt_seite(), step.page);
        EXPECT_EQ(shownPages(v), QList<int>{step.page});
    }

    // Copies: never below 1, no upper limit; Text3 only shows the count.
    auto* upDown = ctl<reports::UpDownControl>(v, "UpDown1");
    // Text3 and Text1 are read-only, so the count and the page can change only through the
    // buttons.
    EXPECT_TRUE(ctl<QLineEdit>(v, "Text3")->isReadOnly());
    EXPECT_TRUE(ctl<QLineEdit>(v, "Text1")->isReadOnly());
    // Down at 1 stays at 1. The count is stored in s.kopien as a float.
    QTest::mouseClick(upDown->downButton(), Qt::LeftButton);
    EXPECT_EQ(text(v, "Text3"), QStringLiteral("1"));
    EXPECT_EQ(s.kopien, 1.0f);
    QTest::mouseClick(upDown->upButton(), Qt::LeftButton);
    QTest::mouseClick(upDown->upButton(), Qt::LeftButton);
    EXPECT_EQ(text(v, "Text3"), QStringLiteral("3"));
    QTest::mouseClick(upDown->downButton(), Qt::LeftButton);
    EXPECT_EQ(s.kopien, 2.0f);

    // Printing: two copies, two jobs of three pages; the preview keeps its pages and shows page 1.
    v->findChild<QAction*>(QStringLiteral("druck"))->trigger();
    ASSERT_EQ(printers->jobs().size(), 2);
    for (const QString& pdf : printers->jobs())
        EXPECT_EQ(pdfPages(pdf), 3);
    EXPECT_EQ(v->seitenzahl(), 3);
    EXPECT_EQ(text(v, "Text1"), QStringLiteral("Seite 1/3"));
    EXPECT_EQ(shownPages(v), QList<int>{1});
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Alle Verabstaltungen"));

    // "Preview" draws the report again onto cleared pages.
    const size_t texts = v->pages().page(1).texts().size();
    click(v, "Command4");
    v->findChild<QAction*>(QStringLiteral("Ausgaben(0)"))->trigger();
    // The same count afterwards shows the pages were cleared before the redraw, not added to.
    EXPECT_EQ(v->pages().page(1).texts().size(), texts);
    EXPECT_EQ(v->seitenzahl(), 3);
    EXPECT_EQ(shownPages(v), QList<int>{1});
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(VorschauTest, PageButtonsDoNothingBeforeAReport)
{
    openFiles();
    // letzte_ausgabe 0 opens the preview with no report. It keeps its default title, its page
    // buttons change nothing, and printing makes no job.
    s.letzte_ausgabe = 0;
    auto* v = qobject_cast<vorschau*>(store::WindowRegistry::instance().show(QStringLiteral("vorschau")));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Printing/Previewing with Objects"));
    for (const char* b : {"Command1", "Command2", "Command3", "Command4"})
        click(v, b);
    EXPECT_EQ(v->seitenzahl(), 0);
    EXPECT_EQ(v->akt_seite(), 0);
    EXPECT_EQ(text(v, "Text1"), QString());
    v->findChild<QAction*>(QStringLiteral("druck"))->trigger();
    EXPECT_TRUE(printers->jobs().isEmpty());
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(VorschauTest, DesignedScreenKeepsTheDesignedSizes)
{
    eveningWithLines(2);
    // 15360 × 11520 twips is a 1024 × 768 pixel screen at 15 twips per pixel.
    vorschau::setScreenSize([] { return QSize(15360, 11520); });
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    auto* container = ctl<QWidget>(v, "DocumentContainer");
    EXPECT_EQ(container->geometry(), QRect(4, 9, 904, 628)); // 60,135; 13560 × 9420 twips
    // Frame1 at 60,750 twips, 14625 × 9825 twips.
    EXPECT_EQ(ctl<QWidget>(v, "Frame1")->geometry(), QRect(4, 50, 975, 655));
    auto* bar = ctl<reports::RangeScrollBar>(v, "HScroll1");
    EXPECT_EQ(bar->mappedMinimum(), -10);
    EXPECT_EQ(bar->mappedMaximum(), -1353);
    EXPECT_EQ(bar->mappedValue(), -10);
    // At -10 the page stands 10 twips inside the viewport; at the right end 1353 twips in.
    EXPECT_EQ(v->Document(1)->x(), 1);
    bar->setValue(bar->maximum());
    EXPECT_EQ(bar->mappedValue(), -1353);
    // 1353 / 15 = 90.2, which rounds to 90 pixels.
    EXPECT_EQ(v->Document(1)->x(), 90); // 1353 twips
    auto* vbar = ctl<reports::RangeScrollBar>(v, "VScroll1");
    // The page's 16443 twips of height plus 50 twips, minus the 9420 twips viewport, gives 7073
    // twips of travel. At the bottom end, -7073 / 15 ≈ -471.5 rounds to -472 pixels.
    EXPECT_EQ(vbar->mappedMaximum(), 16443 + 50 - 9420);
    vbar->setValue(vbar->maximum());
    EXPECT_EQ(v->Document(1)->y(), -472); // -7073 twips

    // Any other screen fits frame and viewport to it, never below zero.
    vorschau::setScreenSize([] { return QSize(18000, 12000); });
    // Each call opens a fresh window, so it reads the new screen size.
    v = open();
    // 17220 / 15 = 1148 pixels.
    EXPECT_EQ(ctl<QWidget>(v, "DocumentContainer")->width(), 1148); // 18000 - 120 - 660 = 17220 twips
    vorschau::setScreenSize([] { return QSize(600, 900); });
    v = open();
    // A 600 × 900 twip screen is smaller than the frame's margins, so the viewport is held at zero
    // rather than going negative.
    EXPECT_EQ(ctl<QWidget>(v, "DocumentContainer")->size(), QSize(0, 0));
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(VorschauTest, NoPrinterInstalled)
{
    eveningWithLines(2);
    // No queues and an empty default name.
    printers->setPrinters({}, QString());
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(text(v, "Text4"), QString());
    // Without a printer, the top margin reads 0.
    EXPECT_EQ(v->rand_oben(), 0.0);
    EXPECT_EQ(v->seitenzahl(), 1);
    EXPECT_TRUE(answers->failures().isEmpty());

    // Ausgaben(1) with no printer reports error 482 from vorschau.drucken once. The window stays
    // open and no override cursor is left behind.
    v->findChild<QAction*>(QStringLiteral("Ausgaben(1)"))->trigger();
    ASSERT_EQ(answers->failures().size(), 1);
    const faultdesk::Failure& f = answers->failures().at(0);
    EXPECT_EQ(f.number, 482);
    EXPECT_TRUE(f.description.startsWith(QStringLiteral("Es ist kein Drucker installiert.")));
    EXPECT_EQ(f.module, QStringLiteral("vorschau"));
    EXPECT_EQ(f.procedure, QStringLiteral("drucken"));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(VorschauTest, PrintsThePrinterItShowsAndTheReportItShows)
{
    put<store::Schiessabend>({evening(QStringLiteral("Lang"), QStringLiteral("01.03.2004")),
                              evening(QStringLiteral("Anderer"), QStringLiteral("02.03.2004"))});
    put<store::Teilnehmer>({line(1, QStringLiteral("Eins"), 1, 2.5f, QStringLiteral("LG"), 1),
                            line(2, QStringLiteral("Zwei"), 1, 2.5f, QStringLiteral("LG"), 2)});
    openFiles();
    s.akt_abend = 1;
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    // The printer change dialog picks "Drucker B" and shows it.
    ASSERT_TRUE(store::choosePrinter(s, QStringLiteral("Drucker B")));
    v->showPrinterName(QStringLiteral("Drucker B"));
    EXPECT_EQ(text(v, "Text4"), QStringLiteral("Drucker B"));
    // Meanwhile another window asks for another evening without reopening the preview.
    s.akt_abend = 2;
    v->findChild<QAction*>(QStringLiteral("druck"))->trigger();
    ASSERT_EQ(printers->jobs().size(), 1);
    EXPECT_EQ(printers->jobPrinters(), QStringList{"Drucker B"});
    EXPECT_TRUE(pdfText(printers->jobs().at(0)).contains(QStringLiteral("Ausgabe Schießabend Lang vom 01.03.2004")));
    EXPECT_EQ(s.akt_abend, 2);
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(VorschauTest, PrintsThroughCupsOnTheDefaultPrinter)
{
    // Only on the test queues of the CUPS PDF backend; never on a real printer.
#ifdef Q_OS_WIN
    GTEST_SKIP() << "CUPS-PDF writes into the Linux home's PDF folder, out of the Windows program's sight; printing "
                    "from the Windows build through CUPS is tested by scripts/windows/test-delivery.sh";
#endif
    // Releases the fixture's printers object, so the printer label is compared with the system
    // default that QPrinterInfo reports.
    printers.reset();
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    if (!defaultPrinter.startsWith(QStringLiteral("RLTestPDF")))
        GTEST_SKIP() << "no CUPS PDF test queue as the default printer";
    const QDir out(QDir::homePath() + QStringLiteral("/PDF"));
    // The PDF names already in the output folder, so that only a file written by this print counts
    // as its output.
    const QSet<QString> old = testpdf::pdfNames(out);

    eveningWithLines(40); // two pages
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(text(v, "Text4"), defaultPrinter);
    v->findChild<QAction*>(QStringLiteral("druck"))->trigger();
    EXPECT_TRUE(answers->failures().isEmpty());
    // Waits for a new file matching the pattern that is not among the old names. An empty result
    // means the queue wrote nothing.
    const QString printed = testpdf::waitForNewPdf(out, QStringLiteral("*Abrechnung*.pdf"), old);
    ASSERT_FALSE(printed.isEmpty()) << "no output from the queue " << qPrintable(defaultPrinter);
    EXPECT_EQ(pdfPages(printed), 2);
    // Removes the output so that later runs start from the same folder contents.
    QFile::remove(printed);
}

TEST_F(VorschauTest, WideScreensKeepTheBarsInRangeAndThePageReachable)
{
    // 3840 × 2160 and 5120 × 1440 pixels at 15 twips each: the viewport is far
    // wider than the page, and the bar's far end would lie below -32768.
    eveningWithLines(40); // two pages
    for (const QSize screen : {QSize(3840, 2160), QSize(5120, 1440)}) {
        // Pixels times 15 gives the screen size in twips.
        vorschau::setScreenSize([screen] { return screen * 15; });
        vorschau* v = open();
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(answers->failures().isEmpty()) << screen.width();
        auto* container = ctl<QWidget>(v, "DocumentContainer");
        auto* bar = ctl<reports::RangeScrollBar>(v, "HScroll1");
        auto* vbar = ctl<reports::RangeScrollBar>(v, "VScroll1");
        EXPECT_EQ(bar->mappedMinimum(), -10);
        // The bar's far end is held at -32768, the lowest value a 16-bit range allows.
        EXPECT_EQ(bar->mappedMaximum(), -32768);
        click(v, "Command2");
        EXPECT_EQ(text(v, "Text1"), QStringLiteral("Seite 2/2"));
        EXPECT_TRUE(answers->failures().isEmpty()) << screen.width();
        // The whole page can be brought into view, at either end of both bars.
        const QRect inside(QPoint(0, 0), container->size());
        // All four combinations of bar ends are tried on page 2.
        for (const int h : {bar->minimum(), bar->maximum()}) {
            bar->setValue(h);
            for (const int vv : {vbar->minimum(), vbar->maximum()}) {
                vbar->setValue(vv);
                const QRect page = v->Document(2)->geometry();
                // A page no taller than the viewport must lie wholly inside it at every bar
                // position. A taller page need only show its top at the bar's start and its bottom
                // at its end.
                if (page.height() <= container->height()) {
                    EXPECT_TRUE(inside.contains(page)) << screen.width() << " " << h << " " << vv;
                } else {
                    // Taller than the viewport: the bar's ends show its top and its bottom.
                    EXPECT_TRUE(vv == vbar->minimum() ? page.top() >= 0 : page.bottom() <= inside.bottom())
                        << screen.width() << " " << vv;
                }
            }
        }
    }
}

TEST_F(VorschauTest, FittedWidthReachesThePagesLastLineOnWideScreens)
{
    // "Seitenbreite" on these screens shows the page at 313 % to 400 %: far
    // taller than a bar counted in single twips up to 32767 could scroll.
    eveningWithLines(31); // one page, its last lines low on the sheet
    for (const QSize screen : {QSize(2560, 1080), QSize(3440, 1440), QSize(5120, 1440)}) {
        const std::string what = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
        vorschau::setScreenSize([screen] { return screen * 15; });
        vorschau* v = open();
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->seitenzahl(), 1);
        // fitWidth must raise the zoom above 3.1 on each of these screens.
        v->findChild<QAction*>(QStringLiteral("fitWidth"))->trigger();
        EXPECT_GT(v->zoom(), 3.1) << what;
        auto* container = ctl<QWidget>(v, "DocumentContainer");
        auto* vbar = ctl<reports::RangeScrollBar>(v, "VScroll1");
        // The largest y of page 1's texts, in twips from the page top.
        double lastLine = 0;
        for (const auto& t : v->pages().page(1).texts())
            lastLine = std::max(lastLine, t.y);
        ASSERT_GT(lastLine, 20 * 567.0);
        // Dragged to its end, the bar shows the page's foot and its last line.
        vbar->setValue(vbar->maximum());
        const QRect page = v->Document(1)->geometry();
        // At the bar's end, the page's foot lies within the last 10 pixels of the viewport.
        EXPECT_LT(page.bottom(), container->height()) << what;
        EXPECT_GE(page.bottom(), container->height() - 10) << what;
        // Twips times zoom over 15 gives pixels below the page top. Half a centimetre below the
        // last line's top is taken as that line's foot.
        const double lineTop = page.top() + lastLine * v->zoom() / 15;
        const double lineFoot = page.top() + (lastLine + 0.5 * 567) * v->zoom() / 15;
        EXPECT_GE(lineTop, 0) << what;
        EXPECT_LE(lineFoot, container->height()) << what;
        // The wheel still scrolls 500 twips a line and the top is 10 twips inside again.
        vbar->setValue(vbar->minimum());
        EXPECT_EQ(vbar->mappedValue(), -10) << what;
        EXPECT_EQ(v->Document(1)->y(), 1) << what;
        // A delta of -120 is one notch of the wheel, scrolling down.
        QWheelEvent wheel(QPointF(100, 100), v->Document(1)->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v->Document(1), &wheel);
        // With Qt's default of three wheel lines, -10 + 3 × 500 = 1490, within 3 twips.
        EXPECT_NEAR(vbar->mappedValue(), -10 + QApplication::wheelScrollLines() * 500, 3) << what;
        EXPECT_TRUE(answers->failures().isEmpty()) << what;
    }
}

TEST_F(VorschauTest, PagePaintsSharplyAtDoubleDensity)
{
    // A page painted for a screen of device pixel ratio 2 has its own detail,
    // not the ratio-1 picture blown up.
    eveningWithLines(3);
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    QWidget* page = v->Document(1);
    // The part in logical pixels. At ratio 2 the image holds twice as many device pixels each way.
    const QRect part(0, 0, 300, 120); // the title and the heads
    auto render = [&](qreal ratio) {
        QImage image(part.size() * ratio, QImage::Format_RGB32);
        // Setting the ratio lets the page paint in logical coordinates at double detail instead of
        // into a quarter of the image.
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        page->render(&image, QPoint(), QRegion(part));
        return image;
    };
    const QImage one = render(1);
    const QImage two = render(2);
    ASSERT_EQ(two.size(), part.size() * 2);
    // The same page: scaled down, the ratio-2 picture is close to the ratio-1 one.
    const QImage down = two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Mean darkness from 0 for all white to 255 for all black.
    auto darkness = [](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += 255 - qGray(image.pixel(x, y));
        return sum / (image.width() * image.height());
    };
    // Above 1 shows that something was painted in the part at all.
    EXPECT_GT(darkness(one), 1.0);
    // The two pictures may differ in ink by at most a quarter of the ratio-1 value.
    EXPECT_NEAR(darkness(down), darkness(one), darkness(one) * 0.25);
    // Not blown up: many 2 × 2 blocks of the ratio-2 picture are not one colour.
    const QImage up = one.scaled(two.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int mixedBlocks = 0;
    int differing = 0;
    // Steps over whole 2 × 2 blocks. The +1 bounds keep the block inside an odd-sized image.
    for (int y = 0; y + 1 < two.height(); y += 2)
        for (int x = 0; x + 1 < two.width(); x += 2) {
            const QRgb a = two.pixel(x, y);
            if (two.pixel(x + 1, y) != a || two.pixel(x, y + 1) != a || two.pixel(x + 1, y + 1) != a)
                ++mixedBlocks;
            if (two.pixel(x, y) != up.pixel(x, y))
                ++differing;
        }
    // Both counts above 200 show real extra detail and not a copy of the blown-up picture.
    EXPECT_GT(mixedBlocks, 200);
    EXPECT_GT(differing, 200);
}

TEST_F(VorschauTest, ARemovedPrinterStaysGone)
{
    // Three queues; the middle one is chosen and then removed from the system.
    using platform::printers::FakePrinter;
    const FakePrinter a{QStringLiteral("Drucker A"), a4(4)};
    const FakePrinter b{QStringLiteral("Drucker B"), a4(10)};
    const FakePrinter c{QStringLiteral("Drucker C"), a4(0)};
    printers->setPrinters({a, b, c}, a.name);
    eveningWithLines(2);
    // Form22 is registered with system printer access so that its combo box lists the fake queues.
    store::WindowRegistry::instance().registerWindow(QStringLiteral("Form22"), [this] {
        return new reports::Form22(s, reports::systemPrinterAccess());
    });
    auto form22 = [] {
        return qobject_cast<reports::Form22*>(store::WindowRegistry::instance().show(QStringLiteral("Form22")));
    };
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    reports::Form22* dialog = form22();
    ASSERT_NE(dialog, nullptr);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it.
    dialog->Combo2->setCurrentIndex(1);
    emit dialog->Combo2->activated(1);
    EXPECT_EQ(text(v, "Text4"), QStringLiteral("Drucker B"));
    dialog->close();
    // Processes pending deferred deletions, so a dialog deleted after closing is gone before the
    // next show creates a fresh one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Drucker B is removed, and Drucker C now stands at index 1.
    printers->setPrinters({a, c}, a.name);
    // Two rounds show that the refusal survives closing and reopening the preview.
    for (int round = 1; round <= 2; ++round) {
        // Printing refuses; closed and asked for again, the preview names the
        // printer as missing and still prints nowhere else.
        v->findChild<QAction*>(QStringLiteral("druck"))->trigger();
        EXPECT_TRUE(printers->jobs().isEmpty()) << round;
        // Each round adds exactly one failure, which names the missing printer.
        ASSERT_EQ(answers->failures().size(), round);
        EXPECT_EQ(answers->failures().last().number, 482);
        EXPECT_TRUE(answers->failures().last().description.contains(QStringLiteral("Drucker B")));
        v->close();
        v = open();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(text(v, "Text4"), QStringLiteral("Drucker B (nicht mehr installiert)")) << round;
        // The missing printer's top margin reads 0, as with no printer at all.
        EXPECT_EQ(v->rand_oben(), 0.0);
    }
    // The printer dialog opens on the printer in use, by name, not on "Drucker C"
    // which now stands at its position.
    dialog = form22();
    ASSERT_NE(dialog, nullptr);
    // The combo box is matched by name, so it shows the missing Drucker B and not Drucker C at its
    // old index.
    EXPECT_EQ(dialog->Combo2->currentText(), QStringLiteral("Drucker B"));
    // Another printer chosen: printing goes there.
    dialog->Combo2->setCurrentIndex(1);
    emit dialog->Combo2->activated(1);
    EXPECT_EQ(text(v, "Text4"), QStringLiteral("Drucker C"));
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    v->findChild<QAction*>(QStringLiteral("druck"))->trigger();
    EXPECT_EQ(printers->jobPrinters(), QStringList{"Drucker C"});
    // Still two: printing to Drucker C reported nothing new.
    EXPECT_EQ(answers->failures().size(), 2);
}

TEST_F(VorschauTest, ZoomStepsFitsAndTheWheel)
{
    // The designed screen: viewport 13560 × 9420 twips (904 × 628 pixels).
    eveningWithLines(40); // two pages
    vorschau::setScreenSize([] { return QSize(15360, 11520); });
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    auto* zoomButton = ctl<QToolButton>(v, "zoom");
    ASSERT_NE(zoomButton, nullptr);
    EXPECT_EQ(zoomButton->accessibleName(), QStringLiteral("Ansichtsgröße"));
    EXPECT_TRUE(zoomButton->toolTip().contains(QStringLiteral("Seitenbreite Strg+2")));
    EXPECT_TRUE(zoomButton->toolTip().contains(QStringLiteral("Ganze Seite Strg+1")));
    // No key of the window is taken twice.
    QList<QKeySequence> taken;
    // Each shortcut of every action in the window is recorded, and a second use of any key fails.
    for (const QAction* a : v->findChildren<QAction*>())
        for (const QKeySequence& k : a->shortcuts()) {
            EXPECT_FALSE(taken.contains(k)) << k.toString().toStdString();
            taken << k;
        }
    // Opens at 100 %, the page at its designed size.
    EXPECT_EQ(v->zoom(), 1.0);
    EXPECT_EQ(zoomButton->text(), QStringLiteral("100 %"));
    // 11907 × 16443 twips over 15 gives 793.8 × 1096.2, which rounds to 794 × 1096 pixels.
    EXPECT_EQ(v->Document(1)->size(), QSize(794, 1096));
    auto pageWidth = [&](double zoom) { return int(std::lround(11907 * zoom / 15)); };

    // Key clicks reach the window's shortcuts only while it is the active window.
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v));
    // Ctrl++ steps up and stops at 2.0. Ctrl+- steps down and stops at 0.5. Ctrl+0 returns to 1.0.
    const struct {
        Qt::Key key;
        double zoom;
    } keys[] = {{Qt::Key_Plus, 1.1},  {Qt::Key_Plus, 1.25}, {Qt::Key_Plus, 1.5},  {Qt::Key_Plus, 1.75},
                {Qt::Key_Plus, 2.0},  {Qt::Key_Plus, 2.0},  {Qt::Key_0, 1.0},     {Qt::Key_Minus, 0.9},
                {Qt::Key_Minus, 0.75}, {Qt::Key_Minus, 0.67}, {Qt::Key_Minus, 0.5}, {Qt::Key_Minus, 0.5},
                {Qt::Key_0, 1.0}};
    for (const auto& k : keys) {
        QTest::keyClick(v, k.key, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(v->zoom(), k.zoom) << k.key;
        EXPECT_EQ(v->Document(1)->width(), pageWidth(k.zoom)) << k.zoom;
        // The button shows the rounded percentage, so 0.67 reads "67 %".
        EXPECT_EQ(zoomButton->text(), QString::number(std::lround(k.zoom * 100)) + QStringLiteral(" %"));
    }

    // Ctrl + wheel over the page zooms a step a notch; the wheel alone scrolls.
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWidget* page = v->Document(1);
        QWheelEvent event(QPointF(100, 100), page->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(page, &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(v->zoom(), 1.1);
    wheel(-120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(v->zoom(), 1.0);
    auto* vbar = ctl<reports::RangeScrollBar>(v, "VScroll1");
    // The page's y before wheel scrolling. Scrolling down must make it smaller.
    const int top = v->Document(1)->y();
    wheel(-120, Qt::NoModifier);
    // With no modifier, a notch scrolls the vertical bar by wheel lines × 500 twips.
    EXPECT_EQ(vbar->mappedValue(), -10 + QApplication::wheelScrollLines() * 500);
    EXPECT_LT(v->Document(1)->y(), top);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(vbar->mappedValue(), -10);

    // "Seitenbreite" (Strg+2): the page's width fills the viewport beside the vertical bar.
    auto* container = ctl<QWidget>(v, "DocumentContainer");
    QTest::keyClick(v, Qt::Key_2, Qt::ControlModifier);
    // The viewport's 13560 twips, less 255 (the 17 pixel vertical bar) and 40, over the page's
    // 11907 twips gives about 1.114.
    EXPECT_NEAR(v->zoom(), (13560.0 - 255 - 40) / 11907, 1e-9);
    const QRect wide = v->Document(1)->geometry();
    // The page's right edge ends within 5 pixels to the left of the vertical bar.
    EXPECT_LE(wide.right(), container->width() - 17);
    EXPECT_GE(wide.right(), container->width() - 17 - 5);
    // "Ganze Seite" (Strg+1): all of it in view, here limited by the height.
    QTest::keyClick(v, Qt::Key_1, Qt::ControlModifier);
    // 9380 / 16443 ≈ 0.5705, which shows as "57 %". The height limits the zoom because the page is
    // taller than it is wide.
    EXPECT_NEAR(v->zoom(), (9420.0 - 40) / 16443, 1e-9);
    EXPECT_EQ(zoomButton->text(), QStringLiteral("57 %"));
    EXPECT_TRUE(QRect(QPoint(0, 0), container->size()).contains(v->Document(1)->geometry()));
    // Paging keeps the zoom.
    click(v, "Command2");
    // Page 2 takes the same size as page 1, so paging keeps the zoom.
    EXPECT_EQ(v->Document(2)->size(), v->Document(1)->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), container->size()).contains(v->Document(2)->geometry()));

    // Printing does not see the zoom.
    v->findChild<QAction*>(QStringLiteral("druck"))->trigger();
    ASSERT_EQ(printers->jobs().size(), 1);
    EXPECT_EQ(pdfPages(printers->jobs().at(0)), 2);
    // 11907 × 16443 twips at 20 twips per point gives 595 × 822 points, so the output ignores the
    // 57 % zoom.
    EXPECT_EQ(pdfInfo(printers->jobs().at(0), QStringLiteral("Page size")), QStringLiteral("595 x 822 pts"));
    EXPECT_TRUE(answers->failures().isEmpty());
}
