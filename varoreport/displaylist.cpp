/*
 * Turns spool lines into a DisplayList for one page. feed() looks up each command line in the
 * Commands table and notes how many value lines follow. It collects those lines and calls act()
 * after the last one. act() either updates the drawing state (font, colours, position, fill) or
 * appends DrawOps, fonts and pictures to the list. A run-time error in act() is recorded in the
 * list instead of propagating. take() hands the list over and starts a new one, while the drawing
 * state carries on to the next page.
 */
#include "displaylist.h"

#include "cp1252.h"
#include "runtimeerror.h"
#include "spoolformat.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>
#include <limits>

namespace varo {

namespace {

// The enum values are indexes into Commands, so both must keep the same order.
enum Command { StartPage, EndPage, FontName, FontSize, FontBold, FontUnderline, FontItalic,
               FontStrike, FontColor, Y, X, TxtL, TxtR, TxtC, Fill, Color, LineCmd, Img };

// values is the number of value lines that follow the command line; for example "#line" is
// followed by six lines and "#img" by five.
constexpr struct {
    QByteArrayView name;
    int values;
} Commands[] = {
    {"#startpage", 0}, {"#endpage", 0},       {"#fontname", 1},   {"#fontsize", 1},  {"#fontbold", 1},
    {"#fontunderline", 1}, {"#fontitalic", 1}, {"#fontstrikethru", 1}, {"#fontcolor", 1}, {"#y", 1},
    {"#x", 1},         {"#txt_l", 1},         {"#txt_r", 1},      {"#txt_c", 1},     {"#fill", 1},
    {"#color", 1},     {"#line", 6},          {"#img", 5},
};

// Returns the Commands index of the line, or -1. The lengths must be equal, so "#xy" never matches
// "#x". With foldCase, "#TXT_L" matches TxtL; without it, only the exact spelling does.
int findCommand(QByteArrayView line, bool foldCase)
{
    if (line.size() < 2 || line.front() != '#')
        return -1;
    for (int i = 0; i < int(std::size(Commands)); ++i) {
        const QByteArrayView name = Commands[i].name;
        if (name.size() != line.size())
            continue;
        if (foldCase ? qstrnicmp(name.data(), line.data(), line.size()) == 0 : name == line)
            return i;
    }
    return -1;
}

// A whole line that reads as a number ("," or "." as the decimal point,
// blanks around it), as the platform's numeric test takes it.
bool readWholeNumber(QByteArrayView line, double& out)
{
    // "  12,5 " becomes "12.5" and reads as 12.5. Empty or blank lines, other text, and infinite
    // or NaN results give false.
    QByteArray text = line.toByteArray().trimmed();
    if (text.isEmpty())
        return false;
    text.replace(',', '.');
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && std::isfinite(out);
}

// The platform's conversion of a value to a 32-bit integer: halves to even;
// 13 when the text is no number, 6 when it does not fit.
qint32 toLong(QByteArrayView line)
{
    double value = 0;
    if (!readWholeNumber(line, value))
        platform::raiseError(platform::ErrTypeMismatch, QStringLiteral("Type mismatch"));
    // The range check comes after rounding, so 2147483647.4 still fits while 2147483648.0 raises
    // overflow.
    const double r = std::nearbyint(value);
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        platform::raiseError(platform::ErrOverflow, QStringLiteral("Overflow"));
    return static_cast<qint32>(r);
}

qint32 roundToLong(double value)
{
    // The test is written as "not inside the range" so that a NaN, which fails every comparison,
    // also raises overflow.
    const double r = std::nearbyint(value);
    if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max()))
        platform::raiseError(platform::ErrOverflow, QStringLiteral("Overflow"));
    return static_cast<qint32>(r);
}

QString text(QByteArrayView bytes)
{
    return platform::fromCp1252(bytes.data(), bytes.size());
}

// Height of one text line of the font in page twips, as at 100 %.
double lineHeightTwips(const DrawFont& font)
{
    // Without an application object no font can be measured, and 0 makes the pending line advance
    // add nothing.
    if (!QGuiApplication::instance())
        return 0;
    QFont f(font.name);
    // An unreadable size (0 points) is measured as 1 point.
    f.setPointSizeF(font.points > 0 ? font.points : 1.0);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    const QFontMetricsF metrics(f);
    // 1440 twips per inch divided by 96 pixels per inch is 15, so a 16-pixel line is 240 twips.
    return metrics.height() * 15.0; // pixels at 96 dpi to twips
}

} // namespace

QColor spoolColor(qint64 value)
{
    // Only the low 32 bits are used. Bits 0–7 give red, 8–15 green and 16–23 blue, so 0x0000FF is
    // pure red and the top byte is ignored.
    const quint32 v = static_cast<quint32>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

DrawPicture loadPictureFile(const QString& path)
{
    DrawPicture out;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = file.readAll();
    // Image formats are tried first. Only data that no image reader accepts is tried as a recorded
    // QPicture, and if that also fails the result stays null.
    if (out.image.loadFromData(bytes))
        return out;
    auto picture = std::make_shared<QPicture>();
    if (picture->setData(bytes.constData(), static_cast<uint>(bytes.size())), !picture->isNull())
        out.picture = std::move(picture);
    return out;
}

SpoolPageReader::SpoolPageReader(SpoolDialect dialect, PictureLoader loader)
    : m_dialect(dialect), m_loader(std::move(loader))
{
    // These are the font values used for text that comes before any "#fontname" or "#fontsize".
    m_font.name = QStringLiteral("Arial");
    m_font.points = 8;
}

DisplayList SpoolPageReader::take()
{
    // resetList() keeps font, colours and position, so the next page continues from where this one
    // ended.
    DisplayList out = std::move(m_list);
    resetList();
    return out;
}

SpoolPageReader::Line SpoolPageReader::feed(QByteArrayView line, bool draw)
{
    // Dropping a trailing CR lets CR LF files read the same as LF files.
    if (line.endsWith('\r'))
        line.chop(1);
    // While values are pending, every line is a value, even one starting with '#'. For a page that
    // is not drawn, the values are only counted, which keeps later command lines in step.
    if (m_pending > 0) {
        if (m_draw)
            m_values[m_valueCount++] = line.toByteArray();
        // Once errorNumber is set, the remaining commands are still consumed but no longer acted
        // on. The list keeps the ops made before the failure.
        if (--m_pending == 0 && m_draw && m_list.errorNumber == 0) {
            try {
                act();
            } catch (const platform::RuntimeError& error) {
                setError(error.number(), error.description());
            }
        }
        return Line::Other;
    }
    // Only the Preview dialect compares commands ignoring case.
    const int command = findCommand(line, m_dialect == SpoolDialect::Preview);
    if (command < 0)
        return Line::Other; // any other line is skipped
    // Page commands take no values, and the caller decides which page to draw.
    if (command == StartPage)
        return Line::StartPage;
    if (command == EndPage)
        return Line::EndPage;
    m_command = command;
    m_pending = Commands[command].values;
    m_valueCount = 0;
    m_draw = draw;
    // Pictures are loaded only for the page drawn: a missing one paints nothing.
    return Line::Other;
}

void SpoolPageReader::setError(int number, const QString& text)
{
    m_list.errorNumber = number;
    m_list.errorText = text;
}

void SpoolPageReader::emitFont()
{
    // A Font op is written only when no font has been emitted since resetList() or the font has
    // changed. Texts in a row with the same font therefore share one Font op.
    if (m_fontEmitted && !m_list.fonts.empty() && m_list.fonts.back() == m_font)
        return;
    DrawOp op;
    op.kind = DrawOp::Font;
    op.fontIndex = static_cast<int>(m_list.fonts.size());
    m_list.fonts.push_back(m_font);
    m_list.ops.push_back(std::move(op));
    m_list.lastFont = m_font;
    m_list.hasFont = true;
    m_fontEmitted = true;
}

void SpoolPageReader::act()
{
    const bool preview = m_dialect == SpoolDialect::Preview;
    const QByteArrayView v = m_values[0];
    switch (m_command) {
    case FontName:
        if (preview) {
            m_font.name = text(v).trimmed();
            if (m_font.name.isEmpty())
                m_font.name = QStringLiteral("Arial");
        } else {
            m_font.name = text(v);
        }
        break;
    case FontSize:
        if (preview) {
            double size = 0;
            // "10.5" rounds to 10, "0" falls back to 8, a value outside 16 bits raises overflow,
            // and text that is not a number leaves 0.
            if (readWholeNumber(v, size)) {
                const double r = std::nearbyint(size);
                if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
                    platform::raiseError(platform::ErrOverflow, QStringLiteral("Overflow"));
                m_font.points = r < 1 ? 8 : r;
            } else {
                m_font.points = 0;
            }
        } else {
            m_font.points = ReadSpoolNumber(v);
        }
        break;
    case FontBold:
        // Any value except exactly "0" switches the flag on, including "-1" and an empty line.
        m_font.bold = v != "0";
        break;
    case FontUnderline:
        m_font.underline = v != "0";
        break;
    case FontItalic:
        m_font.italic = v != "0";
        break;
    case FontStrike:
        m_font.strikeOut = v != "0";
        break;
    case FontColor:
        // A value that is not a number raises type mismatch (13), which feed() records as the
        // page's error.
        m_textColor = spoolColor(toLong(v));
        break;
    case Y:
        m_y = ReadSpoolNumber(v);
        // An explicit y cancels the line advance left by the previous text.
        m_advancePending = false;
        break;
    case X:
        m_x = ReadSpoolNumber(v);
        break;
    case TxtL:
    case TxtC:
    case TxtR: {
        // A text following another text without its own "#y" moves down one line of the earlier
        // text's font, for example y + 240 for a 16-pixel line.
        if (m_advancePending) {
            m_y += lineHeightTwips(m_advanceFont);
            m_advancePending = false;
        }
        emitFont();
        DrawOp op;
        op.kind = m_command == TxtR ? DrawOp::TextRight : DrawOp::Text;
        op.at = QPointF(m_x, m_y);
        op.text = text(v);
        op.color = m_textColor;
        m_list.ops.push_back(std::move(op));
        // The position moves to the start of the next text line.
        m_x = 0;
        m_advancePending = true;
        m_advanceFont = m_font;
        break;
    }
    case Fill:
        m_fillStyle = roundToLong(ReadSpoolNumber(v));
        break;
    case Color:
        m_fillColor = spoolColor(roundToLong(ReadSpoolNumber(v)));
        break;
    case LineCmd: {
        // The values are x1, y1, x2, y2, colour, kind. Only the second corner is rounded to whole
        // twips.
        const double x1 = ReadSpoolNumber(QByteArrayView(m_values[0]));
        const double y1 = ReadSpoolNumber(QByteArrayView(m_values[1]));
        const double x2 = roundToLong(ReadSpoolNumber(QByteArrayView(m_values[2])));
        const double y2 = roundToLong(ReadSpoolNumber(QByteArrayView(m_values[3])));
        const QByteArray& colour = m_values[4];
        const QByteArray& kind = m_values[5];
        DrawOp op;
        op.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        // A non-empty colour gives a solid box in that colour. Otherwise a non-empty kind gives an
        // outlined box with the current fill, and with both empty a line is drawn in the text
        // colour.
        if (!colour.isEmpty()) {
            op.kind = DrawOp::FilledBox;
            op.color = spoolColor(roundToLong(ReadSpoolNumber(QByteArrayView(colour))));
        } else if (!kind.isEmpty()) {
            op.kind = DrawOp::Box;
            op.color = m_textColor;
            op.fillStyle = m_fillStyle;
            op.fillColor = m_fillColor;
        } else {
            op.kind = DrawOp::Line;
            op.color = m_textColor;
        }
        m_list.ops.push_back(std::move(op));
        break;
    }
    case Img: {
        // The values are path, x, y, width and height, and only width and height are rounded.
        const QString path = text(QByteArrayView(m_values[0]));
        const double x = ReadSpoolNumber(QByteArrayView(m_values[1]));
        const double y = ReadSpoolNumber(QByteArrayView(m_values[2]));
        const double w = roundToLong(ReadSpoolNumber(QByteArrayView(m_values[3])));
        const double h = roundToLong(ReadSpoolNumber(QByteArrayView(m_values[4])));
        // The loader runs only here, which is reached only for the page being drawn. A null result
        // adds no op and no error.
        DrawPicture picture = m_loader(path);
        if (picture.isNull())
            break; // a missing picture paints nothing
        DrawOp op;
        op.kind = DrawOp::Picture;
        op.rect = QRectF(x, y, w, h);
        op.pictureIndex = static_cast<int>(m_list.pictures.size());
        m_list.pictures.push_back(std::move(picture));
        m_list.ops.push_back(std::move(op));
        break;
    }
    default:
        break;
    }
}

} // namespace varo
