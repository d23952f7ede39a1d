/*
 * Drives the report control's preview as a user and a host would. Pages are built through
 * PrintHeader, PrintText and PrintFooter, sometimes with the spool file then overwritten by
 * hand-written commands. The preview surface "Prv" is rendered into a RecordingDevice, and the
 * recorded texts, rectangles, lines and images are compared with positions computed from twips.
 * Other tests press tool buttons, keys and the wheel and watch the control's signals, scroll bars
 * and child widgets. Cases needing another density or pixel ratio rerun one DisplayTest case in a
 * child process of this binary on an offscreen screen set up by JSON, skipped inside that child
 * through an environment variable.
 */
#include "recordingdevice.h"
#include "varoreporttestsupport.h"

#include <QAccessible>
#include <QScreen>
#include <QWindow>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace {

// Puts CR LF after every line, the last one included; the hand-written spools are built from this.
QByteArray crlf(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

// Fixture with a 640 by 480 control; its helpers find child widgets by the object names the
// control gives them.
class DisplayTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        report->resize(640, 480);
    }
    QWidget* child(const char* name) const { return report->findChild<QWidget*>(QString::fromLatin1(name)); }
    QWidget* prv() const { return child("Prv"); }
    QToolButton* cmd(int i) const
    {
        return report->findChild<QToolButton*>(QStringLiteral("Cmd(%1)").arg(i));
    }
    QComboBox* cmbPage() const { return report->findChild<QComboBox*>(QStringLiteral("CmbPage")); }
    QScrollBar* bar(const char* name) const { return report->findChild<QScrollBar*>(QString::fromLatin1(name)); }
    // Height of the tool row converted at 15 twips per pixel, which is 1440 twips per inch at 96
    // dpi; a row 30 pixels high gives 450 twips.
    double toolRowTwips() const { return cmd(0)->height() * 15.0; }

    // A report of n pages built by the control, each with "Seite i".
    void buildPages(int n)
    {
        for (int i = 1; i <= n; ++i) {
            report->PrintHeader(QStringLiteral("Kopf"), QStringLiteral("Seite %1").arg(i));
            report->PrintText(2, 5, QStringLiteral("Inhalt %1").arg(i));
            report->PrintFooter();
        }
    }
    // Replaces the spool by hand-written lines; the page list stays.
    void plant(const QByteArray& bytes)
    {
        // Truncate drops the control's own spool entirely, so no trailing bytes of a longer
        // original remain behind the planted text; a failed open returns from plant only and the
        // caller goes on with the old spool.
        QFile file(spoolPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    Recording record()
    {
        // The device takes the surface's size, so the recording's coordinates are surface pixels;
        // render paints the widget into it whether or not it is shown.
        RecordingDevice device(prv()->size());
        prv()->render(&device);
        return device.engine().recording;
    }
};

// The texts of a recording, without the background.
QStringList texts(const Recording& e)
{
    // Kept in drawing order, so tests can compare whole lists.
    QStringList out;
    for (const RecordedText& t : e.texts)
        out << t.text;
    return out;
}

// Page 1: text at German "850,5", upper-case commands, "#txt_r", every box
// kind, a rule, a picture and a missing one; page 2 lacks its "#endpage".
QByteArray handWritten(const QString& picture, const QString& missing)
{
    // "850,5" uses a decimal comma and is expected as 850.5 twips. A #line entry is x1, y1, x2,
    // y2, a colour and a kind: an empty colour with kind B gives an outline in the text colour, BF
    // gives a solid box, an empty kind a plain line. An #img entry is a path, x, y, width and
    // height.
    return crlf({"#startpage", "#fontname", " Arial ", "#FONTSIZE", "10", "#fontbold", "1", "#fontcolor",
                 "255", "#y", "850,5", "#x", "1134", "#txt_l", "Links", "#y", "850,5", "#x", "5670",
                 "#TXT_R", "Rechts",
                 "#fill", "1", "#color", "0", "#line", "567", "1701", "2268", "2268", "", "B",
                 "#line", "2835", "1701", "3402", "2268", "65280", "BF",
                 "#Fill", "6", "#color", "16711680", "#line", "3969", "1701", "4536", "2268", "", "B",
                 "#line", "567", "2835", "5670", "2835", "", "",
                 "#img", picture.toLocal8Bit(), "567", "3402", "567", "283,5",
                 "#img", missing.toLocal8Bit(), "1701", "3402", "567", "567",
                 "#endpage",
                 "#startpage", "#y", "567", "#x", "567", "#txt_l", "Zweite"});
}

// Both zoom levels redraw the same planted page 1, and each recorded position is checked against
// twips scaled by that level's factors.
TEST_F(DisplayTest, HandWrittenSpoolAt100And50Percent)
{
    buildPages(2);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString picturePath = folder() + QStringLiteral("bild.bmp");
    ASSERT_TRUE(picture.save(picturePath, "BMP"));
    plant(handWritten(picturePath, folder() + QStringLiteral("fehlt.bmp")));

    struct Case {
        EZoomFactor zoom;
        double factor;   // page twips to surface twips, horizontally
        double toolRow;  // how much shorter the surface is than the paper
    };
    // At 100 % the surface loses the tool row's height, while at 50 % it is exactly half the
    // paper, so a 10 pt font draws at 5 pt.
    for (const Case c : {Case{EZF100, 1.0, toolRowTwips()}, Case{EZF50, 0.5, 0.0}}) {
        SCOPED_TRACE(c.factor);
        // When the zoom already matches, Refresh redraws instead, so every case starts from a
        // freshly drawn page.
        report->ZoomFactor() == c.zoom ? report->Refresh() : report->setZoomFactor(c.zoom);
        EXPECT_DOUBLE_EQ(prv()->property("widthTwips").toDouble(), 11907 * c.factor);
        EXPECT_DOUBLE_EQ(prv()->property("heightTwips").toDouble(), 16443 * c.factor - c.toolRow);
        // The vertical scale is surface height over paper height, so y positions and font sizes
        // also shrink with the tool row, while x uses the plain factor; a 450-twip row at 100 %
        // gives 15993 / 16443, about 0.973.
        const double fz = (16443 * c.factor - c.toolRow) / 16443;
        EXPECT_DOUBLE_EQ(prv()->property("fontZoom").toDouble(), fz);
        // Twips to surface pixels at 15 twips per pixel, times the horizontal or vertical scale;
        // at 50 % x 1134 lands at 1134 × 0.5 / 15 = 37.8 px.
        auto px = [&](double twips) { return twips * c.factor / 15; };
        auto py = [&](double twips) { return twips * fz / 15; };

        const Recording e = record();
        ASSERT_EQ(texts(e), (QStringList{QStringLiteral("Links"), QStringLiteral("Rechts")}));
        const RecordedText& left = e.texts[0];
        EXPECT_EQ(left.font.family(), QStringLiteral("Arial"));
        EXPECT_TRUE(left.font.bold());
        EXPECT_NEAR(left.font.pointSizeF(), 10 * fz, 1e-6);
        if (c.factor == 0.5) {
            EXPECT_DOUBLE_EQ(left.font.pointSizeF(), 5.0);
        }
        // "#fontcolor 255" arrives as red because the colour integer holds red in its low byte.
        EXPECT_EQ(left.color, QColor(255, 0, 0));
        EXPECT_NEAR(left.baseline.x(), px(1134), 0.01);
        const double ascent = QFontMetricsF(left.font).ascent();
        // The y given in the spool is the top of the text, so the recorded baseline lies one
        // ascent below it.
        EXPECT_NEAR(left.baseline.y(), py(850.5) + ascent, 0.01);
        // "#txt_r" ends at its x
        const RecordedText& right = e.texts[1];
        // For right-aligned text the start plus the advance of the text must reach x; the wider
        // 0.05 tolerance allows for the measured advance.
        EXPECT_NEAR(right.baseline.x() + QFontMetricsF(right.font).horizontalAdvance(right.text), px(5670), 0.05);

        auto findRect = [&](auto pred) -> const RecordedRect* {
            for (const RecordedRect& r : e.rects)
                if (pred(r))
                    return &r;
            return nullptr;
        };
        // Compares all four edges after converting the twips to pixels with this case's scales.
        auto near = [&](const QRectF& r, double x1, double y1, double x2, double y2) {
            return std::abs(r.left() - px(x1)) < 0.01 && std::abs(r.top() - py(y1)) < 0.01
                   && std::abs(r.right() - px(x2)) < 0.01 && std::abs(r.bottom() - py(y2)) < 0.01;
        };
        // outline in the text colour, no fill
        EXPECT_TRUE(findRect([&](const RecordedRect& r) {
            return r.outlined && r.brush.style() == Qt::NoBrush && r.pen == QColor(255, 0, 0)
                   && near(r.rect, 567, 1701, 2268, 2268);
        }));
        // solid in the given colour, whatever the kind says
        EXPECT_TRUE(findRect([&](const RecordedRect& r) {
            return r.brush.style() == Qt::SolidPattern && r.brush.color() == QColor(0, 255, 0)
                   && near(r.rect, 2835, 1701, 3402, 2268);
        }));
        // cross pattern in the fill colour (blue: red is the low byte)
        EXPECT_TRUE(findRect([&](const RecordedRect& r) {
            return r.brush.style() == Qt::CrossPattern && r.brush.color() == QColor(0, 0, 255)
                   && near(r.rect, 3969, 1701, 4536, 2268);
        }));
        // Only the entry with an empty kind is a line; the B and BF entries are recorded as boxes,
        // so exactly one line is expected.
        ASSERT_EQ(e.lines.size(), 1u);
        EXPECT_NEAR(e.lines[0].line.x1(), px(567), 0.01);
        EXPECT_NEAR(e.lines[0].line.x2(), px(5670), 0.01);
        EXPECT_NEAR(e.lines[0].line.y1(), py(2835), 0.01);
        EXPECT_EQ(e.lines[0].color, QColor(255, 0, 0));
        // the picture stretched into (x, y, width, height); the missing one paints nothing
        ASSERT_EQ(e.images.size(), 1u);
        EXPECT_NEAR(e.images[0].target.left(), px(567), 0.01);
        EXPECT_NEAR(e.images[0].target.top(), py(3402), 0.01);
        EXPECT_NEAR(e.images[0].target.width(), px(567), 0.01);
        // The height 283,5 is expected as 284 twips within 0.01 px, so it is rounded before being
        // scaled.
        EXPECT_NEAR(e.images[0].target.height(), py(284), 0.01);
    }

    // Page 2 has no "#endpage": drawn to the end of the file.
    cmbPage()->setCurrentIndex(1);
    // Choosing the second entry of the page list switches page and redraws.
    EXPECT_EQ(texts(record()), QStringList{QStringLiteral("Zweite")});
}

TEST_F(DisplayTest, AMissingPictureNeverShowsThePreviousOne)
{
    buildPages(2);
    QImage tick(4, 4, QImage::Format_RGB32);
    tick.fill(Qt::black);
    const QString path = folder() + QStringLiteral("haken.bmp");
    ASSERT_TRUE(tick.save(path, "BMP"));
    plant(crlf({"#startpage", "#img", path.toLocal8Bit(), "0", "0", "100", "100", "#endpage", "#startpage",
                "#img", (folder() + QStringLiteral("weg.bmp")).toLocal8Bit(), "0", "0", "100", "100",
                "#endpage"}));
    // Refresh draws page 1 from the planted spool, with its existing picture.
    report->Refresh();
    EXPECT_EQ(record().images.size(), 1u);
    cmbPage()->setCurrentIndex(1);
    // Page 2 names a file that does not exist; the picture loaded for page 1 must not be reused
    // for it, so nothing is drawn.
    EXPECT_TRUE(record().images.empty());
}

TEST_F(DisplayTest, ScrollBarsFollowThePageAndClampAt32766)
{
    buildPages(1);
    report->Refresh();
    QScrollBar* h = bar("hBar");
    QScrollBar* v = bar("vBar");
    const double prvWidth = 11907;
    // The surface's height at 100 % is the paper's height less the tool row.
    const double prvHeight = 16443 - toolRowTwips();
    const int hWidth = h->width() * 15;
    const int vHeight = v->height() * 15;
    // The page must be wider than the bar, or the maximum and page step below would not be
    // positive.
    ASSERT_LT(hWidth, prvWidth);
    EXPECT_EQ(h->maximum(), std::lround(prvWidth - hWidth));
    // The range is the part of the surface that does not fit, and the page step is that range
    // scaled by visible over total width: with 9000 twips visible, max = 2907 and step =
    // round(2907 × 9000 / 11907) = 2197.
    EXPECT_EQ(h->pageStep(), std::lround(std::lround(prvWidth - hWidth) * hWidth / prvWidth));
    EXPECT_EQ(v->maximum(), std::lround(prvHeight - vHeight));
    EXPECT_EQ(h->singleStep(), 20);

    // Scrolling moves the surface under the visible area.
    v->setValue(1500);
    // A value of 1500 twips is 100 px at 15 twips per pixel, so the surface's top moves 100 px
    // above the tool row's bottom.
    EXPECT_EQ(prv()->y(), cmd(0)->height() - 100);

    report->setPaperWidth(300); // 170100 twips
    report->Refresh();
    // 170100 twips would exceed the limit, so the maximum stops at 32766 rather than following the
    // width.
    EXPECT_EQ(h->maximum(), 32766);
    report->setZoomFactor(EZF200);
    EXPECT_EQ(h->maximum(), 32766);
    // At 200 % the vertical range stays below the limit and follows the scaled paper height less
    // the tool row and the visible height.
    EXPECT_EQ(v->maximum(), std::lround(16443 * 2 - toolRowTwips() - vHeight));
}

TEST_F(DisplayTest, PageButtonsRaiseTheirEventOnlyOnAChange)
{
    buildPages(3);
    QSignalSpy first(report.get(), &varoreport::FirstPage);
    QSignalSpy previous(report.get(), &varoreport::PreviousPage);
    QSignalSpy next(report.get(), &varoreport::NextPage);
    QSignalSpy last(report.get(), &varoreport::LastPage);
    EXPECT_EQ(report->Pages(), 3);
    EXPECT_EQ(report->CurrentPage(), 1);

    // On page 1, First and Previous change nothing and so raise nothing.
    QTest::mouseClick(cmd(BTVFirst), Qt::LeftButton);
    QTest::mouseClick(cmd(BTVPrevious), Qt::LeftButton);
    EXPECT_EQ(first.count() + previous.count(), 0);
    QTest::mouseClick(cmd(BTVNext), Qt::LeftButton);
    EXPECT_EQ(report->CurrentPage(), 2);
    QTest::mouseClick(cmd(BTVLast), Qt::LeftButton);
    EXPECT_EQ(report->CurrentPage(), 3);
    QTest::mouseClick(cmd(BTVNext), Qt::LeftButton); // on the last page: nothing
    QTest::mouseClick(cmd(BTVLast), Qt::LeftButton);
    // Next and Last each raised once, on their clicks that changed the page; the repeated clicks
    // on the last page did not.
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(last.count(), 1);
    EXPECT_EQ(texts(record()).contains(QStringLiteral("Inhalt 3")), true);
    QTest::mouseClick(cmd(BTVPrevious), Qt::LeftButton);
    QTest::mouseClick(cmd(BTVFirst), Qt::LeftButton);
    EXPECT_EQ(previous.count(), 1);
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(report->CurrentPage(), 1);

    // Keys page too, without events; Page Down on the last page does nothing.
    QTest::keyClick(report.get(), Qt::Key_PageDown);
    // Page Down three times from page 1 stops at page 3.
    QTest::keyClick(report.get(), Qt::Key_PageDown);
    QTest::keyClick(report.get(), Qt::Key_PageDown);
    EXPECT_EQ(report->CurrentPage(), 3);
    QTest::keyClick(report.get(), Qt::Key_PageUp);
    EXPECT_EQ(report->CurrentPage(), 2);
    // The counts are unchanged from the clicks: keys change page without raising.
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(previous.count(), 1);
}

TEST_F(DisplayTest, ZoomChangedOnlyFromTheZoomButtonsAndOnlyOnAChange)
{
    buildPages(1);
    QSignalSpy zoomed(report.get(), &varoreport::ZoomChanged);
    QTest::mouseClick(cmd(BTVZoomMore), Qt::LeftButton);
    EXPECT_EQ(report->ZoomFactor(), EZF125);
    EXPECT_EQ(zoomed.count(), 1);
    // Minus from 125 % back to 100 % is a change, so it raises again.
    QTest::mouseClick(cmd(BTVZoomMinus), Qt::LeftButton);
    EXPECT_EQ(zoomed.count(), 2);
    report->setZoomFactor(EZF200);
    // Zoom set by a call does not raise, and More at 200 % changes nothing.
    QTest::mouseClick(cmd(BTVZoomMore), Qt::LeftButton); // already at 200 %
    EXPECT_EQ(zoomed.count(), 2);
    // Keypad minus steps down from 200 to 175 but raises nothing; only the zoom buttons raise.
    QTest::keyClick(report.get(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(report->ZoomFactor(), EZF175);
    report->findChild<QComboBox*>(QStringLiteral("CmbZoom"))->setCurrentIndex(EZF25);
    report->setZoomFactor(EZF50);
    // Choosing in the zoom list and setting the property change the zoom without raising.
    EXPECT_EQ(zoomed.count(), 2);
    // Reading through the property system gives the same factor as the getter.
    EXPECT_EQ(report->property("ZoomFactor").value<EZoomFactor>(), EZF50);
}

TEST_F(DisplayTest, MagnifierStepsAndJumpsBackTo100)
{
    buildPages(1);
    QSignalSpy zoomed(report.get(), &varoreport::ZoomChanged);
    const struct {
        EZoomFactor from;
        Qt::MouseButton button;
        EZoomFactor to;
    } cases[] = {
        {EZF200, Qt::LeftButton, EZF100}, {EZF25, Qt::RightButton, EZF100}, {EZF100, Qt::LeftButton, EZF125},
        {EZF100, Qt::RightButton, EZF75}, {EZF175, Qt::MiddleButton, EZF200}, {EZF50, Qt::RightButton, EZF25},
    };
    // A click steps one level, left in and right out, and a click that would go past 25 % or 200 %
    // jumps back to 100 % instead; the middle button steps in here as the left one does.
    for (const auto& c : cases) {
        report->setZoomFactor(c.from);
        QTest::mouseClick(prv(), c.button, {}, QPoint(5, 5));
        EXPECT_EQ(report->ZoomFactor(), c.to) << int(c.from) << " " << int(c.button);
    }
    // The magnifier never raises ZoomChanged.
    EXPECT_EQ(zoomed.count(), 0);
}

TEST_F(DisplayTest, KeysScrollAndEscapeIsRaised)
{
    buildPages(1);
    report->Refresh();
    QSignalSpy escape(report.get(), &varoreport::EscapePressed);
    QScrollBar* v = bar("vBar");
    QScrollBar* h = bar("hBar");
    QTest::keyClick(report.get(), Qt::Key_Down);
    // Down scrolls a whole page step, not a line.
    EXPECT_EQ(v->value(), v->pageStep());
    QTest::keyClick(report.get(), Qt::Key_End);
    EXPECT_EQ(v->value(), v->maximum());
    QTest::keyClick(report.get(), Qt::Key_Down);
    // Scrolling is clamped at the end; a further Down leaves the value at the maximum.
    EXPECT_EQ(v->value(), v->maximum());
    QTest::keyClick(report.get(), Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);
    QTest::keyClick(report.get(), Qt::Key_Up);
    EXPECT_EQ(v->value(), 0);
    QTest::keyClick(report.get(), Qt::Key_Right);
    // Right moves one page step, or to the maximum when the range is shorter than that.
    EXPECT_EQ(h->value(), std::min(h->pageStep(), h->maximum()));
    QTest::keyClick(report.get(), Qt::Key_Escape);
    EXPECT_EQ(escape.count(), 1);
}

TEST_F(DisplayTest, BadIndexesAndZoomStepsFail)
{
    // Index 4 fails like the out-of-range ones, as the control has no button 4.
    for (int index : {4, -1, 10, 100})
        EXPECT_EQ(errorOf([&] { report->ButtonVisible(index); }), 340) << index;
    EXPECT_EQ(errorOf([&] { report->setButtonTooltipText(4, QStringLiteral("x")); }), 340);
    EXPECT_EQ(errorOf([&] { report->setZoomFactor(static_cast<EZoomFactor>(8)); }), 380);
    EXPECT_EQ(errorOf([&] { report->setZoomFactor(static_cast<EZoomFactor>(-1)); }), 380);
    // The failed zoom calls leave the default of 100 % in place.
    EXPECT_EQ(report->ZoomFactor(), EZF100);

    EXPECT_EQ(report->ButtonTooltipText(BTVPrint), QStringLiteral("Print"));
    EXPECT_EQ(report->ButtonTooltipText(BTVLast), QStringLiteral("Last page"));
    report->setButtonTooltipText(BTVPrint, QStringLiteral("Drucken"));
    // The tooltip goes onto the button widget itself, here button 3.
    EXPECT_EQ(cmd(3)->toolTip(), QStringLiteral("Drucken"));
    EXPECT_TRUE(report->ButtonVisible(BTVPrint));
    report->setButtonVisible(BTVPrint, false);
    EXPECT_FALSE(report->ButtonVisible(BTVPrint));
}

TEST_F(DisplayTest, TypeMismatchInTheSpoolIsReportedNotThrownIntoTheEventLoop)
{
    buildPages(2);
    // "rot" and "12x" are not numbers where #fontcolor expects one; page 1 draws "davor" before
    // failing on it.
    plant(crlf({"#startpage", "#y", "0", "#x", "0", "#txt_l", "davor", "#fontcolor", "rot", "#txt_l",
                "danach", "#endpage", "#startpage", "#fontcolor", "12x", "#endpage"}));
    QSignalSpy errors(report.get(), &varoreport::ErrorOccurred);
    // Called by the host: raised to the host.
    EXPECT_EQ(errorOf([&] { report->Refresh(); }), 13);
    // What came before the failure is drawn.
    EXPECT_EQ(texts(record()), QStringList{QStringLiteral("davor")});
    // From the control's own events: reported.
    bar("vBar")->setValue(100);
    QTest::keyClick(report.get(), Qt::Key_PageDown);
    QTest::mouseClick(cmd(BTVFirst), Qt::LeftButton);
    QTest::mouseClick(prv(), Qt::LeftButton, {}, QPoint(3, 3));
    // The scroll, key, button and surface click each redraw and each fail, so at least four
    // reports arrive, all with the same code.
    ASSERT_GE(errors.count(), 4);
    for (const auto& e : errors)
        EXPECT_EQ(e.at(0).toInt(), 13);
}

TEST_F(DisplayTest, LoadPreviewReachesAHostThatConnectsRightAfterConstruction)
{
    QStringList events;
    auto other = std::make_unique<varoreport>();
    QObject::connect(other.get(), &varoreport::LoadPreview, [&] { events << QStringLiteral("load"); });
    QObject::connect(other.get(), &varoreport::UnloadPreview, [&] { events << QStringLiteral("unload"); });
    EXPECT_TRUE(events.isEmpty());
    // LoadPreview is raised only once the event loop runs, so a handler connected right after
    // construction still gets it.
    QTRY_COMPARE(events, QStringList{QStringLiteral("load")});
    other.reset();
    // Destruction raises UnloadPreview at once, after the earlier load.
    EXPECT_EQ(events, (QStringList{QStringLiteral("load"), QStringLiteral("unload")}));

    // A control that ends before the event loop ran never announced itself,
    // so it does not announce its end either.
    events.clear();
    other = std::make_unique<varoreport>();
    QObject::connect(other.get(), &varoreport::LoadPreview, [&] { events << QStringLiteral("load"); });
    QObject::connect(other.get(), &varoreport::UnloadPreview, [&] { events << QStringLiteral("unload"); });
    other.reset();
    // Running the event loop after destruction delivers no load, so the pending announcement went
    // with the control and no unload followed it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
}

TEST_F(DisplayTest, ChildControlsByName)
{
    for (const char* name : {"TopBar", "Cmd(0)", "Cmd(1)", "Cmd(2)", "Cmd(3)", "Cmd(5)", "Cmd(6)", "Cmd(7)",
                             "Cmd(8)", "CmbPage", "CmbZoom", "Prv", "hBar", "vBar", "CmdFront"})
        EXPECT_NE(child(name), nullptr) << name;
    // The control has no button 4.
    EXPECT_EQ(child("Cmd(4)"), nullptr);
    auto* zoom = report->findChild<QComboBox*>(QStringLiteral("CmbZoom"));
    QStringList entries;
    for (int i = 0; i < zoom->count(); ++i)
        entries << zoom->itemText(i);
    EXPECT_EQ(entries, (QStringList{"25", "50", "75", "100", "125", "150", "175", "200"}));
    // one row: first, previous, page list, next, last; zoom; refresh, print
    EXPECT_EQ(cmd(5)->height(), cmbPage()->height());
    EXPECT_LT(cmd(6)->x(), cmbPage()->x());
    EXPECT_LT(cmbPage()->x(), cmd(7)->x());
    EXPECT_LT(cmd(8)->x(), cmd(1)->x());
    EXPECT_LT(cmd(2)->x(), cmd(0)->x());
    // Left to right: 6, page list, 7; then 8 before 1; 2 before 0 before 3.
    EXPECT_LT(cmd(0)->x(), cmd(3)->x());
    // Every control a user reaches has a name for screen readers; a combo box
    // is announced by its value and labelled by its buddy.
    const std::pair<const char*, const char*> names[] = {{"Cmd(3)", "Print"}, {"Cmd(7)", "Next page"}};
    // The tool buttons are announced by their accessible names.
    for (const auto& [object, name] : names)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(child(object))->text(QAccessible::Name),
                  QString::fromLatin1(name));
    for (const auto& [object, name] : {std::pair{"CmbPage", "Page"}, std::pair{"CmbZoom", "Zoom"}}) {
        const auto labels = QAccessible::queryAccessibleInterface(child(object))->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << object;
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), QString::fromLatin1(name)) << object;
    }
    // The scroll bars sit flush with the control's right and bottom edges.
    EXPECT_EQ(child("vBar")->geometry().right(), report->width() - 1);
    EXPECT_EQ(child("hBar")->geometry().bottom(), report->height() - 1);
}

TEST_F(DisplayTest, PageOneIsDrawnOnceEventsRunAndNotAfterAClear)
{
    QSignalSpy pages(report.get(), &varoreport::pagesChanged);
    buildPages(3);
    // One pagesChanged per built page.
    EXPECT_EQ(pages.count(), 3);
    EXPECT_EQ(report->CurrentPage(), 1);
    // Page 1 is drawn from the event loop, so the check retries until it appears.
    QTRY_VERIFY(texts(record()).contains(QStringLiteral("Seite 1")));
    EXPECT_TRUE(texts(record()).contains(QStringLiteral("Inhalt 1")));
    // Only the current page is drawn, not the last one built.
    EXPECT_FALSE(texts(record()).contains(QStringLiteral("Seite 3")));

    report->Clear();
    buildPages(1);
    report->Clear(); // before the page was drawn
    QCoreApplication::processEvents();
    // A Clear before the queued draw ran leaves nothing to draw when events are processed.
    EXPECT_TRUE(texts(record()).isEmpty());
}

TEST_F(DisplayTest, ClearBlanksAndOrientation3KeepsThePicture)
{
    buildPages(1);
    report->Refresh();
    EXPECT_FALSE(texts(record()).isEmpty());
    // 3 is not a named orientation; the surface keeps its width and its drawn page.
    report->setOrientation(static_cast<EOrientation>(3));
    report->setZoomFactor(EZF50);
    EXPECT_DOUBLE_EQ(prv()->property("widthTwips").toDouble(), 11907); // unchanged
    EXPECT_FALSE(texts(record()).isEmpty());
    report->setOrientation(OLandscape);
    report->Clear();
    EXPECT_TRUE(texts(record()).isEmpty());
    // Clear also scrolls back to the top.
    EXPECT_EQ(bar("vBar")->value(), 0);
    report->setPaperWidth(-5);
    // A paper of negative width draws nothing and fails nothing: the surface
    // keeps its size and stays blank.
    const double width = prv()->property("widthTwips").toDouble();
    // An error code of 0 means nothing was raised.
    EXPECT_EQ(errorOf([&] { report->Refresh(); }), 0);
    EXPECT_DOUBLE_EQ(prv()->property("widthTwips").toDouble(), width);
    const Recording blank = record();
    EXPECT_TRUE(blank.texts.empty());
    EXPECT_TRUE(blank.lines.empty());
    for (const RecordedRect& r : blank.rects)
        EXPECT_TRUE(!r.outlined && r.brush.color() == Qt::white); // the background only
}

// A frame on the paper's edges is painted where the surface ends, so the
// whole page can be seen and scrolled to, whatever the screen's density.
TEST_F(DisplayTest, PaintedPageCoversTheSurfaceAtTheScreensDpi)
{
    // In a child run the expected density comes from the environment, otherwise 96.
    const int dpi = qEnvironmentVariableIsSet("VARO_EXPECT_DPI") ? qEnvironmentVariableIntValue("VARO_EXPECT_DPI") : 96;
    ASSERT_EQ(prv()->logicalDpiX(), dpi);
    buildPages(1);
    // One box on the paper's four edges and nothing else.
    plant(crlf({"#startpage", "#fill", "1", "#color", "0", "#line", "0", "0", "11907", "16443", "", "B",
                "#endpage"}));
    QScrollBar* h = bar("hBar");
    QScrollBar* v = bar("vBar");
    // Twips per pixel: 15 at 96 dpi, 12 at 120.
    const double perPixel = 1440.0 / dpi;
    for (const EZoomFactor zoom : {EZF50, EZF100, EZF200}) {
        SCOPED_TRACE(int(zoom));
        report->ZoomFactor() == zoom ? report->Refresh() : report->setZoomFactor(zoom);
        const Recording e = record();
        std::vector<QRectF> frames;
        for (const RecordedRect& r : e.rects)
            if (r.outlined)
                frames.push_back(r.rect);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_NEAR(frames[0].left(), 0, 0.01);
        // Within a pixel, the frame's far edges meet the surface's edges at every zoom.
        EXPECT_NEAR(frames[0].right(), prv()->width(), 1.0);
        EXPECT_NEAR(frames[0].bottom(), prv()->height(), 1.0);
        // the scroll bars reach the surface's far edges, no further
        if (prv()->width() > h->width()) {
            // The scroll range converted back to pixels equals the part of the surface beyond the
            // bar.
            EXPECT_NEAR(h->maximum() / perPixel, prv()->width() - h->width(), 1.0);
        }
        if (prv()->height() > v->height()) {
            EXPECT_NEAR(v->maximum() / perPixel, prv()->height() - v->height(), 1.0);
            v->setValue(v->maximum());
            // Scrolled fully down, the surface's bottom meets the bar's bottom.
            EXPECT_NEAR(prv()->geometry().bottom(), v->geometry().bottom(), 1.0);
        }
    }
}

// Every page shows its own lines, also where a text reads like a page line
// and where a header came without its footer (that page ends where the
// next one starts and gets no entry of its own).
TEST_F(DisplayTest, EachPageShowsItsOwnLines)
{
    auto page = [&](const QString& number, const QStringList& lines, bool footer = true) {
        report->PrintHeader(QStringLiteral("Kopf"), QStringLiteral("Seite ") + number);
        for (qsizetype i = 0; i < lines.size(); ++i)
            report->PrintText(2, 5 + float(i), lines[i]);
        if (footer)
            report->PrintFooter();
    };
    page(QStringLiteral("1"), {QStringLiteral("eins")});
    // Texts that read like page commands must be drawn as text and must not split the page.
    page(QStringLiteral("2"), {QStringLiteral("#endpage"), QStringLiteral("#STARTPAGE"), QStringLiteral("zwei")});
    // Page 3 gets a header but no footer.
    page(QStringLiteral("3"), {QStringLiteral("drei")}, false);
    page(QStringLiteral("4"), {QStringLiteral("vier")});
    for (int i = 5; i <= 40; ++i)
        page(QString::number(i), {QStringLiteral("Zeile %1").arg(i)});
    report->show();
    // The list skips 3: the page without a footer gets no entry, so entry 2 shows page 4.
    ASSERT_EQ(report->pageList().mid(0, 4), (QStringList{"1", "2", "4", "5"}));
    ASSERT_EQ(report->Pages(), 40);

    const struct {
        int entry;
        QStringList shown;
        QStringList notShown;
    } cases[] = {
        {38, {QStringLiteral("Seite 40"), QStringLiteral("Zeile 40")}, {QStringLiteral("Zeile 39")}},
        {0, {QStringLiteral("Seite 1"), QStringLiteral("eins")}, {QStringLiteral("zwei")}},
        {1, {QStringLiteral("#endpage"), QStringLiteral("#STARTPAGE"), QStringLiteral("zwei")}, {QStringLiteral("eins")}},
        {2, {QStringLiteral("Seite 4"), QStringLiteral("vier")}, {QStringLiteral("drei"), QStringLiteral("Seite 3")}},
        {20, {QStringLiteral("Seite 22"), QStringLiteral("Zeile 22")}, {QStringLiteral("Zeile 21"), QStringLiteral("Zeile 23")}},
    };
    // The last page first, as a user who jumps there.
    QTest::mouseClick(cmd(BTVLast), Qt::LeftButton);
    // Entry 20 is page 22 and entry 38 page 40, two pages past their index once page 3 is gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        cmbPage()->setCurrentIndex(c.entry);
        const QStringList shown = texts(record());
        for (const QString& text : c.shown)
            EXPECT_TRUE(shown.contains(text)) << text.toStdString();
        for (const QString& text : c.notShown)
            EXPECT_FALSE(shown.contains(text)) << text.toStdString();
    }
}

// Runs one test of this binary in a process of its own on the offscreen
// screen `screen` describes (its density is chosen when the application
// starts); `extra` adds variables. Returns the run's exit code and output.
std::pair<int, QString> runOnScreen(const char* screen, const QList<std::pair<QString, QString>>& extra,
                                    const QString& test)
{
    // The temporary folder and its config file are removed when dir goes out of scope, after the
    // child has finished.
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!dir.isValid() || !config.open(QIODevice::WriteOnly))
        return {-1, QStringLiteral("no screen configuration")};
    config.write(screen);
    config.close();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform reads its screens from the JSON file, which Qt uses only at start-up;
    // that is why a child process is needed.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());
    for (const auto& [name, value] : extra)
        env.insert(name, value);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same binary filtered to one test; the variables added by the caller tell that test
    // what to expect and make the wrapper test skip inside the child.
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    // Waits up to five minutes; a timeout is reported as -1 with a message.
    if (!run.waitForFinished(300000))
        return {-1, QStringLiteral("the run did not finish")};
    // Standard output and error are merged, so a failure shows the child's whole log.
    return {run.exitCode(), QString::fromLocal8Bit(run.readAll())};
}

// The same on a screen of 120 dots per inch with Qt's own scaling off, in a
// process of its own (the screen is chosen when the application starts).
TEST(DisplayDensity, PaintedPageCoversTheSurfaceAt120Dpi)
{
    // Skipped inside the child, so it does not start itself again.
    if (qEnvironmentVariableIsSet("VARO_EXPECT_DPI"))
        GTEST_SKIP() << "inside the run at another density";
    // One screen at 120 dpi with Qt's scaling off, so widgets see 120 as their logical density.
    const auto [exitCode, output] = runOnScreen(
        R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 120, "dpr": 1}]})",
        {{QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0")},
         {QStringLiteral("VARO_EXPECT_DPI"), QStringLiteral("120")}},
        QStringLiteral("DisplayTest.PaintedPageCoversTheSurfaceAtTheScreensDpi"));
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    // A filter that matched nothing also exits with 0, so the pass line is required too.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// A wheel turn of notches (one notch is 120), with or without Ctrl.
void turnWheel(QWidget* target, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Centre of the target in its own coordinates; angleDelta's y is 120 per notch, positive away
    // from the user.
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the effect can be checked right after the call.
    QApplication::sendEvent(target, &wheel);
}

TEST_F(DisplayTest, CtrlWheelStepsTheZoomLikeTheButtons)
{
    buildPages(1);
    QSignalSpy zoomed(report.get(), &varoreport::ZoomChanged);
    turnWheel(prv(), 1, Qt::ControlModifier);
    EXPECT_EQ(report->ZoomFactor(), EZF125);
    // Two notches down step twice, 125 to 100 to 75, each raising, three raises in all.
    turnWheel(prv(), -2, Qt::ControlModifier);
    EXPECT_EQ(report->ZoomFactor(), EZF75);
    EXPECT_EQ(zoomed.count(), 3);
    report->setZoomFactor(EZF200);
    turnWheel(prv(), 1, Qt::ControlModifier); // already at 200 %
    EXPECT_EQ(report->ZoomFactor(), EZF200);
    // At 200 % a notch up changes nothing and raises nothing.
    EXPECT_EQ(zoomed.count(), 3);
    EXPECT_EQ(bar("vBar")->value(), 0); // zooming does not scroll
}

TEST_F(DisplayTest, WheelScrollsAndTurnsThePageOneNotchPastItsEnd)
{
    buildPages(3);
    report->Refresh();
    QSignalSpy next(report.get(), &varoreport::NextPage);
    QSignalSpy previous(report.get(), &varoreport::PreviousPage);
    QScrollBar* v = bar("vBar");
    ASSERT_GT(v->maximum(), 0);
    // A negative notch scrolls down within the page.
    turnWheel(prv(), -1);
    EXPECT_GT(v->value(), 0);
    EXPECT_EQ(report->CurrentPage(), 1);
    // down to the page's end: the page stays; one notch more turns it
    int turns = 0;
    // Capped at 1000 turns so a wheel that stops scrolling cannot hang the test.
    while (v->value() < v->maximum() && turns++ < 1000)
        turnWheel(prv(), -1);
    EXPECT_EQ(report->CurrentPage(), 1);
    EXPECT_EQ(next.count(), 0);
    // At the page's end one more notch turns to page 2 and raises NextPage.
    turnWheel(prv(), -1);
    EXPECT_EQ(report->CurrentPage(), 2);
    EXPECT_EQ(v->value(), 0); // the next page's top
    EXPECT_EQ(next.count(), 1);
    // at the top one notch up shows the previous page's end
    turnWheel(prv(), 1);
    EXPECT_EQ(report->CurrentPage(), 1);
    // Turning back lands at the previous page's end, not its top.
    EXPECT_EQ(v->value(), v->maximum());
    EXPECT_EQ(previous.count(), 1);
    EXPECT_TRUE(texts(record()).contains(QStringLiteral("Inhalt 1")));
    // at the first page's top and the last page's end nothing turns
    report->setZoomFactor(EZF100);
    turnWheel(prv(), 1);
    EXPECT_EQ(report->CurrentPage(), 1);
    QTest::mouseClick(cmd(BTVLast), Qt::LeftButton);
    // End scrolls page 3 to its bottom, so the next notch tries to pass the last page.
    QTest::keyClick(report.get(), Qt::Key_End);
    turnWheel(prv(), -1);
    EXPECT_EQ(report->CurrentPage(), 3);
    EXPECT_EQ(next.count(), 1);
}

TEST_F(DisplayTest, ThumbnailsPaintOnlyWhatIsSeenAndAClickShowsThePage)
{
    EXPECT_FALSE(report->ThumbnailsVisible());
    buildPages(40);
    report->show();
    report->Refresh();
    QWidget* strip = child("Thumbnails");
    ASSERT_TRUE(strip);
    EXPECT_FALSE(strip->isVisible());
    const int surfaceX = prv()->x();

    report->setThumbnailsVisible(true);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_GE(prv()->x(), surfaceX + strip->width()); // the page moves beside the strip
    // The strip paints from the event loop; the check retries until the first small page is
    // counted.
    QTRY_VERIFY(strip->property("thumbnailsPainted").toInt() > 0);
    strip->repaint();
    const int painted = strip->property("thumbnailsPainted").toInt();
    // a few small pages fit into the strip's height; only those are painted
    EXPECT_LE(painted, strip->height() / 100 + 2);
    EXPECT_LT(painted, 40);
    // painted once: another paint takes them as they are
    strip->repaint();
    // The count stays the same, so already painted small pages are reused on repaint.
    EXPECT_EQ(strip->property("thumbnailsPainted").toInt(), painted);

    // A click on the third small page shows page 3 as the Next button would.
    QSignalSpy next(report.get(), &varoreport::NextPage);
    QSignalSpy first(report.get(), &varoreport::FirstPage);
    QRect third;
    // thumbnailRect is called by name, so it must be invokable on the strip; index 2 is the third
    // page.
    QMetaObject::invokeMethod(strip, "thumbnailRect", Q_RETURN_ARG(QRect, third), Q_ARG(int, 2));
    ASSERT_TRUE(third.isValid());
    QTest::mouseClick(strip, Qt::LeftButton, {}, third.center());
    EXPECT_EQ(report->CurrentPage(), 3);
    // From page 1 to page 3 raises NextPage once, as a Next click raises for a change.
    EXPECT_EQ(next.count(), 1);
    EXPECT_TRUE(texts(record()).contains(QStringLiteral("Inhalt 3")));
    QRect firstRect;
    QMetaObject::invokeMethod(strip, "thumbnailRect", Q_RETURN_ARG(QRect, firstRect), Q_ARG(int, 0));
    QTest::mouseClick(strip, Qt::LeftButton, {}, firstRect.center());
    EXPECT_EQ(report->CurrentPage(), 1);
    EXPECT_EQ(first.count(), 1);

    report->setThumbnailsVisible(false);
    EXPECT_FALSE(strip->isVisible());
    // Hidden again, the strip no longer takes space and the surface returns to where it was.
    EXPECT_EQ(prv()->x(), surfaceX);
}

// Rows of device pixels darker than mid grey in column x between rows from and to.
int darkRows(const QImage& image, int x, int from, int to)
{
    int rows = 0;
    // The rows are clamped to the image, so callers may pass bounds outside it.
    for (int y = std::max(0, from); y <= std::min(image.height() - 1, to); ++y)
        if (qGray(image.pixel(x, y)) < 128)
            ++rows;
    return rows;
}

// A hairline across the page is one device pixel high on the surface and on
// its small page, at whatever ratio of device pixels the screen has: drawn at
// the screen's density, not blown up from a picture of fewer pixels.
TEST_F(DisplayTest, SurfaceAndThumbnailsAreSharpAtTheScreensPixelRatio)
{
    const double ratio = qEnvironmentVariableIsSet("VARO_EXPECT_DPR") ? qEnvironmentVariable("VARO_EXPECT_DPR").toDouble() : 1.0;
    buildPages(1);
    // One horizontal line at 5000 twips across the page, nothing else.
    plant(crlf({"#startpage", "#line", "0", "5000", "11907", "5000", "", "", "#endpage"}));
    report->show();
    report->setThumbnailsVisible(true);
    report->Refresh();
    ASSERT_DOUBLE_EQ(prv()->devicePixelRatioF(), ratio);

    const QImage page = prv()->grab().toImage();
    // The grab has device pixels: a 600 px wide surface grabs 1200 px wide at ratio 2.
    EXPECT_EQ(page.width(), std::lround(prv()->width() * ratio));
    // Exactly one dark row, so the line is one device pixel high rather than scaled up by the
    // ratio.
    EXPECT_EQ(darkRows(page, page.width() / 2, 0, page.height() - 1), 1);

    QWidget* strip = child("Thumbnails");
    QRect small;
    QMetaObject::invokeMethod(strip, "thumbnailRect", Q_RETURN_ARG(QRect, small), Q_ARG(int, 0));
    const QImage thumbnails = strip->grab().toImage();
    const int x = std::lround(small.center().x() * ratio);
    // Two logical pixels are trimmed at the top and bottom so the small page's edges stay out of
    // the count.
    EXPECT_EQ(darkRows(thumbnails, x, std::lround((small.top() + 2) * ratio), std::lround((small.bottom() - 2) * ratio)), 1);
}

// The same at a device pixel ratio of 2, in a process of its own.
TEST(DisplayDensity, SharpAtPixelRatio2)
{
    if (qEnvironmentVariableIsSet("VARO_EXPECT_DPR"))
        GTEST_SKIP() << "inside the run at another ratio";
    // One screen at 96 dpi with a pixel ratio of 2.
    const auto [exitCode, output] = runOnScreen(
        R"({"screens": [{"name": "dense", "x": 0, "y": 0, "width": 2560, "height": 1600, "logicalDpi": 96, "dpr": 2}]})",
        {{QStringLiteral("VARO_EXPECT_DPR"), QStringLiteral("2")}},
        QStringLiteral("DisplayTest.SurfaceAndThumbnailsAreSharpAtTheScreensPixelRatio"));
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Small pages painted on one screen are painted anew when the window moves
// to a screen of another pixel ratio: a kept picture of the old ratio would
// be blown up there (or shrunk) and lose its sharp rules.
TEST_F(DisplayTest, ThumbnailsFollowTheWindowToAScreenOfAnotherPixelRatio)
{
    // Runs only in the child started with two screens.
    if (!qEnvironmentVariableIsSet("VARO_TWO_SCREENS"))
        GTEST_SKIP() << "runs on two screens of its own (DisplayDensity)";
    QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    // Sorted by pixel ratio, so index 0 is the lower one.
    std::sort(screens.begin(), screens.end(),
              [](QScreen* a, QScreen* b) { return a->devicePixelRatio() < b->devicePixelRatio(); });
    ASSERT_LT(screens.at(0)->devicePixelRatio(), screens.at(1)->devicePixelRatio());
    buildPages(1);
    plant(crlf({"#startpage", "#line", "0", "5000", "11907", "5000", "", "", "#endpage"}));
    // winId creates the native window, so windowHandle exists and its screen can be set before
    // showing.
    report->winId();
    report->windowHandle()->setScreen(screens.at(0)); // painted first at the lower ratio
    report->show();
    report->setThumbnailsVisible(true);
    report->Refresh();
    QWidget* strip = child("Thumbnails");
    QRect small;
    QMetaObject::invokeMethod(strip, "thumbnailRect", Q_RETURN_ARG(QRect, small), Q_ARG(int, 0));
    auto ruleRows = [&](double ratio) {
        const QImage image = strip->grab().toImage();
        const int x = std::lround(small.center().x() * ratio);
        return darkRows(image, x, std::lround((small.top() + 2) * ratio), std::lround((small.bottom() - 2) * ratio));
    };
    // Low, high and back to low: each move must repaint at the new ratio.
    for (QScreen* screen : {screens.at(0), screens.at(1), screens.at(0)}) {
        report->windowHandle()->setScreen(screen);
        // The move takes effect through events, so this waits until the strip sees the screen's
        // ratio.
        QTRY_COMPARE(strip->devicePixelRatioF(), screen->devicePixelRatio());
        EXPECT_EQ(ruleRows(screen->devicePixelRatio()), 1) << screen->name().toStdString();
    }
}

TEST(DisplayDensity, ThumbnailsSharpAfterAMoveToAnotherScreen)
{
    if (qEnvironmentVariableIsSet("VARO_TWO_SCREENS"))
        GTEST_SKIP() << "inside the run on two screens";
    // Two screens side by side, ratio 1 and ratio 2, both at 96 dpi.
    const auto [exitCode, output] = runOnScreen(
        R"({"screens": [{"name": "plain", "x": 0, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 96, "dpr": 1},
                        {"name": "dense", "x": 1920, "y": 0, "width": 2560, "height": 1600, "logicalDpi": 96, "dpr": 2}]})",
        {{QStringLiteral("VARO_TWO_SCREENS"), QStringLiteral("1")}},
        QStringLiteral("DisplayTest.ThumbnailsFollowTheWindowToAScreenOfAnotherPixelRatio"));
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
