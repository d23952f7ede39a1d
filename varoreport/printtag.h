#pragma once
#include <QFont>
#include <QString>

class QPainter;

// Inline-tagged paragraphs of the about box: <b>, <u>, <i> and their closing
// tags in any letter case switch the style; words wrap at the area's width.
namespace varo {

enum TagMark : ushort {
    MarkBoldOn = 1,
    MarkBoldOff = 2,
    MarkUnderlineOn = 3,
    MarkUnderlineOff = 4,
    MarkItalicOn = 5,
    MarkItalicOff = 6,
};

// The text with every tag replaced by its mark (control characters 1 to 6).
QString tagsToMarks(const QString& text);

// Draws the tagged text from the top-left corner of an area `width` pixels
// wide, starting with baseFont and all styles off. A word that would pass the
// right edge starts a new line; a word wider than the whole area stands on a
// line of its own. Returns the height used.
int printTag(QPainter& painter, int width, const QFont& baseFont, const QString& text);

} // namespace varo
