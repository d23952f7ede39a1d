#pragma once
#include <QAbstractListModel>
#include <QStringList>

namespace varo {

// The page drop-down's entries. A report adds one at every page end,
// thousands while it is built, so they are kept as plain strings and only
// the new rows are announced: no item object per page.
class PageListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QStringList& entries() const { return m_entries; }
    // Adds what `entries` holds beyond the rows there are.
    void appendFrom(const QStringList& entries);
    void replace(const QStringList& entries);

private:
    QStringList m_entries;
};

} // namespace varo
