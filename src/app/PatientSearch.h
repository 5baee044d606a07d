#pragma once

#include <QList>
#include <QString>

class Criterion;
class Program;
class RecordSet;
class QWidget;

// Searches of the patient card. Each search moves the card's own record set
// over `Pacjenci` and never shows a window of its own besides the input box and
// the "search from the start?" question (both through program.dialogs()).
//
// Contract with the card:
// - call with no edit pending on the record set (a search moves it, which
//   drops an unsaved edit);
// - each search is one statement from the patient shown (and one from the
//   first, when the user starts over); the record set keeps its mode and
//   afterwards stands on the patient to show: the found one, or the one shown
//   before when nothing was found or the user cancelled. The card reloads its
//   controls whenever a function returns true (also when it stayed on the same
//   patient).
// - false means nothing happened: no record set, an empty criterion.

// The card's memory of the last search that named one field; empty at load.
// The find-next button repeats it and its help balloon shows it.
struct PatientSearchState {
    QString LastSearchField;
    QString LastSearchValue;

    // The find-next button acts only when both are non-empty.
    bool canFindNext() const { return !LastSearchField.isEmpty() && !LastSearchValue.isEmpty(); }
    // "Nazwisko=kow", or "Klucz nie zdefiniowany" when find-next would do nothing.
    QString findNextBalloonText() const;
};

// One item of the card's menu "&Wyszukiwanie" that asks for a value.
struct PromptedSearchItem {
    QString menuText;   // "&Nazwiska"
    QString objectName; // "mnuNazwiska"
    QString field;      // "Nazwisko"
    QString promptWord; // "Nazwisko": the prompt is "Podaj " + promptWord
};

// The prompted items in menu order ("&Nazwiska" ... "&Przebyte choroby");
// "&Zaawansowane" (opens SQLEdytor) follows them in the menu and is not listed.
const QList<PromptedSearchItem> &promptedSearchItems();

// The card as the searches and SQLEdytor see it; Foto implements it.
class PatientSearchTarget
{
public:
    virtual ~PatientSearchTarget() = default;
    // The card's record set over `Pacjenci`; nullptr when it could not be opened.
    virtual RecordSet *searchedPatients() = 0;
    virtual PatientSearchState &searchState() = 0;
    // The record set has moved: show its current record (controls, status bar, visit list).
    virtual void showCurrentPatient() = 0;
    // The card's window, brought to the front after a combined search.
    virtual QWidget *cardWindow() = 0;
};

// Asks "Podaj " + promptWord (title "Wyszukiwanie", preset LastSearchValue) and
// finds the next patient whose `field` contains the answer; an empty answer or
// Cancel searches nothing. LastSearchField = field even then.
bool PromptedSearch(Program &program, RecordSet &patients, PatientSearchState &state,
                    const QString &field, const QString &promptWord);

// Finds the next patient whose `field` contains `value`, without asking; an empty
// value searches nothing. Used by find-next and the appointment entry dialog.
bool FindNextPatient(Program &program, RecordSet &patients, PatientSearchState &state,
                     const QString &field, const QString &value);

// Finds the next patient matching `criteria`; clears LastSearchField so that
// find-next does nothing until the next prompted search. Returns false and
// changes nothing for an empty criterion.
bool CriteriaSearch(Program &program, RecordSet &patients, PatientSearchState &state,
                    const Criterion &criteria);

// The same three on a card, which is told to show the result.
bool PromptedSearch(Program &program, PatientSearchTarget &card, const QString &field,
                    const QString &promptWord);
bool FindNextPatient(Program &program, PatientSearchTarget &card, const QString &field,
                     const QString &value);
bool CriteriaSearch(Program &program, PatientSearchTarget &card, const Criterion &criteria);

// The card's find-next button: FindNextPatient with LastSearchField and
// LastSearchValue; does nothing (false) unless canFindNext().
bool RepeatLastSearch(Program &program, PatientSearchTarget &card);
