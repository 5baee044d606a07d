#pragma once

#include "app/VisitList.h"

#include <QAbstractListModel>

// The lines of the card's list "Dotychczasowe wizyty:" over the visits as the
// file was scanned once; each line is decoded when the view first shows it. A
// view over it with uniform rows shows a patient with thousands of visits as
// fast as one with ten.
class VisitListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setVisits(const VisitListRows &visits);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    VisitListRows m_visits;
};
