#pragma once

#include "history/HistoryFilter.h"
#include "store/HistoryLine.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <functional>

class Database;

// The lines of one file's history that a filter lets through, newest first,
// read a page at a time as the view scrolls to them (canFetchMore/fetchMore):
// each page is one statement from below the last key read, so opening and
// scrolling cost the same on a thousand lines and on a million, and nothing
// counts or reads the whole table.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int PageSize = 200;
    // The patient's name for a key ("Kowalski Jan"); empty when not known.
    using PatientNames = std::function<QString(qint64 patient)>;

    explicit HistoryModel(QObject *parent = nullptr);

    // Lists `database`'s lines (not owned; null for none) through `filter`,
    // from the newest: the first page is read at once.
    void setSource(Database *database, const HistoryFilter &filter);
    void setPatientNames(PatientNames names);
    // Reads the lines again from the newest (lines added since show).
    void reread();

    const HistoryLine &line(int row) const { return m_rows.at(row); }
    QString patientName(qint64 patient) const;
    // Every line the filter lets through, read page by page (for a printout or a file).
    QList<HistoryLine> allLines() const;
    // The lines read from the database so far: the rows shown.
    int linesRead() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

signals:
    // A page could not be read (a damaged file, a file without the history table).
    void readFailed(const QString &reason);

private:
    std::optional<QList<HistoryLine>> readPage(qint64 belowKey) const;

    Database *m_database = nullptr;
    HistoryFilter m_filter;
    QList<HistoryLine> m_rows;
    bool m_atEnd = true;
    PatientNames m_names;
    mutable QHash<qint64, QString> m_nameCache;
};
