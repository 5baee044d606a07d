#pragma once

#include <QObject>

class Program;
class QWidget;

// The warning of a telephone box (the patient card's home telephone, the
// employee register's telephone): at level "2" only, the message box "UWAGA!!!
// Groźba usunięcia zdjęcia z bazy danych" each time the user enters the box
// and each time the box is clicked.
//
// One rule for the focus: a click that gives the box the focus warns once, for
// the focus; focus that comes back with the whole window (a message box or a
// menu closing, another program) is no entry, or the warning's own box would
// bring the warning back.
class TelephoneWarning : public QObject
{
    Q_OBJECT

public:
    // Watches `box`; owned by it.
    TelephoneWarning(Program &program, QWidget *box);

    static QString text();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void warn();

    Program &m_program;
    bool m_focusedByMouse = false;
    bool m_pressGaveFocus = false;
};
