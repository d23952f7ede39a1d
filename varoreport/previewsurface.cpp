/*
 * Paints one page's display list on a widget and measures texts with the surface font.
 * setPageGeometry sizes the widget in pixels from screen twips and stores the page scale that
 * paintEvent uses to map page twips onto the surface. showPage and blank swap the shared list and
 * schedule a repaint.
 */
#include "previewsurface.h"

#include "replay.h"
#include "units.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace varo {

namespace {

QStringList textLines(const QString& text)
{
    QString t = text;
    // CRLF is replaced before lone CR, so it becomes one break, not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// Whole pixels of a size in twips, within what a widget can take.
int pixels(double twips, double twipsPerPixel)
{
    // Example: 16443 twips at 15 twips per pixel is 1096.2, which rounds to 1096 pixels. Negative
    // sizes become 0.
    const double p = std::round(twips / twipsPerPixel);
    return static_cast<int>(std::clamp(p, 0.0, double(QWIDGETSIZE_MAX)));
}

} // namespace

PreviewSurface::PreviewSurface(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Prv"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = font();
}

void PreviewSurface::setPageGeometry(double scaleWidth, double scaleHeight, double widthTwips,
                                     double heightTwips)
{
    m_scaleWidth = scaleWidth;
    m_scaleHeight = scaleHeight;
    m_widthTwips = widthTwips;
    m_heightTwips = heightTwips;
    resize(pixels(widthTwips, twipsPerPixel()), pixels(heightTwips, twipsPerPixel()));
}

double PreviewSurface::twipsPerPixel() const
{
    const int dpi = logicalDpiX();
    // A non-positive dpi falls back to platform::units::TwipsPerPixel rather than dividing by
    // zero.
    return dpi > 0 ? 1440.0 / dpi : platform::units::TwipsPerPixel;
}

double PreviewSurface::textWidth(const QString& text) const
{
    const QFontMetricsF metrics(m_font, this);
    double width = 0;
    for (const QString& line : textLines(text))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width * twipsPerPixel();
}

double PreviewSurface::textHeight(const QString& text) const
{
    const QFontMetricsF metrics(m_font, this);
    // Line height times line count. An empty text still counts as one line, since split returns
    // one empty string.
    return metrics.height() * textLines(text).size() * 1440.0 / logicalDpiY();
}

void PreviewSurface::showPage(std::shared_ptr<const DisplayList> list)
{
    m_list = std::move(list);
    update();
}

void PreviewSurface::blank()
{
    m_list.reset();
    update();
}

void PreviewSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(event->rect(), Qt::white);
    // Without a list, or with a zero or negative scale, only the white fill is drawn.
    if (!m_list || m_scaleWidth <= 0 || m_scaleHeight <= 0)
        return;
    PainterSurface surface(painter, 1.0 / twipsPerPixel());
    ReplayScale scale;
    // Example: an 11907-twip scale shown 5953 screen twips wide gives x of about 0.5, so the page
    // is drawn at half size.
    scale.x = m_widthTwips / m_scaleWidth;
    scale.y = m_heightTwips / m_scaleHeight;
    scale.font = fontZoom();
    replay(*m_list, surface, scale);
}

} // namespace varo
