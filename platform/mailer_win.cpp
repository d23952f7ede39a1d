#include "mailer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <string>
#include <thread>
#include <windows.h>

namespace platform::mail {
namespace {

// Simple MAPI's wide-character message, as MAPI32.DLL takes it.
struct FileDescW {
    ULONG reserved;
    ULONG flags;
    ULONG position;
    PWSTR pathName;
    PWSTR fileName;
    PVOID fileType;
};

struct RecipDescW;

struct MessageW {
    ULONG reserved;
    PWSTR subject;
    PWSTR noteText;
    PWSTR messageType;
    PWSTR dateReceived;
    PWSTR conversationId;
    ULONG flags;
    RecipDescW* originator;
    ULONG recipientCount;
    RecipDescW* recipients;
    ULONG fileCount;
    FileDescW* files;
};

using SendMailW = ULONG(WINAPI*)(ULONG_PTR session, ULONG_PTR uiParam, MessageW* message, ULONG flags, ULONG reserved);

constexpr ULONG LogonUi = 0x1;
constexpr ULONG Dialog = 0x8;
constexpr ULONG Success = 0;
constexpr ULONG UserAbort = 1;

// Whether the mail program took the message (or the user closed it unsent).
bool sendWithMapi(std::wstring subject, std::wstring path, std::wstring name)
{
    const HMODULE mapi = LoadLibraryW(L"MAPI32.DLL");
    if (!mapi)
        return false;
    const auto send = reinterpret_cast<SendMailW>(reinterpret_cast<void*>(GetProcAddress(mapi, "MAPISendMailW")));
    ULONG result = ~0UL;
    if (send) {
        FileDescW file {0, 0, ULONG(-1), path.data(), name.data(), nullptr};
        MessageW message {};
        message.subject = subject.data();
        message.fileCount = 1;
        message.files = &file;
        result = send(0, 0, &message, LogonUi | Dialog, 0);
    }
    FreeLibrary(mapi);
    return result == Success || result == UserAbort;
}

} // namespace

void composeWithAttachment(const QString& subject, const QString& attachment, std::function<void()> failed)
{
    // The mail program's window may stay open for long while MAPI waits on
    // it: the call runs beside the program's windows, which go on working.
    std::thread([subject = subject.toStdWString(),
                 path = QDir::toNativeSeparators(QFileInfo(attachment).absoluteFilePath()).toStdWString(),
                 name = QFileInfo(attachment).fileName().toStdWString(), failed = std::move(failed)]() mutable {
        if (sendWithMapi(std::move(subject), std::move(path), std::move(name)))
            return;
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, failed, Qt::QueuedConnection);
    }).detach();
}

} // namespace platform::mail
