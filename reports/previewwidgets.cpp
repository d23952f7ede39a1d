/*
 * Holds the preview window's own controls. RangeScrollBar maps a twip range, which may run
 * backwards, onto QScrollBar's positions from 0, with each position worth unit twips, and reports
 * changes as mapped values. UpDownControl only stacks two auto-repeating arrow buttons and passes
 * their clicks on. PageCanvas paints one recorded page scaled by its zoom. printerIcon draws the
 * toolbar picture at two pixel ratios.
 */
#include "previewwidgets.h"

#include "drawingsurface.h"
#include "units.h"

#include <QPaintEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace reports {

RangeScrollBar::RangeScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    connect(this, &QScrollBar::valueChanged, this, [this](int v) { emit mappedValueChanged(toMapped(v)); });
}

void RangeScrollBar::setMappedRange(int minimum, int maximum, int unit)
{
    m_min = minimum;
    m_max = maximum;
    // A unit below 1 is taken as 1, so toBar and the step conversion never divide by zero.
    m_unit = std::max(1, unit);
    // The span is computed in 64 bits so the distance between extreme int bounds cannot overflow.
    // For minimum -10 and maximum -1353 with unit 1, the span is 1343 and the positions run 0 to
    // 1343.
    const int64_t span = std::abs(int64_t(maximum) - minimum);
    // Rounded up: the last position is the far end itself.
    setRange(0, int((span + m_unit - 1) / m_unit));
}

void RangeScrollBar::setMappedSteps(int small, int large)
{
    // Steps are rounded to the nearest position. The small step is at least 1; the large step may
    // be 0.
    auto positions = [this](int mapped) { return int(std::lround(double(mapped) / m_unit)); };
    setSingleStep(std::max(1, positions(small)));
    setPageStep(std::max(0, positions(large)));
}

void RangeScrollBar::setMappedValue(int value)
{
    setValue(toBar(value));
}

int RangeScrollBar::toMapped(int barValue) const
{
    const int64_t span = std::abs(int64_t(m_max) - m_min);
    // The distance is capped at the span. With unit 2 and a span of 40001, there are 20001
    // positions; the last one gives 40002, which is capped to 40001, so it lands exactly on the
    // far end.
    const int64_t way = std::min(int64_t(barValue) * m_unit, span);
    // On a reversed range the value counts down from m_min.
    return int(m_max >= m_min ? m_min + way : m_min - way);
}

int RangeScrollBar::toBar(int value) const
{
    const int64_t way = m_max >= m_min ? int64_t(value) - m_min : int64_t(m_min) - value;
    // The value is rounded to the nearest position and not clamped here; QScrollBar's setValue
    // keeps the result within the range.
    return int(std::llround(double(way) / m_unit));
}

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    m_up->setAccessibleName(QStringLiteral("Eine Kopie mehr"));
    m_down->setAccessibleName(QStringLiteral("Eine Kopie weniger"));
    connect(m_up, &QToolButton::clicked, this, &UpDownControl::upClicked);
    connect(m_down, &QToolButton::clicked, this, &UpDownControl::downClicked);
}

void UpDownControl::resizeEvent(QResizeEvent*)
{
    // The down button takes the remainder, so an odd height is filled: a height of 21 gives up 10
    // and down 11.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

PageCanvas::PageCanvas(const RecordedReport& pages, int number, QWidget* parent)
    : QWidget(parent)
    , m_pages(pages)
    , m_number(number)
{
    // The paint event fills its whole rectangle white itself, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), Qt::white);
    // A page number beyond the recorded count is left as a blank white page.
    if (m_number > m_pages.pageCount())
        return;
    // Twips are turned into pixels at zoom / TwipsPerPixel. At zoom 1 and 15 twips a pixel, 1440
    // twips become 96 pixels.
    painter.scale(m_zoom / platform::units::TwipsPerPixel, m_zoom / platform::units::TwipsPerPixel);
    m_pages.page(m_number).replay(painter);
}

QFont systemBold(const QFont& base)
{
    QFont f = base;
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

namespace {

// The picture drawn for a screen of `ratio` device pixels a pixel, so a
// high-density screen gets it drawn sharp, not blown up.
QPixmap printerPixmap(bool swap, qreal ratio)
{
    // The pixmap is made ratio times larger and given that device pixel ratio, so drawing stays in
    // 24 logical units. The .5 offsets centre the 1-unit lines on pixels.
    QPixmap pm(QSize(24, 24) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 2.5, 9, 7));          // paper in
    p.setBrush(QColor(0x70, 0x70, 0x70));
    p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 14.5, 11, 7));         // paper out
    if (swap) {
        p.setPen(QPen(QColor(0x00, 0x60, 0xc0), 2));
        p.drawLine(QPointF(15, 5), QPointF(22, 5));
        p.drawLine(QPointF(19, 2), QPointF(22, 5));
        p.drawLine(QPointF(19, 8), QPointF(22, 5));
    }
    return pm;
}

} // namespace

QIcon printerIcon(bool swap)
{
    QIcon icon;
    // Both densities are added so QIcon can pick the sharper one for each screen.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(printerPixmap(swap, ratio));
    return icon;
}

} // namespace reports
