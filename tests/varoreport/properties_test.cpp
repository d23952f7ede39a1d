/*
 * Tests the report control's stored properties: the defaults InitProperties takes from the parent
 * form, one font object shared by the header, detail and footer, saving and loading through a
 * property bag, change signals, checks on values set through Qt's property system, the border, the
 * window handle and the about box. RecordingBag logs every name it is asked to write but keeps
 * only values that differ from their default. This lets a test check the full write order and what
 * was actually kept as two separate things. Most tests build a fresh control on a bold, dark red
 * form; the rest use the fixture's report.
 */
#include "varoreporttestsupport.h"
#include "varoreportabout.h"
#include "varoreportproperties.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <map>

namespace {

// A property bag that keeps what it is given, in order, with the bag's rule
// for defaults.
class RecordingBag : public varo::PropertyBag {
public:
    // Returns the default for a name never stored, or one erased because it was written at its
    // default, so an empty bag reads back every property's default.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue) override
    {
        const auto it = stored.find(name);
        return it == stored.end() ? defaultValue : it->second;
    }
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue) override
    {
        // Every name is logged before the default check, so the log holds the whole write order
        // even when nothing ends up stored.
        written.append(name);
        // A value equal to its default removes any earlier entry rather than being kept, so
        // writing a default after a change leaves no key behind.
        if (isDefault(value, defaultValue))
            stored.erase(name);
        else
            stored[name] = value;
    }
    // Keys come out in std::map order, sorted by QString comparison rather than by write order,
    // which is why the save test expects an alphabetical list.
    QStringList storedKeys() const
    {
        QStringList keys;
        for (const auto& [k, v] : stored)
            keys << k;
        return keys;
    }
    std::map<QString, QVariant> stored;
    QStringList written;
};

// The exact order WriteProperties must visit the names: three fonts, three colours, orientation,
// the four margins, paper size, border, zoom, then the two extras.
const QStringList KeysInOrder = {
    QStringLiteral("FontHeader"),   QStringLiteral("FontDetail"),   QStringLiteral("FontFooter"),
    QStringLiteral("ForeColorHeader"), QStringLiteral("ForeColorDetail"), QStringLiteral("ForeColorFooter"),
    QStringLiteral("Orientation"),  QStringLiteral("MarginBottom"), QStringLiteral("MarginLeft"),
    QStringLiteral("MarginRight"),  QStringLiteral("MarginTop"),    QStringLiteral("PaperHeight"),
    QStringLiteral("PaperWidth"),   QStringLiteral("BorderStyle"),  QStringLiteral("ZoomFactor"),
    QStringLiteral("ButtonVisible9"), QStringLiteral("ThumbnailsVisible"),
};

class Properties : public ReportFixture {
protected:
    // A control on a form whose font is bold and whose text is dark red.
    std::unique_ptr<QWidget> boldForm()
    {
        auto form = std::make_unique<QWidget>();
        // The control is expected to inherit this font for all three sections and to report the
        // text colour below as 128.
        form->setFont(QFont(QStringLiteral("Liberation Sans"), 11, QFont::Bold));
        QPalette pal = form->palette();
        pal.setColor(QPalette::WindowText, QColor(128, 0, 0));
        form->setPalette(pal);
        return form;
    }
};

TEST_F(Properties, NewInstanceTakesTheParentsFontAsOneSharedObject)
{
    auto form = boldForm();
    auto* control = new varoreport(form.get());
    // InitProperties is what copies the form's font and WindowText colour into the control; the
    // checks below run after it.
    control->InitProperties();
    for (const QFont& f : {control->FontHeader(), control->FontDetail(), control->FontFooter()}) {
        EXPECT_TRUE(f.bold());
        EXPECT_EQ(f.family(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(f.pointSize(), 11);
    }
    EXPECT_EQ(control->ForeColorHeader(), 128); // red in the low byte
    EXPECT_EQ(control->ForeColorFooter(), 128);

    // Clearing bold through the detail section's object also clears it on header and footer, so
    // the three sections hold one object and not copies.
    control->FontDetailObject().setBold(false);
    EXPECT_FALSE(control->FontHeader().bold());
    EXPECT_FALSE(control->FontDetail().bold());
    EXPECT_FALSE(control->FontFooter().bold());

    // Paper and margins default to whole centimetres: 21 by 29 with 1 on every side.
    EXPECT_EQ(control->PaperWidth(), 21);
    EXPECT_EQ(control->PaperHeight(), 29);
    EXPECT_EQ(control->MarginTop(), 1);
    EXPECT_EQ(control->MarginBottom(), 1);
    EXPECT_EQ(control->MarginLeft(), 1);
    EXPECT_EQ(control->MarginRight(), 1);
    EXPECT_EQ(control->Orientation(), OPortrait);
    EXPECT_EQ(control->BorderStyle(), BSFixedSingle);
    EXPECT_EQ(control->ZoomFactor(), EZF100);
}

TEST_F(Properties, AConstructedControlAlreadySharesOneFontObject)
{
    auto form = boldForm();
    auto* control = new varoreport(form.get());
    // Fonts are already shared right after construction, before any InitProperties call.
    EXPECT_TRUE(control->FontHeaderObject().isSameObject(control->FontFooterObject()));
    control->FontHeaderObject().setItalic(true);
    EXPECT_TRUE(control->FontDetail().italic());
    // A font set by value is an object of its own.
    control->setFontHeader(QFont(QStringLiteral("Liberation Serif"), 9));
    // After the header was replaced by value, this change reaches the footer but not the header.
    // The header keeps Liberation Serif, and the footer losing italic shows detail and footer
    // still share one object.
    control->FontDetailObject().setItalic(false);
    EXPECT_EQ(control->FontHeader().family(), QStringLiteral("Liberation Serif"));
    EXPECT_FALSE(control->FontFooter().italic());
}

TEST_F(Properties, SaveWritesTheKeysInOrderAndLeavesDefaultsOut)
{
    auto form = boldForm();
    auto* control = new varoreport(form.get());
    control->InitProperties();
    RecordingBag bag;
    // With all values at their defaults, every key is written in KeysInOrder and none is kept.
    control->WriteProperties(bag);
    EXPECT_EQ(bag.written, KeysInOrder);
    EXPECT_TRUE(bag.stored.empty());

    QFont header(QStringLiteral("Liberation Serif"), 14);
    header.setItalic(true);
    header.setUnderline(true);
    control->setFontHeader(header);
    control->setForeColorFooter(255);
    control->setMarginLeft(3);
    control->setPaperWidth(15);
    control->setOrientation(OLandscape);
    control->setBorderStyle(BSNone);
    RecordingBag changed;
    control->WriteProperties(changed);
    // Six setters changed six values, so exactly those six keys are kept, listed in map
    // (alphabetical) order.
    EXPECT_EQ(changed.storedKeys(),
              (QStringList{QStringLiteral("BorderStyle"), QStringLiteral("FontHeader"), QStringLiteral("ForeColorFooter"),
                           QStringLiteral("MarginLeft"), QStringLiteral("Orientation"), QStringLiteral("PaperWidth")}));

    // A second control on the same bold form reads only the six changed keys; any other key is
    // missing and falls back to its default.
    auto* loaded = new varoreport(form.get());
    loaded->ReadProperties(changed);
    EXPECT_EQ(loaded->FontHeader().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(loaded->FontHeader().pointSize(), 14);
    EXPECT_TRUE(loaded->FontHeader().italic());
    EXPECT_TRUE(loaded->FontHeader().underline());
    // A stored header font replaces the form's bold font wholly, so bold comes back false while
    // detail, not stored, stays bold.
    EXPECT_FALSE(loaded->FontHeader().bold());
    EXPECT_TRUE(loaded->FontDetail().bold()); // left at the form's font
    EXPECT_EQ(loaded->ForeColorFooter(), 255);
    EXPECT_EQ(loaded->ForeColorHeader(), 128);
    EXPECT_EQ(loaded->MarginLeft(), 3);
    EXPECT_EQ(loaded->PaperWidth(), 15);
    EXPECT_EQ(loaded->PaperHeight(), 29);
    EXPECT_EQ(loaded->Orientation(), OLandscape);
    EXPECT_EQ(loaded->BorderStyle(), BSNone);
}

// The Save as PDF button and the thumbnail strip are off for a new control
// and stored only when a host turned them on.
TEST_F(Properties, ExtrasAreOffAndStoredOnlyWhenOn)
{
    EXPECT_FALSE(report->ButtonVisible(BTVSavePdf));
    EXPECT_FALSE(report->ThumbnailsVisible());
    report->setButtonVisible(BTVSavePdf, true);
    report->setThumbnailsVisible(true);
    RecordingBag bag;
    report->WriteProperties(bag);
    // Both extras now differ from their default, so each has exactly one stored entry.
    EXPECT_EQ(bag.stored.count(QStringLiteral("ButtonVisible9")), 1u);
    EXPECT_EQ(bag.stored.count(QStringLiteral("ThumbnailsVisible")), 1u);
    varoreport other;
    other.ReadProperties(bag);
    EXPECT_TRUE(other.ButtonVisible(BTVSavePdf));
    EXPECT_TRUE(other.ThumbnailsVisible());
    RecordingBag empty;
    // A missing key yields the default instead of leaving the current value, so reading an empty
    // bag turns both extras off again.
    other.ReadProperties(empty);
    EXPECT_FALSE(other.ButtonVisible(BTVSavePdf));
    EXPECT_FALSE(other.ThumbnailsVisible());
}

TEST_F(Properties, StoredZoomIsCheckedAtLoadAndReplacedWhenShown)
{
    RecordingBag bag;
    bag.stored[QStringLiteral("ZoomFactor")] = QVariant::fromValue<qint16>(9);
    // errorOf returns the error number the call raises; a stored zoom of 9 is refused at load with
    // 380.
    EXPECT_EQ(errorOf([&] { report->ReadProperties(bag); }), 380);

    bag.stored[QStringLiteral("ZoomFactor")] = QVariant::fromValue<qint16>(5);
    report->ReadProperties(bag);
    // A stored 5 is accepted and reads back as EZF150.
    EXPECT_EQ(report->ZoomFactor(), EZF150);
    report->show();
    // Showing the control replaces the loaded zoom with EZF100, so a stored zoom lasts only until
    // the control is shown.
    EXPECT_EQ(report->ZoomFactor(), EZF100);
}

TEST_F(Properties, ThroughASettingsGroup)
{
    QTemporaryDir dir;
    // An ini file in a temporary directory, so each run starts from an empty file.
    QSettings settings(dir.filePath(QStringLiteral("host.ini")), QSettings::IniFormat);
    QFont header(QStringLiteral("Liberation Serif"), 13);
    header.setStrikeOut(true);
    report->setFontHeader(header);
    report->setMarginTop(2);
    {
        // This bag lives only in this block, so it is gone before sync and before a second bag
        // opens the same group.
        varo::SettingsPropertyBag bag(settings, QStringLiteral("Form1/report1"));
        report->WriteProperties(bag);
    }
    settings.sync();
    // Only non-default values reach the file: PaperHeight is still 29 and has no key, while the
    // changed MarginTop does.
    EXPECT_FALSE(settings.contains(QStringLiteral("Form1/report1/PaperHeight")));
    EXPECT_TRUE(settings.contains(QStringLiteral("Form1/report1/MarginTop")));
    varoreport other;
    varo::SettingsPropertyBag bag(settings, QStringLiteral("Form1/report1"));
    // A control with no parent form loads the group; the header font's strike-out and size survive
    // the round trip through the ini file.
    other.ReadProperties(bag);
    EXPECT_EQ(other.MarginTop(), 2);
    EXPECT_TRUE(other.FontHeader().strikeOut());
    EXPECT_EQ(other.FontHeader().pointSize(), 13);
    EXPECT_EQ(other.ForeColorHeader(), 255);
}

TEST_F(Properties, WholeCentimetresAndMarginsTakeEffectOnTheNextWrite)
{
    report->setPaperHeight(29);
    // Whole centimetres read back unchanged.
    EXPECT_EQ(report->PaperHeight(), 29);
    report->PrintHeader();
    report->PrintFooter();
    report->show();
    auto* prv = report->findChild<QWidget*>(QStringLiteral("Prv"));
    ASSERT_TRUE(prv);
    // The preview image before the margin change, used to show that the change alone repaints
    // nothing.
    const QImage before = prv->grab().toImage();
    report->setMarginLeft(3);
    // Changing a margin leaves the preview as it was; the new margin only applies to the next
    // write.
    EXPECT_EQ(prv->grab().toImage(), before);
    report->PrintText(5, 2, QStringLiteral("x"), AlignReportRight);
    // The spool's fourth and third lines from the end hold the text and its position for this
    // write, so at least four lines must exist.
    const Lines lines = spoolLines();
    ASSERT_GE(lines.size(), 4u);
    // The right-aligned text anchors at PaperWidth - MarginLeft = 18 cm.
    EXPECT_EQ(lines[lines.size() - 4], "#x");
    EXPECT_EQ(lines[lines.size() - 3], "10206");
}

TEST_F(Properties, EverySetReportsItsProperty)
{
    // Each PropertyChanged carries the property's name as its first argument.
    QSignalSpy spy(report.get(), &varoreport::PropertyChanged);
    report->setPaperWidth(20);
    report->setPaperHeight(28);
    report->setMarginTop(2);
    report->setMarginBottom(2);
    report->setMarginLeft(2);
    report->setMarginRight(2);
    report->setOrientation(OLandscape);
    report->setFontHeader(QFont());
    // Setting the detail font through its object form still reports FontDetail.
    report->setFontDetailObject(varo::ReportFont());
    report->setFontFooter(QFont());
    report->setForeColorHeader(1);
    report->setForeColorDetail(1);
    report->setForeColorFooter(1);
    report->setBorderStyle(BSNone);
    report->setZoomFactor(EZF50);
    QStringList names;
    for (const QList<QVariant>& args : spy)
        names << args.at(0).toString();
    // One signal per setter, in the order the setters ran, with no extra names between them.
    EXPECT_EQ(names, (QStringList{QStringLiteral("PaperWidth"), QStringLiteral("PaperHeight"), QStringLiteral("MarginTop"),
                                  QStringLiteral("MarginBottom"), QStringLiteral("MarginLeft"), QStringLiteral("MarginRight"),
                                  QStringLiteral("Orientation"), QStringLiteral("FontHeader"), QStringLiteral("FontDetail"),
                                  QStringLiteral("FontFooter"), QStringLiteral("ForeColorHeader"),
                                  QStringLiteral("ForeColorDetail"), QStringLiteral("ForeColorFooter"),
                                  QStringLiteral("BorderStyle"), QStringLiteral("ZoomFactor")}));
}

TEST_F(Properties, SizesThroughThePropertySystemAreWholeAndChecked)
{
    QSignalSpy errors(report.get(), &varoreport::ErrorOccurred);
    // A declared property accepts an in-range whole number, and setProperty returns true.
    EXPECT_TRUE(report->setProperty("PaperWidth", 15));
    EXPECT_EQ(report->PaperWidth(), 15);
    // 70000 is refused: MarginTop keeps its default of 1 and exactly one ErrorOccurred fires, with
    // code 6.
    report->setProperty("MarginTop", 70000);
    EXPECT_EQ(report->MarginTop(), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 6);
    // The enumerations go by name.
    EXPECT_TRUE(report->setProperty("Orientation", QStringLiteral("OLandscape")));
    EXPECT_EQ(report->Orientation(), OLandscape);
    EXPECT_TRUE(report->setProperty("BorderStyle", QStringLiteral("BSNone")));
    EXPECT_EQ(report->BorderStyle(), BSNone);
}

TEST_F(Properties, BorderIsDrawnOnlyForFixedSingle)
{
    report->resize(300, 200);
    report->show();
    const QColor line = report->palette().color(QPalette::WindowText);
    // With the default BSFixedSingle, the bottom row of the 300 by 200 control is drawn in the
    // WindowText colour at x 150.
    EXPECT_EQ(report->grab().toImage().pixelColor(150, 199), line);
    report->setBorderStyle(BSNone);
    EXPECT_NE(report->grab().toImage().pixelColor(150, 199), line);
    // An enumeration value outside the two named styles raises error 380.
    EXPECT_EQ(errorOf([&] { report->setBorderStyle(static_cast<EBorderStyle>(2)); }), 380);
    // The handle is the control's own native window: its id, distinct from
    // another control's.
    EXPECT_EQ(report->hWnd(), static_cast<qint32>(report->winId()));
    varoreport other;
    // Each control has its own native window, so handles differ.
    EXPECT_NE(other.hWnd(), report->hWnd());
    EXPECT_EQ(other.hWnd(), static_cast<qint32>(other.winId()));
}

TEST_F(Properties, AboutBoxIsModalAndShowsTheVersion)
{
    QString version;
    QString name;
    // Closes the window as soon as it is up, so the modal call returns.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer can fire before the dialog is up; returning here keeps it running so it tries
        // again 10 ms later.
        if (!modal)
            return;
        name = modal->objectName();
        if (auto* label = modal->findChild<QLabel*>(QStringLiteral("LVersion")))
            version = label->text();
        modal->close();
        // Stopping after the first close keeps the timer from closing any later modal window.
        closer.stop();
    });
    closer.start(10);
    // AboutBox blocks in its modal loop until the timer closes the dialog; the checks run only
    // after that.
    report->AboutBox();
    EXPECT_EQ(name, QStringLiteral("FrmAbout"));
    EXPECT_EQ(version, QStringLiteral("Version: 1.04"));
}

} // namespace
