#pragma once
#include "listview.h"

#include <QHash>
#include <QList>

namespace listview {

struct ListView::Widths {
    // Per column: the widest cell so far (-1: none), and the lower bound of
    // the text width of the widest plainly measured text (see contentwidths.cpp).
    QList<int> widest;
    QList<qreal> plainFloor;
    bool valid = true;
    // Rows in the list that were not measured yet.
    QList<QTreeWidgetItem*> unmeasured;
    // Advances of single characters and of pairs in the list's font.
    QHash<char16_t, qreal> advance;
    QHash<quint32, qreal> pairDelta;
    // The same for the first 256 characters in flat tables (NaN: not measured yet).
    static constexpr int Small = 256;
    QList<qreal> smallAdvance;
    QList<qreal> smallPairDelta;
    // Widths of texts measured in full, per column (texts repeat: "offen", a row of zero bytes).
    QList<QHash<QString, int>> measured;
};

} // namespace listview
