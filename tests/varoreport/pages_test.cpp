/*
 * Tests the report control's property pages: the General page's edit boxes, key filter, focus
 * handling and Apply; the tabbed dialog with its Font and Color pages; the settings-backed
 * property bag; and the shared-object copies of ReportFont. Each fixture test binds its page or
 * dialog to the report made by ReportFixture, and the assertions rely on that report's starting
 * values (paper 21 by 29, margins of 1, portrait). Errors raised by the code under test are read
 * back as numbers through errorOf, and the page's error text must name the same number.
 */
#include "varoreporttestsupport.h"
#include "varoreportpages.h"
#include "varoreportproperties.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

namespace {

// Builds a General page bound to the fixture's single report. TearDown destroys the page before
// the fixture's own teardown runs.
class GeneralPage : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        page = std::make_unique<varo::PropGeneral>();
        page->setSelectedControls({report.get()});
    }
    void TearDown() override
    {
        page.reset();
        ReportFixture::TearDown();
    }
    // Finds an edit box by its object name. This returns null if no child has that name.
    QLineEdit* box(const char* name) { return page->findChild<QLineEdit*>(QLatin1String(name)); }
    QComboBox* orientation() { return page->findChild<QComboBox*>(QStringLiteral("CmbOrientation")); }
    // Sends a focus-out event straight to the box, so its leave handling runs without a visible
    // window or a real change of focus.
    void leave(QLineEdit* b)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(b, &out);
    }
    std::unique_ptr<varo::PropGeneral> page;
};

TEST_F(GeneralPage, ShowsTheFirstControlsValues)
{
    EXPECT_EQ(page->windowTitle(), QStringLiteral("General Properties"));
    EXPECT_EQ(box("TxtPaperWidth")->text(), QStringLiteral("21"));
    EXPECT_EQ(box("TxtPaperHeight")->text(), QStringLiteral("29"));
    for (const char* name : {"TxtMarginTop", "TxtMarginRight", "TxtMarginLeft", "TxtMarginBottom"})
        EXPECT_EQ(box(name)->text(), QStringLiteral("1")) << name;
    // The list holds two entries, and index 0 is selected because the report starts in portrait.
    ASSERT_EQ(orientation()->count(), 2);
    EXPECT_EQ(orientation()->itemText(0), QStringLiteral("1 - OPortrait"));
    EXPECT_EQ(orientation()->itemText(1), QStringLiteral("2 - OLandscape"));
    EXPECT_EQ(orientation()->currentIndex(), 0);
    // Filling the boxes from the control must not mark the page as changed.
    EXPECT_FALSE(page->isChanged());

    QStringList frames;
    for (const QGroupBox* g : page->findChildren<QGroupBox*>())
        frames << g->title();
    // Both group titles carry a leading and a trailing space.
    EXPECT_EQ(frames, (QStringList{QStringLiteral(" Paper properties "), QStringLiteral(" Control configurations ")}));
}

TEST_F(GeneralPage, KeyFilterLetsOnlyDigitsAndBackspaceIn)
{
    QLineEdit* b = box("TxtMarginLeft");
    b->setFocus();
    // The cursor goes to the end so that typed digits follow the existing "1". Of "a2-,.x5 " only
    // 2 and 5 pass the filter, giving "125".
    b->end(false);
    QTest::keyClicks(b, QStringLiteral("a2-,.x5 "));
    EXPECT_EQ(b->text(), QStringLiteral("125"));
    EXPECT_TRUE(page->isChanged());
    QTest::keyClick(b, Qt::Key_Backspace);
    EXPECT_EQ(b->text(), QStringLiteral("12"));
}

TEST_F(GeneralPage, LeavingANonNumericBoxGivesTheFallBack)
{
    struct Case {
        const char* box;
        QString pasted;
        QString expected;
    };
    // Pasted text bypasses the key filter, so the check happens when focus leaves. Bad margins
    // fall back to "1", and bad paper sizes fall back to their value with a leading space (" 29",
    // " 21"). "-5" counts as non-numeric, while valid numbers, including 0, are kept as typed.
    const Case cases[] = {
        {"TxtMarginTop", QStringLiteral("abc"), QStringLiteral("1")},
        {"TxtMarginBottom", QStringLiteral(""), QStringLiteral("1")},
        {"TxtMarginLeft", QStringLiteral("-5"), QStringLiteral("1")},
        {"TxtPaperHeight", QStringLiteral("abc"), QStringLiteral(" 29")},
        {"TxtPaperHeight", QStringLiteral("-5"), QStringLiteral(" 29")},
        {"TxtPaperWidth", QStringLiteral("x1"), QStringLiteral(" 21")},
        {"TxtPaperWidth", QStringLiteral("17"), QStringLiteral("17")},
        {"TxtMarginRight", QStringLiteral("0"), QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        QLineEdit* b = box(c.box);
        b->selectAll();
        b->insert(c.pasted); // what a paste does
        leave(b);
        EXPECT_EQ(b->text(), c.expected) << c.box << " " << c.pasted.toStdString();
    }
}

TEST_F(GeneralPage, FocusSelectsTheWholeText)
{
    QLineEdit* b = box("TxtPaperHeight");
    b->deselect();
    // The page is shown so that setFocus takes effect. QTRY_COMPARE polls, since the selection may
    // be applied only after the event has returned.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    page->show();
    b->setFocus();
    QApplication::sendEvent(b, &in);
    QTRY_COMPARE(b->selectedText(), QStringLiteral("29"));
}

TEST_F(GeneralPage, ApplyWritesTheProperties)
{
    box("TxtPaperWidth")->setText(QStringLiteral("15"));
    box("TxtPaperHeight")->setText(QStringLiteral("20"));
    box("TxtMarginTop")->setText(QStringLiteral("2"));
    box("TxtMarginRight")->setText(QStringLiteral("3"));
    box("TxtMarginLeft")->setText(QStringLiteral("4"));
    box("TxtMarginBottom")->setText(QStringLiteral("5"));
    orientation()->setCurrentIndex(1);
    // The changed flag is raised by hand here, and ApplyChanges must clear it once the values are
    // written.
    page->setChanged(true);
    page->ApplyChanges();
    EXPECT_EQ(report->PaperWidth(), 15);
    EXPECT_EQ(report->PaperHeight(), 20);
    EXPECT_EQ(report->MarginTop(), 2);
    EXPECT_EQ(report->MarginRight(), 3);
    EXPECT_EQ(report->MarginLeft(), 4);
    EXPECT_EQ(report->MarginBottom(), 5);
    EXPECT_EQ(report->Orientation(), OLandscape);
    EXPECT_FALSE(page->isChanged());
}

TEST_F(GeneralPage, ApplyWithNoOrientationChosenKeepsTheCurrentOne)
{
    report->setOrientation(OLandscape);
    page->setSelectedControls({report.get()});
    // Index -1 means no entry is chosen; the orientation set on the control before must survive
    // Apply.
    orientation()->setCurrentIndex(-1);
    page->ApplyChanges();
    EXPECT_EQ(report->Orientation(), OLandscape);
}

TEST_F(GeneralPage, ApplyRefusesEmptyAndOverflowingValuesAndShowsTheError)
{
    struct Case {
        const char* box;
        QString text;
        int error;
    };
    // An empty box gives 13, 99999 (beyond a 16-bit signed value) gives 6, and a negative width
    // gives 380.
    const Case cases[] = {
        {"TxtMarginTop", QString(), 13},
        {"TxtPaperHeight", QStringLiteral("99999"), 6},
        {"TxtPaperWidth", QStringLiteral("-3"), 380},
    };
    for (const Case& c : cases) {
        // Refilling from the unchanged report before each case leaves only one bad box at a time.
        page->setSelectedControls({report.get()});
        box(c.box)->setText(c.text);
        EXPECT_EQ(errorOf([&] { page->ApplyChanges(); }), c.error) << c.box;
        EXPECT_TRUE(page->errorText().contains(QString::number(c.error))) << page->errorText().toStdString();
        // Nothing was applied.
        EXPECT_EQ(report->PaperWidth(), 21);
        EXPECT_EQ(report->PaperHeight(), 29);
        EXPECT_EQ(report->MarginTop(), 1);
    }
}

// Plain fixture for tests that build the whole dialog around the fixture's report.
class Pages : public ReportFixture {};

TEST_F(Pages, DialogHoldsTheFourPagesInOrder)
{
    varo::PropertyPagesDialog dialog({report.get()});
    QStringList titles;
    for (int i = 0; i < dialog.tabs()->count(); ++i)
        titles << dialog.tabs()->tabText(i);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("General Properties"), QStringLiteral("Font"),
                                   QStringLiteral("Color"), QStringLiteral("About...")}));
}

TEST_F(Pages, FontPageChangesTheChosenFontOnly)
{
    varo::PropertyPagesDialog dialog({report.get()});
    // Pages are held in tab order, so index 1 is the Font page; the static_cast depends on that
    // order.
    auto* page = static_cast<varo::PropFont*>(dialog.pages().at(1));
    page->propertyChooser()->setCurrentText(QStringLiteral("FontDetail"));
    // FontDetail starts at 10 points, FontHeader at 12 and FontFooter at 8. Only the chosen
    // property may change.
    EXPECT_EQ(page->fontChooser()->currentFont().pointSize(), 10);
    QFont chosen(QStringLiteral("Liberation Serif"), 14);
    chosen.setItalic(true);
    page->fontChooser()->setCurrentFont(chosen);
    EXPECT_TRUE(page->isChanged());
    EXPECT_TRUE(dialog.apply());
    EXPECT_EQ(report->FontDetail().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(report->FontDetail().pointSize(), 14);
    EXPECT_TRUE(report->FontDetail().italic());
    EXPECT_EQ(report->FontHeader().pointSize(), 12);
    EXPECT_EQ(report->FontFooter().pointSize(), 8);
}

TEST_F(Pages, ColourPageChangesTheChosenColourOnly)
{
    varo::PropertyPagesDialog dialog({report.get()});
    auto* page = static_cast<varo::PropColor*>(dialog.pages().at(2));
    page->propertyChooser()->setCurrentText(QStringLiteral("ForeColorHeader"));
    // ForeColorHeader starts red and ForeColorDetail starts at 0.
    EXPECT_EQ(page->colorChooser()->currentColor(), QColor(255, 0, 0));
    // The colour is stored as red + green·256 + blue·65536. Here that is 0 + 0x8000 + 0xFF0000,
    // which gives 0xFF8000.
    page->colorChooser()->setCurrentColor(QColor(0, 128, 255));
    EXPECT_TRUE(dialog.apply());
    EXPECT_EQ(report->ForeColorHeader(), 0xFF8000); // red in the low byte
    EXPECT_EQ(report->ForeColorDetail(), 0);
}

TEST(SettingsBag, StoresWhatDiffersFromItsDefaultAndReadsItBackTyped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("host.ini"));
    QFont font(QStringLiteral("Liberation Serif"), 11);
    font.setBold(true);
    font.setStrikeOut(true);
    {
        QSettings settings(path, QSettings::IniFormat);
        varo::SettingsPropertyBag bag(settings, QStringLiteral("report1"));
        // PaperHeight equals its default and so is not written; the other three properties differ
        // and are stored under the "report1" group.
        bag.WriteProperty(QStringLiteral("PaperHeight"), QVariant::fromValue<qint16>(29), QVariant::fromValue<qint16>(29));
        bag.WriteProperty(QStringLiteral("PaperWidth"), QVariant::fromValue<qint16>(15), QVariant::fromValue<qint16>(21));
        bag.WriteProperty(QStringLiteral("FontHeader"), font, QFont(QStringLiteral("Arial"), 10));
        bag.WriteProperty(QStringLiteral("ForeColorHeader"), qint32(255), qint32(0));
    }
    // The inner scope destroys the first QSettings, which flushes its writes to the file before
    // this second instance reads it.
    QSettings settings(path, QSettings::IniFormat);
    EXPECT_FALSE(settings.contains(QStringLiteral("report1/PaperHeight")));
    EXPECT_EQ(settings.value(QStringLiteral("report1/PaperWidth")).toString(), QStringLiteral("15"));
    varo::SettingsPropertyBag bag(settings, QStringLiteral("report1"));
    const QVariant width = bag.ReadProperty(QStringLiteral("PaperWidth"), QVariant::fromValue<qint16>(21));
    // The type of the default (qint16) decides the type returned, even though the ini file holds
    // plain text.
    EXPECT_EQ(width.typeId(), QMetaType::Short);
    EXPECT_EQ(width.value<qint16>(), 15);
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("PaperHeight"), QVariant::fromValue<qint16>(29)).value<qint16>(), 29);
    const QFont back = bag.ReadProperty(QStringLiteral("FontHeader"), QFont()).value<QFont>();
    // Bold and strike-out must survive the round trip through the stored form.
    EXPECT_TRUE(varo::sameStoredFont(back, font));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("ForeColorHeader"), qint32(0)).toInt(), 255);

    // Bad stored text raises an error on read: non-numeric text gives 13 and a value out of range
    // for qint16 gives 6, the same numbers the General page uses.
    settings.setValue(QStringLiteral("report1/MarginTop"), QStringLiteral("abc"));
    EXPECT_EQ(errorOf([&] { bag.ReadProperty(QStringLiteral("MarginTop"), QVariant::fromValue<qint16>(1)); }), 13);
    settings.setValue(QStringLiteral("report1/MarginTop"), QStringLiteral("99999"));
    EXPECT_EQ(errorOf([&] { bag.ReadProperty(QStringLiteral("MarginTop"), QVariant::fromValue<qint16>(1)); }), 6);
}

TEST(ReportFontObject, CopiesAreTheSameObject)
{
    // Copying a ReportFont shares one underlying object, so a change made through b is seen
    // through a. clone makes an independent object.
    varo::ReportFont a(QFont(QStringLiteral("Arial"), 10));
    varo::ReportFont b = a;
    b.setBold(true);
    EXPECT_TRUE(a.Bold());
    EXPECT_TRUE(a.isSameObject(b));
    varo::ReportFont c = a.clone();
    c.setBold(false);
    EXPECT_TRUE(a.Bold());
    EXPECT_FALSE(a.isSameObject(c));
}

} // namespace
