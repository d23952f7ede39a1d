#include "pagemetrics.h"

#include "numbers.h"
#include "procedure.h"
#include "runtimeerror.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace reports {

namespace {

const QString Module = QStringLiteral("vorschau");

// A bar's far end in twips. Below the 16-bit range it is held there: a
// viewport wider than about 32,000 twips (a 4K or an ultrawide screen) would
// put the end of a narrower page below it, and the page, narrower than the
// viewport, shows whole anyway. Above, the end stays where the page ends; the
// bar's unit grows instead (see unitFor), or a zoomed page's foot is lost.
int farEnd(double maximum)
{
    return int(std::clamp(std::round(maximum), double(INT16_MIN), double(INT32_MAX)));
}

// The fewest twips a bar position may stand for so its far end counts within 16 bits.
int unitFor(int maximum)
{
    return maximum > INT16_MAX ? int((int64_t(maximum) + INT16_MAX - 1) / INT16_MAX) : 1;
}

} // namespace

std::pair<ScrollSetting, ScrollSetting> scrollSettings(const QRect& viewport, const QSize& canvas, int vScrollWidth)
{
    ScrollSetting h;
    h.left = viewport.left();
    h.top = viewport.top() + viewport.height();
    h.length = viewport.width();
    h.minimum = -10;
    h.maximum = farEnd(double(canvas.width()) + 300 - viewport.width());
    h.unit = unitFor(h.maximum);
    h.smallStep = 500;
    h.largeStep = viewport.width();

    ScrollSetting v;
    v.left = viewport.left() + viewport.width() - vScrollWidth;
    v.top = viewport.top();
    v.length = viewport.height();
    v.minimum = -10;
    v.maximum = farEnd(double(canvas.height()) + 50 - viewport.height());
    v.unit = unitFor(v.maximum);
    v.smallStep = 500;
    v.largeStep = viewport.height();
    return {h, v};
}

void GetPhysicalPageSize(const platform::printers::Metrics& Printer, int32_t& pLeft, int32_t& pTop,
                         int32_t& pWidth, int32_t& pHeight, int32_t& pRight, int32_t& pBottom, int16_t ScaleMode)
{
    faultdesk::Procedure p(Module, QStringLiteral("GetPhysicalPageSize"),
                           QStringLiteral("Public Sub GetPhysicalPageSize(Printer As Printer, pLeft As Long, pTop As "
                                          "Long, Optional pWidth As Long, Optional pHeight As Long, Optional pRight As "
                                          "Long, Optional pBottom As Long, Optional ByVal ScaleMode As Integer = 6)"));
    p.param(QStringLiteral("ScaleMode"), ScaleMode)
        .param(QStringLiteral("pBottom"), pBottom)
        .param(QStringLiteral("pRight"), pRight)
        .param(QStringLiteral("pHeight"), pHeight)
        .param(QStringLiteral("pWidth"), pWidth)
        .param(QStringLiteral("pTop"), pTop)
        .param(QStringLiteral("pLeft"), pLeft)
        .param(QStringLiteral("Printer"), faultdesk::typeParam);

    double perInch = 0;
    // Device pixels into ScaleMode with the printer's resolution in that direction.
    auto convert = [&perInch](double pixels, int dpi) {
        if (dpi <= 0)
            platform::raiseError(platform::ErrPrinter, QStringLiteral("Der Drucker meldet keine Auflösung."));
        return perInch > 0 ? pixels / dpi * perInch : pixels;
    };
    p(50010, [&] {
        switch (ScaleMode) {
        case 1: perInch = 1440.0; break;
        case 2: perInch = 72.0; break;
        case 3: perInch = 0.0; break; // device pixels stay as they are
        case 5: perInch = 1.0; break;
        case 6: perInch = 25.4; break;
        case 7: perInch = 2.54; break;
        default: platform::raiseError(platform::ErrInvalidProperty);
        }
    });
    p(50020, [&] { pWidth = platform::toInt32(convert(Printer.physicalWidth, Printer.dpiX)); });
    p(50030, [&] { pHeight = platform::toInt32(convert(Printer.physicalHeight, Printer.dpiY)); });
    p(50040, [&] { pLeft = platform::toInt32(convert(Printer.offsetX, Printer.dpiX)); });
    p(50050, [&] { pTop = platform::toInt32(convert(Printer.offsetY, Printer.dpiY)); });
    p(50060, [&] { pRight = platform::toInt32(double(pWidth - pLeft) - convert(Printer.printableWidth, Printer.dpiX)); });
    p(50070, [&] {
        pBottom = platform::toInt32(double(pHeight - pTop) - convert(Printer.printableHeight, Printer.dpiY));
    });
}

} // namespace reports
