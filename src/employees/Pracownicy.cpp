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
    : RecordWindow(program, tableName, QStringLiteral("Pracownicy"), twipsToPixels(9480, 7080))
{
    buildFields();
    buildMenus();
    bindFields();
    // As wide as the program makes it, as tall as its boxes: no empty band below them.
    setFixedSize(width(), sizeHint().height());
    m_form->setConflictMessage(QStringLiteral("Dane pracownika zostały zmienione na innym stanowisku"));

    warnOnTelephone(box(QStringLiteral("Telefon")));
    for (const char *field : {"Stawka", "DataZw"})
        box(QLatin1String(field))->installEventFilter(this);

    // The level is known once somebody logs in; a register made before that follows it.
    connect(&m_program, &Program::loggedIn, this, &Pracownicy::readRegister);

    centreOnScreen(this);
    readRegister();
}

QLineEdit *Pracownicy::box(const QString &field) const
{
    return findChild<QLineEdit *>(field);
}

void Pracownicy::readRegister()
{
    const bool readOnly = m_program.isReader();
    const RecordSet::Mode mode = readOnly ? RecordSet::Snapshot : RecordSet::Updatable;
    // Start-up may have run again on mended paths since the register was made.
    if (!boundToDataDir())
        openRecords(tableName, mode);
    else if (records())
        records()->requery(mode);
    m_lastNumber = readLastNumber();
    // Every bound box: a reader's typing would be shown and never kept.
    m_form->setReadOnly(readOnly);
    m_addAction->setEnabled(!readOnly && records() != nullptr);
    showCurrent();
    statusPanels().showCount(m_lastNumber);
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
    if (!database())
        return 0;
    const std::unique_ptr<RecordSet> view = database()->openRecordSet(tableName, RecordSet::Snapshot);
    if (!view || !view->moveLast())
        return 0;
    return view->value(QStringLiteral("Id")).toInt();
}

void Pracownicy::addEmployee()
{
    if (!records() || records()->isReadOnly() || m_program.isReader())
        return;
    // The store numbers an appended record after the largest number in the
    // table, so gaps left by another tool never give a number twice.
    const QVariant number = appendRecord();
    if (!number.isValid())
        return;
    m_lastNumber = number.toInt();
    statusPanels().showCount(m_lastNumber);

    // Read again, so records other workstations added show too, and stand on the new one.
    records()->requery(RecordSet::Updatable);
    records()->findFirst(Criterion::exactly(QStringLiteral("Id"), number));
    showCurrent();
    box(QStringLiteral("Nazwisko"))->setFocus(Qt::OtherFocusReason);
}

void Pracownicy::moveFirst() { move(RecordStep::First); }
void Pracownicy::movePrevious() { move(RecordStep::Previous); }
void Pracownicy::moveNext() { move(RecordStep::Next); }
void Pracownicy::moveLast() { move(RecordStep::Last); }

void Pracownicy::showCurrent()
{
    m_form->load();
    followBirthYear().showAge();
    const bool shown = records() && records()->hasCurrent();
    statusPanels().showPosition(shown ? records()->value(QStringLiteral("Id")).toInt() : 0);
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
    return RecordWindow::eventFilter(watched, event);
}

void Pracownicy::closeEvent(QCloseEvent *event)
{
    // A ticked box has no save of its own; it is not lost with the window.
    m_form->saveIfChanged();
    event->accept();
}
