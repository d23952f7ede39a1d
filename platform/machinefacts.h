#pragma once
#include <QString>
#include <optional>

// Facts about the running system, as an about box lists them.
namespace platform {

struct MachineFacts {
    QString osType;       // the kernel's name ("Linux", "Windows NT")
    QString version;      // the distribution or edition and its version
    QString build;        // the kernel's release and build
    int cpuCount = 0;
    QString cpuName;      // architecture ("x86_64")
    std::optional<QString> company;  // the organisation the system is registered to (Windows only)
    std::optional<QString> userName; // the account's full name, where it has one
    // Kilobytes as the system counts them; empty when it does not tell.
    std::optional<qint64> totalPhysicalKb;
    std::optional<qint64> freePhysicalKb;
    std::optional<qint64> virtualKb;  // what may be committed: memory and paging file together
    std::optional<qint64> pagingKb;
    std::optional<qint64> freePagingKb;
};

// POSIX: the kernel (uname), /etc/os-release, the account database,
// /proc/meminfo. Windows: the system's version, its registered organisation,
// the account's display name, the memory status.
MachineFacts machineFacts();

// The full name of an account from its comment field ("Anna Schmidt,Raum 2,,"):
// the part before the first comma, trimmed; nothing when that is empty.
std::optional<QString> accountFullName(const QString& gecos);

// "MemTotal:  16318464 kB" lines; the named field in kB, or nothing.
std::optional<qint64> meminfoField(const QString& meminfo, const QString& field);

} // namespace platform
