/*
 * Prints a member list on the printer chosen in Form22 through the CUPS PDF test queues, and
 * checks that the job reaches that queue alone with two pages. PrinterSurface takes the report's
 * twip positions straight to a QPrinter by scaling its painter. PrinterHost hands that surface to
 * reports::ausgabe_mitglieder, turning beginPage into a new sheet and finishReport into ending the
 * painter. completedJobs reads finished job ids from lpstat before and after printing, so the new
 * job can be told apart. The printer lives in its own block, so it is gone before the test polls
 * for the job and its PDF file.
 */
#include "form22.h"
#include "listfixture.h"
#include "memberlist.h"
#include "pageframe.h"
#include "pdftools.h"
#include "systemprinters.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTest>

using reporttest::ReportData;

namespace {

// Draws straight onto a printer, one sheet per page; positions in twips.
class PrinterSurface : public reports::DrawingSurface {
public:
    explicit PrinterSurface(QPrinter& printer) : m_printer(printer) {}
    void print(const QString& text) override
    {
        // The painter opens on the first text rather than in the constructor, so a report that
        // never prints never begins a painter on the printer.
        if (!m_painter.isActive()) {
            m_painter.begin(&m_printer);
            // One twip is 1/1440 inch, so this scale turns twips into device pixels: at 1200 dpi
            // it is 0.833, and 567 twips (1 cm) land at about 472.5 pixels.
            const double scale = m_printer.resolution() / 1440.0;
            m_painter.scale(scale, scale);
        }
        const QFont font = reports::twipsFont(fontName, fontSize, fontBold, &m_printer);
        m_painter.setFont(font);
        // drawText places text by its baseline while currentY is the top of the line, so the
        // font's ascent is added to it.
        const double ascent = QFontMetricsF(font, &m_printer).ascent();
        m_painter.drawText(QPointF(currentX, currentY + ascent), text);
    }
    // A fixed 21 × 29 cm sheet at 567 twips per cm, 11907 by 16443 twips; setSize is ignored, so
    // the report cannot change it.
    double width() const override { return 21 * 567.0; }
    double height() const override { return 29 * 567.0; }
    void setSize(double, double) override {}
    void newPage() { m_printer.newPage(); }
    void end() { m_painter.end(); }

private:
    QPrinter& m_printer;
    QPainter m_painter;
};

// Report host in print mode with a 0.4 cm top margin on the same 21 × 29 cm sheet; it only stores
// the page count the report sets.
class PrinterHost : public reports::ReportHost {
public:
    explicit PrinterHost(QPrinter& printer) : m_surface(printer) {}
    reports::DrawingSurface& ausgabeziel() override { return m_surface; }
    bool druckmodus() const override { return true; }
    double rand_oben() const override { return 0.4; }
    double seitenhoehe_cm() const override { return 29; }
    double seitenbreite_cm() const override { return 21; }
    int seitenzahl() const override { return m_pages; }
    void setSeitenzahl(int pages) override { m_pages = pages; }
    void beginReport() override {}
    void beginPage(int) override { m_surface.newPage(); }
    void setCaption(const QString&) override {}
    void finishReport() override { m_surface.end(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }

private:
    PrinterSurface m_surface;
    int m_pages = 0;
};

// Completed jobs of a queue, by their ids.
QStringList completedJobs(const QString& queue)
{
    // Runs lpstat for the queue's completed jobs and keeps the first space-separated field of each
    // output line; if lpstat has not finished within 60 s the list is empty.
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue});
    if (!p.waitForFinished(60000))
        return {};
    QStringList ids;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        ids << line.section(u' ', 0, 0);
    return ids;
}

using testpdf::pdfPages;

class CupsPrinting : public ReportData {};

TEST_F(CupsPrinting, MemberListPrintsOnThePrinterPickedInForm22)
{
    // Only on the CUPS PDF test queues; never on a real printer.
#ifdef Q_OS_WIN
    GTEST_SKIP() << "CUPS-PDF writes into the Linux home's PDF folder, out of the Windows program's sight; printing "
                    "from the Windows build through CUPS is tested by scripts/windows/test-delivery.sh";
#endif
    const reports::PrinterAccess access = reports::systemPrinterAccess();
    const QStringList names = access.installed();
    // Both of the first two installed names must start with RLTestPDF, so the test prints only on
    // the two test queues.
    if (names.size() < 2 || !names[1].startsWith(QStringLiteral("RLTestPDF"))
        || !names[0].startsWith(QStringLiteral("RLTestPDF")))
        GTEST_SKIP() << "needs the two test queues of scripts/start-test-printers.sh";

    for (int i = 1; i <= 40; ++i)
        addMember(int16_t(i), QStringLiteral("Mitglied%1").arg(i), QStringLiteral("V"), QStringLiteral("01.01.1980"));
    s.ausgabe_mitgliederliste = 1;

    reports::Form22 form(s, reports::systemPrinterAccess());
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the form's
    // handler; combo index 1 is stored in druckerindex as 2.
    form.Combo2->setCurrentIndex(1);
    emit form.Combo2->activated(1);
    EXPECT_EQ(s.druckerindex, 2.0f);
    ASSERT_EQ(access.currentName(), names[1]);

    // Completed jobs on both queues before printing: the new id on names[1] is whichever is
    // missing here, and names[0] must end with the same list.
    const QStringList before = completedJobs(names[1]);
    const QStringList otherBefore = completedJobs(names[0]);
    {
        // The printer and host live only in this block, so both are destroyed before the test
        // starts waiting for the job.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(access.currentName());
        printer.setDocName(QStringLiteral("Mitgliederübersicht"));
        PrinterHost host(printer);
        reports::ausgabe_mitglieder(host, s);
        EXPECT_EQ(host.seitenzahl(), 2);
    }
    // Polls for up to 120 s until the target queue lists more completed jobs than before.
    const bool arrived = QTest::qWaitFor([&] { return completedJobs(names[1]).size() > before.size(); }, 120000);
    EXPECT_TRUE(arrived) << "no job completed on " << qPrintable(names[1]);
    EXPECT_EQ(completedJobs(names[0]), otherBefore);
    // The PDF backend's file carries the job's number; two pages came through.
    QString job;
    // The job number is the part of a new id after its last '-'; with several new ids the last one
    // listed wins, and with none it stays empty.
    for (const QString& id : completedJobs(names[1]))
        if (!before.contains(id))
            job = id.section(u'-', -1);
    const QDir out(QDir::homePath() + QStringLiteral("/PDF"));
    QString printed;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // CUPS-PDF names its file after the job number; the check retries for up to 60 s while
            // the file is missing or does not yet read as two pages.
            const QStringList files = out.entryList({QStringLiteral("*-job_") + job + QStringLiteral(".pdf")}, QDir::Files);
            printed = files.isEmpty() ? QString() : out.filePath(files.first());
            return !printed.isEmpty() && pdfPages(printed) == 2;
        },
        60000));
    // Only the file matched for this job is removed; other files in the PDF folder stay.
    QFile::remove(printed);
}

} // namespace
