#include "lvwhelpers.h"

#include "dates.h"
#include "framedlabel.h"
#include "messagebox.h"
#include "numbers.h"
#include "procedure.h"
#include "redrawlock.h"
#include "runtimeerror.h"

#include <QDate>
#include <QHeaderView>
#include <QList>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace listview {

namespace {

const QString Module1 = QStringLiteral("Module1");
const QString LvwAddRow = QStringLiteral("lvwAddRow");
const QString LvwAddRowDeclaration = QStringLiteral(
    "Public Sub lvwAddRow(lvw As MSComctlLib.ListView, Optional Index, Optional Key, Optional icon, "
    "Optional SmallIcon, Optional Text, Optional SubItemsText, Optional Color, Optional Bold)");

// Thirty integer digits and thirty decimals: every number of the program
// becomes a text of one length, so the text sort orders them by value.
const QString NumberKeyPattern = QString(30, u'0') + u'.' + QString(30, u'0');

void require(const void* object)
{
    if (!object)
        platform::raiseError(platform::ErrObjectNotSet);
}

QString keyForValue(double value)
{
    if (!(value < 0))
        return platform::formatNumber(value, NumberKeyPattern);
    // A negative number: "!" sorts before every digit, and the nines' complement
    // of the digits makes -10 come before -5. (Not "-": Windows' word sort
    // passes over hyphens.)
    QString digits = platform::formatNumber(-value, NumberKeyPattern);
    for (QChar& c : digits) {
        if (c.isDigit())
            c = QChar(u'9' - (c.unicode() - u'0'));
    }
    return u'!' + digits;
}

// The first two statements of lvwAddRow: the list's columns, and a new row
// prepared at Index (at the end without one). The row goes into its list
// however the procedure is left.
struct NewRow {
    int columns = 0;
    QTreeWidgetItem* item = nullptr;
    ListView* list = nullptr;

    void prepare(faultdesk::Procedure& p, ListView* lvw, std::optional<int> Index)
    {
        p(50010, [&] {
            require(lvw);
            columns = lvw->columnCount();
        });
        p(50020, [&] {
            require(lvw);
            if (Index) {
                if (*Index < 1 || *Index > lvw->rowCount() + 1)
                    platform::raiseError(35600, QStringLiteral("Index außerhalb des gültigen Bereichs"));
                item = lvw->prepareRow(*Index - 1);
            } else {
                item = lvw->prepareRow(lvw->rowCount());
            }
            list = lvw;
        });
    }

    ~NewRow()
    {
        if (list)
            list->insertPreparedRow(item);
    }
};

// What a cell held before the sort replaced its text by its key.
struct SavedCell {
    QTreeWidgetItem* item;
    QString text;
    QString tag;
};

// Puts back every cell and releases the redraw lock, also when the sort is
// left after a failure.
struct SortScope {
    int column = 0;
    bool locked = false;
    QList<SavedCell> saved;
    qsizetype restoredUpTo = 0;

    void restore(const SavedCell& cell) const
    {
        cell.item->setText(column, cell.text);
        cell.item->setData(column, ListView::TagRole, cell.tag);
    }

    ~SortScope()
    {
        for (qsizetype i = restoredUpTo; i < saved.size(); ++i)
            restore(saved[i]);
        if (locked)
            RedrawLock::unlock();
    }
};

} // namespace

QString numberSortKey(const QString& text, bool* ok)
{
    const bool numeric = platform::isNumericRegional(text);
    if (ok)
        *ok = numeric;
    return numeric ? keyForValue(platform::toDoubleRegional(text)) : text;
}

QString dateSortKey(const QString& text, bool* ok)
{
    const bool isDate = platform::isDate(text);
    if (ok)
        *ok = isDate;
    if (!isDate)
        return text;
    // By the day number, keyed like numbers, so that dates of every century
    // compare right as texts.
    static const QDate dayZero(1899, 12, 30);
    return keyForValue(double(dayZero.daysTo(platform::toDate(text))));
}

QTreeWidgetItem* lvwAddRow(ListView* lvw, std::optional<int> Index, std::optional<QString> Key,
                           std::optional<QIcon> icon, std::optional<QIcon> SmallIcon, std::optional<QString> Text,
                           std::optional<QString> SubItemsText, std::optional<uint32_t> Color, std::optional<int> Bold)
{
    faultdesk::Procedure p(Module1, LvwAddRow, LvwAddRowDeclaration);
    if (Bold)
        p.param(QStringLiteral("Bold"), *Bold);
    if (Color)
        p.param(QStringLiteral("Color"), qlonglong(*Color));
    if (SubItemsText)
        p.param(QStringLiteral("SubItemsText"), *SubItemsText);
    if (Text)
        p.param(QStringLiteral("Text"), *Text);
    if (SmallIcon)
        p.param(QStringLiteral("SmallIcon"), QStringLiteral("[OBJECT:Picture]"));
    if (icon)
        p.param(QStringLiteral("icon"), QStringLiteral("[OBJECT:Picture]"));
    if (Key)
        p.param(QStringLiteral("Key"), *Key);
    if (Index)
        p.param(QStringLiteral("Index"), *Index);
    p.param(QStringLiteral("lvw"), faultdesk::typeParam);

    // The row is filled before it goes into the list, so the list sees one
    // insertion and no cell changes.
    NewRow newRow;
    newRow.prepare(p, lvw, Index);
    const int& columns = newRow.columns;
    QTreeWidgetItem* const& item = newRow.item;
    p(50030, [&] {
        if (Key) {
            require(item);
            // Taken over once accepted: the text is left whole for a repeat.
            lvw->setKey(item, std::move(*Key));
        }
    });
    p(50040, [&] {
        if (icon) {
            require(item);
            item->setData(0, ListView::LargeIconRole, *icon);
        }
    });
    p(50050, [&] {
        if (SmallIcon) {
            require(item);
            item->setIcon(0, *SmallIcon);
        }
    });
    p(50060, [&] {
        if (Text) {
            require(item);
            // A prepared row is a ListItem.
            static_cast<ListItem*>(item)->setCellText(0, std::move(*Text));
        }
    });
    p(50070, [&] {
        if (SubItemsText) {
            require(item);
            // The parts are cut out where they lie; a text without tabs is
            // its own only part and is shared, not copied.
            const QString& all = *SubItemsText;
            QVarLengthArray<QStringView, 16> parts;
            for (qsizetype from = 0; parts.size() < columns - 1;) {
                const qsizetype tab = all.indexOf(u'\t', from);
                parts.append(QStringView(all).sliced(from, (tab < 0 ? all.size() : tab) - from));
                if (tab < 0)
                    break;
                from = tab + 1;
            }
            // The last column first: the row's cells grow once. Parts that
            // show something stay in the one text they came in.
            QVarLengthArray<qsizetype, 16> starts;
            auto* row = static_cast<ListItem*>(item);
            for (int i = columns - 2; i >= 0; --i) {
                const QStringView part = i < parts.size() ? parts[i] : QStringView();
                if (part == u"-" || part.isEmpty())
                    row->setCellText(i + 1, QString());
                else if (part.size() == all.size())
                    row->setCellText(i + 1, std::move(*SubItemsText));  // its only part: nothing else reads it
            }
            if (parts.size() > 1) {
                const int shown = std::min(int(parts.size()), columns - 1);
                // Runs of parts that show something, each kept packed.
                for (int i = 0; i < shown;) {
                    if (parts[i].isEmpty() || parts[i] == u"-") {
                        ++i;
                        continue;
                    }
                    const int first = i;
                    starts.clear();
                    for (; i < shown && !parts[i].isEmpty() && parts[i] != u"-"; ++i)
                        starts.append(parts[i].data() - all.data());
                    row->setPackedTexts(all, first + 1, starts.data(), int(starts.size()));
                }
            }
        }
    });
    p(50080, [&] {
        if (Color) {
            require(item);
            const QColor color = platform::colorFromBgr(*Color);
            for (int c = 0; c < std::max(1, columns); ++c)
                ListView::setCellColor(item, c, color);
        }
    });
    p(50090, [&] {
        if (Bold && *Bold != 0) {
            require(item);
            // Bold starts from the list's own font, which a row has once it is in.
            if (lvw) {
                lvw->insertPreparedRow(item);
                lvw->flushBatch();
            }
            for (int c = 0; c < std::max(1, columns); ++c)
                ListView::setCellBold(item, c, true);
        }
    });
    p(50100, [&] {
        require(lvw);
        lvw->insertPreparedRow(item);
        lvw->placeInSortOrder(item);
        lvw->viewport()->update();
    });
    return item;
}

void MultiSortListView(int16_t Index, ListView* CurrentListView, lvwSortType vSortType)
{
    faultdesk::Procedure p(Module1, QStringLiteral("MultiSortListView"),
                           QStringLiteral("Public Sub MultiSortListView(ByVal Index As Integer, CurrentListView As "
                                          "MSComctlLib.ListView, Optional ByVal vSortType As lvwSortType = SortText)"));
    p.param(QStringLiteral("vSortType"), faultdesk::typeParam);
    p.param(QStringLiteral("CurrentListView"), faultdesk::typeParam);
    p.param(QStringLiteral("Index"), int(Index));

    auto reverseAndSort = [&] {
        require(CurrentListView);
        const Qt::SortOrder reversed = CurrentListView->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                         : Qt::AscendingOrder;
        CurrentListView->setSort(Index, true, reversed);
    };

    if (vSortType != SortNumber && vSortType != SortDate) {
        p(50010, reverseAndSort);
        return;
    }

    SortScope scope;
    scope.column = Index;
    int rows = 0;

    p(50020, [&] {
        require(CurrentListView);
        QWidget* window = CurrentListView->window();
        if (!RedrawLock::lock(window)) {
            platform::MessageBoxes::show(CurrentListView,
                                         QStringLiteral("Can't lock window ") + QString::number(quintptr(window->winId())),
                                         platform::MsgIcon::Critical, platform::MsgButtons::Ok);
            p.leave();
            return;
        }
        scope.locked = true;
    });
    p(50030, [&] { rows = CurrentListView->rowCount(); });

    for (int i = 0; i < rows && !p.left(); ++i) {
        QTreeWidgetItem* item = nullptr;
        p(50040, [&] {
            item = CurrentListView->rowAt(i);
            require(item);
            if (Index < 0 || Index >= std::max(1, CurrentListView->columnCount()))
                platform::raiseError(platform::ErrInvalidProperty);
            const QString text = item->text(Index);
            const QString tag = ListView::cellTag(item, Index);
            scope.saved.append({item, text, tag});
            // The text goes in front of the tag while the cell shows its key.
            item->setData(Index, ListView::TagRole, text + QChar(u'\0') + tag);
        });
        p(50050, [&] {
            require(item);
            const QString text = item->text(Index);
            item->setText(Index, vSortType == SortNumber ? numberSortKey(text) : dateSortKey(text));
        });
    }

    p(50060, reverseAndSort);

    // Every cell gets back exactly the text and tag it had (also when either
    // held a NUL of its own, which a split of the tag would cut).
    p(50070, [&] {
        for (; scope.restoredUpTo < scope.saved.size(); ++scope.restoredUpTo)
            scope.restore(scope.saved[scope.restoredUpTo]);
    });
    p(50080, [&] {
        if (scope.locked) {
            RedrawLock::unlock();
            scope.locked = false;
        }
    });
}

void LVColumnWidth(ListView* oListView, bool AccountForHeaders)
{
    faultdesk::Procedure p(Module1, QStringLiteral("LVColumnWidth"),
                           QStringLiteral("Public Sub LVColumnWidth(oListView As MSComctlLib.ListView, Optional "
                                          "AccountForHeaders As Boolean = False)"));
    p.param(QStringLiteral("AccountForHeaders"), AccountForHeaders);
    p.param(QStringLiteral("oListView"), faultdesk::typeParam);

    // Its own handler: a failure ends it quietly, without the dialog.
    try {
        require(oListView);
        QHeaderView* header = oListView->header();
        for (int c = 0; c < oListView->columnCount(); ++c) {
            int width = oListView->designedColumnWidth(c);
            if (oListView->rowCount() > 0)
                width = std::max(width, oListView->contentWidth(c));
            if (AccountForHeaders)
                width = std::max(width, header->sectionSizeHint(c));
            oListView->setColumnWidth(c, width);
        }
    } catch (const platform::RuntimeError&) {
    }
}


QTreeWidgetItem* lvwAddTextRow(ListView* lvw, int Index, QStringView Key, QStringView Text, QStringView SubItemsText)
{
    // Statements and their numbers as in lvwAddRow; those for the parts not
    // given are left out, as they do nothing there.
    faultdesk::Procedure p(Module1, LvwAddRow, LvwAddRowDeclaration);
    p.param(QStringLiteral("SubItemsText"), SubItemsText);
    p.param(QStringLiteral("Text"), Text);
    p.param(QStringLiteral("Key"), Key);
    p.param(QStringLiteral("Index"), Index);
    p.param(QStringLiteral("lvw"), faultdesk::typeParam);

    NewRow newRow;
    newRow.prepare(p, lvw, Index);
    const int& columns = newRow.columns;
    QTreeWidgetItem* const& item = newRow.item;
    p(50030, [&] {
        require(item);
        lvw->setKey(item, Key);
    });
    p(50060, [&] {
        require(item);
        // The main text and the sub-items in one text, cut as lvwAddRow cuts them.
        QString all(Text.size() + 1 + SubItemsText.size(), Qt::Uninitialized);
        char16_t* to = reinterpret_cast<char16_t*>(all.data());
        if (!Text.isEmpty())
            std::memcpy(to, Text.data(), size_t(Text.size()) * sizeof(char16_t));
        to[Text.size()] = u'\t';
        if (!SubItemsText.isEmpty())
            std::memcpy(to + Text.size() + 1, SubItemsText.data(), size_t(SubItemsText.size()) * sizeof(char16_t));
        const QStringView subs = QStringView(all).sliced(Text.size() + 1);
        QVarLengthArray<qsizetype, 16> starts;  // column c starts at starts[c], -1: empty
        starts.append(Text.isEmpty() ? -1 : 0);
        for (qsizetype from = 0; starts.size() < columns;) {
            const qsizetype tab = subs.indexOf(QChar(u'\t'), from);
            const QStringView part = subs.sliced(from, (tab < 0 ? subs.size() : tab) - from);
            starts.append(part.isEmpty() || part == u"-" ? -1 : Text.size() + 1 + from);
            if (tab < 0)
                break;
            from = tab + 1;
        }
        auto* row = static_cast<ListItem*>(item);
        // The last column first, so the row's cells grow once.
        for (int c = columns - 1; c >= 1; --c) {
            if (c >= starts.size() || starts[c] < 0)
                row->setCellText(c, QString());
        }
        if (Text.isEmpty())
            row->setCellText(0, QString());
        // Runs of columns that show something, each kept as parts of the one text.
        const int shown = int(std::min<qsizetype>(starts.size(), std::max(columns, 1)));
        int lastRun = shown;
        while (lastRun > 0 && starts[lastRun - 1] < 0)
            --lastRun;
        for (int c = 0; c < shown;) {
            if (starts[c] < 0) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < shown && starts[c] >= 0)
                ++c;
            if (c == lastRun)
                row->setPackedTexts(std::move(all), first, starts.data() + first, c - first);
            else
                row->setPackedTexts(all, first, starts.data() + first, c - first);
        }
    });
    p(50100, [&] {
        require(lvw);
        lvw->insertPreparedRow(item);
        lvw->placeInSortOrder(item);
        lvw->viewport()->update();
    });
    return item;
}

} // namespace listview
