#pragma once

#include "store/HistoryLine.h"

#include <QList>
#include <QString>
#include <QStringList>

class PrintLayout;
class QFont;

// The history lines a filter shows, on paper: the practice header, the title
// with the filter in words, then two lines per history line (when, who,
// what, whose; the field with its values before and after, shortened as the
// list shows them).
namespace HistoryPrintout {

QString title();
// The two printed lines of one history line.
QStringList entryLines(const HistoryLine &row, const QString &patientName);
void draw(PrintLayout &layout, const QString &filterText, const QList<HistoryLine> &rows,
          const QList<QString> &patientNames, const QFont &windowFont);

} // namespace HistoryPrintout
