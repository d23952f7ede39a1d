/*
 * Paints a QLabel itself: a background fill, one of four border styles, then word-wrapped text
 * inset from the edges. Each setter stores its value and calls update() so the next paint uses it;
 * setForeColor also sets the palette's WindowText. Two free functions convert between QColor and
 * 0x00BBGGRR numbers.
 */
#include "framedlabel.h"

#include <QPainter>

namespace platform {

FramedLabel::FramedLabel(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // The background is filled in paintEvent, so the widget's own fill is switched off.
    setAutoFillBackground(false);
}

void FramedLabel::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void FramedLabel::setForeColor(const QColor& color)
{
    m_foreColor = color;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    update();
}

void FramedLabel::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void FramedLabel::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    update();
}

void FramedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, m_backColor);
    switch (m_borderStyle) {
    case NoBorder:
        break;
    case SingleBorder:
        p.setPen(m_borderColor);
        // Shrunk by one pixel on the right and bottom so the one-pixel frame lands inside the
        // widget's area.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case RaisedBorder:
    case SunkenBorder: {
        // Raised: a lighter shade on the top and left edges and the border colour on the bottom
        // and right; sunken swaps the two.
        const QColor light = m_borderStyle == RaisedBorder ? m_borderColor.lighter(170) : m_borderColor;
        const QColor dark = m_borderStyle == RaisedBorder ? m_borderColor : m_borderColor.lighter(170);
        p.setPen(light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        break;
    }
    }
    p.setPen(m_foreColor);
    p.setFont(font());
    // Inset by 2 pixels left and right and 1 pixel top and bottom so the text clears the border.
    p.drawText(r.adjusted(2, 1, -2, -1), int(alignment()) | Qt::TextWordWrap, text());
}

QColor colorFromBgr(unsigned int bgr)
{
    // Example: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

unsigned int colorToBgr(const QColor& color)
{
    return unsigned(color.red()) | (unsigned(color.green()) << 8) | (unsigned(color.blue()) << 16);
}

} // namespace platform
