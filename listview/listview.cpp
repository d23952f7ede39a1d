/*
 * Builds a list control on QTreeWidget whose rows (ListItem) hold their texts either as strings of
 * their own or as tab-separated slices of one packed string, which is cut into a string of its own
 * the first time the cell is read through data(). A KeyIndex maps each row's key to the row: keys
 * of the form "k" plus a number go into a table indexed by that number, all others into a hash.
 * Model signals keep that index and the content widths in step with rows coming, going or moving.
 * Rows can be prepared off the list and collected at its top or end during a batch, then inserted
 * in one call. Sorting compares texts with a case-insensitive collator, and placeInSortOrder moves
 * a single row by binary search.
 */
#include "listview.h"

#include "contentwidths_p.h"
#include "rowpool.h"

#include "numbers.h"
#include "runtimeerror.h"
#include "units.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>

#include <algorithm>

namespace listview {

namespace {

constexpr int DefaultColumnTwips = 1440;

// The number of a key "k" + number (no leading zeros, at most nine digits);
// -1 for a key of any other form.
qsizetype keyNumber(QStringView key)
{
    const qsizetype n = key.size();
    // Accepts "k" followed by one to nine digits, the first not zero, so keyText(keyNumber(k))
    // gives k back and the number fits the qint32 that setOwnKey stores. Examples: "k12" gives 12;
    // "k012", "k0", "K12" and "k" give -1.
    if (n < 2 || n > 10 || key[0] != u'k' || key[1] == u'0')
        return -1;
    qsizetype number = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const char16_t c = key[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

QString keyText(qsizetype number)
{
    // Writes the digits from the end of the buffer backwards and then puts the 'k' in front of
    // them. Example: 305 writes '5', '0', '3', then 'k', giving "k305". The do-while writes one
    // digit even for 0.
    char16_t digits[12];
    char16_t* end = digits + 12;
    char16_t* at = end;
    do {
        *--at = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number);
    *--at = u'k';
    return QString(reinterpret_cast<const QChar*>(at), end - at);
}

ListView* owningList(const QTreeWidgetItem* item)
{
    // Rows off a list (and every row of a list going away) have no list to ask.
    QTreeWidget* list = item ? item->treeWidget() : nullptr;
    // qobject_cast gives null for a tree widget that is not a ListView, so such rows sort and
    // unregister as plain items.
    return list ? qobject_cast<ListView*>(list) : nullptr;
}

} // namespace

ListItem::ListItem() : QTreeWidgetItem(QTreeWidgetItem::UserType) {}

namespace {

RowPool& rowPool()
{
    // Never destroyed: a row may outlive every other static.
    static RowPool* pool = new RowPool(sizeof(ListItem));
    return *pool;
}

} // namespace

void* ListItem::operator new(std::size_t size)
{
    // Only blocks of exactly sizeof(ListItem) come from the pool; a larger derived row uses global
    // new. operator delete makes the same size test, so each block goes back to where it came
    // from.
    return size == sizeof(ListItem) ? rowPool().allocate() : ::operator new(size);
}

void ListItem::operator delete(void* block, std::size_t size)
{
    if (size == sizeof(ListItem))
        RowPool::deallocate(block);
    else
        ::operator delete(block);
}

ListItem::~ListItem()
{
    // The key lives here, so it is given free before the row leaves the list.
    if (ListView* list = owningList(this); list && hasKey())
        list->unregisterRow(*this);
}

QString ListItem::key() const
{
    // A numbered key is held only as its number and rebuilt as text on every call; m_key holds
    // every other key.
    return m_keyNumber >= 0 ? keyText(m_keyNumber) : m_key;
}

void ListItem::setOwnKey(const QString& key)
{
    const qsizetype number = keyNumber(key);
    m_keyNumber = qint32(number);
    // For a numbered key m_key is emptied so that the number alone stands for the key; any other
    // key keeps m_keyNumber at -1.
    m_key = number >= 0 ? QString() : key;
}

void ListItem::setOwnKey(QString&& key)
{
    const qsizetype number = keyNumber(key);
    m_keyNumber = qint32(number);
    // Takes the caller's string by swap rather than assigning it.
    if (number >= 0)
        m_key = QString();
    else
        m_key.swap(key);
}

bool ListItem::operator<(const QTreeWidgetItem& other) const
{
    const ListView* list = owningList(this);
    if (!list)
        return QTreeWidgetItem::operator<(other);
    // Compares the texts of the list's sort column with the list's collator, whichever column
    // sortItems was given.
    const int column = list->sortKey();
    return list->compareTexts(text(column), other.text(column)) < 0;
}

QVariant ListItem::data(int column, int role) const
{
    // Keys are answered from the row's own key storage, only in column 0, and never come from the
    // base class data.
    if (role == ListView::KeyRole)
        return column == 0 && hasKey() ? QVariant(key()) : QVariant();
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < OwnColumns) {
        // data() is const, but reading a packed cell unpacks it, so later reads return the cell's
        // own string.
        if ((m_packed >> column) & 1)
            unpack(column);
        if ((m_own >> column) & 1)
            return QVariant(m_texts[column]);
    }
    return QTreeWidgetItem::data(column, role);
}

QStringView ListItem::packedText(int column) const
{
    const qsizetype start = m_packedStart[column];
    const qsizetype tab = m_packedText.indexOf(u'\t', start);
    // The slice runs from the cell's start up to the next tab or to the end of the string.
    // Example: packed "ab\tcd" with starts 0 and 3 gives "ab" for the first cell and "cd" for the
    // second.
    return QStringView(m_packedText).sliced(start, (tab < 0 ? m_packedText.size() : tab) - start);
}

void ListItem::unpack(int column) const
{
    // Moves the cell's bit from m_packed to m_own; once no cell is packed any more, the shared
    // packed string is let go.
    m_texts[column] = packedText(column).toString();
    m_own |= quint64(1) << column;
    m_packed &= ~(quint64(1) << column);
    if (!m_packed)
        m_packedText = QString();
}

void ListItem::setPackedTexts(QString&& packed, int firstColumn, const qsizetype* starts, int count)
{
    if (keepsPacked(packed, firstColumn, starts, count))
        m_packedText.swap(packed);
}

void ListItem::setPackedTexts(const QString& packed, int firstColumn, const qsizetype* starts, int count)
{
    if (keepsPacked(packed, firstColumn, starts, count))
        m_packedText = packed;
}

// Marks the cells as parts of `packed`; false when they each got a text of
// their own instead (the row is in a list, or the columns are out of range).
bool ListItem::keepsPacked(const QString& packed, int firstColumn, const qsizetype* starts, int count)
{
    // A row already in a list, or cells past OwnColumns, go through setText so that the model
    // hears of each change; only rows off a list keep the packed form.
    if (firstColumn < 0 || firstColumn + count > OwnColumns || treeWidget()) {
        // Not kept packed: every part gets a text of its own.
        for (int i = 0; i < count; ++i) {
            const qsizetype tab = packed.indexOf(u'\t', starts[i]);
            setText(firstColumn + i, packed.sliced(starts[i], (tab < 0 ? packed.size() : tab) - starts[i]));
        }
        return false;
    }
    const int end = firstColumn + count;
    if (m_texts.size() < end)
        m_texts.resize(end);
    if (m_packedStart.size() < end)
        m_packedStart.resize(end);
    // Parts of an earlier, other packed text keep theirs.
    if (m_packed && (m_packedText.constData() != packed.constData() || m_packedText.size() != packed.size())) {
        for (int c = 0; c < OwnColumns; ++c) {
            if ((m_packed >> c) & 1)
                unpack(c);
        }
    }
    for (int i = 0; i < count; ++i) {
        // Each cell gives up its own text and records where its slice starts; the start is stored
        // as qint32.
        const int c = firstColumn + i;
        m_texts[c] = QString();
        m_own &= ~(quint64(1) << c);
        m_packed |= quint64(1) << c;
        m_packedStart[c] = qint32(starts[i]);
    }
    return true;
}

void ListItem::setCellText(int column, QString&& text)
{
    if (treeWidget() || column < 0 || column >= OwnColumns) {
        // A row in a list, or a column past OwnColumns, falls back to setText.
        setText(column, text);
        return;
    }
    static const QString none;
    // The call with an empty string does the bookkeeping (clears the packed bit, sizes m_texts,
    // sets the own bit); the swap then moves the caller's text into the cell.
    setCellText(column, none);
    m_texts[column].swap(text);
}

void ListItem::setCellText(int column, const QString& text)
{
    if (treeWidget() || column < 0 || column >= OwnColumns) {
        setText(column, text);
        return;
    }
    // As setData keeps a text given off the list.
    const quint64 bit = quint64(1) << column;
    if (m_packed & bit) {
        m_packed &= ~bit;
        if (!m_packed)
            m_packedText = QString();
    }
    if (m_texts.size() <= column)
        m_texts.resize(column + 1);
    m_texts[column] = text;
    m_own |= bit;
}

void ListItem::setData(int column, int role, const QVariant& value)
{
    // The key is kept out of the base class data entirely, so setting it raises no dataChanged.
    if (role == ListView::KeyRole) {
        // Not shown, so nothing to redraw or measure.
        if (column == 0)
            setOwnKey(value.toString());
        return;
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // A new display text replaces a packed slice, so the cell must no longer read from the
        // packed string.
        if (column >= 0 && column < OwnColumns && (m_packed >> column) & 1) {
            m_packed &= ~(quint64(1) << column);
            if (!m_packed)
                m_packedText = QString();
        }
        if (column >= 0 && column < OwnColumns) {
            // Off a list a string value is kept as the cell's own text. Otherwise the own text is
            // dropped so that data() falls through to the base class value set below.
            if (!treeWidget() && value.metaType().id() == QMetaType::QString) {
                if (m_texts.size() <= column)
                    m_texts.resize(column + 1);
                m_texts[column] = *static_cast<const QString*>(value.constData());
                m_own |= quint64(1) << column;
                return;
            }
            if ((m_own >> column) & 1) {
                m_own &= ~(quint64(1) << column);
                m_texts[column] = QString();
            }
        }
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    // These roles change how a cell is drawn and sized; m_decorated is set here and not cleared
    // here.
    if (role == Qt::DecorationRole || role == Qt::CheckStateRole || role == Qt::FontRole || role == Qt::SizeHintRole)
        m_decorated = true;
    QTreeWidgetItem::setData(column, role, value);
}

bool ListItem::shownText(int column, QStringView& text) const
{
    // Gives a view without unpacking, so reading for measurement builds no string; false means the
    // text, if any, lives in the base class data.
    if (column < 0 || column >= OwnColumns)
        return false;
    if ((m_packed >> column) & 1) {
        text = packedText(column);
        return true;
    }
    if ((m_own >> column) & 1) {
        text = m_texts[column];
        return true;
    }
    return false;
}

// ---- Key index ----------------------------------------------------------------

QTreeWidgetItem* ListView::KeyIndex::value(const QString& key) const
{
    const qsizetype number = keyNumber(key);
    // Numbered keys can sit in either store (see insertNumber), so they take the path that looks
    // in both.
    if (number >= 0)
        return valueNumber(number);
    // The emptiness test skips hashing the key when no key is stored as text.
    return m_byText.isEmpty() ? nullptr : m_byText.value(key);
}

void ListView::KeyIndex::insert(const QString& key, QTreeWidgetItem* item)
{
    const qsizetype number = keyNumber(key);
    if (number >= 0)
        insertNumber(number, item);
    else
        m_byText.insert(key, item);
}

void ListView::KeyIndex::remove(const QString& key)
{
    const qsizetype number = keyNumber(key);
    if (number >= 0)
        removeNumber(number);
    else
        m_byText.remove(key);
}

QTreeWidgetItem* ListView::KeyIndex::valueNumber(qsizetype number) const
{
    if (number < qsizetype(m_byNumber.size()) && m_byNumber[size_t(number)])
        return m_byNumber[size_t(number)];
    // A number not in the table may have been stored under its text because it was too large for
    // the table.
    return m_byText.isEmpty() ? nullptr : m_byText.value(keyText(number));
}

void ListView::KeyIndex::insertNumber(qsizetype number, QTreeWidgetItem* item)
{
    // Numbers far beyond the rows there are would leave the table mostly empty.
    if (number < 4 * (m_numbered + 1024)) {
        if (number >= qsizetype(m_byNumber.size()))
            m_byNumber.resize(size_t(std::max(number + 1, qsizetype(m_byNumber.size()) * 3 / 2)), nullptr);
        QTreeWidgetItem*& slot = m_byNumber[size_t(number)];
        // The count rises only for an empty slot, so giving a number a new row does not count it
        // twice.
        if (!slot)
            ++m_numbered;
        slot = item;
        // Drops any entry for the same number stored as text, so a lookup cannot find an older row
        // there.
        if (!m_byText.isEmpty())
            m_byText.remove(keyText(number));
        return;
    }
    m_byText.insert(keyText(number), item);
}

void ListView::KeyIndex::removeNumber(qsizetype number)
{
    if (number < qsizetype(m_byNumber.size()) && m_byNumber[size_t(number)]) {
        m_byNumber[size_t(number)] = nullptr;
        --m_numbered;
        return;
    }
    if (!m_byText.isEmpty())
        m_byText.remove(keyText(number));
}

void ListView::KeyIndex::clear()
{
    m_byNumber = {};
    m_numbered = 0;
    m_byText.clear();
}

void ListView::KeyIndex::reserve(qsizetype rows)
{
    // Reserves room for the rows to come, at most 2^28 slots.
    m_byNumber.reserve(size_t(std::min<qsizetype>(m_numbered + rows + 1, qsizetype(1) << 28)));
}

ListView::ListView(QWidget* parent)
    : QTreeWidget(parent), m_widths(std::make_unique<Widths>()), m_collator(QLocale())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Compares digits one by one, not as numbers, and ignores case.
    m_collator.setNumericMode(false);

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);  // the list sorts only when told to (sortKey/sorted/sortOrder)
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(false);
    header()->setResizeContentsPrecision(-1);  // LVColumnWidth measures every row
    setColumnCount(0);

    connect(header(), &QHeaderView::sectionClicked, this, [this](int logical) { emit columnClick(logical); });

    // The key index follows the rows in and out of the list, however they go.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        // Only top-level rows have keys and widths; child rows are ignored.
        if (!parent.isValid()) {
            // Rows of a batch were registered as they were added.
            if (!m_flushingBatch)
                registerKeys(first, last);
            widthsRowsInserted(first, last);
        }
    });
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    unregisterKeys(first, last);
                // A row moving to its sorted place takes its widths along.
                if (!m_movingRow)
                    widthsInvalidate();
            });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] {
        m_keys.clear();
        registerKeys(0, topLevelItemCount() - 1);
        widthsReset();
    });
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // Keys and tags are not shown; anything else may change a width.
                for (const int role : roles) {
                    // Any role other than these four, or a change with no roles listed (which may
                    // be any role), can change a width, so all widths are measured again.
                    if (role != KeyRole && role != TagRole && role != LargeIconRole && role != Qt::ForegroundRole) {
                        widthsInvalidate();
                        return;
                    }
                }
                if (roles.isEmpty())
                    widthsInvalidate();
            });
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this] { widthsInvalidate(); });
    connect(model(), &QAbstractItemModel::columnsRemoved, this, [this] { widthsInvalidate(); });
}

ListView::~ListView()
{
    // The base class deletes the rows after our members are gone.
    disconnect(model(), nullptr, this, nullptr);
    // The prepared row and the batched rows are not in the list yet, so no one else deletes them.
    delete m_prepared;
    qDeleteAll(m_batchTop);
    qDeleteAll(m_batchEnd);
}

// ---- Columns ----------------------------------------------------------------

void ListView::setColumns(const QStringList& headers, const QList<int>& widthsTwips)
{
    setColumnCount(int(headers.size()));
    setHeaderLabels(headers);
    m_designedWidths.clear();
    for (int i = 0; i < headers.size(); ++i) {
        // Columns with no width given get DefaultColumnTwips.
        const int twips = i < widthsTwips.size() ? widthsTwips[i] : DefaultColumnTwips;
        m_designedWidths.append(platform::units::px(twips));
        setColumnWidth(i, m_designedWidths.last());
    }
    // A sort key beyond the new columns falls back to column 0.
    if (m_sortKey >= columnCount())
        m_sortKey = 0;
}

void ListView::addColumn(const QString& headerText, int widthTwips)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, headerText);
    // Pads designed widths for columns added by other means, so that index column matches the new
    // column.
    while (m_designedWidths.size() < column)
        m_designedWidths.append(platform::units::px(DefaultColumnTwips));
    m_designedWidths.append(platform::units::px(widthTwips));
    setColumnWidth(column, m_designedWidths.last());
}

QString ListView::columnHeaderText(int column) const
{
    return headerItem()->text(column);
}

int ListView::designedColumnWidth(int column) const
{
    if (column >= 0 && column < m_designedWidths.size())
        return m_designedWidths[column];
    return columnWidth(column);
}

void ListView::setDesignedColumnWidth(int column, int pixels)
{
    if (column < 0)
        return;
    // Columns not set through here yet keep their current width as their designed width.
    while (m_designedWidths.size() <= column)
        m_designedWidths.append(columnWidth(int(m_designedWidths.size())));
    m_designedWidths[column] = pixels;
    setColumnWidth(column, pixels);
}

// ---- Rows -------------------------------------------------------------------

QTreeWidgetItem* ListView::insertRow(int position)
{
    // Out-of-range positions insert at the top or the end.
    position = std::clamp(position, 0, rowCount());
    auto* item = new ListItem;
    insertTopLevelItem(position, item);
    return item;
}

QTreeWidgetItem* ListView::prepareRow(int position)
{
    // A row prepared earlier and not inserted yet goes in first, so at most one row is prepared at
    // a time; insertPreparedRow ignores null.
    insertPreparedRow(m_prepared);
    m_prepared = new ListItem;
    m_preparedPosition = position;
    return m_prepared;
}

void ListView::insertPreparedRow(QTreeWidgetItem* item)
{
    if (!item || item != m_prepared)
        return;
    m_prepared = nullptr;
    // In an unsorted batch, rows for the top or the end are collected and their keys registered at
    // once, so that duplicate checks see them. A row for a middle position first flushes the batch
    // so that its position counts the batched rows.
    if (m_batchDepth > 0 && !m_sorted) {
        const bool first = m_preparedPosition <= 0;
        const bool last = m_preparedPosition >= rowCount();
        if (first || last) {
            (first ? m_batchTop : m_batchEnd).append(item);
            // A prepared row is always a ListItem.
            registerRow(*static_cast<ListItem*>(item));
            return;
        }
        flushBatch();
    }
    // Its cells are filled: the list sees one insertion and no cell changes.
    insertTopLevelItem(std::clamp(m_preparedPosition, 0, topLevelItemCount()), item);
}

void ListView::flushBatch()
{
    // The flag keeps the rowsInserted handler from registering these rows again; the guard clears
    // it on every way out.
    m_flushingBatch = true;
    const auto done = qScopeGuard([this] { m_flushingBatch = false; });
    if (!m_batchTop.isEmpty()) {
        QList<QTreeWidgetItem*> rows = std::exchange(m_batchTop, {});
        // Each top row was meant to go before the earlier ones, so the list is reversed. Example:
        // A then B prepared at 0 gives [A, B], inserted as [B, A], as if each had been inserted at
        // 0 in turn.
        std::reverse(rows.begin(), rows.end());
        insertTopLevelItems(0, rows);
    }
    if (!m_batchEnd.isEmpty())
        insertTopLevelItems(topLevelItemCount(), std::exchange(m_batchEnd, {}));
}

void ListView::endBatch()
{
    // Only the end of the outermost batch inserts the collected rows.
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        flushBatch();
}

// ---- Keys -------------------------------------------------------------------

QString ListView::key(const QTreeWidgetItem* item)
{
    if (const auto* row = dynamic_cast<const ListItem*>(item))
        return row->key();
    return item ? item->data(0, KeyRole).toString() : QString();
}

void ListView::setKey(QTreeWidgetItem* item, QString&& newKey)
{
    // Passing the string's address lets a prepared row take it by move.
    QString* const taken = &newKey;
    setKey(item, std::as_const(newKey), taken);
}

void ListView::setKey(QTreeWidgetItem* item, const QString& newKey)
{
    setKey(item, newKey, nullptr);
}

void ListView::setKey(QTreeWidgetItem* item, QStringView newKey)
{
    // The view is used only for the prepared row with a numbered key: the number is stored
    // directly, with no string built; every other case converts the key to a string.
    const qsizetype number = keyNumber(newKey);
    if (!item || item != m_prepared || number < 0) {
        setKey(item, newKey.toString());
        return;
    }
    auto* row = static_cast<ListItem*>(item);
    // Same number: nothing to do.
    if (row->m_keyNumber == number)
        return;
    QTreeWidgetItem* holder = m_keys.valueNumber(number);
    if (holder && holder != item)
        platform::raiseError(35602, QStringLiteral("Schlüssel ist nicht eindeutig in Auflistung"));
    if (row->hasKey())
        unregisterRow(*row);
    row->m_keyNumber = qint32(number);
    row->m_key = QString();
}

void ListView::setKey(QTreeWidgetItem* item, const QString& newKey, QString* taken)
{
    if (!item)
        platform::raiseError(platform::ErrObjectNotSet);
    // Only the prepared row or a top-level row of this list can take a key.
    const bool prepared = item == m_prepared;
    if (!prepared && (item->treeWidget() != this || item->parent()))
        platform::raiseError(35600, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    if (prepared) {
        // Off the list, so no one hears of it: the key goes straight into the
        // row; it is registered as the row goes in.
        auto* row = static_cast<ListItem*>(item);
        if (row->hasKey() && row->key() == newKey)
            return;
        // An empty key removes the row's key and is never checked against other rows.
        if (!newKey.isEmpty()) {
            QTreeWidgetItem* holder = m_keys.value(newKey);
            if (holder && holder != item)
                platform::raiseError(35602, QStringLiteral("Schlüssel ist nicht eindeutig in Auflistung"));
        }
        if (row->hasKey())
            unregisterRow(*row);
        if (taken)
            row->setOwnKey(std::move(*taken));
        else
            row->setOwnKey(newKey);
        return;
    }
    const QString old = key(item);
    if (old == newKey)
        return;
    if (!newKey.isEmpty()) {
        QTreeWidgetItem* holder = m_keys.value(newKey);
        if (holder && holder != item)
            platform::raiseError(35602, QStringLiteral("Schlüssel ist nicht eindeutig in Auflistung"));
    }
    // The old entry is removed only while it points at this row, so another row's entry stays.
    if (!old.isEmpty() && m_keys.value(old) == item)
        m_keys.remove(old);
    // A ListItem stores this through setOwnKey; other items keep it in their data. The dataChanged
    // handler ignores KeyRole, so widths stay valid.
    item->setData(0, KeyRole, newKey.isEmpty() ? QVariant() : QVariant(newKey));
    // A prepared row's key is registered as the row goes in.
    if (!newKey.isEmpty() && !prepared)
        m_keys.insert(newKey, item);
}

QTreeWidgetItem* ListView::findKey(const QString& k) const
{
    return k.isEmpty() ? nullptr : m_keys.value(k);
}

int ListView::recordNumber(const QTreeWidgetItem* item)
{
    const QString k = key(item);
    if (k.size() < 2)
        return 0;
    // Reads the number after the key's first character; a key shorter than two characters gives 0.
    // Example: "k42" gives 42.
    const double n = platform::leadingNumber(k.mid(1));
    // The negated test also turns NaN into 0, along with anything negative or above 2147483647.
    if (!(n >= 0 && n <= 2147483647.0))
        return 0;
    return int(n);
}

void ListView::registerRow(ListItem& row)
{
    if (row.m_keyNumber >= 0)
        m_keys.insertNumber(row.m_keyNumber, &row);
    else if (!row.m_key.isEmpty())
        m_keys.insert(row.m_key, &row);
}

void ListView::unregisterRow(const ListItem& row)
{
    // Removes only an entry that still points to this row.
    if (row.m_keyNumber >= 0) {
        if (m_keys.valueNumber(row.m_keyNumber) == &row)
            m_keys.removeNumber(row.m_keyNumber);
    } else if (!row.m_key.isEmpty() && m_keys.value(row.m_key) == &row) {
        m_keys.remove(row.m_key);
    }
}

void ListView::registerRow(QTreeWidgetItem* item)
{
    // ListItem keys go straight to their stored number or text; other items are read through
    // KeyRole.
    if (auto* row = dynamic_cast<ListItem*>(item)) {
        registerRow(*row);
        return;
    }
    const QString k = key(item);
    if (!k.isEmpty())
        m_keys.insert(k, item);
}

void ListView::unregisterRow(const QTreeWidgetItem* item)
{
    if (const auto* row = dynamic_cast<const ListItem*>(item)) {
        unregisterRow(*row);
        return;
    }
    const QString k = key(item);
    if (!k.isEmpty() && m_keys.value(k) == item)
        m_keys.remove(k);
}

void ListView::registerKeys(int first, int last)
{
    for (int i = first; i <= last; ++i)
        registerRow(topLevelItem(i));
}

void ListView::unregisterKeys(int first, int last)
{
    for (int i = first; i <= last; ++i)
        unregisterRow(topLevelItem(i));
}

// ---- Cells ------------------------------------------------------------------

QString ListView::cellTag(const QTreeWidgetItem* item, int column)
{
    return item ? item->data(column, TagRole).toString() : QString();
}

void ListView::setCellTag(QTreeWidgetItem* item, int column, const QString& tag)
{
    if (!item)
        platform::raiseError(platform::ErrObjectNotSet);
    item->setData(column, TagRole, tag);
}

void ListView::setCellColor(QTreeWidgetItem* item, int column, const QColor& color)
{
    if (!item)
        platform::raiseError(platform::ErrObjectNotSet);
    item->setForeground(column, QBrush(color));
}

void ListView::setCellBold(QTreeWidgetItem* item, int column, bool bold)
{
    if (!item)
        platform::raiseError(platform::ErrObjectNotSet);
    QFont font = item->font(column);
    // A cell without its own font starts from the list's font, so bold is added to the font the
    // cell shows.
    if (item->treeWidget() && !item->data(column, Qt::FontRole).isValid())
        font = item->treeWidget()->font();
    font.setBold(bold);
    item->setFont(column, font);
}

bool ListView::cellBold(const QTreeWidgetItem* item, int column)
{
    return item && item->font(column).bold();
}

// ---- Selection --------------------------------------------------------------

QTreeWidgetItem* ListView::selectedItem() const
{
    QTreeWidgetItem* current = currentItem();
    // The current row counts first when selected; otherwise the first selected row, or null.
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

void ListView::setSelectedItem(QTreeWidgetItem* item)
{
    if (!item) {
        clearSelection();
        return;
    }
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString ListView::selectedKey() const
{
    return key(selectedItem());
}

// ---- Sorting ----------------------------------------------------------------

void ListView::checkColumn(int column) const
{
    // max(1, …) lets column 0 pass even when the list has no columns yet.
    if (column < 0 || column >= std::max(1, columnCount()))
        platform::raiseError(platform::ErrInvalidProperty);
}

void ListView::setSortKey(int column)
{
    // Each setter goes through setSort, which checks the column and sorts again at once.
    setSort(column, m_sorted, m_sortOrder);
}

void ListView::setSorted(bool on)
{
    setSort(m_sortKey, on, m_sortOrder);
}

void ListView::setSortOrder(Qt::SortOrder order)
{
    setSort(m_sortKey, m_sorted, order);
}

void ListView::setSort(int column, bool on, Qt::SortOrder order)
{
    checkColumn(column);
    m_sortKey = column;
    m_sorted = on;
    m_sortOrder = order;
    sortNow();
}

void ListView::sortNow()
{
    // Nothing to sort when sorting is off or there are fewer than two rows.
    if (!m_sorted || rowCount() < 2)
        return;
    // QTreeWidget sorts stably through ListItem::operator<.
    sortItems(m_sortKey, m_sortOrder);
}

void ListView::placeInSortOrder(QTreeWidgetItem* item)
{
    if (!m_sorted || !item || item->treeWidget() != this || item->parent())
        return;
    const int from = indexOfTopLevelItem(item);
    const QString text = item->text(m_sortKey);
    // Rows other than this one are in order; find the first row that does
    // not come before the new one.
    auto before = [&](int row) {
        const int c = compareTexts(topLevelItem(row)->text(m_sortKey), text);
        return m_sortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
    };
    int lo = 0;
    // Binary search over the other rows, numbered as if the moved row were not there. Example,
    // ascending: rows "a", "c", "d" and "b" at index 3 gives lo = 1, so "b" moves to index 1. A
    // row whose text equals the moved one's does not count as before it, so the moved row lands
    // ahead of equal rows.
    int hi = rowCount() - 1;  // rows without `from`
    auto rowAtSkipping = [&](int i) { return i < from ? i : i + 1; };
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (before(rowAtSkipping(mid)))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == from)
        return;
    const bool wasCurrent = currentItem() == item;
    const bool wasSelected = item->isSelected();
    // The flag keeps the removal from discarding all widths; the reinsertion still queues the row
    // for measuring and registers its key again.
    m_movingRow = true;
    takeTopLevelItem(from);
    insertTopLevelItem(lo, item);
    m_movingRow = false;
    // Taking the row out loses its selection and current state, so both are set back.
    if (wasSelected)
        item->setSelected(true);
    if (wasCurrent)
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

int ListView::compareTexts(const QString& a, const QString& b) const
{
    return m_collator.compare(a, b);
}

// ---- Mouse and keyboard -------------------------------------------------------

int ListView::buttonValue(Qt::MouseButton button)
{
    // Buttons are given as bits 1, 2 and 4; any other button gives 0.
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int ListView::shiftValue(Qt::KeyboardModifiers modifiers)
{
    // Shift, Control and Alt are bits 1, 2 and 4, added together when held together.
    int value = 0;
    if (modifiers & Qt::ShiftModifier)
        value |= 1;
    if (modifiers & Qt::ControlModifier)
        value |= 2;
    if (modifiers & Qt::AltModifier)
        value |= 4;
    return value;
}

void ListView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Only a left press on a row gives itemClick.
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
        emit itemClick(item);
}

void ListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    const QPointF pos = event->position();
    // Every release gives mouseUp, for any button, with its position in twips.
    emit mouseUp(buttonValue(event->button()), shiftValue(event->modifiers()),
                 platform::units::pixelsToTwips(pos.x()), platform::units::pixelsToTwips(pos.y()));
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* after = currentItem();
    // A key that moves the current row to another row counts as a click on that row.
    if (after && after != before)
        emit itemClick(after);
}

} // namespace listview
