#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>

class QObject;
class QPrinter;
class QWidget;

namespace faultdesk {

class FaultDeskDialog;

// One failure as the dialog shows and logs it.
struct Failure {
    int number = 0;
    QString description;
    QString module;
    QString procedure;
    int line = 0;
};

// What the operating system reports about itself, in the form the protocol
// prints it. A platform identifier other than 0, 1, 2 prints no platform name.
struct SystemInfo {
    int platformId = -1;
    int major = 0;
    int minor = 0;
    int build = 0;
    QString servicePack;

    // The system's version (on Linux the kernel release gives major.minor and
    // the build, the rest of uname() goes into the service-pack text).
    static SystemInfo query();
};

// The characters before the first NUL; the empty text when there is none.
QString LPSTRToVBString(const QString& text);

// The error reporting of the program: the trace of procedure entries, the error
// dialog that asks how to go on after a failure, and the error protocol.
//
// The trace needs no window; the dialog window (FaultDeskDialog) is created the
// first time it is needed and only then needs a QApplication.
class FaultDesk {
public:
    static constexpr int MaxTraceEntries = 40;

    // The one instance of the program, created hidden on first use.
    static FaultDesk& instance();

    // ---- trace --------------------------------------------------------------
    // Registers a procedure entry ("[Form2] Private Sub Command4_Click()"),
    // prefixed with the time of entry.
    void CallStack(const QString& entryText);
    // The same for "[" + module + "] " + declaration, put together when read.
    inline void CallStack(const QString& module, const QString& declaration);
    // Logs one parameter below the newest entry; the value is already rendered.
    inline void CallStackParam(const QString& paramName, const QString& renderedValue);
    inline void CallStackParam(const QString& paramName, QStringView renderedValue);
    // An Integer parameter: read as QVariant(int) would be, kept without one.
    inline void CallStackParamInt(const QString& paramName, int value);
    // The same with the value rendered by renderValue().
    void CallStackParam(const QString& paramName, const QVariant& value);
    void CallStackParamObject(const QString& paramName, const QObject* object);
    // Trace entries, newest first. Entries keep their values and are written
    // out as text only here.
    QStringList trace() const;
    void clearTrace()
    {
        for (TraceLine& line : m_trace)
            line = TraceLine{};
        m_top = TraceLine{};
        m_hasTop = false;
        m_traceFirst = m_traceCount = 0;
    }

    // "[ARRAY]", "[NULL]" (a QVariant holding nullptr), "[EMPTY]" (an invalid
    // QVariant), the text form of any other value, "[NOTHING]" / "[OBJECT:Class]"
    // for a QObject pointer.
    static QString renderValue(const QVariant& value);
    static QString renderObject(const QObject* object);

    // ---- failures -----------------------------------------------------------
    // The failure that OnError reports next (what the run time knows about the
    // error that just happened). Set by the procedure convention.
    void setPendingFailure(int number, const QString& description, int line);

    // Shows the failure (set by setPendingFailure) and returns the user's
    // answer 0..3; ContBits says which answers are offered (bit i: button i).
    int16_t OnError(const QString& AktModul, const QString& AktProc, int16_t ContBits);

    // The failure shown last.
    const Failure& lastFailure() const { return m_failure; }
    // How many failures OnError has taken so far (a print run that met one
    // sends nothing).
    quint64 failureCount() const { return m_failureCount; }
    int16_t lastAnswer() const { return m_lastAnswer; }
    // The trace as the dialog showed it with the last failure.
    QStringList shownTrace() const { return m_shownTrace; }

    // ---- protocol -----------------------------------------------------------
    // The program info ("rangeledger  V1.0.0"), built at the first failure.
    QString programInfo() const { return m_programInfo; }
    // The protocol of the last failure, every line ending with CR LF.
    QString BuildProtocol() const;
    // Appends the protocol and one CR LF to the log file. Returns the path
    // written, or an empty text when no file could be written.
    QString AppendProtocolFile();
    // Prints the protocol (protocol button 0). Returns false when nothing could
    // be printed; the user has been told why.
    bool printProtocol();
    // Saves the protocol to the ".ERR" file (protocol button 1). Returns the path
    // written, or an empty text (cancelled or failed).
    QString saveProtocol();

    // The log file and protocol file in the program's folder ("<folder>/<exe>.EPT",
    // ".ERR"), and the per-user folder used when the program's folder cannot be
    // written. The log path is the one used last (empty before any failure).
    QString programLogPath() const;
    QString programErrPath() const;
    QString fallbackFolder() const;
    QString lastLogPath() const { return m_lastLogPath; }

    // Lays the protocol text out on a printer page by page with the word wrap
    // of 73 characters and 20 blanks before a continuation. Used by printProtocol.
    static QStringList wrapForPrinting(const QString& protocolText);

    // ---- the dialog window ---------------------------------------------------
    // Created on first use (needs a QApplication).
    FaultDeskDialog& dialog();
    bool hasDialog() const { return m_dialog != nullptr; }

    // ---- hooks for tests and for the program ----------------------------------
    // Answers OnError without showing the window (the protocol is still built
    // and logged, the dialog's controls filled when a QApplication exists).
    // An empty function shows the real modal dialog.
    using AnswerSource = std::function<int(const Failure&)>;
    void setAnswerSource(AnswerSource source) { m_answerSource = std::move(source); }
    const AnswerSource& answerSource() const { return m_answerSource; }

    // What EndProgram does. The default runs the end actions (the store closes
    // its files with what was written) and ends the process at once with exit
    // code 0: no window's closing logic, no settings written. A handler that
    // returns instead marks the program as ended: every procedure of the
    // convention skips its statements from then on (see programEnded()).
    // Setting a handler clears the ended mark.
    void setEndProgramHandler(std::function<void()> handler);
    const std::function<void()>& endProgramHandler() const { return m_endHandler; }
    // Returns an id for removeEndProgramAction.
    int addEndProgramAction(std::function<void()> action);
    void removeEndProgramAction(int id);
    // Runs the end actions and the handler (or ends the process).
    void EndProgram();
    bool programEnded() const;
    void resetProgramEnded();

    // The clock for the trace times and the protocol's date/time.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // The executable whose folder and name the log and protocol files take
    // (default: the running program).
    void setExecutablePath(const QString& path);
    QString executablePath() const;
    // Folder used when the program's folder cannot be written (default: the
    // per-user application data folder).
    void setFallbackFolder(const QString& folder) { m_fallbackFolder = folder; }
    void setSystemInfo(const SystemInfo& info) { m_systemInfo = info; m_haveSystemInfo = true; }
    // Sets up the printer for printProtocol (the program's current printer; tests:
    // PDF output). Returns false when there is no printer to print on. Default:
    // the system's default printer (platform/printers).
    using PrinterSetup = std::function<bool(QPrinter&)>;
    void setPrinterSetup(PrinterSetup setup) { m_printerSetup = std::move(setup); }

    FaultDesk(const FaultDesk&) = delete;
    FaultDesk& operator=(const FaultDesk&) = delete;

private:
    FaultDesk();
    ~FaultDesk();

    QDateTime now() const;
    void fillDialog(int16_t contBits);
    bool appendTo(const QString& path, const QByteArray& bytes);
    enum class SaveResult { Written, Declined, Failed };
    SaveResult saveTo(const QString& path, QWidget* parent);
    QString ensureFallbackFolder() const;

    // One line of the trace as recorded: a procedure entry (time, module,
    // declaration) or a parameter (name, value), oldest first.
    struct TraceLine {
        QString first;           // entry: the module, or the whole entry text; parameter: the name
        QString second;          // entry: the declaration; parameter: the value when already text
        QVariant value;          // parameter: the value, written out when read
        int msecsOfDay = 0;      // entry: the time of entry
        enum Kind : quint8 { Entry, EntryText, Param, ParamText, ParamShort, ParamInt } kind = Entry;
        int intValue = 0;        // ParamInt: the value, written out when read
        // A short text value is copied in here rather than shared: sharing a
        // text costs two atomic counts, and a list fill logs three per row.
        static constexpr int ShortText = 56;
        quint8 shortLength = 0;
        std::array<char16_t, ShortText> shortText{};

        // Takes over `other`, which keeps what this line held before, apart
        // from a short text: `other` is written anew next.
        void takeOver(TraceLine& other) noexcept
        {
            first.swap(other.first);
            second.swap(other.second);
            value.swap(other.value);
            std::swap(msecsOfDay, other.msecsOfDay);
            std::swap(intValue, other.intValue);
            std::swap(kind, other.kind);
            if (kind == ParamShort) {
                shortLength = other.shortLength;
                std::memcpy(shortText.data(), other.shortText.data(), size_t(shortLength) * sizeof(char16_t));
            }
        }
    };
    static QString render(const TraceLine& line);
    // The slot a new entry is written into (the entry before it moves below),
    // and the slot a new parameter is written into (below the newest line).
    inline TraceLine& newEntrySlot();
    inline TraceLine& newParamSlot();
    // The next slot of the ring, below the newest line.
    inline TraceLine& ringSlot();
    // A parameter line holding a short text; a longer one is returned, to be
    // given its text.
    inline TraceLine* shortParamLine(const QString& paramName, QStringView renderedValue);
    int entryMsecs() const;
    // Line i below the top line, counted from the oldest.
    static int ringIndex(int first, int i)
    {
        const int at = first + i;  // both below MaxTraceEntries
        return at >= MaxTraceEntries ? at - MaxTraceEntries : at;
    }
    TraceLine& traceLine(int i) { return m_trace[size_t(ringIndex(m_traceFirst, i))]; }
    const TraceLine& traceLine(int i) const { return m_trace[size_t(ringIndex(m_traceFirst, i))]; }

    // The last 40 lines: the newest line (the entry whose parameters are
    // still coming) apart, the others oldest first in a ring, so that a
    // parameter is written once, straight into its place.
    TraceLine m_top;
    bool m_hasTop = false;
    std::array<TraceLine, MaxTraceEntries> m_trace;
    int m_traceFirst = 0;
    int m_traceCount = 0;  // in the ring, without m_top
    QStringList m_shownTrace;   // the trace as shown with the last failure
    Failure m_failure;
    bool m_failurePending = false;
    bool m_inOnError = false;
    int16_t m_lastAnswer = 0;
    quint64 m_failureCount = 0;
    QString m_programInfo;
    QString m_lastLogPath;

    AnswerSource m_answerSource;
    std::function<void()> m_endHandler;
    QList<std::pair<int, std::function<void()>>> m_endActions;
    int m_nextActionId = 1;
    std::function<QDateTime()> m_clock;
    QString m_executablePath;
    QString m_fallbackFolder;
    SystemInfo m_systemInfo;
    bool m_haveSystemInfo = false;
    PrinterSetup m_printerSetup;
    FaultDeskDialog* m_dialog = nullptr;
};

// Every procedure and parameter of the program comes through here, so these
// are inline; a text is shared, or copied into its line when short.

FaultDesk::TraceLine& FaultDesk::newEntrySlot()
{
    if (m_hasTop) {
        // The entry before goes into the ring, above its parameters.
        ringSlot().takeOver(m_top);
    }
    m_hasTop = true;
    return m_top;
}

FaultDesk::TraceLine& FaultDesk::newParamSlot()
{
    // On an empty trace a parameter is the newest line itself.
    if (!m_hasTop)
        return newEntrySlot();
    return ringSlot();
}

FaultDesk::TraceLine& FaultDesk::ringSlot()
{
    // When the trace is full the oldest line goes.
    if (m_traceCount + 1 == MaxTraceEntries) {
        m_traceFirst = m_traceFirst + 1 == MaxTraceEntries ? 0 : m_traceFirst + 1;
        --m_traceCount;
    }
    return traceLine(m_traceCount++);
}

void FaultDesk::CallStack(const QString& module, const QString& declaration)
{
    const int msecs = entryMsecs();
    TraceLine& line = newEntrySlot();
    line.kind = TraceLine::Entry;
    QString(module).swap(line.first);
    QString(declaration).swap(line.second);
    if (line.value.isValid())
        line.value = QVariant();
    line.msecsOfDay = msecs;
}

FaultDesk::TraceLine* FaultDesk::shortParamLine(const QString& paramName, QStringView renderedValue)
{
    TraceLine& line = newParamSlot();
    QString(paramName).swap(line.first);
    // Only parameter lines of kind Param hold a value.
    if (line.kind == TraceLine::Param)
        line.value = QVariant();
    const qsizetype length = renderedValue.size();
    if (length > TraceLine::ShortText) {
        line.kind = TraceLine::ParamText;
        return &line;
    }
    line.kind = TraceLine::ParamShort;
    line.shortLength = quint8(length);
    if (length > 0)
        std::memcpy(line.shortText.data(), renderedValue.data(), size_t(length) * sizeof(char16_t));
    if (!line.second.isNull())
        line.second = QString();
    return nullptr;
}

void FaultDesk::CallStackParam(const QString& paramName, const QString& renderedValue)
{
    if (TraceLine* line = shortParamLine(paramName, renderedValue))
        QString(renderedValue).swap(line->second);
}

void FaultDesk::CallStackParamInt(const QString& paramName, int value)
{
    TraceLine& line = newParamSlot();
    QString(paramName).swap(line.first);
    if (line.kind == TraceLine::Param)
        line.value = QVariant();
    line.kind = TraceLine::ParamInt;
    line.intValue = value;
}

void FaultDesk::CallStackParam(const QString& paramName, QStringView renderedValue)
{
    if (TraceLine* line = shortParamLine(paramName, renderedValue))
        line->second = renderedValue.toString();
}

// Test helper: while it lives, OnError shows no window but takes the queued
// answers one by one (the fallback answer, LeaveProcedure unless set, when the
// queue is empty) and records each failure; EndProgram is recorded instead of
// ending the process (procedures then skip their statements as if the program
// had ended). The destructor restores the previous answer source and end
// handler and clears the ended mark.
//
//     faultdesk::ScopedAnswers answers{faultdesk::NextStatement};
//     form.Command4_Click();
//     EXPECT_EQ(answers.failures().size(), 1);
class ScopedAnswers {
public:
    explicit ScopedAnswers(std::initializer_list<int> answers = {});
    ~ScopedAnswers();
    ScopedAnswers(const ScopedAnswers&) = delete;
    ScopedAnswers& operator=(const ScopedAnswers&) = delete;

    void queue(int answer) { m_answers.append(answer); }
    void setFallback(int answer) { m_fallback = answer; }
    const QList<Failure>& failures() const { return m_failures; }
    // Answers still queued.
    int pending() const { return int(m_answers.size()); }
    int endProgramCalls() const { return m_endCalls; }

private:
    QList<int> m_answers;
    QList<Failure> m_failures;
    int m_fallback = 2;
    int m_endCalls = 0;
    FaultDesk::AnswerSource m_previousSource;
    std::function<void()> m_previousEnd;
};

} // namespace faultdesk
