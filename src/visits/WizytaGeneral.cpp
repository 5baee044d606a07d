// The tab "Ogólne": the visit kind, the reminder box, the sick-leave dates,
// the drugs with their dictionary and font.
#include "visits/Wizyta.h"

#include "app/BoundForm.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/ShortDate.h"
#include "dictionaries/DictionaryOpeners.h"
#include "dictionaries/DictionaryTargets.h"
#include "dictionaries/FieldInsertion.h"
#include "app/AccessLevel.h"
#include "richtext/RichTextEdit.h"
#include "store/RecordSet.h"
#include "visits/ExaminationTab.h"
#include "visits/GeneralTab.h"
#include "visits/VisitPrintouts.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// Wires the widgets of the tab and registers two dictionary targets that form a chain: a chosen
// drug goes to insertDrug(), its follow-up asks for an entry of the table "Dawki", and the chosen
// dose goes to insertDrug() too. m_general must exist before this runs.
void Wizyta::connectGeneral()
{
    GeneralTab &g = *m_general;
    connect(g.saveButton, &QPushButton::clicked, this, &Wizyta::enterVisit);
    // clicked, unlike toggled, is not emitted when code calls setChecked(), so unticking the other
    // boxes in kindClicked() does not call it again.
    for (QCheckBox *kind : {g.badanie, g.zabieg, g.kontrola, g.wizytaDomowa})
        connect(kind, &QCheckBox::clicked, this, [this, kind] { kindClicked(kind); });
    connect(g.reminder, &QCheckBox::clicked, this, &Wizyta::reminderReleased);
    connect(g.sickLeaveFrom, &QLineEdit::textChanged, this, &Wizyta::sickLeaveChanged);
    connect(g.sickLeaveTo, &QLineEdit::textChanged, this, &Wizyta::sickLeaveChanged);
    connect(g.drugFont, &QToolButton::clicked, this, &Wizyta::chooseDrugFont);
    connect(g.drugDictionary, &QToolButton::clicked, this, &Wizyta::openDrugDictionary);
    // The filter lets eventFilter() see F2 before the text box does.
    g.drugs->installEventFilter(this);
    connect(g.appointmentButton, &QPushButton::clicked, this, &Wizyta::openAppointmentBook);
    connect(g.printDiagnosis, &QToolButton::clicked, this, &Wizyta::printDiagnosis);
    connect(g.printDrugs, &QToolButton::clicked, this, &Wizyta::printDrugs);

    auto &targets = m_program.window<DictionaryTargets>();
    DictionaryTargets::FollowUp toDoses;
    toDoses.table = QStringLiteral("Dawki");
    toDoses.target = DictionaryTargets::dose();
    targets.registerTarget(
        DictionaryTargets::drug(), [this](const DictionaryEntry &entry) { insertDrug(entry.haslo, QString()); },
        DictionaryTargets::Writes::Record, toDoses, this);
    // The dose ends the chain: the visit window comes back in front of the dictionary.
    DictionaryTargets::FollowUp doseDone;
    doseDone.target = QString();
    doseDone.afterwards = [this] {
        raise();
        activateWindow();
    };
    targets.registerTarget(
        DictionaryTargets::dose(),
        [this](const DictionaryEntry &entry) { insertDrug(entry.haslo, FieldInsertion::doseSeparator()); },
        DictionaryTargets::Writes::Record, doseDone, this);
}

// The clicked box has already changed when this runs. With badanie ticked, a click on zabieg
// arrives with both ticked; the loop unticks badanie, and one save stores the final state instead
// of one for each box.
void Wizyta::kindClicked(QWidget *clicked)
{
    GeneralTab &g = *m_general;
    // One kind at most; a click on the ticked one leaves none.
    m_form->withoutSaving([&] {
        for (QCheckBox *kind : {g.badanie, g.zabieg, g.kontrola, g.wizytaDomowa}) {
            if (kind != clicked)
                kind->setChecked(false);
        }
    });
    m_form->save();
}

// A reminder needs both the date and the hour of the next appointment; with either empty the tick
// is taken back, even when the form may not be edited.
void Wizyta::reminderReleased()
{
    QCheckBox *box = m_general->reminder;
    if (m_general->nextDate->text().isEmpty() || m_general->nextTime->text().isEmpty())
        box->setChecked(false);
    if (!m_visit || !m_form->mayEdit())
        return;
    // The letter opens only while MonitPrzyg is 0. The mark is set to 1 before the save, so one
    // save stores it with the box, and ticking again later saves without opening the letter.
    const bool opensLetter = box->isChecked() && m_visit->value(QStringLiteral("MonitPrzyg")).toInt() == 0;
    if (opensLetter && m_visit->edit())
        m_visit->setValue(QStringLiteral("MonitPrzyg"), 1);
    m_form->save();
    // The letter takes the next appointment's date and hour from this window.
    if (opensLetter)
        m_program.openers().letter();
}

void Wizyta::sickLeaveChanged(const QString &text)
{
    // Half a date is not stored while typing; leaving the box stores it.
    if (ShortDate::isValid(text, m_program.clock().today()))
        m_form->changeMade();
}

// Starts from the font the box has now, so a missing face or an unusable size leaves that part as
// it is.
void Wizyta::applyDrugFont()
{
    const Settings &settings = m_program.settings;
    QFont font = m_general->drugs->font();
    const QString face = settings.value(QStringLiteral("Og1Font"));
    if (!face.isEmpty())
        font.setFamily(face);
    // An empty or unreadable setting clears isNumber, and sizes below 1 are skipped because Qt
    // accepts only positive point sizes. The value is rounded: "12.4" gives 12.
    bool isNumber = false;
    const double size = settings.value(QStringLiteral("Og1Size")).toDouble(&isNumber);
    if (isNumber && size >= 1)
        font.setPointSize(qRound(size));
    // Bold has no such fallback: whatever is not "1" means not bold.
    font.setBold(settings.value(QStringLiteral("Og1Bold")) == QLatin1String("1"));
    m_general->drugs->setFont(font);
}

// The stored settings are applied first, so the dialog starts from them. Of the user's choice only
// family, size and weight are taken, the three things the settings keep.
void Wizyta::chooseDrugFont()
{
    applyDrugFont();
    const std::optional<QFont> chosen = m_program.dialogs().chooseFont(m_general->drugs->font());
    if (!chosen)
        return;
    QFont font = m_general->drugs->font();
    font.setFamily(chosen->family());
    // pointSizeF() is -1 for a font sized in pixels; the present size stays then.
    if (chosen->pointSizeF() > 0)
        font.setPointSizeF(chosen->pointSizeF());
    font.setBold(chosen->bold());
    m_general->drugs->setFont(font);
    m_program.settings.setValue(QStringLiteral("Og1Font"), font.family());
    m_program.settings.setValue(QStringLiteral("Og1Size"), QString::number(font.pointSizeF()));
    m_program.settings.setValue(QStringLiteral("Og1Bold"), font.bold() ? QStringLiteral("1") : QStringLiteral("0"));
    // The chosen font stays on the box even when the settings file cannot be written.
    if (!m_program.WriteSettingsFile())
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać pliku ustawień"));
}

// Both the button and F2 come through here, so this one test covers them.
void Wizyta::openDrugDictionary()
{
    if (!m_form->mayEdit())
        return;
    DictionaryOpeners::openDrugs(m_program);
}

// Serves drugs and doses alike; they differ only in the separator put before the entry. The right
// to edit is tested again because the entry arrives from another window, some time after the
// dictionary was opened.
void Wizyta::insertDrug(const QString &entry, const QString &separator)
{
    QPlainTextEdit *drugs = m_general->drugs;
    if (!m_form->mayEdit())
        return;
    const QString text = FieldInsertion::joined(drugs->toPlainText(), entry, separator);
    // setPlainText() replaces the whole text and puts the cursor at the start, so it is moved to
    // the end, where the next entry goes. Saving waits until both are done.
    m_form->withoutSaving([&] {
        drugs->setPlainText(text);
        drugs->moveCursor(QTextCursor::End);
    });
    // A record the store refuses shows again as it is stored.
    if (!m_form->save())
        m_form->load();
}

void Wizyta::openAppointmentBook()
{
    // A visit without a next appointment hands its patient to the book; the
    // slot saved for them comes back through takeNextAppointment().
    if (m_general->nextDate->text().isEmpty() && m_shownVisitId > 0) {
        // The hand-off is filled before the book opens, so it is there when the book looks for it.
        // With a next date already entered, the book opens without one.
        HandOff handOff;
        handOff.surname = m_general->surname->text();
        handOff.firstName = m_general->firstName->text();
        handOff.visitId = m_shownVisitId;
        m_program.PendingHandOff = handOff;
    }
    m_program.openers().book();
}

// Prints what the boxes show, including changes not yet stored in the record.
void Wizyta::printDiagnosis()
{
    VisitPrintouts::printDiagnosis(m_program, {m_general->surname->text(), m_general->firstName->text()},
                                   m_general->diagnosis->toPlainText(), font());
}

// The drugs take their own font along, besides the window's font.
void Wizyta::printDrugs()
{
    VisitPrintouts::printDrugs(m_program, {m_general->surname->text(), m_general->firstName->text()},
                               m_general->drugs->toPlainText(), m_general->drugs->font(), font());
}

// F2 is consumed here. A lost focus is only noted and passed on, so the editor still handles it;
// at most one tab matches the pending mark.
bool Wizyta::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_general->drugs && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        openDrugDictionary();
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        for (ExaminationTab *tab : std::as_const(m_textTabs)) {
            if (watched == tab->editor() && m_pendingDocument == ExaminationFiles::mark(tab->text()))
                savePendingText();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
