// A host may delete the control while one of the control's modal dialogs is
// open (a timer, a closing form). The dialog goes with the control and the
// call that opened it returns without touching the control again. These run
// under AddressSanitizer, which catches any use of the freed control.
#include "cprinter.h"
#include "cprinterdialog.h"
#include "varoreportprinters.h"
#include "varoreporttestsupport.h"
#include "pdftools.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

class DialogLifetimeTest : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(m_out.isValid());
        output = m_out.filePath(QStringLiteral("gedruckt.pdf"));
        VaroReportPrinters printers;
        printers.names = {QStringLiteral("Buero")};
        printers.defaultName = QStringLiteral("Buero");
        const QString out = output;
        printers.prepare = [out](QPrinter& printer, const QString&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
        };
        VaroReportPrinters::install(printers);
        cPrinterDialog::setAnswer({});
        for (int i = 1; i <= 2; ++i) {
            report->PrintHeader(QStringLiteral("Bericht"), QStringLiteral("Seite %1").arg(i));
            report->PrintText(2, 5, QStringLiteral("Inhalt%1").arg(i));
            report->PrintFooter();
        }
        report->resize(640, 480);
        report->show();
    }
    void TearDown() override
    {
        VaroReportPrinters::uninstall();
        ReportFixture::TearDown();
    }
    QToolButton* cmd(int i) const { return report->findChild<QToolButton*>(QStringLiteral("Cmd(%1)").arg(i)); }
    QString outFile(const QString& name) const { return m_out.filePath(name); }

    // Once a modal dialog of type Dialog is up, runs work on it from a timer:
    // the control's dialogs are left as a user leaves them, by the event loop.
    template <typename Dialog>
    void whenOpen(std::function<void(Dialog*)> work)
    {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, work] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            opened = dialog;
            work(dialog);
        });
        poll->start(10);
    }
    template <typename Dialog>
    void deleteControlWhenOpen()
    {
        whenOpen<Dialog>([this](Dialog*) { report.reset(); });
    }

    QString output;
    QPointer<QWidget> opened;

private:
    QTemporaryDir m_out;
};

TEST_F(DialogLifetimeTest, SaveAsPdfDialog)
{
    report->setButtonVisible(BTVSavePdf, true);
    deleteControlWhenOpen<QFileDialog>();
    QTest::mouseClick(cmd(BTVSavePdf), Qt::LeftButton);
    EXPECT_FALSE(report);
    EXPECT_TRUE(opened.isNull()); // it went with the control
    EXPECT_TRUE(QDir(QFileInfo(output).path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(DialogLifetimeTest, PrintDialog)
{
    deleteControlWhenOpen<QPrintDialog>();
    QTest::mouseClick(cmd(BTVPrint), Qt::LeftButton);
    EXPECT_FALSE(report);
    EXPECT_TRUE(opened.isNull());
    EXPECT_FALSE(QFile::exists(output)); // nothing printed
}

// The printer's properties, owned by the control itself, and owned by a form
// whose control is deleted before the user confirms.
TEST_F(DialogLifetimeTest, PrinterPropertiesDialog)
{
    deleteControlWhenOpen<QDialog>();
    cPrinter().ShowPrinterProperties(QStringLiteral("Buero"), report.get());
    EXPECT_FALSE(report);
    EXPECT_TRUE(opened.isNull());

    QWidget form;
    report = std::make_unique<varoreport>(&form);
    auto* other = new varoreport(&form);
    form.show();
    bool confirmed = false;
    whenOpen<QDialog>([this, &confirmed](QDialog* dialog) {
        report.reset();
        if (auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")))
            sizes->setCurrentIndex(sizes->findText(QStringLiteral("A5"), Qt::MatchStartsWith));
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) {
                ok->click();
                confirmed = true;
            }
        }
    });
    cPrinter().ShowPrinterProperties(QStringLiteral("Buero"), &form);
    EXPECT_FALSE(report);
    EXPECT_TRUE(confirmed);
    // The control still on the form took the paper chosen.
    other->PrintHeader(QStringLiteral("Bericht"), QStringLiteral("Seite 1"));
    other->PrintFooter();
    other->PrintIt();
    EXPECT_EQ(testpdf::pdfInfo(output, QStringLiteral("Page size")), QStringLiteral("420 x 595 pts (A5)"));
}

TEST_F(DialogLifetimeTest, AboutBox)
{
    deleteControlWhenOpen<QDialog>();
    report->AboutBox();
    EXPECT_FALSE(report);
    EXPECT_TRUE(opened.isNull());
}

} // namespace
