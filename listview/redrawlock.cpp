#include "redrawlock.h"

namespace listview {

QPointer<QWidget> RedrawLock::s_window;
bool RedrawLock::s_wasEnabled = true;

bool RedrawLock::lock(QWidget* window)
{
    if (!window || s_window)
        return false;
    s_window = window;
    s_wasEnabled = window->updatesEnabled();
    window->setUpdatesEnabled(false);
    return true;
}

void RedrawLock::unlock()
{
    if (s_window) {
        // Leave a window that someone else had frozen before us as it was.
        if (s_wasEnabled)
            s_window->setUpdatesEnabled(true);
    }
    s_window = nullptr;
    s_wasEnabled = true;
}

QWidget* RedrawLock::lockedWindow()
{
    return s_window.data();
}

} // namespace listview
