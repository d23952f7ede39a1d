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
#include "textwidths.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QFontMetricsF>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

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

// Advances of single characters and pair corrections in one font. They depend
// on the font alone, so every list that shows the font shares them, also
// across windows opened one after another.
struct GlyphWidths {
    static constexpr int Small = 256;
    // The first 256 characters in flat tables (NaN: not measured yet).
    std::vector<qreal> smallAdvance = std::vector<qreal>(Small, std::numeric_limits<qreal>::quiet_NaN());
    std::vector<qreal> smallPairDelta;
    QHash<char16_t, qreal> advance;
    QHash<quint32, qreal> pairDelta;

    static std::shared_ptr<GlyphWidths> of(const QFont& font)
    {
        static QHash<QString, std::shared_ptr<GlyphWidths>> fonts;
        const QString key = font.key() + QLatin1Char(font.kerning() ? 'k' : '-')
            + QString::number(int(font.hintingPreference()));
        std::shared_ptr<GlyphWidths>& widths = fonts[key];
        if (!widths) {
            if (fonts.size() > 32) {
                fonts.clear();
                return of(font);
            }
            widths = std::make_shared<GlyphWidths>();
        }
        return widths;
    }

    static qreal measure(const QFontMetricsF& metrics, char16_t c)
    {
        // A control goes through shaping like in a cell, not the single glyph path.
        if (controlCharacter(c))
            return metrics.horizontalAdvance(QString(QChar(c)));
        return metrics.horizontalAdvance(QChar(c));
    }

    qreal advanceOf(const QFontMetricsF& metrics, char16_t c)
    {
        if (c < Small) {
            qreal& a = smallAdvance[c];
            if (std::isnan(a))
                a = measure(metrics, c);
            return a;
        }
        auto it = advance.constFind(c);
        if (it == advance.cend())
            it = advance.insert(c, measure(metrics, c));
        return *it;
    }

    qreal measurePair(const QFontMetricsF& metrics, char16_t a, char16_t b)
    {
        const char16_t pair[2] = {a, b};
        const qreal both = metrics.horizontalAdvance(QString(reinterpret_cast<const QChar*>(pair), 2));
        return both - advanceOf(metrics, a) - advanceOf(metrics, b);
    }

    qreal pairDeltaOf(const QFontMetricsF& metrics, char16_t a, char16_t b)
    {
        if (a < Small && b < Small) {
            if (smallPairDelta.empty())
                smallPairDelta.assign(size_t(Small) * Small, std::numeric_limits<qreal>::quiet_NaN());
            qreal& d = smallPairDelta[size_t(a) * Small + b];
            if (std::isnan(d))
                d = measurePair(metrics, a, b);
            return d;
        }
        const quint32 key = (quint32(a) << 16) | b;
        auto it = pairDelta.constFind(key);
        if (it == pairDelta.cend())
            it = pairDelta.insert(key, measurePair(metrics, a, b));
        return *it;
    }

    // Per character of the first 256: its advance plus the largest widening
    // it takes with any of them after it. Their sum over a text of those
    // characters bounds its width from above with one look-up per character.
    // Made once for a list of many rows (it measures every pair once).
    // In 1/BoundUnit pixels, rounded up, so that whole numbers add up fast;
    // a tab or a line break counts as too wide to decide anything.
    static constexpr qreal BoundUnit = 64;
    static constexpr qint64 Undecided = qint64(1) << 40;
    // The characters the bound knows: the first 256 and the rest of the
    // Windows-1252 set (what a record's text can hold), in order.
    static constexpr char16_t Extras[] = {0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E,
                                          0x0192, 0x02C6, 0x02DC, 0x2013, 0x2014, 0x2018, 0x2019,
                                          0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022,
                                          0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122};
    static constexpr int BoundChars = Small + int(std::size(Extras));
    static char16_t boundChar(int k) { return k < Small ? char16_t(k) : Extras[k - Small]; }
    // The bound's index of a character, -1 for one it does not know.
    static int boundIndex(char16_t c)
    {
        if (c < Small)
            return c;
        const auto* it = std::lower_bound(std::begin(Extras), std::end(Extras), c);
        return it != std::end(Extras) && *it == c ? Small + int(it - std::begin(Extras)) : -1;
    }
    std::vector<qint64> bound;
    const std::vector<qint64>& widthBound(const QFontMetricsF& metrics)
    {
        if (bound.empty()) {
            std::vector<qint64> b(BoundChars);
            for (int a = 0; a < BoundChars; ++a) {
                qreal widest = 0;
                for (int c = 0; c < BoundChars; ++c)
                    widest = std::max(widest, pairDeltaOf(metrics, boundChar(a), boundChar(c)));
                b[size_t(a)] = qint64(std::ceil((advanceOf(metrics, boundChar(a)) + widest) * BoundUnit)) + 1;
            }
            b[u'\t'] = b[u'\n'] = Undecided;
            bound = std::move(b);
        }
        return bound;
    }
};

// What measuring rows needs once per round, not per row.
struct ListView::Measure {
    QStyleOptionViewItem option;
    QFontMetricsF metrics;
    GlyphWidths& glyphs;
    const qint64* bound = nullptr;  // GlyphWidths::widthBound, for rounds of many rows
};

namespace {
// From this many rows in one round on, measuring every pair of the first 256
// characters once costs less than looking up a pair for every character.
constexpr int ManyRows = 20000;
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
        m_widths->glyphs.reset();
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
    const bool all = !w.valid || w.widest.size() != columns;
    if (!all && w.unmeasured.isEmpty())
        return w.widest.at(column);

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    if (!w.glyphs)
        w.glyphs = GlyphWidths::of(option.font);
    Measure m{option, QFontMetricsF(option.font), *w.glyphs};
    const int rowCount = topLevelItemCount();
    if (platform::textWidthsAddUp() && rowCount >= ManyRows && (all || w.unmeasured.size() >= ManyRows))
        m.bound = m.glyphs.widthBound(m.metrics).data();
    if (all) {
        w.widest.fill(-1, columns);
        w.plainFloor.fill(NoFloor, columns);
        w.unmeasured.clear();
        w.valid = true;
        for (int row = 0; row < rowCount; ++row)
            measureRow(row, topLevelItem(row), m);
    } else {
        const QList<QTreeWidgetItem*> rows = std::exchange(w.unmeasured, {});
        if (rows.size() <= 64) {
            for (QTreeWidgetItem* item : rows)
                measureRow(indexOfTopLevelItem(item), item, m);
        } else if (rows.size() * 4 >= rowCount) {
            // Mostly new rows (a fill): measure every row once; measuring a
            // known row again changes nothing.
            for (int row = 0; row < rowCount; ++row)
                measureRow(row, topLevelItem(row), m);
        } else {
            // Many new rows among more old ones: one walk through the list finds them all.
            const QSet<QTreeWidgetItem*> wanted(rows.cbegin(), rows.cend());
            for (int row = 0; row < rowCount; ++row) {
                QTreeWidgetItem* item = topLevelItem(row);
                if (wanted.contains(item))
                    measureRow(row, item, m);
            }
        }
    }
    return w.widest.at(column);
}

void ListView::measureRow(int row, QTreeWidgetItem* item, Measure& m) const
{
    if (row < 0 || !item || item->isHidden())
        return;
    Widths& w = *m_widths;
    GlyphWidths& g = m.glyphs;
    const QFontMetricsF& metrics = m.metrics;
    const auto* listItem = dynamic_cast<const ListItem*>(item);
    const bool rowTextOnly = listItem && listItem->textOnly();
    if (g.smallPairDelta.empty())
        g.smallPairDelta.assign(size_t(GlyphWidths::Small) * GlyphWidths::Small, std::numeric_limits<qreal>::quiet_NaN());
    qreal* const smallAdvance = g.smallAdvance.data();
    qreal* const smallPair = g.smallPairDelta.data();
    auto advance = [&](char16_t c) {
        if (c < GlyphWidths::Small) {
            const qreal a = smallAdvance[c];
            if (!std::isnan(a))
                return a;
        }
        return g.advanceOf(metrics, c);
    };
    auto pairDelta = [&](char16_t a, char16_t b) {
        if (a < GlyphWidths::Small && b < GlyphWidths::Small) {
            const qreal d = smallPair[size_t(a) * GlyphWidths::Small + b];
            if (!std::isnan(d))
                return d;
        }
        return g.pairDeltaOf(metrics, a, b);
    };

    for (int column = 0; column < w.widest.size(); ++column) {
        qreal low = 0;
        qreal high = 0;
        bool plain = false;
        bool textOnly = false;
        bool multiLine = false;
        QVariant display;
        QStringView text;
        bool shown = listItem && listItem->shownText(column, text);
        if (!shown) {
            display = item->data(column, Qt::DisplayRole);
            shown = display.metaType().id() == QMetaType::QString;
            if (shown)
                text = *static_cast<const QString*>(display.constData());
        }
        if (shown
            && (rowTextOnly
                || (!listItem && !item->data(column, Qt::DecorationRole).isValid()
                    && !item->data(column, Qt::CheckStateRole).isValid()
                    && !item->data(column, Qt::FontRole).isValid()
                    && !item->data(column, Qt::SizeHintRole).isValid()))) {
            textOnly = true;
            plain = platform::textWidthsAddUp();
            const char16_t* s = text.utf16();
            const qsizetype size = text.size();
            if (m.bound && w.widest[column] >= 0) {
                // One line of characters the bound knows, no tab: if even its
                // bound stays under the measured floor, it is not the widest.
                qint64 quick = 0;
                qsizetype i = 0;
                for (; i < size; ++i) {
                    const char16_t c = s[i];
                    if (c < GlyphWidths::Small) {
                        quick += m.bound[c];
                        continue;
                    }
                    const int k = GlyphWidths::boundIndex(c);
                    if (k < 0)
                        break;
                    quick += m.bound[k];
                }
                if (i == size && qreal(quick) <= w.plainFloor[column] * GlyphWidths::BoundUnit)
                    continue;
            }
            // Blanks at the end take no room in the laid-out text: they count
            // for the upper bound only.
            qsizetype end = size;
            while (end > 0 && blank(s[end - 1]))
                --end;
            // A text of several lines is as wide as its widest line: its
            // upper bound is the largest of its lines', it gives no lower one.
            qreal lineHigh = 0;
            qsizetype lineStart = 0;
            for (qsizetype i = 0; plain && i < size; ++i) {
                const char16_t c = s[i];
                if (c == u'\n') {
                    multiLine = true;
                    high = std::max(high, lineHigh);
                    lineHigh = 0;
                    lineStart = i + 1;
                    continue;
                }
                if (!simpleCharacter(c)) {
                    plain = false;
                    break;
                }
                const qreal a = advance(c);
                lineHigh += a;
                if (i < end)
                    low += a;
                if (i > lineStart) {
                    const qreal d = pairDelta(s[i - 1], c);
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
        const QString knownText = textOnly ? text.toString() : QString();
        int width = textOnly ? known.value(knownText, -1) : -1;
        if (width < 0) {
            const QModelIndex index = model()->index(row, column);
            width = itemDelegateForIndex(index)->sizeHint(m.option, index).width();
            if (textOnly) {
                if (known.size() >= 4096)
                    known.clear();
                known.insert(knownText, width);
            }
        }
        w.widest[column] = std::max({w.widest[column], 0, width});
        if (plain && !multiLine)
            w.plainFloor[column] = std::max(w.plainFloor[column], low);
    }
}

} // namespace listview
