#pragma once

#include <QObject>

class BoundForm;
class Clock;
class QLineEdit;

// The age box of a record window follows its birth year box (BirthAge): when
// the user changes the year, the age is written and both are saved together
// by one save of the form. Binds the year itself, saving by its owner; the
// window binds the age as any other field.
class BirthYearAge : public QObject
{
    Q_OBJECT

public:
    BirthYearAge(BoundForm &form, QLineEdit *year, const QString &yearField, QLineEdit *age, const Clock &clock);

    // Shows the age of the year in the box now, without saving it (the
    // register shows the age of every record it moves to).
    void showAge();

private:
    void yearChanged();

    BoundForm &m_form;
    QLineEdit *m_year;
    QLineEdit *m_age;
    const Clock &m_clock;
};
