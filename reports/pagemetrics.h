#pragma once
#include "printers.h"

#include <QRect>
#include <QSize>
#include <cstdint>
#include <utility>

// The preview's arithmetic without a window: how SizeScrolls sets its bars,
// and what GetPhysicalPageSize measures of a printer.
namespace reports {

// One scroll bar as SizeScrolls sets it, in twips.
struct ScrollSetting {
    int left = 0;
    int top = 0;
    int length = 0;                    // width of the horizontal, height of the vertical bar
    int minimum = 0;
    int maximum = 0;
    int smallStep = 0;
    int largeStep = 0;
    // Twips a position of the bar stands for: 1, or more where a page zoomed
    // up is taller or wider than 32767 twips beyond the viewport.
    int unit = 1;
};

// SizeScrolls' arithmetic for a viewport and a canvas (twips). A bar's
// positions are 16-bit integers: a far end beyond 32767 twips (a page zoomed
// up) takes a larger unit, so the page's end stays in reach; one below
// -32768 (a page narrower than a wide viewport, all of it in view anyway) is
// held there.
std::pair<ScrollSetting, ScrollSetting> scrollSettings(const QRect& viewport, const QSize& canvas,
                                                       int vScrollWidth);

// What GetPhysicalPageSize measures, in the unit asked for.
struct PhysicalPageSize {
    int32_t pLeft = 0;
    int32_t pTop = 0;
    int32_t pWidth = 0;
    int32_t pHeight = 0;
    int32_t pRight = 0;
    int32_t pBottom = 0;
};

// Measures a printer: its sheet, and the unprintable margins left, top, right
// and bottom, in ScaleMode (1 twips, 2 points, 3 device pixels, 5 inches,
// 6 millimetres, 7 centimetres), each to the nearest whole number.
void GetPhysicalPageSize(const platform::printers::Metrics& Printer, int32_t& pLeft, int32_t& pTop,
                         int32_t& pWidth, int32_t& pHeight, int32_t& pRight, int32_t& pBottom,
                         int16_t ScaleMode = 6);

} // namespace reports
