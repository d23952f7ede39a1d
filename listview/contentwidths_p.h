#pragma once
#include "listview.h"

#include <QHash>
#include <QList>

#include <memory>

namespace listview {

struct GlyphWidths;

struct ListView::Widths {
    // Per column: the widest cell so far (-1: none), and the lower bound of
    // the text width of the widest plainly measured text (see contentwidths.cpp).
    QList<int> widest;
    QList<qreal> plainFloor;
    bool valid = true;
    // Rows in the list that were not measured yet.
    QList<QTreeWidgetItem*> unmeasured;
    // Advances of characters and pairs in the list's font (shared by the lists of one font).
    std::shared_ptr<GlyphWidths> glyphs;
    // Widths of texts measured in full, per column (texts repeat: "offen", a row of zero bytes).
    QList<QHash<QString, int>> measured;
};

} // namespace listview
