#include "fileutil.h"

#include <QDir>

namespace platform {

QByteArray workingDirectoryBytes()
{
    return QDir::currentPath().toUtf8();
}

// Names are UTF-16 to Windows, and every such name is a QString.
bool nameSurvivesDecoding(const QByteArray&)
{
    return true;
}

Qt::CaseSensitivity fileNameCase()
{
    return Qt::CaseInsensitive;
}

} // namespace platform
