/*
 * Edits one slot of the appointment book in a dialog that is filled again for each slot.
 * openSlot() copies the stored appointment into the boxes, activation of the window may put a
 * pending hand-off's names there, and save() passes the boxes through store() to the book's
 * journal. Two copies of the appointment serve different checks: m_seen is what the journal last
 * showed and goes into the conflict check, m_filled is what the boxes were filled with and tells
 * whether the user has typed something. After a save the dialog closes first, then completes the
 * hand-off and offers the printed note.
 */
#include "appointments/DaneTer.h"

#include "app/Dialogs.h"
#include "app/FieldSize.h"
#include "app/FormBoxes.h"
#include "app/Program.h"
#include "app/Twips.h"
#include "app/WindowPlacement.h"
#include "appointments/AppointmentPrintouts.h"
#include "appointments/DaySlots.h"
#include "appointments/HandOffCompletion.h"
#include "appointments/Termin.h"
#include "printing/PrinterSurface.h"
#include "printing/PrintLayout.h"
#include "store/Schema.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QFont boxFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    return font;
}

} // namespace

DaneTer::DaneTer(Program &program)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_program(program)
{
    setObjectName(QStringLiteral("DaneTer"));
    setWindowTitle(QStringLiteral("Podaj Dane"));

    auto *layout = new QGridLayout(this);
    auto *top = new QHBoxLayout;
    m_dateLabel = new QLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_weekdayLabel = new QLabel(this);
    m_weekdayLabel->setObjectName(QStringLiteral("weekdayLabel"));
    m_slotLabel = new QLabel(this);
    m_slotLabel->setObjectName(QStringLiteral("slotLabel"));
    for (QLabel *label : {m_dateLabel, m_weekdayLabel, m_slotLabel}) {
        label->setFont(boxFont());
        top->addWidget(label);
    }
    top->addStretch(1);
    layout->addLayout(top, 0, 0, 1, 2);

    m_firstName = new QLineEdit(this);
    m_firstName->setObjectName(QStringLiteral("Imie"));
    m_surname = new QLineEdit(this);
    m_surname->setObjectName(QStringLiteral("Nazwisko"));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("Opis"));
    // Tab moves to the next box instead of going into the text.
    m_description->setTabChangesFocus(true);
    // The object names of the two boxes are also their field names in Termin, and FieldSize::cap()
    // gets the field through them.
    if (const TableDef *table = Schema::table(Schema::mainDatabase(), QStringLiteral("Termin"))) {
        for (QLineEdit *box : {m_firstName, m_surname})
            FieldSize::cap(box, *table, box->objectName());
    }
    const QList<std::pair<QString, QWidget *>> rows = {
        {QStringLiteral("Imię:"), m_firstName},
        {QStringLiteral("Nazwisko:"), m_surname},
        {QStringLiteral("Opis:"), m_description},
    };
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new QLabel(rows[i].first, this);
        label->setBuddy(rows[i].second);
        rows[i].second->setFont(boxFont());
        layout->addWidget(label, i + 1, 0, Qt::AlignTop);
        layout->addWidget(rows[i].second, i + 1, 1);
    }
    // Row 3 is the description, after the labels in row 0 and the two names, so spare height goes
    // to it.
    layout->setRowStretch(3, 1);

    FormBoxes::ButtonRow buttons(this, FormBoxes::ButtonRow::Place::Start);
    connect(buttons.addSave(QStringLiteral("saveButton")), &QPushButton::clicked, this, &DaneTer::save);
    connect(buttons.addCancel(QStringLiteral("cancelButton")), &QPushButton::clicked, this, &QWidget::close);
    m_patientData = buttons.add(QStringLiteral("Dane pacjenta"), QStringLiteral("patientDataButton"));
    m_patientData->setVisible(false);
    connect(m_patientData, &QPushButton::clicked, this, &DaneTer::showPatientData);
    layout->addLayout(buttons.layout(), 4, 0, 1, 2);

    setFixedSize(twipsToPixels(6750, 3345));
}

bool DaneTer::openSlot(Termin &book, int slot, const StoredSlot &stored)
{
    // Asked while the dialog is on screen with changes; a refusal returns before the slot, day or
    // boxes are touched, so the earlier slot can still be saved.
    if (isVisible() && typed() != m_filled
        && !m_program.dialogs().confirm(QStringLiteral("Porzucić wpisane dane?"))) {
        raise();
        activateWindow();
        return false;
    }
    m_book = &book;
    m_day = book.shownDay();
    m_slot = slot;
    m_seen = stored.appointment;
    m_filled = stored.appointment;
    // A new slot may take a hand-off that was refused or taken for the slot before. Both members
    // are reset before show(), since the activation that follows calls takePendingHandOff().
    m_handOffAnswered.clear();
    m_takesHandOff = false;
    m_dateLabel->setText(book.dateLabelText());
    m_weekdayLabel->setText(book.weekdayLabelText());
    m_slotLabel->setText(DaySlots::label(slot));
    m_firstName->setText(stored.appointment.firstName);
    m_surname->setText(stored.appointment.surname);
    m_description->setPlainText(stored.appointment.description);
    if (!isVisible())
        centreOnScreen(this);
    show();
    raise();
    activateWindow();
    m_firstName->setFocus();
    return true;
}

bool DaneTer::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        activated();
    return QWidget::event(event);
}

void DaneTer::hideEvent(QHideEvent *event)
{
    m_patientData->setVisible(false);
    QWidget::hideEvent(event);
}

void DaneTer::activated()
{
    // Tested before the hand-off is taken, so a surname that comes with it shows the button from
    // the next activation on.
    if (!m_surname->text().isEmpty())
        m_patientData->setVisible(true);
    takePendingHandOff();
}

void DaneTer::takePendingHandOff()
{
    const HandOff &handOff = m_program.PendingHandOff;
    if (!handOff.isPending())
        return;
    // The line breaks keep the parts apart: without them surname AB with first name C would equal
    // A with BC.
    const QString identity = handOff.surname + QLatin1Char('\n') + handOff.firstName + QLatin1Char('\n')
        + QString::number(handOff.visitId);
    // Every activation comes here, the one after the question below too.
    if (identity == m_handOffAnswered)
        return;
    // Noted before the question is asked, so the activation that follows the answer ends above
    // instead of asking again.
    m_handOffAnswered = identity;
    const QString surname = m_surname->text().trimmed();
    const QString firstName = m_firstName->text().trimmed();
    // Empty names, or the same names after trimming, need no question; one differing name is
    // enough for it.
    const bool anotherPatient = !(surname.isEmpty() && firstName.isEmpty())
        && !(surname == handOff.surname.trimmed() && firstName == handOff.firstName.trimmed());
    if (anotherPatient
        && !m_program.dialogs().confirm(
            QStringLiteral("Termin zajęty: %1. Zastąpić?").arg((surname + QLatin1Char(' ') + firstName).trimmed())))
        return;
    m_surname->setText(handOff.surname);
    m_firstName->setText(handOff.firstName);
    // Names taken over are not counted as typed, so openSlot() does not ask about them, while a
    // description typed before still counts. m_seen stays, because the journal has not changed.
    m_filled.surname = handOff.surname;
    m_filled.firstName = handOff.firstName;
    m_takesHandOff = true;
}

Appointment DaneTer::typed() const
{
    return Appointment{m_surname->text(), m_firstName->text(), m_description->toPlainText()};
}

bool DaneTer::store()
{
    AppointmentJournal *journal = m_book ? m_book->journal() : nullptr;
    if (!journal) {
        m_program.dialogs().message(QStringLiteral("Nie można zapisać terminu: baza danych nie jest otwarta."));
        return false;
    }
    const Appointment wanted = typed();
    // Ends with a save, a refusal or a failure. With A seen, B typed and C stored elsewhere, the
    // first pass reports C, the user's consent makes C the seen value, and the second pass appends
    // B.
    for (;;) {
        StoredSlot current;
        switch (journal->save(m_day, m_slot, wanted, m_seen, &current)) {
        case AppointmentJournal::SaveResult::Saved:
        case AppointmentJournal::SaveResult::Unchanged:
            m_seen = current.appointment;
            m_filled = wanted;
            m_book->reloadDay();
            return true;
        case AppointmentJournal::SaveResult::ChangedElsewhere:
            // The book shows the other workstation's entry while the question is open.
            m_book->reloadDay();
            if (!m_program.dialogs().confirm(QStringLiteral("Termin został zmieniony na innym stanowisku. Zastąpić?")))
                return false;
            // Replaces what was asked about; a change made meanwhile asks again.
            m_seen = current.appointment;
            break;
        case AppointmentJournal::SaveResult::Failed:
            // What was typed stays in the dialog for another try.
            m_program.logFailure(QStringLiteral("Nie udało się zapisać terminu w bazie ") + m_program.DataDir);
            m_program.dialogs().message(QStringLiteral("Nie można zapisać terminu w bazie danych. Spróbuj ponownie."));
            return false;
        }
    }
}

void DaneTer::save()
{
    if (!store())
        return;
    // Read before close() and completeHandOff(): the hand-off must have been put in these boxes
    // and still be pending.
    const bool handOffTaken = m_takesHandOff && m_program.PendingHandOff.isPending();
    const QString date = m_dateLabel->text();
    const QString time = m_slotLabel->text();
    // The note is of this slot as saved, whichever day the book shows by now.
    PrintedDay note{date, m_weekdayLabel->text(), QList<Appointment>(DaySlots::SlotCount)};
    // The other slots stay empty; printNote() picks this one by the same number.
    note.appointments[m_slot - 1] = Appointment{m_surname->text(), m_firstName->text(), m_description->toPlainText()};
    close();
    // The visit takes its next appointment together with the slot, before any
    // question, so that nothing can come between the two.
    if (handOffTaken)
        completeHandOff(m_program, date, time);
    if (m_program.dialogs().confirm(QStringLiteral("Czy drukować dla pacjenta?")))
        printNote(note);
}

void DaneTer::printNote(const PrintedDay &note)
{
    // The layout works on this surface, so the printer is declared first and destroyed last.
    std::unique_ptr<PrinterSurface> printer = m_program.openPrinter(
        {QStringLiteral("Karteczka terminu"), 0, QString(), note.dateLabel + QLatin1Char(' ') + QString::number(m_slot)});
    PrintLayout layout(*printer, m_program.settings, m_program.dialogs(), m_program.clock());
    printAppointmentNote(layout, m_program.settings.value(QStringLiteral("DrukFon")), font(), note, m_slot);
}

void DaneTer::showPatientData()
{
    // Taken before the window closes; the boxes are not saved on this way out.
    const QString surname = m_surname->text();
    close();
    m_program.openers().patientBySurname(surname);
}
