/*
 * Serves the visits to a view as lines of text, swapping the whole set in one model reset.
 */
#include "patients/VisitListModel.h"

void VisitListModel::setVisits(const VisitListRows &visits)
{
    beginResetModel();
    m_visits = visits;
    endResetModel();
}

int VisitListModel::rowCount(const QModelIndex &parent) const
{
    // Rows of a flat list have no children, hence 0 under a valid parent.
    return parent.isValid() ? 0 : int(m_visits.size());
}

QVariant VisitListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_visits.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_visits.lineText(index.row());
    return {};
}
