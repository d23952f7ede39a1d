#pragma once
#include <QDialog>
#include <QPointer>
#include <utility>

namespace varo {

// A modal dialog of the control, made on the heap: when its owner is deleted
// while the dialog is open, the owner deletes the dialog too, exec() returns
// as cancelled and the scope ends without a second delete. A dialog on the
// stack would be freed by the owner as well as by the stack.
template <typename Dialog>
class ScopedDialog {
public:
    template <typename... Args>
    explicit ScopedDialog(Args&&... args) : m_dialog(new Dialog(std::forward<Args>(args)...))
    {
    }
    ~ScopedDialog() { delete m_dialog.data(); }
    ScopedDialog(const ScopedDialog&) = delete;
    ScopedDialog& operator=(const ScopedDialog&) = delete;

    Dialog* operator->() const { return m_dialog.data(); }
    Dialog* get() const { return m_dialog.data(); }
    // Shows it modally; true only when it was accepted and still exists.
    bool accepted() { return m_dialog->exec() == QDialog::Accepted && m_dialog; }
    explicit operator bool() const { return !m_dialog.isNull(); }

private:
    QPointer<Dialog> m_dialog;
};

} // namespace varo
