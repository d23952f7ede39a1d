#include "datafolder.h"

#include "messagebox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace app {
namespace {

// Compares folders by what they are, so "~/", "~/." or a link to the home
// folder count as the home folder too.
QString canonicalOrClean(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
}

QString endsProgram(const QString& text)
{
    return text + QStringLiteral("\n\nDas Programm wird beendet.");
}

} // namespace

QString chooseDataFolder(const QString& argument, const QString& workingDirectory,
                         const QString& homeDirectory)
{
    const QString chosen = argument.isEmpty()
        ? QDir::cleanPath(workingDirectory)
        : QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(argument));
    const QString home = canonicalOrClean(homeDirectory);
    const QString seen = canonicalOrClean(chosen);
    if (seen == home || seen == QDir::rootPath())
        return QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(OwnDataFolderName));
    return chosen;
}

std::optional<QString> enterDataFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return endsProgram(QStringLiteral("Der Datenordner „%1“ kann nicht benutzt werden: "
                                          "Unter diesem Namen gibt es eine Datei.")
                               .arg(QDir::toNativeSeparators(folder)));
    if (!info.exists()) {
        // The outermost missing folder: removing it undoes all that mkpath made.
        QString outermost = folder;
        for (QString up = QFileInfo(folder).absolutePath(); !QFileInfo::exists(up) && up != outermost;
             up = QFileInfo(up).absolutePath())
            outermost = up;
        if (!QDir().mkpath(folder)) {
            QDir(outermost).removeRecursively();
            return endsProgram(QStringLiteral("Der Datenordner „%1“ kann nicht angelegt werden.\n"
                                              "Bitte beim Start einen Ordner angeben, in dem Sie "
                                              "schreiben dürfen: rangeledger DATENORDNER")
                                   .arg(QDir::toNativeSeparators(folder)));
        }
    }
    if (!QDir::setCurrent(folder))
        return endsProgram(QStringLiteral("Der Datenordner „%1“ kann nicht geöffnet werden.")
                               .arg(QDir::toNativeSeparators(folder)));
    return std::nullopt;
}

bool enterDataFolderFromCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Zielkasse V1.0: Kassenbuch der Schießabende"));
    parser.addPositionalArgument(QStringLiteral("DATENORDNER"),
                                 QStringLiteral("Ordner mit den Dateien des Vereins (sonst der "
                                                "Startordner, oder ~/Zielkasse beim Start im "
                                                "Persönlichen Ordner)."),
                                 QStringLiteral("[DATENORDNER]"));
    parser.addHelpOption();
    parser.addVersionOption();
    QString failure;
    if (!parser.parse(arguments))
        failure = parser.errorText();
    else if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    else if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    else if (parser.positionalArguments().size() > 1)
        failure = QStringLiteral("Nur ein Datenordner kann angegeben werden.");
    if (!failure.isEmpty()) {
        platform::MessageBoxes::error(nullptr, endsProgram(failure + QStringLiteral("\nAufruf: rangeledger [DATENORDNER]")));
        return false;
    }

    const QStringList positional = parser.positionalArguments();
    const QString folder = chooseDataFolder(positional.value(0), QDir::currentPath(), QDir::homePath());
    if (const auto message = enterDataFolder(folder)) {
        platform::MessageBoxes::error(nullptr, *message);
        return false;
    }
    return true;
}

} // namespace app
