#pragma once

#include <QDate>
#include <QLineEdit>
#include <optional>

// A box for one day in the system's short date form ("dd.mm.yy"), as the
// visit date, the sick leave and the schedule's days are typed. It holds the
// text as typed ("5.05.98" stays so), takes digits and the separators ".",
// "-" and "/" only (a comma, the numeric keypad's separator, becomes "."), and reads the day through ShortDate. BoundForm binds it as
// the text of a Date field.
class DateBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateBox(QWidget *parent = nullptr);

    // The day the text names; nullopt when it names none (empty, 31.02.98).
    std::optional<QDate> date(QDate today) const;
    // Shows the day in the short form; an invalid day empties the box.
    void setDate(QDate day);
};
