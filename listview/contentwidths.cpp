// The widest cell of every column, kept as rows come in.
//
// A cell's width is what the view's delegate asks for, the same number the
// view's own size hint for a column takes the maximum of. Measuring a cell
// lays its text out, so it is done once per new row, and not even that for a
// plain text that cannot be wider than one already measured: its width is
// bounded from above by the advances of its characters plus every pair's
// widening, and a measured text's from below by the advances plus every pair's
// narrowing (without the blanks at its end, which take no room). A text whose upper bound stays under a measured text's lower
// bound needs no layout.
#include "listview.h"

#include "contentwidths_p.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QFontMetricsF>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace listview {

namespace {

constexpr qreal NoFloor = -std::numeric_limits<qreal>::infinity();

// Characters whose widths add up pair by pair: no marks that combine, no text
// direction of their own, no tab (its width depends on where it stands).
// Controls (a damaged record is full of them) are glyphs like any other in
// one line; their advances are taken from a shaped text.
bool simpleCharacter(char16_t c)
{
    if (c == u'\t')
        return false;
    if (c < 0x0300)
        return true;
    // The rest of the Windows-1252 set: dashes, quotes, daggers, bullet,
    // ellipsis, per mille, angle quotes, euro, trade mark.
    return (c >= 0x2013 && c <= 0x2022) || c == 0x2026 || c == 0x2030 || c == 0x2039 || c == 0x203A
        || c == 0x20AC || c == 0x2122;
}

bool controlCharacter(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

// Blanks at the end of a line take no room in its layout.
bool blank(char16_t c)
{
    return c == u' ' || QChar::isSpace(c);
}

} // namespace

void ListView::widthsRowsInserted(int first, int last)
{
    Widths& w = *m_widths;
    if (!w.valid)
        return;
    for (int row = first; row <= last; ++row)
        w.unmeasured.append(topLevelItem(row));
}

void ListView::widthsInvalidate()
{
    Widths& w = *m_widths;
    w.valid = false;
    w.unmeasured.clear();
}

void ListView::widthsReset()
{
    Widths& w = *m_widths;
    w.valid = true;
    w.widest.fill(-1, columnCount());
    w.plainFloor.fill(NoFloor, columnCount());
    w.unmeasured.clear();
    for (int row = 0; row < topLevelItemCount(); ++row)
        w.unmeasured.append(topLevelItem(row));
}

void ListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        widthsInvalidate();
        m_widths->advance.clear();
        m_widths->pairDelta.clear();
        m_widths->smallAdvance.clear();
        m_widths->smallPairDelta.clear();
        m_widths->measured.clear();
    }
    QTreeWidget::changeEvent(event);
}

int ListView::contentWidth(int column) const
{
    if (column < 0 || column >= columnCount())
        return sizeHintForColumn(column);
    ensurePolished();
    Widths& w = *m_widths;
    const int columns = columnCount();
    if (!w.valid || w.widest.size() != columns) {
        w.widest.fill(-1, columns);
        w.plainFloor.fill(NoFloor, columns);
        w.unmeasured.clear();
        w.valid = true;
        for (int row = 0; row < topLevelItemCount(); ++row)
            measureRow(row, topLevelItem(row));
    } else if (!w.unmeasured.isEmpty()) {
        const QList<QTreeWidgetItem*> rows = std::exchange(w.unmeasured, {});
        if (rows.size() <= 64) {
            for (QTreeWidgetItem* item : rows)
                measureRow(indexOfTopLevelItem(item), item);
        } else {
            // Many new rows: one walk through the list finds them all.
            const QSet<QTreeWidgetItem*> wanted(rows.cbegin(), rows.cend());
            for (int row = 0; row < topLevelItemCount(); ++row) {
                QTreeWidgetItem* item = topLevelItem(row);
                if (wanted.contains(item))
                    measureRow(row, item);
            }
        }
    }
    return w.widest.at(column);
}

void ListView::measureRow(int row, QTreeWidgetItem* item) const
{
    if (row < 0 || !item || item->isHidden())
        return;
    Widths& w = *m_widths;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QFontMetricsF metrics(option.font);
    auto measureAdvance = [&](char16_t c) {
        // A control goes through shaping like in a cell, not the single glyph path.
        if (controlCharacter(c))
            return metrics.horizontalAdvance(QString(QChar(c)));
        return metrics.horizontalAdvance(QChar(c));
    };
    auto advance = [&](char16_t c) {
        if (c < Widths::Small) {
            if (w.smallAdvance.isEmpty())
                w.smallAdvance.fill(std::numeric_limits<qreal>::quiet_NaN(), Widths::Small);
            qreal& a = w.smallAdvance[c];
            if (std::isnan(a))
                a = measureAdvance(c);
            return a;
        }
        auto it = w.advance.constFind(c);
        if (it == w.advance.cend())
            it = w.advance.insert(c, measureAdvance(c));
        return *it;
    };
    auto measurePair = [&](char16_t a, char16_t b) {
        const char16_t pair[2] = {a, b};
        const qreal both = metrics.horizontalAdvance(QString(reinterpret_cast<const QChar*>(pair), 2));
        return both - advance(a) - advance(b);
    };
    auto pairDelta = [&](char16_t a, char16_t b) {
        if (a < Widths::Small && b < Widths::Small) {
            if (w.smallPairDelta.isEmpty())
                w.smallPairDelta.fill(std::numeric_limits<qreal>::quiet_NaN(), Widths::Small * Widths::Small);
            qreal& d = w.smallPairDelta[a * Widths::Small + b];
            if (std::isnan(d))
                d = measurePair(a, b);
            return d;
        }
        const quint32 key = (quint32(a) << 16) | b;
        auto it = w.pairDelta.constFind(key);
        if (it == w.pairDelta.cend())
            it = w.pairDelta.insert(key, measurePair(a, b));
        return *it;
    };

    for (int column = 0; column < w.widest.size(); ++column) {
        qreal low = 0;
        qreal high = 0;
        bool plain = false;
        bool textOnly = false;
        bool multiLine = false;
        QString text;
        const QVariant display = item->data(column, Qt::DisplayRole);
        if (display.metaType().id() == QMetaType::QString && !item->data(column, Qt::DecorationRole).isValid()
            && !item->data(column, Qt::CheckStateRole).isValid() && !item->data(column, Qt::FontRole).isValid()
            && !item->data(column, Qt::SizeHintRole).isValid()) {
            text = display.toString();
            textOnly = true;
            plain = true;
            const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
            // Blanks at the end take no room in the laid-out text: they count
            // for the upper bound only.
            qsizetype end = text.size();
            while (end > 0 && blank(s[end - 1]))
                --end;
            // A text of several lines is as wide as its widest line: its
            // upper bound is the largest of its lines', it gives no lower one.
            qreal lineHigh = 0;
            qsizetype lineStart = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (s[i] == u'\n') {
                    multiLine = true;
                    high = std::max(high, lineHigh);
                    lineHigh = 0;
                    lineStart = i + 1;
                    continue;
                }
                if (!simpleCharacter(s[i])) {
                    plain = false;
                    break;
                }
                const qreal a = advance(s[i]);
                lineHigh += a;
                if (i < end)
                    low += a;
                if (i > lineStart) {
                    const qreal d = pairDelta(s[i - 1], s[i]);
                    if (d > 0)
                        lineHigh += d;
                    else if (i < end)
                        low += d;
                }
            }
            high = std::max(high, lineHigh);
        }
        if (plain && w.widest[column] >= 0 && high <= w.plainFloor[column])
            continue;
        // A cell that shows nothing but a text measured before has that text's width.
        if (w.measured.size() != w.widest.size())
            w.measured.resize(w.widest.size());
        QHash<QString, int>& known = w.measured[column];
        int width = textOnly ? known.value(text, -1) : -1;
        if (width < 0) {
            const QModelIndex index = model()->index(row, column);
            width = itemDelegateForIndex(index)->sizeHint(option, index).width();
            if (textOnly) {
                if (known.size() >= 4096)
                    known.clear();
                known.insert(text, width);
            }
        }
        w.widest[column] = std::max({w.widest[column], 0, width});
        if (plain && !multiLine)
            w.plainFloor[column] = std::max(w.plainFloor[column], low);
    }
}

} // namespace listview
