/*
 * Draws the page frame that every report shares. start sets the window caption and the fonts, puts
 * the host on page 1 and sizes the drawing surface. seitenkopf draws the title, an optional
 * "Stand" line, the column heads and a rule of '#' characters, and leaves ypos where the body
 * begins. neue_seite counts the page up and redraws the same header from the remembered title,
 * date flag and heads. Every text goes through printAt, which sets its own font and twip position
 * on the host's ausgabeziel before printing.
 */
#include "pageframe.h"

#include "numbers.h"
#include "units.h"

namespace reports {

void PageFrame::schrift_in_bildfeld()
{
    schrift_kopf = {QStringLiteral("Arial"), 12, true};
    schrift_daten = {QStringLiteral("Arial"), 10, false};
}

void PageFrame::start(const QString& caption)
{
    m_host.setCaption(caption);
    schrift_in_bildfeld();
    m_host.setSeitenzahl(1);
    m_host.beginReport();
    sizeTarget();
}

void PageFrame::printAt(double xCm, double yCm, const QString& text, const ReportFont& font)
{
    DrawingSurface& target = m_host.ausgabeziel();
    target.fontName = font.name;
    target.fontSize = font.size;
    target.fontBold = font.bold;
    target.currentX = platform::units::cmToTwips(xCm);
    target.currentY = platform::units::cmToTwips(yCm);
    target.print(text);
}

void PageFrame::cell(double xCm, const QString& text)
{
    printAt(xCm, ypos, text, schrift_daten);
}

void PageFrame::seitenkopf(const QString& title, bool dateLine, std::vector<ColumnHead> heads)
{
    m_title = title;
    m_dateLine = dateLine;
    m_heads = std::move(heads);

    // The title always prints at a fixed 0.5 cm, but the lines below it start from the host's top
    // margin. With rand_oben 1.0 and no date line, the heads print at 2.2, the rule at 2.6, and
    // the body starts at 3.5.
    ypos = m_host.rand_oben();
    printAt(0.5, 0.5, m_title, schrift_kopf);
    ypos += 1.2;
    if (m_dateLine) {
        printAt(0.5, ypos, standLine(m_host.now()), schrift_daten);
        ypos += 0.7;
    }
    for (const ColumnHead& head : m_heads)
        printAt(head.x, ypos, head.text, schrift_daten);
    ypos += 0.4;
    printAt(0.5, ypos, QString(80, QLatin1Char('#')), schrift_daten);
    ypos += 0.4;
    ypos += 0.5;
}

void PageFrame::sizeTarget()
{
    m_host.ausgabeziel().setSize(platform::units::cmToTwips(m_host.seitenbreite_cm()),
                                 platform::units::cmToTwips(m_host.seitenhoehe_cm()));
}

void PageFrame::neue_seite()
{
    const int next = m_host.seitenzahl() + 1;
    m_host.setSeitenzahl(next);
    m_host.beginPage(next);
    sizeTarget();
    // seitenkopf takes the heads by value and moves them into m_heads. Passing it a copy keeps the
    // member whole while the header is rebuilt from it.
    std::vector<ColumnHead> heads = m_heads;
    seitenkopf(m_title, m_dateLine, std::move(heads));
}

void PageFrame::bericht_abschluss()
{
    m_host.finishReport();
}

QString PageFrame::money(double amount)
{
    return platform::formatNumber(amount, QStringLiteral("##0.00")) + QStringLiteral(" €");
}

QString PageFrame::standLine(const QDateTime& when)
{
    return QStringLiteral("Stand: ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

} // namespace reports
