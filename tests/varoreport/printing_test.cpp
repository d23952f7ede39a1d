#include "cprinter.h"
#include "cprinterdialog.h"
#include "varoreportprinters.h"
#include "varoreporttestsupport.h"
#include "pdftools.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using testpdf::pdfPages;
using testpdf::pdfText;

class PrintTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        pdf = folder() + QStringLiteral("ausgabe.pdf");
        usePrinters({QStringLiteral("Buero"), QStringLiteral("Keller")}, QStringLiteral("Buero"));
    }
    void TearDown() override
    {
        cPrinterDialog::setAnswer({});
        VaroReportPrinters::uninstall();
        ReportFixture::TearDown();
    }
    void usePrinters(const QStringList& names, const QString& defaultName)
    {
        VaroReportPrinters printers;
        printers.names = names;
        printers.defaultName = defaultName;
        printers.ports = {{QStringLiteral("Buero"), QStringLiteral("ipp://buero/drucker")},
                          {QStringLiteral("Keller"), QStringLiteral("usb://keller")}};
        const QString out = pdf;
        printers.prepare = [this, out](QPrinter& printer) {
            printedOn << printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
        };
        VaroReportPrinters::install(printers);
    }
    void buildPages(int n)
    {
        for (int i = 1; i <= n; ++i) {
            report->PrintHeader(QStringLiteral("Bericht"), QStringLiteral("Seite %1").arg(i));
            report->PrintText(2, 5, QStringLiteral("Inhalt%1").arg(i));
            report->PrintFooter();
        }
    }
    QStringList pagesPrinted() const
    {
        QStringList found;
        const QString text = pdfText(pdf);
        for (int i = 1; i <= 9; ++i)
            if (text.contains(QStringLiteral("Inhalt%1").arg(i)))
                found << QString::number(i);
        return found;
    }
    QString pdf;
    QStringList printedOn;
};

TEST_F(PrintTest, PageRangeGivesExactlyThosePages)
{
    buildPages(5);
    QSignalSpy lines(report.get(), &varoreport::Printing);
    report->PrintIt(2, 3);
    EXPECT_EQ(pdfPages(pdf), 2);
    EXPECT_EQ(pagesPrinted(), (QStringList{"2", "3"}));
    EXPECT_TRUE(report->ReportPrinted());
    // every line up to the "#endpage" of page 3, numbered from 1
    const Lines spool = spoolLines();
    int ends = 0;
    size_t upTo = 0;
    for (size_t i = 0; i < spool.size() && ends < 3; ++i)
        if (spool[i] == "#endpage" && ++ends == 3)
            upTo = i + 1;
    ASSERT_EQ(size_t(lines.count()), upTo);
    for (int i = 0; i < lines.count(); ++i)
        ASSERT_EQ(lines.at(i).at(0).toInt(), i + 1);
}

TEST_F(PrintTest, AllPagesWithoutATrailingBlankSheet)
{
    buildPages(5);
    report->PrintIt();
    EXPECT_EQ(pdfPages(pdf), 5);
    EXPECT_EQ(pagesPrinted(), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(printedOn, QStringList{QStringLiteral("Report")});
}

TEST_F(PrintTest, EmptyRangeGivesNoSheetAndMissingSpool53)
{
    buildPages(3);
    for (auto range : {std::pair<qint16, qint16>{3, 2}, {0, 0}, {4, 9}}) {
        report->PrintIt(range.first, range.second);
        EXPECT_FALSE(QFile::exists(pdf)) << range.first << "-" << range.second;
        EXPECT_TRUE(report->ReportPrinted());
    }
    report->Clear();
    EXPECT_FALSE(report->ReportPrinted());
    EXPECT_EQ(errorOf([&] { report->PrintIt(); }), 53);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(report->ReportPrinted());
}

TEST_F(PrintTest, PrintingComparesCommandsExactly)
{
    buildPages(1);
    QFile file(spoolPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("#startpage\r\n#fontname\r\nArial\r\n#fontsize\r\n12\r\n#y\r\n1000\r\n#x\r\n1000\r\n"
               "#txt_l\r\nklein\r\n#TXT_L\r\nGROSS\r\n#y\r\n2000\r\n#txt_l\r\nweiter\r\n#endpage\r\n");
    file.close();
    report->PrintIt();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("klein")));
    EXPECT_TRUE(text.contains(QStringLiteral("weiter")));
    EXPECT_FALSE(text.contains(QStringLiteral("GROSS")));
}

TEST_F(PrintTest, FailureAbortsAndASecondPrintFromAHandlerIsRefused)
{
    buildPages(2);
    int nested = -1;
    const auto connection = QObject::connect(report.get(), &varoreport::Printing, report.get(), [&](qint32 line) {
        if (line == 1)
            nested = errorOf([&] { report->PrintIt(); });
    });
    report->PrintIt();
    QObject::disconnect(connection);
    EXPECT_EQ(nested, 5);
    EXPECT_EQ(pdfPages(pdf), 2);

    QFile::remove(pdf);
    report->Clear();
    report->PrintHeader();
    report->PrintFooter();
    QFile file(spoolPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("#startpage\r\n#fontcolor\r\nrot\r\n#endpage\r\n");
    file.close();
    EXPECT_EQ(errorOf([&] { report->PrintIt(); }), 13);
    EXPECT_FALSE(report->ReportPrinted());
    // the control prints again afterwards
    EXPECT_EQ(errorOf([&] { report->PrintIt(1, 1); }), 0);
}

TEST_F(PrintTest, PrinterSelectionAndPorts)
{
    buildPages(1);
    EXPECT_EQ(report->CurrentPrinterName(), QStringLiteral("Buero"));
    EXPECT_EQ(report->CurrentPrinterPort(), QStringLiteral("ipp://buero/drucker"));
    cPrinter printer;
    EXPECT_EQ(printer.GetPrinterPort(QStringLiteral("KELLER")), QStringLiteral("usb://keller"));
    EXPECT_EQ(printer.GetPrinterPort(QStringLiteral("Dach")), QString());
    printer.ShowPrinterProperties(QStringLiteral("Dach"), report.get()); // no such printer: nothing

    // No default printer: the name fails, printing still finds a printer.
    usePrinters({QStringLiteral("Keller")}, QString());
    EXPECT_EQ(errorOf([&] { report->CurrentPrinterName(); }), 91);
    EXPECT_EQ(errorOf([&] { report->PrintIt(); }), 0);
    EXPECT_EQ(pdfPages(pdf), 1);
    // No printer at all.
    usePrinters({}, QString());
    EXPECT_EQ(errorOf([&] { report->PrintIt(); }), 91);
}

TEST(PrinterDialogRanges, RulesOfThePageProperties)
{
    enum Op { Min, From, To, Max };
    const struct {
        const char* name;
        std::vector<std::pair<Op, int>> sets;
        int min, from, to, max;
        bool pageNums;
    } cases[] = {
        {"initial", {}, 0, 0, 0, 10000, true},
        {"min raises the others", {{Min, 5}}, 5, 5, 5, 10000, true},
        {"from raises to and max", {{Max, 3}, {From, 7}}, 0, 7, 7, 7, true},
        {"from lowers min", {{Min, 5}, {From, 2}}, 2, 2, 5, 10000, true},
        {"to lowers from and min", {{Min, 4}, {From, 6}, {To, 3}}, 3, 3, 3, 10000, true},
        {"to raises max", {{Max, 2}, {To, 9}}, 0, 0, 9, 9, true},
        {"max lowers the others", {{From, 8}, {To, 9}, {Max, 5}}, 0, 5, 5, 5, true},
        {"max 0 removes page numbers", {{From, 3}, {Max, 0}}, 0, 0, 0, 0, false},
        {"below 1 counts as 0", {{Min, -4}, {From, -1}}, 0, 0, 0, 10000, true},
        {"print button: 1 to 5", {{Min, 1}, {Max, 5}}, 1, 1, 1, 5, true},
        {"print button: no pages", {{Min, 1}, {Max, 0}}, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        cPrinterDialog d;
        for (const auto& [op, value] : c.sets) {
            const auto v = static_cast<qint16>(value);
            switch (op) {
            case Min: d.setMin(v); break;
            case From: d.setFromPage(v); break;
            case To: d.setToPage(v); break;
            case Max: d.setMax(v); break;
            }
        }
        EXPECT_EQ(d.Min(), c.min) << c.name;
        EXPECT_EQ(d.FromPage(), c.from) << c.name;
        EXPECT_EQ(d.ToPage(), c.to) << c.name;
        EXPECT_EQ(d.Max(), c.max) << c.name;
        EXPECT_EQ((d.Flags & cPrinterDialog::cdlPDPageNums) != 0, c.pageNums) << c.name;
    }
}

TEST_F(PrintTest, PrintButtonWithTheDialogsAnswer)
{
    buildPages(3);
    QToolButton* print = report->findChild<QToolButton*>(QStringLiteral("Cmd(3)"));
    QSignalSpy errors(report.get(), &varoreport::ErrorOccurred);
    struct Seen {
        int min, max, flags;
    } seen{};
    // "All", then pages 2 to 2 on the other printer, then cancelled.
    cPrinterDialog::setAnswer([&](cPrinterDialog& d) {
        seen = {d.Min(), d.Max(), d.Flags};
        return true;
    });
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(seen.min, 1);
    EXPECT_EQ(seen.max, 3);
    EXPECT_EQ(seen.flags, 1048580);
    EXPECT_EQ(pagesPrinted(), (QStringList{"1", "2", "3"}));

    QFile::remove(pdf);
    cPrinterDialog::setAnswer([](cPrinterDialog& d) {
        d.setFromPage(2);
        d.setToPage(2);
        d.DeviceName = QStringLiteral("Keller");
        return true;
    });
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(pagesPrinted(), QStringList{"2"});
    // the chosen printer stays current for later prints
    report->PrintIt();
    EXPECT_EQ(pdfPages(pdf), 3);

    QFile::remove(pdf);
    cPrinterDialog::setAnswer([](cPrinterDialog&) { return false; });
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(pdf));

    // No pages: the dialog offers no range; confirmed, nothing is printed.
    report->Clear();
    report->PrintFooter(); // page list "0"
    cPrinterDialog::setAnswer([&](cPrinterDialog& d) {
        seen = {d.Min(), d.Max(), d.Flags};
        return true;
    });
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(seen.max, 0);
    EXPECT_EQ(seen.flags & cPrinterDialog::cdlPDPageNums, 0);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(report->ReportPrinted());

    // A missing spool is reported, not thrown into the event loop.
    report->Clear();
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 53);
}

TEST_F(ReportFixture, PrintsThroughCupsOnTheTestQueue)
{
    // Only on the test queues of the CUPS PDF backend; never on a real printer.
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    if (!defaultPrinter.startsWith(QStringLiteral("RLTestPDF")))
        GTEST_SKIP() << "no CUPS PDF test queue as the default printer";
    EXPECT_EQ(report->CurrentPrinterName(), defaultPrinter);
    EXPECT_EQ(report->CurrentPrinterPort(), QStringLiteral("cups-pdf:/"));
    const QDir out(QDir::homePath() + QStringLiteral("/PDF"));
    const QSet<QString> before = testpdf::pdfNames(out);

    report->setWindowTitle(QStringLiteral("VaroReportEndToEnd"));
    for (int i = 1; i <= 2; ++i) {
        report->PrintHeader(QStringLiteral("Kopf"), QStringLiteral("Seite %1").arg(i));
        report->PrintFooter();
    }
    report->PrintIt();
    const QString printed = testpdf::waitForNewPdf(out, QStringLiteral("*VaroReportEndToEnd*.pdf"), before);
    ASSERT_FALSE(printed.isEmpty()) << "no output from the queue " << qPrintable(defaultPrinter);
    EXPECT_EQ(pdfPages(printed), 2);
    QFile::remove(printed);
}

} // namespace
