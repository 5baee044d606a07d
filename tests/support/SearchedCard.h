#pragma once

#include "app/PatientSearch.h"
#include "store/Database.h"
#include "store/RecordSet.h"

#include <QString>
#include <QWidget>
#include <memory>

class Program;

// The patient card as the searches move it: a record set over `Pacjenci` of
// the program's main database, counting how often the card is asked to show
// its current patient.
class SearchedCard : public PatientSearchTarget
{
public:
    SearchedCard() = default;
    explicit SearchedCard(Program &program) { open(program); }

    // False when the database or the table cannot be opened.
    bool open(Program &program);

    RecordSet *searchedPatients() override { return patients.get(); }
    PatientSearchState &searchState() override { return state; }
    void showCurrentPatient() override { ++shows; }
    QWidget *cardWindow() override { return &window; }

    // "Nazwisko Imie" of the patient the set is on.
    QString shown() const;

    std::unique_ptr<Database> database;
    std::unique_ptr<RecordSet> patients;
    PatientSearchState state;
    QWidget window;
    int shows = 0;
};
