/*
 * Tests the PDF save and mail actions of the vorschau preview window against test doubles.
 * ReportTest supplies printers, message boxes and a failure log. PdfTest registers the preview in
 * WindowRegistry and opens it. answerDialog makes the next file dialog return a chosen path and
 * keeps the request, so that its caption, start folder and pattern can be checked. Saved files are
 * read back with pdfPages, pdfInfo and pdfText. MailTest puts a shell script named xdg-email first
 * on PATH to record the arguments it gets. The last test creates and removes hand-over folders in
 * a temporary folder.
 */
#include "filedialog.h"
#include "mailer.h"
#include "pdfexport.h"
#include "reportfixture.h"
#include "vorschau.h"
#include "windows.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace reporttest;
using reports::vorschau;

namespace {

class PdfTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The registry is cleared first, so that no window factory from an earlier test is still
        // registered.
        store::WindowRegistry::instance().clear();
        store::WindowRegistry::instance().registerWindow(
            QStringLiteral("vorschau"), [this] { return new vorschau(s); }, store::WindowRegistry::ShowMode::Reopen);
        ASSERT_TRUE(out.isValid());
    }
    void TearDown() override
    {
        platform::FileDialogs::clearHook();
        // The space override goes back to 0, which later saves in this file treat as "no limit".
        reports::setPdfSpaceLeftForTests(0);
        store::WindowRegistry::instance().clear();
        ReportTest::TearDown();
    }
    vorschau* open()
    {
        s.letzte_ausgabe = 10;
        return qobject_cast<vorschau*>(store::WindowRegistry::instance().show(QStringLiteral("vorschau")));
    }
    // The file dialog answers `path` and remembers what it was asked.
    void answerDialog(const QString& path)
    {
        // path is captured by value, and `asked` is overwritten by each dialog call.
        platform::FileDialogs::setHook([this, path](const platform::FileDialogRequest& r) {
            asked = r;
            return path;
        });
    }
    QStringList filesIn(const QString& folder) const
    {
        // Hidden files are included, so that a leftover temporary file from a save would also be
        // counted.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The action is triggered directly, without going through the menu or the keyboard.
    static void save(vorschau* v) { v->findChild<QAction*>(QStringLiteral("savePdf"))->trigger(); }

    QTemporaryDir out;
    platform::FileDialogRequest asked;
};

} // namespace

TEST_F(PdfTest, SavesThePagesPrintingPutsOnPaperOnce)
{
    eveningWithLines(80); // three pages
    // Two copies are set for printing, yet the PDF must still hold each page once.
    s.kopien = 2;
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    // After this click the preview is on page 2. The save below must not change that page.
    v->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    const QString target = out.filePath(QStringLiteral("Abrechnung.pdf"));
    answerDialog(target);
    save(v);
    EXPECT_TRUE(answers->failures().isEmpty());

    // The dialog proposed the documents folder and "<job name> <date>.pdf".
    EXPECT_EQ(asked.caption, QStringLiteral("Als PDF speichern"));
    // startFolder carries the whole proposed path, file name included.
    EXPECT_EQ(QFileInfo(asked.startFolder).fileName(),
              QStringLiteral("Abrechnung Schießabend %1.pdf").arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // If the documents folder does not exist, the proposal falls back to the home folder.
    EXPECT_EQ(QFileInfo(asked.startFolder).absolutePath(),
              QDir(documents).exists() ? documents : QDir::homePath());
    EXPECT_EQ(asked.pattern, QStringLiteral("*.pdf"));

    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(filesIn(out.path()), QStringList{"Abrechnung.pdf"});
    EXPECT_EQ(pdfPages(target), 3);
    // 21 × 29 cm, in whole points as the printer's jobs have it.
    EXPECT_EQ(pdfInfo(target, QStringLiteral("Page size")), QStringLiteral("595 x 822 pts"));
    EXPECT_EQ(pdfInfo(target, QStringLiteral("Title")), QStringLiteral("Zielkasse - Abrechnung Schießabend"));
    EXPECT_EQ(pdfInfo(target, QStringLiteral("Creator")), QStringLiteral("Zielkasse V1.0"));
    const QStringList fonts = testpdf::pdfFontRows(target);
#ifdef Q_OS_WIN
    // Windows has Arial itself.
    EXPECT_TRUE(fonts.join(u'\n').contains(QStringLiteral("Arial"))) << fonts.join(u'\n').toStdString();
#else
    EXPECT_TRUE(fonts.join(u'\n').contains(QStringLiteral("Liberation"))) << fonts.join(u'\n').toStdString();
#endif
    for (const QString& row : fonts) {
        // The fifth column from the end is the embedded flag, and it must be "yes" for every font
        // row.
        const QStringList columns = row.simplified().split(u' ');
        EXPECT_EQ(columns.value(columns.size() - 5), QStringLiteral("yes")) << row.toStdString(); // emb
    }
    // Nothing went to a printer; the preview still shows page 2.
    EXPECT_TRUE(printers->jobs().isEmpty());
    EXPECT_EQ(v->akt_seite(), 2);
    EXPECT_EQ(v->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("Seite 2/3"));

    // The same text as printing puts on paper, once.
    s.kopien = 1;
    // One printed copy gives the paper text that the saved PDF is compared with.
    v->findChild<QAction*>(QStringLiteral("druck"))->trigger();
    ASSERT_EQ(printers->jobs().size(), 1);
    const QString saved = pdfText(target);
    EXPECT_TRUE(saved.contains(QStringLiteral("Ausgabe Schießabend Lang vom 01.03.2004")));
    EXPECT_TRUE(saved.contains(QStringLiteral("Schütze 80")));
    EXPECT_EQ(saved, pdfText(printers->jobs().at(0)));
    // The busy cursor set during saving must be removed again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PdfTest, MenuEntryShortcutAndToolButton)
{
    eveningWithLines(2);
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    // "Als PDF speichern…" and "Per E-Mail senden…" follow "Drucken"; the indexed entries stay.
    auto* menu = v->findChild<QMenu*>(QStringLiteral("Ausgaben"));
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries, QStringList({"Preview", "Drucken", "Als PDF speichern…", "Per E-Mail senden…", "-", "E&xit"}));
    EXPECT_EQ(v->findChild<QAction*>(QStringLiteral("Ausgaben(3)"))->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(v->findChild<QAction*>(QStringLiteral("savePdf"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    // The tool button stands right after the print button and has the menu entry's name.
    auto* toolbar = v->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    QStringList keys;
    for (QAction* a : toolbar->actions())
        keys << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    // Only the first six tools are compared: the PDF button comes right after the print button,
    // and there is a separator before "prs".
    EXPECT_EQ(keys.mid(0, 6), QStringList({"exit", "-", "druck", "pdf", "-", "prs"}));
    QWidget* button = toolbar->widgetForAction(toolbar->findChild<QAction*>(QStringLiteral("pdf")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Als PDF speichern…"));
    // It lies left of the page buttons.
    EXPECT_LT(button->geometry().right(), v->findChild<QPushButton*>(QStringLiteral("Command3"))->x());

    int n = 0;
    // Case 0 clicks the tool button. Case 1 presses Ctrl+S, which needs the window to be active
    // first.
    for (const auto how : {0, 1}) {
        const QString target = out.filePath(QStringLiteral("weg%1.pdf").arg(++n));
        answerDialog(target);
        if (how == 0) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            v->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(v));
            QTest::keyClick(v, Qt::Key_S, Qt::ControlModifier);
        }
        EXPECT_EQ(pdfPages(target), 1) << how;
    }
    // A name without extension gets ".pdf"; a cancelled dialog writes nothing.
    answerDialog(out.filePath(QStringLiteral("ohne")));
    save(v);
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("ohne.pdf"))));
    answerDialog(QString());
    save(v);
    // weg1.pdf, weg2.pdf and ohne.pdf make three files, and the cancelled dialog adds none.
    EXPECT_EQ(filesIn(out.path()).size(), 3);
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(PdfTest, AnExistingFileIsReplacedOnlyAfterAQuestion)
{
    eveningWithLines(2);
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    const QString target = out.filePath(QStringLiteral("da.pdf"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
    }
    answerDialog(target);
    // The answer is queued before save because the question is asked during the save.
    messages->queue(platform::MsgAnswer::No);
    save(v);
    ASSERT_EQ(messages->shown().size(), 1);
    EXPECT_EQ(messages->shown().at(0).icon, platform::MsgIcon::Question);
    EXPECT_EQ(messages->shown().at(0).buttons, platform::MsgButtons::YesNo);
    EXPECT_TRUE(messages->shown().at(0).text.contains(QDir::toNativeSeparators(target)));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After "No" the old bytes remain.
    EXPECT_EQ(f.readAll(), QByteArray("alt"));
    f.close();

    messages->queue(platform::MsgAnswer::Yes);
    save(v);
    EXPECT_EQ(messages->shown().size(), 2);
    EXPECT_EQ(pdfPages(target), 1);
    // After "Yes" the file is replaced, and no temporary file is left beside it.
    EXPECT_EQ(filesIn(out.path()), QStringList{"da.pdf"});
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST_F(PdfTest, AFailureLeavesNoFileAndThePreviewUsable)
{
    eveningWithLines(80);
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    // A folder named like a PDF provides the "is a folder" case.
    QDir(out.path()).mkdir(QStringLiteral("ordner.pdf"));
    struct Case {
        const char* what;
        QString path;
        qint64 space;
        int number;
        const char* says;
    };
    const Case cases[] = {
        {"full disk", out.filePath(QStringLiteral("voll.pdf")), 4000, 61, "nicht genug Platz"},
        {"no such folder", out.filePath(QStringLiteral("fehlt/x.pdf")), 0, 76, "gibt es nicht"},
        {"a folder", out.filePath(QStringLiteral("ordner.pdf")), 0, 75, "ist ein Ordner"},
        {"name too long", out.filePath(QString(300, QLatin1Char('n')) + QStringLiteral(".pdf")), 0, 52, "zu lang"},
    };
    int failures = 0;
    for (const Case& c : cases) {
        // In the first case a small space limit makes the save run out of room. The other cases
        // use 0, meaning no limit.
        reports::setPdfSpaceLeftForTests(c.space);
        answerDialog(c.path);
        save(v);
        // Each failing save adds exactly one failure, with the number and text expected for its
        // case.
        ASSERT_EQ(answers->failures().size(), ++failures) << c.what;
        const faultdesk::Failure& f = answers->failures().last();
        EXPECT_EQ(f.number, c.number) << c.what;
        EXPECT_TRUE(f.description.contains(QString::fromUtf8(c.says))) << c.what << ": " << f.description.toStdString();
        EXPECT_EQ(f.module, QStringLiteral("vorschau"));
        // No file may be left behind, not even a partly written one. The ordner.pdf folder is not
        // listed, because only files are counted.
        EXPECT_EQ(filesIn(out.path()), QStringList()) << c.what;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.what;
        EXPECT_TRUE(v->isVisible());
    }
    // Still usable: the next save works, and so do the page buttons.
    reports::setPdfSpaceLeftForTests(0);
    answerDialog(out.filePath(QStringLiteral("gut.pdf")));
    save(v);
    EXPECT_EQ(pdfPages(out.filePath(QStringLiteral("gut.pdf"))), 3);
    v->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    EXPECT_EQ(v->akt_seite(), 3);
    EXPECT_EQ(answers->failures().size(), failures);
}

namespace {

// A stand-in for xdg-email on the path: it records its arguments and the
// attached file's first bytes, and ends with the exit code given.
class MailTest : public PdfTest {
protected:
    void SetUp() override
    {
        PdfTest::SetUp();
        ASSERT_TRUE(bin.isValid());
        // PATH is saved here because standIn and the tests change it, and TearDown restores it.
        oldPath = qgetenv("PATH");
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        PdfTest::TearDown();
    }
    void standIn(int exitCode)
    {
        QFile script(bin.filePath(QStringLiteral("xdg-email")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line into "args" and then exits with the
        // given code.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1\"\n"
                                    "exit %2\n")
                         .arg(bin.filePath(QStringLiteral("args")))
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // bin comes first so that this xdg-email is found, and /usr/bin:/bin keep sh and printf
        // available.
        qputenv("PATH", bin.path().toUtf8() + ":/usr/bin:/bin");
    }
    QStringList recordedArgs()
    {
        QFile f(bin.filePath(QStringLiteral("args")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    static void send(vorschau* v) { v->findChild<QAction*>(QStringLiteral("sendPdf"))->trigger(); }

    QTemporaryDir bin;
    QByteArray oldPath;
};

} // namespace

TEST_F(MailTest, TheMailProgramGetsThePdfAttached)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the Windows build hands the PDF to Simple MAPI, not to xdg-email; no MAPI mail program here "
                    "records what it gets";
#endif
    eveningWithLines(40);
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    standIn(0);
    send(v);
    // QTRY polls while the event loop runs, for up to 20 s, until all five arguments have been
    // written.
    QTRY_VERIFY_WITH_TIMEOUT(recordedArgs().size() == 5, 20000);
    const QStringList args = recordedArgs();
    EXPECT_EQ(args.mid(0, 4), QStringList({"--utf8", "--subject", "Zielkasse - Abrechnung Schießabend", "--attach"}));
    const QFileInfo pdf(args.value(4));
    EXPECT_EQ(pdf.fileName(),
              QStringLiteral("Abrechnung Schießabend %1.pdf").arg(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_EQ(pdfPages(pdf.filePath()), 2);
    // A private folder of its own in the temporary folder.
    const QFileInfo folder(pdf.absolutePath());
    // The PDF lies in a folder of its own directly inside the temporary folder.
    EXPECT_EQ(folder.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // Group and others must not be able to read or enter that folder.
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
    // The stand-in took it: no message.
    QTest::qWait(0);
    EXPECT_TRUE(messages->shown().isEmpty());
    EXPECT_TRUE(answers->failures().isEmpty());
    QDir(pdf.absolutePath()).removeRecursively();
}

TEST_F(MailTest, WithoutAMailProgramTheMessageSaysWhereThePdfIs)
{
    eveningWithLines(2);
    vorschau* v = open();
    ASSERT_NE(v, nullptr);
    // In the "present" case the script exits with 3. In the other case PATH points only to a
    // folder that does not exist, so no xdg-email is found at all.
    for (const bool present : {true, false}) {
#ifdef Q_OS_WIN
        // Simple MAPI: the test runner keeps Wine's MAPI32.DLL from loading.
        if (present)
            continue;
#endif
        messages->clear();
        if (present) {
            standIn(3); // xdg-email found no mail program
        } else {
            qputenv("PATH", bin.path().toUtf8() + "/leer");
        }
        send(v);
        QTRY_VERIFY_WITH_TIMEOUT(messages->shown().size() == 1, 20000);
        const platform::MsgRequest& m = messages->shown().at(0);
        EXPECT_EQ(m.icon, platform::MsgIcon::Information);
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Es konnte kein E-Mail-Programm gestartet werden."))) << present;
        // PATH is restored before the next case, whether or not the checks above passed.
        qputenv("PATH", oldPath);
        // The last line of the message is the path of the PDF, and that file must still exist and
        // hold one page.
        const QString path = m.text.section(u'\n', -1);
        EXPECT_TRUE(path.endsWith(QStringLiteral(".pdf"))) << path.toStdString();
        EXPECT_EQ(pdfPages(path), 1) << present;
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
    }
    EXPECT_TRUE(answers->failures().isEmpty());
}

TEST(MailFolders, HandOverFoldersOlderThanADayGoAndNothingElse)
{
    QTemporaryDir temp;
    QTemporaryDir outside;
    ASSERT_TRUE(temp.isValid() && outside.isValid());
    const QDir dir(temp.path());
    auto write = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    };
    const QString kept = outside.filePath(QStringLiteral("bleibt.pdf"));
    write(kept);

    // As "Per E-Mail senden…" leaves them: private, one with its PDF, one emptied.
    QString error;
    // Two hand-over folders are made in the test's own temporary folder. One of them will get a
    // PDF and the other stays empty.
    const QString withPdf = platform::mail::makeHandOverFolder(&error, temp.path());
    ASSERT_FALSE(withPdf.isEmpty()) << error.toStdString();
    const QString empty = platform::mail::makeHandOverFolder(&error, temp.path());
    ASSERT_FALSE(empty.isEmpty()) << error.toStdString();
    EXPECT_NE(withPdf, empty);
    EXPECT_EQ(QFileInfo(withPdf).dir().absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(withPdf).fileName().startsWith(QStringLiteral("zielkasse-")));
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
#ifndef Q_OS_WIN
    // (On Windows the user's temporary folder is private as a whole.)
    EXPECT_EQ(QFileInfo(withPdf).permissions() & all,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#else
    Q_UNUSED(all);
#endif
    write(QDir(withPdf).filePath(QStringLiteral("Abrechnung Schießabend 2026-03-07.pdf")));
    // A link inside goes as a link; what it points to stays.
    ASSERT_TRUE(QFile::link(kept, QDir(withPdf).filePath(QStringLiteral("verweis.pdf"))));

    // Not ours to remove: other names, a file, a link of the right name to a
    // folder elsewhere, a folder holding a folder.
    ASSERT_TRUE(dir.mkdir(QStringLiteral("zielkasse-abc")));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("anderes-ABCdef")));
    write(dir.filePath(QStringLiteral("zielkasse-Datei1")));
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath(QStringLiteral("zielkasse-Link12"))));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("zielkasse-Tief12/innen")));
    const QStringList untouched = {"anderes-ABCdef", "zielkasse-Datei1", "zielkasse-Link12", "zielkasse-Tief12",
                                   "zielkasse-abc"};

    const QDateTime now = QDateTime::currentDateTime();
    // Within a day everything stays.
    EXPECT_EQ(platform::mail::removeOldHandOverFolders(now.addSecs(23 * 3600), temp.path()), 0);
    EXPECT_TRUE(QFileInfo::exists(withPdf));
    EXPECT_TRUE(QFileInfo::exists(empty));
    // A day later the two folders go, with the PDF and the link in one of them.
    EXPECT_EQ(platform::mail::removeOldHandOverFolders(now.addSecs(25 * 3600), temp.path()), 2);
    QStringList left = dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, untouched);
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("zielkasse-Tief12/innen"))));
}
