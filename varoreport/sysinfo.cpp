#include "sysinfo.h"

#include "numbers.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace varo {

std::optional<qint64> meminfoField(const QString& meminfo, const QString& field)
{
    const QRegularExpression re(QStringLiteral("^%1:\\s*(\\d+)\\s*kB\\s*$").arg(QRegularExpression::escape(field)),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(meminfo);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = m.captured(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> accountFullName(const QString& gecos)
{
    const QString name = gecos.section(QLatin1Char(','), 0, 0).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

SystemFacts currentSystemFacts()
{
    SystemFacts f;
    utsname names{};
    if (uname(&names) == 0) {
        f.osType = QString::fromLocal8Bit(names.sysname);
        f.build = QString::fromLocal8Bit(names.release) + QLatin1Char(' ') + QString::fromLocal8Bit(names.version);
    }
    f.version = QSysInfo::prettyProductName();
    // The user's full name as the account database keeps it.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_gecos)
        f.userName = accountFullName(QString::fromLocal8Bit(found->pw_gecos));
    f.cpuCount = QThread::idealThreadCount();
    f.cpuName = QSysInfo::currentCpuArchitecture();

    QFile file(QStringLiteral("/proc/meminfo"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString meminfo = QString::fromLatin1(file.readAll());
        f.totalPhysicalKb = meminfoField(meminfo, QStringLiteral("MemTotal"));
        f.freePhysicalKb = meminfoField(meminfo, QStringLiteral("MemFree"));
        f.virtualKb = meminfoField(meminfo, QStringLiteral("CommitLimit"));
        f.pagingKb = meminfoField(meminfo, QStringLiteral("SwapTotal"));
        f.freePagingKb = meminfoField(meminfo, QStringLiteral("SwapFree"));
    }
    return f;
}

QStringList configLines(const SystemFacts& facts)
{
    // The pattern shows no digit for 0; a machine without swap shows "0".
    auto kb = [](const std::optional<qint64>& value) {
        if (!value)
            return QString();
        return *value == 0 ? QStringLiteral("0") : platform::formatNumber(double(*value), QStringLiteral("###,###,###"));
    };
    QStringList lines;
    lines << QStringLiteral("OS Type: ") + facts.osType;
    lines << QStringLiteral("Version: ") + facts.version;
    lines << QStringLiteral("Build  : ") + facts.build;
    lines << QStringLiteral("Cpu Type: ") + QString::number(facts.cpuCount) + QStringLiteral("  ") + facts.cpuName
                 + QStringLiteral("  Processor");
    lines << QStringLiteral("Company: ") + facts.company.value_or(QStringLiteral("Not listed..."));
    lines << QStringLiteral("UserName: ") + facts.userName.value_or(QStringLiteral("Not on network..."));
    lines << QStringLiteral("Total Physical Memory: ") + kb(facts.totalPhysicalKb) + QStringLiteral(" kb");
    lines << QStringLiteral("Free Physical Memory: ") + kb(facts.freePhysicalKb) + QStringLiteral(" kb");
    lines << QStringLiteral("Virtual Memory: ") + kb(facts.virtualKb) + QStringLiteral(" kb");
    lines << QStringLiteral("Paging Memory: ") + kb(facts.pagingKb) + QStringLiteral(" kb");
    lines << QStringLiteral("Free Paging Memory: ") + kb(facts.freePagingKb);
    return lines;
}

} // namespace varo
