#pragma once
#include <QtGlobal>

namespace platform {

// Whether a laid-out line of text is as wide as its characters' advances and
// their pairs' kerning add up to, so that a list may leave out measuring a
// text that cannot be its widest. Not with Windows' font engine, which fits
// each glyph to whole pixels in a line but not alone.
constexpr bool textWidthsAddUp()
{
#ifdef Q_OS_WIN
    return false;
#else
    return true;
#endif
}

} // namespace platform
