/*
 * Makes a table view look like a plain list and gives its rows one common height. The height is
 * measured from row 0, so it waits until the model has a row: setModel, a reset, inserted rows and
 * a font or style change each try again.
 */
#include "patients/VisitListView.h"

#include <QEvent>
#include <QHeaderView>

VisitListView::VisitListView(QWidget *parent) : QTableView(parent)
{
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lets rows shrink to the measured height; the style's own minimum could be larger.
    verticalHeader()->setMinimumSectionSize(1);
}

void VisitListView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, [this] { takeRowHeight(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { takeRowHeight(); });
    takeRowHeight();
}

void VisitListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Without clearing the flag the old font's height would stay.
        m_rowHeightTaken = false;
        takeRowHeight();
    }
    QTableView::changeEvent(event);
}

void VisitListView::takeRowHeight()
{
    if (m_rowHeightTaken || !model() || model()->rowCount() == 0)
        return;
    m_rowHeightTaken = true;
    verticalHeader()->setDefaultSectionSize(sizeHintForRow(0));
}
