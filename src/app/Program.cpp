/*
 * Holds what one run shares: the directories and settings, the logged-in user, the windows made so
 * far, and the opening of databases and printers. takeOverPaths() has to come first, because the
 * place of the databases, their password and the printer choice all come from what it reads.
 * showLogin() then opens the login and has the main windows built behind it, and completeLogin()
 * names the user and emits loggedIn(). Databases opened here share one history context, which asks
 * back for the time and the patient through callbacks into this object.
 */
#include "app/Program.h"

#include "app/Clock.h"
#include "app/DataCheck.h"
#include "app/DialogKeys.h"
#include "app/FileSystem.h"
#include "app/HelpWindow.h"
#include "app/PathsFile.h"
#include "app/PracticeFileWriter.h"
#include "app/Siec.h"
#include "app/Startup.h"
#include "app/WorkstationSettings.h"
#include "printing/PrinterFactory.h"
#include "store/HistoryEvents.h"
#include "store/Database.h"

#include <QShortcut>
#include <QTimer>

// The two callbacks capture this object, while the context they sit in is shared and can live
// longer, so the destructor has to clear both.
Program::Program(Dialogs &dialogs, Clock &clock, PrinterFactory &printers, QObject *parent)
    : QObject(parent), PathsFileName(PathsFile::location()),
      WorkstationSettingsFileName(WorkstationSettings::location()), m_dialogs(dialogs), m_clock(clock), m_printers(printers)
{
    m_history->now = [this] { return m_clock.now(); };
    // A visit record names no patient: it is the visit shown, or one of the card shown.
    m_history->patientOf = [this](const QString &table, qint64 key) -> qint64 {
        if (table.compare(QLatin1String("wizyta"), Qt::CaseInsensitive) != 0)
            return 0;
        const CurrentVisit visit = currentVisit();
        // The visit shown is tried first because it names its own patient. With visit 12 of
        // patient 5 shown, key 12 gives 5; key 13 falls through to the patient on the card, or to
        // 0 when no card is shown.
        if (visit.isShown() && visit.id == key)
            return visit.patientId;
        const CurrentPatient patient = currentPatient();
        return patient.isShown() ? patient.id : 0;
    };
}

Program::~Program()
{
    // Databases may outlive the program by a moment; the context then asks it nothing.
    m_history->now = nullptr;
    m_history->patientOf = nullptr;
    // The windows go while the members still exist, because a window that publishes a patient or
    // visit withdraws it here as it is destroyed. A window already deleted elsewhere has left a
    // null QPointer, and deleting null does nothing.
    for (const QPointer<QObject> &window : std::as_const(m_windows))
        delete window.data();
}

void Program::logFailure(const QString &message) const
{
    m_log.write(m_clock.now(), CurrentUser, message);
}

void Program::windowMade(QObject *window)
{
    // F1 anywhere in a window opens the help at that window's page.
    if (auto *widget = qobject_cast<QWidget *>(window)) {
        // The shortcut is a child of the widget, so it goes with the window and its handler cannot
        // meet a dead pointer.
        auto *help = new QShortcut(QKeySequence(Qt::Key_F1), widget);
        help->setContext(Qt::WindowShortcut);
        connect(help, &QShortcut::activated, this, [this, widget] { showHelpFor(widget); });
        DialogKeys::install(widget);
    }
    if (auto *paths = qobject_cast<Siec *>(window))
        connect(paths, &Siec::restartRequested, this, &Program::runStartup);
}

void Program::loadMainWindows()
{
    for (const StartupWindows::Opener &load : std::as_const(m_startupWindows.mainWindows))
        load(*this);
}

// The order counts: directories, the installation's settings, this workstation's values over them,
// and only then the read-only check, which asks storeLocation() and so needs the final engine.
// After an early return the new directories stay in place.
Program::TakeOver Program::takeOverPaths(const PathsFile::Paths &paths)
{
    AppDir = paths.appDir;
    DataDir = paths.dataDir;
    // Plain joining, so AppDir must already end in a separator: "/opt/app/" gives
    // "/opt/app/lekovia.hlp".
    HelpFile = AppDir + QStringLiteral("lekovia.hlp");

    const QString settingsFile = SettingsFile::fileName(AppDir);
    if (!FileExists(settingsFile) || !installation.read(InstallationSettings::fileName(AppDir)))
        return TakeOver::InstallationDamaged;
    WorkstationSettings workstation;
    // Not fatal, unlike the files around it: the installation's own values then stand and start-up
    // goes on.
    if (workstation.read(WorkstationSettingsFileName))
        workstation.applyTo(installation);
    else
        logFailure(QStringLiteral("Nie można odczytać ustawień stanowiska ") + WorkstationSettingsFileName);
    // A server says itself what may be written.
    DataReadOnly = !storeLocation().isServer() && DataCheck::isReadOnly(DataDir);
    // Start-up can run again on other paths, so values of the former settings file must not stay
    // behind.
    settings.clear();
    if (SettingsFile::read(settingsFile, settings) != SettingsFile::ReadResult::Ok)
        return TakeOver::SettingsUnreadable;
    return TakeOver::Done;
}

// The edits are closed before the names change, since their history lines take the user from the
// shared context. At the first login CurrentLevel is still empty and there is nobody to close them
// for.
void Program::completeLogin(const QString &user, const QString &level)
{
    // What the user before typed is theirs: it is left under their name.
    if (!CurrentLevel.isEmpty())
        closeOpenEdits();
    CurrentUser = user;
    CurrentLevel = level;
    m_history->user = user;
    // A text replaced just before a kill gets its line, under the user now known.
    PracticeFileWriter::writeMissingLines(*this);
    // A login quicker than the timer of showLogin() finds the main windows not yet built; they
    // must exist before loggedIn() or they would miss it.
    loadDueMainWindows();
    if (m_startupWindows.atLogin)
        m_startupWindows.atLogin(*this);
    emit loggedIn();
}

void Program::setStartupWindows(StartupWindows windows)
{
    m_startupWindows = std::move(windows);
    // Asked of the stored member, because the parameter has been moved from by now.
    m_openers = m_startupWindows.openers ? m_startupWindows.openers(*this) : Openers();
}

CurrentPatient Program::currentPatient() const
{
    return m_patientSource ? m_patientSource->currentPatient() : CurrentPatient();
}

void Program::readVisitListAgain()
{
    if (m_patientSource)
        m_patientSource->readVisitListAgain();
}

CurrentVisit Program::currentVisit() const
{
    return m_visitSource ? m_visitSource->currentVisit() : CurrentVisit();
}

// Only the source now published may clear the pointer. If a new one publishes before the old one
// is destroyed, the old one's late withdrawal leaves the new one in place.
void Program::withdrawCurrentPatient(CurrentPatientSource *source)
{
    if (m_patientSource == source)
        m_patientSource = nullptr;
}

void Program::withdrawCurrentVisit(CurrentVisitSource *source)
{
    if (m_visitSource == source)
        m_visitSource = nullptr;
}

// Gives null without logging when the file does not open, so callers must check the result.
std::unique_ptr<Database> Program::openDatabase(const QString &fileName) const
{
    Database::Options options;
    options.readOnly = DataReadOnly;
    options.busyTimeoutMs = StoreBusyTimeoutMs;
    options.history = m_history;
    std::unique_ptr<Database> database =
        Database::open(storeLocation(), fileName, installation.databasePassword, nullptr, options);
    // The fields left typed into by a run that did not end (a kill, a power
    // cut) get their lines at this run's first opening of the file.
    const QString place = dataFile(fileName);
    // The place is remembered, not the bare name, so the same file name in another data directory
    // is settled separately. It is noted only after success: a failed attempt is logged and tried
    // again at the next opening.
    if (database && !DataReadOnly && database->hasHistory() && !m_openEditsSettled.contains(place)) {
        if (database->closeStaleOpenEdits())
            m_openEditsSettled.insert(place);
        else
            logFailure(QStringLiteral("Nie można zapisać historii pól pozostawionych w %1: %2")
                           .arg(fileName, database->lastError()));
    }
    return database;
}

void Program::closeOpenEdits() const
{
    if (DataReadOnly)
        return;
    for (const DatabaseDef &definition : Schema::databases()) {
        // Files whose schema has no table of open edits have nothing to close and are not opened
        // at all.
        if (!Schema::table(definition.fileName, Schema::openEditsTable()))
            continue;
        const std::unique_ptr<Database> database = openDatabase(definition.fileName);
        if (database && !database->closeOpenEdits())
            logFailure(QStringLiteral("Nie można zapisać historii pól w %1: %2").arg(definition.fileName, database->lastError()));
    }
}

bool Program::appendHistory(const HistoryLine &line, const QString &fileName) const
{
    const std::unique_ptr<Database> database = openDatabase(fileName);
    if (database && database->appendHistory(line))
        return true;
    // A database that did not open has no lastError() to ask, hence the fixed text.
    logFailure(QStringLiteral("Nie można zapisać historii w %1: %2")
                   .arg(fileName, database ? database->lastError() : QStringLiteral("baza nie otwiera się")));
    return false;
}

StoreLocation Program::storeLocation() const
{
    if (installation.databaseEngine == StoreLocation::Engine::Server)
        return StoreLocation::onServer(installation.databaseServer);
    return StoreLocation::files(DataDir);
}

std::unique_ptr<PrinterSurface> Program::openPrinter(const PrintRequest &printout) const
{
    // Written before the printer is opened, and the result is not looked at: a history that cannot
    // be written is logged by appendHistory() but does not stop the printout.
    appendHistory({.event = HistoryEvent::Printed,
                   .table = printout.table,
                   .key = printout.key,
                   .patient = printout.patientId,
                   .field = printout.name});
    PrinterChoice choice;
    if (installation.printerOutput == InstallationSettings::PrinterOutput::PdfFolder) {
        choice.kind = PrinterChoice::PdfFolder;
        choice.pdfFolder = installation.pdfFolderPath(AppDir);
    } else if (installation.printerOutput == InstallationSettings::PrinterOutput::Preview) {
        choice.kind = PrinterChoice::Preview;
    }
    std::unique_ptr<PrinterSurface> printer = m_printers.open(choice);
    const QString device = choice.kind == PrinterChoice::PdfFolder ? QStringLiteral("plik PDF w ") + choice.pdfFolder
        : choice.kind == PrinterChoice::Preview                    ? QStringLiteral("podgląd wydruku")
                                                                   : QStringLiteral("drukarka systemowa");
    // The listener runs after this method has returned, so it keeps its own copy of the device
    // text; the program itself must outlive the surface. The factory has to give a surface here,
    // never null.
    printer->setBreakDownListener([this, device](int page) {
        logFailure(QStringLiteral("Błąd drukarki (%1), strona %2").arg(device).arg(page));
    });
    return printer;
}

bool Program::WriteSettingsFile() const
{
    return SettingsFile::write(SettingsFile::fileName(AppDir), settings);
}

void Program::showHelpContents(QWidget *owner)
{
    window<HelpWindow>().showContents(HelpFile, owner);
}

void Program::showHelpIndex(QWidget *owner)
{
    window<HelpWindow>().showIndex(HelpFile, owner);
}

void Program::showHelpFor(QWidget *window)
{
    // The parameter hides the method template of the same name, hence the explicit this.
    this->window<HelpWindow>().showPage(HelpFile, HelpWindow::pageOf(window), window);
}

// Made on first use and then kept, so a restart runs the same Startup object again.
Startup &Program::startup()
{
    if (!m_startup)
        m_startup = std::make_unique<Startup>(*this);
    return *m_startup;
}

void Program::runStartup()
{
    startup().run();
}

Siec &Program::pathsWindow()
{
    return window<Siec>();
}

void Program::showPathsWindow(bool restartPending, const QString &reason)
{
    // Only ever raised here: a later call with false does not take back a restart already pending.
    if (restartPending)
        StartupRestartPending = true;
    pathsWindow().setReason(reason);
    pathsWindow().show();
    pathsWindow().raise();
}

void Program::prepareLogin()
{
    if (m_startupWindows.prepareLogin)
        m_startupWindows.prepareLogin(*this);
}

void Program::showLogin()
{
    if (m_startupWindows.openLogin)
        m_startupWindows.openLogin(*this);
    // Nothing but the login is built before it shows: the main windows follow
    // once it is up, while the user types, and at the latest when it completes.
    m_mainWindowsDue = true;
    QTimer::singleShot(0, this, &Program::loadDueMainWindows);
}

// Called by both the timer and completeLogin(); whichever comes first builds the windows. The flag
// drops before loading, so a call arriving during the loading does nothing.
void Program::loadDueMainWindows()
{
    if (!m_mainWindowsDue)
        return;
    m_mainWindowsDue = false;
    loadMainWindows();
}

void Program::endProgram()
{
    // The task before the end may take a while with its own dialog; a second
    // close meanwhile does not run it again.
    if (m_ending)
        return;
    m_ending = true;
    // Done before the task below, so a backup made there already holds these history lines.
    // Without a login both steps are skipped.
    if (!CurrentLevel.isEmpty())
        closeOpenEdits();
    if (m_startupWindows.beforeEnd && !CurrentLevel.isEmpty())
        m_startupWindows.beforeEnd(*this);
    m_ending = false;
    // Set before the signal, so a slot that asks endWasRequested() gets true.
    m_endRequested = true;
    emit endRequested();
}

void Program::setStatusNotice(const QString &notice)
{
    if (notice == m_statusNotice)
        return;
    m_statusNotice = notice;
    emit statusNoticeChanged();
}
