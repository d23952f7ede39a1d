#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// Nonzero when a file of that path exists.
int VBFILEEXISTS(const QString& path);
// Nonzero when a folder of that path exists.
int VBFOLDEREXISTS(const QString& path);
// The folder part of a file path, with its trailing separator ("/a/b/c.txt" -> "/a/b/").
QString VBGETPATHFROMFILE(const QString& path);

// The working directory as the system names it, byte for byte (on Windows,
// whose names are UTF-16, its UTF-8).
QByteArray workingDirectoryBytes();

// Whether a name the system passed as bytes comes back unchanged from the
// program's text (false for names that are not UTF-8 where names are bytes;
// always true on Windows).
bool nameSurvivesDecoding(const QByteArray& name);

// How the system compares file names: case-sensitive on POSIX, not on Windows.
Qt::CaseSensitivity fileNameCase();

} // namespace platform
