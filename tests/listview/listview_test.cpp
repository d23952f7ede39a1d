/*
 * Checks the ListView widget as users and callers meet it: column widths given in twips, the order
 * of click and mouse-up signals, selection by keyboard versus by code, header clicks, and unique
 * row keys with their record numbers. WidgetTest shows a window with three rows so that simulated
 * mouse and key events land on laid-out rows. The later tests use a bare ListView to check the key
 * index and record numbers. They also check that row texts read the same whether set before or
 * after a row joins the list.
 */
#include "fixture.h"

#include "runtimeerror.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using listview::ListView;

namespace {

// Every row goes in at the top, so the rows read k3, k2, k1 from the top.
class WidgetTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // 900 and 3000 twips lay out as 60 and 200 pixels, 15 twips to a pixel.
        list->setColumns({QStringLiteral("Startnr"), QStringLiteral("Name")}, {900, 3000});
        faultdesk::ScopedAnswers answers;
        for (int i = 1; i <= 3; ++i)
            addRow(i, QString::number(100 + i), QStringLiteral("Mitglied %1").arg(i));
        window->resize(480, 280);
        window->show();
        // Waiting for exposure makes row rectangles and header positions real before any event is
        // sent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The centre of the row in viewport coordinates, where the simulated clicks land.
    QPoint centreOf(QTreeWidgetItem* item) const { return list->visualItemRect(item).center(); }
};

} // namespace

TEST_F(WidgetTest, ColumnsAreLaidOutInTwips)
{
    EXPECT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->columnHeaderText(1), QStringLiteral("Name"));
    EXPECT_EQ(list->columnWidth(0), 60);  // 900 twips
    EXPECT_EQ(list->columnWidth(1), 200);
    // A column added without a width takes 1440 twips, which gives 96 pixels.
    list->addColumn(QStringLiteral("Anz."));
    EXPECT_EQ(list->columnWidth(2), 96);  // one inch
}

TEST_F(WidgetTest, ClickGivesItemClickThenMouseUp)
{
    QStringList events;
    // The handler reads selectedKey, so the check shows the row is already selected when itemClick
    // fires.
    QObject::connect(list, &ListView::itemClick, list, [&](QTreeWidgetItem* item) {
        events << QStringLiteral("click ") + ListView::key(item) + QStringLiteral(" selected ") + list->selectedKey();
    });
    // As the checks below show, mouseUp reports button 1 for left and 2 for right, and shift 1
    // with Shift held.
    QObject::connect(list, &ListView::mouseUp, list, [&](int button, int shift, double x, double y) {
        events << QStringLiteral("up %1 %2").arg(button).arg(shift);
        EXPECT_GT(x, 0);
        EXPECT_GT(y, 0);
    });
    // The middle row, k2.
    QTreeWidgetItem* second = list->rowAt(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(second));
    EXPECT_EQ(events, (QStringList{"click k2 selected k2", "up 1 1"}));
    EXPECT_EQ(list->selectedItem(), second);
    EXPECT_EQ(ListView::recordNumber(list->selectedItem()), 2);

    // A release below the last row comes without a click.
    events.clear();
    // A point 3 pixels above the viewport's bottom lies below the three rows, so no row is hit.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(10, list->viewport()->height() - 3));
    EXPECT_EQ(events, (QStringList{"up 2 0"}));
}

TEST_F(WidgetTest, KeyboardChoiceIsAnItemClickButProgramChoiceIsNot)
{
    QSignalSpy clicks(list, &ListView::itemClick);
    // Selecting by code emits no itemClick; the top row is k3.
    list->setSelectedItem(list->rowAt(0));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(list->selectedKey(), QStringLiteral("k3"));
    list->setFocus();
    // Down moves the selection to k2 and counts as one click carrying the new row.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<QTreeWidgetItem*>(), list->rowAt(1));
    EXPECT_EQ(list->selectedKey(), QStringLiteral("k2"));
    // Passing nullptr clears the selection, after which selectedKey gives an empty string.
    list->setSelectedItem(nullptr);
    EXPECT_EQ(list->selectedItem(), nullptr);
    EXPECT_EQ(list->selectedKey(), QString());
}

TEST_F(WidgetTest, HeaderClickGivesTheColumnIndexOnly)
{
    QSignalSpy columns(list, &ListView::columnClick);
    const QList<QString> before = column(0);
    const QHeaderView* header = list->header();
    // The point is 10 pixels into section 1, in header viewport coordinates.
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    ASSERT_EQ(columns.count(), 1);
    EXPECT_EQ(columns.at(0).at(0).toInt(), 1);
    // The handler decides how to sort; the click alone sorts nothing.
    EXPECT_EQ(column(0), before);
    EXPECT_FALSE(list->sorted());
}

TEST_F(WidgetTest, KeysStayUniqueAndFollowTheRows)
{
    QTreeWidgetItem* first = list->rowAt(0);
    try {
        // A key another row holds is refused with RuntimeError 35602, and the row keeps its old
        // key.
        list->setKey(first, QStringLiteral("k1"));
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 35602);
    }
    EXPECT_EQ(ListView::key(first), QStringLiteral("k3"));

    // A removed row gives its key free.
    delete list->findKey(QStringLiteral("k1"));
    EXPECT_EQ(list->findKey(QStringLiteral("k1")), nullptr);
    // Once the row is deleted, k1 is free for the top row, whose old key k3 is then no longer
    // found.
    list->setKey(first, QStringLiteral("k1"));
    EXPECT_EQ(list->findKey(QStringLiteral("k1")), first);
    EXPECT_EQ(list->findKey(QStringLiteral("k3")), nullptr);

    // clearRows drops rows and keys but keeps the columns, so k1 can be added again without
    // failure.
    list->clearRows();
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(list->findKey(QStringLiteral("k1")), nullptr);
    EXPECT_EQ(list->columnCount(), 2);
    faultdesk::ScopedAnswers answers;
    addRow(1, QStringLiteral("1"));
    EXPECT_TRUE(answers.failures().isEmpty());
    EXPECT_EQ(ListView::recordNumber(list->findKey(QStringLiteral("k1"))), 1);
}

TEST(RecordNumber, ReadsTheNumberAfterTheFirstCharacter)
{
    ListView list;
    list.setColumns({QStringLiteral("A")});
    const struct {
        const char* key;
        int number;
    } cases[] = {{"k1", 1}, {"k12345", 12345}, {"k", 0}, {"", 0}, {"kx", 0}, {"x7", 7}};
    for (const auto& c : cases) {
        QTreeWidgetItem* row = list.appendRow();
        list.setKey(row, QString::fromLatin1(c.key));
        EXPECT_EQ(ListView::recordNumber(row), c.number) << c.key;
        // Clearing after each case gives every key a fresh row with no clash.
        list.clearRows();
    }
    EXPECT_EQ(ListView::recordNumber(nullptr), 0);
}

TEST(KeyIndex, EveryFormOfKeyFindsItsRow)
{
    ListView list;
    list.setColumns({QStringLiteral("A")});
    // Keys the windows give ("k" + record number) beside keys of any other form,
    // numbers far beyond the rows among them.
    const QStringList keys = {"k1",  "k2", "k01", "k0", "x7", "K3", "k12a", "k999999999", "k1000000000",
                              "k5000000", "k",  "k 4", "k-1"};
    // Keys differing only by a leading zero ("k01" beside "k1") or by case ("K3"), or holding
    // numbers far past the row count, must each find only their own row.
    QList<QTreeWidgetItem*> rows;
    for (const QString& k : keys) {
        rows << list.appendRow();
        list.setKey(rows.last(), k);
    }
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(list.findKey(keys[i]), rows[i]) << keys[i].toStdString();
    // Near misses stay absent: "k00" is not "k0", "k1 " has a trailing blank, and "k3" differs
    // from "K3".
    for (const char* absent : {"k3", "k10", "k00", "k1 ", "k999999998", "k5000001"})
        EXPECT_EQ(list.findKey(QString::fromLatin1(absent)), nullptr) << absent;

    // A key given away is free again; a row takes a new key.
    list.setKey(rows[0], QStringLiteral("k3"));
    EXPECT_EQ(list.findKey(QStringLiteral("k1")), nullptr);
    EXPECT_EQ(list.findKey(QStringLiteral("k3")), rows[0]);
    // Deleting the row frees its key; another row can then take it, which frees that row's own key
    // k2.
    delete rows[9];  // k5000000
    EXPECT_EQ(list.findKey(QStringLiteral("k5000000")), nullptr);
    list.setKey(rows[1], QStringLiteral("k5000000"));
    EXPECT_EQ(list.findKey(QStringLiteral("k5000000")), rows[1]);
    EXPECT_EQ(list.findKey(QStringLiteral("k2")), nullptr);
}

TEST(ListRows, TextsReadTheSameWhereverTheyWereSet)
{
    // A row filled before it goes into the list, and one filled in the list,
    // show and give back the same: set texts, empty cells not set at all.
    ListView list;
    list.setColumns({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // prepareRow builds a row outside the list that insertPreparedRow adds later, while appendRow
    // adds first and is filled after. A plain QTreeWidgetItem is the reference both must match.
    QTreeWidgetItem* before = list.prepareRow(0);
    before->setText(0, QStringLiteral("eins"));
    before->setText(2, QStringLiteral("drei"));
    list.insertPreparedRow(before);
    QTreeWidgetItem* after = list.appendRow();
    after->setText(0, QStringLiteral("eins"));
    after->setText(2, QStringLiteral("drei"));
    auto* plain = new QTreeWidgetItem;
    plain->setText(0, QStringLiteral("eins"));
    plain->setText(2, QStringLiteral("drei"));
    list.addTopLevelItem(plain);
    ASSERT_EQ(list.rowCount(), 3);
    // Columns 0 to 3 are read, one past the last, and column 1 is never set, so unset cells must
    // be invalid just as in the plain row.
    for (int c = 0; c < 4; ++c) {
        for (QTreeWidgetItem* row : {before, after}) {
            EXPECT_EQ(row->data(c, Qt::DisplayRole), plain->data(c, Qt::DisplayRole)) << c;
            EXPECT_EQ(row->data(c, Qt::DisplayRole).isValid(), plain->data(c, Qt::DisplayRole).isValid()) << c;
            EXPECT_EQ(row->data(c, Qt::EditRole), plain->data(c, Qt::EditRole)) << c;
        }
    }
    // A text changed in the list is shown: the list hears of it.
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    // A setText on a row in the list emits exactly one dataChanged.
    before->setText(2, QStringLiteral("vier"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(before->text(2), QStringLiteral("vier"));
    EXPECT_EQ(list.model()->index(0, 2).data().toString(), QStringLiteral("vier"));
    // The key is no shown data.
    list.setKey(before, QStringLiteral("k1"));
    // setKey emits no dataChanged; the key sits under KeyRole in column 0 only.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(before->data(0, ListView::KeyRole).toString(), QStringLiteral("k1"));
    EXPECT_FALSE(before->data(1, ListView::KeyRole).isValid());
}

TEST(ListRows, SubItemsOfOneTextReadAsIfSetOneByOne)
{
    faultdesk::ScopedAnswers answers;
    ListView list;
    list.setColumns({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                     QStringLiteral("E")});
    // The sub-items split at tabs into columns 1 onward. They read "zwei", then an empty text for
    // "-", then "vier" and "fünf"; "sechs" has no column and is dropped.
    QTreeWidgetItem* row = listview::lvwAddRow(&list, 1, QStringLiteral("k1"), std::nullopt, std::nullopt,
                                               QStringLiteral("1"), QStringLiteral("zwei\t-\tvier\tfünf\tsechs"));
    ASSERT_NE(row, nullptr);
    const QStringList expected = {"1", "zwei", "", "vier", "fünf"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(row->text(c), expected[c]) << c;
        // Every column in range holds valid display data, the emptied "-" cell included.
        EXPECT_TRUE(row->data(c, Qt::DisplayRole).isValid()) << c;
    }
    EXPECT_FALSE(row->data(5, Qt::DisplayRole).isValid());
    // One part changed in the list; the others read as before.
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    // Changing one part emits one dataChanged and leaves the other parts as they were split.
    row->setText(3, QStringLiteral("drei"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ((QStringList{row->text(1), row->text(2), row->text(3), row->text(4)}),
              (QStringList{"zwei", "", "drei", "fünf"}));
    EXPECT_TRUE(answers.failures().isEmpty());
}
