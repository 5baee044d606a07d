/*
 * Ties the program to its concrete windows. programWindows() fills a StartupWindows with the steps
 * before, at and after login and at the end, and hands over openers(), which maps each request to
 * a window or a helper. Filling these tables opens nothing: an entry looks up its window through
 * Program only when it is called. A window can thus ask for another, as the visit window does for
 * the letter and the appointment book, without including its class.
 */
#include "wiring/ProgramWindows.h"

#include "app/PatientSearch.h"
#include "appointments/ReplacedAppointments.h"
#include "backup/BackupStatus.h"
#include "backup/KopiaZapasowa.h"
#include "appointments/Termin.h"
#include "employees/Pracownicy.h"
#include "history/HistoriaZmian.h"
#include "login/Admin.h"
#include "login/BazaHas.h"
#include "login/Haslo.h"
#include "notes/Memo.h"
#include "patients/Foto.h"
#include "reminders/Monit.h"
#include "reminders/ReminderScan.h"
#include "app/PracticeDetails.h"
#include "settings/DaneGabinetu.h"
#include "settings/PrintSelectionWindow.h"
#include "settings/Stopka.h"
#include "settings/Ustawienia.h"
#include "visits/Wizyta.h"

namespace {

// Each opener reaches its window through the program it is called on; the
// windows are made on first use and kept.
Openers openers(Program &program)
{
    // The lambdas hold the program by reference, so it must outlive the returned Openers.
    Openers o;
    // The answer of openNewVisit() is dropped: a refusal is told to the user by the visit window
    // itself.
    o.newVisit = [&program] { program.window<Wizyta>().openNewVisit(); };
    o.listedVisit = [&program](int position) { program.window<Wizyta>().openListedVisit(position); };
    o.book = [&program] { program.window<Termin>().open(); };
    o.removeReplacedAppointments = [&program] { removeReplacedAppointments(program); };
    o.letter = [&program] { program.window<Monit>().open(); };
    o.visitReminderLetter = [&program] { program.window<Monit>().openForVisitReminder(); };
    o.occasionLetter = [&program](Occasion occasion) { program.window<Monit>().openForOccasion(occasion); };
    // A scan the user asked for says so when no reminder is due; an automatic one stays quiet.
    o.printDueReminders = [&program](const QFont &font, bool onRequest) {
        ReminderScan::printDue(program, font, onRequest ? ReminderScan::WhenNoneDue::Say : ReminderScan::WhenNoneDue::Quiet);
    };
    o.listDueReminders = [&program] { ReminderScan::listDue(program); };
    // The card is brought to the front before the search, so the patient found appears in a window
    // the user can see.
    o.patientBySurname = [&program](const QString &surname) {
        Foto &card = program.window<Foto>();
        card.show();
        card.raise();
        card.activateWindow();
        FindNextPatient(program, card, QStringLiteral("Nazwisko"), surname);
    };
    o.notes = [&program] { program.window<Memo>().open(); };
    o.employees = [&program] { program.window<Pracownicy>().open(); };
    o.footer = [&program] { program.window<Stopka>().open(); };
    o.practiceDetails = [&program] { program.window<DaneGabinetu>().open(); };
    o.cardPrintSelection = [&program](int level) { program.window<KonfPrint>().open(level); };
    o.visitPrintSelection = [&program](int level) { program.window<KonfPrintW>().open(level); };
    o.settings = [&program] { program.window<Ustawienia>().open(); };
    o.passwordCreation = [&program] { program.window<Admin>().openForCreation(); };
    o.passwordRemoval = [&program] { program.window<BazaHas>().open(); };
    o.backup = [&program] { program.window<KopiaZapasowa>().open(); };
    o.history = [&program] { program.window<HistoriaZmian>().open(); };
    o.patientHistory = [&program](qint64 patient) { program.window<HistoriaZmian>().openForPatient(patient); };
    return o;
}

} // namespace

StartupWindows programWindows()
{
    StartupWindows windows;
    // The data looked at, the window laid out and drawn once off screen: after the click it only shows.
    windows.prepareLogin = [](Program &program) { program.window<Haslo>().prepare(); };
    windows.openLogin = [](Program &program) { program.window<Haslo>().open(); };
    windows.mainWindows = {Program::opener<Foto>(), Program::opener<Wizyta>()};
    // The function itself is stored, not its result, because there is no Program yet to bind the
    // openers to.
    windows.openers = openers;
    windows.atLogin = [](Program &program) {
        // The warning about backups comes first, then the practice details if they are needed.
        // Only an administrator is asked for them; other users log in without the question, even
        // while the name is missing.
        BackupStatus::showWarning(program);
        // A practice without its name yet (the first run) is asked for it.
        if (program.isAdministrator() && PracticeDetails::missing(program.settings.value(QStringLiteral("Nazwa1"))))
            program.window<DaneGabinetu>().open();
    };
    // Called with whatever the program passes at its end; nothing is bound here.
    windows.beforeEnd = BackupStatus::atEnd;
    return windows;
}
