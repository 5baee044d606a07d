#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The controls of the visit's tab "Ogólne". Boxes of the visit record carry
// their field's name as objectName; the window binds and wires them.
class GeneralTab : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralTab(QWidget *parent = nullptr);

    // The patient, shown and never stored.
    QLineEdit *firstName;
    QLineEdit *surname;

    // Date boxes: digits and the separators only.
    QLineEdit *date;            // data
    QPlainTextEdit *diagnosis;  // Rozpoznanie
    QPlainTextEdit *drugs;      // Leki
    QLineEdit *sickLeaveFrom;   // ZwolnienieOd
    QLineEdit *sickLeaveTo;     // ZwolnienieDo
    QLineEdit *bloodPressure;   // Cisnienie
    QCheckBox *badanie;         // B
    QCheckBox *zabieg;          // Z
    QCheckBox *kontrola;        // K
    QCheckBox *wizytaDomowa;    // D
    QCheckBox *reminder;        // Monit
    QLineEdit *nextDate;        // NastBad
    QLineEdit *nextTime;        // NastBadG

    QPushButton *saveButton;        // "Zapisz"
    QPushButton *appointmentButton; // "Terminarz"
    QToolButton *printDiagnosis;
    QToolButton *printDrugs;
    QToolButton *drugDictionary;
    QToolButton *drugFont;
    QToolButton *sickLeave;
};
