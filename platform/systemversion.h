#pragma once
#include <QString>

namespace platform {

// What the operating system says of its version.
struct SystemVersion {
    int platformId = -1; // 2 for Windows NT and its successors; 3 for others (Linux)
    int major = 0;
    int minor = 0;
    int build = 0;
    QString detail;      // the service pack on Windows; "Linux <release> <version>" from uname()
};

// Empty (platformId -1) where the system does not say.
SystemVersion systemVersion();

} // namespace platform
