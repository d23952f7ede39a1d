#include "varoreporttestsupport.h"
#include "filesizelimit.h"
#include "pdftools.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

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

} // namespace
