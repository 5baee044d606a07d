#pragma once

#include "app/DataCheck.h"

#include <QWidget>
#include <memory>
#include <optional>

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
    // While the splash waits for its click: every database file is looked at
    // and the window laid out and drawn off screen, so that open() after the
    // click only shows. The look is taken by the next open().
    void prepare();

    QLineEdit *userBox() const { return m_user; }
    QLineEdit *passwordBox() const { return m_password; }

protected:
    // Closing from the window system counts as "Anuluj".
    void closeEvent(QCloseEvent *event) override;

private:
    // False (and said so, with "Sieć" open) when the application directory is not the data's.
    bool appDirBelongsToTheData();
    void logIn();
    void cancel();
    void showPaths();
    void leave();

    DataCheck::Problem checkData() const;

    Program &m_program;
    std::optional<DataCheck::Problem> m_preparedCheck;
    QLineEdit *m_user;
    QLineEdit *m_password;
    std::unique_ptr<UserTable> m_users;
    // Refused logins in a row on this workstation, for the log.
    int m_failedLogins = 0;
};
