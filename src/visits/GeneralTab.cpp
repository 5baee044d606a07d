#include "visits/GeneralTab.h"
#include "app/StandardIcons.h"

#include "app/DateBox.h"
#include "app/FormBoxes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using FormBoxes::caption;
using FormBoxes::checkBox;
using FormBoxes::dateBox;
using FormBoxes::lineBox;
using FormBoxes::textArea;

namespace {

QToolButton *pictureButton(QWidget *parent, const QString &name, QStyle::StandardPixmap picture,
                           const QString &description)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(standardIcon(parent, picture));
    button->setToolTip(description);
    button->setAccessibleName(description);
    button->setFixedSize(24, 24);
    return button;
}

} // namespace

GeneralTab::GeneralTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("generalTab"));

    firstName = lineBox(this, QStringLiteral("patientFirstName"));
    surname = lineBox(this, QStringLiteral("patientSurname"));
    firstName->setReadOnly(true);
    surname->setReadOnly(true);
    date = dateBox(this, QStringLiteral("data"));
    diagnosis = textArea(this, QStringLiteral("Rozpoznanie"));
    drugs = textArea(this, QStringLiteral("Leki"));
    sickLeaveFrom = dateBox(this, QStringLiteral("ZwolnienieOd"));
    sickLeaveTo = dateBox(this, QStringLiteral("ZwolnienieDo"));
    bloodPressure = lineBox(this, QStringLiteral("Cisnienie"), 90);
    badanie = checkBox(this, QStringLiteral("Badanie"), QStringLiteral("B"));
    zabieg = checkBox(this, QStringLiteral("Zabieg"), QStringLiteral("Z"));
    kontrola = checkBox(this, QStringLiteral("Kontrola"), QStringLiteral("K"));
    wizytaDomowa = checkBox(this, QStringLiteral("Wizyta domowa"), QStringLiteral("D"));
    reminder = checkBox(this, QStringLiteral("Wysłać przypomnienie?"), QStringLiteral("Monit"));

    printDiagnosis = pictureButton(this, QStringLiteral("printDiagnosisButton"), QStyle::SP_FileDialogDetailedView,
                                   QStringLiteral("Drukuj rozpoznanie"));
    printDrugs = pictureButton(this, QStringLiteral("printDrugsButton"), QStyle::SP_FileDialogDetailedView,
                               QStringLiteral("Drukuj leki"));
    drugDictionary = pictureButton(this, QStringLiteral("drugDictionaryButton"), QStyle::SP_FileDialogContentsView,
                                   QStringLiteral("Słownik leków"));
    drugFont = pictureButton(this, QStringLiteral("drugFontButton"), QStyle::SP_FileDialogListView,
                             QStringLiteral("Czcionka leków"));
    drugFont->setIcon({});
    drugFont->setText(QStringLiteral("A"));
    sickLeave = pictureButton(this, QStringLiteral("sickLeaveButton"), QStyle::SP_FileIcon,
                              QStringLiteral("Zwolnienie lekarskie"));
    // The sick-leave certificate has no window in the program yet.
    sickLeave->setEnabled(false);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int r = 0;

    auto *patient = new QHBoxLayout;
    patient->setSpacing(6);
    patient->addWidget(firstName, 1);
    patient->addWidget(surname, 2);
    grid->addWidget(caption(this, QStringLiteral("Pacjent:")), r, 0);
    grid->addLayout(patient, r, 1, 1, 2);
    ++r;

    auto *dates = new QHBoxLayout;
    // A caption keeps a little room before the box it names.
    dates->setSpacing(6);
    dates->addWidget(date);
    dates->addSpacing(16);
    dates->addWidget(caption(this, QStringLiteral("Zwolnienie od:")));
    dates->addWidget(sickLeaveFrom);
    dates->addWidget(caption(this, QStringLiteral("do:")));
    dates->addWidget(sickLeaveTo);
    dates->addWidget(sickLeave);
    dates->addStretch(1);
    grid->addWidget(caption(this, QStringLiteral("Data:")), r, 0);
    grid->addLayout(dates, r, 1, 1, 2);
    ++r;

    auto *diagnosisButtons = new QVBoxLayout;
    diagnosisButtons->addWidget(caption(this, QStringLiteral("Rozpoznanie:")));
    diagnosisButtons->addWidget(printDiagnosis);
    diagnosisButtons->addStretch(1);
    grid->addLayout(diagnosisButtons, r, 0);
    grid->addWidget(diagnosis, r, 1, 1, 2);
    grid->setRowStretch(r, 2);
    ++r;

    auto *drugButtons = new QVBoxLayout;
    drugButtons->addWidget(caption(this, QStringLiteral("Leki:")));
    auto *drugButtonRow = new QHBoxLayout;
    drugButtonRow->addWidget(printDrugs);
    drugButtonRow->addWidget(drugDictionary);
    drugButtonRow->addWidget(drugFont);
    drugButtonRow->addStretch(1);
    drugButtons->addLayout(drugButtonRow);
    drugButtons->addStretch(1);
    grid->addLayout(drugButtons, r, 0);
    grid->addWidget(drugs, r, 1, 1, 2);
    grid->setRowStretch(r, 3);
    ++r;

    auto *pressure = new QHBoxLayout;
    pressure->setSpacing(6);
    pressure->addWidget(bloodPressure);
    pressure->addWidget(caption(this, QStringLiteral("mmHg")));
    pressure->addStretch(1);
    grid->addWidget(caption(this, QStringLiteral("RR:")), r, 0);
    grid->addLayout(pressure, r, 1, 1, 2);
    ++r;

    auto *kind = new QHBoxLayout;
    kind->addWidget(badanie);
    kind->addWidget(zabieg);
    kind->addWidget(kontrola);
    kind->addWidget(wizytaDomowa);
    kind->addStretch(1);
    grid->addLayout(kind, r, 1, 1, 2);
    ++r;

    auto *appointment = new QGroupBox(this);
    appointment->setObjectName(QStringLiteral("appointmentFrame"));
    appointmentButton = new QPushButton(QStringLiteral("Terminarz"), appointment);
    appointmentButton->setObjectName(QStringLiteral("appointmentButton"));
    nextDate = lineBox(appointment, QStringLiteral("NastBad"), 90);
    nextTime = lineBox(appointment, QStringLiteral("NastBadG"), 60);
    auto *frame = new QHBoxLayout(appointment);
    frame->setContentsMargins(6, 4, 6, 4);
    frame->addWidget(appointmentButton);
    frame->addSpacing(10);
    frame->addWidget(caption(appointment, QStringLiteral("Data:")));
    frame->addWidget(nextDate);
    frame->addWidget(caption(appointment, QStringLiteral("Godzina:")));
    frame->addWidget(nextTime);
    frame->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(reminder);
    bottom->addSpacing(10);
    bottom->addWidget(appointment, 1);
    grid->addLayout(bottom, r, 0, 1, 3);
    ++r;

    saveButton = new QPushButton(QStringLiteral("Zapisz"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setVisible(false);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(saveButton);
    grid->addLayout(saveRow, r, 0, 1, 3);

    grid->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(grid);
}
