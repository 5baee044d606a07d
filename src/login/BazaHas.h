#pragma once

#include <QWidget>
#include <memory>

class Program;
class RecordNavigator;
class QLineEdit;
class QTableWidget;
class RecordSet;
class UserTable;

// The user list "Dane": every user with the level, found by a prefix of the
// name or of the level, deleted or renamed. Passwords are never shown.
class BazaHas : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "uprawnienia")

public:
    explicit BazaHas(Program &program, QWidget *parent = nullptr);
    ~BazaHas() override;

    QTableWidget *grid() const { return m_grid; }
    // The name of the current user, which "Usuń" and "Zmień" act on.
    QString selectedName() const { return m_selectedName; }

public slots:
    // The administrator menu's "Usuwanie hasła".
    void open();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void reread();
    void showCurrent();
    void findByName(const QString &typed);
    void findByLevel(const QString &typed);
    void gridRowChosen(int row);
    void removeSelected();
    void renameSelected();

    Program &m_program;
    RecordNavigator *m_navigator;
    QTableWidget *m_grid;
    QLineEdit *m_nameSearch;
    QLineEdit *m_levelSearch;
    QLineEdit *m_levelLine;
    std::unique_ptr<UserTable> m_users;
    std::unique_ptr<RecordSet> m_records;
    QString m_selectedName;
    bool m_showing = false;
};
