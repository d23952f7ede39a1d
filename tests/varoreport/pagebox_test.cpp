// The page drop-down measures only the entries it has not seen, yet is sized
// exactly as Qt sizes a drop-down that adjusts to its contents.
#include "pagebox.h"

#include <QApplication>
#include <QStringListModel>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Returns the decimal numbers from `from` to `to`, inclusive, as strings. If `from` is greater
// than `to`, the list is empty.
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

// Adds the entries at the end with one insertRows call and then one setData per new row. Views
// therefore see a row insert followed by data changes, rather than a model reset.
void append(QStringListModel& model, const QStringList& entries)
{
    const int at = model.rowCount();
    model.insertRows(at, int(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        model.setData(model.index(at + i), entries[i]);
}

TEST(PageBox, SizedAsQtSizesABoxThatAdjustsToItsContents)
{
    varo::PageBox box;
    QComboBox qt;
    qt.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Both boxes get the same minimum contents length, so any difference in sizeHint comes only
    // from how each one measures its entries.
    for (QComboBox* b : {static_cast<QComboBox*>(&box), &qt})
        b->setMinimumContentsLength(4);
    QStringListModel mine;
    QStringListModel theirs;
    box.setModel(&mine);
    qt.setModel(&theirs);

    // Each step is applied to both models in turn. The steps cover growth, a wide entry inserted
    // in the middle and then removed, a full reset, one changed entry, emptying the list and
    // refilling it.
    const struct {
        const char* what;
        std::function<void(QStringListModel&)> change;
    } steps[] = {
        {"empty", [](QStringListModel&) {}},
        {"three pages", [](QStringListModel& m) { append(m, numbers(1, 3)); }},
        {"a thousand", [](QStringListModel& m) { append(m, numbers(4, 1000)); }},
        {"five digits", [](QStringListModel& m) { append(m, numbers(10000, 10003)); }},
        {"a wide entry in the middle", [](QStringListModel& m) { m.insertRows(5, 1); m.setData(m.index(5), QStringLiteral("WWWWWWWWWW")); }},
        {"it goes again", [](QStringListModel& m) { m.removeRows(5, 1); }},
        {"a new report", [](QStringListModel& m) { m.setStringList(numbers(1, 2)); }},
        {"an entry changed", [](QStringListModel& m) { m.setData(m.index(0), QStringLiteral("123456789")); }},
        {"none", [](QStringListModel& m) { m.setStringList({}); }},
        {"again", [](QStringListModel& m) { append(m, numbers(1, 120)); }},
    };
    for (const auto& step : steps) {
        step.change(mine);
        step.change(theirs);
        EXPECT_EQ(box.sizeHint(), qt.sizeHint()) << step.what;
    }
    // Tripling the point size, and later switching the style, changes the measured width of every
    // entry without any model change. The box must therefore remeasure entries it has already
    // seen.
    QFont big = box.font();
    big.setPointSize(big.pointSize() * 3);
    for (QComboBox* b : {static_cast<QComboBox*>(&box), &qt})
        b->setFont(big);
    EXPECT_EQ(box.sizeHint(), qt.sizeHint()) << "a larger font";
    if (QStyle* windows = QStyleFactory::create(QStringLiteral("Windows"))) {
        box.setStyle(windows);
        qt.setStyle(windows);
        EXPECT_EQ(box.sizeHint(), qt.sizeHint()) << "another style";
        // The style is cleared from both boxes before it is deleted, because setStyle does not
        // take ownership of the style object.
        box.setStyle(nullptr);
        qt.setStyle(nullptr);
        delete windows;
    }
}

} // namespace
