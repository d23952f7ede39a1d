// Builds a two-page report with the control and writes it with ExportPDF;
// with "print" it also prints it on the system's default printer.
//   reporthost OUT.pdf [print]
// Prints the library's version and, when printing, the printer's name and port.
#include <varoreport.h>
#include <varoreportabout.h>

#include <QApplication>
#include <cstdio>
#include <exception>

namespace {

// Clears the control first, so the report holds only these two pages. Each page then gets a
// header, a shaded box behind the column titles, four member rows, a frame, a rule and a
// right-aligned sum. The footer ends the page.
void buildReport(varoreport& report)
{
    report.Clear();
    report.setFontHeader(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    report.setFontDetail(QFont(QStringLiteral("Arial"), 10));
    report.setFontFooter(QFont(QStringLiteral("Arial"), 8));
    const QStringList members = {QStringLiteral("Jörg Müller"), QStringLiteral("Änne Weiß"),
                                 QStringLiteral("Ömer Groß"), QStringLiteral("Uwe Schäfer")};
    for (int page = 1; page <= 2; ++page) {
        report.PrintHeader(QStringLiteral("Abrechnung Schießabend 13.12.2026"),
                           QStringLiteral("Seite %1 von 2").arg(page), true);
        report.PrintText(1.5f, 2.5f, page == 1 ? QStringLiteral("Übersicht der Teilnehmer")
                                               : QStringLiteral("Summen der Scheibenarten"));
        report.PrintBoxWithBackColor(1.5f, 3.5f, 15.0f, 4.3f, 0xE0E0E0);
        report.PrintText(1.7f, 3.7f, QStringLiteral("Nr."));
        report.PrintText(3.0f, 3.7f, QStringLiteral("Name"));
        report.PrintText(12.0f, 3.7f, QStringLiteral("Betrag"));
        for (int row = 0; row < members.size(); ++row) {
            // Rows lie 0.6 apart from 4.6, so at 4.6, 5.2, 5.8 and 6.4.
            const float y = 4.6f + row * 0.6f;
            // Numbers run 100 to 103 on page 1 and 200 to 203 on page 2.
            report.PrintText(1.7f, y, QString::number(page * 100 + row));
            report.PrintText(3.0f, y, members[row]);
            // The amount is row plus page; for example, row 2 on page 1 shows "3,50 €".
            report.PrintText(12.0f, y, QStringLiteral("%1,50 €").arg(row + page));
        }
        report.PrintBoxes(1.5f, 3.5f, 15.0f, 7.5f);
        report.PrintLine(8.0f);
        // x is 0 with right alignment. The sum is page times 42, so 42,00 on page 1 and 84,00 on
        // page 2.
        report.PrintText(0, 8.5f, QStringLiteral("Summe: %1,00 €").arg(page * 42), AlignReportRight);
        report.PrintFooter(QStringLiteral("Zielkasse"), QStringLiteral("gedruckt mit varoreportv104"), true);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: reporthost OUT.pdf [print]\n");
        return 2;
    }
    try {
        varoreport report;
        // The print job's title, which the PDF queue names its file after.
        report.setWindowTitle(QStringLiteral("Zielkasse-Druckprobe"));
        buildReport(report);
        std::printf("%s\n", qPrintable(varo::libraryVersionText()));
        report.ExportPDF(QString::fromLocal8Bit(argv[1]));
        std::printf("PDF %s\n", argv[1]);
        // Printing happens only when the second argument is exactly "print"; any other extra
        // argument is ignored.
        if (argc > 2 && QByteArray(argv[2]) == "print") {
            std::printf("Drucker %s an %s\n", qPrintable(report.CurrentPrinterName()),
                        qPrintable(report.CurrentPrinterPort()));
            report.PrintIt();
            std::printf("gedruckt\n");
        }
    } catch (const std::exception& error) {
        // Reports the control's error number with its message. The exit code 1 keeps a failure
        // apart from the usage error's 2.
        std::fprintf(stderr, "Fehler %d: %s\n", varoreport::ErrorNumber(error), error.what());
        return 1;
    }
    return 0;
}
