/*
 * Paints a scrollable column of small page pictures with their page numbers below them, and turns
 * clicks and wheel turns into page choices and scrolling. Each row's height comes from the paper's
 * shape (setPaper) and the fixed strip width. setScrollRange, thumbnailRect, paintEvent and
 * mousePressEvent all share that row height, and they use the scroll bar's value as the offset.
 * Pictures are drawn on demand from the pageAt callback by replaying a display list, and the 48
 * most recently used are kept. pagesChanged empties that cache, so it must run whenever the pages
 * or the paper change.
 */
#include "thumbnailstrip.h"

#include "replay.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace varo {

namespace {

constexpr int Gap = 8;          // around each small page
constexpr int LabelHeight = 14; // the page number below it
// Upper bound on m_cache; past it, the least recently used picture is dropped.
constexpr size_t CachedThumbnails = 48;

} // namespace

ThumbnailStrip::ThumbnailStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Thumbnails"));
    setAccessibleName(QStringLiteral("Page thumbnails"));
    // This holds because paintEvent fills its whole dirty rectangle first, so Qt need not clear
    // the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setObjectName(QStringLiteral("ThumbnailBar"));
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->setAccessibleName(QStringLiteral("Thumbnail position"));
    // Any scroll only repaints: thumbnailRect reads the bar's value live, so no other state has to
    // move.
    connect(m_bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void ThumbnailStrip::setPaper(double widthTwips, double heightTwips)
{
    // Sizes of zero or less are ignored, which keeps the divisions in thumbnailSize and thumbnail
    // off zero. An unchanged size keeps the cache.
    if (widthTwips <= 0 || heightTwips <= 0 || (widthTwips == m_paperWidth && heightTwips == m_paperHeight))
        return;
    m_paperWidth = widthTwips;
    m_paperHeight = heightTwips;
    pagesChanged();
}

void ThumbnailStrip::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    // Scrolls before the repaint, so the new highlight frame is drawn in view.
    ensureVisible(index);
    update();
}

void ThumbnailStrip::pagesChanged()
{
    // Cached pictures belong to the old pages or the old size, so all of them go. The row height,
    // and with it the scroll range, may also change.
    m_cache.clear();
    setScrollRange();
    update();
}

QSize ThumbnailStrip::thumbnailSize() const
{
    // The width fills the strip less the bar and a Gap on each side, at least 8. The height keeps
    // the paper's aspect, clamped to 8..4×width. Example: with a 16-pixel bar, width = 150−16−16 =
    // 118, and the default 21×29 cm paper gives 118×29/21 ≈ 163.
    const int width = std::max(8, StripWidth - m_bar->sizeHint().width() - 2 * Gap);
    const int height = static_cast<int>(std::lround(width * m_paperHeight / m_paperWidth));
    return QSize(width, std::clamp(height, 8, 4 * width));
}

int ThumbnailStrip::rowHeight() const
{
    return thumbnailSize().height() + LabelHeight + Gap;
}

QRect ThumbnailStrip::thumbnailRect(int index) const
{
    // Rows stack from y = Gap in whole-strip coordinates; subtracting the scroll value gives
    // widget coordinates, so rows above the view get negative tops.
    return QRect(QPoint(Gap, Gap + index * rowHeight() - m_bar->value()), thumbnailSize());
}

void ThumbnailStrip::setScrollRange()
{
    const int count = pageCount ? pageCount() : 0;
    const int total = Gap + count * rowHeight();
    // The bar's maximum is the part of the column that doesn't fit. Example: 10 rows of 185 plus 8
    // gives 1858; in a 600-tall widget that is 0..1258.
    m_bar->setRange(0, std::max(0, total - height()));
    m_bar->setPageStep(std::max(1, height()));
    m_bar->setSingleStep(std::max(1, rowHeight() / 4));
}

void ThumbnailStrip::ensureVisible(int index)
{
    // A negative index, such as the -1 meaning no current page, scrolls nothing.
    if (index < 0)
        return;
    // Widened by the Gap above and the label below, so the whole row comes into view. It scrolls
    // by exactly the overhang: up if the top is cut, down if the bottom is.
    const QRect r = thumbnailRect(index).adjusted(0, -Gap, 0, LabelHeight);
    if (r.top() < 0)
        m_bar->setValue(m_bar->value() + r.top());
    else if (r.bottom() > height())
        m_bar->setValue(m_bar->value() + r.bottom() - height());
}

void ThumbnailStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = m_bar->sizeHint().width();
    m_bar->setGeometry(width() - w, 0, w, height());
    // The range depends on height(), so every resize recomputes it.
    setScrollRange();
}

QImage ThumbnailStrip::thumbnail(int index)
{
    // Painted at the screen's density, so it stays sharp there; pictures of
    // another screen's density (the window moved) are painted anew.
    const qreal ratio = devicePixelRatioF();
    // Every entry shares one ratio, because new entries are made at the current ratio and a change
    // clears them all, so checking the front is enough.
    if (!m_cache.empty() && m_cache.front().image.devicePixelRatio() != ratio)
        m_cache.clear();
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->index == index) {
            // On a hit, the entry moves to the front with no copy, keeping the most-recent-first
            // order.
            m_cache.splice(m_cache.begin(), m_cache, it);
            return m_cache.front().image;
        }
    }
    const QSize size = thumbnailSize();
    QImage image(QSize(std::lround(size.width() * ratio), std::lround(size.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // White first, so a page with no display list still shows as a blank sheet.
    image.fill(Qt::white);
    if (const std::shared_ptr<const DisplayList> list = pageAt ? pageAt(index) : nullptr) {
        QPainter painter(&image);
        // Text smoothed; rules stay whole device pixels, as on the page.
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Page twips to the small page's pixels; fonts shrink alike (as
        // drawn at 96 dots per inch, 15 twips to the pixel).
        const double perTwip = size.width() / m_paperWidth;
        PainterSurface surface(painter, perTwip);
        ReplayScale scale;
        // Example: 118 pixels over 11907 twips gives perTwip ≈ 0.00991. Times 15 that is ≈ 0.149,
        // so at 96 logical dpi, text is drawn at about 15% of its size.
        scale.font = perTwip * 15.0 * 96.0 / image.logicalDpiX();
        replay(*list, surface, scale);
    }
    // Counts every miss, blank pages included.
    ++m_painted;
    m_cache.push_front(Cached{index, image});
    if (m_cache.size() > CachedThumbnails)
        m_cache.pop_back();
    return image;
}

void ThumbnailStrip::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const int count = pageCount ? pageCount() : 0;
    if (count <= 0)
        return;
    const int row = rowHeight();
    // Only rows touching the dirty rectangle are visited: its strip-coordinate top and bottom,
    // divided by the row height, give the first and last row.
    const int first = std::max(0, (m_bar->value() + event->rect().top() - Gap) / row);
    const int last = std::min(count - 1, (m_bar->value() + event->rect().bottom()) / row);
    for (int i = first; i <= last; ++i) {
        const QRect r = thumbnailRect(i);
        if (!r.adjusted(0, 0, 0, LabelHeight).intersects(event->rect()))
            continue;
        painter.drawImage(r.topLeft(), thumbnail(i));
        // The current page gets a 3-pixel highlight frame and the others a 1-pixel black one.
        // Shrinking the rectangle by one keeps a 1-pixel frame on the picture's edge pixels.
        painter.setPen(i == m_current ? QPen(palette().color(QPalette::Highlight), 3) : QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(QRect(r.left(), r.bottom() + 1, r.width(), LabelHeight), Qt::AlignCenter,
                         QString::number(i + 1));
    }
}

void ThumbnailStrip::mousePressEvent(QMouseEvent* event)
{
    const int count = pageCount ? pageCount() : 0;
    // Same row arithmetic as paintEvent. Division truncates toward zero, so a click in row 0's top
    // Gap still gives 0, and the rectangle test then rejects it, as it does clicks in gaps.
    const int index = (event->position().toPoint().y() + m_bar->value() - Gap) / rowHeight();
    if (index >= 0 && index < count && thumbnailRect(index).adjusted(0, 0, 0, LabelHeight).contains(event->position().toPoint())) {
        if (clicked)
            clicked(index);
    }
    // Accepted even off a picture, so the press never reaches the parent.
    event->accept();
}

void ThumbnailStrip::wheelEvent(QWheelEvent* event)
{
    // One standard notch (120) moves half a row, 120×185/240 = 92 pixels. A positive delta scrolls
    // up.
    m_bar->setValue(m_bar->value() - event->angleDelta().y() * rowHeight() / 240);
    event->accept();
}

} // namespace varo
