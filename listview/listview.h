#pragma once
#include <QCollator>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVarLengthArray>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

namespace listview {

class ListView;

// One row of a ListView. Column 0 is the row's main text, columns 1..n-1 its
// sub-items. Compares rows by the list's own text sort (see ListView).
class ListItem : public QTreeWidgetItem {
public:
    ListItem();
    ~ListItem() override;
    // Rows come from a pool (see rowpool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);
    bool operator<(const QTreeWidgetItem& other) const override;
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

    // The row's key, kept beside the cells: it is not shown, and a row of a
    // large list then needs no role list of its own for it. A key "k" and a
    // number, as the windows give them, is kept as its number.
    QString key() const;
    bool hasKey() const { return m_keyNumber >= 0 || !m_key.isEmpty(); }
    // True while no cell has more than a text to show (no icon, check box,
    // font or size of its own): its width is its text's.
    bool textOnly() const { return !m_decorated; }
    // The text a cell shows; false when it has none or it is not a text.
    bool shownText(int column, QStringView& text) const;
    // Sub-item texts cut from one text while the row is off the list: cell
    // firstColumn + i shows the part that starts at starts[i] and runs to the
    // next tab or the end. The text is kept whole, each cell's own text is
    // made when the cell is first read.
    void setPackedTexts(const QString& packed, int firstColumn, const qsizetype* starts, int count);
    void setPackedTexts(QString&& packed, int firstColumn, const qsizetype* starts, int count);
    // setText(column, text), kept in the row without a QVariant while the row
    // is off the list.
    void setCellText(int column, const QString& text);
    void setCellText(int column, QString&& text);

private:
    // A prepared row's key is set and read by its list directly.
    friend class ListView;
    // Texts given while the row is off the list are kept here, in the row
    // itself (a large fill then costs one allocation per text); a text set
    // while it is in a list goes the usual way, so the list hears of it.
    static constexpr int OwnColumns = 64;
    QStringView packedText(int column) const;
    void unpack(int column) const;
    bool keepsPacked(const QString& packed, int firstColumn, const qsizetype* starts, int count);
    void setOwnKey(const QString& key);
    void setOwnKey(QString&& key);
    mutable QVarLengthArray<QString, 4> m_texts;
    mutable quint64 m_own = 0;     // bit c: m_texts[c] is column c's text
    mutable quint64 m_packed = 0;  // bit c: column c's text is a part of m_packedText
    mutable QString m_packedText;
    QVarLengthArray<qint32, 8> m_packedStart;  // per column
    QString m_key;            // a key of any other form
    qint32 m_keyNumber = -1;  // the number of a key "k" + number
    bool m_decorated = false;
};

// A report-style list: column headers, rows with a main text and sub-items,
// a key per row (unique within the list), a tag per cell, colour and bold per
// cell, and the list's own case-insensitive alphabetical sort by one column
// with one ascending/descending flag for the whole list.
//
// Rows are QTreeWidgetItems (created as ListItem); positions are 0-based in
// Qt style, columns too (0 = main text, k = sub-item k). Fill a list with
// listview::lvwAddRow (lvwhelpers.h) rather than by hand, so rows get their
// key and take their sorted place while sorting is on.
//
//     auto* daten = new listview::ListView(this);
//     daten->setObjectName("daten");
//     daten->setColumns({"DS", "Bezeichnung", "Betrag", "Nachkauf"}, {600, 2400, 1000, 1200});
//     listview::lvwAddRow(daten, 1, QStringLiteral("k%1").arg(i), {}, {}, QString::number(i),
//                         name + '\t' + price + '\t' + limit);
//     connect(daten, &listview::ListView::itemClick, this, [&](QTreeWidgetItem* item) {
//         akt_ds = listview::ListView::recordNumber(item);   // "k12" -> 12
//     });
//     connect(daten, &listview::ListView::columnClick, this, [&](int column) {
//         listview::MultiSortListView(column, daten, listview::SortNumber);
//     });
class ListView : public QTreeWidget {
    Q_OBJECT
public:
    // Data roles of the cells, beside Qt's display/foreground/font roles.
    enum Role {
        KeyRole = Qt::UserRole + 1,  // column 0 only: the row's key
        TagRole,                     // every cell: its tag (a text, empty by default)
        LargeIconRole,               // column 0 only: the large icon (a QIcon)
    };

    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // ---- Columns --------------------------------------------------------
    // Replaces all columns. Widths in twips as laid out (15 twips = 1 pixel);
    // missing widths take 1440 twips (one inch, the usual default).
    void setColumns(const QStringList& headers, const QList<int>& widthsTwips = {});
    // Appends one column.
    void addColumn(const QString& header, int widthTwips = 1440);
    QString columnHeaderText(int column) const;
    // The width a column was laid out with, in pixels (LVColumnWidth never
    // makes a column narrower than this).
    int designedColumnWidth(int column) const;
    void setDesignedColumnWidth(int column, int pixels);
    // Pixels the widest cell of a column needs, as the view's own size hint
    // for the column gives it; -1 without rows. Rows added since the last
    // call are the only ones measured; a change to a shown cell or a removed
    // row has the whole list measured again.
    int contentWidth(int column) const;

    // ---- Rows -----------------------------------------------------------
    // Rows in the list, with those of an open batch.
    int rowCount() const { return topLevelItemCount() + int(m_batchTop.size() + m_batchEnd.size()); }
    QTreeWidgetItem* rowAt(int position) const { return topLevelItem(position); }
    // Inserts a new empty ListItem at 0-based position (clamped to 0..rowCount()).
    // It does not take its sorted place; see placeInSortOrder.
    QTreeWidgetItem* insertRow(int position);
    QTreeWidgetItem* appendRow() { return insertRow(rowCount()); }
    // A new empty ListItem that goes in at `position` once it is filled:
    // setKey takes it already, insertPreparedRow (or the next prepareRow)
    // puts it into the list. Filling a row off the list costs the list nothing.
    QTreeWidgetItem* prepareRow(int position);
    void insertPreparedRow(QTreeWidgetItem* item);

    // While a batch is open, prepared rows that go in first or last wait and
    // go in together when it closes: one insertion for the whole fill. Open
    // one around a loop that only adds rows (see FillBatch).
    void beginBatch() { ++m_batchDepth; }
    // Room for that many more rows' keys (a fill that knows its size).
    void reserveRows(qsizetype rows) { m_keys.reserve(rows); }
    void endBatch();
    // Puts the waiting rows in now; the batch stays open.
    void flushBatch();
    // Removes every row (the columns stay).
    void clearRows()
    {
        qDeleteAll(std::exchange(m_batchTop, {}));
        qDeleteAll(std::exchange(m_batchEnd, {}));
        clear();
    }

    // ---- Keys -----------------------------------------------------------
    static QString key(const QTreeWidgetItem* item);
    // Sets the key of a row of this list. An empty key removes it. A key that
    // another row already holds raises platform::RuntimeError 35602; a row of
    // another list raises 35600.
    void setKey(QTreeWidgetItem* item, const QString& key);
    // The same, taking the text over (only once the key is accepted).
    void setKey(QTreeWidgetItem* item, QString&& key);
    // The same from a view: a row not yet in the list gets a key "k" + number
    // without a text of its own.
    void setKey(QTreeWidgetItem* item, QStringView key);
    // The row with that key, or nullptr.
    QTreeWidgetItem* findKey(const QString& key) const;
    // The record number a key "k" + number carries: the leading number after
    // the first character; 0 for a row without key, a key without a number,
    // or nullptr.
    static int recordNumber(const QTreeWidgetItem* item);

    // ---- Cells ----------------------------------------------------------
    // Text: QTreeWidgetItem::text(column) / setText(column, text).
    static QString cellTag(const QTreeWidgetItem* item, int column);
    static void setCellTag(QTreeWidgetItem* item, int column, const QString& tag);
    // Text colour (0x00BBGGRR colour numbers go through platform::colorFromBgr).
    static void setCellColor(QTreeWidgetItem* item, int column, const QColor& color);
    static void setCellBold(QTreeWidgetItem* item, int column, bool bold);
    static bool cellBold(const QTreeWidgetItem* item, int column);

    // ---- Selection --------------------------------------------------------
    // The selected row (the current one when it is selected), or nullptr.
    QTreeWidgetItem* selectedItem() const;
    // Makes a row the current and only selected one; nullptr clears the
    // selection. Emits no itemClick.
    void setSelectedItem(QTreeWidgetItem* item);
    // Key of the selected row, empty without one.
    QString selectedKey() const;

    // ---- The list's own sort ----------------------------------------------
    // One sort column, a switch and one order for the whole list. While the
    // switch is on, the list keeps itself sorted by the texts of the sort
    // column: setting any of the three sorts it at once, and lvwAddRow puts
    // each new row into its sorted place. Comparison: alphabetical and
    // case-insensitive under the regional settings; rows that compare equal
    // keep their order.
    int sortKey() const { return m_sortKey; }
    bool sorted() const { return m_sorted; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // A sort column outside 0..columnCount()-1 raises platform::RuntimeError 380.
    void setSortKey(int column);
    void setSorted(bool on);
    void setSortOrder(Qt::SortOrder order);
    // All three at once, with at most one sort.
    void setSort(int column, bool on, Qt::SortOrder order);
    // Sorts now (when the switch is on).
    void sortNow();
    // Moves one row to its place in the sort order (when the switch is on);
    // it goes first among the rows that compare equal to it.
    void placeInSortOrder(QTreeWidgetItem* item);
    // The list's text comparison: <0, 0, >0.
    int compareTexts(const QString& a, const QString& b) const;

    // ---- Values of the mouse events -----------------------------------------
    static int buttonValue(Qt::MouseButton button);  // 1 left, 2 right, 4 middle
    static int shiftValue(Qt::KeyboardModifiers modifiers);  // 1 Shift, 2 Ctrl, 4 Alt

signals:
    // A row was clicked (mouse press with the left button on a row) or made
    // current with the keyboard. Comes before mouseUp of the same click.
    void itemClick(QTreeWidgetItem* item);
    // A mouse button was released over the list: button and shift values as
    // above, position in twips relative to the list's client area.
    void mouseUp(int button, int shift, double x, double y);
    // A column header was clicked: its position minus 1, i.e. 0 for the first
    // column, which is the index MultiSortListView takes.
    void columnClick(int column);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ListItem;
    // A row's key into and out of the index (a row being deleted gives its key free).
    void registerRow(ListItem& row);
    void unregisterRow(const ListItem& row);
    void registerRow(QTreeWidgetItem* item);
    void unregisterRow(const QTreeWidgetItem* item);
    void registerKeys(int first, int last);
    void unregisterKeys(int first, int last);
    void checkColumn(int column) const;
    // `taken`, when given, is `key` itself and is taken over instead of copied.
    void setKey(QTreeWidgetItem* item, const QString& key, QString* taken);

    // Column widths kept as rows come in (contentwidths.cpp).
    struct Widths;
    void widthsRowsInserted(int first, int last);
    void widthsInvalidate();
    void widthsReset();
    struct Measure;
    void measureRow(int row, QTreeWidgetItem* item, Measure& m) const;

    int m_batchDepth = 0;
    bool m_flushingBatch = false;
    QList<QTreeWidgetItem*> m_batchTop;  // each one above the one before
    QList<QTreeWidgetItem*> m_batchEnd;  // each one below the one before
    QTreeWidgetItem* m_prepared = nullptr;
    int m_preparedPosition = 0;
    bool m_movingRow = false;
    std::unique_ptr<Widths> m_widths;

    QList<int> m_designedWidths;
    // Keys to rows. Keys "k" + record number, as every window gives them,
    // are found by their number; any other key by its text.
    class KeyIndex {
    public:
        QTreeWidgetItem* value(const QString& key) const;
        void insert(const QString& key, QTreeWidgetItem* item);
        void remove(const QString& key);
        // The same for the key "k" + number.
        QTreeWidgetItem* valueNumber(qsizetype number) const;
        void insertNumber(qsizetype number, QTreeWidgetItem* item);
        void removeNumber(qsizetype number);
        void clear();
        void reserve(qsizetype rows);

    private:
        std::vector<QTreeWidgetItem*> m_byNumber;
        qsizetype m_numbered = 0;
        QHash<QString, QTreeWidgetItem*> m_byText;
    };
    KeyIndex m_keys;
    QCollator m_collator;
    int m_sortKey = 0;
    bool m_sorted = false;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Opens a batch on a list for its lifetime (or until finish()):
//     listview::FillBatch batch(daten);
//     for (...) lvwAddRow(daten, 1, ...);
//     batch.finish();
//     LVColumnWidth(daten, true);
class FillBatch {
public:
    explicit FillBatch(ListView* list, qsizetype expectedRows = 0) : m_list(list)
    {
        if (m_list) {
            m_list->beginBatch();
            if (expectedRows > 0)
                m_list->reserveRows(expectedRows);
        }
    }
    ~FillBatch() { finish(); }
    FillBatch(const FillBatch&) = delete;
    FillBatch& operator=(const FillBatch&) = delete;
    void finish()
    {
        if (m_list)
            m_list->endBatch();
        m_list = nullptr;
    }

private:
    ListView* m_list;
};

} // namespace listview
