#pragma once

#include "app/VisitList.h"

#include <QList>
#include <QString>

// The patient the card shows, as the other windows may read it: the letters,
// the appointment book, the visit window, the referral and the certificate.
// Texts are as the card shows them; nothing here is a widget.
struct CurrentPatient
{
    // `Id` of the card; 0 when the card shows no patient.
    int id = 0;
    QString firstName;
    QString surname;
    // The box "K" is ticked.
    bool woman = false;
    // The box "M" is ticked.
    bool man = false;
    // "Dur" and "Mur" as numbers; 0 when the box holds no whole number.
    int birthDay = 0;
    int birthMonth = 0;
    // "Dur", "Mur" and "Rur" as the boxes show them (the certificate prints them so).
    QString birthDayText;
    QString birthMonthText;
    QString birthYear;
    // "Wiek" as shown.
    QString age;
    // The address lines: street and number, postcode, town.
    QString address;
    QString postcode;
    QString city;
    QString healthFund;
    QString insuranceNumber;
    // "Praca": the workplace.
    QString workplace;
    // The patient's visit list, as the card last read it (shared, decoded as read).
    VisitListRows visits;

    bool isShown() const { return id > 0; }
};

// The window that shows the current patient (the card) publishes it through
// Program::publishCurrentPatient while it exists.
class CurrentPatientSource
{
public:
    virtual ~CurrentPatientSource() = default;
    virtual CurrentPatient currentPatient() const = 0;
    // Reads the visit list of the shown patient again (after a visit has been
    // entered into the file) and shows it.
    virtual void readVisitListAgain() = 0;
};
