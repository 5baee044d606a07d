#pragma once

#include "app/Occasion.h"

#include <QString>
#include <functional>

class QFont;

// The doors from one window to another. The composition root (src/wiring)
// fills them; a window calls the few it needs and never names another
// window's class. Each opener brings its window up (made on first use) or
// runs the other subsystem's command.
struct Openers
{
    // The visit window.
    std::function<void()> newVisit;                 // "Nowa wizyta": a new visit of the card's patient
    std::function<void(int position)> listedVisit;  // the visit at `position` of the patient's visit list

    // The appointment book and its commands.
    std::function<void()> book;                     // "Terminarz" at its day (takes a pending hand-off)
    std::function<void()> removeReplacedAppointments;

    // The letters and reminders.
    std::function<void()> letter;                   // the letter editor for the current patient and visit
    std::function<void()> visitReminderLetter;      // the same from the visit window: a reminder from its template
    std::function<void(Occasion)> occasionLetter;   // the letter editor with an occasion's card
    // The reminders due printed; `onRequest` (the menu, not the card's own
    // scan) says so when none is due.
    std::function<void(const QFont &, bool onRequest)> printDueReminders;
    std::function<void()> listDueReminders;

    // The card: shown and moved to the next patient of that surname.
    std::function<void(const QString &surname)> patientBySurname;

    // The card's other menu entries.
    std::function<void()> notes;
    std::function<void()> employees;
    std::function<void()> footer;                   // "Stopka"
    std::function<void()> practiceDetails;          // "Dane gabinetu" (administrator)
    std::function<void(int level)> cardPrintSelection;
    std::function<void(int level)> visitPrintSelection;
    std::function<void()> settings;                 // "Ustawienia" (also "Województwo")
    std::function<void()> passwordCreation;         // "Zakładanie hasła"
    std::function<void()> passwordRemoval;          // "Usuwanie hasła"
    std::function<void()> backup;                   // "Kopia zapasowa..."
    std::function<void()> history;                  // "Historia zmian" (administrator)
    std::function<void(qint64 patient)> patientHistory; // "Historia karty": the history of that patient (administrator)
};
