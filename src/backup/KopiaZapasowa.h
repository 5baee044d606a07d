#pragma once

#include <QWidget>

class Program;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

// "Kopia zapasowa": the administrator's window of the practice's backups.
// The target folder (remembered in "instalacja.ini", outside the application
// and data directories), the daily backup at closing, the backup passphrase
// while the installation has no backup key yet (typed twice, at least 10
// characters, never kept), the last verified backup, and "Wykonaj teraz".
class KopiaZapasowa : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "kopia-zapasowa")

public:
    explicit KopiaZapasowa(Program &program, QWidget *parent = nullptr);

public slots:
    // The administrator menu's "Kopia zapasowa...".
    void open();

private:
    void load();
    void chooseFolder();
    // Checks and keeps the folder, the daily choice and a new key; false
    // (after saying why) when something is wrong.
    bool store();
    void save();
    void takeNow();
    void showState();

    Program &m_program;
    QLineEdit *m_folder;
    QCheckBox *m_daily;
    QWidget *m_passphraseBox;
    QLineEdit *m_passphrase;
    QLineEdit *m_repeated;
    QLabel *m_keyState;
    QLabel *m_state;
};
