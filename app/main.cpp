#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Zielkasse V1.0"));
    window.setWindowTitle(QStringLiteral("Zielkasse V1.0"));
    window.resize(400, 200);
    window.show();
    return app.exec();
}
