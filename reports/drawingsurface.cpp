/*
 * Gives reports a twip-based drawing model with a recording implementation. twipsFont turns a
 * point size into a font that comes out size × 20 twips high on a painter whose unit is a twip.
 * RecordedPage stores each print as a DrawnText holding the surface's font and position at that
 * moment. It can replay those texts onto a QPainter through TextPainter, which changes fonts only
 * when needed, or onto another surface. RecordedReport owns the pages, grows them on demand and
 * keeps a 1-based current page for ausgabeziel.
 */
#include "drawingsurface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace reports {

QFont twipsFont(const QString& name, double points, bool bold, const QPaintDevice* device)
{
    QFont font(name);
    // Qt sizes a point font by the device's logical dpi; the painter's user
    // unit is a twip (1/1440 inch), so ask for the size that gives points × 20 units.
    const double dpi = device ? device->logicalDpiY() : 96.0;
    // Example: 10 pt at 96 dpi asks for 10×20×72/96 = 150 pt. Qt draws that as 150×96/72 = 200
    // units, which is 200 twips. A size of zero or less gets 1.0.
    font.setPointSizeF(points > 0 ? points * 20.0 * 72.0 / dpi : 1.0);
    font.setBold(bold);
    return font;
}

void RecordedPage::print(const QString& text)
{
    m_texts.push_back({fontName, fontSize, fontBold, currentX, currentY, text});
}

void RecordedPage::setSize(double widthTwips, double heightTwips)
{
    m_width = widthTwips;
    m_height = heightTwips;
}

void RecordedPage::clear()
{
    m_texts.clear();
}

void TextPainter::draw(const QString& fontName, double fontSize, bool fontBold, double x, double y,
                       const QString& text)
{
    // m_size starts at -1, so the first text of any real size sets the font. Later texts reuse the
    // font until name, size or weight differ.
    if (fontName != m_name || fontSize != m_size || fontBold != m_bold) {
        const QPaintDevice* device = m_painter.device();
        const QFont font = twipsFont(fontName, fontSize, fontBold, device);
        m_painter.setFont(font);
        // The ascent is kept with the font, so texts in the same font need no new measuring.
        m_ascent = QFontMetricsF(font, const_cast<QPaintDevice*>(device)).ascent();
        m_name = fontName;
        m_size = fontSize;
        m_bold = fontBold;
    }
    // drawText places the baseline at the point. Adding the ascent puts the text's top edge at y
    // instead.
    m_painter.drawText(QPointF(x, y + m_ascent), text);
}

void RecordedPage::replay(QPainter& painter) const
{
    // Fills the whole page white before the black text, so the page never shows what was painted
    // there before.
    painter.fillRect(QRectF(0, 0, m_width, m_height), Qt::white);
    painter.setPen(Qt::black);
    TextPainter texts(painter);
    for (const DrawnText& t : m_texts)
        texts.draw(t.fontName, t.fontSize, t.fontBold, t.x, t.y, t.text);
}

void RecordedPage::replayOnto(DrawingSurface& target) const
{
    // Each text sets the target's font and position fields before printing. The target is left
    // with the last text's settings.
    for (const DrawnText& t : m_texts) {
        target.fontName = t.fontName;
        target.fontSize = t.fontSize;
        target.fontBold = t.fontBold;
        target.currentX = t.x;
        target.currentY = t.y;
        target.print(t.text);
    }
}

DrawingSurface& RecordedReport::ausgabeziel()
{
    // With no pages, the first call starts a report. m_current is 1-based, and at() throws
    // std::out_of_range when it lies outside the pages.
    if (m_pages.empty())
        beginReport();
    return *m_pages.at(size_t(m_current - 1));
}

void RecordedReport::beginReport()
{
    // Drawing again starts from empty pages, so no page keeps an older run's text.
    m_pages.clear();
    m_pages.push_back(std::make_unique<RecordedPage>());
    // 567 twips per centimetre: the default 21 × 29 cm sheet is 11907 × 16443 twips.
    m_pages.back()->setSize(m_pageWidthCm * 567.0, m_pageHeightCm * 567.0);
    m_current = 1;
    m_finished = false;
}

void RecordedReport::beginPage(int number)
{
    // Adds the missing pages up to `number`. Example: with one page, beginPage(3) adds pages 2 and
    // 3. A page that already exists is reused as it is.
    while (int(m_pages.size()) < number) {
        m_pages.push_back(std::make_unique<RecordedPage>());
        m_pages.back()->setSize(m_pageWidthCm * 567.0, m_pageHeightCm * 567.0);
    }
    m_current = number;
}

void RecordedReport::finishReport()
{
    // After drawing, page 1 is current again for display.
    m_current = 1;
    m_finished = true;
}

QDateTime RecordedReport::now() const
{
    // A clock set with setClock replaces the current time, so a test can fix the date a report
    // prints.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void RecordedReport::setPageSize(double widthCm, double heightCm)
{
    m_pageWidthCm = widthCm;
    m_pageHeightCm = heightCm;
}

void RecordedReport::clear()
{
    // Unlike beginReport, this leaves no page at all and also resets the page count and caption.
    // The next ausgabeziel starts a report again.
    m_pages.clear();
    m_current = 0;
    m_seitenzahl = 0;
    m_finished = false;
    m_caption.clear();
}

} // namespace reports
