#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

class RecordSet;

// The rows of a dictionary list, read from a record set as the view asks for
// them, so that a long table (every patient, for the name lookup) opens at
// once. The record set is the model's own: moving it moves no window's
// current record.
class DictionaryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    DictionaryTableModel(const QStringList &fields, QObject *parent = nullptr);

    // Shows the records of `rows` (nullptr: none). Call again after the set
    // was re-read.
    void setRecords(RecordSet *rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const QStringList &row(int position) const;

    QStringList m_fields;
    RecordSet *m_rows = nullptr;
    mutable QHash<int, QStringList> m_cache;
};
