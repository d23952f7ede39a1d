#include "previewsurface.h"

#include "units.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace varo {

namespace {

QStringList textLines(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

} // namespace

PreviewSurface::PreviewSurface(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Prv"));
    setAutoFillBackground(false);
    m_font = font();
}

void PreviewSurface::setPageGeometry(double scaleWidth, double scaleHeight, double widthTwips,
                                     double heightTwips)
{
    m_scaleWidth = scaleWidth;
    m_scaleHeight = scaleHeight;
    m_widthTwips = widthTwips;
    m_heightTwips = heightTwips;
    const int w = std::max(1, static_cast<int>(std::lround(platform::units::twipsToPixels(widthTwips))));
    const int h = std::max(1, static_cast<int>(std::lround(platform::units::twipsToPixels(heightTwips))));
    resize(w, h);
}

double PreviewSurface::textWidth(const QString& text) const
{
    const QFontMetricsF metrics(m_font, this);
    double pixels = 0;
    for (const QString& line : textLines(text))
        pixels = std::max(pixels, metrics.horizontalAdvance(line));
    const double twips = pixels * 1440.0 / logicalDpiX();
    return m_widthTwips > 0 ? twips * m_scaleWidth / m_widthTwips : 0.0;
}

double PreviewSurface::textHeight(const QString& text) const
{
    const QFontMetricsF metrics(m_font, this);
    const double pixels = metrics.height() * textLines(text).size();
    const double twips = pixels * 1440.0 / logicalDpiY();
    return m_heightTwips > 0 ? twips * m_scaleHeight / m_heightTwips : 0.0;
}

void PreviewSurface::blank()
{
    update();
}

void PreviewSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

} // namespace varo
