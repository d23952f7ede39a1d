#include "systemversion.h"

#include <windows.h>

namespace platform {

SystemVersion systemVersion()
{
    SystemVersion version;
    // GetVersionExW answers what the program's manifest claims to know;
    // the system's own call tells the truth.
    using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto rtlGetVersion =
        ntdll ? reinterpret_cast<RtlGetVersionCall>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
              : nullptr;
    OSVERSIONINFOEXW info {};
    info.dwOSVersionInfoSize = sizeof info;
    if (!rtlGetVersion || rtlGetVersion(&info) != 0)
        return version;
    version.platformId = int(info.dwPlatformId);
    version.major = int(info.dwMajorVersion);
    version.minor = int(info.dwMinorVersion);
    version.build = int(info.dwBuildNumber);
    version.detail = QString::fromWCharArray(info.szCSDVersion);
    return version;
}

} // namespace platform
