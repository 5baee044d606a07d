#pragma once

#include "app/CurrentVisit.h"
#include "visits/VisitEntry.h"
#include "visits/VisitTab.h"

class BoundForm;
class Program;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The tab "Ogólne": the visit's date, diagnosis, drugs with their dictionary
// and font, sick leave, blood pressure, the exclusive visit kind, the reminder
// box and the next appointment. Its boxes carry their field's name as
// objectName and are bound into the window's form.
class GeneralTab : public VisitTab
{
    Q_OBJECT

public:
    GeneralTab(Program &program, BoundForm &form, QWidget *parent = nullptr);

    void visitShown(const ShownVisit &visit) override;
    bool holdsContent() const override;

    // The drugs' font from the practice's settings (Og1Font, Og1Size, Og1Bold).
    void applyDrugFont();
    // "Zapisz" is offered while the visit waits to be entered into the list.
    void offerEntry(bool offered);
    QString date() const;
    VisitEntry::Kind kind() const;
    // Today's date into a date box that holds no valid date, saved.
    void defaultDate();
    // The slot the appointment book saved, into the record shown; false when
    // the record does not take it (it then shows what is stored).
    bool takeNextAppointment(const QString &date, const QString &time);
    // The date, sick leave, next appointment and reminder box as shown; the
    // window adds the keys.
    CurrentVisit shownValues() const;

signals:
    void entryRequested(); // "Zapisz"
    void appointmentBookRequested(); // "Terminarz", after the hand-off is set
    void reminderLetterRequested(); // the reminder box ticked for the first time
    void sickLeaveCertificateRequested(); // the button beside "Zwolnienie od:" and "do:"
    // The text of "Data:" as shown now, loaded or typed.
    void dateChanged(const QString &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void bindBoxes();
    void connectBoxes();
    void registerDictionaries();
    void kindClicked(QCheckBox *clicked);
    void reminderReleased();
    void sickLeaveChanged(const QString &text);
    void chooseDrugFont();
    void openDrugDictionary();
    void insertDrug(const QString &entry, const QString &separator);
    void openAppointmentBook();
    void printDiagnosis();
    void printDrugs();
    QList<QCheckBox *> kindBoxes() const;

    Program &m_program;
    BoundForm &m_form;

    // The patient, shown and never stored.
    QLineEdit *m_firstName;
    QLineEdit *m_surname;

    QLineEdit *m_date; // data
    QPlainTextEdit *m_diagnosis; // Rozpoznanie
    QPlainTextEdit *m_drugs; // Leki
    QLineEdit *m_sickLeaveFrom; // ZwolnienieOd
    QLineEdit *m_sickLeaveTo; // ZwolnienieDo
    QLineEdit *m_bloodPressure; // Cisnienie
    QCheckBox *m_badanie; // B
    QCheckBox *m_zabieg; // Z
    QCheckBox *m_kontrola; // K
    QCheckBox *m_wizytaDomowa; // D
    QCheckBox *m_reminder; // Monit
    QLineEdit *m_nextDate; // NastBad
    QLineEdit *m_nextTime; // NastBadG

    QPushButton *m_saveButton; // "Zapisz"
    QPushButton *m_appointmentButton; // "Terminarz"
    QToolButton *m_printDiagnosis;
    QToolButton *m_printDrugs;
    QToolButton *m_drugDictionary;
    QToolButton *m_drugFont;
    QToolButton *m_sickLeave;
};
