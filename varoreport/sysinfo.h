#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Facts about the running system for the about page's list `ListCfg`.
namespace varo {

struct SystemFacts {
    QString osType;       // kernel name ("Linux")
    QString version;      // distribution and its version
    QString build;        // kernel release and build
    int cpuCount = 0;
    QString cpuName;      // architecture ("x86_64")
    std::optional<QString> company;  // no such record on this platform
    std::optional<QString> userName; // the account's full name, where it has one
    // Kilobytes as the kernel counts them; empty when it does not tell.
    std::optional<qint64> totalPhysicalKb;
    std::optional<qint64> freePhysicalKb;
    std::optional<qint64> virtualKb;
    std::optional<qint64> pagingKb;
    std::optional<qint64> freePagingKb;
};

// Reads the facts of this machine (kernel, /etc/os-release, /proc/meminfo).
SystemFacts currentSystemFacts();

// The full name of an account from its comment field ("Anna Schmidt,Raum 2,,"):
// the part before the first comma, trimmed; nothing when that is empty.
std::optional<QString> accountFullName(const QString& gecos);

// "MemTotal:  16318464 kB" lines; the named field in kB, or nothing.
std::optional<qint64> meminfoField(const QString& meminfo, const QString& field);

// The lines of `ListCfg`, each a label followed by its value.
QStringList configLines(const SystemFacts& facts);

} // namespace varo
