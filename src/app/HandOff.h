#pragma once

#include <QString>

// A patient carried from the visit window into the appointment book, and the
// chosen slot's date and time carried back into that visit. Pending while the
// surname is not empty.
struct HandOff
{
    QString surname;
    QString firstName;
    QString date; // "dd.mm.yy"
    QString time; // "hh:mm"
    // The visit whose next appointment is being fixed; 0 when none.
    int visitId = 0;

    bool isPending() const { return !surname.isEmpty(); }
};

// The visit window, while it is open, takes a completed hand-off into the
// visit it shows. The appointment book writes the visit record itself when
// no window takes it.
class NextAppointmentTarget
{
public:
    virtual ~NextAppointmentTarget() = default;
    // Writes date and time into the shown visit `visitId` and saves it;
    // false when the window does not show that visit.
    virtual bool takeNextAppointment(int visitId, const QString &date, const QString &time) = 0;
};
