#include "mailer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace platform::mail {

namespace {

const QString HandOverPrefix = QStringLiteral("zielkasse-");

QDir tempDir(const QString& tempFolder)
{
    return tempFolder.isEmpty() ? QDir::temp() : QDir(tempFolder);
}

// The names QTemporaryDir gives: the prefix and six letters or digits.
bool isHandOverName(const QString& name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(HandOverPrefix
                                                                                 + QStringLiteral("[A-Za-z0-9]{6}")));
    return pattern.match(name).hasMatch();
}

bool ownedByUs(const QFileInfo& info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == uint(::getuid());
#else
    Q_UNUSED(info);
    return true;
#endif
}

} // namespace

QString makeHandOverFolder(QString* error, const QString& tempFolder)
{
    // QTemporaryDir makes it with mode 0700.
    QTemporaryDir folder(tempDir(tempFolder).filePath(HandOverPrefix + QStringLiteral("XXXXXX")));
    if (!folder.isValid()) {
        if (error)
            *error = folder.errorString();
        return {};
    }
    folder.setAutoRemove(false);
    return folder.path();
}

int removeOldHandOverFolders(const QDateTime& now, const QString& tempFolder)
{
    const QDir temp = tempDir(tempFolder);
    int removed = 0;
    // System and hidden entries too, so a link to a missing target is seen (and left) as a link.
    const QFileInfoList entries = temp.entryInfoList({HandOverPrefix + QStringLiteral("*")},
                                                     QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : entries) {
        // A link of that name may point anywhere; only our own folder is ours to empty.
        if (!isHandOverName(folder.fileName()) || folder.isSymLink() || folder.isJunction() || !folder.isDir()
            || !ownedByUs(folder))
            continue;
        if (folder.lastModified().secsTo(now) <= 24 * 60 * 60)
            continue;
        QDir dir(folder.absoluteFilePath());
        // Files and links themselves, never what a link points to; a folder
        // inside keeps the whole folder, it is not what we left there.
        const QFileInfoList inside =
            dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        const bool onlyFiles = std::all_of(inside.begin(), inside.end(), [](const QFileInfo& f) {
            return f.isSymLink() || f.isJunction() || !f.isDir();
        });
        if (!onlyFiles)
            continue;
        for (const QFileInfo& f : inside)
            dir.remove(f.fileName());
        if (temp.rmdir(folder.fileName()))
            ++removed;
    }
    return removed;
}

} // namespace platform::mail
