/*
 * Replays a page's display list in order onto a DrawSurface, mapping page positions by the x and y
 * factors of ReplayScale and font sizes by its font factor. A Font op sets the font that the
 * following Text ops are drawn with. PainterSurface multiplies target twips by one pixels-per-twip
 * factor. Its setFont stores the font's ascent, which text() adds to turn a top-left corner into
 * the baseline QPainter draws on, so a Font op should come before the first Text op.
 */
#include "replay.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>

namespace varo {

QFont qtFont(const DrawFont& font, double points)
{
    QFont f(font.name);
    // Sizes below one point draw at one point, e.g. 0.4 becomes 1.0.
    f.setPointSizeF(points >= 1 ? points : 1.0);
    f.setBold(font.bold);
    f.setUnderline(font.underline);
    f.setItalic(font.italic);
    f.setStrikeOut(font.strikeOut);
    return f;
}

void replay(const DisplayList& list, DrawSurface& surface, const ReplayScale& scale)
{
    auto point = [&](QPointF p) { return QPointF(p.x() * scale.x, p.y() * scale.y); };
    auto rect = [&](const QRectF& r) { return QRectF(point(r.topLeft()), point(r.bottomRight())); };
    for (const DrawOp& op : list.ops) {
        switch (op.kind) {
        case DrawOp::Font: {
            // fontIndex and pictureIndex refer to the list's shared font and picture tables.
            const DrawFont& font = list.fonts[static_cast<size_t>(op.fontIndex)];
            surface.setFont(font, font.points * scale.font);
            break;
        }
        case DrawOp::Text:
        case DrawOp::TextRight:
            surface.text(point(op.at), op.text, op.color, op.kind == DrawOp::TextRight);
            break;
        case DrawOp::Line:
            surface.line(point(op.rect.topLeft()), point(op.rect.bottomRight()), op.color);
            break;
        case DrawOp::Box:
            surface.box(rect(op.rect), op.color, op.fillStyle, op.fillColor);
            break;
        case DrawOp::FilledBox:
            surface.filledBox(rect(op.rect), op.color);
            break;
        case DrawOp::Picture:
            surface.picture(QRectF(point(op.rect.topLeft()),
                                   QSizeF(op.rect.width() * scale.x, op.rect.height() * scale.y)),
                            list.pictures[static_cast<size_t>(op.pictureIndex)]);
            break;
        }
    }
}

PainterSurface::PainterSurface(QPainter& painter, double pixelsPerTwip)
    : m_painter(painter), m_scale(pixelsPerTwip)
{
}

QRectF PainterSurface::device(const QRectF& twips) const
{
    // normalized() swaps corners given in reverse order, so the width and height tests in box and
    // filledBox see non-negative sizes.
    return QRectF(device(twips.topLeft()), device(twips.bottomRight())).normalized();
}

void PainterSurface::setFont(const DrawFont& font, double points)
{
    m_painter.setFont(qtFont(font, points));
    // Measured against the painter's device so the ascent is in that device's pixels. For example,
    // with an ascent of 12 px, text at y = 100 twips and a scale of 0.5 gets its baseline at 62.
    m_ascent = QFontMetricsF(m_painter.font(), m_painter.device()).ascent();
}

void PainterSurface::text(QPointF at, const QString& text, const QColor& color, bool rightEdge)
{
    if (text.isEmpty())
        return;
    QPointF p = device(at);
    if (rightEdge)
        p.rx() -= QFontMetricsF(m_painter.font(), m_painter.device()).horizontalAdvance(text);
    m_painter.setPen(color);
    m_painter.drawText(QPointF(p.x(), p.y() + m_ascent), text);
}

void PainterSurface::line(QPointF from, QPointF to, const QColor& color)
{
    // Pen width 0 is a cosmetic pen, one device pixel wide at any zoom.
    m_painter.setPen(QPen(color, 0));
    m_painter.drawLine(device(from), device(to));
}

namespace {
Qt::BrushStyle brushStyle(int fillStyle)
{
    switch (fillStyle) {
    case 0: return Qt::SolidPattern;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::BDiagPattern;
    case 5: return Qt::FDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush; // 1 transparent, and codes the platform does not know
    }
}
} // namespace

void PainterSurface::box(const QRectF& corners, const QColor& pen, int fillStyle, const QColor& fill)
{
    const QRectF r = device(corners);
    const Qt::BrushStyle style = brushStyle(fillStyle);
    // The fill is skipped for a transparent style or a rectangle with no area, where only the
    // outline shows.
    if (style != Qt::NoBrush && r.width() > 0 && r.height() > 0)
        m_painter.fillRect(r, QBrush(fill, style));
    m_painter.setPen(QPen(pen, 0));
    m_painter.setBrush(Qt::NoBrush);
    // A box of zero width or height is drawn as a line, so a rule stored as a box still appears.
    if (r.width() == 0 || r.height() == 0)
        m_painter.drawLine(r.topLeft(), r.bottomRight());
    else
        m_painter.drawRect(r);
}

void PainterSurface::filledBox(const QRectF& corners, const QColor& color)
{
    const QRectF r = device(corners);
    // The outline uses the fill colour, so the edges match the inside.
    m_painter.fillRect(r, color);
    m_painter.setPen(QPen(color, 0));
    m_painter.setBrush(Qt::NoBrush);
    if (r.width() == 0 || r.height() == 0)
        m_painter.drawLine(r.topLeft(), r.bottomRight());
    else
        m_painter.drawRect(r);
}

void PainterSurface::picture(const QRectF& target, const DrawPicture& picture)
{
    const QRectF r(device(target.topLeft()), QSizeF(target.width() * m_scale, target.height() * m_scale));
    if (!picture.image.isNull()) {
        m_painter.drawImage(r, picture.image);
    } else if (picture.picture) {
        const QRect bounds = picture.picture->boundingRect();
        // An empty picture is skipped, which also keeps the scale factors below from dividing by
        // zero.
        if (bounds.width() <= 0 || bounds.height() <= 0)
            return;
        m_painter.save();
        m_painter.translate(r.topLeft());
        // Stretches the picture's bounding box onto the target. For example, bounds of 200×100
        // into a 400×50 target scale by 2 and 0.5.
        m_painter.scale(r.width() / bounds.width(), r.height() / bounds.height());
        // Takes off the bounding box's own offset so its top-left corner meets the target's
        // top-left corner.
        m_painter.translate(-bounds.topLeft());
        m_painter.drawPicture(0, 0, *picture.picture);
        m_painter.restore();
    }
}

} // namespace varo
