#pragma once

#include <QString>
#include <utility>

// What a printout is, as the history names it ("wydruk"): which one, and for whom.
struct PrintRequest {
    PrintRequest(QString name, qint64 patientId = 0, QString table = {}, QString key = {})
        : name(std::move(name)), patientId(patientId), table(std::move(table)), key(std::move(key))
    {
    }

    QString name;     // as the user knows it: "Informacja o pacjencie (Pełny)", "Rachunek uproszczony", "Terminarz"
    qint64 patientId; // the patient it is for; 0 when none is concerned
    QString table;    // the record or day it prints, when one: its table and key
    QString key;
};
