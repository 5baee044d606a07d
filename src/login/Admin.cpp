/*
 * Runs one window in two modes: setting the administrator's password, and adding an ordinary user
 * with a level. An opening method first opens the user table, then sets the mode and the boxes;
 * accept picks the path from the mode and the name typed, and writes through m_users. However the
 * window is closed, closeEvent clears the boxes, releases the table and ends the program if the
 * first run was still pending. A successful path must therefore set the mode to Closed before it
 * calls close.
 */
#include "login/Admin.h"

#include "app/Dialogs.h"
#include "app/FormBoxes.h"
#include "app/Program.h"
#include "app/WindowPlacement.h"
#include "app/AccessLevel.h"
#include "login/Haslo.h"
#include "login/PasswordBox.h"
#include "login/UserTable.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/HistoryVerification.h"
#include <QVBoxLayout>

namespace {

QString badData() { return QStringLiteral("Złe dane"); }

} // namespace

// The three level boxes are independent check boxes, not an exclusive group, so several can be
// ticked at once; accept reduces them to one level. The window is reused after closing, so the
// opening methods set again whatever the other mode may have changed.
Admin::Admin(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_program(program), m_user(new QLineEdit(this)),
      m_password(new QLineEdit(this)), m_repeated(new QLineEdit(this)),
      m_readOnly(new QCheckBox(QStringLiteral("Tylko do odczytu"), this)),
      m_readWrite(new QCheckBox(QStringLiteral("Odczyt i zapis"), this)),
      m_administrator(new QCheckBox(QStringLiteral("Administrator"), this))
{
    setObjectName(QStringLiteral("Admin"));
    setWindowTitle(QStringLiteral("Administrator"));
    m_user->setObjectName(QStringLiteral("Text1"));
    m_password->setObjectName(QStringLiteral("Text2"));
    m_repeated->setObjectName(QStringLiteral("Text3"));
    makePasswordBox(m_password);
    makePasswordBox(m_repeated);
    m_readOnly->setObjectName(QStringLiteral("Check1"));
    m_readWrite->setObjectName(QStringLiteral("Check2"));
    m_administrator->setObjectName(QStringLiteral("Check3"));

    FormBoxes::ButtonRow buttons(this);
    m_checkHistory = buttons.addApart(QStringLiteral("Sprawdź historię"), QStringLiteral("SprawdzHistorie"));
    QPushButton *ok = buttons.add(QStringLiteral("OK"));
    QPushButton *cancel = buttons.addCancel();
    QPushButton *help = buttons.add(QStringLiteral("Pomoc"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Użytkownik"), this), 0, 0);
    layout->addWidget(m_user, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Hasło"), this), 1, 0);
    layout->addWidget(m_password, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Hasło (powtórz)"), this), 2, 0);
    layout->addWidget(m_repeated, 2, 1);
    auto *levels = new QVBoxLayout;
    levels->addWidget(m_readOnly);
    levels->addWidget(m_readWrite);
    levels->addWidget(m_administrator);
    layout->addLayout(levels, 0, 2, 3, 1);
    layout->addLayout(buttons.layout(), 3, 0, 1, 3);

    connect(ok, &QPushButton::clicked, this, &Admin::accept);
    // A plain widget has no default button: Enter in any box presses "OK".
    for (QLineEdit *box : {m_user, m_password, m_repeated})
        connect(box, &QLineEdit::returnPressed, this, &Admin::accept);
    connect(cancel, &QPushButton::clicked, this, &Admin::cancel);
    connect(help, &QPushButton::clicked, this, [this] { m_program.showHelpContents(this); });
    connect(m_checkHistory, &QPushButton::clicked, this, &Admin::checkHistory);

    setFixedSize(sizeHint().expandedTo(QSize(420, 160)));
}

Admin::~Admin() = default;

// Works from the store location and the database password, not from m_users, so it does not touch
// the user table this window holds open.
void Admin::checkHistory()
{
    m_program.dialogs().showBusy(true);
    const QList<HistoryVerification::Finding> findings =
        HistoryVerification::verify(m_program.storeLocation(), m_program.installation.databasePassword);
    // The busy state ends before the report is shown, so the user does not read it under a busy
    // program.
    m_program.dialogs().showBusy(false);
    m_program.dialogs().message(HistoryVerification::report(findings), windowTitle());
}

// Returns false, after telling the user, when the database does not open. Callers must stop then,
// because accept uses m_users without checking it.
bool Admin::openUsers()
{
    // The old table goes first, so a failed opening leaves m_users empty rather than pointing at
    // an earlier one.
    m_users.reset();
    if (std::unique_ptr<Database> database = m_program.openDatabase(Schema::userDatabase()))
        m_users = std::make_unique<UserTable>(std::move(database));
    if (!m_users)
        m_program.dialogs().message(QStringLiteral("Zła ścieżka dostępu do baz danych"));
    return m_users != nullptr;
}

void Admin::openForFirstRun()
{
    if (!openUsers()) {
        // Without its user table the program cannot go on: the paths window may mend it.
        m_program.showPathsWindow(true);
        return;
    }
    // Set only once the table is open: from here on, closing the window without a stored password
    // ends the program.
    m_mode = Mode::FirstRun;
    clearBoxes();
    // Must follow clearBoxes, which would wipe the name again.
    m_user->setText(UserTable::administratorName());
    // Before the first login there is nothing anyone could have changed.
    m_checkHistory->hide();
    present();
    m_program.dialogs().message(QStringLiteral("Pierwsze uruchomienie programu\rWprowadź hasło administratora"));
    m_readOnly->setChecked(false);
    m_readWrite->setChecked(false);
    // The ticks only show the level here; acceptAdministratorPassword does not read them.
    m_administrator->setChecked(true);
    m_user->setReadOnly(true);
    m_password->setFocus();
}

// Undoes what openForFirstRun leaves on the same widgets, the locked name and the hidden history
// button, and starts from the lowest choice, read only.
void Admin::openForCreation()
{
    if (!openUsers())
        return;
    m_mode = Mode::Creation;
    clearBoxes();
    m_user->setReadOnly(false);
    m_readOnly->setChecked(true);
    m_readWrite->setChecked(false);
    m_administrator->setChecked(false);
    m_checkHistory->show();
    present();
    m_user->setFocus();
}

// raise and activateWindow matter when the window is already open behind others, where show alone
// changes nothing.
void Admin::present()
{
    centreOnScreen(this);
    show();
    raise();
    activateWindow();
}

// Typing the administrator's name in creation mode also changes that password, and the ticked
// levels are then ignored. For other names the order of checks decides the message: "abc" and an
// empty repeat count as a mismatch, while two empty boxes match and fall to the check for empty
// ones.
void Admin::accept()
{
    if (m_mode == Mode::FirstRun || m_user->text() == UserTable::administratorName()) {
        acceptAdministratorPassword();
        return;
    }
    if (m_password->text() != m_repeated->text()) {
        m_program.dialogs().message(QStringLiteral("Popraw Hasło"));
        // A mismatch starts the entry over, name and levels included; the later refusals keep what
        // was typed.
        clearBoxes();
        m_readOnly->setChecked(false);
        m_readWrite->setChecked(false);
        m_administrator->setChecked(false);
        m_user->setFocus();
        return;
    }
    // The two passwords are known to be equal here, so testing one for emptiness covers both.
    if (m_user->text().isEmpty() || m_password->text().isEmpty()) {
        m_program.dialogs().message(badData());
        m_user->setFocus();
        return;
    }
    const QString level =
        AccessLevel::highestChecked(m_readOnly->isChecked(), m_readWrite->isChecked(), m_administrator->isChecked());
    // On failure the window stays open with its boxes and table intact, so OK can be pressed
    // again.
    if (!m_users->addUser(m_user->text(), m_password->text(), level)) {
        m_program.logFailure(QStringLiteral("Nie udało się dodać użytkownika do bazy ") + m_program.dataFile(Schema::userDatabase()));
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać użytkownika"));
        return;
    }
    m_mode = Mode::Closed;
    close();
}

// Serves both modes. Empty boxes and differing passwords share one message, and nothing is
// cleared.
void Admin::acceptAdministratorPassword()
{
    if (m_user->text().isEmpty() || m_password->text().isEmpty() || m_password->text() != m_repeated->text()) {
        m_program.dialogs().message(badData());
        m_user->setFocus();
        return;
    }
    // The new password must be stored before the initial one is forgotten below; a failure returns
    // first and leaves the initial one in place.
    if (!m_users->setAdministratorPassword(m_password->text())) {
        m_program.logFailure(QStringLiteral("Nie udało się zapisać hasła administratora w bazie ")
                             + m_program.dataFile(Schema::userDatabase()));
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać hasła"));
        return;
    }
    // The first password opens nothing now (the record holds a hash), so a
    // file that cannot be rewritten keeps only a dead value.
    m_program.installation.forgetInitialAdminPassword(InstallationSettings::fileName(m_program.AppDir));
    // close runs closeEvent before it returns; with the mode still FirstRun, that would end the
    // program although the password was stored.
    m_mode = Mode::Closed;
    close();
    m_program.window<Haslo>().open();
}

// Cleaning up is left to closeEvent, so this button and the window's own close button have the
// same effect.
void Admin::cancel()
{
    close();
}

// Empties the text boxes only; the level boxes are up to the caller.
void Admin::clearBoxes()
{
    m_user->clear();
    m_password->clear();
    m_repeated->clear();
}

void Admin::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Read before the mode is reset, as the decision at the end depends on it.
    const bool firstRunLeft = m_mode == Mode::FirstRun;
    m_mode = Mode::Closed;
    // The widget outlives its closing, so typed passwords must not stay in its boxes.
    clearBoxes();
    m_users.reset();
    // Leaving the first run unfinished leaves nothing to show: the program ends.
    if (firstRunLeft)
        m_program.endProgram();
}
