#pragma once

#include <QWidget>
#include <memory>

class Program;
class QCheckBox;
class QLineEdit;
class QPushButton;
class UserTable;

// Creates users, and sets the built-in administrator's password: on the first
// run of a fresh installation, and whenever the user named is "Admin".
class Admin : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "uprawnienia")

public:
    explicit Admin(Program &program, QWidget *parent = nullptr);
    ~Admin() override;

    enum class Mode { Closed, FirstRun, Creation };
    Mode mode() const { return m_mode; }

public slots:
    // The first run: "Admin" locked in the user box, its password asked for.
    void openForFirstRun();
    // The administrator menu's "Zakładanie hasła": a new user.
    void openForCreation();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool openUsers();
    void present();
    void accept();
    void acceptAdministratorPassword();
    void cancel();
    void clearBoxes();
    // Walks every history chain of the installation and says what it found.
    void checkHistory();

    Program &m_program;
    Mode m_mode = Mode::Closed;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_repeated;
    QCheckBox *m_readOnly;
    QCheckBox *m_readWrite;
    QCheckBox *m_administrator;
    QPushButton *m_checkHistory = nullptr;
    std::unique_ptr<UserTable> m_users;
};
