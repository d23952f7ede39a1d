/*
 * Implements varoreport's building calls. Each call converts its report-unit arguments to twips
 * with toTwips and writes records into the spool at once, inside a SpoolCall that opens the call's
 * record buffer. Fonts come from Private's cached header, detail and footer SpoolFonts. Text is
 * measured on the preview surface after display->settle(), so pending drawing does not change the
 * surface font during measuring. The QVariant overloads convert through hostBoolean. Pictures are
 * encoded as BMP or ICO and saved as spool copies. PrintFooter closes a page and rebuilds the page
 * list.
 */
#include "controlprivate.h"

#include "boxpictures.h"
#include "runtimeerror.h"
#include "spool.h"
#include "spoolformat.h"
#include "units.h"

#include <QBuffer>
#include <QStringList>
#include <cmath>
#include <limits>

// The building calls: each turns into spool records at once.

using varo::Spool;
using varo::SpoolFont;
using varo::SpoolRecords;
using varo::toTwips;

namespace {

constexpr int MaxJustifyWords = 501;

// A boolean handed over loosely typed: only the platform's true value -1 is true.
bool hostBoolean(const QVariant& value)
{
    // For example Bool true and Int -1 give true, Int 1 gives false, and a QString of any text
    // falls to default and gives false.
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
    // nearbyint uses the current rounding mode, halves to even by default, so 2.5 gives 2 and 3.5
    // gives 4. The negated range test also catches NaN, which fails every comparison and so gives
    // 0.
    const double r = std::nearbyint(value);
    if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max()))
        return 0;
    return static_cast<qint32>(r);
}

qint32 roundedOrOverflow(double value)
{
    // NaN and values beyond 32 bits both raise ErrOverflow.
    const double r = std::nearbyint(value);
    if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max()))
        platform::raiseError(platform::ErrOverflow);
    return static_cast<qint32>(r);
}

// One building call's records in the spool's buffer; taken out again
// unless the call gets to its end.
class SpoolCall {
public:
    // Binds the spool singleton and the buffer that beginCall opens for this call. Copying is
    // deleted so that each call has exactly one destructor calling abandonCall.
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

SpoolFont varoreport::Private::spoolFont(const QFont& font, qint32 color)
{
    SpoolFont f;
    f.name = font.family();
    double points = font.pointSizeF();
    // A font set in pixels reports a point size of -1 and is converted at 96 dpi, so 16 pixels
    // give 12 points. The size is then rounded halves to even, so 10.5 points give 10.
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
    // The caption position is converted before imageRecord saves the picture, for the same reason
    // imageRecord converts its own positions first. For example x = 2 with an offset of 0.5 puts
    // the caption at 2.5, on the picture's y.
    const float captionX = toTwips(static_cast<double>(x) + captionOffset);
    const float captionY = toTwips(y);
    imageRecord(r, pictureBytes, x, y, width, height);
    r.textRecord(detailFont(), captionX, captionY, "#txt_l", caption);
    call.end();
}

void varoreport::PrintHeader(const QString& LeftText, const QString& RightText, bool IncludeLine)
{
    SpoolCall call;
    SpoolRecords& r = call.records();
    const SpoolFont header = d->headerFont();
    const float top = toTwips(d->marginTop);
    // A header always opens a new page record before its texts.
    r.startPage();
    r.textRecord(header, toTwips(d->marginLeft), top, "#txt_l", LeftText);
    // With the default paper this anchors the right text at 21 - 1 = 20.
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
    // With the defaults the footer line sits at 29 - 1 = 28.
    const double y = double(d->paperHeight) - d->marginBottom;
    const float yt = toTwips(y);
    r.textRecord(footer, toTwips(d->marginLeft), yt, "#txt_l", LeftText);
    r.textRecord(footer, toTwips(double(d->paperWidth) - d->marginRight), yt, "#txt_r", RightText);
    if (IncludeLine)
        r.outlineBox(toTwips(d->marginLeft), yt, toTwips(double(d->paperWidth) - d->marginLeft), yt);
    r.endPage();
    // The records are committed before buildPageList runs, so the rebuilt list includes the page
    // just closed.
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
        // With the default paper, text 3.6 cm wide rounds to 4, giving x = (21 - 4) / 2 + 1 = 9.5.
        x = (double(d->paperWidth) - widthCm) / 2.0 + d->marginLeft;
        command = "#txt_c";
        break;
    }
    default:
        // An unknown alignment writes nothing and returns before any spool call is opened.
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
    // The pitch is the distance between wrapped lines: 0.4 for single spacing, 0.3 for double. Any
    // other type writes nothing.
    if (TextJustifyType == JustifySingle)
        pitch = 0.4;
    else if (TextJustifyType == JustifyDouble)
        pitch = 0.3;
    else
        return;

    const SpoolFont detail = d->detailFont();
    // The surface font is rebuilt from the detail font so that the measurements match the font the
    // records name.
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
    // Raised before any record is added, so the SpoolCall destructor leaves the spool as it was.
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
    // A negative or NaN height writes nothing.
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
    // The do-while writes floor(LineHeight) + 1 stacked boxes, each 0.03 deeper. For LineHeight 2
    // the bottoms are x + 0.03, 0.06 and 0.09, and for 0 there is one box.
    do {
        accumulator += 0.03;
        r.outlineBox(left, top, right, toTwips(double(x) + accumulator));
        ++i;
    } while (i <= LineHeight);
    call.end();
}

void varoreport::PrintLine(float YLine, float LineHeight)
{
    // YLine becomes PrintLineSimple's top.
    PrintLineSimple(YLine, LineHeight);
}

void varoreport::PrintBoxes(float x, float y, float X1, float Y1)
{
    SpoolCall call;
    SpoolRecords& r = call.records();
    // The four values are passed straight through as the outline's two corners.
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
    // patternedBox takes the line style before the background colour, the opposite of this call's
    // argument order.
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
    // A null or unencodable image raises before any spool call is opened.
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
    // The largest area wins. Sizes 16x16, 48x48 and 32x32 give 48x48.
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
        // QPicture::save is not const, hence the cast. The buffer's scope ends before the spool
        // call starts.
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
    // Temporary files go first, then the spool, then the view, and the printed flag is reset last.
    Spool::instance().deleteTempFiles();
    Spool::instance().deleteSpool();
    d->display->clearView();
    d->setReportPrinted(false);
    // The page list stays until the next footer rebuilds it.
}

qint32 varoreport::AreaWidth() const
{
    // With the defaults this is 21 - 1 = 20. A NaN or out-of-range result gives 0.
    return roundedOrZero(double(d->paperWidth) - d->marginRight);
}

qint32 varoreport::AreaHeight() const
{
    // With the defaults this is 29 - (1 + 1) = 27.
    return roundedOrZero(double(d->paperHeight) - (double(d->marginTop) + d->marginBottom));
}

qint32 varoreport::GetTextWidth(const QString& myString) const
{
    d->display->settle(); // measured with the font of the page shown
    // A width that does not fit 32 bits raises ErrOverflow.
    return roundedOrOverflow(d->prv->textWidth(myString));
}

qint32 varoreport::GetTextHeight(const QString& myString) const
{
    d->display->settle(); // measured with the font of the page shown
    return roundedOrOverflow(d->prv->textHeight(myString));
}
