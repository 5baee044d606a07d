#pragma once

#include <QWidget>
#include <memory>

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
    // The history's line of a login or a failed one, naming the user typed.
    void noteLogin(const QString &event, const QString &user);
    void showPaths();
    void leave();

    Program &m_program;
    QLineEdit *m_user;
    QLineEdit *m_password;
    std::unique_ptr<UserTable> m_users;
    // Refused logins in a row on this workstation, for the log.
    int m_failedLogins = 0;
};
