#include "processes.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace platform {

ProcessState probeProcess(qint64 pid, const QString& programName)
{
    if (pid <= 0)
        return ProcessState::Gone;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return ProcessState::Gone;
    // A process of another user answers kill() with EPERM and hides its
    // executable; it may well be the program, so it counts as running.
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    if (length <= 0)
        return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH ? ProcessState::Gone : ProcessState::Unknown;
    QString exe = QFile::decodeName(QByteArray(target, int(length)));
    // A program whose file was replaced (an update) while it ran.
    exe.remove(QStringLiteral(" (deleted)"));
    return QFileInfo(exe).fileName() == QFileInfo(programName).fileName() ? ProcessState::Running
                                                                         : ProcessState::OtherProgram;
}

HostIdentity thisHost()
{
    return {QSysInfo::machineHostName(), QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId()};
}

} // namespace platform
