/*
 * Checks the about box, the tag-formatted text printer and the about page of system facts. Drawing
 * is captured by painting into a QPicture and replaying it onto a RecordingDevice. words() turns
 * the recorded text runs into styled pieces numbered by line, and the tests compare those pieces
 * with what the tags should give. The about box tests drive hover and clicks with real events and
 * catch opened links through the opener hook. The about page tests compare its lines with facts
 * read here from the account database, /etc/os-release and uname.
 */
#include "recordingpainter.h"
#include "printtag.h"
#include "sysinfo.h"
#include "varoreportabout.h"
#include "varoreportpages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QFile>
#include <gtest/gtest.h>

#include <optional>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Replays the picture onto a recording device and returns the text runs its engine collected.
std::vector<TextRun> record(const QPicture& picture)
{
    RecordingDevice device;
    QPainter painter(&device);
    painter.drawPicture(0, 0, picture);
    painter.end();
    return device.engine.runs;
}

// printTag draws into a QPicture first, so the same recorder serves it and the about box's message
// pictures.
std::vector<TextRun> printTagRuns(int width, const QFont& font, const QString& text)
{
    QPicture picture;
    QPainter painter(&picture);
    varo::printTag(painter, width, font, text);
    painter.end();
    return record(picture);
}

struct Style {
    bool bold, italic, underline;
};

Style styleOf(const TextRun& run)
{
    return {run.font.bold(), run.font.italic(), run.font.underline()};
}

// Pieces that are not blanks, with their style and line (by their baseline).
struct Piece {
    QString text;
    bool bold, italic, underline;
    int line;
    bool operator==(const Piece&) const = default;
};

std::vector<Piece> words(const std::vector<TextRun>& runs)
{
    std::vector<Piece> out;
    std::vector<qreal> baselines;
    for (const TextRun& r : runs) {
        if (r.text.trimmed().isEmpty())
            continue;
        if (baselines.empty() || r.at.y() > baselines.back() + 0.5)
            baselines.push_back(r.at.y());
        const Style s = styleOf(r);
        out.push_back({r.text, s.bold, s.italic, s.underline, int(baselines.size()) - 1});
    }
    return out;
}

void PrintTo(const Piece& p, std::ostream* os)
{
    *os << p.text.toStdString() << (p.bold ? " B" : "") << (p.italic ? " I" : "") << (p.underline ? " U" : "")
        << " line " << p.line;
}

QFont plainFont()
{
    return QFont(QStringLiteral("Arial"), 10);
}

TEST(AboutBox, VersionAndTitle)
{
    EXPECT_EQ(varo::libraryVersionText(), QStringLiteral("Version: 1.04"));
    varo::FrmAbout about;
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("LVersion"))->text(), QStringLiteral("Version: 1.04"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("LTitle"))->text(), QStringLiteral("varoreportv104"));
    // The second paragraph begins with the title, quoted and bold.
    const std::vector<Piece> second = words(record(about.messagePicture(1)));
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front(), (Piece{QStringLiteral("\"varoreportv104\""), true, false, false, 0}));
    EXPECT_FALSE(words(record(about.messagePicture(0))).empty());
}

TEST(PrintTag, TagsInAnyCaseSwitchStyles)
{
    // Tags match in any letter case and need not nest. <U> opened inside <i> makes "four" italic
    // and underlined; </I> ends only the italic, so "five" stays underlined; the last <b> is never
    // closed and still applies to "six".
    const auto runs = printTagRuns(2000, plainFont(),
                                   QStringLiteral("one <B>two</b> <i>three <U>four</I> five</u> <b>six"));
    const std::vector<Piece> expected = {
        {QStringLiteral("one"), false, false, false, 0},  {QStringLiteral("two"), true, false, false, 0},
        {QStringLiteral("three"), false, true, false, 0}, {QStringLiteral("four"), false, true, true, 0},
        {QStringLiteral("five"), false, false, true, 0},  {QStringLiteral("six"), true, false, false, 0},
    };
    EXPECT_EQ(words(runs), expected);
    // The words follow one another on the line.
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_GT(runs[i].at.x(), runs[i - 1].at.x());
}

TEST(PrintTag, TagsBecomeMarks)
{
    // Each of the six tags becomes its own control character, and a closing tag maps to the
    // character after its opening one.
    EXPECT_EQ(varo::tagsToMarks(QStringLiteral("<B>a</b><u>b</U><I>c</i>")),
              QStringLiteral("\x01" "a\x02\x03" "b\x04\x05" "c\x06"));
}

TEST(PrintTag, WordsWrapAtTheEdgeAndAnOverwideWordStandsAlone)
{
    const QFont font = plainFont();
    const QFontMetrics fm(font);
    // Room for "aaa bbb" but not for " ccc" after it.
    const int width = fm.horizontalAdvance(QStringLiteral("aaa bbb")) + fm.horizontalAdvance(QStringLiteral("c"));
    const auto runs = printTagRuns(width, font, QStringLiteral("aaa bbb ccc dddddddddddddddddddddddddd eee"));
    const std::vector<Piece> expected = {
        {QStringLiteral("aaa"), false, false, false, 0},
        {QStringLiteral("bbb"), false, false, false, 0},
        {QStringLiteral("ccc"), false, false, false, 1},
        {QStringLiteral("dddddddddddddddddddddddddd"), false, false, false, 2},
        {QStringLiteral("eee"), false, false, false, 3},
    };
    EXPECT_EQ(words(runs), expected);
    // Every line starts at the left edge.
    for (const TextRun& r : runs) {
        if (r.text == QStringLiteral("ccc") || r.text.startsWith(QLatin1Char('d')) || r.text == QStringLiteral("eee")) {
            EXPECT_EQ(r.at.x(), 0);
        }
    }
}

TEST(PrintTag, StyleSwitchInsideAWordKeepsItOnTheLine)
{
    const QFont font = plainFont();
    const QFontMetrics fm(font);
    QFont bold = font;
    bold.setBold(true);
    const int width = fm.horizontalAdvance(QStringLiteral("xx ")) + QFontMetrics(bold).horizontalAdvance(QStringLiteral("word")) + 2;
    const auto pieces = words(printTagRuns(width, font, QStringLiteral("xx <b>word</b>, yy")));
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[1], (Piece{QStringLiteral("word"), true, false, false, 0}));
    EXPECT_EQ(pieces[2], (Piece{QStringLiteral(","), false, false, false, 0}));
    EXPECT_EQ(pieces[3].line, 1);
}

TEST(PrintTag, BlankTextDrawsNothing)
{
    // Blanks only, or no text at all, give no run, not even an empty one.
    EXPECT_TRUE(printTagRuns(300, plainFont(), QStringLiteral("   ")).empty());
    EXPECT_TRUE(printTagRuns(300, plainFont(), QString()).empty());
}

QColor textColour(QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

void moveOver(QWidget* w)
{
    // A buttonless move at (2, 2), sent straight to the widget, drives the hover handling without
    // a real cursor.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

TEST(AboutBox, LinksColourOnHoverAndOpenThroughTheHook)
{
    QList<QUrl> opened;
    // The hook catches every URL the box opens, so no browser or mail program starts. It is reset
    // only after the box is destroyed at the end of the block.
    varo::setUrlOpener([&opened](const QUrl& url) { opened.append(url); });
    {
        varo::FrmAbout about;
        about.show();
        auto* url = about.findChild<QLabel*>(QStringLiteral("LURL"));
        auto* mail = about.findChild<QLabel*>(QStringLiteral("LEmail"));
        ASSERT_TRUE(url && mail);
        EXPECT_EQ(url->toolTip(), QStringLiteral("Click here to visit my homepage..."));
        EXPECT_EQ(mail->toolTip(), QStringLiteral("Click here to send a email message..."));
        const QColor blue(0, 0, 255); // colour value 16711680
        const QColor black(0, 0, 0);

        // Hover colours only one link at a time: moving onto the other link moves the blue, and
        // moving onto the title or the window leaves both black.
        moveOver(mail);
        EXPECT_EQ(textColour(mail), blue);
        EXPECT_EQ(textColour(url), black);
        moveOver(url);
        EXPECT_EQ(textColour(mail), black);
        EXPECT_EQ(textColour(url), blue);
        moveOver(about.findChild<QLabel*>(QStringLiteral("LTitle")));
        EXPECT_EQ(textColour(url), black);
        EXPECT_EQ(textColour(mail), black);
        moveOver(url);
        moveOver(&about);
        EXPECT_EQ(textColour(url), black);

        // Each link label and the picture beside it open the same target: both web clicks give
        // webUrl(), and both mail clicks give the same mailto URL.
        QTest::mouseClick(url, Qt::LeftButton);
        QTest::mouseClick(about.findChild<QLabel*>(QStringLiteral("imgNet(0)")), Qt::LeftButton);
        QTest::mouseClick(mail, Qt::LeftButton);
        QTest::mouseClick(about.findChild<QLabel*>(QStringLiteral("imgNet(1)")), Qt::LeftButton);
        ASSERT_EQ(opened.size(), 4);
        EXPECT_EQ(opened[0], varo::FrmAbout::webUrl());
        EXPECT_EQ(opened[1], varo::FrmAbout::webUrl());
        EXPECT_EQ(opened[2].scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(opened[3], opened[2]);
        EXPECT_TRUE(about.isVisible()); // a link click does not close the window
    }
    varo::setUrlOpener({});
}

TEST(AboutBox, AClickOnTheMessageOrAKeyClosesIt)
{
    varo::FrmAbout about;
    about.show();
    // A click on the message picture hides the box; shown again, a key such as A hides it as well.
    QTest::mouseClick(about.findChild<QWidget*>(QStringLiteral("PicMessage(0)")), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    about.show();
    QTest::keyClick(&about, Qt::Key_A);
    EXPECT_FALSE(about.isVisible());
}

TEST(AboutPage, ListCfgLines)
{
    varo::SystemFacts facts;
    facts.osType = QStringLiteral("Linux");
    facts.version = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    facts.build = QStringLiteral("6.1.0-18-amd64 #1 SMP");
    facts.cpuCount = 2;
    facts.cpuName = QStringLiteral("x86_64");
    facts.totalPhysicalKb = 16318464;
    facts.freePhysicalKb = 912;
    facts.virtualKb = 8159232;
    facts.pagingKb = 1048572;
    facts.freePagingKb = 0;
    // 16318464 is written as 16.318.464, with dots between groups of three. A free paging value of
    // 0 is written without "kb". Company and user name, left unset in facts, show their fallback
    // texts.
    const QStringList expected = {
        QStringLiteral("OS Type: Linux"),
        QStringLiteral("Version: Debian GNU/Linux 12 (bookworm)"),
        QStringLiteral("Build  : 6.1.0-18-amd64 #1 SMP"),
        QStringLiteral("Cpu Type: 2  x86_64  Processor"),
        QStringLiteral("Company: Not listed..."),
        QStringLiteral("UserName: Not on network..."),
        QStringLiteral("Total Physical Memory: 16.318.464 kb"),
        QStringLiteral("Free Physical Memory: 912 kb"),
        QStringLiteral("Virtual Memory: 8.159.232 kb"),
        QStringLiteral("Paging Memory: 1.048.572 kb"),
        QStringLiteral("Free Paging Memory: 0"),
    };
    EXPECT_EQ(varo::configLines(facts), expected);
}

TEST(AboutPage, MeminfoFields)
{
    // A value is the number after the key's colon, without the kB unit. A key missing from the
    // text gives no value rather than 0, which keeps it apart from SwapTotal's real 0.
    const QString meminfo = QStringLiteral("MemTotal:       16318464 kB\nMemFree:          912 kB\nSwapTotal:             0 kB\n");
    EXPECT_EQ(varo::meminfoField(meminfo, QStringLiteral("MemTotal")), 16318464);
    EXPECT_EQ(varo::meminfoField(meminfo, QStringLiteral("MemFree")), 912);
    EXPECT_EQ(varo::meminfoField(meminfo, QStringLiteral("SwapTotal")), 0);
    EXPECT_FALSE(varo::meminfoField(meminfo, QStringLiteral("CommitLimit")).has_value());
}

TEST(AboutPage, UserNameIsTheAccountsFullName)
{
    // The full name is the GECOS field up to its first comma, trimmed; when nothing is left there
    // is no name.
    const struct {
        const char* gecos;
        std::optional<QString> name;
    } cases[] = {
        {"Anna Schmidt,Raum 2,0711 123,", QStringLiteral("Anna Schmidt")},
        {"Jürgen Groß", QStringLiteral("Jürgen Groß")},
        {"  Max Muster  ,,,", QStringLiteral("Max Muster")},
        {",,,", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varo::accountFullName(QString::fromUtf8(c.gecos)), c.name) << c.gecos;

    // This machine's account, read here from the account database directly.
    std::optional<QString> expected;
    // The same rule, applied to this process's own account entry, gives the expected name, which
    // may be none.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_gecos) {
        const QString name = QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        if (!name.isEmpty())
            expected = name;
    }
    EXPECT_EQ(varo::currentSystemFacts().userName, expected);
    // Entry 5 of configLines is the UserName line, so "Not on network..." shows there when the
    // account has no full name.
    const QString line = varo::configLines(varo::currentSystemFacts()).at(5);
    EXPECT_EQ(line, QStringLiteral("UserName: ") + expected.value_or(QStringLiteral("Not on network...")));
}

TEST(AboutPage, ShowsThisSystemHonestly)
{
    varo::PropAbout page;
    EXPECT_EQ(page.windowTitle(), QStringLiteral("About..."));
    auto* list = page.findChild<QListWidget*>(QStringLiteral("ListCfg"));
    ASSERT_TRUE(list);
    // Eleven entries, as configLines gives; the page reads the real machine, so a Linux host is
    // expected.
    ASSERT_EQ(list->count(), 11);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("OS Type: Linux"));
    EXPECT_TRUE(list->item(3)->text().endsWith(QStringLiteral("  Processor")));
    EXPECT_TRUE(list->item(6)->text().startsWith(QStringLiteral("Total Physical Memory: ")));
    // The distribution as /etc/os-release names it, and the running kernel.
    QFile osRelease(QStringLiteral("/etc/os-release"));
    if (osRelease.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString pretty;
        // mid(12) drops the 12 characters of "PRETTY_NAME=", and the quotes around the value are
        // removed too.
        for (const QString& l : QString::fromUtf8(osRelease.readAll()).split(QLatin1Char('\n')))
            if (l.startsWith(QStringLiteral("PRETTY_NAME=")))
                pretty = l.mid(12).remove(QLatin1Char('"'));
        // A system without /etc/os-release or without a PRETTY_NAME entry skips this check.
        if (!pretty.isEmpty()) {
            EXPECT_EQ(list->item(1)->text(), QStringLiteral("Version: ") + pretty);
        }
    }
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    // The build entry must begin with the kernel release uname reports; whatever follows is not
    // checked.
    EXPECT_TRUE(list->item(2)->text().startsWith(QStringLiteral("Build  : ") + QString::fromLocal8Bit(names.release)))
        << list->item(2)->text().toStdString();
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("LVersion"))->text(), QStringLiteral("Version: 1.04"));
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("LApp"))->text(), QStringLiteral("varoreportv104"));
    EXPECT_FALSE(page.findChild<QPlainTextEdit*>(QStringLiteral("TxtDescr"))->toPlainText().isEmpty());
}

} // namespace
