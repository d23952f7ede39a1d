#include "varoreport.h"

#include "boxpictures.h"
#include "properties.h"
#include "display.h"
#include "printing.h"
#include "previewsurface.h"
#include "runtimeerror.h"
#include "spool.h"
#include "spoolformat.h"
#include "units.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QToolButton>
#include "cprinter.h"
#include <QCursor>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <limits>

using varo::Spool;
using varo::SpoolFont;
using varo::SpoolRecords;
using varo::toTwips;

namespace {

constexpr int MaxJustifyWords = 501;

qint32 toBgr(const QColor& color)
{
    return static_cast<qint32>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// A boolean handed over loosely typed: only the platform's true value -1 is true.
bool hostBoolean(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toLongLong() == -1;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() == -1.0;
    default:
        return false;
    }
}

// Whole number with halves to the even neighbour; 0 when it does not fit 32 bits.
qint32 roundedOrZero(double value)
{
    const double r = std::nearbyint(value);
    if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max()))
        return 0;
    return static_cast<qint32>(r);
}

qint32 roundedOrOverflow(double value)
{
    const double r = std::nearbyint(value);
    if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max()))
        platform::raiseError(platform::ErrOverflow);
    return static_cast<qint32>(r);
}

qint16 wholeCm(float value)
{
    const double r = std::nearbyint(static_cast<double>(value));
    if (!(r >= std::numeric_limits<qint16>::min() && r <= std::numeric_limits<qint16>::max()))
        platform::raiseError(platform::ErrOverflow);
    return static_cast<qint16>(r);
}

// Shows the busy pointer over the control while it lives.
class BusyPointer {
public:
    explicit BusyPointer(QWidget* widget) : m_widget(widget), m_hadCursor(widget->testAttribute(Qt::WA_SetCursor)),
                                            m_cursor(widget->cursor())
    {
        m_widget->setCursor(Qt::WaitCursor);
    }
    ~BusyPointer()
    {
        if (m_hadCursor)
            m_widget->setCursor(m_cursor);
        else
            m_widget->unsetCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    QWidget* m_widget;
    bool m_hadCursor;
    QCursor m_cursor;
};

// One building call's records in the spool's buffer; taken out again
// unless the call gets to its end.
class SpoolCall {
public:
    SpoolCall() : m_spool(Spool::instance()), m_records(m_spool.beginCall()) {}
    ~SpoolCall() { m_spool.abandonCall(); }
    SpoolCall(const SpoolCall&) = delete;
    SpoolCall& operator=(const SpoolCall&) = delete;
    SpoolRecords& records() { return m_records; }
    void end() { m_spool.endCall(); }

private:
    Spool& m_spool;
    SpoolRecords& m_records;
};

} // namespace

class varoreport::Private {
public:
    explicit Private(varoreport* q);

    static SpoolFont spoolFont(const QFont& font, qint32 color);
    // What a font object and colour give for the spool, worked out again
    // only when either changed: a report writes thousands of texts in one font.
    struct FontCache {
        QFont font;
        qint32 color = 0;
        SpoolFont spool;
        bool valid = false;
    };
    static const SpoolFont& cachedFont(FontCache& cache, const varo::ReportFont& font, qint32 color)
    {
        const QFont now = font.toQFont();
        // A copy shares the font's data until either is changed.
        if (!cache.valid || !now.isCopyOf(cache.font) || color != cache.color) {
            cache.spool = spoolFont(now, color);
            cache.font = now;
            cache.color = color;
            cache.valid = true;
        }
        return cache.spool;
    }
    const SpoolFont& headerFont() { return cachedFont(m_headerCache, fontHeader, foreColorHeader); }
    const SpoolFont& detailFont() { return cachedFont(m_detailCache, fontDetail, foreColorDetail); }
    const SpoolFont& footerFont() { return cachedFont(m_footerCache, fontFooter, foreColorFooter); }

    void buildPageList();
    void applyZoom() { display->applyZoom(); }
    void layoutChildren() { display->layoutChildren(); }
    void printPages(int from, int to);
    void setReportPrinted(bool printed);
    void imageRecord(SpoolRecords& r, const QByteArray& pictureBytes, float x, float y, float width,
                     float height);
    void boxWithCaption(const QByteArray& pictureBytes, float x, float y, const QString& caption,
                        float width, float height, float captionOffset);

    varoreport* q;
    float paperWidth = 21;
    float paperHeight = 29;
    float marginTop = 1;
    float marginBottom = 1;
    float marginLeft = 1;
    float marginRight = 1;
    EOrientation orientation = OPortrait;
    // Font objects: the three may refer to one object (properties.cpp).
    varo::ReportFont fontHeader;
    varo::ReportFont fontDetail;
    varo::ReportFont fontFooter;
    qint32 foreColorHeader = 0;
    qint32 foreColorDetail = 0;
    qint32 foreColorFooter = 0;
    bool reportPrinted = false;
    bool printing = false;
    QStringList pages;
    quint64 pagesGeneration = ~quint64(0);

    varo::PreviewDisplay* display = nullptr;
    QComboBox* cmbPage = nullptr;
    varo::PreviewSurface* prv = nullptr;

private:
    FontCache m_headerCache;
    FontCache m_detailCache;
    FontCache m_footerCache;
};

varoreport::Private::Private(varoreport* owner) : q(owner)
{
    fontHeader = fontDetail = fontFooter = varo::ReportFont(q->font()); // one object for all three
    foreColorHeader = foreColorDetail = foreColorFooter = toBgr(q->palette().color(QPalette::WindowText));

    display = new varo::PreviewDisplay(q, paperWidth, paperHeight, orientation);
    display->printPages = [this](int from, int to) { printPages(from, to); };
    cmbPage = display->pageList();
    prv = display->surface();
}

SpoolFont varoreport::Private::spoolFont(const QFont& font, qint32 color)
{
    SpoolFont f;
    f.name = font.family();
    double points = font.pointSizeF();
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / 96.0;
    f.size = static_cast<int>(std::nearbyint(points));
    f.bold = font.bold();
    f.underline = font.underline();
    f.italic = font.italic();
    f.strikeOut = font.strikeOut();
    f.color = color;
    return f;
}

void varoreport::Private::buildPageList()
{
    BusyPointer busy(q);
    Spool& spool = Spool::instance();
    const QStringList& entries = spool.pageList();
    const bool any = !entries.isEmpty();
    const qint16 pagesBefore = q->Pages();
    {
        const QSignalBlocker blocker(cmbPage);
        // Only the new pages are added while the spool has just grown; the
        // entries are copied one by one so the spool's list is not shared.
        if (spool.pageListGeneration() == pagesGeneration && entries.size() >= pages.size()
            && cmbPage->count() == pages.size()) {
            QStringList added;
            for (qsizetype i = pages.size(); i < entries.size(); ++i)
                added.append(entries.at(i));
            cmbPage->addItems(added);
            pages.append(added);
        } else {
            pages.clear();
            for (const QString& entry : entries)
                pages.append(entry);
            cmbPage->clear();
            cmbPage->addItems(pages);
        }
        pagesGeneration = spool.pageListGeneration();
        if (any)
            cmbPage->setCurrentIndex(0);
    }
    if (q->Pages() != pagesBefore)
        emit q->pagesChanged(q->Pages());
    // Selecting the first entry shows page 1, drawn once the host lets
    // events run.
    if (any) {
        emit q->currentPageChanged(q->CurrentPage());
        display->applyZoomLater();
    }
}

void varoreport::Private::imageRecord(SpoolRecords& r, const QByteArray& pictureBytes, float x,
                                      float y, float width, float height)
{
    // Positions first: a value that overflows must not leave a picture behind.
    const float xt = toTwips(x);
    const float yt = toTwips(y);
    const float wt = toTwips(width);
    const float ht = toTwips(height);
    // The picture is saved before its record is written, so a failed save
    // leaves no half record in the spool.
    const QString path = Spool::instance().saveImageCopy(pictureBytes);
    r.imageRecord(path, xt, yt, wt, ht);
}

void varoreport::Private::boxWithCaption(const QByteArray& pictureBytes, float x, float y,
                                         const QString& caption, float width, float height,
                                         float captionOffset)
{
    SpoolCall call;
    SpoolRecords& r = call.records();
    const float captionX = toTwips(static_cast<double>(x) + captionOffset);
    const float captionY = toTwips(y);
    imageRecord(r, pictureBytes, x, y, width, height);
    r.textRecord(detailFont(), captionX, captionY, "#txt_l", caption);
    call.end();
}

// ---------------------------------------------------------------------------

varoreport::varoreport(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    d->prv->installEventFilter(this); // the magnifier
    d->layoutChildren();
    varo::attachProperties(this);
    // Start-up: the folder is determined and zoom 100 % selected; a host
    // that connects right after construction still hears LoadPreview.
    d->display->guarded([this] { d->applyZoom(); });
    QMetaObject::invokeMethod(this, &varoreport::LoadPreview, Qt::QueuedConnection);
}

varoreport::~varoreport()
{
    try {
        Spool::instance().deleteTempFiles();
        Spool::instance().deleteSpool();
    } catch (...) {
        // the control ends whatever the folder says
    }
    emit UnloadPreview();
    // The children outlive the private part by a moment: they must not call back.
    d->prv->removeEventFilter(this);
}

int varoreport::ErrorNumber(const std::exception& error) noexcept
{
    if (const auto* runtimeError = dynamic_cast<const platform::RuntimeError*>(&error))
        return runtimeError->number();
    return 0;
}

void varoreport::PrintHeader(const QString& LeftText, const QString& RightText, bool IncludeLine)
{
    SpoolCall call;
    SpoolRecords& r = call.records();
    const SpoolFont header = d->headerFont();
    const float top = toTwips(d->marginTop);
    r.startPage();
    r.textRecord(header, toTwips(d->marginLeft), top, "#txt_l", LeftText);
    r.textRecord(header, toTwips(double(d->paperWidth) - d->marginRight), top, "#txt_r", RightText);
    if (IncludeLine) {
        // The rule runs from the right margin to the width less the left margin.
        r.outlineBox(toTwips(d->marginRight), top, toTwips(double(d->paperWidth) - d->marginLeft),
                     toTwips(double(d->marginTop) + 0.01));
    }
    r.textRecord(d->detailFont(), 0, 0, "#txt_l", QString());
    call.end();
}

void varoreport::PrintHeader(const QString& LeftText, const QString& RightText,
                             const QVariant& IncludeLine)
{
    PrintHeader(LeftText, RightText, hostBoolean(IncludeLine));
}

void varoreport::PrintFooter(const QString& LeftText, const QString& RightText, bool IncludeLine)
{
    SpoolCall call;
    SpoolRecords& r = call.records();
    const SpoolFont footer = d->footerFont();
    const double y = double(d->paperHeight) - d->marginBottom;
    const float yt = toTwips(y);
    r.textRecord(footer, toTwips(d->marginLeft), yt, "#txt_l", LeftText);
    r.textRecord(footer, toTwips(double(d->paperWidth) - d->marginRight), yt, "#txt_r", RightText);
    if (IncludeLine)
        r.outlineBox(toTwips(d->marginLeft), yt, toTwips(double(d->paperWidth) - d->marginLeft), yt);
    r.endPage();
    call.end();
    d->buildPageList();
}

void varoreport::PrintFooter(const QString& LeftText, const QString& RightText,
                             const QVariant& IncludeLine)
{
    PrintFooter(LeftText, RightText, hostBoolean(IncludeLine));
}

void varoreport::PrintText(float XColumn, float YLine, const QString& Text, EAlign TextAlign)
{
    double x = 0;
    const char* command = nullptr;
    switch (TextAlign) {
    case AlignReportLeft:
        x = XColumn;
        command = "#txt_l";
        break;
    case AlignReportRight:
        // anchored at the paper width less the left margin
        x = double(d->paperWidth) - d->marginLeft;
        command = "#txt_r";
        break;
    case AlignReportCenter: {
        // measured with the font the surface has now, to whole centimetres
        d->display->settle();
        const double widthCm = std::nearbyint(d->prv->textWidth(Text) / platform::units::TwipsPerCm);
        x = (double(d->paperWidth) - widthCm) / 2.0 + d->marginLeft;
        command = "#txt_c";
        break;
    }
    default:
        return;
    }
    SpoolCall call;
    SpoolRecords& r = call.records();
    r.textRecord(d->detailFont(), toTwips(x), toTwips(YLine), command, Text);
    call.end();
}

void varoreport::PrintTextJustify(float XColumn, float YLine, const QString& JustifyText,
                                  float TextWidth, EJustify TextJustifyType)
{
    double pitch = 0;
    if (TextJustifyType == JustifySingle)
        pitch = 0.4;
    else if (TextJustifyType == JustifyDouble)
        pitch = 0.3;
    else
        return;

    const SpoolFont detail = d->detailFont();
    QFont surfaceFont(detail.name);
    if (detail.size > 0)
        surfaceFont.setPointSize(detail.size);
    surfaceFont.setBold(detail.bold);
    surfaceFont.setItalic(detail.italic);
    surfaceFont.setStrikeOut(detail.strikeOut);
    surfaceFont.setUnderline(detail.underline);
    d->display->settle(); // an owed page draw would replace the font afterwards
    d->prv->setSurfaceFont(surfaceFont);

    const float limit = toTwips(TextWidth);
    const float xt = toTwips(XColumn);
    auto width = [this](const QString& text) { return static_cast<float>(d->prv->textWidth(text)); };

    SpoolCall call;
    SpoolRecords& r = call.records();
    if (width(JustifyText) <= limit) {
        r.textRecord(detail, xt, toTwips(YLine), "#txt_l", JustifyText);
        call.end();
        return;
    }

    // Every single space ends a word, so two spaces in a row give an empty word.
    const QStringList words = JustifyText.split(QLatin1Char(' '));
    if (words.size() > MaxJustifyWords)
        platform::raiseError(platform::ErrSubscript,
                             QStringLiteral("Subscript out of range: more than %1 words").arg(MaxJustifyWords));

    QString line;
    int k = 0;
    for (const QString& word : words) {
        const QString prev = line;
        line = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (width(line) > limit) {
            r.textRecord(detail, xt, toTwips(double(YLine) + k * pitch), "#txt_l", prev);
            line = word;
            ++k;
        }
    }
    r.textRecord(detail, xt, toTwips(double(YLine) + k * pitch), "#txt_l", line);
    call.end();
}

void varoreport::PrintLineSimple(float x, float LineHeight)
{
    if (!(LineHeight >= 0))
        return;
    // The counter is a 16-bit integer: a rule that would need more boxes overflows.
    if (LineHeight >= std::numeric_limits<qint16>::max())
        platform::raiseError(platform::ErrOverflow);
    SpoolCall call;
    SpoolRecords& r = call.records();
    const float left = toTwips(d->marginRight);
    const float right = toTwips(double(d->paperWidth) - d->marginLeft);
    const float top = toTwips(x);
    double accumulator = 0;
    int i = 0;
    do {
        accumulator += 0.03;
        r.outlineBox(left, top, right, toTwips(double(x) + accumulator));
        ++i;
    } while (i <= LineHeight);
    call.end();
}

void varoreport::PrintLine(float YLine, float LineHeight)
{
    PrintLineSimple(YLine, LineHeight);
}

void varoreport::PrintBoxes(float x, float y, float X1, float Y1)
{
    SpoolCall call;
    SpoolRecords& r = call.records();
    r.outlineBox(toTwips(x), toTwips(y), toTwips(X1), toTwips(Y1));
    call.end();
}

void varoreport::PrintBoxWithBackColor(float XColumn, float YLine, float X1Column, float Y1Line,
                                       qint32 BoxBackColor)
{
    SpoolCall call;
    SpoolRecords& r = call.records();
    r.filledBox(toTwips(XColumn), toTwips(YLine), toTwips(X1Column), toTwips(Y1Line), BoxBackColor);
    call.end();
}

void varoreport::PrintBoxWithBackColorAndLine(float XColumn, float YLine, float X1Column,
                                              float Y1Line, qint32 BackgroundColor, qint32 LineStyle)
{
    SpoolCall call;
    SpoolRecords& r = call.records();
    r.patternedBox(toTwips(XColumn), toTwips(YLine), toTwips(X1Column), toTwips(Y1Line), LineStyle,
                   BackgroundColor);
    call.end();
}

void varoreport::PrintCheckBox(float XColumn, float YLine, const QString& LeftText, bool Value,
                               float CheckHeight, float CheckWidth)
{
    // The picture is CheckHeight wide and CheckWidth high; the caption follows at CheckWidth.
    d->boxWithCaption(varo::checkPictureBmp(Value), XColumn, YLine, LeftText, CheckHeight, CheckWidth,
                      CheckWidth);
}

void varoreport::PrintCheckBox(float XColumn, float YLine, const QString& LeftText,
                               const QVariant& Value, float CheckHeight, float CheckWidth)
{
    PrintCheckBox(XColumn, YLine, LeftText, hostBoolean(Value), CheckHeight, CheckWidth);
}

void varoreport::PrintOptionBox(float XColumn, float YLine, const QString& LeftText, bool Value,
                                float OptionHeight, float OptionWidth)
{
    d->boxWithCaption(varo::optionPictureBmp(Value), XColumn, YLine, LeftText, OptionHeight,
                      OptionWidth, OptionWidth);
}

void varoreport::PrintOptionBox(float XColumn, float YLine, const QString& LeftText,
                                const QVariant& Value, float OptionHeight, float OptionWidth)
{
    PrintOptionBox(XColumn, YLine, LeftText, hostBoolean(Value), OptionHeight, OptionWidth);
}

namespace {
[[noreturn]] void invalidPicture()
{
    platform::raiseError(platform::ErrInvalidPicture, QStringLiteral("Invalid picture"));
}
} // namespace

void varoreport::PrintImage(float XColumn, float YLine, const QImage& PicImage, float X1, float Y1)
{
    if (PicImage.isNull())
        invalidPicture();
    const QByteArray bytes = varo::encodeImage(PicImage, "BMP");
    if (bytes.isEmpty())
        invalidPicture();
    SpoolCall call;
    SpoolRecords& r = call.records();
    d->imageRecord(r, bytes, XColumn, YLine, X1, Y1);
    call.end();
}

void varoreport::PrintImage(float XColumn, float YLine, const QPixmap& PicImage, float X1, float Y1)
{
    if (PicImage.isNull())
        invalidPicture();
    PrintImage(XColumn, YLine, PicImage.toImage(), X1, Y1);
}

void varoreport::PrintImage(float XColumn, float YLine, const QIcon& PicImage, float X1, float Y1)
{
    if (PicImage.isNull())
        invalidPicture();
    // The largest size the icon holds; 32 x 32 for one that only scales.
    const QList<QSize> sizes = PicImage.availableSizes();
    QSize size = sizes.isEmpty() ? QSize(32, 32) : sizes.first();
    for (const QSize& s : sizes) {
        if (s.width() * s.height() > size.width() * size.height())
            size = s;
    }
    const QImage image = PicImage.pixmap(size).toImage();
    if (image.isNull())
        invalidPicture();
    const QByteArray bytes = varo::encodeImage(image, "ICO");
    if (bytes.isEmpty())
        invalidPicture();
    SpoolCall call;
    SpoolRecords& r = call.records();
    d->imageRecord(r, bytes, XColumn, YLine, X1, Y1);
    call.end();
}

void varoreport::PrintImage(float XColumn, float YLine, const QPicture& PicImage, float X1, float Y1)
{
    if (PicImage.isNull())
        invalidPicture();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!const_cast<QPicture&>(PicImage).save(&buffer))
            invalidPicture();
    }
    SpoolCall call;
    SpoolRecords& r = call.records();
    d->imageRecord(r, bytes, XColumn, YLine, X1, Y1);
    call.end();
}

void varoreport::Clear()
{
    Spool::instance().deleteTempFiles();
    Spool::instance().deleteSpool();
    d->display->clearView();
    d->setReportPrinted(false);
    // The page list stays until the next footer rebuilds it.
}

qint32 varoreport::AreaWidth() const
{
    return roundedOrZero(double(d->paperWidth) - d->marginRight);
}

qint32 varoreport::AreaHeight() const
{
    return roundedOrZero(double(d->paperHeight) - (double(d->marginTop) + d->marginBottom));
}

qint32 varoreport::GetTextWidth(const QString& myString) const
{
    d->display->settle(); // measured with the font of the page shown
    return roundedOrOverflow(d->prv->textWidth(myString));
}

qint32 varoreport::GetTextHeight(const QString& myString) const
{
    d->display->settle(); // measured with the font of the page shown
    return roundedOrOverflow(d->prv->textHeight(myString));
}

// Every set reports the property as changed (properties.cpp has the rest).
qint16 varoreport::PaperWidth() const { return wholeCm(d->paperWidth); }
void varoreport::setPaperWidth(qint16 cm) { d->paperWidth = cm; emit PropertyChanged(QStringLiteral("PaperWidth")); }
qint16 varoreport::PaperHeight() const { return wholeCm(d->paperHeight); }
void varoreport::setPaperHeight(qint16 cm) { d->paperHeight = cm; emit PropertyChanged(QStringLiteral("PaperHeight")); }
qint16 varoreport::MarginTop() const { return wholeCm(d->marginTop); }
void varoreport::setMarginTop(qint16 cm) { d->marginTop = cm; emit PropertyChanged(QStringLiteral("MarginTop")); }
qint16 varoreport::MarginBottom() const { return wholeCm(d->marginBottom); }
void varoreport::setMarginBottom(qint16 cm) { d->marginBottom = cm; emit PropertyChanged(QStringLiteral("MarginBottom")); }
qint16 varoreport::MarginLeft() const { return wholeCm(d->marginLeft); }
void varoreport::setMarginLeft(qint16 cm) { d->marginLeft = cm; emit PropertyChanged(QStringLiteral("MarginLeft")); }
qint16 varoreport::MarginRight() const { return wholeCm(d->marginRight); }
void varoreport::setMarginRight(qint16 cm) { d->marginRight = cm; emit PropertyChanged(QStringLiteral("MarginRight")); }
EOrientation varoreport::Orientation() const { return d->orientation; }
void varoreport::setOrientation(EOrientation orientation)
{
    d->orientation = orientation;
    emit PropertyChanged(QStringLiteral("Orientation"));
}

// A QFont sets a new font object for that property alone; the object
// setters keep the reference they are given.
QFont varoreport::FontHeader() const { return d->fontHeader.toQFont(); }
void varoreport::setFontHeader(const QFont& font) { setFontHeaderObject(varo::ReportFont(font)); }
QFont varoreport::FontDetail() const { return d->fontDetail.toQFont(); }
void varoreport::setFontDetail(const QFont& font) { setFontDetailObject(varo::ReportFont(font)); }
QFont varoreport::FontFooter() const { return d->fontFooter.toQFont(); }
void varoreport::setFontFooter(const QFont& font) { setFontFooterObject(varo::ReportFont(font)); }
varo::ReportFont varoreport::FontHeaderObject() const { return d->fontHeader; }
void varoreport::setFontHeaderObject(const varo::ReportFont& font)
{
    d->fontHeader = font;
    emit PropertyChanged(QStringLiteral("FontHeader"));
}
varo::ReportFont varoreport::FontDetailObject() const { return d->fontDetail; }
void varoreport::setFontDetailObject(const varo::ReportFont& font)
{
    d->fontDetail = font;
    emit PropertyChanged(QStringLiteral("FontDetail"));
}
varo::ReportFont varoreport::FontFooterObject() const { return d->fontFooter; }
void varoreport::setFontFooterObject(const varo::ReportFont& font)
{
    d->fontFooter = font;
    emit PropertyChanged(QStringLiteral("FontFooter"));
}
qint32 varoreport::ForeColorHeader() const { return d->foreColorHeader; }
void varoreport::setForeColorHeader(qint32 color) { d->foreColorHeader = color; emit PropertyChanged(QStringLiteral("ForeColorHeader")); }
qint32 varoreport::ForeColorDetail() const { return d->foreColorDetail; }
void varoreport::setForeColorDetail(qint32 color) { d->foreColorDetail = color; emit PropertyChanged(QStringLiteral("ForeColorDetail")); }
qint32 varoreport::ForeColorFooter() const { return d->foreColorFooter; }
void varoreport::setForeColorFooter(qint32 color) { d->foreColorFooter = color; emit PropertyChanged(QStringLiteral("ForeColorFooter")); }

bool varoreport::ReportPrinted() const { return d->reportPrinted; }

QString varoreport::SpoolFolder() const
{
    return Spool::instance().folder().path();
}

QStringList varoreport::pageList() const
{
    return d->pages;
}

// --- display and printing --------------------------------------------------

void varoreport::Refresh()
{
    d->applyZoom();
}

EZoomFactor varoreport::ZoomFactor() const
{
    return static_cast<EZoomFactor>(d->display->zoomIndex());
}

void varoreport::setZoomFactor(EZoomFactor zoom)
{
    if (zoom < EZF25 || zoom > EZF200)
        platform::raiseError(platform::ErrInvalidProperty, QStringLiteral("Invalid property value"));
    d->display->setZoomIndex(zoom);
}

namespace {
void checkButtonIndex(int index)
{
    if (index < 0 || index > 8 || index == 4)
        platform::raiseError(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
}
} // namespace

bool varoreport::ButtonVisible(int ButtonIndex) const
{
    checkButtonIndex(ButtonIndex);
    return !d->display->button(ButtonIndex)->isHidden();
}

void varoreport::setButtonVisible(int ButtonIndex, bool visible)
{
    checkButtonIndex(ButtonIndex);
    d->display->button(ButtonIndex)->setVisible(visible);
}

QString varoreport::ButtonTooltipText(int ButtonIndex) const
{
    checkButtonIndex(ButtonIndex);
    return d->display->button(ButtonIndex)->toolTip();
}

void varoreport::setButtonTooltipText(int ButtonIndex, const QString& text)
{
    checkButtonIndex(ButtonIndex);
    d->display->button(ButtonIndex)->setToolTip(text);
}

namespace {
qint16 numberShown(const QString& text)
{
    // The page list holds plain page numbers: read without a locale's parser.
    if (!text.isEmpty() && text.size() <= 4) {
        int value = 0;
        bool digits = true;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            value = value * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return static_cast<qint16>(value);
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return static_cast<qint16>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
}
} // namespace

qint16 varoreport::CurrentPage() const
{
    return numberShown(d->cmbPage->currentText());
}

qint16 varoreport::Pages() const
{
    return d->pages.isEmpty() ? 0 : numberShown(d->pages.last());
}

void varoreport::Private::setReportPrinted(bool printed)
{
    if (reportPrinted == printed)
        return;
    reportPrinted = printed;
    emit q->reportPrintedChanged(printed);
}

void varoreport::Private::printPages(int from, int to)
{
    // A print pass lets events run; one started from there would read the
    // spool twice into one job.
    if (printing)
        platform::raiseError(platform::ErrInvalidCall,
                             QStringLiteral("Invalid procedure call: a print is already running"));
    printing = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{printing};
    BusyPointer busy(q);
    varo::PrintRequest request;
    request.fromPage = from;
    request.toPage = to;
    request.portrait = orientation == OPortrait;
    const QString title = q->window() ? q->window()->windowTitle() : QString();
    request.documentName = title.isEmpty() ? QStringLiteral("Report") : title;
    request.lineRead = [this](qint32 line) { emit q->Printing(line); };
    request.letEventsRun = [] { QCoreApplication::processEvents(); };
    varo::printSpool(request);
    setReportPrinted(true);
}

void varoreport::PrintIt(qint16 StartPage, qint16 FinishPage)
{
    d->printPages(StartPage, FinishPage);
}

QString varoreport::CurrentPrinterName() const
{
    return cPrinter().DefaultPrinter();
}

QString varoreport::CurrentPrinterPort() const
{
    return varo::printerPort(cPrinter().DefaultPrinter());
}

void varoreport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // a control too small for its row lays out as best it can
    d->layoutChildren();
}

void varoreport::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        d->display->shown();
}

void varoreport::keyPressEvent(QKeyEvent* event)
{
    d->display->guarded([&] { d->display->keyPressed(event); });
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

bool varoreport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->prv && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        d->display->guarded([&] { d->display->mousePressed(mouse); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
