#pragma once
#include <QString>
#include <functional>

// Handing a file to the user's mail program: a new message with the file
// attached, through the desktop's xdg-email.
namespace platform::mail {

// Opens the mail program with a new message "subject" carrying `attachment`.
// `failed` runs (now, or later from the event loop) when no mail program
// could be started; nothing runs when one was.
void composeWithAttachment(const QString& subject, const QString& attachment, std::function<void()> failed);

} // namespace platform::mail
