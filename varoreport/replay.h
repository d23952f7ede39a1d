#pragma once
#include "displaylist.h"

#include <QFont>

class QPainter;

// Replays a page's display list onto a drawing surface: the screen, the
// printer, or a recorder in the tests. One paint path for all of them.
namespace varo {

// What a page is drawn onto. Positions and sizes are twips of the target
// (page twips already scaled by the zoom); font sizes are points as drawn.
class DrawSurface {
public:
    virtual ~DrawSurface() = default;
    virtual void setFont(const DrawFont& font, double points) = 0;
    // The text's top-left corner; with rightEdge the point is its right end.
    virtual void text(QPointF at, const QString& text, const QColor& color, bool rightEdge) = 0;
    virtual void line(QPointF from, QPointF to, const QColor& color) = 0;
    // An outline in pen, its inside painted with a fill style (0 solid ...
    // 7 diagonal cross, 1 none) in fill.
    virtual void box(const QRectF& corners, const QColor& pen, int fillStyle, const QColor& fill) = 0;
    virtual void filledBox(const QRectF& corners, const QColor& color) = 0;
    virtual void picture(const QRectF& target, const DrawPicture& picture) = 0;
};

// Page twips to target twips, and the factor font sizes are drawn with.
struct ReplayScale {
    double x = 1;
    double y = 1;
    double font = 1;
};

void replay(const DisplayList& list, DrawSurface& surface, const ReplayScale& scale);

// A QFont for a drawn font at a size in points (a size below one draws at the smallest).
QFont qtFont(const DrawFont& font, double points);

// Draws with a QPainter whose device has the given pixels per twip; the
// painter's origin is the page's top-left corner.
class PainterSurface : public DrawSurface {
public:
    PainterSurface(QPainter& painter, double pixelsPerTwip);
    void setFont(const DrawFont& font, double points) override;
    void text(QPointF at, const QString& text, const QColor& color, bool rightEdge) override;
    void line(QPointF from, QPointF to, const QColor& color) override;
    void box(const QRectF& corners, const QColor& pen, int fillStyle, const QColor& fill) override;
    void filledBox(const QRectF& corners, const QColor& color) override;
    void picture(const QRectF& target, const DrawPicture& picture) override;

private:
    QPointF device(QPointF twips) const { return twips * m_scale; }
    QRectF device(const QRectF& twips) const;

    QPainter& m_painter;
    double m_scale;
    double m_ascent = 0;
};

} // namespace varo
