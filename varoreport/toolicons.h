#pragma once
#include <QCursor>
#include <QIcon>

// The pictures of the tool-row buttons and the magnifier cursors, drawn at
// run time so the library carries no image files.
namespace varo {

// The picture of tool-row button index (0 refresh ... 8 last page).
QIcon toolIcon(int index);
// The magnifier over the page: with "+" to zoom in, with "-" to zoom out.
QCursor zoomInCursor();
QCursor zoomOutCursor();

} // namespace varo
