#pragma once

#include "app/AccessLevel.h"
#include "app/Clock.h"
#include "app/CurrentPatient.h"
#include "app/CurrentVisit.h"
#include "app/Dialogs.h"
#include "app/EventLog.h"
#include "app/HandOff.h"
#include "app/InstallationSettings.h"
#include "app/Openers.h"
#include "app/PathsFile.h"
#include "app/PrintRequest.h"
#include "app/Settings.h"
#include "store/Database.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class Database;
class PrinterFactory;
class PrinterSurface;
class QWidget;
class Siec;
class Startup;
class Program;

// The windows start-up brings up, handed to the program by main() (the one
// place that knows every folder) or by a test; the program itself knows no
// window of a subsystem.
struct StartupWindows {
    using Opener = std::function<void(Program &)>;
    // Makes the login window hidden while the splash shows, and opens it after the splash click.
    Opener prepareLogin;
    Opener openLogin;
    // Loaded hidden once the login shows; each shows itself after the login
    // (Program::loggedIn).
    QList<Opener> mainWindows;
    // Makes the doors between the windows of one program (Program::openers()).
    std::function<Openers(Program &)> openers;
    // Run at each login before the windows are told (a notice to set), and
    // when the program ends after a login (the daily backup); either may be empty.
    Opener atLogin;
    Opener beforeEnd;
};

// The values every window shares for the whole run, and the services through
// which windows reach the person, the clock and each other. Each window gets a
// reference to the one Program; tests build their own on a test installation.
class Program : public QObject
{
    Q_OBJECT

public:
    Program(Dialogs &dialogs, Clock &clock, PrinterFactory &printers, QObject *parent = nullptr);
    ~Program() override;

    Dialogs &dialogs() const { return m_dialogs; }
    Clock &clock() const { return m_clock; }

    // The log of unexpected failures (app/EventLog.h says what goes in it).
    const EventLog &log() const { return m_log; }
    void setLogFile(const QString &filePath) { m_log = EventLog(filePath); }
    // One line in the log, with the clock's time and the user logged in.
    void logFailure(const QString &message) const;

    // Where the paths file is read and written.
    QString PathsFileName;
    // This workstation's own settings (app/WorkstationSettings.h).
    QString WorkstationSettingsFileName;
    // Directories, each ending in the platform's separator.
    QString AppDir;
    QString DataDir;
    QString HelpFile;
    Settings settings;
    InstallationSettings installation;

    QString CurrentUser;
    QString CurrentLevel;
    bool isReader() const { return AccessLevel::isReader(CurrentLevel); }
    bool isReadWrite() const { return AccessLevel::isReadWrite(CurrentLevel); }
    bool isAdministrator() const { return AccessLevel::isAdministrator(CurrentLevel); }

    // The patient the card shows and the visit the visit window shows; empty
    // values while no window publishes them. A source publishes itself while
    // it exists and withdraws in its destructor.
    CurrentPatient currentPatient() const;
    void readVisitListAgain();
    CurrentVisit currentVisit() const;
    void publishCurrentPatient(CurrentPatientSource *source) { m_patientSource = source; }
    void withdrawCurrentPatient(CurrentPatientSource *source);
    void publishCurrentVisit(CurrentVisitSource *source) { m_visitSource = source; }
    void withdrawCurrentVisit(CurrentVisitSource *source);

    // The doors between the windows, as the start-up windows brought them.
    const Openers &openers() const { return m_openers; }

    int CurrentVisitId = 0;
    int VisitListPosition = 0;
    QList<int> VisitListIds;

    QString DictionaryTarget;
    int DictionaryBillLine = 0;
    int DictionaryTextPosition = 0;

    HandOff PendingHandOff;
    // Set by the visit window while it exists; not owned.
    NextAppointmentTarget *nextAppointmentTarget = nullptr;

    bool ReminderFound = false;
    bool StartupRestartPending = false;
    // The data directory cannot be written: every database opens read-only and
    // the login gives level "1".
    bool DataReadOnly = false;
    // How long a database busy at another workstation is waited for before a
    // save fails (Database::Options); tests that wait it out shorten it.
    int StoreBusyTimeoutMs = Database::Options().busyTimeoutMs;

    // A warning every record window shows in its status bar (a stale backup);
    // empty for none.
    QString statusNotice() const { return m_statusNotice; }
    void setStatusNotice(const QString &notice);

    // AppDir + a relative name such as "wizyty/12.txt".
    QString appFile(const QString &relativeName) const { return AppDir + relativeName; }
    // Where the installation keeps its databases (the data directory, or a server).
    StoreLocation storeLocation() const;
    // Where a database is, as the store names it (DataDir + fileName for a file).
    QString dataFile(const QString &fileName) const { return storeLocation().placeOf(fileName); }

    // Opens the database `fileName` with the installation's database password;
    // nullptr when it is missing or does not open.
    std::unique_ptr<Database> openDatabase(const QString &fileName) const;

    // Who and where the history lines of every database opened here name:
    // the user logged in (set at login), this workstation, the clock's time.
    HistoryContext &historyContext() const { return *m_history; }
    // Appends a line for an event that is not a record change (a login, a
    // printout) to the history of `fileName`, in a transaction of its own;
    // false, and the failure in the log, when it could not be written.
    bool appendHistory(const HistoryLine &line, const QString &fileName = Schema::mainDatabase()) const;
    // Every field this run has open for typing, in every file, becomes its
    // history line (the program ends, the user changes); a failure is logged.
    void closeOpenEdits() const;

    // The printer of one printout, as the installation chooses it (the system
    // printer or a PDF file), made by the factory the program was given. Never
    // null; a printer that cannot be opened fails on its first line. Every
    // printout asks here, so the history gets its line ("wydruk") here.
    std::unique_ptr<PrinterSurface> openPrinter(const PrintRequest &printout) const;

    // Rewrites the settings file with every value held in memory.
    bool WriteSettingsFile() const;

    // Help window at the contents page, or at its keyword index with an empty keyword.
    void showHelpContents(QWidget *owner);
    void showHelpIndex(QWidget *owner);
    // The help at the page of `window` (HelpWindow::pageOf), as F1 in it does.
    void showHelpFor(QWidget *window);

    // Start-up's step on the paths the paths file gave (a test's installation
    // takes the same step): the directories are taken over, then the
    // installation's own settings and the settings file are read.
    enum class TakeOver {
        Done,
        InstallationDamaged, // no settings file, or the installation's own settings unreadable
        SettingsUnreadable,  // the settings file is there but cannot be read whole
    };
    TakeOver takeOverPaths(const PathsFile::Paths &paths);

    void setStartupWindows(StartupWindows windows);
    // The opener that makes window W, for StartupWindows.
    template <class W>
    static StartupWindows::Opener opener()
    {
        return [](Program &program) { program.window<W>(); };
    }

    // Runs start-up from its first step (the launch, and a restart from "Sieć").
    void runStartup();
    Startup &startup();
    // The main windows of the start-up windows load hidden (each once). After
    // showLogin() they load by themselves.
    void loadMainWindows();
    // The login window is made hidden (while the splash shows).
    void prepareLogin();

    // Each window of the program is made once, on first use, and kept until
    // the program ends. W is constructed as W(Program &).
    template <class W>
    W &window()
    {
        const QByteArray name = W::staticMetaObject.className();
        if (QObject *existing = m_windows.value(name))
            return *static_cast<W *>(existing);
        auto *made = new W(*this);
        m_windows.insert(name, made);
        windowMade(made);
        return *made;
    }

    // The paths window; `restartPending` makes closing it run start-up again,
    // `reason` says there which folder or file is wrong.
    Siec &pathsWindow();
    void showPathsWindow(bool restartPending, const QString &reason = {});

    // A successful login: the user's name as typed and the level of the record.
    void completeLogin(const QString &user, const QString &level);

    // Start-up hands over here after the splash click: the login window of the
    // start-up windows opens (none opens when the program was given none).
    void showLogin();
    // Ends the program (the real main loop quits; a test sees endRequested).
    void endProgram();
    bool endWasRequested() const { return m_endRequested; }

signals:
    void endRequested();
    void statusNoticeChanged();
    // After completeLogin: the patient card completes, shows its menus and appears.
    void loggedIn();

private:
    void loadDueMainWindows();
    Dialogs &m_dialogs;
    Clock &m_clock;
    PrinterFactory &m_printers;
    EventLog m_log;
    bool m_endRequested = false;
    bool m_mainWindowsDue = false; // showLogin() ran and the main windows are not built yet
    bool m_ending = false;
    QString m_statusNotice;
    void windowMade(QObject *window);

    std::unique_ptr<Startup> m_startup;
    StartupWindows m_startupWindows;
    Openers m_openers;
    CurrentPatientSource *m_patientSource = nullptr;
    CurrentVisitSource *m_visitSource = nullptr;
    QHash<QByteArray, QPointer<QObject>> m_windows;
    std::shared_ptr<HistoryContext> m_history = std::make_shared<HistoryContext>();
    // The files whose open edits left over by an ended run were closed at this run's first opening.
    mutable QSet<QString> m_openEditsSettled;
};
