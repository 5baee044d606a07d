#pragma once

#include "app/DataCheck.h"

#include <QWidget>
#include <memory>
#include <optional>

class Database;
class Program;
class QLineEdit;
class UserTable;

// The login window: user name and password, "OK", "Anuluj", help and the menu
// "Ścieżki". On a fresh installation it hands over to the first run of Admin.
class Haslo : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "logowanie")

public:
    explicit Haslo(Program &program, QWidget *parent = nullptr);
    ~Haslo() override;

    // Opens the user table and offers the login, or the first run, or the
    // paths window when the user table cannot be opened.
    void open();
    // While the splash waits for its click: every database file is looked at,
    // the user and main databases opened, and the window laid out and drawn
    // off screen, so that open() after the click only shows. What went wrong
    // is said by the next open(), which takes the look.
    void prepare();

    QLineEdit *userBox() const { return m_user; }
    QLineEdit *passwordBox() const { return m_password; }

protected:
    // Closing from the window system counts as "Anuluj".
    void closeEvent(QCloseEvent *event) override;

private:
    // The data as the login needs it: the first problem of the data check and,
    // without one, the user database and the main database opened.
    struct Look
    {
        DataCheck::Problem problem;
        std::unique_ptr<Database> users;
        std::unique_ptr<Database> main;
    };
    Look lookAtTheData() const;
    // False (and said so, with "Sieć" open) when the application directory is not the data's.
    bool appDirBelongsToTheData(Database *main);
    void logIn();
    void cancel();
    // The history's line of a login or a failed one, naming the user typed.
    void noteLogin(const QString &event, const QString &user);
    void showPaths();
    void leave();

    Program &m_program;
    std::optional<Look> m_preparedLook;
    QLineEdit *m_user;
    QLineEdit *m_password;
    std::unique_ptr<UserTable> m_users;
    // Refused logins in a row on this workstation, for the log.
    int m_failedLogins = 0;
};
