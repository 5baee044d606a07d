#pragma once

#include <QWidget>

class Program;
class QLineEdit;

// "Stopka": the two footer lines of every printout ("Stopka1", "Stopka2"; an
// empty second line prints the page number instead).
class Stopka : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "ustawienia")

public:
    explicit Stopka(Program &program, QWidget *parent = nullptr);

    QLineEdit *line(int n) const { return n == 1 ? m_first : m_second; }

public slots:
    // Shows the stored lines; an open window comes to the front as it is.
    void open();

private:
    void save();

    Program &m_program;
    QLineEdit *m_first;
    QLineEdit *m_second;
};
