/*
 * Gives the report control its border overlay, its ambient defaults and the loading and saving of
 * its stored properties. A BorderFrame child widget lies on top of the control and draws the
 * frame. The control finds that widget again by its object name, so BorderStyle reads and writes
 * the frame's style rather than a field of its own. InitProperties, ReadProperties and
 * WriteProperties use the same default for each property, so a value left at its default is not
 * stored and reads back as that default. Fonts and colours default to those of the parent widget.
 */
#include "properties.h"

#include "runtimeerror.h"
#include "varoreport.h"
#include "varoreportproperties.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <limits>

namespace varo {

BorderFrame::BorderFrame(QWidget* control) : QWidget(control)
{
    setObjectName(QStringLiteral("BorderFrame"));
    // Mouse events fall through to the control underneath, so the overlay never takes clicks meant
    // for the report.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The frame covers the whole control from the start; the event filter installed next keeps it
    // matched after later resizes.
    setGeometry(control->rect());
    control->installEventFilter(this);
}

void BorderFrame::setStyle(int style)
{
    m_style = style;
    // Only style 1 shows the frame. Any other value hides it, but the value is still kept and
    // returned by style().
    setVisible(style == 1);
    // raise puts the frame above its siblings, the control's other children.
    raise();
    update();
}

bool BorderFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Only events of the control that owns this frame are handled. The base call at the end lets
    // every event go on, so nothing is consumed.
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::Show)
            raise(); // stays above children added later
    }
    return QWidget::eventFilter(watched, event);
}

void BorderFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // Shrinking by one pixel keeps the right and bottom lines inside the widget: on a 100 by 50
    // frame the lines run from 0 to 99 and from 0 to 49.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

BorderFrame* attachBorder(QWidget* control)
{
    auto* frame = new BorderFrame(control);
    // Style 1 both shows the frame and is what BorderStyle later reports for a new control.
    frame->setStyle(1);
    return frame;
}

QFont ambientFont(const QWidget* control)
{
    if (const QWidget* parent = control->parentWidget())
        return parent->font();
    // Without a parent widget, the application-wide font is used.
    return QApplication::font();
}

qint32 ambientForeColor(const QWidget* control)
{
    const QPalette palette = control->parentWidget() ? control->parentWidget()->palette() : QApplication::palette();
    const QColor c = palette.color(QPalette::WindowText);
    // Packs the colour with red in the low byte and blue in the third: pure red gives 255, pure
    // blue gives 16711680, and the top byte stays zero.
    return static_cast<qint32>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

void attachProperties(varoreport* control)
{
    attachBorder(control);
    // Zoom changes from any source reach the host as a PropertyChanged notification named
    // ZoomFactor.
    QObject::connect(control, &varoreport::zoomFactorChanged, control,
                     [control] { emit control->PropertyChanged(QStringLiteral("ZoomFactor")); });
}

} // namespace varo

// --- varoreport: properties and their persistence -------------------------

namespace {

varo::BorderFrame* borderOf(const varoreport* control)
{
    // Looks only at direct children that carry the object name the BorderFrame constructor sets;
    // returns null when no frame was attached.
    return control->findChild<varo::BorderFrame*>(QStringLiteral("BorderFrame"), Qt::FindDirectChildrenOnly);
}

QVariant int16Value(int value)
{
    // The value goes in as a 16-bit variant, so the property bag compares it with a Short default
    // and range-checks stored text to 16 bits.
    return QVariant::fromValue<qint16>(static_cast<qint16>(value));
}

qint16 storedInt16(varo::PropertyBag& bag, const char* key, qint16 defaultValue)
{
    // With a 16-bit default, a missing key gives defaultValue and stored text is read back as a
    // Short.
    return bag.ReadProperty(QLatin1String(key), int16Value(defaultValue)).value<qint16>();
}

// The meta-object path takes int: one that does not fit 16 bits is refused.
template <typename Setter>
void setChecked(varoreport* control, int cm, Setter set)
{
    // For 40000, which lies outside -32768..32767, ErrorOccurred is emitted with ErrOverflow and
    // the setter is never called, so the property keeps its old value.
    if (cm < std::numeric_limits<qint16>::min() || cm > std::numeric_limits<qint16>::max()) {
        emit control->ErrorOccurred(platform::ErrOverflow, QStringLiteral("Overflow"));
        return;
    }
    (control->*set)(static_cast<qint16>(cm));
}

} // namespace

void varoreport::setPaperWidthValue(int cm) { setChecked(this, cm, &varoreport::setPaperWidth); }
void varoreport::setPaperHeightValue(int cm) { setChecked(this, cm, &varoreport::setPaperHeight); }
void varoreport::setMarginTopValue(int cm) { setChecked(this, cm, &varoreport::setMarginTop); }
void varoreport::setMarginBottomValue(int cm) { setChecked(this, cm, &varoreport::setMarginBottom); }
void varoreport::setMarginLeftValue(int cm) { setChecked(this, cm, &varoreport::setMarginLeft); }
void varoreport::setMarginRightValue(int cm) { setChecked(this, cm, &varoreport::setMarginRight); }

EBorderStyle varoreport::BorderStyle() const
{
    const varo::BorderFrame* border = borderOf(this);
    // A control without a frame reports BSNone.
    return static_cast<EBorderStyle>(border ? border->style() : BSNone);
}

void varoreport::setBorderStyle(EBorderStyle style)
{
    // Only BSNone and BSFixedSingle are accepted; other values go to raiseError with
    // ErrInvalidProperty.
    if (style != BSNone && style != BSFixedSingle)
        platform::raiseError(platform::ErrInvalidProperty, QStringLiteral("Invalid property value"));
    if (varo::BorderFrame* border = borderOf(this))
        border->setStyle(style);
    // The host hears of the change whether or not a frame was found.
    emit PropertyChanged(QStringLiteral("BorderStyle"));
}

qint32 varoreport::hWnd() const
{
    return static_cast<qint32>(winId());
}

void varoreport::InitProperties()
{
    const varo::ReportFont ambient(varo::ambientFont(this));
    setFontHeaderObject(ambient);
    setFontDetailObject(ambient);
    setFontFooterObject(ambient);
    const qint32 colour = varo::ambientForeColor(this);
    setForeColorHeader(colour);
    setForeColorDetail(colour);
    setForeColorFooter(colour);
    // These defaults are the same ones WriteProperties compares against, so a freshly initialised
    // control stores nothing in the bag.
    setOrientation(OPortrait);
    setMarginBottom(1);
    setMarginLeft(1);
    setMarginRight(1);
    setMarginTop(1);
    setPaperHeight(29);
    setPaperWidth(21);
    setBorderStyle(BSFixedSingle);
}

void varoreport::ReadProperties(varo::PropertyBag& bag)
{
    // Fonts that are the ambient font share one object, as in a new instance.
    const QFont ambientFont = varo::ambientFont(this);
    const varo::ReportFont ambient(ambientFont);
    auto font = [&](const char* key) {
        const QFont f = bag.ReadProperty(QLatin1String(key), ambientFont).value<QFont>();
        // sameStoredFont is used instead of ==, because a font read back from text can differ in
        // details the stored string does not keep. A match reuses the ambient object.
        return varo::sameStoredFont(f, ambientFont) ? ambient : varo::ReportFont(f);
    };
    setFontHeaderObject(font("FontHeader"));
    setFontDetailObject(font("FontDetail"));
    setFontFooterObject(font("FontFooter"));
    const qint32 colour = varo::ambientForeColor(this);
    // A missing colour key gives the parent's current text colour, so the loaded control takes the
    // colour of the container it is in.
    setForeColorHeader(bag.ReadProperty(QStringLiteral("ForeColorHeader"), colour).toInt());
    setForeColorDetail(bag.ReadProperty(QStringLiteral("ForeColorDetail"), colour).toInt());
    setForeColorFooter(bag.ReadProperty(QStringLiteral("ForeColorFooter"), colour).toInt());
    setOrientation(static_cast<EOrientation>(bag.ReadProperty(QStringLiteral("Orientation"), qint32(OPortrait)).toInt()));
    setMarginBottom(storedInt16(bag, "MarginBottom", 1));
    setMarginLeft(storedInt16(bag, "MarginLeft", 1));
    setMarginRight(storedInt16(bag, "MarginRight", 1));
    setMarginTop(storedInt16(bag, "MarginTop", 1));
    setPaperHeight(storedInt16(bag, "PaperHeight", 29));
    setPaperWidth(storedInt16(bag, "PaperWidth", 21));
    setBorderStyle(static_cast<EBorderStyle>(storedInt16(bag, "BorderStyle", BSFixedSingle)));
    // A stored zoom outside EZF25..EZF200 goes to raiseError before setZoomFactor sees it.
    const qint16 zoom = storedInt16(bag, "ZoomFactor", EZF100);
    if (zoom < EZF25 || zoom > EZF200)
        platform::raiseError(platform::ErrInvalidProperty, QStringLiteral("Invalid property value"));
    setZoomFactor(static_cast<EZoomFactor>(zoom));
    // Extras, stored only when a host changed them from their defaults.
    setButtonVisible(BTVSavePdf, bag.ReadProperty(QStringLiteral("ButtonVisible9"), false).toBool());
    setThumbnailsVisible(bag.ReadProperty(QStringLiteral("ThumbnailsVisible"), false).toBool());
}

void varoreport::WriteProperties(varo::PropertyBag& bag) const
{
    // The defaults are taken from the parent at save time. A font or colour equal to the current
    // ambient one is removed from the bag instead of being written.
    const QFont ambientFont = varo::ambientFont(this);
    const qint32 colour = varo::ambientForeColor(this);
    bag.WriteProperty(QStringLiteral("FontHeader"), FontHeader(), ambientFont);
    bag.WriteProperty(QStringLiteral("FontDetail"), FontDetail(), ambientFont);
    bag.WriteProperty(QStringLiteral("FontFooter"), FontFooter(), ambientFont);
    bag.WriteProperty(QStringLiteral("ForeColorHeader"), ForeColorHeader(), colour);
    bag.WriteProperty(QStringLiteral("ForeColorDetail"), ForeColorDetail(), colour);
    bag.WriteProperty(QStringLiteral("ForeColorFooter"), ForeColorFooter(), colour);
    bag.WriteProperty(QStringLiteral("Orientation"), qint32(Orientation()), qint32(OPortrait));
    bag.WriteProperty(QStringLiteral("MarginBottom"), int16Value(MarginBottom()), int16Value(1));
    bag.WriteProperty(QStringLiteral("MarginLeft"), int16Value(MarginLeft()), int16Value(1));
    bag.WriteProperty(QStringLiteral("MarginRight"), int16Value(MarginRight()), int16Value(1));
    bag.WriteProperty(QStringLiteral("MarginTop"), int16Value(MarginTop()), int16Value(1));
    bag.WriteProperty(QStringLiteral("PaperHeight"), int16Value(PaperHeight()), int16Value(29));
    bag.WriteProperty(QStringLiteral("PaperWidth"), int16Value(PaperWidth()), int16Value(21));
    // BorderStyle and ZoomFactor are stored as 16-bit values like the sizes, matching how
    // ReadProperties reads them back through storedInt16.
    bag.WriteProperty(QStringLiteral("BorderStyle"), int16Value(BorderStyle()), int16Value(BSFixedSingle));
    bag.WriteProperty(QStringLiteral("ZoomFactor"), int16Value(ZoomFactor()), int16Value(EZF100));
    // ButtonVisible9 holds the visibility of the BTVSavePdf button.
    bag.WriteProperty(QStringLiteral("ButtonVisible9"), ButtonVisible(BTVSavePdf), false);
    bag.WriteProperty(QStringLiteral("ThumbnailsVisible"), ThumbnailsVisible(), false);
}
