// A host program of the report-preview control: a window with the control,
// a three-page report built through the building calls, and a button that
// prints it. Run it, page and zoom with the tool row, keys or the mouse
// (Ctrl + wheel zooms, the wheel scrolls and turns pages). The demo also
// shows the extras a host turns on: the Save as PDF button and the strip of
// small pages.
#include "varoreport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A target emblem, drawn here so the example needs no picture file.
QImage emblem()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int ring = 0; ring < 4; ++ring) {
        p.setBrush(ring % 2 ? Qt::white : Qt::black);
        p.setPen(Qt::black);
        const int inset = ring * 7 + 2;
        p.drawEllipse(QRect(inset, inset, 64 - 2 * inset, 64 - 2 * inset));
    }
    return image;
}

void buildReport(varoreport& report)
{
    report.Clear();
    report.setFontHeader(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    report.setFontDetail(QFont(QStringLiteral("Arial"), 10));
    report.setFontFooter(QFont(QStringLiteral("Arial"), 8));
    const QStringList titles = {QStringLiteral("Members"), QStringLiteral("Evenings"), QStringLiteral("Summary")};
    for (int page = 1; page <= 3; ++page) {
        report.PrintHeader(QStringLiteral("Shooting club report: %1").arg(titles[page - 1]),
                           QStringLiteral("Page %1 of 3").arg(page), true);
        report.PrintImage(16.5f, 2.0f, emblem(), 2.0f, 2.0f);
        report.PrintText(1.5f, 2.5f, QStringLiteral("Section %1").arg(page));
        report.PrintBoxWithBackColor(1.5f, 3.5f, 15.0f, 4.3f, 0xE0E0E0);
        report.PrintText(1.7f, 3.7f, QStringLiteral("No."));
        report.PrintText(3.0f, 3.7f, QStringLiteral("Name"));
        report.PrintText(12.0f, 3.7f, QStringLiteral("Series"));
        for (int row = 0; row < 12; ++row) {
            const float y = 4.6f + row * 0.6f;
            report.PrintText(1.7f, y, QString::number(page * 100 + row));
            report.PrintText(3.0f, y, QStringLiteral("Member %1").arg(row + 1));
            report.PrintText(12.0f, y, QString::number((row * 7 + page) % 10 + 1));
            report.PrintCheckBox(13.5f, y, QStringLiteral("paid"), row % 3 != 0);
        }
        report.PrintBoxes(1.5f, 3.5f, 15.0f, 12.0f);
        report.PrintBoxWithBackColorAndLine(1.5f, 13.0f, 8.0f, 15.0f, 0x808000, 6);
        report.PrintOptionBox(9.0f, 13.2f, QStringLiteral("single evening"), page == 1);
        report.PrintOptionBox(9.0f, 13.9f, QStringLiteral("whole event"), page != 1);
        report.PrintTextJustify(1.5f, 16.0f,
                                QStringLiteral("A paragraph that the control wraps at the width the host "
                                               "gives it, with the detail font, line by line, so the host "
                                               "never measures a word itself."),
                                12.0f);
        report.PrintLine(18.5f);
        report.PrintText(0, 19.0f, QStringLiteral("right-aligned total: %1").arg(page * 42), AlignReportRight);
        report.PrintFooter(QStringLiteral("varoreport demo"), QStringLiteral("printed with varoreportv104"), true);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("varoreport demo"));
    auto* layout = new QVBoxLayout(&window);
    auto* report = new varoreport(&window);
    layout->addWidget(report, 1);
    report->setButtonVisible(BTVSavePdf, true);
    report->setThumbnailsVisible(true);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("Print all pages"), &window);
    buttons->addStretch(1);
    buttons->addWidget(print);
    layout->addLayout(buttons);

    // The control never throws into the event loop; it reports here.
    QObject::connect(report, &varoreport::ErrorOccurred, &window, [&window](int number, const QString& text) {
        QMessageBox::warning(&window, window.windowTitle(), QStringLiteral("Error %1: %2").arg(number).arg(text));
    });
    QObject::connect(print, &QPushButton::clicked, &window, [&window, report] {
        // Methods the host calls raise their failures to the host.
        try {
            report->PrintIt();
        } catch (const std::exception& error) {
            QMessageBox::warning(&window, window.windowTitle(),
                                 QStringLiteral("Error %1: %2")
                                     .arg(varoreport::ErrorNumber(error))
                                     .arg(QString::fromLocal8Bit(error.what())));
        }
    });

    try {
        buildReport(*report);
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, window.windowTitle(), QString::fromLocal8Bit(error.what()));
        return 1;
    }
    window.resize(900, 800);
    window.show();
    return app.exec();
}
