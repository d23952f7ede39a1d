/*
 * Reports this computer's host name, machine id and boot id through QSysInfo.
 */
#include "processes.h"

#include <QSysInfo>

namespace platform {

HostIdentity thisHost()
{
    return {QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId()};
}

} // namespace platform
