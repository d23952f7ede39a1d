#pragma once
#include "machinefacts.h"

#include <QString>
#include <QStringList>

// Facts about the running system for the about page's list `ListCfg`.
namespace varo {

using SystemFacts = platform::MachineFacts;

// Reads the facts of this machine.
inline SystemFacts currentSystemFacts()
{
    return platform::machineFacts();
}

using platform::accountFullName;
using platform::meminfoField;

// The lines of `ListCfg`, each a label followed by its value.
QStringList configLines(const SystemFacts& facts);

} // namespace varo
