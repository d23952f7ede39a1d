// Writes a club's data folder with the Debian build's own code, for the
// Windows build to open: the files a first start makes, then the members of
// an export file imported as "Mitglieder importieren" imports them.
//   clubfolder FOLDER EXPORTFILE
#include "memberimport.h"
#include "programstate.h"
#include "settings.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: clubfolder FOLDER EXPORTFILE\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString exportFile = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    if (!QDir::setCurrent(folder))
        return 2;
    try {
        store::ProgramState& s = store::ProgramState::instance();
        s.datenpfad = folder + QLatin1Char('/');
        s.inidatei = s.datenpfad + QStringLiteral("config.ini");
        s.openAll();
        masterdata::txt055pfad() = exportFile;
        masterdata::txt055import(s);
        s.syncFiles();
        store::ini_readwrite(2);
        s.closeFiles();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "clubfolder: %s\n", error.what());
        return 1;
    }
    return 0;
}
