#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

// Handing a file to the user's mail program: a new message with the file
// attached, through the desktop's xdg-email (on Windows through Simple MAPI,
// MAPISendMailW of the mail program that registered itself).
namespace platform::mail {

// Opens the mail program with a new message "subject" carrying `attachment`.
// `failed` runs (now, or later from the event loop) when no mail program
// could be started; nothing runs when one was (or the user closed its
// window unsent).
void composeWithAttachment(const QString& subject, const QString& attachment, std::function<void()> failed);

// A new folder for a file handed to the mail program, in `tempFolder` (the
// system's temporary folder when empty), readable by this user only. It
// outlives the program, since the mail program reads the file later; empty
// when none could be made, `error` then says why.
QString makeHandOverFolder(QString* error = nullptr, const QString& tempFolder = {});

// Removes the hand-over folders in `tempFolder` (the system's temporary folder
// when empty) last changed more than a day before `now`, with the files in
// them. Only this user's real folders of that name go, and only when they hold
// nothing but files; links are never followed. Returns how many were removed.
int removeOldHandOverFolders(const QDateTime& now = QDateTime::currentDateTime(), const QString& tempFolder = {});

} // namespace platform::mail
