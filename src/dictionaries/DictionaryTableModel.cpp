/*
 * Serves a record set to a table view row by row. data() asks row(), which moves the set to the
 * wanted record, copies the listed fields and caches them by position. The set is borrowed, so its
 * owner must call setRecords() before destroying it.
 */
#include "dictionaries/DictionaryTableModel.h"

#include "store/RecordSet.h"

namespace {
// Rows kept once read; a view shows a few dozen at a time.
constexpr int CachedRows = 4000;
}

DictionaryTableModel::DictionaryTableModel(const QStringList &fields, QObject *parent)
    : QAbstractTableModel(parent), m_fields(fields)
{
}

void DictionaryTableModel::setRecords(RecordSet *rows)
{
    // The reset makes views forget their rows, and the cache goes with it, since a position may
    // now mean another record.
    beginResetModel();
    m_rows = rows;
    m_cache.clear();
    endResetModel();
}

int DictionaryTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rows)
        return 0;
    return m_rows->recordCount();
}

int DictionaryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

// The reference holds only until the next call, which may clear or regrow the cache; data() copies
// its value out at once.
const QStringList &DictionaryTableModel::row(int position) const
{
    const auto cached = m_cache.constFind(position);
    if (cached != m_cache.constEnd())
        return *cached;
    // Drops everything at the limit; rows still on show are simply read again.
    if (m_cache.size() >= CachedRows)
        m_cache.clear();

    QStringList values;
    // Moves by distance: from position 10 to row 7 is move(-3). If the record cannot be reached,
    // blank texts are cached for it.
    const bool there = m_rows->hasCurrent() ? m_rows->move(position - m_rows->position())
                                            : (m_rows->moveFirst() && m_rows->move(position));
    for (const QString &field : m_fields)
        values << (there ? m_rows->text(field) : QString());
    return *m_cache.insert(position, values);
}

QVariant DictionaryTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_rows || !index.isValid() || index.row() >= rowCount() || index.column() >= m_fields.size())
        return {};
    // The tooltip repeats the cell's text, so an entry cut off by its column can be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    return row(index.row()).value(index.column());
}

QVariant DictionaryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Record selectors carry no number; columns have no headers.
    if (role == Qt::DisplayRole)
        return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DictionaryTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
