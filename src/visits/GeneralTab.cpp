// The tab "Ogólne": the visit kind, the reminder box, the sick-leave dates,
// the drugs with their dictionary and font, the next appointment.
#include "visits/GeneralTab.h"
#include "visits/TabButtons.h"

#include "app/BoundForm.h"
#include "app/Clock.h"
#include "app/DateBox.h"
#include "app/Dialogs.h"
#include "app/FormBoxes.h"
#include "app/HandOff.h"
#include "app/Program.h"
#include "app/ShortDate.h"
#include "dictionaries/DictionaryOpeners.h"
#include "dictionaries/DictionaryTargets.h"
#include "dictionaries/FieldInsertion.h"
#include "store/RecordSet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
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

// The order matters: build() creates the boxes and buttons, and the three steps after it use those
// pointers.
GeneralTab::GeneralTab(Program &program, BoundForm &form, QWidget *parent)
    : VisitTab(parent), m_program(program), m_form(form)
{
    setObjectName(QStringLiteral("generalTab"));
    build();
    bindBoxes();
    connectBoxes();
    registerDictionaries();
}

void GeneralTab::build()
{

    m_firstName = lineBox(this, QStringLiteral("patientFirstName"));
    m_surname = lineBox(this, QStringLiteral("patientSurname"));
    // The card's names, shown here and typed only there.
    for (QLineEdit *name : {m_firstName, m_surname}) {
        name->setReadOnly(true);
        FormBoxes::showReadOnly(name, true);
    }
    m_date = dateBox(this, QStringLiteral("data"));
    m_diagnosis = textArea(this, QStringLiteral("Rozpoznanie"));
    m_drugs = textArea(this, QStringLiteral("Leki"));
    m_sickLeaveFrom = dateBox(this, QStringLiteral("ZwolnienieOd"));
    m_sickLeaveTo = dateBox(this, QStringLiteral("ZwolnienieDo"));
    m_bloodPressure = lineBox(this, QStringLiteral("Cisnienie"), 90);
    // The kinds are check boxes and not radio buttons because a visit may have no kind at all.
    // Nothing in the widgets themselves keeps two from being ticked; kindClicked() does that.
    m_badanie = checkBox(this, QStringLiteral("Badanie"), QStringLiteral("B"));
    m_zabieg = checkBox(this, QStringLiteral("Zabieg"), QStringLiteral("Z"));
    m_kontrola = checkBox(this, QStringLiteral("Kontrola"), QStringLiteral("K"));
    m_wizytaDomowa = checkBox(this, QStringLiteral("Wizyta domowa"), QStringLiteral("D"));
    m_reminder = checkBox(this, QStringLiteral("Wysłać przypomnienie?"), QStringLiteral("Monit"));

    m_printDiagnosis = pictureButton(this, QStringLiteral("printDiagnosisButton"), QStyle::SP_FileDialogDetailedView,
                                     QStringLiteral("Drukuj rozpoznanie"));
    m_printDrugs = pictureButton(this, QStringLiteral("printDrugsButton"), QStyle::SP_FileDialogDetailedView,
                                 QStringLiteral("Drukuj leki"));
    m_drugDictionary = pictureButton(this, QStringLiteral("drugDictionaryButton"), QStyle::SP_FileDialogContentsView,
                                     QStringLiteral("Słownik leków"));
    m_drugFont = fontButton(this, QStringLiteral("drugFontButton"), QStringLiteral("Czcionka leków"));
    m_sickLeave = pictureButton(this, QStringLiteral("sickLeaveButton"), QStyle::SP_FileIcon,
                                QStringLiteral("Zwolnienie lekarskie"));

    // The grid has three columns: captions in column 0, contents in columns 1 and 2. `r` is the
    // row being filled and goes up after each one, so a new row can be put in between without
    // renumbering the rest.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int r = 0;

    auto *patient = new QHBoxLayout;
    patient->setSpacing(6);
    patient->addWidget(m_firstName, 1);
    patient->addWidget(m_surname, 2);
    grid->addWidget(caption(this, QStringLiteral("Pacjent:")), r, 0);
    grid->addLayout(patient, r, 1, 1, 2);
    ++r;

    auto *dates = new QHBoxLayout;
    // A caption keeps a little room before the box it names.
    dates->setSpacing(6);
    dates->addWidget(m_date);
    dates->addSpacing(16);
    dates->addWidget(caption(this, QStringLiteral("Zwolnienie od:")));
    dates->addWidget(m_sickLeaveFrom);
    dates->addWidget(caption(this, QStringLiteral("do:")));
    dates->addWidget(m_sickLeaveTo);
    dates->addWidget(m_sickLeave);
    dates->addStretch(1);
    grid->addWidget(caption(this, QStringLiteral("Data:")), r, 0);
    grid->addLayout(dates, r, 1, 1, 2);
    ++r;

    auto *diagnosisButtons = new QVBoxLayout;
    diagnosisButtons->addWidget(caption(this, QStringLiteral("Rozpoznanie:")));
    diagnosisButtons->addWidget(m_printDiagnosis);
    diagnosisButtons->addStretch(1);
    grid->addLayout(diagnosisButtons, r, 0);
    grid->addWidget(m_diagnosis, r, 1, 1, 2);
    // The diagnosis and the drugs are the two rows that stretch. They share the height 2 to 3, so
    // of 500 pixels for both the drugs get about 300; the other rows keep the height they need.
    grid->setRowStretch(r, 2);
    ++r;

    auto *drugButtons = new QVBoxLayout;
    drugButtons->addWidget(caption(this, QStringLiteral("Leki:")));
    auto *drugButtonRow = new QHBoxLayout;
    drugButtonRow->addWidget(m_printDrugs);
    drugButtonRow->addWidget(m_drugDictionary);
    drugButtonRow->addWidget(m_drugFont);
    drugButtonRow->addStretch(1);
    drugButtons->addLayout(drugButtonRow);
    drugButtons->addStretch(1);
    grid->addLayout(drugButtons, r, 0);
    grid->addWidget(m_drugs, r, 1, 1, 2);
    grid->setRowStretch(r, 3);
    ++r;

    auto *pressure = new QHBoxLayout;
    pressure->setSpacing(6);
    pressure->addWidget(m_bloodPressure);
    pressure->addWidget(caption(this, QStringLiteral("mmHg")));
    pressure->addStretch(1);
    grid->addWidget(caption(this, QStringLiteral("RR:")), r, 0);
    grid->addLayout(pressure, r, 1, 1, 2);
    ++r;

    auto *kind = new QHBoxLayout;
    kind->addWidget(m_badanie);
    kind->addWidget(m_zabieg);
    kind->addWidget(m_kontrola);
    kind->addWidget(m_wizytaDomowa);
    kind->addStretch(1);
    grid->addLayout(kind, r, 1, 1, 2);
    ++r;

    // The button and the two boxes of the next appointment are children of this frame and not of
    // the tab, so they move, hide and are disabled together with it.
    auto *appointment = new QGroupBox(this);
    appointment->setObjectName(QStringLiteral("appointmentFrame"));
    m_appointmentButton = new QPushButton(QStringLiteral("Terminarz"), appointment);
    m_appointmentButton->setObjectName(QStringLiteral("appointmentButton"));
    m_nextDate = lineBox(appointment, QStringLiteral("NastBad"), 90);
    m_nextTime = lineBox(appointment, QStringLiteral("NastBadG"), 60);
    auto *frame = new QHBoxLayout(appointment);
    frame->setContentsMargins(6, 4, 6, 4);
    frame->addWidget(m_appointmentButton);
    frame->addSpacing(10);
    frame->addWidget(caption(appointment, QStringLiteral("Data:")));
    frame->addWidget(m_nextDate);
    frame->addWidget(caption(appointment, QStringLiteral("Godzina:")));
    frame->addWidget(m_nextTime);
    frame->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_reminder);
    bottom->addSpacing(10);
    bottom->addWidget(appointment, 1);
    // This row starts in column 0 and spans all three columns, since the reminder box carries its
    // own text and needs no caption.
    grid->addLayout(bottom, r, 0, 1, 3);
    ++r;

    m_saveButton = new QPushButton(QStringLiteral("Zapisz"), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    // Hidden until offerEntry(true) shows it. A click does no saving here: it is passed on through
    // entryRequested.
    m_saveButton->setVisible(false);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(m_saveButton);
    grid->addLayout(saveRow, r, 0, 1, 3);

    // Column 2 takes the spare width, which keeps the caption column narrow when the window grows.
    grid->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(grid);
}

// Ties each box to the field of the visit's record that it shows. The names in quotes are field
// names, so they have to match the record and not the captions: the box captioned "Wizyta domowa"
// is kept in "D". The patient's names are not bound; visitShown() fills them.
void GeneralTab::bindBoxes()
{
    m_form.bind(m_date, QStringLiteral("data"));
    m_form.bind(m_diagnosis, QStringLiteral("Rozpoznanie"));
    m_form.bind(m_drugs, QStringLiteral("Leki"));
    // With ByOwner the tab itself reports changes of these two boxes. sickLeaveChanged() does so
    // once the text is a valid date.
    m_form.bind(m_sickLeaveFrom, QStringLiteral("ZwolnienieOd"), BoundForm::ChangeSaving::ByOwner);
    m_form.bind(m_sickLeaveTo, QStringLiteral("ZwolnienieDo"), BoundForm::ChangeSaving::ByOwner);
    m_form.bind(m_bloodPressure, QStringLiteral("Cisnienie"));
    m_form.bind(m_badanie, QStringLiteral("B"));
    m_form.bind(m_zabieg, QStringLiteral("Z"));
    m_form.bind(m_kontrola, QStringLiteral("K"));
    m_form.bind(m_wizytaDomowa, QStringLiteral("D"));
    m_form.bind(m_reminder, QStringLiteral("Monit"));
    // These two are bound for display, so a save of the form does not carry their text into the
    // record. takeNextAppointment() writes both fields itself.
    m_form.bindDisplay(m_nextDate, QStringLiteral("NastBad"));
    m_form.bindDisplay(m_nextTime, QStringLiteral("NastBadG"));
}

void GeneralTab::connectBoxes()
{
    connect(m_saveButton, &QPushButton::clicked, this, &GeneralTab::entryRequested);
    // `clicked` comes from the user's click and not from setChecked(). With `toggled`, the
    // unticking in kindClicked() would call it again for the other boxes, and so would showing
    // another record.
    for (QCheckBox *kind : kindBoxes())
        connect(kind, &QCheckBox::clicked, this, [this, kind] { kindClicked(kind); });
    connect(m_reminder, &QCheckBox::clicked, this, &GeneralTab::reminderReleased);
    // textChanged is emitted for setText() as well as for typing, so the slots connected to it
    // must also cope with text put in by the program.
    connect(m_sickLeaveFrom, &QLineEdit::textChanged, this, &GeneralTab::sickLeaveChanged);
    connect(m_sickLeaveTo, &QLineEdit::textChanged, this, &GeneralTab::sickLeaveChanged);
    connect(m_date, &QLineEdit::textChanged, this, &GeneralTab::dateChanged);
    connect(m_drugFont, &QToolButton::clicked, this, &GeneralTab::chooseDrugFont);
    connect(m_drugDictionary, &QToolButton::clicked, this, &GeneralTab::openDrugDictionary);
    // Lets eventFilter() see the keys of the drug box before the box does; F2 depends on it.
    m_drugs->installEventFilter(this);
    connect(m_appointmentButton, &QPushButton::clicked, this, &GeneralTab::openAppointmentBook);
    connect(m_printDiagnosis, &QToolButton::clicked, this, &GeneralTab::printDiagnosis);
    connect(m_printDrugs, &QToolButton::clicked, this, &GeneralTab::printDrugs);
    connect(m_sickLeave, &QToolButton::clicked, this, &GeneralTab::sickLeaveCertificateRequested);
}

// Sets up the chain for entering a drug. An entry chosen for the drug target goes into the drug
// box, after which the follow-up leads to the table "Dawki" for the dose target. The dose chosen
// there is added to the same box after FieldInsertion::doseSeparator(), and the chain ends by
// bringing this window back to the front.
void GeneralTab::registerDictionaries()
{
    auto &targets = m_program.window<DictionaryTargets>();
    DictionaryTargets::FollowUp toDoses;
    toDoses.table = QStringLiteral("Dawki");
    toDoses.target = DictionaryTargets::dose();
    targets.registerTarget(
        DictionaryTargets::drug(), [this](const DictionaryEntry &entry) { insertDrug(entry.haslo, QString()); },
        DictionaryTargets::Writes::Record, toDoses, this);
    DictionaryTargets::FollowUp doseDone;
    doseDone.target = QString();
    doseDone.afterwards = [this] {
        // window() is asked for when the callback runs and not at registration, because in the
        // constructor the tab may not yet be inside its final window.
        window()->raise();
        window()->activateWindow();
    };
    targets.registerTarget(
        DictionaryTargets::dose(),
        [this](const DictionaryEntry &entry) { insertDrug(entry.haslo, FieldInsertion::doseSeparator()); },
        DictionaryTargets::Writes::Record, doseDone, this);
}

// The one list of the kind boxes for connecting and for unticking. A new kind has to be added here
// as well as in build(), bindBoxes() and kind().
QList<QCheckBox *> GeneralTab::kindBoxes() const
{
    return {m_badanie, m_zabieg, m_kontrola, m_wizytaDomowa};
}

void GeneralTab::visitShown(const ShownVisit &visit)
{
    VisitTab::visitShown(visit);
    // The names come with the visit and not through the form. Printing and the hand-off to the
    // appointment book read them back from these two boxes.
    m_firstName->setText(visit.patient.firstName);
    m_surname->setText(visit.patient.surname);
    // The drugs' font is the practice's setting: a reader does not rewrite the settings file.
    m_drugFont->setEnabled(!visit.reader);
    // Nothing could be inserted into a reader's boxes.
    m_drugDictionary->setEnabled(!visit.reader);
}

// Tells whether anything was entered beyond what a visit may have by itself. Text made of spaces
// counts as empty. The visit's date, its kind, the reminder and the next appointment are left out,
// so a visit with only those filled in holds no content.
bool GeneralTab::holdsContent() const
{
    for (const QLineEdit *box : {m_sickLeaveFrom, m_sickLeaveTo, m_bloodPressure}) {
        if (!box->text().trimmed().isEmpty())
            return true;
    }
    return !m_diagnosis->toPlainText().trimmed().isEmpty() || !m_drugs->toPlainText().trimmed().isEmpty();
}

void GeneralTab::offerEntry(bool offered)
{
    m_saveButton->setVisible(offered);
}

QString GeneralTab::date() const
{
    return m_date->text();
}

VisitEntry::Kind GeneralTab::kind() const
{
    // The values are given by position, so their order has to follow the members of
    // VisitEntry::Kind.
    return {m_badanie->isChecked(), m_zabieg->isChecked(), m_kontrola->isChecked(), m_wizytaDomowa->isChecked()};
}

// Puts today's date into a visit whose date box holds no valid date. A valid date stays, whatever
// day it names, and without the right to edit nothing changes.
void GeneralTab::defaultDate()
{
    if (!m_form.mayEdit())
        return;
    // The clock is read once, so the check and the date written use the same day even around
    // midnight.
    const QDate today = m_program.clock().today();
    if (ShortDate::isValid(m_date->text(), today))
        return;
    // The box changes inside withoutSaving() so that the change itself starts no save; the single
    // save() below stores it.
    m_form.withoutSaving([&] { m_date->setText(ShortDate::format(today)); });
    m_form.save();
}

// Takes the slot saved in the appointment book. The boxes show it first, then the record gets it
// when there is one that may be edited. False means that the store refused the save.
bool GeneralTab::takeNextAppointment(const QString &date, const QString &time)
{
    m_form.withoutSaving([&] {
        m_nextDate->setText(date);
        m_nextTime->setText(time);
    });
    RecordSet *visit = m_form.recordSet();
    if (visit && m_form.mayEdit() && visit->edit()) {
        // Shown-only boxes: the record takes the two fields itself.
        visit->setValue(QStringLiteral("NastBad"), date);
        visit->setValue(QStringLiteral("NastBadG"), time);
        if (!m_form.save()) {
            // The unsaved edit is dropped before load(), so that the boxes go back to the stored
            // appointment and do not keep showing the refused one.
            visit->cancelUpdate();
            m_form.load();
            return false;
        }
    }
    return true;
}

// Reads the boxes and not the record, so the result includes what was typed but not saved yet,
// even half a date.
CurrentVisit GeneralTab::shownValues() const
{
    CurrentVisit visit;
    visit.date = m_date->text();
    visit.sickLeaveFrom = m_sickLeaveFrom->text();
    visit.sickLeaveTo = m_sickLeaveTo->text();
    visit.nextDate = m_nextDate->text();
    visit.nextTime = m_nextTime->text();
    visit.reminder = m_reminder->isChecked();
    return visit;
}

void GeneralTab::kindClicked(QCheckBox *clicked)
{
    // One kind at most; a click on the ticked one leaves none.
    m_form.withoutSaving([&] {
        // Qt has already switched the clicked box when this runs. If "Badanie" is ticked and
        // "Zabieg" is clicked, "Zabieg" is on by now and the loop clears "Badanie". If the ticked
        // box itself is clicked, it is already off and the loop finds nothing to clear.
        for (QCheckBox *kind : kindBoxes()) {
            if (kind != clicked)
                kind->setChecked(false);
        }
    });
    m_form.save();
}

// Handles a click on the reminder box. The first tick of a visit that has a next appointment also
// opens the letter; "MonitPrzyg" remembers that, so a later tick only saves.
void GeneralTab::reminderReleased()
{
    // A reminder needs both the date and the hour of the next appointment. When either is missing
    // the tick is taken back at once, and the rest runs as for an unticked box.
    if (m_nextDate->text().isEmpty() || m_nextTime->text().isEmpty())
        m_reminder->setChecked(false);
    RecordSet *visit = m_form.recordSet();
    if (!visit || !m_form.mayEdit())
        return;
    // Worked out before the field is written, because setting it to 1 would make the same test
    // fail further down. With 0 or an empty field, a tick opens the letter; after untick and tick
    // again the field is 1 and no letter opens.
    const bool opensLetter = m_reminder->isChecked() && visit->value(QStringLiteral("MonitPrzyg")).toInt() == 0;
    if (opensLetter && visit->edit())
        visit->setValue(QStringLiteral("MonitPrzyg"), 1);
    m_form.save();
    // The letter takes the next appointment's date and hour from this tab.
    if (opensLetter)
        emit reminderLetterRequested();
}

void GeneralTab::sickLeaveChanged(const QString &text)
{
    // Half a date is not stored while typing; leaving the box stores it.
    if (ShortDate::isValid(text, m_program.clock().today()))
        m_form.changeMade();
}

void GeneralTab::applyDrugFont()
{
    const Settings &settings = m_program.settings;
    QFont font = m_drugs->font();
    const QString face = settings.value(QStringLiteral("Og1Font"));
    if (!face.isEmpty())
        font.setFamily(face);
    bool isNumber = false;
    const double size = settings.value(QStringLiteral("Og1Size")).toDouble(&isNumber);
    if (isNumber && size >= 1)
        font.setPointSize(qRound(size));
    font.setBold(settings.value(QStringLiteral("Og1Bold")) == QLatin1String("1"));
    m_drugs->setFont(font);
}

void GeneralTab::chooseDrugFont()
{
    // Brings the box to the stored font first, so the dialog opens with that one. A cancelled
    // dialog leaves the box with it.
    applyDrugFont();
    const std::optional<QFont> chosen = m_program.dialogs().chooseFont(m_drugs->font());
    if (!chosen)
        return;
    QFont font = m_drugs->font();
    font.setFamily(chosen->family());
    // A font whose size is set in pixels reports -1 points; the box then keeps its size.
    if (chosen->pointSizeF() > 0)
        font.setPointSizeF(chosen->pointSizeF());
    font.setBold(chosen->bold());
    m_drugs->setFont(font);
    // All three values are set before the file is written, so one write covers them. If the write
    // fails, the box and the settings in memory still hold the new font, and the failure is both
    // logged and shown.
    m_program.settings.setValue(QStringLiteral("Og1Font"), font.family());
    m_program.settings.setValue(QStringLiteral("Og1Size"), QString::number(font.pointSizeF()));
    m_program.settings.setValue(QStringLiteral("Og1Bold"), font.bold() ? QStringLiteral("1") : QStringLiteral("0"));
    if (!m_program.WriteSettingsFile()) {
        m_program.logFailure(QStringLiteral("Nie udało się zapisać pliku ustawień ") + SettingsFile::fileName(m_program.AppDir));
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać pliku ustawień"));
    }
}

void GeneralTab::openDrugDictionary()
{
    // The button is disabled for a reader, but F2 in the drug box comes here too, so the right to
    // edit is checked again.
    if (!m_form.mayEdit())
        return;
    DictionaryOpeners::openDrugs(m_program);
}

// Adds a dictionary entry to the drug box, for the drug as well as for its dose. The right to edit
// is checked here again, because the entry arrives later, when the dictionary's user has chosen,
// and another visit may be shown by then.
void GeneralTab::insertDrug(const QString &entry, const QString &separator)
{
    if (!m_form.mayEdit())
        return;
    const QString text = FieldInsertion::joined(m_drugs->toPlainText(), entry, separator);
    m_form.withoutSaving([&] {
        m_drugs->setPlainText(text);
        // setPlainText() puts the cursor at the start. Moving it to the end lets the user type on
        // after the new entry and scrolls a long list to it.
        m_drugs->moveCursor(QTextCursor::End);
    });
    // A record the store refuses shows again as it is stored.
    if (!m_form.save())
        m_form.load();
}

void GeneralTab::openAppointmentBook()
{
    // A visit without a next appointment hands its patient to the book; the
    // slot saved for them comes back through takeNextAppointment().
    if (m_nextDate->text().isEmpty() && shownVisit().id > 0) {
        HandOff handOff;
        handOff.surname = m_surname->text();
        handOff.firstName = m_firstName->text();
        handOff.visitId = shownVisit().id;
        m_program.PendingHandOff = handOff;
    }
    // The hand-off is stored before this signal, since a directly connected slot runs inside the
    // emit. The book is asked for in either case; a visit that already has a next date just brings
    // no new hand-off.
    emit appointmentBookRequested();
}

// Prints the text in the box as it stands, including changes not saved yet. The patient is passed
// with the surname first.
void GeneralTab::printDiagnosis()
{
    VisitPrintouts::printDiagnosis(m_program, {m_surname->text(), m_firstName->text()}, m_diagnosis->toPlainText(),
                                   window()->font());
}

void GeneralTab::printDrugs()
{
    // Unlike the diagnosis, the drugs are passed with the font of their own box, so the font
    // chosen for it reaches the printout code next to the window's font.
    VisitPrintouts::printDrugs(m_program, {m_surname->text(), m_firstName->text()}, m_drugs->toPlainText(),
                               m_drugs->font(), window()->font());
}

bool GeneralTab::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, which is valid for key events only.
    if (watched == m_drugs && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        openDrugDictionary();
        // True keeps F2 from the text box, also when openDrugDictionary() returned without opening
        // anything. Other keys and events go on to the base class.
        return true;
    }
    return VisitTab::eventFilter(watched, event);
}
