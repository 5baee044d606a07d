/*
 * Checks and opens the data at start, asks for name and password, and hands the user's level to
 * the program. lookAtTheData() produces the result of the check and the two databases, either
 * early through prepare() or within open(), which uses that result up and chooses between the
 * paths window, the first run and the login. The user table is held in m_users from open() until
 * leave(), so repeated attempts work on one connection. leave() has to come before completeLogin()
 * or endProgram(), as it empties the boxes and releases the table.
 */
#include "login/Haslo.h"

#include "app/AppDirIdentity.h"
#include "app/DataCheck.h"
#include "app/Dialogs.h"
#include "app/FileSystem.h"
#include "app/FormBoxes.h"
#include "app/Program.h"
#include "app/WindowPlacement.h"
#include "app/AccessLevel.h"
#include "login/Admin.h"
#include "login/PasswordBox.h"
#include "login/UserTable.h"
#include "store/Database.h"
#include "store/HistoryContext.h"
#include "store/HistoryEvents.h"
#include "store/Schema.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

Haslo::Haslo(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_program(program), m_user(new QLineEdit(this)), m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Haslo"));
    setWindowTitle(Dialogs::programTitle());
    m_user->setObjectName(QStringLiteral("Text1"));
    m_password->setObjectName(QStringLiteral("Text2"));
    makePasswordBox(m_password);

    auto *menu = new QMenuBar(this);
    QAction *paths = menu->addAction(QStringLiteral("Ścieżki"));
    paths->setObjectName(QStringLiteral("mnuSciezki"));

    FormBoxes::ButtonRow buttons(this);
    QPushButton *ok = buttons.addDefault(QStringLiteral("OK"));
    QPushButton *cancel = buttons.addCancel();
    QPushButton *help = buttons.add(QStringLiteral("Pomoc"));

    auto *layout = new QGridLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(new QLabel(QStringLiteral("Użytkownik:"), this), 0, 0);
    layout->addWidget(m_user, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Hasło:"), this), 1, 0);
    layout->addWidget(m_password, 1, 1);
    layout->addLayout(buttons.layout(), 2, 0, 1, 2);

    connect(ok, &QPushButton::clicked, this, &Haslo::logIn);
    // Return in either box does what "OK" does. An empty name or password is not held back here;
    // it goes to logIn() and is refused there like a wrong one.
    connect(m_user, &QLineEdit::returnPressed, this, &Haslo::logIn);
    connect(m_password, &QLineEdit::returnPressed, this, &Haslo::logIn);
    connect(cancel, &QPushButton::clicked, this, &Haslo::cancel);
    connect(help, &QPushButton::clicked, this, [this] { m_program.showHelpContents(this); });
    connect(paths, &QAction::triggered, this, &Haslo::showPaths);

    // The hint is read after the layout is filled, and each dimension is raised to the minimum
    // separately: a hint of 280 by 170 gives 320 by 170.
    setFixedSize(sizeHint().expandedTo(QSize(320, 150)));
}

Haslo::~Haslo() = default;

Haslo::Look Haslo::lookAtTheData() const
{
    Look look;
    look.problem = DataCheck::firstProblem(m_program.storeLocation(), m_program.installation.databasePassword,
                                           m_program.DataReadOnly);
    // With a problem found neither database is opened, so `users` stays null and open() takes its
    // failure branch.
    if (!look.problem.isNone())
        return look;
    look.users = m_program.openDatabase(Schema::userDatabase());
    if (look.users)
        look.main = m_program.openDatabase(Schema::mainDatabase());
    return look;
}

void Haslo::prepare()
{
    m_preparedLook = lookAtTheData();
    // The picture is thrown away; rendering it forces the layout and styling of the hidden window
    // now instead of at show().
    grab();
}

// A prepared look is moved out and m_preparedLook emptied, so it serves one call; a later open()
// examines the data again.
void Haslo::open()
{
    // Every database file is looked at before the login (while the splash
    // waited, or now), so that a wrong one is named before anybody sees an
    // empty card.
    Look look = m_preparedLook ? *std::exchange(m_preparedLook, std::nullopt) : lookAtTheData();
    const DataCheck::Problem &problem = look.problem;
    // A null `users` covers both a problem named by the check and a user database that failed to
    // open without one.
    if (!look.users) {
        // The short message about the path is for the user database; a problem in another file is
        // shown with its own text. The log gets the full text in both cases.
        const bool userDatabase = problem.isNone() || problem.path == m_program.dataFile(Schema::userDatabase());
        m_program.StartupRestartPending = true;
        m_program.logFailure(problem.isNone()
                                 ? QStringLiteral("Nie można otworzyć bazy użytkowników w ") + m_program.DataDir
                                 : problem.text());
        QString message = userDatabase ? QStringLiteral("Zła ścieżka dostępu do baz danych") : problem.text();
        const QString advice = problem.advice(m_program.log().filePath());
        if (!advice.isEmpty())
            message += QLatin1Char('\r') + advice;
        m_program.dialogs().message(message);
        m_program.showPathsWindow(true, problem.text());
        leave();
        return;
    }
    const bool belongs = appDirBelongsToTheData(look.main.get());
    // The main database was needed for the comparison alone and is closed before a dialog or the
    // login can keep the user waiting.
    look.main.reset();
    if (!belongs) {
        leave();
        return;
    }
    if (m_program.DataReadOnly)
        m_program.dialogs().message(QStringLiteral("Dane tylko do odczytu"));
    m_users = std::make_unique<UserTable>(std::move(look.users));
    // leave() destroys m_users first, so this window no longer holds the user database open when
    // Admin starts to set the password.
    if (m_users->awaitsFirstPassword(m_program.installation.initialAdminPassword)) {
        leave();
        m_program.window<Admin>().openForFirstRun();
        return;
    }
    m_user->clear();
    m_password->clear();
    centreOnScreen(this);
    show();
    raise();
    activateWindow();
    m_user->setFocus();
}

bool Haslo::appDirBelongsToTheData(Database *main)
{
    if (!main)
        return true; // named by the data check before
    // Anything but Belongs stops the login: one text goes to the log, the message and the paths
    // window, and open() then leaves.
    if (AppDirIdentity::check(InstallationSettings::fileName(m_program.AppDir), m_program.installation, *main,
                              m_program.DataReadOnly)
        == AppDirIdentity::Outcome::Belongs)
        return true;
    const QString text = AppDirIdentity::foreignText(m_program.AppDir, m_program.DataDir);
    m_program.logFailure(text);
    m_program.StartupRestartPending = true;
    m_program.dialogs().message(text);
    m_program.showPathsWindow(true, text);
    return false;
}

void Haslo::logIn()
{
    // Copied now, because leave() empties the box before the name is used for the history and
    // completeLogin().
    const QString user = m_user->text();
    // Without an open table the attempt counts as refused, just like a wrong password.
    const std::optional<QString> level =
        m_users ? m_users->logIn(user, m_password->text(), m_program.installation.initialAdminPassword)
                : std::nullopt;
    m_password->clear();
    if (!level) {
        // The count only: a name typed here may be a password typed in the wrong box.
        ++m_failedLogins;
        m_program.logFailure(QStringLiteral("Nieudane logowanie (%1. z rzędu)").arg(m_failedLogins));
        // The history, which only an administrator reads, names who was tried.
        noteLogin(HistoryEvent::FailedLogin, user);
        m_program.dialogs().message(QStringLiteral("Złe hasło"));
        m_user->clear();
        m_user->setFocus();
        return;
    }
    // Logged before the count is reset: two refusals and then a success write 2 here, while a
    // success at the first try writes nothing.
    if (m_failedLogins > 0)
        m_program.logFailure(QStringLiteral("Logowanie po %1 nieudanych próbach").arg(m_failedLogins));
    m_failedLogins = 0;
    leave();
    // Nothing can be saved into a data directory that cannot be written.
    // Before the card opens on its first patient, whose opening follows it.
    noteLogin(HistoryEvent::Login, user);
    // Read-only data overrides the level from the table, even for an administrator.
    m_program.completeLogin(user, m_program.DataReadOnly ? AccessLevel::readOnly() : *level);
}

void Haslo::noteLogin(const QString &event, const QString &user)
{
    // The line names the user typed; nobody is logged in to name yet.
    HistoryContext &context = m_program.historyContext();
    // The context is shared, so the former user is put back after the append; otherwise a refused
    // name would stay in it for later history lines.
    const QString loggedIn = context.user;
    context.user = user;
    m_program.appendHistory({.event = event});
    context.user = loggedIn;
}

void Haslo::cancel()
{
    leave();
    m_program.endProgram();
}

void Haslo::showPaths()
{
    m_program.showPathsWindow(true);
}

void Haslo::leave()
{
    m_user->clear();
    m_password->clear();
    m_users.reset();
    hide();
}

void Haslo::closeEvent(QCloseEvent *event)
{
    // Only a close that came from the window system cancels the login. A close() called by the
    // program is not spontaneous and must not end the program.
    QWidget::closeEvent(event);
    if (event->spontaneous())
        cancel();
}
