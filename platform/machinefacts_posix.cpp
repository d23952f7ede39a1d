/*
 * Fills MachineFacts on POSIX from uname, Qt's system information, the account database and
 * /proc/meminfo. Each source stands alone: when a call fails, its fields keep their defaults, and
 * company is never set here.
 */
#include "machinefacts.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace platform {

MachineFacts machineFacts()
{
    MachineFacts f;
    utsname names{};
    if (uname(&names) == 0) {
        f.osType = QString::fromLocal8Bit(names.sysname);
        // build is the kernel's release, a space, then its version string.
        f.build = QString::fromLocal8Bit(names.release) + QLatin1Char(' ') + QString::fromLocal8Bit(names.version);
    }
    f.version = QSysInfo::prettyProductName();
    // The user's full name as the account database keeps it.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r can return 0 with found null when the user has no entry, so both are checked; the
    // entry's strings live in buffer, which must outlast their use.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_gecos)
        f.userName = accountFullName(QString::fromLocal8Bit(found->pw_gecos));
    f.cpuCount = QThread::idealThreadCount();
    f.cpuName = QSysInfo::currentCpuArchitecture();

    QFile file(QStringLiteral("/proc/meminfo"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString meminfo = QString::fromLatin1(file.readAll());
        f.totalPhysicalKb = meminfoField(meminfo, QStringLiteral("MemTotal"));
        f.freePhysicalKb = meminfoField(meminfo, QStringLiteral("MemFree"));
        // CommitLimit fills virtualKb, the memory that may be committed, the same fact the Windows
        // code takes from the commit limit.
        f.virtualKb = meminfoField(meminfo, QStringLiteral("CommitLimit"));
        f.pagingKb = meminfoField(meminfo, QStringLiteral("SwapTotal"));
        f.freePagingKb = meminfoField(meminfo, QStringLiteral("SwapFree"));
    }
    return f;
}

} // namespace platform
