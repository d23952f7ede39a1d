#pragma once
#include "runtimeerror.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

// The convention every procedure of the program follows: register the entry
// and the parameters in the trace, keep the line number of the running
// statement, hand every run-time failure to the error dialog and act on the
// user's answer.
//
//     void Form2::Command4_Click()
//     {
//         faultdesk::Procedure p("Form2", "Command4_Click", "Private Sub Command4_Click()");
//         p(50010, [&] { ... });
//         p(50020, [&] { ... });
//     }
//
// A function keeps its result in a local that the statements set; after a
// "leave" answer the remaining statements are skipped, so it returns what it
// holds at that moment.
namespace faultdesk {

enum Answer : int16_t {
    RepeatStatement = 0,
    NextStatement = 1,
    LeaveProcedure = 2,
    EndProgram = 3,
};

// Value of a parameter declared with a control class or an enumeration of the program.
struct TypeParam {};
inline constexpr TypeParam typeParam{};

class Procedure {
public:
    // Registers "[module] declaration" in the trace (the first statement of every procedure).
    Procedure(const QString& module, const QString& name, const QString& declaration);
    Procedure(const Procedure&) = delete;
    Procedure& operator=(const Procedure&) = delete;

    // Logs one parameter with its value at entry. Call from the last declared
    // parameter to the first, so that the trace reads in declaration order; an
    // optional parameter that was left out is not logged.
    Procedure& param(const QString& name, const QVariant& value);
    // A text is its own rendering: logged without a QVariant around it.
    template <class T>
        requires std::is_same_v<std::remove_cvref_t<T>, QString>
    Procedure& param(const QString& name, T&& value)
    {
        return paramText(name, value);
    }
    // A text given as a view (a caller filling many rows from one buffer);
    // only a QStringView itself, so that 0 still means the number.
    template <class T>
        requires std::is_same_v<std::remove_cvref_t<T>, QStringView>
    Procedure& param(const QString& name, T value)
    {
        return paramView(name, value);
    }
    Procedure& param(const QString& name, TypeParam);
    // An int exactly (a bool, a short and the like still go as QVariant).
    template <class T>
        requires std::is_same_v<std::remove_cvref_t<T>, int>
    Procedure& param(const QString& name, T value)
    {
        return paramInt(name, value);
    }
    // A parameter declared as a general object: "[NOTHING]" or "[OBJECT:<class>]".
    Procedure& paramObject(const QString& name, const QObject* object);
    template <class T>
        requires std::is_base_of_v<QObject, T>
    Procedure& param(const QString& name, const T* object)
    {
        return paramObject(name, object);
    }

    // Runs one numbered statement under the handler. Returns false once the
    // procedure is being left; after that no statement runs any more. A
    // platform::RuntimeError or a std::exception thrown by the statement goes to
    // the error dialog. After EndProgram with a handler that lets the process go
    // on (tests), no procedure runs a statement any more.
    template <class F>
    bool operator()(int line, F&& statement)
    {
        if (m_left || programHasEnded()) {
            m_left = true;
            return false;
        }
        m_line = line;
        for (;;) {
            Answer answer;
            try {
                statement();
                return true;
            } catch (const platform::RuntimeError& error) {
                answer = handleFailure(error);
            } catch (const std::exception& error) {
                // Failures of the standard library count as run-time errors too.
                answer = handleFailure(fromStandardException(error));
            }
            switch (answer) {
            case RepeatStatement:
                continue;
            case NextStatement:
                return true;
            default:
                m_left = true;
                return false;
            }
        }
    }

    // Marks the procedure as left without a failure (an early return of the body).
    void leave() { m_left = true; }
    bool left() const { return m_left; }
    // How many failures went to the error dialog so far.
    int failures() const { return m_failures; }
    int line() const { return m_line; }
    const QString& module() const { return m_module; }
    const QString& name() const { return m_name; }

private:
    Procedure& paramText(const QString& name, const QString& value);
    Procedure& paramView(const QString& name, QStringView value);
    Procedure& paramInt(const QString& name, int value);
    // Calls OnError(module, name, 255); ends the program on EndProgram and
    // returns the answer otherwise (any value outside 0..3 counts as LeaveProcedure).
    Answer handleFailure(const platform::RuntimeError& error);
    // bad_alloc: 7, out_of_range: 9, anything else: 5, with the library's text.
    static platform::RuntimeError fromStandardException(const std::exception& error);
    // True once EndProgram was answered and the process goes on (tests).
    // Asked before every statement, so a plain flag (set by FaultDesk).
    static bool programHasEnded() { return s_programEnded; }
    friend class FaultDesk;
    static bool s_programEnded;

    QString m_module;
    QString m_name;
    int m_line = 0;
    int m_failures = 0;
    bool m_left = false;
};

} // namespace faultdesk
