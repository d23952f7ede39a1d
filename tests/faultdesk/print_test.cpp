/*
 * Tests the printed error protocol, first the pure wrapping rule of wrapForPrinting and then real
 * print jobs. Each job goes through a QPrinter setup hook that the fixture lets a test replace,
 * and the result is read back from the PDF with the testpdf helpers. A hook that returns false
 * stands for no printer, and a PDF path below a plain file stands for a printer that cannot start
 * the job. In both cases exactly one message must appear. The last test prints to a CUPS PDF
 * queue, and only when one is the default printer.
 */
#include "fixture.h"
#include "pdftools.h"
#include "procedure.h"

#include "runtimeerror.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSet>
#include <QPushButton>
#include <QTest>

using faultdesk::FaultDesk;
using faultdesk::Procedure;
using testpdf::pdfPages;
using testpdf::pdfText;

namespace {

// Indent put before every continuation line; the 73-character width does not count it.
const QString B20 = QString(20, ' ');

// Joins count copies with single blanks; repeatWord("abcdefghi", 7) is 7*9 + 6 = 69 characters.
QString repeatWord(const QString& word, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << word;
    return words.join(' ');
}

} // namespace

TEST(FaultDeskPrint, WordWrapOf73WithContinuationIndent)
{
    const QString x80 = QString(80, 'x');
    const QString a72 = QString(72, 'a');
    // Every printed line gets one trailing blank. Nine letters plus a blank make ten, so seven
    // words reach 70 and an eighth would pass 73, which is where the cut falls. A word longer than
    // the line is kept whole, not split.
    const struct {
        const char* name;
        QString text;
        QStringList lines;
    } cases[] = {
        {"short line gets its blank", "abc def\r\n", {"abc def "}},
        {"empty line prints one blank", "\r\n", {" "}},
        {"exactly 73 stays", a72 + "\r\n", {a72 + " "}},
        {"74th character wraps", a72 + " b\r\n", {a72 + " ", B20 + "b "}},
        {"seven words of ten fill 70", repeatWord("abcdefghi", 12) + "\r\n",
         {repeatWord("abcdefghi", 7) + " ", B20 + repeatWord("abcdefghi", 5) + " "}},
        {"a word longer than the line stands alone", x80 + " ab\r\n", {x80 + " ", B20 + "ab "}},
        {"continuation counts without its 20 blanks", repeatWord("abcdefghi", 22) + "\r\n",
         {repeatWord("abcdefghi", 7) + " ", B20 + repeatWord("abcdefghi", 7) + " ",
          B20 + repeatWord("abcdefghi", 7) + " ", B20 + "abcdefghi "}},
        {"tabs are no breaks", "\tName:\t" + QString(80, 'v') + "\r\n", {"\tName:\t" + QString(80, 'v') + " "}},
        {"several lines", "x\r\n\r\ny\r\n", {"x ", " ", "y "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaultDesk::wrapForPrinting(c.text), c.lines) << c.name;
}

TEST_F(FaultDeskTest, PrintedProtocolWrapsLongLines)
{
    // Queued answers stand in for the dialog, so the error thrown below does not wait for a user.
    faultdesk::ScopedAnswers answers;
    {
        // The inner scope ends this procedure before the failing one starts, leaving its long
        // declaration in the trace for the wrap check.
        Procedure p("Module1", "LVColumnWidth",
                    "Public Sub LVColumnWidth(oListView As MSComctlLib.ListView, Optional AccountForHeaders As "
                    "Boolean = False)");
        p.param("oListView", faultdesk::typeParam);
    }
    Procedure p("Form2", "Command4_Click", "Private Sub Command4_Click()");
    p(50010, [] { throw platform::RuntimeError(53, QStringLiteral("Datei nicht gefunden")); });

    const QString pdf = path("protokoll.pdf");
    // Sending the job to a PDF file lets the test read back what would have reached paper.
    desk().setPrinterSetup([pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    platform::MessageRecorder messages;
    // Through the dialog's "&Drucken" button.
    QTest::mouseClick(desk().dialog().cmdProtocol[0], Qt::LeftButton);
    EXPECT_TRUE(messages.shown().isEmpty());
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(pdfPages(pdf), 1);

    // simplified() removes the time indent and the 20-blank continuation indent, so lines compare
    // by content alone.
    QStringList lines;
    for (const QString& line : pdfText(pdf).split('\n'))
        lines << line.simplified();
    // "          14:03:22 [Module1] Public Sub LVColumnWidth(oListView As " is 67 characters;
    // the next word would make it 89.
    const qsizetype first = lines.indexOf("14:03:22 [Module1] Public Sub LVColumnWidth(oListView As");
    ASSERT_GE(first, 0) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.value(first + 1), "MSComctlLib.ListView, Optional AccountForHeaders As Boolean = False)");
    EXPECT_TRUE(lines.contains("F E H L E R P R O T O K O L L vom FaultDesk"));
    EXPECT_TRUE(lines.contains("rangeledger V1.0.0 - Fehlermeldung"));
    EXPECT_TRUE(lines.contains("SYSTEMINFO:"));
}

TEST_F(FaultDeskTest, PrintingWithoutPrinterTellsTheUser)
{
    faultdesk::ScopedAnswers answers;
    Procedure p("Form2", "Command4_Click", "Private Sub Command4_Click()");
    p(50010, [] { throw platform::RuntimeError(53, QStringLiteral("Datei nicht gefunden")); });

    platform::MessageRecorder messages;
    // A setup hook returning false is how this test stands for a system with no printer.
    desk().setPrinterSetup([](QPrinter&) { return false; });
    EXPECT_FALSE(desk().printProtocol());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.texts().at(0).startsWith("Es ist kein Drucker eingerichtet."));

    // A printer that cannot start the job (here: output into a folder that is a file).
    writeFile(path("file"), "x");
    // Because "file" is an ordinary file, the PDF path below it cannot be created and the job
    // cannot begin.
    const QString pdf = path("file/out.pdf");
    desk().setPrinterSetup([pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // Cleared so the count below covers only the second attempt.
    messages.clear();
    EXPECT_FALSE(desk().printProtocol());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.texts().at(0).startsWith("Das Fehlerprotokoll konnte nicht auf dem Drucker"));
}

TEST_F(FaultDeskTest, LongProtocolGoesOntoMorePages)
{
    faultdesk::ScopedAnswers answers;
    // Forty long entries fill the trace to its 40-line limit and push the printout past one page.
    for (int i = 0; i < 40; ++i)
        desk().CallStack(QStringLiteral("[Module1] Public Sub rw_num(wert, fk) ") + repeatWord("lang", 30));
    Procedure p("Form2", "Command4_Click", "Private Sub Command4_Click()");
    p(50010, [] { throw platform::RuntimeError(53, QStringLiteral("Datei nicht gefunden")); });
    const QString pdf = path("lang.pdf");
    desk().setPrinterSetup([pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ASSERT_TRUE(desk().printProtocol());
    EXPECT_GE(pdfPages(pdf), 2);
    // Every line arrived: the last trace entry and the closing system info.
    const QString text = pdfText(pdf);
    // The failing entry pushed the oldest of the 40 out.
    EXPECT_EQ(text.count("rw_num(wert, fk)"), 39);
    EXPECT_TRUE(text.contains("Build:"));
}

TEST_F(FaultDeskTest, PrintsThroughCupsOnTheDefaultPrinter)
{
    // Only on the test queues of the CUPS PDF backend; never on a real printer.
#ifdef Q_OS_WIN
    GTEST_SKIP() << "CUPS-PDF writes into the Linux home's PDF folder, out of the Windows program's sight; printing "
                    "from the Windows build through CUPS is tested by scripts/windows/test-delivery.sh";
#endif
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    // Only a default queue whose name starts with RLTestPDF is used, so a run never prints on a
    // real device.
    if (!defaultPrinter.startsWith("RLTestPDF"))
        GTEST_SKIP() << "no CUPS PDF test queue as the default printer";
    const QDir out(QDir::homePath() + "/PDF");
    // The names present before the job let waitForNewPdf pick out only the file this job creates.
    const QSet<QString> before = testpdf::pdfNames(out);

    faultdesk::ScopedAnswers answers;
    Procedure p("Form2", "Command4_Click", "Private Sub Command4_Click()");
    p(50010, [] { throw platform::RuntimeError(53, QStringLiteral("Datei nicht gefunden")); });
    platform::MessageRecorder messages;
    ASSERT_TRUE(desk().printProtocol());
    EXPECT_TRUE(messages.shown().isEmpty());

    const QString printed = testpdf::waitForNewPdf(out, QStringLiteral("*Fehlerprotokoll*.pdf"), before);
    ASSERT_FALSE(printed.isEmpty()) << "no output from the queue " << qPrintable(defaultPrinter);
    // The backend draws its fonts as glyph outlines: the text is checked on
    // Qt's own PDF output above, here that the one-page job came through.
    EXPECT_EQ(pdfPages(printed), 1);
    // Removes the output so repeated runs do not pile files up in the home PDF folder.
    QFile::remove(printed);
}
