#pragma once

#include "appointments/AppointmentJournal.h"
#include "appointments/AppointmentPrintouts.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <memory>

class Database;
class Program;
class QAction;
class QLabel;
class QTableWidget;
class QTimer;
class QToolButton;

// "Terminarz": one day of the practice in 49 quarter-hour slots. A click on a
// slot opens the entry dialog (DaneTer), which stores the slot at once; the
// book itself writes nothing. The day is read again whenever the window
// becomes active, whenever a slot is opened and every few seconds while it is
// shown, so what it shows is what the journal holds, other workstations' saves
// included.
class Termin : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "terminarz")

public:
    explicit Termin(Program &program);
    ~Termin() override;

    // Opens on today; only brings the window forward when it is open already.
    void open();

    QDate shownDay() const { return m_shownDay; }
    void showDay(QDate day);
    void previousDay();
    void nextDay();
    // The date dialog, prefilled from the date label; its OK shows that day.
    void otherDay();
    // The day printout "TERMINARZ".
    void printDay();
    // The entry dialog for slot 1..49, from what is stored now.
    void openSlot(int slot);

    // Reads the shown day from the journal into the grid.
    void reloadDay();
    // How often the shown day is read again while the window is open.
    static constexpr int RereadIntervalMs = 3000;
    // The shown day as the printouts read it.
    PrintedDay printedDay() const;
    QString dateLabelText() const;
    QString weekdayLabelText() const;
    // Null when the main database could not be opened.
    AppointmentJournal *journal() const { return m_journal.get(); }

    QTableWidget *grid() const { return m_grid; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    QToolButton *addDayButton(const QString &name, const QIcon &icon, const QString &tip, QAction *action);
    void updateLabels();
    void openJournal();
    // The periodic read: waits only briefly for a busy journal, says nothing
    // and keeps the grid as it is when the day cannot be read now.
    void rereadQuietly();
    void showSlots(const QList<StoredSlot> &daySlots);

    Program &m_program;
    QDate m_shownDay;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<AppointmentJournal> m_journal;
    // A connection of its own for the periodic read, with a short busy wait.
    std::unique_ptr<Database> m_quietDatabase;
    std::unique_ptr<AppointmentJournal> m_quietJournal;
    QList<StoredSlot> m_slots;
    bool m_readFailureTold = false;

    QLabel *m_dateLabel = nullptr;
    QLabel *m_weekdayLabel = nullptr;
    QLabel *m_clockLabel = nullptr;
    QTableWidget *m_grid = nullptr;
    QTimer *m_clock = nullptr;
    QTimer *m_reread = nullptr;
};
