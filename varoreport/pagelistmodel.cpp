/*
 * Serves a flat list of strings to Qt views. rowCount, data and flags read m_entries. appendFrom
 * and replace change that list inside the matching insert or reset notifications, so attached
 * views stay in step.
 */
#include "pagelistmodel.h"

namespace varo {

int PageListModel::rowCount(const QModelIndex& parent) const
{
    // A list model has rows only under the root, so any valid parent gets zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant PageListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return m_entries.at(index.row());
    return {};
}

Qt::ItemFlags PageListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// Entry by entry: sharing the caller's list would make its next append copy
// the whole list, at every page.
void PageListModel::appendFrom(const QStringList& entries)
{
    const qsizetype have = m_entries.size();
    // The argument is taken as the whole list. With 3 rows held and 5 given, only rows 3 and 4 are
    // inserted. A list no longer than the current one adds nothing, even when its contents differ.
    if (entries.size() <= have)
        return;
    beginInsertRows(QModelIndex(), static_cast<int>(have), static_cast<int>(entries.size() - 1));
    for (qsizetype i = have; i < entries.size(); ++i)
        m_entries.append(entries.at(i));
    endInsertRows();
}

void PageListModel::replace(const QStringList& entries)
{
    beginResetModel();
    m_entries.clear();
    for (const QString& entry : entries)
        m_entries.append(entry);
    endResetModel();
}

} // namespace varo
