#pragma once

#include <QString>

// The visit the visit window shows, as the other windows may read it: the
// letters, the referral and the certificate. Dates are "dd.mm.yy" texts as the
// window shows them (empty when not given).
struct CurrentVisit
{
    // Key of the visit in `wizyta`; 0 when the window shows no stored visit.
    int id = 0;
    // `Id` of the visit's patient; 0 when none.
    int patientId = 0;
    QString date;
    QString sickLeaveFrom;
    QString sickLeaveTo;
    // The next appointment: date and time ("hh:mm").
    QString nextDate;
    QString nextTime;
    // The reminder box ("Monit") is ticked.
    bool reminder = false;

    bool isShown() const { return id > 0; }
    bool isOf(int patient) const { return patientId > 0 && patientId == patient; }
};

// The window that shows the current visit (the visit window) publishes it
// through Program::publishCurrentVisit while it exists.
class CurrentVisitSource
{
public:
    virtual ~CurrentVisitSource() = default;
    virtual CurrentVisit currentVisit() const = 0;
};
