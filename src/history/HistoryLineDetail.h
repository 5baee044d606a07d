#pragma once

#include "store/HistoryLine.h"
#include "history/LineDetail.h"

#include <QDialog>

// One history line in full: who, when and what above, and the value before
// and after side by side (for a replaced file, the two versions as plain text).
class HistoryLineDetail : public QDialog
{
    Q_OBJECT

public:
    HistoryLineDetail(const HistoryLine &row, const QString &patientName, const LineDetail::Panes &panes,
                      QWidget *parent = nullptr);
};
