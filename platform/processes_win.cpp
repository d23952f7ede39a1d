#include "processes.h"

#include <QFileInfo>
#include <QSysInfo>

#include <windows.h>

namespace platform {

ProcessState probeProcess(qint64 pid, const QString& programName)
{
    if (pid <= 0 || pid > qint64(MAXDWORD))
        return ProcessState::Gone;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process) {
        // A process of another user (or a service) may well be the program.
        return GetLastError() == ERROR_ACCESS_DENIED ? ProcessState::Unknown : ProcessState::Gone;
    }
    ProcessState state = ProcessState::Unknown;
    DWORD exitCode = 0;
    wchar_t image[MAX_PATH * 4];
    DWORD length = DWORD(std::size(image));
    // A process that ended lives on as an object while anyone holds a handle to it.
    if (GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE) {
        state = ProcessState::Gone;
    } else if (QueryFullProcessImageNameW(process, 0, image, &length)) {
        const QString exe = QString::fromWCharArray(image, int(length));
        // File names are compared as the system does, without their case; a
        // lock file may name the program with or without ".exe".
        state = QFileInfo(exe).completeBaseName().compare(QFileInfo(programName).completeBaseName(),
                                                           Qt::CaseInsensitive) == 0
            ? ProcessState::Running
            : ProcessState::OtherProgram;
    }
    CloseHandle(process);
    return state;
}

HostIdentity thisHost()
{
    // Named as Qt's lock file names it on Windows: the computer's NetBIOS
    // name, not the DNS host name of QSysInfo.
    QString name = qEnvironmentVariable("COMPUTERNAME");
    if (name.isEmpty()) {
        wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
        DWORD length = DWORD(std::size(buffer));
        if (GetComputerNameW(buffer, &length))
            name = QString::fromWCharArray(buffer, int(length));
    }
    return {name, QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId()};
}

} // namespace platform
