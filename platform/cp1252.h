#pragma once
#include <QByteArray>
#include <QString>

// Record files, config.ini, the member export file and the control's spool are
// Windows-1252. Convert only at the file boundary.
namespace platform {

QString fromCp1252(const QByteArray& bytes);
QString fromCp1252(const char* data, qsizetype size);
// A character the code page lacks becomes '?'.
QByteArray toCp1252(const QString& text);
char toCp1252Char(QChar c);

} // namespace platform
