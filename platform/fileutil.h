#pragma once
#include <QString>

namespace platform {

// Nonzero when a file of that path exists.
int VBFILEEXISTS(const QString& path);
// Nonzero when a folder of that path exists.
int VBFOLDEREXISTS(const QString& path);
// The folder part of a file path, with its trailing separator ("/a/b/c.txt" -> "/a/b/").
QString VBGETPATHFROMFILE(const QString& path);

} // namespace platform
