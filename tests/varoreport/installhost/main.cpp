#include <varoreport.h>
#include <varoreportabout.h>

#include <QApplication>
#include <QPluginLoader>
#include <cstdio>

// Makes a control, sets and reads a property; with an argument, loads that
// Qt Designer plugin from where it was installed.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int result = 0;
    {
        varoreport report;
        report.setPaperWidth(15);
        std::printf("PaperWidth %d\n", int(report.PaperWidth()));
        std::printf("%s\n", qPrintable(varo::libraryVersionText()));
        if (report.PaperWidth() != 15)
            result = 1;
    }
    if (argc > 1) {
        QPluginLoader loader(QString::fromLocal8Bit(argv[1]));
        if (!loader.load()) {
            std::fprintf(stderr, "plugin: %s\n", qPrintable(loader.errorString()));
            return 2;
        }
        std::printf("plugin %s\n", qPrintable(loader.metaData().value(QStringLiteral("IID")).toString()));
        loader.unload();
    }
    return result;
}
