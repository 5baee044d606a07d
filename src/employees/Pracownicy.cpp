#include "employees/Pracownicy.h"

#include "app/BirthYearAge.h"
#include "app/BoundForm.h"
#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/ShortDate.h"
#include "app/StatusPanels.h"
#include "app/TelephoneWarning.h"
#include "app/Twips.h"
#include "app/WindowFlags.h"
#include "app/WindowPlacement.h"
#include "employees/PayRate.h"
#include "app/AccessLevel.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString tableName = QStringLiteral("Pracownicy");

// Focus that leaves or returns with the whole window (another program, a
// menu, a message box of our own) is not the user moving between fields.
bool isFieldChange(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

} // namespace

Pracownicy::Pracownicy(Program &program)
    : QMainWindow(nullptr, recordWindowFlags()), m_program(program), m_form(new BoundForm(program, this))
{
    setObjectName(QStringLiteral("Pracownicy"));
    setWindowTitle(QStringLiteral("Pracownicy"));
    buildFields();
    buildMenus();
    m_statusPanels = new StatusPanels(program, this);
    bindFields();
    m_form->setConflictMessage(QStringLiteral("Dane pracownika zostały zmienione na innym stanowisku"));

    new TelephoneWarning(m_program, box(QStringLiteral("Telefon")));
    for (const char *field : {"Stawka", "DataZw"})
        box(QLatin1String(field))->installEventFilter(this);

    // The level is known once somebody logs in; a register made before that follows it.
    connect(&m_program, &Program::loggedIn, this, &Pracownicy::readRegister);

    setFixedSize(twipsToPixels(9480, 7080));
    centreOnScreen(this);
    openEmployees();
}

Pracownicy::~Pracownicy() = default;

QLabel *Pracownicy::statusPanel(int number) const
{
    return m_statusPanels->panel(number);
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
    const bool readOnly = m_program.isReader();
    if (m_employees)
        m_employees->requery(readOnly ? RecordSet::Snapshot : RecordSet::Updatable);
    m_lastNumber = readLastNumber();
    // Every bound box: a reader's typing would be shown and never kept.
    m_form->setReadOnly(readOnly);
    m_addAction->setEnabled(!readOnly && m_employees != nullptr);
    showCurrent();
    m_statusPanels->showCount(m_lastNumber);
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
    if (!m_employees || m_employees->isReadOnly() || m_program.isReader())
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
    m_statusPanels->showCount(m_lastNumber);

    // Read again, so records other workstations added show too, and stand on the new one.
    m_employees->requery(RecordSet::Updatable);
    m_employees->findFirst(Criterion::exactly(QStringLiteral("Id"), number));
    showCurrent();
    box(QStringLiteral("Nazwisko"))->setFocus(Qt::OtherFocusReason);
}

void Pracownicy::moveFirst() { move(RecordStep::First); }
void Pracownicy::movePrevious() { move(RecordStep::Previous); }
void Pracownicy::moveNext() { move(RecordStep::Next); }
void Pracownicy::moveLast() { move(RecordStep::Last); }

void Pracownicy::move(RecordStep step)
{
    if (moveBoundRecord(*m_form, step))
        showCurrent();
}

void Pracownicy::showCurrent()
{
    m_form->load();
    m_birthYear->showAge();
    const bool shown = m_employees && m_employees->hasCurrent();
    m_statusPanels->showPosition(shown ? m_employees->value(QStringLiteral("Id")).toInt() : 0);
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

bool Pracownicy::eventFilter(QObject *watched, QEvent *event)
{
    const QString field = watched->objectName();
    if (event->type() == QEvent::FocusOut && isFieldChange(static_cast<QFocusEvent *>(event))) {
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
