#pragma once
#include "safeio.h"

// The test hook of safeio, for the files that make the system calls.
namespace platform::detail {

// The hook's answer for the step (0 to go ahead).
int injectedFault(IoStep step, const QString& path, qint64& length);
int injectedFault(IoStep step, const QString& path);

} // namespace platform::detail
