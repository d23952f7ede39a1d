// lvwAddTextRow is lvwAddRow for rows of texts given as views: the rows, the
// keys and the trace must come out as lvwAddRow makes them.
#include "fixture.h"

#include "faultdesk.h"
#include "procedure.h"
#include "rowpool.h"

#include <algorithm>
#include <cstring>
#include <vector>

using listview::ListView;
using listview::lvwAddRow;
using listview::lvwAddTextRow;

namespace {

// One row as given to both functions: key, column 0 text, and tab-separated sub-items.
struct Row {
    QString key;
    QString text;
    QString subItems;
};

// Everything a caller can read of a row: key, texts, number, and the row the key finds.
QStringList readRows(const ListView* list)
{
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r) {
        QTreeWidgetItem* row = list->rowAt(r);
        // Each entry holds the key, the record number, and each column's text marked + when
        // display data is set and - when not. It ends with whether findKey leads back to this row.
        QString line = ListView::key(row) + u'|' + QString::number(ListView::recordNumber(row));
        for (int c = 0; c < list->columnCount(); ++c)
            line += u'|' + row->text(c) + (row->data(c, Qt::DisplayRole).isValid() ? u'+' : u'-');
        const QString key = ListView::key(row);
        // "none" marks a row without a key, "found" a key that finds this row, and "lost" a key
        // that finds another row or none.
        line += key.isEmpty() ? QStringLiteral("|none") : list->findKey(key) == row ? QStringLiteral("|found") : QStringLiteral("|lost");
        out << line;
    }
    return out;
}

} // namespace

TEST_F(ListTest, TextRowsEqualTheRowsOfLvwAddRow)
{
    // The rows include sub-items of "-", more parts than columns, leading empty parts and a
    // missing text. They also include keys with a leading zero, with no number, with a number past
    // the unsigned 32-bit range, and with no key at all, plus a trailing tab.
    const std::vector<Row> rows{
        {"k1", "1", "Meier Anna"},
        {"k2", "2", "Sommer\t-\tEinzel"},
        {"k3", "3", "a\tb\tc\td\te\tf"},
        {"k4", "4", "- \t--\t-"},
        {"k5", "5", "\t\tx"},
        {"k6", "6", ""},
        {"k7", "", "ohne Nummer"},
        {"k8", "-", "-"},
        {"k08", "9", "führende Null"},
        {"x", "10", "Schlüssel ohne Zahl"},
        {"k4294967296", "11", "zu groß für eine Zahl"},
        {"k999999999", "12", "größte Zahl"},
        {"", "13", "ohne Schlüssel"},
        {"k10", "14", "Tab am Ende\t"},
    };
    // views gets the same columns as the fixture's list and receives every row through
    // lvwAddTextRow.
    ListView views;
    for (ListView* l : {list, &views})
        l->setColumns({QStringLiteral("DS"), QStringLiteral("Name"), QStringLiteral("Jahr"), QStringLiteral("Tage")});

    for (const Row& r : rows) {
        faultdesk::ScopedAnswers answers;
        // The two empty braces leave the optional arguments out.
        lvwAddRow(list, 1, r.key, {}, {}, r.text, r.subItems);
        const QStringList expectedTrace = faultdesk::FaultDesk::instance().trace().mid(0, 6);
        lvwAddTextRow(&views, 1, r.key, r.text, r.subItems);
        EXPECT_EQ(faultdesk::FaultDesk::instance().trace().mid(0, 6), expectedTrace) << qPrintable(r.key);
        EXPECT_TRUE(answers.failures().isEmpty()) << qPrintable(r.key);
    }
    // Both lists must agree row by row on everything readRows shows, and on every kept column
    // width.
    EXPECT_EQ(readRows(&views), readRows(list));
    for (int c = 0; c < list->columnCount(); ++c)
        EXPECT_EQ(views.contentWidth(c), list->contentWidth(c)) << "column " << c;

    // Keys kept as numbers are found, changed and given free like any other.
    QTreeWidgetItem* third = views.findKey(QStringLiteral("k3"));
    ASSERT_NE(third, nullptr);
    views.setKey(third, QStringLiteral("neu"));
    EXPECT_EQ(views.findKey(QStringLiteral("k3")), nullptr);
    EXPECT_EQ(views.findKey(QStringLiteral("neu")), third);
    delete views.findKey(QStringLiteral("k999999999"));
    EXPECT_EQ(views.findKey(QStringLiteral("k999999999")), nullptr);
    // The key freed by the delete can be given again, and the new row sits at the top.
    lvwAddTextRow(&views, 1, u"k999999999", u"12", u"wieder da");
    EXPECT_EQ(views.rowAt(0)->text(1), QStringLiteral("wieder da"));
    EXPECT_EQ(views.findKey(QStringLiteral("k999999999")), views.rowAt(0));
}

// A key already in the list fails before it is taken: a repeated statement
// meets the same key again, however the key was given.
TEST_F(ListTest, RepeatedKeyStatementMeetsTheSameKey)
{
    list->setColumns({QStringLiteral("DS"), QStringLiteral("Name")});
    {
        faultdesk::ScopedAnswers answers;
        // A text row and a plain row hold k7 and x before the cases try to reuse them.
        lvwAddTextRow(list, 1, u"k7", u"7", u"erste");
        lvwAddRow(list, 1, QStringLiteral("x"), {}, {}, QStringLiteral("8"), QStringLiteral("zweite"));
    }
    const struct {
        const char* key;
        bool asView;
    } cases[] = {{"k7", true}, {"k7", false}, {"x", true}, {"x", false}};
    for (const auto& c : cases) {
        // The first failure is answered by repeating the statement, which meets the same key and
        // fails again. The second is answered by going on, so the row goes in without a key.
        faultdesk::ScopedAnswers answers{faultdesk::RepeatStatement, faultdesk::NextStatement};
        const QString key = QString::fromLatin1(c.key);
        if (c.asView)
            lvwAddTextRow(list, 1, key, u"9", u"doppelt");
        else
            lvwAddRow(list, 1, key, {}, {}, QStringLiteral("9"), QStringLiteral("doppelt"));
        ASSERT_EQ(answers.failures().size(), 2) << c.key << (c.asView ? " view" : " text");
        // The second failure reports 35602 at 50030, whether the key came as a view or as a
        // string.
        EXPECT_EQ(answers.failures()[1].number, 35602);
        EXPECT_EQ(answers.failures()[1].line, 50030);
        // Each refused row lands at the top with its text but no key.
        EXPECT_EQ(ListView::key(list->rowAt(0)), QString());
        EXPECT_EQ(list->rowAt(0)->text(1), QStringLiteral("doppelt"));
    }
    // The original k7 row keeps its key and text through every refusal.
    EXPECT_EQ(ListView::key(list->findKey(QStringLiteral("k7"))), QStringLiteral("k7"));
    EXPECT_EQ(list->findKey(QStringLiteral("k7"))->text(1), QStringLiteral("erste"));
}

TEST(RowPool, SlabsGoBackWhenTheirBlocksDo)
{
    // Each 200-byte block is fully written below, so a short block would overwrite its neighbour.
    listview::RowPool pool(200);
    std::vector<void*> blocks;
    for (int i = 0; i < 2000; ++i) {
        blocks.push_back(pool.allocate());
        std::memset(blocks.back(), i & 0xff, 200);
    }
    const int slabs = pool.slabCount();
    // 2000 blocks of 200 bytes take 400000 bytes, and the check expects at least 400000 / 65536 =
    // 6 slabs.
    EXPECT_GE(slabs, 2000 * 200 / 65536);
    // Every block apart from the others.
    std::vector<void*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    // Neighbours in address order lie at least 200 bytes apart, so no two blocks overlap.
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(static_cast<char*>(sorted[i]) - static_cast<char*>(sorted[i - 1]), 200);
    // Every other block back, then the rest: a slab is given up once empty,
    // and a few empty slabs are kept.
    for (size_t i = 0; i < blocks.size(); i += 2)
        listview::RowPool::deallocate(blocks[i]);
    // deallocate is static, so a block goes back without naming its pool. Returning half the
    // blocks releases no slab, and allocating again reuses the freed blocks without a new slab.
    EXPECT_EQ(pool.slabCount(), slabs);
    for (size_t i = 0; i < blocks.size(); i += 2)
        blocks[i] = pool.allocate();
    EXPECT_EQ(pool.slabCount(), slabs);
    for (void* block : blocks)
        listview::RowPool::deallocate(block);
    // With every block back, all slabs are empty yet kept as spares; one allocation puts a spare
    // back in use.
    EXPECT_EQ(pool.slabCount(), slabs);
    EXPECT_EQ(pool.spareCount(), slabs);
    void* again = pool.allocate();
    EXPECT_EQ(pool.slabCount(), slabs);
    EXPECT_EQ(pool.spareCount(), slabs - 1);
    listview::RowPool::deallocate(again);

    // Beyond the kept ones, empty slabs go back to the heap.
    blocks.clear();
    // Enough blocks to need more slabs than MaxSpare, as the peak check confirms.
    const int many = (listview::RowPool::MaxSpare + 10) * 320;
    for (int i = 0; i < many; ++i)
        blocks.push_back(pool.allocate());
    const int peak = pool.slabCount();
    EXPECT_GT(peak, listview::RowPool::MaxSpare);
    for (void* block : blocks)
        listview::RowPool::deallocate(block);
    // Once all are freed, only MaxSpare empty slabs stay; the rest go back to the heap.
    EXPECT_EQ(pool.spareCount(), listview::RowPool::MaxSpare);
    EXPECT_EQ(pool.slabCount(), listview::RowPool::MaxSpare);
}
