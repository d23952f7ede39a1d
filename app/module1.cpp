/*
 * Finds the data directory of a run. IsIDE is true only where RANGELEDGER_DEVELOPMENT is defined,
 * because only there does DebugHack set its result. dataDirectory then takes either the build-time
 * development directory or the working directory, each ending in '/'. Each routine runs its steps
 * as numbered statements of a faultdesk::Procedure.
 */
#include "module1.h"

#include "procedure.h"

#include <QDir>

namespace app {

bool IsIDE()
{
    faultdesk::Procedure p(QStringLiteral("Module1"), QStringLiteral("IsIDE"),
                           QStringLiteral("Public Function IsIDE() As Boolean"));
    bool result = false;
#ifdef RANGELEDGER_DEVELOPMENT
    // Compiled into development builds only.
    p(50010, [&] { DebugHack(result); });
#endif
    return result;
}

bool DebugHack(bool& bIsDebug)
{
    faultdesk::Procedure p(QStringLiteral("Module1"), QStringLiteral("DebugHack"),
                           QStringLiteral("Public Function DebugHack(bIsDebug As Boolean) As Boolean"));
    // bIsDebug is registered with the procedure before the statement that sets it.
    p.param(QStringLiteral("bIsDebug"), bIsDebug);
    bool result = false;
    p(50010, [&] { bIsDebug = true; });
    p(50020, [&] { result = true; });
    return result;
}

QString developmentDataDirectory()
{
#ifdef RANGELEDGER_DEV_DATADIR
    QString dir = QStringLiteral(RANGELEDGER_DEV_DATADIR);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
#else
    return {};
#endif
}

} // namespace app

namespace app {

QString dataDirectory()
{
    // In a development build without RANGELEDGER_DEV_DATADIR this returns an empty string, not the
    // working directory.
    if (IsIDE())
        return developmentDataDirectory();
    QString dir = QDir::currentPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace app
