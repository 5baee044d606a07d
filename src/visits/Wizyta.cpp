#include "visits/Wizyta.h"

#include "app/BoundForm.h"
#include "app/BusyPointer.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/FileSystem.h"
#include "app/Program.h"
#include "app/RecordAppend.h"
#include "app/SaveNotice.h"
#include "app/TextFile.h"
#include "app/Twips.h"
#include "app/WindowPlacement.h"
#include "app/VisitList.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "visits/BillTab.h"
#include "visits/EdytorZw.h"
#include "visits/ExaminationTab.h"
#include "visits/GeneralTab.h"
#include "visits/ReferralTab.h"
#include "visits/VisitEntry.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTabWidget>

namespace {

constexpr int windowWidth = twipsToPixels(10500);
constexpr int windowHeight = twipsToPixels(8100);

const QString captionPrefix = QStringLiteral("Wizyta z dnia ");

// A card that shows a record with a name on it; the empty first card of a
// fresh installation is nobody's.
bool isChosenPatient(const CurrentPatient &patient)
{
    return patient.isShown() && !(patient.surname.trimmed().isEmpty() && patient.firstName.trimmed().isEmpty());
}

} // namespace

Wizyta::Wizyta(Program &program) : QMainWindow(nullptr), m_program(program), m_form(new BoundForm(program, this))
{
    setObjectName(QStringLiteral("Wizyta"));
    setWindowTitle(captionPrefix);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_general = new GeneralTab(m_program, *m_form, m_tabs);
    addTab(m_general, QStringLiteral("Ogólne"));
    const QList<std::pair<ExaminationFiles::Text, QString>> texts = {
        {ExaminationFiles::Text::Interview, QStringLiteral("Wywiad")},
        {ExaminationFiles::Text::Physical, QStringLiteral("Badanie fizyk.")},
        {ExaminationFiles::Text::Additional, QStringLiteral("Badania dod.")},
    };
    for (const auto &[text, caption] : texts) {
        auto *tab = new ExaminationTab(m_program, text, m_tabs);
        m_textTabs << tab;
        addTab(tab, caption);
    }
    addTab(new ReferralTab(m_program, m_tabs), QStringLiteral("Badania zlecone"));
    m_bill = new BillTab(m_program, *m_form, m_tabs);
    m_bill->setObjectName(QStringLiteral("billTab"));
    addTab(m_bill, QStringLiteral("Rachunek"));
    setCentralWidget(m_tabs);
    if (const TableDef *table = Schema::table(Schema::mainDatabase(), QStringLiteral("wizyta")))
        m_form->limitTextLengths(*table);
    m_form->setConflictMessage(QStringLiteral("Dane wizyty zostały zmienione na innym stanowisku"));

    (new SaveNotice(this))->follow(*m_form);
    buildMenus();
    connectTabs();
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

void Wizyta::addTab(VisitTab *tab, const QString &caption)
{
    m_tabList << tab;
    m_tabs->addTab(tab, caption);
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
    QAction *previous = menuBar()->addAction(QStringLiteral("<"));
    previous->setObjectName(QStringLiteral("mnuPoprzednia"));
    connect(previous, &QAction::triggered, this, &Wizyta::previousVisit);
    QAction *next = menuBar()->addAction(QStringLiteral(">"));
    next->setObjectName(QStringLiteral("mnuNastepna"));
    connect(next, &QAction::triggered, this, &Wizyta::nextVisit);

    m_templateMenu = menuBar()->addMenu(QStringLiteral("&Szablon"));
    m_templateMenu->setObjectName(QStringLiteral("mnuSzablon"));
    using Command = VisitTab::TemplateCommand;
    const QList<std::tuple<QString, QString, Command>> templateItems = {
        {QStringLiteral("mnuSzablonZapisz"), QStringLiteral("&Zapisz"), Command::Save},
        {QStringLiteral("mnuSzablonWyczysc"), QStringLiteral("&Wyczyść"), Command::Clear},
        {QStringLiteral("mnuUtworzPomoc"), QStringLiteral("&Utwórz pomoc"), Command::CreateField},
        {QStringLiteral("mnuUsunPomoc"), QStringLiteral("U&suń pomoc"), Command::RemoveField},
    };
    for (const auto &[name, text, command] : templateItems) {
        QAction *item = m_templateMenu->addAction(text);
        item->setObjectName(name);
        // A named copy: a structured binding cannot be captured before clang 16.
        const Command chosen = command;
        connect(item, &QAction::triggered, this, [this, chosen] { shownTab()->templateCommand(chosen); });
        m_templateCommands.append({item, command});
    }
    m_templateMenu->menuAction()->setVisible(false);
    // Opened by the right button, the menu offers what fits the selection;
    // from the menu bar it offers everything the level allows.
    connect(m_templateMenu, &QMenu::aboutToHide, this, &Wizyta::enableTemplateCommands);
}

void Wizyta::connectTabs()
{
    connect(m_tabs, &QTabWidget::currentChanged, this, &Wizyta::tabChanged);
    for (VisitTab *tab : std::as_const(m_tabList)) {
        connect(tab, &VisitTab::pendingStarted, this, [this, tab] { pendingStarted(tab); });
        connect(tab, &VisitTab::templateMenuRequested, this, &Wizyta::showTemplateMenu);
    }
    connect(m_general, &GeneralTab::entryRequested, this, &Wizyta::enterVisit);
    connect(m_form, &BoundForm::saved, this, &Wizyta::visitSaved);
    connect(m_general, &GeneralTab::dateChanged, m_bill, &BillTab::setVisitDate);
    connect(m_general, &GeneralTab::appointmentBookRequested, this, [this] { m_program.openers().book(); });
    connect(m_general, &GeneralTab::reminderLetterRequested, this,
            [this] { m_program.openers().visitReminderLetter(); });
    connect(m_general, &GeneralTab::sickLeaveCertificateRequested, this,
            [this] { m_program.window<EdytorZw>().open(); });
}

void Wizyta::load()
{
    m_form->setRecordSet(nullptr);
    m_visit.reset();
    m_database = m_program.openDatabase(Schema::mainDatabase());
    m_shownVisitId = 0;
    m_shown.id = 0;
    m_form->load();
    centreOnScreen(this);
    for (VisitTab *tab : std::as_const(m_tabList)) {
        tab->visitShown(m_shown);
        tab->windowLoaded();
    }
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
    m_listed = patient.visits;
    m_shown.patient = {patient.surname, patient.firstName};
    m_shown.patientWoman = patient.woman;
    m_shown.patientAge = patient.age;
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
    if (position < 0 || position >= m_listed.size())
        return captionPrefix;
    return captionPrefix + m_listed.at(position).lineText().left(8);
}

void Wizyta::setPosition(int position)
{
    m_position = position;
    m_program.VisitListPosition = position;
}

void Wizyta::setNewVisitPending(bool pending)
{
    m_newVisitPending = pending;
    m_entryFailing = false;
    m_general->offerEntry(pending);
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
        && !m_program.dialogs().confirm(VisitEntry::unlistedQuestion(m_general->date(), m_general->kind(),
                                                                     m_patientId > 0, m_program.clock().today()),
                                        Dialogs::programTitle()))
        return false;
    setNewVisitPending(false);
    return true;
}

bool Wizyta::visitHasContent() const
{
    return std::any_of(m_tabList.begin(), m_tabList.end(), [](const VisitTab *tab) { return tab->holdsContent(); });
}

void Wizyta::openListedVisit(int position)
{
    const int id = m_program.currentPatient().visits.value(position).visitId;
    if (id < 1 || (m_loaded && !leaveShownVisit()))
        return;
    if (!m_loaded || !boundToDataDir())
        load();
    takePatientFromCard();
    setPosition(position);
    m_program.CurrentVisitId = id;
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
    // A visit names no patient of its own: without one on the card it could
    // never be listed, and what was typed into it would be reached from nowhere.
    if (!isChosenPatient(m_program.currentPatient())) {
        m_program.dialogs().message(QStringLiteral("Wybierz pacjenta"), Dialogs::programTitle());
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
    m_shown.reader = m_program.isReader();
    // A reader stores nothing, so no bound box (the bill's and the kind's
    // included) takes typing or a tick that would then be silently dropped.
    m_form->setReadOnly(m_shown.reader);
    enableTemplateCommands();
    // The tabs take the level and the patient before any record is shown.
    for (VisitTab *tab : std::as_const(m_tabList))
        tab->visitShown(m_shown);
}

bool Wizyta::createVisit()
{
    std::unique_ptr<RecordSet> table = m_database ? m_database->openRecordSet(
                                           QStringLiteral("wizyta"), RecordSet::Updatable,
                                           Criterion::exactly(QStringLiteral("id"), 0))
                                                  : nullptr;
    const QVariant id = appendRecord(table.get(), m_program.dialogs());
    if (!id.isValid()) {
        m_program.logFailure(QStringLiteral("Nie udało się dodać nowej wizyty do tabeli wizyta: ")
                             + (table ? table->lastError() : QStringLiteral("tabela nie jest otwarta")));
        return false;
    }
    m_program.CurrentVisitId = id.toInt();
    // Until it is entered the new visit stands after the last one listed.
    setPosition(int(m_listed.size()));
    setNewVisitPending(true);
    return true;
}

void Wizyta::showRecord(int visitId)
{
    std::unique_ptr<RecordSet> next;
    if (m_database && visitId > 0)
        next = m_database->openRecordSet(QStringLiteral("wizyta"),
                                         m_shown.reader ? RecordSet::Snapshot : RecordSet::Updatable,
                                         Criterion::exactly(QStringLiteral("id"), visitId));
    m_form->setRecordSet(next.get());
    m_visit = std::move(next);
    m_shownVisitId = m_visit && m_visit->hasCurrent() ? visitId : 0;
    m_shown.id = m_shownVisitId;
    m_form->load();
    for (VisitTab *tab : std::as_const(m_tabList))
        tab->visitShown(m_shown);
}

void Wizyta::activate()
{
    if (!isVisible() || !m_loaded)
        return;
    if (m_program.CurrentVisitId == 0) {
        if (m_program.isReader() || !createVisit())
            return;
    }
    m_general->applyDrugFont();
    refillBuyer();
    if (m_program.CurrentVisitId != m_shownVisitId) {
        showRecord(m_program.CurrentVisitId);
    } else if (m_visit && !m_freshlyShown && !m_form->editPending() && !m_form->hasUnsavedChanges()) {
        // Another window (the appointment book) may have written the visit.
        m_visit->requery();
        m_form->load();
    }
    m_freshlyShown = false;
    if (m_newVisitPending) {
        m_general->defaultDate();
        setWindowTitle(captionPrefix + m_general->date().left(8));
    }
}

bool Wizyta::enterVisit()
{
    if (!m_newVisitPending)
        return false;
    m_form->saveIfChanged();
    // The save may have entered the visit already (visitSaved).
    if (!m_newVisitPending)
        return true;
    const std::optional<QStringList> lines =
        VisitEntry::lines(m_general->date(), m_general->kind(), m_shownVisitId, m_program.clock().today());
    if (!lines || m_patientId < 1)
        return false;
    const QString path = VisitList::fileName(m_program.AppDir, m_patientId);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!TextFile::appendLines(path, *lines)) {
        m_entryFailing = true;
        m_program.logFailure(QStringLiteral("Nie udało się dopisać wizyty %1 do pliku ").arg(m_shownVisitId) + path);
        m_program.dialogs().message(QStringLiteral("Nie udało się wpisać wizyty do listy wizyt pacjenta"));
        return false;
    }
    m_entryFailing = false;
    setNewVisitPending(false);
    listChanged(path, *lines);
    return true;
}

void Wizyta::listChanged(const QString &path, const QStringList &lines)
{
    m_listed = VisitList::scan(path);
    int shown = int(m_listed.size()) - 1;
    for (qsizetype i = 0; i < m_listed.size(); ++i) {
        if (m_listed.visitId(i) == m_shownVisitId) {
            shown = int(i);
            break;
        }
    }
    setPosition(shown);
    setWindowTitle(captionPrefix + lines.first());
    if (m_program.currentPatient().id == m_patientId)
        m_program.readVisitListAgain();
}

void Wizyta::visitSaved()
{
    // A new visit is listed as soon as it has a date and a kind, so a crash
    // after that leaves it reachable from the card.
    if (m_newVisitPending) {
        // One that failed is tried again at "Zapisz", a tab, paging or closing, not at every key.
        if (!m_entryFailing && VisitEntry::lines(m_general->date(), m_general->kind(), m_shownVisitId, m_program.clock().today()))
            enterVisit();
        return;
    }
    // A listed visit whose date or kind was corrected: its entry follows.
    const VisitListEntry listed = m_listed.value(m_position);
    if (m_shownVisitId < 1 || listed.visitId != m_shownVisitId)
        return;
    const std::optional<QStringList> lines =
        VisitEntry::lines(m_general->date(), m_general->kind(), m_shownVisitId, m_program.clock().today());
    if (!lines || (lines->at(0) == listed.date && lines->at(1) == listed.kind))
        return;
    const QString path = VisitList::fileName(m_program.AppDir, m_patientId);
    if (!VisitEntry::rewriteInList(path, *lines)) {
        m_program.logFailure(QStringLiteral("Nie udało się poprawić wpisu wizyty %1 w pliku ").arg(m_shownVisitId) + path);
        return;
    }
    listChanged(path, *lines);
}

void Wizyta::previousVisit() { page(-1); }
void Wizyta::nextVisit() { page(1); }

void Wizyta::page(int step)
{
    const BusyPointer busy;
    if (m_newVisitPending)
        enterVisit();
    const int position = m_position;
    if (step < 0 && position < 1) {
        m_program.dialogs().message(QStringLiteral("Nie istniej wcześniejsze badanie"));
        return;
    }
    if (step > 0 && m_listed.value(position + 1).visitId < 1) {
        m_program.dialogs().message(QStringLiteral("Nie istniej późniejsze badanie"));
        return;
    }
    if (!leaveShownVisit())
        return;
    const int target = position + step;
    setPosition(target);
    m_program.CurrentVisitId = m_listed.value(target).visitId;
    setWindowTitle(listCaption(target));
    showRecord(m_program.CurrentVisitId);
    shownTab()->tabShown(VisitTab::Showing::Navigation);
}

VisitTab *Wizyta::shownTab() const
{
    return m_tabList.value(m_tabs->currentIndex(), m_general);
}

void Wizyta::tabChanged(int index)
{
    const BusyPointer busy;
    m_form->saveIfChanged();
    savePendingText();
    if (index != General && m_newVisitPending)
        enterVisit();
    m_templateMenu->menuAction()->setVisible(shownTab()->offersTemplates());
    shownTab()->tabShown(VisitTab::Showing::TabChange);
}

QString Wizyta::pendingDocument() const
{
    for (const ExaminationTab *tab : m_textTabs) {
        if (tab->textPending())
            return ExaminationFiles::mark(tab->text());
    }
    return {};
}

bool Wizyta::savePendingText()
{
    bool saved = true;
    for (VisitTab *tab : std::as_const(m_tabList))
        saved = tab->savePending() && saved;
    return saved;
}

void Wizyta::pendingStarted(VisitTab *tab)
{
    // Only one change waits at a time: another one goes to its file first.
    for (VisitTab *other : std::as_const(m_tabList)) {
        if (other != tab)
            other->savePending();
    }
}

void Wizyta::showTemplateMenu(QPoint globalPosition, bool withSelection)
{
    if (!m_shown.reader) {
        for (const auto &[item, command] : std::as_const(m_templateCommands)) {
            const bool fieldCommand =
                command == VisitTab::TemplateCommand::CreateField || command == VisitTab::TemplateCommand::RemoveField;
            item->setEnabled(fieldCommand == withSelection);
        }
    }
    m_templateMenu->popup(globalPosition);
}

void Wizyta::enableTemplateCommands()
{
    for (const auto &[item, command] : std::as_const(m_templateCommands))
        item->setEnabled(!m_shown.reader);
}

CurrentVisit Wizyta::currentVisit() const
{
    CurrentVisit visit = m_general->shownValues();
    visit.id = m_shownVisitId;
    visit.patientId = m_patientId;
    return visit;
}

bool Wizyta::takeNextAppointment(int visitId, const QString &date, const QString &time)
{
    if (!isVisible() || visitId < 1 || visitId != m_shownVisitId)
        return false;
    // Not taken: the book writes the record itself or keeps the hand-off
    // pending, so the chosen slot is not lost.
    if (!m_general->takeNextAppointment(date, time))
        return false;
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
