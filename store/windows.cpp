/*
 * Keeps factories, show modes, actions and open windows by name in one process-wide registry. show
 * first asks find for an open window, looking at its own records and then at visible top-level
 * widgets with that objectName. For the Reopen mode it closes that window and makes a new one
 * through the factory; it makes one the same way when none is open. It then restores, raises and
 * activates the window. Open windows are held as QPointer, so a window deleted on close reads as
 * null and is made afresh on the next show.
 */
#include "windows.h"

#include <QApplication>

namespace store {

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::registerWindow(const QString& name, Factory factory, ShowMode mode)
{
    // Registering a name again replaces its factory and its mode.
    m_factories[name] = std::move(factory);
    m_modes[name] = mode;
}

void WindowRegistry::registerAction(const QString& name, Action action)
{
    m_actions[name] = std::move(action);
}

bool WindowRegistry::hasWindow(const QString& name) const
{
    const auto it = m_factories.find(name);
    // A registered but empty std::function counts as absent, so show never calls an empty factory.
    return it != m_factories.end() && it->second;
}

bool WindowRegistry::hasAction(const QString& name) const
{
    const auto it = m_actions.find(name);
    return it != m_actions.end() && it->second;
}

QWidget* WindowRegistry::find(const QString& name) const
{
    const auto it = m_open.find(name);
    // The QPointer turns null once its window is deleted; such a stale entry is passed over here
    // and overwritten later.
    if (it != m_open.end() && it->second)
        return it->second.data();
    // A window opened some other way counts as open too.
    if (QCoreApplication::instance()) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name && w->isVisible()) {
                // m_open is mutable for this: a window found here is remembered. It was not made
                // by show, so it gets no WA_DeleteOnClose.
                m_open[name] = w;
                return w;
            }
        }
    }
    return nullptr;
}

QWidget* WindowRegistry::show(const QString& name)
{
    QWidget* window = find(name);
    if (window && hasWindow(name) && m_modes[name] == ShowMode::Reopen) {
        // The open one goes (it deletes itself once closed); a fresh one follows.
        window->close();
        // A window can refuse its close event; it then stays and is returned as it is, without a
        // second one.
        if (window->isVisible())
            return window; // it refused to close
        m_open.erase(name);
        window = nullptr;
    }
    if (!window) {
        if (!hasWindow(name))
            return nullptr;
        window = m_factories[name]();
        if (!window)
            return nullptr;
        // Every window made here deletes itself on close, which nulls its QPointer in m_open.
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_open[name] = window;
    }
    // Clears only the minimized bit, so a window that was maximized before comes back maximized.
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool WindowRegistry::run(const QString& name)
{
    if (!hasAction(name))
        return false;
    // A copy: the action may register actions itself.
    const Action action = m_actions[name];
    action();
    return true;
}

void WindowRegistry::clear()
{
    // delete on the null pointer of a window already gone does nothing. Windows that find picked
    // up are deleted as well.
    for (auto& [name, window] : m_open)
        delete window.data();
    m_open.clear();
    m_factories.clear();
    m_modes.clear();
    m_actions.clear();
}

} // namespace store
