#include "form1.h"
#include "startup.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rangeledger"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // Form1 ends the program itself; closing it never returns here.
    std::unique_ptr<app::Form1> form(app::startProgram());
    return QApplication::exec();
}
