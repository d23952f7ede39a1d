/*
 * Tests the hooks that let message boxes and file dialogs answer without a window, and the
 * painting and BGR colour conversion of FramedLabel.
 */
#include "filedialog.h"
#include "framedlabel.h"
#include "messagebox.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBoxes, HookAnswersAndRecords)
{
    // While the recorder lives, show returns the queued answer instead of asking the user, and
    // every box is recorded, the error box included.
    MessageRecorder recorder;
    recorder.queue(MsgAnswer::No);
    EXPECT_EQ(MessageBoxes::show(nullptr, QStringLiteral("Überschreiben?"), MsgIcon::Question, MsgButtons::YesNo),
              MsgAnswer::No);
    MessageBoxes::error(nullptr, QStringLiteral("Bitte eine Bezeichnung eingeben!"));
    ASSERT_EQ(recorder.shown().size(), 2);
    // error() gives a Critical box with only an Ok button and the fixed title checked here.
    EXPECT_EQ(recorder.shown()[1].title, QStringLiteral("rangeledger"));
    EXPECT_EQ(recorder.shown()[1].icon, MsgIcon::Critical);
    EXPECT_EQ(recorder.shown()[1].buttons, MsgButtons::Ok);
    EXPECT_EQ(recorder.texts().last(), QStringLiteral("Bitte eine Bezeichnung eingeben!"));
}

TEST(FileDialogs, HookGivesTheAnswer)
{
    FileDialogRequest seen;
    // The hook receives the request as built and returns the path the dialog would; it is cleared
    // right after the call.
    FileDialogs::setHook([&](const FileDialogRequest& r) { seen = r; return QStringLiteral("/x/TXT055.DAT"); });
    const QString answer = FileDialogs::getOpenFileName(
        nullptr, {QString(), QStringLiteral("/x"), QStringLiteral("Importdatei (TXT055.DAT)"), QStringLiteral("*.DAT")});
    FileDialogs::clearHook();
    EXPECT_EQ(answer, QStringLiteral("/x/TXT055.DAT"));
    EXPECT_EQ(seen.filterName, QStringLiteral("Importdatei (TXT055.DAT)"));
}

TEST(FramedLabel, PaintsBackgroundAndBorder)
{
    FramedLabel label;
    label.resize(95, 43);
    // The integer is read as 0x00BBGGRR: 0x008080FF gives red 255, green 128, blue 128, and
    // colorToBgr turns that colour back into the same value.
    label.setBackColor(colorFromBgr(0x008080FF)); // light red
    label.setBorderColor(Qt::black);
    label.setBorderStyle(FramedLabel::SingleBorder);
    label.setCaption(QStringLiteral("7,50€"));
    EXPECT_EQ(label.caption(), QStringLiteral("7,50€"));
    const QImage img = label.grab().toImage();
    // The single border is black at the corner pixel, while pixel (3, 3) inside shows the
    // background.
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(3, 3)), QColor(255, 128, 128));
    EXPECT_EQ(colorToBgr(QColor(255, 128, 128)), 0x008080FFu);
}
