#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>

// The program's windows by name ("Form2", "Form3", "form4", "Form5",
// "vorschau", "Form22"), so that any window can show any other without the
// libraries depending on each other.
//
// Each window library gives a factory for its window; the program registers
// them once at start (app/windowsetup.cpp is the one place for that):
//
//     store::WindowRegistry::instance().registerWindow(
//         QStringLiteral("Form2"), [] { return new cashbook::Form2; });
//
// show(name) shows the window modeless: an open window is brought to the
// front as it is; a window that was closed is made afresh (the registry makes
// every window it creates delete itself on close), so it loads again.
// A window registered with ShowMode::Reopen (the report preview) is closed
// and made afresh on every show, so it shows what was just asked for.
// A name without a factory shows nothing.
//
// Actions work the same way for routines of a higher library that a lower one
// starts (Form1's "Mitglieder importieren" runs the action "txt055import").
namespace store {

class WindowRegistry {
public:
    using Factory = std::function<QWidget*()>;
    using Action = std::function<void()>;
    enum class ShowMode { BringToFront, Reopen };

    static WindowRegistry& instance();

    void registerWindow(const QString& name, Factory factory, ShowMode mode = ShowMode::BringToFront);
    void registerAction(const QString& name, Action action);
    bool hasWindow(const QString& name) const;
    bool hasAction(const QString& name) const;

    // Shows the window (made afresh when it is not open); returns it, or null
    // when no factory is registered.
    QWidget* show(const QString& name);
    // The open window of that name, or null: one this registry made, or a
    // visible top-level window with that objectName.
    QWidget* find(const QString& name) const;
    // Runs the action; false when none is registered.
    bool run(const QString& name);

    // Forgets every factory, action and window (tests).
    void clear();

private:
    std::map<QString, Factory> m_factories;
    std::map<QString, ShowMode> m_modes;
    std::map<QString, Action> m_actions;
    mutable std::map<QString, QPointer<QWidget>> m_open;
};

} // namespace store
