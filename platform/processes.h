#pragma once
#include <QByteArray>
#include <QString>

// What can be told about another process and about this computer, for the
// data folder's lock.
namespace platform {

enum class ProcessState {
    Gone,         // no process has that id
    Running,      // a process of that id runs the named program
    OtherProgram, // the id has been reused by another program
    Unknown,      // a process of that id exists, but what it runs cannot be read (another user's)
};

// Whether the process `pid` still runs the program `programName` (its file
// name, as a lock file records it).
ProcessState probeProcess(qint64 pid, const QString& programName);

// This computer as a lock file names it.
struct HostIdentity {
    QString hostName;
    QByteArray machineId; // empty where the system has none
    QByteArray bootId;    // changes with every start of the system; empty where unknown
};
HostIdentity thisHost();

} // namespace platform
