/*
 * Builds the labelled text lines of a system configuration report from SystemFacts, one line per
 * fact in a fixed order. A missing company or user name gets a placeholder text. Memory figures go
 * through the "###,###,###" pattern, and a missing figure leaves the line with its label only.
 */
#include "sysinfo.h"

#include "numbers.h"

namespace varo {

QStringList configLines(const SystemFacts& facts)
{
    // The pattern shows no digit for 0; a machine without swap shows "0".
    auto kb = [](const std::optional<qint64>& value) {
        if (!value)
            return QString();
        // A missing value gives an empty string, so the line reads "Paging Memory:  kb". A value
        // of 0 is written as "0" directly, because the pattern shows no digit for zero.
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
