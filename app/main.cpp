#include "datafolder.h"
#include "form1.h"
#include "startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rangeledger"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // The program speaks German throughout, so Qt's own dialogs and buttons
    // ("Ja", "Abbrechen", the file dialog) do too, whatever the desktop's language.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    QList<QByteArray> rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments << QByteArray(argv[i]);
    if (!app::enterDataFolderFromCommandLine(QApplication::arguments(), rawArguments))
        return 1;
    // Form1 ends the program itself; closing it never returns here.
    std::unique_ptr<app::Form1> form(app::startProgram());
    if (!form)
        return 1;
    return QApplication::exec();
}
