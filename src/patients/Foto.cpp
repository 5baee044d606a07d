/*
 * Runs the patient card, the main window over the `Pacjenci` records. m_form ties the boxes to the
 * current record, and whatever changes that record ends in showCurrentPatient(), which fills the
 * boxes, notes the opening in the history and reads the visit list. m_shownId and m_openedId hold
 * the patient for whom the last two are already done. Searches, export, import, the database copy
 * and closing first let m_form save what is pending. The card is loaded before anyone has logged
 * in; loggedIn() then completes it, fits it to the user's level and shows it.
 */
#include "patients/Foto.h"

#include "app/BusyPointer.h"
#include "app/BirthYearAge.h"
#include "app/BoundForm.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/FileSystem.h"
#include "app/HelpBalloon.h"
#include "app/Program.h"
#include "app/ProgramInfo.h"
#include "app/ShortDate.h"
#include "app/StatusPanels.h"
#include "app/TelephoneWarning.h"
#include "app/Twips.h"
#include "app/WindowFlags.h"
#include "app/WindowPlacement.h"
#include "app/AccessLevel.h"
#include "patients/CardFileCommands.h"
#include "patients/DatabaseCopy.h"
#include "patients/SQLEdytor.h"
#include "patients/VisitListModel.h"
#include "patients/VisitListView.h"
#include "patients/VoivodeshipBox.h"
#include "store/Database.h"
#include "store/HistoryEvents.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const QString keyField = QStringLiteral("Id");

constexpr QSize windowSize = twipsToPixels(9480, 7050);

// Every bound field of the card except the key, the voivodeship and the birth year.
const QStringList &plainFields()
{
    static const QStringList fields = {
        QStringLiteral("Nazwisko"), QStringLiteral("Adres"),    QStringLiteral("Miasto"),   QStringLiteral("KodM"),
        QStringLiteral("WojKod"),   QStringLiteral("Kasa"),     QStringLiteral("Dur"),      QStringLiteral("Mur"),
        QStringLiteral("Wiek"),     QStringLiteral("M"),        QStringLiteral("K"),        QStringLiteral("Wyksz"),
        QStringLiteral("Praca"),    QStringLiteral("rozp"),     QStringLiteral("choroby"),  QStringLiteral("Imie"),
        QStringLiteral("NrKart"),   QStringLiteral("Telefon"),  QStringLiteral("TelPr"),    QStringLiteral("NIP"),
        QStringLiteral("NrUbezp"),  QStringLiteral("Krew"),     QStringLiteral("Rh"),       QStringLiteral("Zawod"),
        QStringLiteral("Uczulony"), QStringLiteral("Szczep"),   QStringLiteral("WywS"),     QStringLiteral("Uwagi"),
        QStringLiteral("NowyRok"),  QStringLiteral("Wielkanoc"), QStringLiteral("BozeNar"), QStringLiteral("Urodziny"),
        QStringLiteral("Pap1"),     QStringLiteral("Pap2"),     QStringLiteral("Pap3"),     QStringLiteral("Alk1"),
        QStringLiteral("Alk2"),     QStringLiteral("Alk3"),     QStringLiteral("KH1"),      QStringLiteral("KH2"),
        QStringLiteral("KH3"),      QStringLiteral("Nark1"),    QStringLiteral("Nark2"),    QStringLiteral("Operacje"),
        QStringLiteral("Pow"),      QStringLiteral("DZg"),      QStringLiteral("MZg"),      QStringLiteral("RZg"),
        QStringLiteral("PowodZg"),  QStringLiteral("PowodZg1"),
    };
    return fields;
}

} // namespace

// The order matters: bindFields() looks the boxes up by object name, so buildFields() has to come
// before it, and load() fills the bound boxes, so it comes last.
Foto::Foto(Program &program)
    : RecordWindow(program, QStringLiteral("Foto"), QStringLiteral("Chory"), windowSize),
      m_visitModel(new VisitListModel(this))
{
    setContextMenuPolicy(Qt::NoContextMenu);

    buildMenus();
    buildButtonBar();
    buildFields();
    bindFields();
    connectDictionaries();
    connectOccasionBoxes();

    connect(&m_program, &Program::loggedIn, this, &Foto::loggedIn);
    m_program.publishCurrentPatient(this);

    load();
}

// Called by the constructor and again by loggedIn() when the records are not those of the present
// data directory, so it resets what was remembered about the earlier set.
void Foto::load()
{
    // Every failure leaves its step out.
    openPatients();
    centreOnScreen(this);
    completeFirstRecord();
    takeRecordCount();
    m_searchState = {};
    // currentId() gives 0 for no patient; -1 differs from that too, so the first
    // showCurrentPatient() reads the visit list even over an empty table.
    m_shownId = -1;
    showCurrentPatient();
}

// Undoes publishCurrentPatient() of the constructor, so the program is not left with a pointer to
// a card that is gone.
Foto::~Foto()
{
    m_program.withdrawCurrentPatient(this);
}

void Foto::bindFields()
{
    for (const QString &field : plainFields())
        m_form->bindChild(this, field);
    m_form->bindDisplay(findChild<QLineEdit *>(keyField), keyField);
    followBirthYear();
    auto *woj = findChild<QComboBox *>(QStringLiteral("Woj"));
    m_form->bind(woj, QStringLiteral("Woj"), BoundForm::ChangeSaving::ByOwner);
    m_voivodeship = new VoivodeshipBox(woj, findChild<QLineEdit *>(QStringLiteral("WojKod")), *m_form, this);
    m_form->watch(m_visitList);
    capToFields(QStringLiteral("Pacjenci"));

    auto *male = findChild<QCheckBox *>(QStringLiteral("M"));
    auto *female = findChild<QCheckBox *>(QStringLiteral("K"));
    connect(male, &QCheckBox::clicked, this, [=, this] { sexClicked(male, female); });
    connect(female, &QCheckBox::clicked, this, [=, this] { sexClicked(female, male); });
    warnOnTelephone(m_form->control(QStringLiteral("Telefon")));
    connect(m_visitList, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { visitClicked(index.row()); });
}

// Null when no record set is open, as with records() itself.
RecordSet *Foto::searchedPatients()
{
    // Every search moves the record set: what waits to be saved goes first.
    m_form->saveIfChanged();
    return records();
}

// Updatable whatever the level, as the user is not known yet at start-up; applyLevel() changes the
// set for a reader.
void Foto::openPatients()
{
    openRecords(QStringLiteral("Pacjenci"), RecordSet::Updatable);
}

// 0 stands for no patient: no record set, no current record, or a key that is no number. Callers
// test for it instead of checking the record set again.
int Foto::currentId() const
{
    return records() && records()->hasCurrent() ? records()->value(keyField).toInt() : 0;
}

void Foto::completeFirstRecord()
{
    if (!records() || !records()->hasCurrent() || records()->isReadOnly())
        return;
    // A valid creation date marks a record as complete. Once the values below are stored, the
    // second call, made at login, stops here and does not replace the owner or the card number.
    if (ShortDate::isValid(records()->text(QStringLiteral("DataUtw")), m_program.clock().today()))
        return;
    if (!records()->edit())
        return;
    // At start-up nobody is logged in, so the record then goes to "Admin".
    const QString user = m_program.CurrentUser.isEmpty() ? QStringLiteral("Admin") : m_program.CurrentUser;
    records()->setValue(QStringLiteral("DataUtw"), ShortDate::format(m_program.clock().today()));
    records()->setValue(QStringLiteral("NrKart"), QString::number(currentId()));
    records()->setValue(QStringLiteral("User"), user);
    // A failed update drops the edit, so the record set is not left in the middle of one.
    if (!records()->update())
        records()->cancelUpdate();
}

void Foto::takeRecordCount()
{
    m_recordCount = 0;
    if (!records())
        return;
    // The number shown is the key of the last record, not a count of rows: keys 1, 2 and 5 give 5.
    // An empty table leaves it at 0.
    if (records()->moveLast())
        m_recordCount = currentId();
    // Back to the first card, as reading the last key has moved the record set that the form
    // shows.
    records()->moveFirst();
    statusPanels().showCount(m_recordCount);
}

void Foto::showCurrentPatient()
{
    // Done even for the same patient, since the stored values may have changed; the slower reading
    // of the visit list below is left out when the id is the same.
    m_form->load();
    const int id = currentId();
    // Stands before the test of m_shownId: after a login the card shows the same patient as
    // before, yet that opening still has to be noted.
    noteOpening(id);
    if (id == m_shownId)
        return;
    m_shownId = id;
    statusPanels().showPosition(id);
    const BusyPointer busy;
    readVisitList();
}

void Foto::noteOpening(int id)
{
    // Nobody has opened anything before the login; a re-read of the card
    // shown is no new opening, another patient is.
    if (m_program.CurrentUser.isEmpty() || m_program.DataReadOnly || id < 1 || id == m_openedId || !database())
        return;
    // Set before the entry is written, so a failing history is logged once for this patient and
    // not at every refresh of the card.
    m_openedId = id;
    if (!database()->appendHistory({.event = HistoryEvent::Opened,
                                    .table = QStringLiteral("Pacjenci"),
                                    .key = QString::number(id),
                                    .patient = id}))
        m_program.logFailure(QStringLiteral("Nie można zapisać w historii otwarcia karty %1: %2")
                                 .arg(id)
                                 .arg(database()->lastError()));
}

void Foto::readVisitList()
{
    const int id = currentId();
    // Without a patient there is no file to look for, and the list is emptied.
    m_visits = id > 0 ? VisitList::scan(VisitList::fileName(m_program.AppDir, id)) : VisitListRows();
    // The visit window pages by position; at least the classic hundred positions are there.
    QList<int> ids(qMax<qsizetype>(100, m_visits.size()), 0);
    // Three visits give 100 entries, their ids at positions 0 to 2 and 0 in the other 97; 150
    // visits give 150 entries.
    int *slot = ids.data();
    for (qsizetype i = 0; i < m_visits.size(); ++i)
        slot[i] = m_visits.visitId(i);
    m_program.VisitListIds = std::move(ids);
    // A row of the view, an index into m_visits and an index into VisitListIds are the same
    // position; visitClicked() and openVisit() pass it on unchanged.
    m_visitModel->setVisits(m_visits);
}

void Foto::visitClicked(int position)
{
    if (!records() || !records()->hasCurrent() || position < 0 || position >= m_visits.size())
        return;
    const QString owner = records()->text(QStringLiteral("User"));
    // The names must match exactly, letter case included. The level plays no part: an
    // administrator who clicks a visit of another user's patient gets the message too.
    if (owner != m_program.CurrentUser) {
        m_program.dialogs().message(QStringLiteral("Pacjent użytkownika: ") + owner + QLatin1Char('\r')
                                    + QStringLiteral("Brak dostępu do danych"));
        return;
    }
    openVisit(position);
}

// Selects the row as well, so the list marks the visit being opened. Range and owner are checked
// by visitClicked() before it comes here.
void Foto::openVisit(int position)
{
    m_visitList->setCurrentIndex(m_visitModel->index(position));
    m_program.openers().listedVisit(position);
}

void Foto::moveFirst() { move(RecordStep::First); }
void Foto::movePrevious() { move(RecordStep::Previous); }
void Foto::moveNext() { move(RecordStep::Next); }
void Foto::moveLast() { move(RecordStep::Last); }

void Foto::addPatient()
{
    if (!records() || m_program.isReader())
        return;
    const QString user = m_program.CurrentUser;
    const QString today = ShortDate::format(m_program.clock().today());
    // The card number starts as the new key in text form, which is known only during the append:
    // key 57 gives `NrKart` "57". That is why the values come from a function and not from a ready
    // map.
    const QVariant added = appendRecord([&](const QVariant &key) {
        return QVariantMap{{QStringLiteral("User"), user},
                           {QStringLiteral("DataUtw"), today},
                           {QStringLiteral("NrKart"), key.toString()}};
    });
    // An invalid key means that no record was added; the card stays on its patient.
    if (!added.isValid())
        return;
    records()->moveLast();
    // The new card is now the last one, so its key becomes the number shown, by the same rule as
    // in takeRecordCount().
    m_recordCount = currentId();
    statusPanels().showCount(m_recordCount);
    // The new card is shown before the starting voivodeship goes in, so the
    // completion does not take the empty box for typing.
    m_voivodeship->setCompletionSuspended(true);
    showCurrentPatient();
    m_voivodeship->setCompletionSuspended(false);
    m_voivodeship->setText(m_program.settings.value(QStringLiteral("WojStart")));
    // The starting voivodeship belongs to the new card at once, not only after the next keystroke.
    m_form->save();
    findChild<QLineEdit *>(QStringLiteral("Nazwisko"))->setFocus();
}

void Foto::loggedIn()
{
    // Start-up may have run again on mended paths since the card was loaded.
    if (!boundToDataDir())
        load();
    // A login opens the card afresh, on the patient it shows.
    m_openedId = 0;
    // Does nothing if the record was completed at start-up, but gives it a second chance, now with
    // a user's name, if that failed.
    completeFirstRecord();
    showCurrentPatient();
    // Set in both directions, so the entries shown to an administrator disappear again when
    // another user logs in.
    m_adminMenuAction->setVisible(m_program.isAdministrator());
    m_practiceDetailsAction->setVisible(m_program.isAdministrator());
    applyLevel();
    show();
    raise();
    activateWindow();
    // The first keys typed after the login go to the surname.
    findChild<QLineEdit *>(QStringLiteral("Nazwisko"))->setFocus();
}

// Runs at each login, so what was disabled for a reader is enabled again for the next user with
// more rights.
void Foto::applyLevel()
{
    const bool reader = m_program.isReader();
    m_addAction->setEnabled(!reader);
    m_addButton->setEnabled(!reader);
    m_importAction->setEnabled(!reader); // an import adds a card too
    // Every box: a reader's typing would be shown and never kept.
    m_form->setReadOnly(reader);
    if (!reader || !records() || records()->isReadOnly())
        return;
    // Taken before the re-read, which does not keep the place in the records.
    const int id = currentId();
    records()->requery(RecordSet::Snapshot);
    if (id > 1)
        records()->move(id - 1);
    // The boxes are filled from the new set. As long as the id is the same, the visit list is not
    // read again and no second opening is noted.
    showCurrentPatient();
}

int Foto::typedPrefixLength() const
{
    return m_voivodeship->typedPrefixLength();
}

void Foto::sexClicked(QCheckBox *clicked, QCheckBox *other)
{
    // Keeps exactly one of the two checked after a click: ticking one clears the other, and
    // clearing one ticks the other. setChecked() sends no clicked signal, so the two boxes do not
    // set each other off.
    other->setChecked(!clicked->isChecked());
}

void Foto::prompted(const QString &field, const QString &promptWord)
{
    m_form->saveIfChanged();
    PromptedSearch(m_program, *this, field, promptWord);
}

void Foto::findNext()
{
    RepeatLastSearch(m_program, *this);
}

void Foto::openSearchWindow()
{
    m_form->saveIfChanged();
    m_program.window<SQLEdytor>().showFor(this);
}

void Foto::showSearchMenu()
{
    m_searchMenu->popup(QCursor::pos());
}

void Foto::exportCard()
{
    if (!records())
        return;
    // The file holds the stored record: what waits to be saved goes first.
    m_form->saveIfChanged();
    // The result is not needed: exportPatient() tells the user about failures itself, and an
    // export changes nothing on the card.
    exportPatient(m_program, *records());
}

void Foto::importCard()
{
    if (!records() || m_program.isReader())
        return;
    m_form->saveIfChanged();
    if (!importPatient(m_program, *records()))
        return;
    // importPatient() has put the record set on the added card, so the current key is the new last
    // number.
    m_recordCount = currentId();
    statusPanels().showCount(m_recordCount);
    showCurrentPatient();
}

void Foto::copyMainDatabase()
{
    // copyDatabase() opens the database on its own connection, so typing not yet saved would be
    // missing from the copy.
    m_form->saveIfChanged();
    copyDatabase(m_program);
}

void Foto::showAbout()
{
    m_program.dialogs().message(ProgramInfo::aboutText(m_program), QStringLiteral("O programie..."));
}

void Foto::closeEvent(QCloseEvent *event)
{
    m_balloon->hide();
    // Saved while the records are still open; endProgram() comes last because closing the card
    // ends the whole program.
    m_form->saveIfChanged();
    RecordWindow::closeEvent(event);
    m_program.endProgram();
}

void Foto::changeEvent(QEvent *event)
{
    // The event comes when the window loses activation too; the second test keeps only the gain.
    // Letters typed before the user went elsewhere then no longer count towards a voivodeship's
    // name.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_voivodeship->resetTypedPrefix();
        scanRemindersOnActivation();
    }
    RecordWindow::changeEvent(event);
}

bool Foto::eventFilter(QObject *watched, QEvent *event)
{
    // A right click on the card's background opens the File menu at the pointer; true ends the
    // event there, so no other menu follows.
    if (watched == centralWidget() && event->type() == QEvent::ContextMenu) {
        m_fileMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    // The box is recognised by its object name, which is also what openDictionary() gets. F2 in
    // any other box goes on to the base class like every other key.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2
        && isDictionaryField(watched->objectName())) {
        // F2 then goes on as any key of the field: the saving rule starts an edit.
        openDictionary(watched->objectName());
        return false;
    }
    return RecordWindow::eventFilter(watched, event);
}
