/*
 * Shows message boxes through one path, showRequest, which either hands the request to an
 * installed hook or builds a modal QMessageBox and maps the pressed button back to a MsgAnswer.
 * The title, the hook and the current recorder live in function-local statics, so they are made on
 * first use and shared by every call. MessageRecorder installs a hook when it is built that
 * records each request and answers from its queue; its destructor removes the hook only while it
 * is still the current recorder.
 */
#include "messagebox.h"

#include <QMessageBox>

namespace platform {
namespace {

// The static is set up on first call, so a title need not be set before the first box is shown.
QString& titleStorage()
{
    static QString title = QStringLiteral("rangeledger");
    return title;
}

MessageBoxes::Hook& hookStorage()
{
    // Starts empty; showRequest tests it for emptiness to choose between the hook and a real
    // window.
    static MessageBoxes::Hook hook;
    return hook;
}

// Tracks which recorder installed the hook, so an older recorder's destructor leaves a newer
// recorder's hook in place.
MessageRecorder*& currentRecorder()
{
    static MessageRecorder* recorder = nullptr;
    return recorder;
}

} // namespace

void MessageBoxes::setApplicationTitle(const QString& title) { titleStorage() = title; }
QString MessageBoxes::applicationTitle() { return titleStorage(); }
void MessageBoxes::setHook(Hook hook) { hookStorage() = std::move(hook); }
void MessageBoxes::clearHook() { hookStorage() = nullptr; }

namespace {

// Declared ahead so that show and askDefaultNo both build a MsgRequest and share one path.
MsgAnswer showRequest(QWidget* parent, const MsgRequest& request);

} // namespace

MsgAnswer MessageBoxes::show(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons,
                             const QString& title)
{
    // An empty title falls back to the application title; any other title is used as it stands.
    return showRequest(parent, {text, title.isEmpty() ? applicationTitle() : title, icon, buttons});
}

bool MessageBoxes::askDefaultNo(QWidget* parent, const QString& text)
{
    // The trailing true sets defaultNo; any answer other than Yes, including Cancel from a hook,
    // gives false.
    return showRequest(parent, {text, applicationTitle(), MsgIcon::Question, MsgButtons::YesNo, true})
           == MsgAnswer::Yes;
}

namespace {

MsgAnswer showRequest(QWidget* parent, const MsgRequest& request)
{
    const QString& text = request.text;
    const MsgIcon icon = request.icon;
    const MsgButtons buttons = request.buttons;
    // With a hook installed no window is built, and the hook's answer is returned unchanged.
    if (hookStorage())
        return hookStorage()(request);

    QMessageBox box(parent);
    box.setWindowTitle(request.title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    if (request.defaultNo)
        box.setDefaultButton(QMessageBox::No);
    // exec blocks in a modal loop until the box closes; any result besides Yes, No and Cancel maps
    // to Ok.
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return MsgAnswer::Ok;
    }
}

} // namespace

MessageRecorder::MessageRecorder()
{
    // The lambda captures this, so the recorder must outlive every box shown while its hook is in
    // place. Queued answers are used first in, first out; once the queue is empty, an OkCancel box
    // gets Ok and a YesNoCancel box gets Yes.
    MessageBoxes::setHook([this](const MsgRequest& request) {
        m_shown.append(request);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel
                   ? MsgAnswer::Yes
                   : MsgAnswer::Ok;
    });
    // A second recorder replaces both the hook and this pointer, so the first one's destructor
    // then leaves them alone.
    currentRecorder() = this;
}

MessageRecorder::~MessageRecorder()
{
    if (currentRecorder() == this) {
        MessageBoxes::clearHook();
        currentRecorder() = nullptr;
    }
}

// Texts come out in the order the boxes were shown; clear() empties this record but keeps queued
// answers.
QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const MsgRequest& r : m_shown)
        out << r.text;
    return out;
}

} // namespace platform
