/*
 * Keeps one window's database, record set and bound form in step. openRecords() replaces the set
 * and its database and hands the set to the form; moves and appends then work through that form
 * and set, and the waiting change is saved before a record is added. The window's derived class
 * supplies showCurrent() and creates the boxes that the helpers here work on.
 */
#include "app/RecordWindow.h"

#include "app/BirthYearAge.h"
#include "app/BoundForm.h"
#include "app/Program.h"
#include "app/SaveNotice.h"
#include "app/StatusPanels.h"
#include "app/TelephoneWarning.h"
#include "app/WindowFlags.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QFileInfo>
#include <QLineEdit>

RecordWindow::RecordWindow(Program &program, const QString &name, const QString &title, QSize size)
    : QMainWindow(nullptr, recordWindowFlags()), m_program(program), m_form(new BoundForm(program, this)),
      m_statusPanels(new StatusPanels(program, this))
{
    setObjectName(name);
    setWindowTitle(title);
    m_statusPanels->setWindowSize(size);
    (new SaveNotice(this))->follow(*m_form);
}

RecordWindow::~RecordWindow() = default;

QLabel *RecordWindow::statusPanel(int number) const
{
    return m_statusPanels->panel(number);
}

void RecordWindow::openRecords(const QString &table, RecordSet::Mode mode)
{
    // The form lets go of the old set before reset() destroys it, and the set goes before the
    // database it was opened from is replaced. In another order something would point at a
    // destroyed object.
    m_form->setRecordSet(nullptr);
    m_records.reset();
    m_database = m_program.openDatabase(Schema::mainDatabase());
    if (m_database)
        m_records = m_database->openRecordSet(table, mode);
    m_form->setRecordSet(m_records.get());
}

bool RecordWindow::boundToDataDir() const
{
    // Both paths are made absolute first, so a relative and a full spelling of one file compare
    // equal. With no database open the answer is false.
    return m_database
           && QFileInfo(m_database->filePath()).absoluteFilePath()
                  == QFileInfo(m_program.dataFile(Schema::mainDatabase())).absoluteFilePath();
}

void RecordWindow::move(RecordStep step)
{
    if (moveBoundRecord(*m_form, step))
        showCurrent();
}

void RecordWindow::capToFields(const QString &table)
{
    if (const TableDef *def = Schema::table(Schema::mainDatabase(), table))
        m_form->limitTextLengths(*def);
}

BirthYearAge &RecordWindow::followBirthYear()
{
    // Created on the first call and reused later, so the boxes never get a second follower. They
    // are looked up by object name and so must exist by then.
    if (!m_birthYear)
        m_birthYear = new BirthYearAge(*m_form, findChild<QLineEdit *>(QStringLiteral("Rur")), QStringLiteral("Rur"),
                                       findChild<QLineEdit *>(QStringLiteral("Wiek")), m_program.clock());
    return *m_birthYear;
}

void RecordWindow::warnOnTelephone(QWidget *box)
{
    new TelephoneWarning(m_program, box);
}

QVariant RecordWindow::appendRecord(const AppendValues &values)
{
    m_form->saveIfChanged();
    // The leading :: is needed: inside the class the plain name finds only this member, which does
    // not take these arguments.
    return ::appendRecord(m_records.get(), m_program.dialogs(), values);
}
