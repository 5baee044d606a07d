/*
 * Feeds the history list page by page, from the highest key down. setSource and reread empty the
 * rows and fetch the first page; the view then calls canFetchMore and fetchMore as it scrolls.
 * m_atEnd stops the reading at the last page, after a failure or without a database. allLines
 * follows the same path but leaves the rows alone.
 */
#include "history/HistoryModel.h"

#include "history/HistoryText.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace {
constexpr int BeforeColumn = 8;
constexpr int AfterColumn = 9;

// A line as the page gives it: its values in the table's field order.
HistoryLine lineFromValues(const QVariantList &values)
{
    // The positions must match the table's field order. value() gives an empty variant past the
    // end, so a short list leaves defaults, not a crash.
    HistoryLine line;
    line.id = values.value(0).toLongLong();
    line.timeUtc = values.value(1).toString();
    line.timeLocal = values.value(2).toString();
    line.user = values.value(3).toString();
    line.workstation = values.value(4).toString();
    line.event = values.value(5).toString();
    line.table = values.value(6).toString();
    line.key = values.value(7).toString();
    line.patient = values.value(8).toLongLong();
    line.field = values.value(9).toString();
    line.before = values.value(10).toString();
    line.after = values.value(11).toString();
    line.hash = values.value(12).toString();
    return line;
}
} // namespace

HistoryModel::HistoryModel(QObject *parent) : QAbstractTableModel(parent) {}

void HistoryModel::setSource(Database *database, const HistoryFilter &filter)
{
    m_database = database;
    m_filter = filter;
    reread();
}

void HistoryModel::setPatientNames(PatientNames names)
{
    beginResetModel();
    m_names = std::move(names);
    m_nameCache.clear();
    endResetModel();
}

void HistoryModel::reread()
{
    beginResetModel();
    m_rows.clear();
    // Without a database the model counts as finished, which keeps fetchMore from calling readPage
    // on a null pointer.
    m_atEnd = m_database == nullptr;
    endResetModel();
    // Only after the reset has ended, since inserting rows may not be nested in it.
    if (!m_atEnd)
        fetchMore();
}

std::optional<QList<HistoryLine>> HistoryModel::readPage(qint64 belowKey) const
{
    const auto values = m_database->readPageDescending(Schema::historyTable(), m_filter.criterion(), belowKey, PageSize);
    if (!values)
        return std::nullopt;
    QList<HistoryLine> rows;
    rows.reserve(values->size());
    for (const QVariantList &each : *values)
        rows << lineFromValues(each);
    return rows;
}

bool HistoryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void HistoryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    // Pages go by key, not by count: if the last row has id 501, the next page starts below 501. 0
    // asks for the first page.
    const std::optional<QList<HistoryLine>> page = readPage(m_rows.isEmpty() ? 0 : m_rows.last().id);
    if (!page) {
        // Stops the view from asking again and repeating the message; reread starts over.
        m_atEnd = true;
        emit readFailed(m_database->lastError());
        return;
    }
    // A full page may be the last one; the next read then comes back empty and ends it.
    m_atEnd = page->size() < PageSize;
    if (page->isEmpty())
        return;
    // The last row is inclusive: 100 rows held and 30 read make 100 to 129.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page->size() - 1));
    m_rows += *page;
    endInsertRows();
}

QList<HistoryLine> HistoryModel::allLines() const
{
    QList<HistoryLine> all = m_rows;
    if (!m_database)
        return all;
    bool more = !m_atEnd;
    while (more) {
        const std::optional<QList<HistoryLine>> page = readPage(all.isEmpty() ? 0 : all.last().id);
        if (!page)
            break;
        all += *page;
        more = page->size() == PageSize;
    }
    return all;
}

QString HistoryModel::patientName(qint64 patient) const
{
    if (patient <= 0 || !m_names)
        return {};
    const auto cached = m_nameCache.constFind(patient);
    if (cached != m_nameCache.cend())
        return *cached;
    const QString name = m_names(patient);
    // Empty names are cached too, so a missing card is not looked up at every repaint.
    m_nameCache.insert(patient, name);
    return name;
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(HistoryText::columnTitles().size());
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const HistoryLine &row = m_rows.at(index.row());
    const QString text = HistoryText::columnText(row, index.column(), patientName(row.patient));
    // Only the list shortens these two; the detail, printout and export get the full line.
    if (index.column() == BeforeColumn || index.column() == AfterColumn)
        return HistoryText::shortened(text);
    return text;
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return HistoryText::columnTitles().value(section);
}
