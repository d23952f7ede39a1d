/*
 * Draws the tool-row pictures and the zoom cursors with QPainter into transparent square pixmaps.
 * toolIcon picks a drawing by button index on a 16-pixel grid. Indexes 1 and 2 use the same
 * magnifier as the cursors, which draw it at 32 pixels. An index with no drawing gives a blank,
 * transparent icon.
 */
#include "toolicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace varo {

namespace {

QPixmap blank(int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined, so it is cleared first.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void triangle(QPainter& p, double x, bool left)
{
    // An arrowhead 5 wide spanning y 3..13; with left it points to x, otherwise to x+5.
    const QPolygonF shape = left ? QPolygonF{{x + 5, 3}, {x + 5, 13}, {x, 8}}
                                 : QPolygonF{{x, 3}, {x, 13}, {x + 5, 8}};
    p.drawPolygon(shape);
}

QPixmap magnifier(int size, bool plus)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 16-unit grid scaled by s, so size 32 doubles every coordinate and pen width.
    const double s = size / 16.0;
    p.setPen(QPen(Qt::black, 1.5 * s));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1 * s, 1 * s, 10 * s, 10 * s));
    p.setPen(QPen(Qt::black, 2.5 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10 * s, 10 * s), QPointF(15 * s, 15 * s));
    p.setPen(QPen(Qt::black, 1.5 * s));
    // The horizontal bar is the minus; plus adds a vertical bar through the lens centre (6, 6).
    p.drawLine(QPointF(3.5 * s, 6 * s), QPointF(8.5 * s, 6 * s));
    if (plus)
        p.drawLine(QPointF(6 * s, 3.5 * s), QPointF(6 * s, 8.5 * s));
    return pixmap;
}

} // namespace

QIcon toolIcon(int index)
{
    if (index == 1 || index == 2)
        return QIcon(magnifier(16, index == 1));
    QPixmap pixmap = blank(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    switch (index) {
    case 0: { // refresh: a circular arrow
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1.6));
        // Qt arcs count sixteenths of a degree: start at 60° and sweep 290°, leaving the gap where
        // the arrowhead sits.
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 290 * 16);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF{{9, 1}, {13, 4}, {9, 6}});
        break;
    }
    case 3: { // printer
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(Qt::gray);
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    }
    // Cases 5 to 8 mirror each other: bar and left triangle, left triangle, right triangle, right
    // triangle and bar.
    case 5:
        p.drawRect(QRectF(3, 3, 1.5, 10));
        triangle(p, 6, true);
        break;
    case 6:
        triangle(p, 5.5, true);
        break;
    case 7:
        triangle(p, 5.5, false);
        break;
    case 8:
        triangle(p, 5, false);
        p.drawRect(QRectF(11.5, 3, 1.5, 10));
        break;
    case 9: { // save as PDF: a sheet with a folded corner and a red band
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF{{2.5, 0.5}, {10.5, 0.5}, {13.5, 3.5}, {13.5, 15.5}, {2.5, 15.5}});
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(QRectF(3, 9, 10, 4));
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
        p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
        break;
    }
    // Index 4 and any unknown index end here, giving a blank icon.
    default:
        break;
    }
    return QIcon(pixmap);
}

QCursor zoomInCursor()
{
    // At size 32, s = 2, so the hot spot (12, 12) is the lens centre (6×2).
    return QCursor(magnifier(32, true), 12, 12);
}

QCursor zoomOutCursor()
{
    return QCursor(magnifier(32, false), 12, 12);
}

} // namespace varo
