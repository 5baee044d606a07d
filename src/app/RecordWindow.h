#pragma once

#include "app/RecordAppend.h"
#include "app/RecordNavigator.h"
#include "store/RecordSet.h"

#include <QMainWindow>
#include <memory>

class BirthYearAge;
class BoundForm;
class Database;
class Program;
class QLabel;
class QLineEdit;
class StatusPanels;

// The frame of a window that shows one record of a table of the main
// database at a time (the patient card, the employee register): the record
// window's border, a BoundForm over the window's own record set, the six
// status panels, the notice of a save that fails (SaveNotice), the
// navigator's moves that save first, the age that follows
// the birth year, the warning on the telephone box, boxes capped to their
// fields, and the one way to append. The window builds its boxes (with
// app/FormBoxes), binds them and says what showing a record means.
class RecordWindow : public QMainWindow
{
    Q_OBJECT

public:
    ~RecordWindow() override;

    BoundForm &form() const { return *m_form; }
    // Status bar panels 1 (date) to 6 (current record).
    QLabel *statusPanel(int number) const;

protected:
    // `name` is the window's object name; `size` its fixed size.
    RecordWindow(Program &program, const QString &name, const QString &title, QSize size);

    // Shows the current record in every box and in the status panels.
    virtual void showCurrent() = 0;

    // Opens `table` of the main database of DataDir as the form's record set;
    // no record set when the database does not open.
    void openRecords(const QString &table, RecordSet::Mode mode);
    // True when the records come from the main database of DataDir as it is
    // now (start-up may have run again on mended paths).
    bool boundToDataDir() const;
    RecordSet *records() const { return m_records.get(); }
    Database *database() const { return m_database.get(); }
    StatusPanels &statusPanels() const { return *m_statusPanels; }

    // The navigator's move: saves what was changed on the record left, then shows the new one.
    void move(RecordStep step);

    // After binding the boxes: every text box of the table's fields takes no
    // more than its field holds.
    void capToFields(const QString &table);
    // The age box follows the birth year box ("Rur", "Wiek").
    BirthYearAge &followBirthYear();
    // The warning shown when the telephone box is typed into.
    void warnOnTelephone(QWidget *box);
    // Appends a record (appendRecord) after saving what waits; invalid when
    // nothing was added, which the user has been told.
    QVariant appendRecord(const AppendValues &values = {});

    Program &m_program;
    BoundForm *const m_form;

private:
    std::unique_ptr<Database> m_database;
    std::unique_ptr<RecordSet> m_records;
    StatusPanels *m_statusPanels;
    BirthYearAge *m_birthYear = nullptr;
};
