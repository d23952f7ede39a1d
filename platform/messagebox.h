#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Message boxes carrying the program's title, with a hook through which tests
// answer them: while a hook is installed no window is shown.
namespace platform {

enum class MsgIcon { Critical, Question, Exclamation, Information, None };
enum class MsgButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class MsgAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct MsgRequest {
    QString text;
    QString title;
    MsgIcon icon;
    MsgButtons buttons;
    bool defaultNo = false; // "Nein" is the button Enter presses
};

class MessageBoxes {
public:
    using Hook = std::function<MsgAnswer(const MsgRequest&)>;

    // The title every box carries unless one is given ("rangeledger").
    static void setApplicationTitle(const QString& title);
    static QString applicationTitle();

    static MsgAnswer show(QWidget* parent, const QString& text, MsgIcon icon = MsgIcon::Critical,
                          MsgButtons buttons = MsgButtons::Ok, const QString& title = QString());

    // A question with "Ja" and "Nein" where "Nein" is the default: true for "Ja".
    static bool askDefaultNo(QWidget* parent, const QString& text);

    // The program's usual message: error icon, one OK button.
    static void error(QWidget* parent, const QString& text) { show(parent, text); }

    static void setHook(Hook hook);
    static void clearHook();
};

// Test helper: answers every box with the queued answers (OK/Yes when the
// queue is empty) and records what was shown.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void queue(MsgAnswer answer) { m_answers.append(answer); }
    const QList<MsgRequest>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<MsgAnswer> m_answers;
    QList<MsgRequest> m_shown;
};

} // namespace platform
