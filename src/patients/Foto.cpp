#include "patients/Foto.h"

#include "app/BirthYearAge.h"
#include "app/BoundForm.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/FileSystem.h"
#include "app/HelpBalloon.h"
#include "app/Program.h"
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
#include "patients/VoivodeshipBox.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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

Foto::Foto(Program &program)
    : QMainWindow(nullptr, recordWindowFlags()), m_program(program), m_form(new BoundForm(program, this)),
      m_visitModel(new VisitListModel(this))
{
    setObjectName(QStringLiteral("Foto"));
    setWindowTitle(QStringLiteral("Chory"));
    setContextMenuPolicy(Qt::NoContextMenu);

    buildMenus();
    buildButtonBar();
    buildFields();
    m_statusPanels = new StatusPanels(program, this);
    bindFields();
    connectDictionaries();
    connectOccasionBoxes();
    setFixedSize(windowSize);

    connect(&m_program, &Program::loggedIn, this, &Foto::loggedIn);
    m_program.publishCurrentPatient(this);

    load();
}

void Foto::load()
{
    // Every failure leaves its step out.
    openPatients();
    centreOnScreen(this);
    completeFirstRecord();
    takeRecordCount();
    m_searchState = {};
    m_shownId = -1;
    showCurrentPatient();
}

bool Foto::boundToDataDir() const
{
    return m_database
           && QFileInfo(m_database->filePath()).absoluteFilePath()
                  == QFileInfo(m_program.dataFile(Schema::mainDatabase())).absoluteFilePath();
}

Foto::~Foto()
{
    m_program.withdrawCurrentPatient(this);
}

void Foto::bindFields()
{
    for (const QString &field : plainFields())
        m_form->bindChild(this, field);
    m_form->bindDisplay(findChild<QLineEdit *>(keyField), keyField);
    m_birthYear = new BirthYearAge(*m_form, findChild<QLineEdit *>(QStringLiteral("Rur")), QStringLiteral("Rur"),
                                   findChild<QLineEdit *>(QStringLiteral("Wiek")), m_program.clock());
    auto *woj = findChild<QComboBox *>(QStringLiteral("Woj"));
    m_form->bind(woj, QStringLiteral("Woj"), BoundForm::ChangeSaving::ByOwner);
    m_voivodeship = new VoivodeshipBox(woj, findChild<QLineEdit *>(QStringLiteral("WojKod")), *m_form, this);
    m_form->watch(m_visitList);
    if (const TableDef *table = Schema::table(Schema::mainDatabase(), QStringLiteral("Pacjenci")))
        m_form->limitTextLengths(*table);

    auto *male = findChild<QCheckBox *>(QStringLiteral("M"));
    auto *female = findChild<QCheckBox *>(QStringLiteral("K"));
    connect(male, &QCheckBox::clicked, this, [=, this] { sexClicked(male, female); });
    connect(female, &QCheckBox::clicked, this, [=, this] { sexClicked(female, male); });
    new TelephoneWarning(m_program, m_form->control(QStringLiteral("Telefon")));
    connect(m_visitList, &QListView::clicked, this, [this](const QModelIndex &index) { visitClicked(index.row()); });
}

RecordSet *Foto::searchedPatients()
{
    // Every search moves the record set: what waits to be saved goes first.
    m_form->saveIfChanged();
    return m_patients.get();
}

void Foto::openPatients()
{
    m_form->setRecordSet(nullptr);
    m_patients.reset();
    m_database = m_program.openDatabase(Schema::mainDatabase());
    if (m_database)
        m_patients = m_database->openRecordSet(QStringLiteral("Pacjenci"), RecordSet::Updatable);
    m_form->setRecordSet(m_patients.get());
}

int Foto::currentId() const
{
    return m_patients && m_patients->hasCurrent() ? m_patients->value(keyField).toInt() : 0;
}

void Foto::completeFirstRecord()
{
    if (!m_patients || !m_patients->hasCurrent() || m_patients->isReadOnly())
        return;
    if (ShortDate::isValid(m_patients->text(QStringLiteral("DataUtw")), m_program.clock().today()))
        return;
    if (!m_patients->edit())
        return;
    const QString user = m_program.CurrentUser.isEmpty() ? QStringLiteral("Admin") : m_program.CurrentUser;
    m_patients->setValue(QStringLiteral("DataUtw"), ShortDate::format(m_program.clock().today()));
    m_patients->setValue(QStringLiteral("NrKart"), QString::number(currentId()));
    m_patients->setValue(QStringLiteral("User"), user);
    if (!m_patients->update())
        m_patients->cancelUpdate();
}

void Foto::takeRecordCount()
{
    m_recordCount = 0;
    if (!m_patients)
        return;
    if (m_patients->moveLast())
        m_recordCount = currentId();
    m_patients->moveFirst();
    m_statusPanels->showCount(m_recordCount);
}

void Foto::showCurrentPatient()
{
    m_form->load();
    const int id = currentId();
    if (id == m_shownId)
        return;
    m_shownId = id;
    m_statusPanels->showPosition(id);
    SetBusyPointer();
    readVisitList();
    SetNormalPointer();
}

void Foto::readVisitList()
{
    m_visits.clear();
    const int id = currentId();
    if (id > 0)
        m_visits = VisitList::read(VisitList::fileName(m_program.AppDir, id));
    // The visit window pages by position; at least the classic hundred positions are there.
    m_program.VisitListIds = QList<int>(qMax<qsizetype>(100, m_visits.size()), 0);
    for (int i = 0; i < m_visits.size(); ++i)
        m_program.VisitListIds[i] = m_visits.at(i).visitId;
    m_visitModel->setVisits(m_visits);
}

void Foto::visitClicked(int position)
{
    if (!m_patients || !m_patients->hasCurrent() || position < 0 || position >= m_visits.size())
        return;
    const QString owner = m_patients->text(QStringLiteral("User"));
    if (owner != m_program.CurrentUser) {
        m_program.dialogs().message(QStringLiteral("Pacjent użytkownika: ") + owner + QLatin1Char('\r')
                                    + QStringLiteral("Brak dostępu do danych"));
        return;
    }
    openVisit(position);
}

void Foto::openVisit(int position)
{
    m_visitList->setCurrentIndex(m_visitModel->index(position));
    m_program.openers().listedVisit(position);
}

void Foto::move(RecordStep step)
{
    if (moveBoundRecord(*m_form, step))
        showCurrentPatient();
}

void Foto::moveFirst() { move(RecordStep::First); }
void Foto::movePrevious() { move(RecordStep::Previous); }
void Foto::moveNext() { move(RecordStep::Next); }
void Foto::moveLast() { move(RecordStep::Last); }

void Foto::addPatient()
{
    if (!m_patients || m_program.isReader())
        return;
    m_form->saveIfChanged();
    const QString level = m_program.CurrentLevel;
    m_program.CurrentLevel = AccessLevel::readOnly();
    m_voivodeship->setCompletionSuspended(true);

    const bool added = m_patients->addNew() && m_patients->update() && m_patients->moveLast();
    if (added) {
        m_recordCount = currentId();
        m_statusPanels->showCount(m_recordCount);
        if (m_patients->edit()) {
            m_patients->setValue(QStringLiteral("User"), m_program.CurrentUser);
            m_patients->setValue(QStringLiteral("DataUtw"), ShortDate::format(m_program.clock().today()));
            m_patients->setValue(QStringLiteral("NrKart"), QString::number(m_recordCount));
            if (!m_patients->update())
                m_patients->cancelUpdate();
        }
        showCurrentPatient();
    }

    m_voivodeship->setCompletionSuspended(false);
    m_program.CurrentLevel = level;
    if (!added) {
        m_patients->cancelUpdate();
        return;
    }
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
    completeFirstRecord();
    showCurrentPatient();
    m_adminMenuAction->setVisible(m_program.isAdministrator());
    applyLevel();
    show();
    raise();
    activateWindow();
}

void Foto::applyLevel()
{
    const bool reader = m_program.isReader();
    m_addAction->setEnabled(!reader);
    m_addButton->setEnabled(!reader);
    m_importAction->setEnabled(!reader); // an import adds a card too
    // Every box: a reader's typing would be shown and never kept.
    m_form->setReadOnly(reader);
    if (!reader || !m_patients || m_patients->isReadOnly())
        return;
    const int id = currentId();
    m_patients->requery(RecordSet::Snapshot);
    if (id > 1)
        m_patients->move(id - 1);
    showCurrentPatient();
}

int Foto::typedPrefixLength() const
{
    return m_voivodeship->typedPrefixLength();
}

QLabel *Foto::statusPanel(int number) const
{
    return m_statusPanels->panel(number);
}

void Foto::sexClicked(QCheckBox *clicked, QCheckBox *other)
{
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
    if (!m_patients)
        return;
    // The file holds the stored record: what waits to be saved goes first.
    m_form->saveIfChanged();
    exportPatient(m_program, *m_patients);
}

void Foto::importCard()
{
    if (!m_patients || m_program.isReader())
        return;
    m_form->saveIfChanged();
    if (!importPatient(m_program, *m_patients))
        return;
    m_recordCount = currentId();
    m_statusPanels->showCount(m_recordCount);
    showCurrentPatient();
}

void Foto::copyMainDatabase()
{
    m_form->saveIfChanged();
    copyDatabase(m_program);
}

void Foto::showAbout()
{
    m_program.dialogs().message(QStringLiteral("Kurandis ") + QStringLiteral(KURANDIS_VERSION) + QLatin1Char('\r')
                                    + QStringLiteral("Kartoteka pacjentów i wizyt gabinetu lekarskiego"),
                                QStringLiteral("O programie..."));
}

void Foto::closeEvent(QCloseEvent *event)
{
    m_balloon->hide();
    m_form->saveIfChanged();
    QMainWindow::closeEvent(event);
    m_program.endProgram();
}

void Foto::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_voivodeship->resetTypedPrefix();
        scanRemindersOnActivation();
    }
    QMainWindow::changeEvent(event);
}

bool Foto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::ContextMenu) {
        m_fileMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2
        && isDictionaryField(watched->objectName())) {
        // F2 then goes on as any key of the field: the saving rule starts an edit.
        openDictionary(watched->objectName());
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}
