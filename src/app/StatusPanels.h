#pragma once

#include <QList>
#include <QObject>

class Program;
class QLabel;
class QMainWindow;
class QTimer;

// The six status bar panels of a record window (the patient card, the
// employee register and the windows built like them), left to right:
// 1 today's date (at least 1000 twips), 2 the time (at least 600 twips),
// 3 "Użytkownik: " + the user, 4 "Uprawnienia: " + the level's name (3 and 4
// share the free width), 5 "Ilość pozycji:" + the record count, 6 "Bieżąca
// pozycja:" + the current record's number (5 and 6 fitted to their text).
//
// The clock panels follow the program's clock every second while the window
// is shown; the user panels follow every login and every showing.
class StatusPanels : public QObject
{
    Q_OBJECT

public:
    StatusPanels(Program &program, QMainWindow *window);

    // Panels 1 to 6, named "statusPanel1" to "statusPanel6"; nullptr for another number.
    QLabel *panel(int number) const;

    void showCount(int count);
    // Panel 6 is empty for no record (a number of 0 or less).
    void showPosition(int number);
    void showUser();
    void showClock();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setText(int number, const QString &text);

    Program &m_program;
    void showNotice();

    QList<QLabel *> m_panels;
    QLabel *m_notice;
    QTimer *m_clock;
};
