// What the card publishes to the other windows: the patient it shows.
#include "patients/Foto.h"

#include <QCheckBox>
#include <QLineEdit>

// A missing box and an empty one both give an empty string, so a caller cannot tell them apart.
QString Foto::shownText(const QString &field) const
{
    const auto *box = findChild<QLineEdit *>(field);
    return box ? box->text() : QString();
}

CurrentPatient Foto::currentPatient() const
{
    CurrentPatient patient;
    patient.id = shownText(QStringLiteral("Id")).toInt();
    // When no patient is shown, the result carries just the id; the other fields keep the values
    // of a fresh CurrentPatient.
    if (!patient.isShown())
        return patient;
    const auto *woman = findChild<QCheckBox *>(QStringLiteral("K"));
    patient.woman = woman && woman->isChecked();
    const auto *man = findChild<QCheckBox *>(QStringLiteral("M"));
    patient.man = man && man->isChecked();
    patient.firstName = shownText(QStringLiteral("Imie"));
    patient.surname = shownText(QStringLiteral("Nazwisko"));
    // Day and month go out twice: "07" gives the number 7 here and stays "07" in the text fields
    // below. Text that is not a number becomes 0.
    patient.birthDay = shownText(QStringLiteral("Dur")).toInt();
    patient.birthMonth = shownText(QStringLiteral("Mur")).toInt();
    patient.birthDayText = shownText(QStringLiteral("Dur"));
    patient.birthMonthText = shownText(QStringLiteral("Mur"));
    patient.birthYear = shownText(QStringLiteral("Rur"));
    patient.age = shownText(QStringLiteral("Wiek"));
    patient.address = shownText(QStringLiteral("Adres"));
    patient.postcode = shownText(QStringLiteral("KodM"));
    patient.city = shownText(QStringLiteral("Miasto"));
    patient.healthFund = shownText(QStringLiteral("Kasa"));
    patient.insuranceNumber = shownText(QStringLiteral("NrUbezp"));
    patient.workplace = shownText(QStringLiteral("Praca"));
    // Taken from the member, not from a widget like the fields above.
    patient.visits = m_visits;
    return patient;
}

void Foto::readVisitListAgain()
{
    readVisitList();
}
