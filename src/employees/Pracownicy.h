#pragma once

#include "app/RecordWindow.h"

#include <QList>
#include <memory>

class BirthYearAge;
class BoundForm;
class Database;
class Program;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;
class RecordSet;
class StatusPanels;

// The employee register "Pracownicy": one record of the table `Pracownicy`
// at a time, edited field by field as on the patient card, with a record
// navigator and the card's status bar. Opened from the card's "&Plik" menu;
// closing it only hides it.
class Pracownicy : public RecordWindow
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "pracownicy")

public:
    explicit Pracownicy(Program &program);

    // Shows the register in front; a register that was closed is read again
    // from its first record, as when it was first opened.
    void open();

    // The register's record set; nullptr when the main database did not open.
    RecordSet *employees() const { return records(); }
    // The number of the last employee when it was last read; 0 for an empty table.
    int lastNumber() const { return m_lastNumber; }
    QAction *addAction() const { return m_addAction; }
    QList<QMenu *> menus() const { return m_menus; }

    // "&Dodaj nową pozycję": appends an employee numbered after the largest
    // number in the table and shows the empty record. Not at level "1".
    void addEmployee();
    // The record navigator; each move first saves what was changed on the record left.
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Built in PracownicyLayout.cpp.
    void buildFields();
    void buildMenus();
    void bindFields();

    // Reads the table again at the level of the user: first record, last number, locks.
    void readRegister();
    int readLastNumber() const;
    void showCurrent() override;
    void payRateLeft();
    void dismissalDateLeft();
    QLineEdit *box(const QString &field) const;

    int m_lastNumber = 0;

    QList<QMenu *> m_menus;
    QAction *m_addAction = nullptr;
};
