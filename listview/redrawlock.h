#pragma once
#include <QPointer>
#include <QWidget>

namespace listview {

// Locks the redrawing of one window while a list is rearranged, so that it is
// drawn once, in its final state. Like the system's lock, only one window can
// be locked at a time in the whole program.
class RedrawLock {
public:
    // Stops the window's updates. Fails (false) for nullptr or while another
    // window is locked.
    static bool lock(QWidget* window);
    // Lets the window draw again (it repaints at once). Harmless without a lock.
    static void unlock();
    static QWidget* lockedWindow();

private:
    static QPointer<QWidget> s_window;
    static bool s_wasEnabled;
};

} // namespace listview
