#include "systemversion.h"

#include <sys/utsname.h>

namespace platform {
namespace {

// Leading decimal number of a text and the rest after it ("0-13-amd64" -> 0, "-13-amd64").
int takeNumber(QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    const int value = text.left(i).toInt();
    text = text.mid(i);
    return value;
}

} // namespace

SystemVersion systemVersion()
{
    SystemVersion version;
    struct utsname uts;
    if (uname(&uts) != 0)
        return version;
    // Linux is none of the three platform identifiers the protocol names.
    version.platformId = 3;
    // The kernel release gives major.minor and the build.
    QString release = QString::fromLocal8Bit(uts.release);
    version.major = takeNumber(release);
    if (release.startsWith(QLatin1Char('.'))) {
        release.remove(0, 1);
        version.minor = takeNumber(release);
    }
    if (release.startsWith(QLatin1Char('.'))) {
        release.remove(0, 1);
        version.build = takeNumber(release);
    }
    version.detail = QString::fromLocal8Bit(uts.sysname) + QLatin1Char(' ') + QString::fromLocal8Bit(uts.release)
        + QLatin1Char(' ') + QString::fromLocal8Bit(uts.version);
    return version;
}

} // namespace platform
