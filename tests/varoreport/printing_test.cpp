/*
 * Tests printing from the control's spool: page ranges, command matching, failures and nested
 * prints, printer choice and ports, deleting the control during a pass, the page rules of
 * cPrinterDialog, and the Print button with scripted and real dialogs and printer properties.
 * PrintTest installs a fake printer list through VaroReportPrinters. Its prepare hook records each
 * job's document name and target printer and sends the output to a PDF file in the fixture folder.
 * Results are then read back with the pdftools helpers. Teardown clears any scripted dialog answer
 * and uninstalls the printer list, and the last test runs only when a CUPS PDF test queue is the
 * default printer.
 */
#include "cprinter.h"
#include "cprinterdialog.h"
#include "varoreportprinters.h"
#include "varoreporttestsupport.h"
#include "pdftools.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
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
        // pdf must be set before usePrinters, because the prepare hook copies its value when it is
        // installed.
        pdf = folder() + QStringLiteral("ausgabe.pdf");
        usePrinters({QStringLiteral("Buero"), QStringLiteral("Keller")}, QStringLiteral("Buero"));
    }
    void TearDown() override
    {
        cPrinterDialog::setAnswer({});
        VaroReportPrinters::uninstall();
        ReportFixture::TearDown();
    }
    // Each call installs a fresh printer list with its own ports and hook, which lets a test
    // switch to other printers midway.
    void usePrinters(const QStringList& names, const QString& defaultName)
    {
        VaroReportPrinters printers;
        printers.names = names;
        printers.defaultName = defaultName;
        printers.ports = {{QStringLiteral("Buero"), QStringLiteral("ipp://buero/drucker")},
                          {QStringLiteral("Keller"), QStringLiteral("usb://keller")}};
        const QString out = pdf;
        // Runs before each job: it records the document name and the printer meant, then redirects
        // the output to the PDF whatever the printer, so no device is used.
        printers.prepare = [this, out](QPrinter& printer, const QString& printerName) {
            documents << printer.docName();
            printedOn << printerName;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
        };
        VaroReportPrinters::install(printers);
    }
    void buildPages(int n)
    {
        // Each page has a header, one text line "InhaltN" at 2,5, and a footer.
        for (int i = 1; i <= n; ++i) {
            report->PrintHeader(QStringLiteral("Bericht"), QStringLiteral("Seite %1").arg(i));
            report->PrintText(2, 5, QStringLiteral("Inhalt%1").arg(i));
            report->PrintFooter();
        }
    }
    // Looks only for "Inhalt1" to "Inhalt9" in the PDF text, so tests build fewer than ten pages;
    // "Inhalt1" is also the start of "Inhalt10".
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
    QStringList documents;
    QStringList printedOn; // the printer each job was meant for
};

TEST_F(PrintTest, PageRangeGivesExactlyThosePages)
{
    buildPages(5);
    // Printing is emitted once per spool line the pass reads, carrying the line number counted
    // from 1.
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
    // One job named "Report" holds all five pages, and the sheet count equals the page count.
    EXPECT_EQ(documents, QStringList{QStringLiteral("Report")});
    EXPECT_EQ(printedOn, QStringList{QStringLiteral("Buero")});
}

TEST_F(PrintTest, EmptyRangeGivesNoSheetAndMissingSpool53)
{
    buildPages(3);
    // 3 to 2 is reversed, 0 to 0 lies below the first page, and 4 to 9 lies beyond the three pages
    // built. None writes a file, yet each one counts as printed.
    for (auto range : {std::pair<qint16, qint16>{3, 2}, {0, 0}, {4, 9}}) {
        report->PrintIt(range.first, range.second);
        EXPECT_FALSE(QFile::exists(pdf)) << range.first << "-" << range.second;
        EXPECT_TRUE(report->ReportPrinted());
    }
    // Clear removes the spool, so PrintIt raises 53 and the printed flag stays false.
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
    // Command names are matched exactly: the uppercase "#TXT_L" and its text leave nothing on the
    // page, while the lines before and after it still print. Lines end in CR LF.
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
    // On the first line, a nested PrintIt must fail with 5 while the outer pass still completes
    // both pages.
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
    // Header and footer make one valid page. The appended page has the non-numeric colour "rot",
    // so the pass fails with 13 and ReportPrinted stays false.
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
    // Port lookup ignores the case of the name, and an unknown printer gives an empty string.
    EXPECT_EQ(printer.GetPrinterPort(QStringLiteral("KELLER")), QStringLiteral("usb://keller"));
    EXPECT_EQ(printer.GetPrinterPort(QStringLiteral("Dach")), QString());
    printer.ShowPrinterProperties(QStringLiteral("Dach"), report.get()); // no such printer: nothing

    report->PrintIt();
    EXPECT_EQ(printedOn, QStringList{QStringLiteral("Buero")});

    // No default printer: the name fails, printing still finds a printer.
    usePrinters({QStringLiteral("Keller")}, QString());
    // Without a default printer, CurrentPrinterName raises 91, yet PrintIt falls back to the one
    // listed printer.
    EXPECT_EQ(errorOf([&] { report->CurrentPrinterName(); }), 91);
    EXPECT_EQ(errorOf([&] { report->PrintIt(); }), 0);
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(printedOn.last(), QStringLiteral("Keller"));
    // No printer at all.
    usePrinters({}, QString());
    EXPECT_EQ(errorOf([&] { report->PrintIt(); }), 91);
}

// A host deletes the control while a print pass runs: from a Printing
// handler, from an event the pass lets run, and during the Print button's
// pass. The pass stops there (AddressSanitizer sees any later use).
TEST_F(PrintTest, DeletingTheControlDuringAPassStopsIt)
{
    // Each round makes a new control and connects a handler that records the last line seen and
    // deletes the control at deleteAtLine; -1 never matches. report is captured by reference, so
    // the reset nulls the fixture's own pointer, which the checks read.
    auto buildAndWatch = [&](int deleteAtLine, int& lines) {
        report = std::make_unique<varoreport>();
        buildPages(3);
        QObject::connect(report.get(), &varoreport::Printing, [&, deleteAtLine](qint32 line) {
            lines = line;
            if (line == deleteAtLine)
                report.reset();
        });
    };
    int lines = 0;
    buildAndWatch(40, lines);
    EXPECT_EQ(errorOf([&] { report->PrintIt(); }), 0);
    // The control is gone, yet PrintIt returns without error, and no line after 40 was emitted.
    EXPECT_FALSE(report);
    EXPECT_EQ(lines, 40);

    // An event handled while the pass lets events run (before the first line).
    lines = 0;
    buildAndWatch(-1, lines);
    // The deletion is queued before PrintIt and runs only when the pass processes events. That
    // happens before the first line, so lines stays 0.
    QMetaObject::invokeMethod(qApp, [&] { report.reset(); }, Qt::QueuedConnection);
    EXPECT_EQ(errorOf([&] { report->PrintIt(); }), 0);
    EXPECT_FALSE(report);
    EXPECT_EQ(lines, 0);

    // Deleted at the start of a page, through the Print button.
    lines = 0;
    buildAndWatch(-1, lines);
    // The scripted answer confirms the dialog with its defaults, so the button starts a full pass.
    cPrinterDialog::setAnswer([](cPrinterDialog&) { return true; });
    QObject::connect(report.get(), &varoreport::Printing, [&](qint32 line) {
        if (line == 1)
            QMetaObject::invokeMethod(qApp, [&] { report.reset(); }, Qt::QueuedConnection);
    });
    report->findChild<QToolButton*>(QStringLiteral("Cmd(3)"))->click();
    EXPECT_FALSE(report);
    EXPECT_EQ(lines, 1);
    report = std::make_unique<varoreport>(); // for the fixture's end
}

TEST(PrinterDialogRanges, RulesOfThePageProperties)
{
    // Each case applies its setters in order to a fresh dialog. Setting one bound moves the others
    // so that min ≤ from ≤ to ≤ max holds. For example, Min 4 and From 6 followed by To 3 gives to
    // 3, which pulls from and min down to 3. Values below 1 count as 0, and max 0 clears
    // cdlPDPageNums.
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
            // Values are narrowed to the qint16 the setters take; every case value fits.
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
        // Records what the dialog was given: min 1 and max 3 for the three pages built. The flags
        // are compared as a raw number.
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
        // Setting DeviceName switches the printer, and the later PrintIt with no range also goes
        // to Keller.
        d.DeviceName = QStringLiteral("Keller");
        return true;
    });
    printedOn.clear();
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(pagesPrinted(), QStringList{"2"});
    // the chosen printer stays current for later prints
    report->PrintIt();
    // The full print overwrites the one-page file, hence 3 pages.
    EXPECT_EQ(pdfPages(pdf), 3);
    EXPECT_EQ(printedOn, (QStringList{QStringLiteral("Keller"), QStringLiteral("Keller")}));

    QFile::remove(pdf);
    // Returning false cancels, so nothing is printed.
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
    // With no pages, max is 0 and no page-number range is offered. Confirming prints nothing but
    // marks the report printed.
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(seen.max, 0);
    EXPECT_EQ(seen.flags & cPrinterDialog::cdlPDPageNums, 0);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(report->ReportPrinted());

    // A missing spool is reported, not thrown into the event loop.
    report->Clear();
    QTest::mouseClick(print, Qt::LeftButton);
    // Only this click emits the signal; the earlier clicks raised no error.
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 53);
}

// Answers the next modal dialog of type Dialog once it is up, with work.
template <typename Dialog>
void answerNextDialog(std::function<void(Dialog*)> work)
{
    // Polls every 10 ms, because the dialog's exec blocks the test until it closes. On the first
    // visible match the timer stops and deletes itself before running work, so work runs only
    // once.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, work] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        work(dialog);
    });
    poll->start(10);
}

template <typename W>
W* named(QWidget* dialog, const char* name)
{
    W* w = dialog->findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << "no " << name << " in the dialog";
    return w;
}

void pressOk(QWidget* dialog)
{
    // Clicks the first OK button found in any button box. If there is none, it records a failure
    // and rejects through a queued call so the modal loop still ends.
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) {
            ok->click();
            return;
        }
    }
    ADD_FAILURE() << "no OK button";
    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
}

// The system's print dialog itself, answered as a user would: pages 2 to 3
// with two copies, then All. It opens with one copy every time.
TEST_F(PrintTest, TheRealPrintDialogChoosesThePages)
{
    buildPages(5);
    QToolButton* print = report->findChild<QToolButton*>(QStringLiteral("Cmd(3)"));
    QSignalSpy errors(report.get(), &varoreport::ErrorOccurred);
    int copiesShown = -1;
    answerNextDialog<QPrintDialog>([&](QPrintDialog* dialog) {
        auto* copies = named<QSpinBox>(dialog, "copies");
        auto* range = named<QRadioButton>(dialog, "printRange");
        auto* from = named<QSpinBox>(dialog, "from");
        auto* to = named<QSpinBox>(dialog, "to");
        // If a widget is missing, named has already recorded the failure, and rejecting lets the
        // click return.
        if (!copies || !range || !from || !to) {
            dialog->reject();
            return;
        }
        copiesShown = copies->value();
        copies->setValue(2);
        range->click();
        to->setValue(3);
        from->setValue(2);
        pressOk(dialog);
    });
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(errors.count(), 0);
    // The dialog opens with one copy, and the job goes to the default printer.
    EXPECT_EQ(copiesShown, 1);
    EXPECT_EQ(pagesPrinted(), (QStringList{"2", "3"}));
    ASSERT_FALSE(printedOn.isEmpty());
    EXPECT_EQ(printedOn.last(), QStringLiteral("Buero"));

    QFile::remove(pdf);
    copiesShown = -1;
    answerNextDialog<QPrintDialog>([&](QPrintDialog* dialog) {
        auto* copies = named<QSpinBox>(dialog, "copies");
        auto* all = named<QRadioButton>(dialog, "printAll");
        if (!copies || !all) {
            dialog->reject();
            return;
        }
        copiesShown = copies->value();
        all->click();
        pressOk(dialog);
    });
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(copiesShown, 1);
    EXPECT_EQ(pagesPrinted(), (QStringList{"1", "2", "3", "4", "5"}));
}

// A printer chosen in the real dialog with two copies keeps them for its
// prints, yet the dialog opens with one copy again. Needs a system printer
// the dialog can choose (the CUPS test queue); its output still goes to a file.
TEST_F(PrintTest, TheRealPrintDialogOpensWithOneCopyEachTime)
{
    const QString system = QPrinterInfo::defaultPrinterName();
    // Skipped unless the system default printer's name starts with RLTestPDF.
    if (!system.startsWith(QStringLiteral("RLTestPDF")))
        GTEST_SKIP() << "no CUPS PDF test queue as the default printer";
    // The system printer is listed as the default so the real dialog can choose it, while the
    // prepare hook still sends the output to the file.
    usePrinters({QStringLiteral("Buero"), system}, system);
    buildPages(2);
    QToolButton* print = report->findChild<QToolButton*>(QStringLiteral("Cmd(3)"));
    int copiesShown = -1;
    answerNextDialog<QPrintDialog>([&](QPrintDialog* dialog) {
        auto* copies = named<QSpinBox>(dialog, "copies");
        if (!copies) {
            dialog->reject();
            return;
        }
        copiesShown = copies->value();
        copies->setValue(2);
        pressOk(dialog);
    });
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(copiesShown, 1);
    ASSERT_FALSE(printedOn.isEmpty());
    EXPECT_EQ(printedOn.last(), system);

    copiesShown = -1;
    // The second opening is cancelled after reading the copy count, which must be 1 again despite
    // the 2 chosen before.
    answerNextDialog<QPrintDialog>([&](QPrintDialog* dialog) {
        if (auto* copies = named<QSpinBox>(dialog, "copies"))
            copiesShown = copies->value();
        dialog->reject();
    });
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(copiesShown, 1);
}

// What the user sets in the printer's properties reaches the control's next
// print on that printer, and only that control's.
TEST_F(PrintTest, PrinterPropertiesReachTheNextPrint)
{
    buildPages(1);
    QString sizeBefore;
    // The properties dialog is answered by choosing the first entry starting with A5 and
    // landscape.
    answerNextDialog<QDialog>([&](QDialog* dialog) {
        auto* sizes = named<QComboBox>(dialog, "pageSizeCombo");
        auto* landscape = named<QRadioButton>(dialog, "landscape");
        if (!sizes || !landscape) {
            dialog->reject();
            return;
        }
        const int a5 = sizes->findText(QStringLiteral("A5"), Qt::MatchStartsWith);
        EXPECT_GE(a5, 0);
        sizes->setCurrentIndex(a5);
        landscape->click();
        pressOk(dialog);
    });
    cPrinter().ShowPrinterProperties(QStringLiteral("Buero"), report.get());
    report->PrintIt();
    // A5 turned: 595 points across, 420 down
    EXPECT_EQ(testpdf::pdfInfo(pdf, QStringLiteral("Page size")), QStringLiteral("595 x 420 pts (A5)"));

    // Another control prints on its own paper; a cancelled dialog keeps what was set.
    QFile::remove(pdf);
    varoreport other;
    // A second control on the same printer still prints on A4, so the setting belongs only to the
    // control that opened the properties.
    other.PrintIt();
    EXPECT_TRUE(testpdf::pdfInfo(pdf, QStringLiteral("Page size")).contains(QStringLiteral("A4")));
    // Cancelling the properties dialog leaves A5 landscape in place for the report.
    answerNextDialog<QDialog>([](QDialog* dialog) { dialog->reject(); });
    cPrinter().ShowPrinterProperties(QStringLiteral("Buero"), report.get());
    QFile::remove(pdf);
    report->PrintIt();
    EXPECT_EQ(testpdf::pdfInfo(pdf, QStringLiteral("Page size")), QStringLiteral("595 x 420 pts (A5)"));
}

// Runs on the plain fixture, which installs no fake printer list, so output goes through the real
// CUPS queue.
TEST_F(ReportFixture, PrintsThroughCupsOnTheTestQueue)
{
    // Only on the test queues of the CUPS PDF backend; never on a real printer.
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    if (!defaultPrinter.startsWith(QStringLiteral("RLTestPDF")))
        GTEST_SKIP() << "no CUPS PDF test queue as the default printer";
    EXPECT_EQ(report->CurrentPrinterName(), defaultPrinter);
    EXPECT_EQ(report->CurrentPrinterPort(), QStringLiteral("cups-pdf:/"));
    const QDir out(QDir::homePath() + QStringLiteral("/PDF"));
    // Files already in the folder are remembered so that waitForNewPdf returns only one written by
    // this job. The window title is set so the job's file matches the name pattern.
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
    // The queue's output file is removed once it has been checked.
    QFile::remove(printed);
}

} // namespace
