/*
 * Fills MachineFacts on Windows from systemVersion, the registry's registered organization, the
 * account's display name through secur32, and GlobalMemoryStatusEx. When a source fails, its
 * fields stay at their defaults.
 */
#include "machinefacts.h"

#include "systemversion.h"

#include <QSysInfo>
#include <QThread>
#include <iterator>
#include <windows.h>

namespace platform {

namespace {

std::optional<QString> registeredOrganization()
{
    wchar_t value[256] = {};
    // RegGetValueW takes and updates the size in bytes, so the size of the whole array is passed,
    // not its length in characters.
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                     L"RegisteredOrganization", RRF_RT_REG_SZ, nullptr, value, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    // Without a length, fromWCharArray reads up to the terminator, which the zeroed array and the
    // RRF_RT_REG_SZ request provide.
    const QString organization = QString::fromWCharArray(value).trimmed();
    // An organization that is blank after trimming counts as none.
    return organization.isEmpty() ? std::nullopt : std::optional<QString>(organization);
}

// The account's display name, where a directory keeps one; loaded when
// asked, so that only the about box needs the security library.
std::optional<QString> displayName()
{
    using GetUserNameExCall = BOOLEAN(WINAPI*)(int, LPWSTR, PULONG);
    // Loaded at run time and freed before returning; when the library or the function is missing,
    // the result is nothing.
    const HMODULE library = LoadLibraryW(L"secur32.dll");
    if (!library)
        return std::nullopt;
    const auto call = reinterpret_cast<GetUserNameExCall>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetUserNameExW")));
    std::optional<QString> name;
    wchar_t buffer[256] = {};
    // Passed in characters; on success GetUserNameExW sets it to the length written without the
    // terminator, which fromWCharArray then uses.
    ULONG size = ULONG(std::size(buffer));
    constexpr int NameDisplay = 3;
    if (call && call(NameDisplay, buffer, &size) && size > 0) {
        const QString text = QString::fromWCharArray(buffer, int(size)).trimmed();
        if (!text.isEmpty())
            name = text;
    }
    FreeLibrary(library);
    return name;
}

} // namespace

MachineFacts machineFacts()
{
    MachineFacts f;
    f.osType = QStringLiteral("Windows NT");
    f.version = QSysInfo::prettyProductName();
    const SystemVersion v = systemVersion();
    // build is filled only when platformId is not negative, and otherwise stays empty.
    if (v.platformId >= 0) {
        // Example: major 10, minor 0 and build 19045 give "10.0.19045", then a space and the
        // detail text if there is any.
        f.build = QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.build);
        if (!v.detail.isEmpty())
            f.build += QLatin1Char(' ') + v.detail;
    }
    f.company = registeredOrganization();
    f.userName = displayName();
    f.cpuCount = QThread::idealThreadCount();
    f.cpuName = QSysInfo::currentCpuArchitecture();

    MEMORYSTATUSEX memory {};
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory)) {
        // Byte counts are divided down to whole kilobytes.
        auto kb = [](DWORDLONG bytes) { return qint64(bytes / 1024); };
        f.totalPhysicalKb = kb(memory.ullTotalPhys);
        f.freePhysicalKb = kb(memory.ullAvailPhys);
        // The commit limit: memory and paging file together.
        f.virtualKb = kb(memory.ullTotalPageFile);
        // ullTotalPageFile counts physical memory and the paging file together, so their
        // difference is the paging file; when it is not larger, 0 is used instead of an unsigned
        // wrap-around.
        f.pagingKb = memory.ullTotalPageFile > memory.ullTotalPhys ? kb(memory.ullTotalPageFile - memory.ullTotalPhys) : 0;
        f.freePagingKb = memory.ullAvailPageFile > memory.ullAvailPhys ? kb(memory.ullAvailPageFile - memory.ullAvailPhys) : 0;
    }
    return f;
}

} // namespace platform
