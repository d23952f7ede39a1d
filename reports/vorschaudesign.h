#pragma once
#include "units.h"

#include <QRect>
#include <algorithm>
#include <cmath>

// The preview window's designed sizes and its twips-to-pixels helpers, shared
// by the window's layout and its handlers.
namespace reports::vorschaudesign {

// Designed sizes (twips) of controls the layout arithmetic uses.
inline constexpr int HScrollHeight = 255;
inline constexpr int VScrollWidth = 255;
inline constexpr int DesignedScreenWidth = 15360;
inline constexpr int DesignedCanvasLeft = 330;

// A canvas's size in twips as shown (the page's size times the zoom) and the page's own.
inline const char* const TwipsSize = "twipsSize";
inline const char* const PageTwips = "pageTwips";

inline int toPixels(double twips)
{
    return int(std::lround(twips / platform::units::TwipsPerPixel));
}

inline QRect pixelRect(const QRect& twips)
{
    using platform::units::px;
    return QRect(px(twips.left()), px(twips.top()), px(std::max(0, twips.width())), px(std::max(0, twips.height())));
}

} // namespace reports::vorschaudesign
