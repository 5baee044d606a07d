/*
 * Turns history rows into text for display and for a CSV file. csvBytes walks the rows, asks
 * columnText for the columns in the order of columnTitles, and lets csvLine quote and join the
 * fields. CSV values stay in full; shortened is a separate step that the CSV path does not use.
 */
#include "history/HistoryText.h"

namespace HistoryText {

// The order must match columnTitles, because csvBytes uses a title's position as the column number
// here.
enum Column { Time, User, Workstation, Event, Table, Key, Patient, Field, Before, After };

QStringList columnTitles()
{
    return {QStringLiteral("Czas"),      QStringLiteral("Użytkownik"), QStringLiteral("Stanowisko"),
            QStringLiteral("Zdarzenie"), QStringLiteral("Tabela"),     QStringLiteral("Klucz"),
            QStringLiteral("Pacjent"),   QStringLiteral("Pole"),       QStringLiteral("Przed"),
            QStringLiteral("Po")};
}

QString patientText(qint64 patient, const QString &patientName)
{
    if (patient <= 0)
        return {};
    return patientName.isEmpty() ? QString::number(patient) : QString::number(patient) + QLatin1Char(' ') + patientName;
}

QString columnText(const HistoryLine &row, int column, const QString &patientName)
{
    switch (column) {
    case Time:
        return row.timeLocal;
    case User:
        return row.user;
    case Workstation:
        return row.workstation;
    case Event:
        return row.event;
    case Table:
        return row.table;
    case Key:
        return row.key;
    case Patient:
        return patientText(row.patient, patientName);
    case Field:
        return row.field;
    case Before:
        return row.before;
    case After:
        return row.after;
    default:
        return {};
    }
}

QString shortened(const QString &value, int length)
{
    QString flat = value;
    // The pair goes first so that CR LF becomes one space; after the single replacements it would
    // have become two.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (flat.size() <= length)
        return flat;
    // The ellipsis comes on top of the limit: with length 60, a value of 61 characters gives 60 of
    // them and the sign.
    return flat.left(length) + QChar(0x2026);
}

QString csvField(const QString &value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\r'))
        && !value.contains(QLatin1Char('\n')))
        return value;
    QString quoted = value;
    // Inner quotes are doubled before the outer ones are added, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {
QByteArray csvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << csvField(field);
    return (quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
}
} // namespace

QByteArray csvBytes(const QList<HistoryLine> &rows, const QList<QString> &patientNames)
{
    QByteArray bytes = csvLine(columnTitles());
    // The count follows the titles, so a new column needs both a title and a case in columnText.
    const int columns = int(columnTitles().size());
    for (int i = 0; i < rows.size(); ++i) {
        QStringList fields;
        for (int column = 0; column < columns; ++column)
            fields << columnText(rows[i], column, patientNames.value(i));
        bytes += csvLine(fields);
    }
    return bytes;
}

} // namespace HistoryText
