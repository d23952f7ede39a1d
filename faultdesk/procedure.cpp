/*
 * Connects a procedure's run to the FaultDesk singleton. The constructor and the param overloads
 * write the entry and parameter lines to its trace. handleFailure passes a caught error, with the
 * current line, to OnError and maps the returned number onto Answer. Standard exceptions are first
 * turned into run-time errors by fromStandardException.
 */
#include "procedure.h"

#include "faultdesk.h"

#include <new>
#include <stdexcept>

namespace faultdesk {

Procedure::Procedure(const QString& module, const QString& name, const QString& declaration)
    : m_module(module)
    , m_name(name)
{
    // Module and name are kept for handleFailure; the trace gets the module with the full
    // declaration.
    FaultDesk::instance().CallStack(module, declaration);
}

Procedure& Procedure::param(const QString& name, const QVariant& value)
{
    FaultDesk::instance().CallStackParam(name, value);
    // Returning *this lets the parameter calls chain after the constructor.
    return *this;
}

Procedure& Procedure::paramText(const QString& name, const QString& value)
{
    FaultDesk::instance().CallStackParam(name, value);
    return *this;
}

Procedure& Procedure::paramView(const QString& name, QStringView value)
{
    FaultDesk::instance().CallStackParam(name, value);
    return *this;
}

Procedure& Procedure::paramInt(const QString& name, int value)
{
    FaultDesk::instance().CallStackParamInt(name, value);
    return *this;
}

Procedure& Procedure::param(const QString& name, TypeParam)
{
    FaultDesk::instance().CallStackParam(name, QStringLiteral("[TYPE]"));
    return *this;
}

Procedure& Procedure::paramObject(const QString& name, const QObject* object)
{
    FaultDesk::instance().CallStackParamObject(name, object);
    return *this;
}

Answer Procedure::handleFailure(const platform::RuntimeError& error)
{
    FaultDesk& desk = FaultDesk::instance();
    ++m_failures;
    QString description = error.description();
    // An error without text gets the standard description for its number.
    if (description.isEmpty())
        description = platform::RuntimeError::standardDescription(error.number());
    // m_line was set by operator() before the statement ran, so the report names the failing
    // statement.
    desk.setPendingFailure(error.number(), description, m_line);
    const int16_t answer = desk.OnError(m_module, m_name, 255);
    switch (answer) {
    case RepeatStatement:
    case NextStatement:
        return Answer(answer);
    // Only EndProgram triggers an action here; answers outside 0 to 3 fall to LeaveProcedure.
    case EndProgram:
        desk.EndProgram();
        return EndProgram;
    default:
        return LeaveProcedure;
    }
}

platform::RuntimeError Procedure::fromStandardException(const std::exception& error)
{
    const QString text = QString::fromLocal8Bit(error.what());
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return platform::RuntimeError(platform::ErrOutOfMemory);
    if (dynamic_cast<const std::out_of_range*>(&error))
        return platform::RuntimeError(platform::ErrSubscript);
    return platform::RuntimeError(platform::ErrInvalidCall, text);
}

} // namespace faultdesk
