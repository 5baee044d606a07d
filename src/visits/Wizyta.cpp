#include "visits/Wizyta.h"

#include "app/AccessLevel.h"
#include "app/BoundForm.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/FileSystem.h"
#include "app/Program.h"
#include "app/Twips.h"
#include "app/ShortDate.h"
#include "app/WindowPlacement.h"
#include "app/VisitList.h"
#include "richtext/RichTextEdit.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "visits/BillTab.h"
#include "visits/ExaminationTab.h"
#include "visits/GeneralTab.h"
#include "visits/VisitEntry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int windowWidth = twipsToPixels(10500);
constexpr int windowHeight = twipsToPixels(8100);

const QString captionPrefix = QStringLiteral("Wizyta z dnia ");

} // namespace

Wizyta::Wizyta(Program &program) : QMainWindow(nullptr), m_program(program), m_form(new BoundForm(program, this))
{
    setObjectName(QStringLiteral("Wizyta"));
    setWindowTitle(captionPrefix);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_general = new GeneralTab(m_tabs);
    m_tabs->addTab(m_general, QStringLiteral("Ogólne"));
    buildTextTabs();
    // The referrals have no window in the program yet; their tab keeps its place.
    auto *referrals = new QWidget(m_tabs);
    referrals->setObjectName(QStringLiteral("referralsTab"));
    m_tabs->addTab(referrals, QStringLiteral("Badania zlecone"));
    m_bill = new BillTab(m_program, *m_form, m_tabs);
    m_bill->setObjectName(QStringLiteral("billTab"));
    m_tabs->addTab(m_bill, QStringLiteral("Rachunek"));
    setCentralWidget(m_tabs);

    buildMenus();
    bindFields();
    connectGeneral();
    connectTexts();
    connect(m_tabs, &QTabWidget::currentChanged, this, &Wizyta::tabChanged);
    resize(windowWidth, windowHeight);
    setMinimumSize(windowWidth * 9 / 10, windowHeight * 9 / 10);

    m_program.nextAppointmentTarget = this;
    m_program.publishCurrentVisit(this);
    connect(&m_program, &Program::endRequested, this, &Wizyta::programEnding);
    load();
}

Wizyta::~Wizyta()
{
    if (m_program.nextAppointmentTarget == this)
        m_program.nextAppointmentTarget = nullptr;
    m_program.withdrawCurrentVisit(this);
}

void Wizyta::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Plik"));
    file->setObjectName(QStringLiteral("mnuPlik"));
    // Kept for their places in the menu; none of them acts.
    const QList<std::pair<QString, QString>> fileItems = {
        {QStringLiteral("mnuDrukujOdpis"), QStringLiteral("&Drukuj odpis")},
        {QStringLiteral("mnuDrukujRecepte"), QStringLiteral("D&rukuj receptę")},
        {QStringLiteral("mnuDrukujZwolnienie"), QStringLiteral("Dr&ukuj zwolnienie")},
        {QStringLiteral("mnuZapiszDoPliku"), QStringLiteral("&Zapisz do pliku")},
    };
    for (const auto &[name, text] : fileItems) {
        QAction *item = file->addAction(text);
        item->setObjectName(name);
        item->setEnabled(false);
    }
    m_previousAction = menuBar()->addAction(QStringLiteral("<"));
    m_previousAction->setObjectName(QStringLiteral("mnuPoprzednia"));
    connect(m_previousAction, &QAction::triggered, this, &Wizyta::previousVisit);
    m_nextAction = menuBar()->addAction(QStringLiteral(">"));
    m_nextAction->setObjectName(QStringLiteral("mnuNastepna"));
    connect(m_nextAction, &QAction::triggered, this, &Wizyta::nextVisit);

    m_templateMenu = menuBar()->addMenu(QStringLiteral("&Szablon"));
    m_templateMenu->setObjectName(QStringLiteral("mnuSzablon"));
    m_templateSave = m_templateMenu->addAction(QStringLiteral("&Zapisz"));
    m_templateSave->setObjectName(QStringLiteral("mnuSzablonZapisz"));
    m_templateClear = m_templateMenu->addAction(QStringLiteral("&Wyczyść"));
    m_templateClear->setObjectName(QStringLiteral("mnuSzablonWyczysc"));
    m_templateCreateField = m_templateMenu->addAction(QStringLiteral("&Utwórz pomoc"));
    m_templateCreateField->setObjectName(QStringLiteral("mnuUtworzPomoc"));
    m_templateRemoveField = m_templateMenu->addAction(QStringLiteral("U&suń pomoc"));
    m_templateRemoveField->setObjectName(QStringLiteral("mnuUsunPomoc"));
    m_templateMenu->menuAction()->setVisible(false);
    connect(m_templateSave, &QAction::triggered, this, &Wizyta::saveTemplate);
    connect(m_templateClear, &QAction::triggered, this, &Wizyta::clearText);
    connect(m_templateCreateField, &QAction::triggered, this, &Wizyta::createField);
    connect(m_templateRemoveField, &QAction::triggered, this, &Wizyta::removeField);
}

void Wizyta::bindFields()
{
    BoundForm &form = *m_form;
    GeneralTab &g = *m_general;
    form.bind(g.date, QStringLiteral("data"));
    form.bind(g.diagnosis, QStringLiteral("Rozpoznanie"));
    form.bind(g.drugs, QStringLiteral("Leki"));
    form.bind(g.sickLeaveFrom, QStringLiteral("ZwolnienieOd"), BoundForm::ChangeSaving::ByOwner);
    form.bind(g.sickLeaveTo, QStringLiteral("ZwolnienieDo"), BoundForm::ChangeSaving::ByOwner);
    form.bind(g.bloodPressure, QStringLiteral("Cisnienie"));
    form.bind(g.badanie, QStringLiteral("B"));
    form.bind(g.zabieg, QStringLiteral("Z"));
    form.bind(g.kontrola, QStringLiteral("K"));
    form.bind(g.wizytaDomowa, QStringLiteral("D"));
    form.bind(g.reminder, QStringLiteral("Monit"));
    form.bindDisplay(g.nextDate, QStringLiteral("NastBad"));
    form.bindDisplay(g.nextTime, QStringLiteral("NastBadG"));
    if (const TableDef *table = Schema::table(Schema::mainDatabase(), QStringLiteral("wizyta")))
        form.limitTextLengths(*table);
}

void Wizyta::load()
{
    m_form->setRecordSet(nullptr);
    m_visit.reset();
    m_database = m_program.openDatabase(Schema::mainDatabase());
    m_shownVisitId = 0;
    m_form->load();
    centreOnScreen(this);
    if (QComboBox *chooser = examinationTab(ExaminationFiles::Text::Additional)->chooser())
        chooser->setCurrentIndex(0);
    m_bill->startAsSimpleBill();
    m_loaded = true;
}

bool Wizyta::boundToDataDir() const
{
    // Start-up may have run again on mended paths since the window was loaded.
    return m_database
           && QFileInfo(m_database->filePath()).absoluteFilePath()
                  == QFileInfo(m_program.dataFile(Schema::mainDatabase())).absoluteFilePath();
}

ExaminationTab *Wizyta::examinationTab(ExaminationFiles::Text text) const
{
    for (ExaminationTab *tab : m_textTabs) {
        if (tab->text() == text)
            return tab;
    }
    return nullptr;
}

void Wizyta::takePatientFromCard()
{
    const CurrentPatient patient = m_program.currentPatient();
    m_patientId = patient.id;
    m_general->firstName->setText(patient.firstName);
    m_general->surname->setText(patient.surname);
    refillBuyer();
}

void Wizyta::refillBuyer()
{
    const CurrentPatient patient = m_program.currentPatient();
    // The buyer is the visit's own patient, also when the card has moved on.
    if (!patient.isShown() || patient.id != m_patientId)
        return;
    BillBuyer buyer;
    buyer.firstName = patient.firstName;
    buyer.surname = patient.surname;
    buyer.address = patient.address;
    buyer.city = patient.city;
    buyer.healthFund = patient.healthFund;
    buyer.insuranceNumber = patient.insuranceNumber;
    m_bill->setBuyer(buyer);
}

QString Wizyta::listCaption(int position) const
{
    const VisitListRows visits = m_program.currentPatient().visits;
    if (position < 0 || position >= visits.size())
        return captionPrefix;
    return captionPrefix + visits.lineText(position).left(8);
}

void Wizyta::setNewVisitPending(bool pending)
{
    m_newVisitPending = pending;
    m_general->saveButton->setVisible(pending);
}

bool Wizyta::leaveShownVisit(bool mayStay)
{
    m_form->saveIfChanged();
    if (!savePendingText())
        return false;
    // A new visit left behind is entered if it can be; either way it stops
    // being pending, so the visit shown next is never entered in its place.
    // One that cannot be entered is reached from no list afterwards: what was
    // written into it is not left behind without asking.
    if (m_newVisitPending && !enterVisit() && mayStay && visitHasContent()
        && !m_program.dialogs().confirm(QStringLiteral("Wizyta nie ma rodzaju lub daty, więc nie trafi na listę "
                                                       "wizyt pacjenta.")
                                            + QLatin1Char('\r') + QStringLiteral("Czy mimo to ją opuścić?"),
                                        Dialogs::programTitle()))
        return false;
    setNewVisitPending(false);
    return true;
}

bool Wizyta::visitHasContent() const
{
    const GeneralTab &g = *m_general;
    for (const QLineEdit *box : {g.sickLeaveFrom, g.sickLeaveTo, g.bloodPressure}) {
        if (!box->text().trimmed().isEmpty())
            return true;
    }
    if (!g.diagnosis->toPlainText().trimmed().isEmpty() || !g.drugs->toPlainText().trimmed().isEmpty())
        return true;
    QStringList texts = {ExaminationFiles::visitFile(m_program.AppDir, ExaminationFiles::Text::Interview, m_shownVisitId),
                         ExaminationFiles::visitFile(m_program.AppDir, ExaminationFiles::Text::Physical, m_shownVisitId)};
    for (const QString &examination : ExaminationFiles::additionalExaminations())
        texts << ExaminationFiles::visitFile(m_program.AppDir, ExaminationFiles::Text::Additional, m_shownVisitId,
                                             examination);
    return std::any_of(texts.begin(), texts.end(), [](const QString &file) { return QFileInfo::exists(file); });
}

void Wizyta::openListedVisit(int position)
{
    const int id = m_program.VisitListIds.value(position);
    if (m_loaded && !leaveShownVisit())
        return;
    if (!m_loaded || !boundToDataDir())
        load();
    m_program.VisitListPosition = position;
    m_program.CurrentVisitId = id;
    takePatientFromCard();
    applyLevel();
    setWindowTitle(listCaption(position));
    showRecord(id);
    m_freshlyShown = true;
    m_tabs->setCurrentIndex(General);
    show();
    raise();
    activateWindow();
    activate();
}

bool Wizyta::openNewVisit()
{
    if (m_program.isReader()) {
        m_program.dialogs().message(QStringLiteral("Brak uprawnień do tworzenia wizyt"), Dialogs::programTitle());
        return false;
    }
    if (m_loaded && !leaveShownVisit())
        return false;
    if (!m_loaded || !boundToDataDir())
        load();
    m_program.CurrentVisitId = 0;
    takePatientFromCard();
    applyLevel();
    m_tabs->setCurrentIndex(General);
    show();
    raise();
    activateWindow();
    activate();
    return true;
}

void Wizyta::applyLevel()
{
    const bool reader = m_program.isReader();
    // A reader stores nothing, so no bound box (the bill's and the kind's
    // included) takes typing or a tick that would then be silently dropped.
    m_form->setReadOnly(reader);
    for (ExaminationTab *tab : std::as_const(m_textTabs))
        tab->editor()->setReadOnly(!textsWritable() || tab->isUnreadable());
    for (QAction *item : {m_templateSave, m_templateClear, m_templateCreateField, m_templateRemoveField})
        item->setEnabled(!reader);
    // The drugs' font is the practice's setting: a reader does not rewrite the settings file.
    m_general->drugFont->setEnabled(!reader);
    // Nothing could be inserted into a reader's boxes.
    m_general->drugDictionary->setEnabled(!reader);
    m_bill->setPriceListEnabled(!reader);
}

bool Wizyta::createVisit()
{
    std::unique_ptr<RecordSet> table = m_database ? m_database->openRecordSet(
                                           QStringLiteral("wizyta"), RecordSet::Updatable,
                                           Criterion::exactly(QStringLiteral("id"), 0))
                                                  : nullptr;
    if (!table || !table->addNew()) {
        m_program.dialogs().message(QStringLiteral("Nie udało się utworzyć nowej wizyty"));
        return false;
    }
    const int id = table->counterValue().toInt();
    if (!table->update()) {
        table->cancelUpdate();
        m_program.dialogs().message(QStringLiteral("Nie udało się utworzyć nowej wizyty"));
        return false;
    }
    m_program.CurrentVisitId = id;
    // Until it is entered the new visit stands after the last one listed.
    m_program.VisitListPosition = int(m_program.currentPatient().visits.size());
    setNewVisitPending(true);
    return true;
}

void Wizyta::showRecord(int visitId)
{
    const bool reader = m_program.isReader();
    std::unique_ptr<RecordSet> next;
    if (m_database && visitId > 0)
        next = m_database->openRecordSet(QStringLiteral("wizyta"), reader ? RecordSet::Snapshot : RecordSet::Updatable,
                                         Criterion::exactly(QStringLiteral("id"), visitId));
    m_form->setRecordSet(next.get());
    m_visit = std::move(next);
    m_shownVisitId = m_visit && m_visit->hasCurrent() ? visitId : 0;
    m_form->load();
    for (ExaminationTab *tab : std::as_const(m_textTabs))
        tab->editor()->setReadOnly(!textsWritable() || tab->isUnreadable());
}

void Wizyta::activate()
{
    if (!isVisible() || !m_loaded)
        return;
    SetNormalPointer();
    if (m_program.CurrentVisitId == 0) {
        if (m_program.isReader() || !createVisit())
            return;
    }
    applyDrugFont();
    refillBuyer();
    if (m_program.CurrentVisitId != m_shownVisitId) {
        showRecord(m_program.CurrentVisitId);
    } else if (m_visit && !m_freshlyShown && !m_form->editPending() && !m_form->hasUnsavedChanges()) {
        // Another window (the appointment book) may have written the visit.
        m_visit->requery();
        m_form->load();
    }
    m_freshlyShown = false;
    defaultDate();
    if (m_newVisitPending)
        setWindowTitle(captionPrefix + m_general->date->text().left(8));
}

void Wizyta::defaultDate()
{
    if (!m_newVisitPending || !m_form->mayEdit())
        return;
    const QDate today = m_program.clock().today();
    if (ShortDate::isValid(m_general->date->text(), today))
        return;
    m_form->withoutSaving([&] { m_general->date->setText(ShortDate::format(today)); });
    m_form->save();
}

bool Wizyta::enterVisit()
{
    if (!m_newVisitPending)
        return false;
    m_form->saveIfChanged();
    const GeneralTab &g = *m_general;
    const VisitEntry::Kind kind{g.badanie->isChecked(), g.zabieg->isChecked(), g.kontrola->isChecked(),
                                g.wizytaDomowa->isChecked()};
    const std::optional<QStringList> lines =
        VisitEntry::lines(g.date->text(), kind, m_shownVisitId, m_program.clock().today());
    if (!lines || m_patientId < 1)
        return false;
    const QString path = VisitList::fileName(m_program.AppDir, m_patientId);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!VisitEntry::appendToList(path, *lines)) {
        m_program.dialogs().message(QStringLiteral("Nie udało się wpisać wizyty do listy wizyt pacjenta"));
        return false;
    }
    m_program.readVisitListAgain();
    m_program.VisitListPosition = int(VisitList::scan(path).size()) - 1;
    setNewVisitPending(false);
    setWindowTitle(captionPrefix + lines->first());
    return true;
}

void Wizyta::previousVisit() { page(-1); }
void Wizyta::nextVisit() { page(1); }

void Wizyta::page(int step)
{
    SetBusyPointer();
    if (m_newVisitPending)
        enterVisit();
    const int position = m_program.VisitListPosition;
    const QList<int> &ids = m_program.VisitListIds;
    if (step < 0 && position < 1) {
        SetNormalPointer();
        m_program.dialogs().message(QStringLiteral("Nie istniej wcześniejsze badanie"));
        return;
    }
    if (step > 0 && ids.value(position + 1) < 1) {
        SetNormalPointer();
        m_program.dialogs().message(QStringLiteral("Nie istniej późniejsze badanie"));
        return;
    }
    if (!leaveShownVisit()) {
        SetNormalPointer();
        return;
    }
    const int target = position + step;
    m_program.VisitListPosition = target;
    m_program.CurrentVisitId = ids.value(target);
    setWindowTitle(listCaption(target));
    showRecord(m_program.CurrentVisitId);
    reloadShownTab(true);
    SetNormalPointer();
}

void Wizyta::tabChanged(int index)
{
    SetBusyPointer();
    m_form->saveIfChanged();
    const bool textSaved = savePendingText();
    if (index != General && m_newVisitPending)
        enterVisit();
    m_shownTab = index;
    m_templateMenu->menuAction()->setVisible(index == Interview || index == Physical || index == Additional);
    if (index == General && textSaved)
        m_pendingDocument.clear();
    reloadShownTab(false);
    SetNormalPointer();
}

void Wizyta::reloadShownTab(bool fromNavigation)
{
    switch (m_tabs->currentIndex()) {
    case Interview:
        loadText(examinationTab(ExaminationFiles::Text::Interview), false);
        break;
    case Physical:
        loadText(examinationTab(ExaminationFiles::Text::Physical), false);
        break;
    case Additional:
        loadText(examinationTab(ExaminationFiles::Text::Additional), !fromNavigation);
        break;
    case Bill:
        m_bill->tabShown(m_general->date->text());
        break;
    default:
        break;
    }
}

bool Wizyta::takeNextAppointment(int visitId, const QString &date, const QString &time)
{
    if (!isVisible() || visitId < 1 || visitId != m_shownVisitId)
        return false;
    m_form->withoutSaving([&] {
        m_general->nextDate->setText(date);
        m_general->nextTime->setText(time);
    });
    if (m_visit && m_form->mayEdit() && m_visit->edit()) {
        // Shown-only boxes: the record takes the two fields itself.
        m_visit->setValue(QStringLiteral("NastBad"), date);
        m_visit->setValue(QStringLiteral("NastBadG"), time);
        if (!m_form->save()) {
            // Not taken: the book writes the record itself or keeps the
            // hand-off pending, so the chosen slot is not lost.
            m_visit->cancelUpdate();
            m_form->load();
            return false;
        }
    }
    raise();
    activateWindow();
    return true;
}

void Wizyta::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
    QMainWindow::changeEvent(event);
}

void Wizyta::programEnding()
{
    // The card ends the program without closing this window: what waits here
    // is kept as closing would keep it.
    if (!isVisible())
        return;
    leaveShownVisit(false);
}

void Wizyta::closeEvent(QCloseEvent *event)
{
    if (!leaveShownVisit()) {
        // What could not be kept stays on screen.
        event->ignore();
        return;
    }
    // The next opening loads the window again.
    m_loaded = false;
    QMainWindow::closeEvent(event);
}
