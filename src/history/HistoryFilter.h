#pragma once

#include "store/Criterion.h"

#include <QDate>
#include <QString>

// Which lines of one file's history the window lists: each part left empty
// (0, an empty text, an invalid day) lets every line through.
struct HistoryFilter {
    QString file; // the database whose chain is read: "lekovia.mdb", "f2.mdb" or "pass.mdb"
    qint64 patient = 0; // the patient's key
    QString user; // the user name, letter case ignored (Polish letters too)
    QDate from; // local days, both included
    QDate to;
    QString event; // one of HistoryEvent's names

    // The condition on the table's fields, through its indexes (the user's
    // through the folded copy): the days as
    // a range of "CzasUTC" from the start of `from` to the end of `to`, local time.
    Criterion criterion() const;
    // The filter in words, for the heading of a printout: "Plik lekovia.mdb,
    // pacjent 12 (Kowalski Jan), użytkownik Admin, od 01.02.2026 do 03.02.2026, zdarzenie zmiana".
    QString description(const QString &patientName = {}) const;

    // The start of a local day as "CzasUTC" spells it.
    static QString utcBound(QDate localDay);
};
