#include "varoreporttestsupport.h"
#include "filesizelimit.h"
#include "pdftools.h"
#include "varoreportprinters.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

// Every call of umask in the process is counted: the control must not change
// the process's umask, not even for a moment (other threads create files).
std::atomic<int> g_umaskCalls{0};

extern "C" mode_t umask(mode_t mask) noexcept
{
    using Real = mode_t (*)(mode_t);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "umask"));
    ++g_umaskCalls;
    return real(mask);
}

namespace {

// Sets the umask for a test and restores it.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : m_saved(::umask(mask)) {}
    ~UmaskGuard() { ::umask(m_saved); }

private:
    mode_t m_saved;
};

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

using testpdf::pdfFontRows;
using testpdf::pdfInfo;
using testpdf::pdfPages;
using testpdf::pdfText;

class ExportTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(m_out.isValid());
    }
    QString out(const QString& name) const { return m_out.filePath(name); }
    QString outDir() const { return m_out.path(); }
    QStringList outFiles() const
    {
        return QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    void buildPages(int n)
    {
        for (int i = 1; i <= n; ++i) {
            report->PrintHeader(QStringLiteral("Bericht"), QStringLiteral("Seite %1").arg(i));
            report->PrintText(2, 5, QStringLiteral("Inhalt%1").arg(i));
            report->PrintFooter();
        }
    }
    QStringList pagesIn(const QString& pdf, int upTo = 9) const
    {
        QStringList found;
        const QString text = pdfText(pdf);
        for (int i = 1; i <= upTo; ++i)
            if (text.contains(QStringLiteral("Inhalt%1").arg(i)))
                found << QString::number(i);
        return found;
    }

private:
    QTemporaryDir m_out;
};

TEST_F(ExportTest, PagesSizeTextAndTitleOfThePdf)
{
    report->setWindowTitle(QStringLiteral("Abrechnung Schießabend"));
    buildPages(5);
    const QString all = out(QStringLiteral("alle.pdf"));
    report->ExportPDF(all);
    EXPECT_EQ(pdfPages(all), 5);
    EXPECT_EQ(pagesIn(all), (QStringList{"1", "2", "3", "4", "5"}));
    // 21 x 29 cm in points
    EXPECT_EQ(pdfInfo(all, QStringLiteral("Page size")), QStringLiteral("595 x 822 pts"));
    EXPECT_EQ(pdfInfo(all, QStringLiteral("Title")), QStringLiteral("Abrechnung Schießabend"));
    EXPECT_TRUE(pdfText(all).contains(QStringLiteral("Seite 3")));
    // the fonts travel with the file
    const QStringList fontRows = pdfFontRows(all);
    ASSERT_FALSE(fontRows.isEmpty());
    for (const QString& line : fontRows)
        EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << line.toStdString();

    // The range rules of printing.
    const struct {
        qint16 from, to;
        QStringList pages;
    } ranges[] = {
        {2, 3, {"2", "3"}}, {4, 1000, {"4", "5"}}, {5, 5, {"5"}}, {-3, 1, {"1"}},
    };
    for (const auto& r : ranges) {
        const QString pdf = out(QStringLiteral("teil.pdf"));
        report->ExportPDF(pdf, r.from, r.to);
        EXPECT_EQ(pagesIn(pdf), r.pages) << r.from << "-" << r.to;
        EXPECT_EQ(pdfPages(pdf), r.pages.size());
    }
    // No page in the range: refused, no file.
    for (auto r : {std::pair<qint16, qint16>{3, 2}, {6, 9}, {0, 0}}) {
        const QString pdf = out(QStringLiteral("leer.pdf"));
        EXPECT_EQ(errorOf([&] { report->ExportPDF(pdf, r.first, r.second); }), 5);
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // Landscape turns the sheet: the longer side goes across.
    report->setOrientation(OLandscape);
    const QString turned = out(QStringLiteral("quer.pdf"));
    report->ExportPDF(turned, 1, 1);
    EXPECT_EQ(pdfInfo(turned, QStringLiteral("Page size")), QStringLiteral("822 x 595 pts"));
    // Neither printing state nor the Printing event are touched.
    EXPECT_FALSE(report->ReportPrinted());
}

TEST_F(ExportTest, FailuresLeaveNoFileAndKeepAnOldOne)
{
    buildPages(3);
    // no spool
    {
        const QString pdf = out(QStringLiteral("x.pdf"));
        report->Clear();
        EXPECT_EQ(errorOf([&] { report->ExportPDF(pdf); }), 53);
        EXPECT_TRUE(outFiles().isEmpty());
        buildPages(3);
    }
    EXPECT_EQ(errorOf([&] { report->ExportPDF(QString()); }), 52);
    // a folder that does not exist, a name below a file, a folder as the name
    const QString plain = out(QStringLiteral("datei"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(errorOf([&] { report->ExportPDF(out(QStringLiteral("fehlt/x.pdf"))); }), 76);
    EXPECT_EQ(errorOf([&] { report->ExportPDF(plain + QStringLiteral("/x.pdf")); }), 76);
    EXPECT_EQ(errorOf([&] { report->ExportPDF(outDir()); }), 75);
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("datei")});

    // A full disk while writing: no file, and an older file of the name stays as it was.
    const QString pdf = out(QStringLiteral("bericht.pdf"));
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    for (int i = 4; i <= 60; ++i) {
        report->PrintHeader(QStringLiteral("Bericht"), QStringLiteral("Seite %1").arg(i));
        for (int row = 0; row < 40; ++row)
            report->PrintText(2, 2 + row * 0.5f, QStringLiteral("Zeile %1 auf Seite %2 mit etwas Text").arg(row).arg(i));
        report->PrintFooter();
    }
    {
        FileSizeLimit limit(20000);
        EXPECT_EQ(errorOf([&] { report->ExportPDF(pdf); }), 61);
    }
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("alt"));
    EXPECT_EQ(outFiles(), (QStringList{QStringLiteral("bericht.pdf"), QStringLiteral("datei")}));
    // and the control exports again afterwards
    report->ExportPDF(pdf, 1, 2);
    EXPECT_EQ(pdfPages(pdf), 2);
}

// The Save as PDF button: hidden for a new control, shown by the host; its
// dialog's file gets all pages; a failure is reported, not thrown.
TEST_F(ExportTest, SaveAsPdfButton)
{
    buildPages(3);
    auto* save = report->findChild<QToolButton*>(QStringLiteral("Cmd(9)"));
    ASSERT_TRUE(save);
    EXPECT_FALSE(report->ButtonVisible(BTVSavePdf));
    EXPECT_EQ(report->ButtonTooltipText(BTVSavePdf), QStringLiteral("Save as PDF"));
    report->setButtonVisible(BTVSavePdf, true);
    report->resize(800, 600);
    report->show();
    EXPECT_TRUE(save->isVisible());
    EXPECT_GT(save->x(), report->findChild<QToolButton*>(QStringLiteral("Cmd(3)"))->x());

    QSignalSpy errors(report.get(), &varoreport::ErrorOccurred);
    auto answer = [](const QString& file) {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, file] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->stop();
            poll->deleteLater();
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            dialog->selectFile(file);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        poll->start(10);
    };
    const QString pdf = out(QStringLiteral("knopf.pdf"));
    answer(pdf);
    save->click();
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(pagesIn(pdf), (QStringList{"1", "2", "3"}));

    answer(out(QStringLiteral("fehlt/knopf.pdf")));
    save->click();
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 76);
}

// An existing file is written, not swapped for another kind of file: it
// keeps its permissions, a symbolic link keeps pointing where it did and
// its target gets the PDF, a read-only file is refused. A new file gets the
// permissions the umask gives, and the umask is never touched.
TEST_F(ExportTest, AnExistingFileKeepsItsModeAndLinksAreWrittenThrough)
{
    buildPages(2);
    const UmaskGuard mask(027);
    g_umaskCalls = 0;
    report->ExportPDF(out(QStringLiteral("neu.pdf")));
    EXPECT_EQ(modeOf(out(QStringLiteral("neu.pdf"))), mode_t(0640));
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        const QString pdf = out(QStringLiteral("geheim.pdf"));
        writeFile(pdf, "alt", mode);
        report->ExportPDF(pdf);
        EXPECT_EQ(pdfPages(pdf), 2) << std::oct << mode;
        EXPECT_EQ(modeOf(pdf), mode) << std::oct << mode;
    }

    // A relative link, a link to that link, and a link to a file not yet there.
    ASSERT_TRUE(QDir(outDir()).mkdir(QStringLiteral("ablage")));
    const QString stored = out(QStringLiteral("ablage/bericht.pdf"));
    writeFile(stored, "alt", 0600);
    const struct {
        const char* link;
        const char* points;
        const char* reaches;
    } links[] = {
        {"link.pdf", "ablage/bericht.pdf", "ablage/bericht.pdf"},
        {"kette.pdf", "link.pdf", "ablage/bericht.pdf"},
        {"kommt.pdf", "ablage/kommt.pdf", "ablage/kommt.pdf"},
    };
    for (const auto& l : links) {
        const QString link = out(QString::fromLatin1(l.link));
        ASSERT_EQ(::symlink(l.points, QFile::encodeName(link).constData()), 0);
        QFile::remove(out(QString::fromLatin1(l.reaches)));
        if (QString::fromLatin1(l.reaches) == QStringLiteral("ablage/bericht.pdf"))
            writeFile(stored, "alt", 0600);
        report->ExportPDF(link);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(out(QString::fromLatin1(l.points))).absoluteFilePath())
            << l.link;
        EXPECT_EQ(pdfPages(out(QString::fromLatin1(l.reaches))), 2) << l.link;
    }
    EXPECT_EQ(modeOf(stored), mode_t(0600));

    // Read-only, by name and through a link: error 70, the file as it was.
    const QString locked = out(QStringLiteral("gesperrt.pdf"));
    writeFile(locked, "alt", 0444);
    ASSERT_EQ(::symlink("gesperrt.pdf", QFile::encodeName(out(QStringLiteral("zumgesperrten.pdf"))).constData()), 0);
    const QStringList before = outFiles();
    for (const QString& name : {locked, out(QStringLiteral("zumgesperrten.pdf"))}) {
        EXPECT_EQ(errorOf([&] { report->ExportPDF(name); }), 70) << name.toStdString();
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("alt"));
        EXPECT_EQ(modeOf(locked), mode_t(0444));
    }
    EXPECT_EQ(outFiles(), before); // no temporary left
    EXPECT_EQ(g_umaskCalls, 0);
}

// A name as long as a file name may be (255 bytes) is written; the
// temporary beside it does not borrow its length.
TEST_F(ExportTest, NamesUpToTheLongestAFolderTakes)
{
    buildPages(1);
    for (const int length : {248, 251, 255}) {
        const QString name = QString(length - 4, QLatin1Char('b')) + QStringLiteral(".pdf");
        ASSERT_EQ(QFile::encodeName(name).size(), length);
        report->ExportPDF(out(name));
        EXPECT_EQ(pdfPages(out(name)), 1) << length;
        EXPECT_EQ(outFiles(), QStringList{name});
        QFile::remove(out(name));
    }
    // one byte more is the system's refusal, as for any file
    EXPECT_NE(errorOf([&] { report->ExportPDF(out(QString(252, QLatin1Char('b')) + QStringLiteral(".pdf"))); }), 0);
    EXPECT_TRUE(outFiles().isEmpty());
}

struct PlacedWord {
    QString text;
    QPointF topLeft; // points from the sheet's top-left corner
};

// The words of a PDF's first page where pdftotext -bbox finds them.
QList<PlacedWord> wordsOnPage1(const QString& pdf)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(60000))
        return {};
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<PlacedWord> words;
    auto it = word.globalMatch(QString::fromUtf8(run.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(3), QPointF(m.captured(1).toDouble(), m.captured(2).toDouble())});
    }
    return words;
}

// The PDF places everything from the sheet's top-left corner, as the preview
// shows it; PrintIt places it from the corner of the printer's printable
// area. So on paper each word lies right of and below its place in the PDF
// by exactly the printer's unprintable left and top margins.
TEST_F(ExportTest, PositionsInThePdfAndOnPaperDifferByThePrintersMargins)
{
    report->PrintHeader(QStringLiteral("Kassenbericht"), QStringLiteral("Seite 1"), true);
    report->PrintText(2, 5, QStringLiteral("links"));
    report->PrintText(10.5f, 12, QStringLiteral("Mitte"));
    report->PrintText(19, 27, QStringLiteral("unten"));
    report->PrintFooter(QStringLiteral("Fuß"), QStringLiteral("gedruckt"));

    const QString paper = out(QStringLiteral("papier.pdf"));
    VaroReportPrinters printers;
    printers.names = {QStringLiteral("Buero")};
    printers.defaultName = QStringLiteral("Buero");
    printers.prepare = [paper](QPrinter& printer, const QString&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(paper);
    };
    VaroReportPrinters::install(printers);
    report->PrintIt();
    VaroReportPrinters::uninstall();
    const QString file = out(QStringLiteral("datei.pdf"));
    report->ExportPDF(file);

    // The unprintable margins of that printer (a printer writing PDF files
    // through Qt keeps 10 points on every side).
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QPointF margins = printer.pageLayout().paintRectPoints().topLeft();
    EXPECT_EQ(margins, QPointF(10, 10));

    const QList<PlacedWord> printed = wordsOnPage1(paper);
    const QList<PlacedWord> saved = wordsOnPage1(file);
    ASSERT_GE(saved.size(), 8);
    ASSERT_EQ(printed.size(), saved.size());
    for (qsizetype i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(printed[i].text, saved[i].text);
        EXPECT_NEAR(printed[i].topLeft.x() - saved[i].topLeft.x(), margins.x(), 0.05) << saved[i].text.toStdString();
        EXPECT_NEAR(printed[i].topLeft.y() - saved[i].topLeft.y(), margins.y(), 0.05) << saved[i].text.toStdString();
    }
    // In the PDF a text placed 2 cm from the left starts 2 cm (56.7 points)
    // from the sheet's edge; the glyph's own side bearing is the rest.
    for (const PlacedWord& w : saved) {
        if (w.text == QStringLiteral("links")) {
            EXPECT_NEAR(w.topLeft.x(), 2 / 2.54 * 72, 1.0);
        }
    }
}

} // namespace
