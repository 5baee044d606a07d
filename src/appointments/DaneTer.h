#pragma once

#include "appointments/AppointmentJournal.h"
#include "appointments/AppointmentPrintouts.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

class Program;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Termin;

// "Podaj Dane": the appointment of one slot. "Zapisz" stores the slot at once
// (asking first when another workstation changed it since the dialog opened),
// writes a pending hand-off into its visit and then offers the appointment
// note. One window: opening another slot refills it, after asking when it holds
// typing. A pending hand-off takes the boxes on activation, after asking when
// the slot holds another patient; declined, it stays pending for another slot.
class DaneTer : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "terminarz")

public:
    explicit DaneTer(Program &program);

    // Fills the labels and boxes from `stored`, slot 1..49 of the book's shown
    // day, and shows the dialog without blocking the book. False when the user
    // kept what was typed for the slot open before ("Porzucić wpisane dane?").
    bool openSlot(Termin &book, int slot, const StoredSlot &stored);

    void save();
    void showPatientData();

    int selectedSlot() const { return m_slot; }
    QLineEdit *surnameBox() const { return m_surname; }
    QLineEdit *firstNameBox() const { return m_firstName; }
    QPlainTextEdit *descriptionBox() const { return m_description; }
    QPushButton *patientDataButton() const { return m_patientData; }

protected:
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void activated();
    // The boxes take the pending hand-off's names, once per hand-off and slot.
    void takePendingHandOff();
    Appointment typed() const;
    // Stores the typed slot; false when it was not stored and the dialog stays.
    bool store();
    void printNote(const PrintedDay &note);

    Program &m_program;
    QPointer<Termin> m_book;
    QDate m_day;
    int m_slot = 0;
    // The slot as stored when it was read, what a save must still find there.
    Appointment m_seen;
    // What the boxes were filled with: anything else is the user's typing.
    Appointment m_filled;
    // The hand-off taken or declined for this slot, and whether it was taken.
    QString m_handOffAnswered;
    bool m_takesHandOff = false;

    QLabel *m_dateLabel = nullptr;
    QLabel *m_weekdayLabel = nullptr;
    QLabel *m_slotLabel = nullptr;
    QLineEdit *m_firstName = nullptr;
    QLineEdit *m_surname = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QPushButton *m_patientData = nullptr;
};
