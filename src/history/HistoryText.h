#pragma once

#include "store/HistoryLine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The texts the history window makes of its lines: the list's columns, the
// shortened values, the CSV file.
namespace HistoryText {

// The columns of the list, the printout and the CSV file, in order.
QStringList columnTitles();
// The line's value in `column` of columnTitles(), in full; `patientName` is
// shown in the patient column with the key.
QString columnText(const HistoryLine &row, int column, const QString &patientName);
// "12 Kowalski Jan", "12" when the name is not known, empty for no patient.
QString patientText(qint64 patient, const QString &patientName);
// A value as the list shows it: its line ends as spaces, cut to `length`
// characters with "…" after it.
QString shortened(const QString &value, int length = 60);

// One CSV field as RFC 4180 writes it: quoted when it holds a comma, a quote
// or a line end (a quote inside doubled), otherwise as it stands.
QString csvField(const QString &value);
// The header line and one line per row, each ended by CR LF, in UTF-8.
QByteArray csvBytes(const QList<HistoryLine> &rows, const QList<QString> &patientNames);

} // namespace HistoryText
