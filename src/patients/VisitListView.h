#pragma once

#include <QTableView>

// The card's list "Dotychczasowe wizyty:": one column of equal rows. A table
// view keeps its rows as equal sections of a header, so showing a patient
// with 10 000 visits walks none of them (a list view lays every row out);
// without headers, grid or cell keys it looks and behaves as a plain list.
class VisitListView : public QTableView
{
public:
    explicit VisitListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    // Every row is as high as the first, measured once for the font.
    void takeRowHeight();

    bool m_rowHeightTaken = false;
};
