/*
 * Keeps a cached width for the page drop-down: sizeHint() measures only the entries past
 * m_measured and folds them into m_widest. Any model change other than appending, and any font or
 * style change, resets both through measureAfresh(), so the next size request measures every entry
 * again. setModel() re-attaches these watchers each time the model is swapped.
 */
#include "pagebox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyleOptionComboBox>
#include <QtMath>
#include <algorithm>

namespace varo {

PageBox::PageBox(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // PageBox's own override runs here, so the default model is watched too.
    setModel(model()); // follows the default model too
}

void PageBox::setModel(QAbstractItemModel* newModel)
{
    // Drops the old model's watchers, so a replaced model can no longer reset this cache.
    for (const QMetaObject::Connection& connection : std::as_const(m_watching))
        disconnect(connection);
    m_watching.clear();
    QComboBox::setModel(newModel);
    measureAfresh();
    // Rows added at the end are measured when the size is next asked for;
    // any other change measures every entry again.
    const QAbstractItemModel* m = model();
    auto again = [this] { measureAfresh(); };
    m_watching << connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first) {
        // Example: with 5 entries measured, a row inserted at 5 is only measured later; a row
        // inserted at 2 shifts measured rows, so everything is measured again.
        if (first < m_measured)
            measureAfresh();
    });
    m_watching << connect(m, &QAbstractItemModel::rowsRemoved, this, again)
               << connect(m, &QAbstractItemModel::rowsMoved, this, again)
               << connect(m, &QAbstractItemModel::dataChanged, this, again)
               << connect(m, &QAbstractItemModel::layoutChanged, this, again)
               << connect(m, &QAbstractItemModel::modelReset, this, again);
}

void PageBox::measureAfresh() const
{
    m_measured = 0;
    m_widest = 0;
}

void PageBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        measureAfresh();
    QComboBox::changeEvent(event);
}

// The size Qt gives a box that adjusts to its contents (entries without icons).
QSize PageBox::sizeHint() const
{
    const QFontMetrics& fm = fontMetrics();
    const int entries = count();
    // Fewer entries than measured means some were removed unseen, so the cached width is stale.
    if (entries < m_measured)
        measureAfresh();
    for (int i = m_measured; i < entries; ++i)
        m_widest = std::max(m_widest, fm.boundingRect(itemText(i)).width());
    m_measured = entries;
    // An empty box is seven 'x' advances wide.
    QSize hint(entries == 0 ? 7 * fm.horizontalAdvance(u'x') : m_widest, 0);
    if (minimumContentsLength() > 0)
        hint.setWidth(std::max(hint.width(), minimumContentsLength() * fm.horizontalAdvance(u'X')));
    if (!placeholderText().isEmpty())
        hint.setWidth(std::max(hint.width(), fm.boundingRect(placeholderText()).width()));
    // The text height is at least 14 pixels, plus 2.
    hint.setHeight(std::max(qCeil(QFontMetricsF(fm).height()), 14) + 2);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, hint, this);
}

} // namespace varo
