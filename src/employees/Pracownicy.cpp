#include "employees/Pracownicy.h"

#include "app/AccessLevel.h"
#include "app/BoundForm.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/ShortDate.h"
#include "app/Twips.h"
#include "app/WindowPlacement.h"
#include "employees/PayRate.h"
#include "patients/BirthAge.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace {

const QString tableName = QStringLiteral("Pracownicy");

// The birth date, the age and the dismissal date stay open to a read-only
// user; nothing typed there is saved, since the record set itself is read
// only at that level.
const QStringList fieldsLockedAtReadOnly = {
    QStringLiteral("Nazwisko"), QStringLiteral("Imie"), QStringLiteral("Adres"), QStringLiteral("Miasto"),
    QStringLiteral("Telefon"), QStringLiteral("Pesel"), QStringLiteral("Zawod"), QStringLiteral("Stawka"),
    QStringLiteral("Praca"), QStringLiteral("rozp"), QStringLiteral("choroby"),
    // A tick that could never be saved is locked too.
    QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("Zw")};

// Focus that leaves or returns with the whole window (another program, a
// menu, a message box of our own) is not the user moving between fields.
bool isFieldChange(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

Pracownicy::Pracownicy(Program &program)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                               | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                               | Qt::MSWindowsFixedSizeDialogHint),
      m_program(program), m_form(new BoundForm(program, this))
{
    setObjectName(QStringLiteral("Pracownicy"));
    setWindowTitle(QStringLiteral("Pracownicy"));
    buildFields();
    buildMenus();
    buildStatusBar();
    bindFields();
    m_form->setConflictMessage(QStringLiteral("Dane pracownika zostały zmienione na innym stanowisku"));

    connect(box(QStringLiteral("Rur")), &QLineEdit::textChanged, this, &Pracownicy::birthYearChanged);
    for (const char *field : {"Telefon", "Stawka", "DataZw"})
        box(QLatin1String(field))->installEventFilter(this);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &Pracownicy::updateClockPanels);
    // The level is known once somebody logs in; a register made before that follows it.
    connect(&m_program, &Program::loggedIn, this, &Pracownicy::readRegister);

    setFixedSize(twipsToPixels(9480, 7080));
    centreOnScreen(this);
    openEmployees();
}

Pracownicy::~Pracownicy() = default;

QLabel *Pracownicy::statusPanel(int number) const
{
    return number >= 1 && number <= m_panels.size() ? m_panels.at(number - 1) : nullptr;
}

QLineEdit *Pracownicy::box(const QString &field) const
{
    return findChild<QLineEdit *>(field);
}

void Pracownicy::openEmployees()
{
    m_database = m_program.openDatabase(Schema::mainDatabase());
    if (m_database)
        m_employees = m_database->openRecordSet(tableName);
    m_form->setRecordSet(m_employees.get());
    readRegister();
}

void Pracownicy::readRegister()
{
    const bool readOnly = m_program.CurrentLevel == AccessLevel::readOnly();
    if (m_employees)
        m_employees->requery(readOnly ? RecordSet::Snapshot : RecordSet::Updatable);
    m_lastNumber = readLastNumber();
    m_form->setReadOnly(readOnly, fieldsLockedAtReadOnly);
    m_addAction->setEnabled(!readOnly && m_employees != nullptr);
    showCurrent();
    updateUserPanels();
    updateClockPanels();
    updateCountPanel();
}

void Pracownicy::open()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    readRegister();
    centreOnScreen(this);
    show();
    activateWindow();
}

int Pracownicy::readLastNumber() const
{
    if (!m_database)
        return 0;
    const std::unique_ptr<RecordSet> view = m_database->openRecordSet(tableName, RecordSet::Snapshot);
    if (!view || !view->moveLast())
        return 0;
    return view->value(QStringLiteral("Id")).toInt();
}

void Pracownicy::addEmployee()
{
    if (!m_employees || m_employees->isReadOnly() || m_program.CurrentLevel == AccessLevel::readOnly())
        return;
    m_form->saveIfChanged();
    // The store numbers an appended record after the largest number in the
    // table, so gaps left by another tool never give a number twice.
    if (!m_employees->addNew())
        return;
    const QVariant number = m_employees->counterValue();
    if (!m_employees->update()) {
        m_employees->cancelUpdate();
        return;
    }
    m_lastNumber = number.toInt();
    updateCountPanel();

    // Read again, so records other workstations added show too, and stand on the new one.
    m_employees->requery(RecordSet::Updatable);
    m_employees->findFirst(Criterion::exactly(QStringLiteral("Id"), number));
    showCurrent();
    box(QStringLiteral("Nazwisko"))->setFocus(Qt::OtherFocusReason);
}

void Pracownicy::moveFirst()
{
    move(&RecordSet::moveFirst);
}

void Pracownicy::movePrevious()
{
    move(&RecordSet::movePrevious);
}

void Pracownicy::moveNext()
{
    move(&RecordSet::moveNext);
}

void Pracownicy::moveLast()
{
    move(&RecordSet::moveLast);
}

void Pracownicy::move(bool (RecordSet::*step)())
{
    if (!m_employees)
        return;
    m_form->saveIfChanged();
    if (!(m_employees.get()->*step)()) {
        // The navigator stops at the ends instead of leaving the records.
        if (m_employees->eof())
            m_employees->moveLast();
        else if (m_employees->bof())
            m_employees->moveFirst();
    }
    showCurrent();
}

void Pracownicy::showCurrent()
{
    m_form->load();
    showAge();
    updatePositionPanel();
}

void Pracownicy::birthYearChanged()
{
    if (m_form->isLoading())
        return;
    showAge();
    m_form->changeMade();
}

void Pracownicy::showAge()
{
    const std::optional<QString> age =
        BirthAge::ageText(box(QStringLiteral("Rur"))->text(), m_program.clock().today().year());
    if (!age)
        return;
    // Written with the year's own save, or shown only while a record is displayed.
    m_form->withoutSaving([&] { box(QStringLiteral("Wiek"))->setText(*age); });
}

void Pracownicy::payRateLeft()
{
    m_form->changeMade();
    QLineEdit *rate = box(QStringLiteral("Stawka"));
    const QString formatted = PayRate::reformatted(rate->text());
    if (formatted == rate->text() || formatted.size() > rate->maxLength())
        return;
    // The record holds what the box shows: the reformatted text is saved as well.
    rate->setText(formatted);
}

void Pracownicy::dismissalDateLeft()
{
    m_form->changeMade();
    QLineEdit *date = box(QStringLiteral("DataZw"));
    // An employee still employed has no dismissal date.
    if (date->text().isEmpty() || ShortDate::isValid(date->text(), m_program.clock().today()))
        return;
    m_program.dialogs().message(QStringLiteral("Niewłaściwa data"), QStringLiteral("Pracownicy"));
    date->clear();
}

void Pracownicy::telephoneWarning()
{
    if (m_program.CurrentLevel == AccessLevel::readWrite())
        m_program.dialogs().message(QStringLiteral("UWAGA!!! Groźba usunięcia zdjęcia z bazy danych"));
}

bool Pracownicy::eventFilter(QObject *watched, QEvent *event)
{
    const QString field = watched->objectName();
    if (field == QLatin1String("Telefon")) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const auto *focus = static_cast<QFocusEvent *>(event);
            if (isFieldChange(focus)) {
                m_telephoneFocusedByMouse = focus->reason() == Qt::MouseFocusReason;
                telephoneWarning();
            }
            break;
        }
        case QEvent::MouseButtonPress:
            // The press that gave the focus was warned about already; its click is not warned again.
            m_telephonePressGaveFocus = m_telephoneFocusedByMouse;
            m_telephoneFocusedByMouse = false;
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_telephonePressGaveFocus)
                telephoneWarning();
            m_telephonePressGaveFocus = false;
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut && isFieldChange(static_cast<QFocusEvent *>(event))) {
        if (field == QLatin1String("Stawka"))
            payRateLeft();
        else if (field == QLatin1String("DataZw"))
            dismissalDateLeft();
    }
    return QMainWindow::eventFilter(watched, event);
}

void Pracownicy::closeEvent(QCloseEvent *event)
{
    // A ticked box has no save of its own; it is not lost with the window.
    m_form->saveIfChanged();
    event->accept();
}

void Pracownicy::showEvent(QShowEvent *event)
{
    updateUserPanels();
    updateClockPanels();
    m_clockTimer->start();
    QMainWindow::showEvent(event);
}

void Pracownicy::hideEvent(QHideEvent *event)
{
    m_clockTimer->stop();
    QMainWindow::hideEvent(event);
}

void Pracownicy::updateUserPanels()
{
    statusPanel(3)->setText(QStringLiteral("Użytkownik: ") + m_program.CurrentUser);
    statusPanel(4)->setText(QStringLiteral("Uprawnienia: ") + AccessLevel::name(m_program.CurrentLevel));
}

void Pracownicy::updateClockPanels()
{
    const QDateTime now = m_program.clock().now();
    statusPanel(1)->setText(ShortDate::format(now.date()));
    statusPanel(2)->setText(ShortDate::formatTime(now.time()));
}

void Pracownicy::updateCountPanel()
{
    statusPanel(5)->setText(QStringLiteral("Ilość pozycji:") + QString::number(m_lastNumber));
}

void Pracownicy::updatePositionPanel()
{
    const bool shown = m_employees && m_employees->hasCurrent();
    statusPanel(6)->setText(QStringLiteral("Bieżąca pozycja:")
                            + (shown ? m_employees->text(QStringLiteral("Id")) : QString()));
}
