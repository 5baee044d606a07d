#pragma once

#include <QList>
#include <QObject>
#include <QSize>

class Program;
class QLabel;
class QMainWindow;
class QTimer;
class QVBoxLayout;

// The six status bar panels of a record window (the patient card, the
// employee register and the windows built like them), left to right:
// 1 today's date (at least 1000 twips), 2 the time (at least 600 twips),
// 3 "Użytkownik: " + the user, 4 "Uprawnienia: " + the level's name (3 and 4
// share the free width), 5 "Ilość pozycji:" + the record count, 6 "Bieżąca
// pozycja:" + the current record's number (5 and 6 fitted to their text).
//
// A notice of the program (Program::statusNotice(), a stale backup) stands
// whole on a line of its own above the panels, "statusNotice", only while
// there is one; the window then grows by that line.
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
    // The window's fixed size without a notice.
    void setWindowSize(QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setText(int number, const QString &text);
    void showNotice();
    void fitWindow();

    Program &m_program;
    QMainWindow *m_window;
    QSize m_windowSize;
    QList<QLabel *> m_panels;
    QVBoxLayout *m_lines = nullptr;
    QLabel *m_notice = nullptr;
    QTimer *m_clock;
};
