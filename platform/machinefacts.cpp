/*
 * Parses text the system provides: one named field from /proc/meminfo content, and the full name
 * from an account's comment field.
 */
#include "machinefacts.h"

#include <QRegularExpression>

namespace platform {

std::optional<qint64> meminfoField(const QString& meminfo, const QString& field)
{
    // The field name is escaped and must start a line and be followed by a colon, so "MemFree"
    // never matches a "MemFreeX:" line; a line without "kB" gives nothing.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(\\d+)\\s*kB\\s*$").arg(QRegularExpression::escape(field)),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(meminfo);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = m.captured(1).toLongLong(&ok);
    // Digits too many for qint64 make toLongLong fail, which gives nothing.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> accountFullName(const QString& gecos)
{
    const QString name = gecos.section(QLatin1Char(','), 0, 0).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace platform
