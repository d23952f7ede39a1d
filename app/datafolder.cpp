/*
 * Picks the folder the program keeps its files in and makes it the process's working directory.
 * enterDataFolderFromCommandLine parses the command line and refuses folder names that would
 * change on their way from the system's bytes into a QString. It then passes the one positional
 * argument to chooseDataFolder, and that result to enterDataFolder. chooseDataFolder resolves the
 * argument against the working directory and sends roots, reserved folders and anything inside
 * reserved trees to the program's own folder. enterDataFolder makes a missing folder, undoing
 * partial creation on failure, and changes into it; failures come back as German text that ends by
 * announcing the program's end.
 */
#include "datafolder.h"

#include "dataplaces.h"
#include "fileutil.h"
#include "messagebox.h"
#include "volumes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace app {
namespace {

// A path with everything it stands for: on Windows "/" and "\Verein" lie on
// the current drive, whose letter is added.
QString absoluteClean(const QString& path)
{
    // absoluteFilePath resolves a relative path against the process's current directory, and
    // cleanPath drops "." and ".." parts and doubled separators without touching the disk, so a
    // path that does not exist yet still gets a result.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Compares folders by what they are, so "~/", "~/." or a link to the home
// folder count as the home folder too.
QString canonicalOrClean(const QString& path)
{
    // canonicalFilePath follows links but is empty for a path that does not exist; then the
    // textual absolute form is used, so a missing folder still compares, though a link inside it
    // is not seen through.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? absoluteClean(path) : canonical;
}

QString endsProgram(const QString& text)
{
    // Each failure text in this file ends with the same line, after a blank line.
    return text + QStringLiteral("\n\nDas Programm wird beendet.");
}

} // namespace

QString chooseDataFolder(const QString& argument, const QString& workingDirectory,
                         const QString& homeDirectory)
{
    // Only the home folder is reserved, with no trees and no portable place: home "/home/anna", no
    // argument and working directory "/home/anna" give "/home/anna/Zielkasse".
    platform::DataPlaces places;
    places.reserved = {homeDirectory};
    // Built from the canonical home, so a linked home gives a path inside the link's target.
    places.own = QDir::cleanPath(canonicalOrClean(homeDirectory) + QLatin1Char('/') + QLatin1String(OwnDataFolderName));
    return chooseDataFolder(argument, workingDirectory, places);
}

QString chooseDataFolder(const QString& argument, const QString& workingDirectory,
                         const platform::DataPlaces& places)
{
    // A portable copy started without an argument takes its portable folder and skips every check
    // below; any argument overrides it.
    if (argument.isEmpty() && !places.portable.isEmpty())
        return QDir::cleanPath(places.portable);
    // A relative argument is joined to the given working directory, not to the process's current
    // one; an absolute argument stays as it is.
    const QString chosen = absoluteClean(argument.isEmpty() ? workingDirectory
                                                            : QDir(workingDirectory).absoluteFilePath(argument));
    const Qt::CaseSensitivity cs = platform::fileNameCase();
    // The checks run on the resolved form, so a link or a trailing "." cannot hide a reserved
    // folder, but the unresolved path is what gets returned.
    const QString seen = canonicalOrClean(chosen);
    // The root folder, or on Windows the root of any drive.
    if (QDir(seen).isRoot())
        return places.own;
    // Exact matches only: a folder below a reserved one, such as home/Projekte, is kept.
    for (const QString& reserved : places.reserved) {
        if (seen.compare(canonicalOrClean(reserved), cs) == 0)
            return places.own;
    }
    for (const QString& tree : places.reservedTrees) {
        const QString top = canonicalOrClean(tree);
        // The appended '/' keeps "/data/clubX" from counting as inside the tree "/data/club"; only
        // the tree itself or paths below one of its separators match.
        if (seen.compare(top, cs) == 0 || seen.startsWith(top + QLatin1Char('/'), cs))
            return places.own;
    }
    return chosen;
}

// Returns nullopt once the process is inside the folder, the message text on failure, and an empty
// text when the user declined to make it.
std::optional<QString> enterDataFolder(const QString& folder, bool askBeforeMaking)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return endsProgram(QStringLiteral("Der Datenordner „%1“ kann nicht benutzt werden: "
                                          "Unter diesem Namen gibt es eine Datei.")
                               .arg(QDir::toNativeSeparators(folder)));
    if (!info.exists()) {
        // A stick or share that is not mounted: a new folder would land on
        // the wrong drive, and bookings where nobody finds them.
        const QString place = platform::unmountedPlaceAbove(folder);
        if (!place.isEmpty())
            return endsProgram(QStringLiteral("Der Datenordner „%1“ existiert nicht, und „%2“ ist nicht "
                                              "eingehängt (USB-Stick oder Netzlaufwerk nicht verbunden?). Bitte "
                                              "den Datenträger verbinden und die Zielkasse neu starten.")
                                   .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(place)));
        // Declining gives an empty string rather than nullopt, so the caller ends without showing
        // a second message.
        if (askBeforeMaking
            && !platform::MessageBoxes::askDefaultNo(
                nullptr, QStringLiteral("Der Datenordner „%1“ existiert nicht. Neu anlegen?")
                             .arg(QDir::toNativeSeparators(folder))))
            return QString();
        // The outermost missing folder: removing it undoes all that mkpath made.
        QString outermost = folder;
        // Climbs while the parent is missing; the up != outermost test stops at a root, whose
        // absolutePath is itself. For "/media/x/a/b" with only "/media/x" present, outermost ends
        // as "/media/x/a".
        for (QString up = QFileInfo(folder).absolutePath(); !QFileInfo::exists(up) && up != outermost;
             up = QFileInfo(up).absolutePath())
            outermost = up;
        if (!QDir().mkpath(folder)) {
            // mkpath may fail halfway; the outermost folder did not exist before this call, so
            // removing it takes only the chain made here.
            QDir(outermost).removeRecursively();
            return endsProgram(QStringLiteral("Der Datenordner „%1“ kann nicht angelegt werden.\n"
                                              "Bitte beim Start einen Ordner angeben, in dem Sie "
                                              "schreiben dürfen: rangeledger DATENORDNER")
                                   .arg(QDir::toNativeSeparators(folder)));
        }
    }
    // On success QDir::currentPath reports the data folder from here on.
    if (!QDir::setCurrent(folder))
        return endsProgram(QStringLiteral("Der Datenordner „%1“ kann nicht geöffnet werden.")
                               .arg(QDir::toNativeSeparators(folder)));
    return std::nullopt;
}

bool enterDataFolderFromCommandLine(const QStringList& arguments, const QList<QByteArray>& rawArguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Zielkasse V1.0: Kassenbuch der Schießabende"));
    // The places are fetched before parsing because the help text shows the own folder.
    const platform::DataPlaces places = platform::dataPlaces(QLatin1String(OwnDataFolderName));
    parser.addPositionalArgument(QStringLiteral("DATENORDNER"),
                                 QStringLiteral("Ordner mit den Dateien des Vereins (sonst der "
                                                "Startordner, oder %1 beim Start im "
                                                "Persönlichen Ordner).")
                                     .arg(places.ownShown),
                                 QStringLiteral("[DATENORDNER]"));
    parser.addHelpOption();
    parser.addVersionOption();
    QString failure;
    // parse rather than process, so errors reach the message box instead of the console; showHelp
    // and showVersion end the process themselves.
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

    // A name Qt cannot hold unchanged would become another folder's name.
    QString unreadable;
    // Every raw argument is checked, the program name and options included; the last unreadable
    // one found is the one named.
    for (const QByteArray& raw : rawArguments) {
        if (!platform::nameSurvivesDecoding(raw))
            unreadable = QFile::decodeName(raw);
    }
    const QByteArray workingDirectory = platform::workingDirectoryBytes();
    const QStringList positional = parser.positionalArguments();
    // The working directory matters only when no absolute folder is given, since chooseDataFolder
    // builds on it; with no positional argument value(0) is empty, which counts as relative.
    if (unreadable.isEmpty() && !platform::nameSurvivesDecoding(workingDirectory)
        && !QDir::isAbsolutePath(positional.value(0)))
        unreadable = QFile::decodeName(workingDirectory);
    if (!unreadable.isEmpty()) {
        platform::MessageBoxes::error(
            nullptr, endsProgram(QStringLiteral("Der Name des Datenordners „%1“ enthält Zeichen, die keine "
                                                "UTF-8-Zeichen sind (etwa ein Name von einem älteren System). "
                                                "Bitte den Ordner umbenennen oder einen anderen angeben: "
                                                "rangeledger DATENORDNER")
                                     .arg(QDir::toNativeSeparators(unreadable))));
        return false;
    }

    const QString folder = chooseDataFolder(positional.value(0), QDir::currentPath(), places);
    // The program's own folder (or a portable copy's) is made on the first
    // start without a word; a folder the user named may be a stick that is
    // not there.
    const bool ownFolder = folder == places.own || (!places.portable.isEmpty() && folder == places.portable);
    // A set optional means failure; an empty message means the user said no and has already
    // decided, so nothing more is shown.
    if (const auto message = enterDataFolder(folder, !ownFolder)) {
        if (!message->isEmpty())
            platform::MessageBoxes::error(nullptr, *message);
        return false;
    }
    return true;
}

} // namespace app
