/*
 * Checks how list column widths follow their texts. LVColumnWidth widens columns to fit cell
 * texts, and header texts when asked, but never narrows a column below the width setColumns laid
 * out. ListView::contentWidth is kept up to date as rows are added, changed, removed or restyled,
 * and it must always equal what the view measures by walking every row. A last group checks that a
 * FillBatch adds rows in the same order as plain calls and keeps the widths right over a large
 * fill. Each test holds a ScopedAnswers and expects no failures unless it queues an answer itself.
 */
#include "fixture.h"

#include "procedure.h"

#include <QHeaderView>
#include <QRandomGenerator>
#include <QTreeView>

using listview::LVColumnWidth;

TEST_F(ListTest, ColumnsGrowToTheirTextsNeverBelowTheLayout)
{
    faultdesk::ScopedAnswers answers;
    // Each laid-out width of 450 twips comes to 30 pixels (450 / 15), the floor the checks below
    // compare against.
    list->setColumns({QStringLiteral("DS"), QStringLiteral("Bezeichnung"),
                      QStringLiteral("Ein sehr langer Spaltenkopf")},
                     {450, 450, 450});
    // The tab splits the sub-items: column 1 gets the long name and column 2 only "x", so only
    // column 1 is wider than its layout.
    addRow(1, QStringLiteral("1"), QStringLiteral("Ein langer Name einer Scheibe mit Text\tx"));
    // Without headers only cell texts are measured, and the result must exceed the bare text
    // advance, so the width covers more than the glyphs.
    LVColumnWidth(list, false);
    EXPECT_EQ(list->columnWidth(0), 30);  // short text: the layout stays
    const int name = list->columnWidth(1);
    EXPECT_GT(name, list->fontMetrics().horizontalAdvance(QStringLiteral("Ein langer Name einer Scheibe mit Text")));
    EXPECT_EQ(list->columnWidth(2), 30);  // header not counted

    // With headers counted, a column takes the larger of its text width and the header's own size
    // hint, so column 2 now widens to fit its long header.
    LVColumnWidth(list, true);
    EXPECT_EQ(list->columnWidth(1), std::max(name, list->header()->sectionSizeHint(1)));
    EXPECT_GE(list->columnWidth(2),
              list->fontMetrics().horizontalAdvance(QStringLiteral("Ein sehr langer Spaltenkopf")));

    // After a refill with short texts the columns shrink back to the layout.
    list->clearRows();
    addRow(1, QStringLiteral("1"), QStringLiteral("a\tb"));
    // The width comes from the laid-out 30, not from the wider current width, so a second call
    // narrows a column an earlier call widened.
    LVColumnWidth(list, false);
    EXPECT_EQ(list->columnWidth(1), 30);
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST_F(ListTest, ColumnWidthFailsSilentlyAndIsTraced)
{
    faultdesk::ScopedAnswers answers;
    // A null list raises no failure, but the call still writes its entry and one trace entry per
    // parameter: the list as "[TYPE]" and the flag as "True".
    LVColumnWidth(nullptr, true);
    EXPECT_TRUE(answers.failures().isEmpty());
    const QStringList trace = desk().trace();
    ASSERT_EQ(trace.size(), 3);
    EXPECT_TRUE(trace[0].endsWith(QStringLiteral(" [Module1] Public Sub LVColumnWidth(oListView As "
                                                 "MSComctlLib.ListView, Optional AccountForHeaders As Boolean = "
                                                 "False)")));
    EXPECT_EQ(trace.mid(1), (QStringList{"\toListView:\t[TYPE]", "\tAccountForHeaders:\tTrue"}));
}

namespace {

// What the view itself asks for, measuring every row.
int viewsOwnMeasure(listview::ListView* list, int column)
{
    // sizeHintForColumn is public in QAbstractItemView but protected in QTreeView, so the call
    // goes through the base class; being virtual, it still runs the view's own measure.
    return static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column);
}

} // namespace

TEST_F(ListTest, KeptWidthsEqualTheViewsOwnMeasureOfEveryRow)
{
    faultdesk::ScopedAnswers answers;
    list->setColumns({QStringLiteral("DS"), QStringLiteral("Name"), QStringLiteral("Betrag")}, {300, 300, 300});
    // Compares every column's kept width with a full measure; the label names the step in any
    // failure message.
    auto same = [&](const char* when) {
        for (int c = 0; c < list->columnCount(); ++c)
            EXPECT_EQ(list->contentWidth(c), viewsOwnMeasure(list, c)) << when << ", column " << c;
    };
    // With no rows yet, the kept width of a column is -1.
    EXPECT_EQ(list->contentWidth(1), -1);

    // Kerning pairs, blanks at the end, a euro sign, a tab, digits of one width.
    const QStringList names = {QStringLiteral("AVAVAV To Wa"), QStringLiteral("Scheibe 1           "),
                               QStringLiteral("Scheibe 1234"), QStringLiteral("€ 12,50"),
                               QStringLiteral("mit\ttab"), QStringLiteral("iiiiiiiiiiiiiiii"),
                               QStringLiteral("WWWWW"), QString()};
    // Column 0 gets i * 111 and column 2 gets i * 2.5 after the tab; row 1, for example, reads
    // "111" and "2.5". The last name is empty.
    for (int i = 0; i < names.size(); ++i)
        addRow(i + 1, QString::number(i * 111), names[i] + QStringLiteral("\t") + QString::number(i * 2.5));
    same("after the fill");

    // Twenty M's and the six digits of "100000" exceed every earlier text in columns 1 and 0, so
    // the kept widths must grow.
    addRow(100, QStringLiteral("100000"), QStringLiteral("MMMMMMMMMMMMMMMMMMMM\t1"));
    same("after one more row");
    // A position of std::nullopt puts the row at the end of the list rather than the top.
    listview::lvwAddRow(list, std::nullopt, QStringLiteral("k101"), std::nullopt, std::nullopt, QStringLiteral("1"),
                        QStringLiteral("fett\t2"), std::nullopt, 1);
    same("after a bold row at the end");

    // The top row is still the one of twenty M's, so shrinking it to "x" forces the kept width
    // down to the next widest text.
    list->rowAt(0)->setText(1, QStringLiteral("x"));
    same("after the widest text became short");
    // Deleting the item alone removes the row, and the kept widths must follow without any call on
    // the list.
    delete list->rowAt(1);
    same("after a row was removed");
    // A new font changes the width of every text at once.
    list->setFont(QFont(QStringLiteral("Arial"), 15));
    same("after the font changed");
    list->clearRows();
    same("after the list was emptied");
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST_F(ListTest, KeptWidthsEqualTheViewsOwnMeasureForNamesOfDamagedRecords)
{
    faultdesk::ScopedAnswers answers;
    list->setColumns({QStringLiteral("DS"), QStringLiteral("Name"), QStringLiteral("Betrag")}, {300, 300, 300});
    // Names of any Windows-1252 character: controls, line breaks, blanks, a few
    // of them of one character only so a control can be the widest text.
    QString alphabet;
    for (char16_t c = 0; c < 256; ++c)
        alphabet += QChar(c);
    alphabet += QStringLiteral(u"–—‘’‚“”„†‡•…‰‹›€™ŒœŠšŸŽžƒˆ˜");
    // A fixed seed draws the same names on every run, so a failure repeats.
    QRandomGenerator random(4711);
    for (int i = 0; i < 3000; ++i) {
        // Rows 0, 50, 100 and so on get one character; the others get 1 to 30, since bounded(30)
        // yields 0 to 29.
        const int length = i % 50 == 0 ? 1 : 1 + int(random.bounded(30));
        QString name;
        for (int k = 0; k < length; ++k)
            name += alphabet.at(random.bounded(int(alphabet.size())));
        addRow(i + 1, QString::number(i), name + QStringLiteral("\t1"));
        // Checks run at rows 0, 500, … 2500 as well as after the last, so a drift shows early.
        if (i % 500 == 0) {
            for (int c = 0; c < list->columnCount(); ++c)
                EXPECT_EQ(list->contentWidth(c), viewsOwnMeasure(list, c)) << "row " << i << ", column " << c;
        }
    }
    for (int c = 0; c < list->columnCount(); ++c)
        EXPECT_EQ(list->contentWidth(c), viewsOwnMeasure(list, c)) << "column " << c;
    EXPECT_TRUE(answers.failures().isEmpty());
}

TEST_F(ListTest, ABatchAddsTheSameRowsInTheSameOrder)
{
    faultdesk::ScopedAnswers answers;
    list->setColumns({QStringLiteral("DS"), QStringLiteral("Name")});
    // Traced from the top: k0 goes to the end, and k1 to k4 each go to the top, giving k4 k3 k2 k1
    // k0. k9 is appended, k5 at position 3 becomes the third row, and k6 goes to the top, which
    // gives the order checked below.
    auto fill = [&] {
        listview::lvwAddRow(list, std::nullopt, QStringLiteral("k0"), std::nullopt, std::nullopt, QStringLiteral("0"));
        for (int i = 1; i <= 4; ++i)
            addRow(i, QString::number(i), QStringLiteral("Name %1").arg(i));
        listview::lvwAddRow(list, std::nullopt, QStringLiteral("k9"), std::nullopt, std::nullopt, QStringLiteral("9"));
        listview::lvwAddRow(list, 3, QStringLiteral("k5"), std::nullopt, std::nullopt, QStringLiteral("5"));
        addRow(6, QStringLiteral("6"));
    };
    fill();
    const QStringList plainKeys = keys();
    const QStringList plainTexts = column(1);
    EXPECT_EQ(plainKeys, (QStringList{"k6", "k4", "k3", "k5", "k2", "k1", "k0", "k9"}));

    list->clearRows();
    {
        // Rows count as added while the batch is open; order and keys are compared only after the
        // batch goes out of scope.
        listview::FillBatch batch(list);
        fill();
        EXPECT_EQ(list->rowCount(), 8);
        // A key already given, also to a row that still waits, is refused.
        answers.queue(faultdesk::NextStatement);
        addRow(2, QStringLiteral("again"));
        ASSERT_EQ(answers.failures().size(), 1);
        EXPECT_EQ(answers.failures()[0].number, 35602);
    }
    QStringList expected = plainKeys;
    expected.prepend(QString());  // the refused row went in without a key
    EXPECT_EQ(keys(), expected);
    EXPECT_EQ(column(1).mid(1), plainTexts);
    // Every key must still find its own row once the batch has closed.
    for (const QString& k : plainKeys)
        EXPECT_EQ(listview::ListView::key(list->findKey(k)), k);
}

TEST_F(ListTest, KeptWidthsOfAListOfManyRowsEqualTheViewsOwnMeasure)
{
    // A fill of tens of thousands of rows is measured with a bound per
    // character; the widths must come out as the view's own measure.
    faultdesk::ScopedAnswers answers;
    list->setColumns({QStringLiteral("DS"), QStringLiteral("Name")}, {300, 300});
    QString alphabet;
    for (char16_t c = 0; c < 256; ++c)
        alphabet += QChar(c);
    alphabet += QStringLiteral(u"€™");
    QRandomGenerator random(815);
    {
        // The batch is given 20500, the count of rows added below.
        listview::FillBatch batch(list, 20500);
        for (int i = 1; i <= 20500; ++i) {
            QString name;
            // Each name has 1 to 12 characters, drawn from Latin-1 and two more signs.
            const int length = 1 + int(random.bounded(12));
            for (int k = 0; k < length; ++k)
                name += alphabet.at(random.bounded(int(alphabet.size())));
            addRow(i, QString::number(i), name);
        }
    }
    for (int c = 0; c < list->columnCount(); ++c)
        EXPECT_EQ(list->contentWidth(c), viewsOwnMeasure(list, c)) << "column " << c;
    // One more row after the batch must update the kept width exactly as a full measure would.
    addRow(20501, QStringLiteral("1"), QStringLiteral("WWWWWWWWWWWWWWWW"));
    EXPECT_EQ(list->contentWidth(1), viewsOwnMeasure(list, 1));
    EXPECT_TRUE(answers.failures().isEmpty());
}
