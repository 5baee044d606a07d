#pragma once

#include "app/CurrentVisit.h"
#include "app/HandOff.h"
#include "app/VisitList.h"
#include "visits/ExaminationFiles.h"
#include "visits/VisitTab.h"

#include <QMainWindow>
#include <memory>

class BillTab;
class BoundForm;
class Database;
class ExaminationTab;
class GeneralTab;
class Program;
class QAction;
class QMenu;
class QTabWidget;
class RecordSet;

// The visit window: one visit of the patient shown on the card, in six tabs.
// The card says which visit through CurrentVisitId (0 asks for a new one) and
// VisitListPosition; "<" and ">" page through the visit list of the patient
// the window was opened for (its own copy, taken at the opening), never the
// list of a patient the card moved to since.
//
// A visit belongs to its patient only through the patient's visit list file:
// a new visit is entered there as soon as it has a kind and a valid date
// (saved with either), and "Zapisz", another tab, another visit or closing
// try again. A date or kind corrected later rewrites its entry.
//
// The window keeps the record, the navigation, the list entry and the tab
// switching; each tab is a VisitTab that does the rest of its own.
class Wizyta : public QMainWindow, public NextAppointmentTarget, public CurrentVisitSource
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "wizyta")

public:
    enum Tab { General = 0, Interview = 1, Physical = 2, Additional = 3, Referrals = 4, Bill = 5 };

    explicit Wizyta(Program &program);
    ~Wizyta() override;

    // The card opens the visit at `position` of its visit list: CurrentVisitId
    // and VisitListPosition follow it, the caption takes the line's date, the
    // names the card's patient, and "Ogólne" is shown. Nothing changes while
    // the text shown cannot be saved.
    void openListedVisit(int position);
    // The card's "Nowa wizyta". A reader (level "1") is told that the level
    // cannot create visits, and nothing opens; false then.
    bool openNewVisit();

    // Activation: the visit of CurrentVisitId (a new one for 0) is shown.
    void activate();
    // "Zapisz": enters a pending new visit into the visit list file; false
    // when it has no kind or no valid date yet (it stays pending).
    bool enterVisit();
    void previousVisit(); // "<"
    void nextVisit();     // ">"

    BoundForm &form() const { return *m_form; }
    // The record shown; nullptr when none.
    RecordSet *visit() const { return m_visit.get(); }
    int shownVisitId() const { return m_shownVisitId; }
    int patientId() const { return m_patientId; }
    bool newVisitPending() const { return m_newVisitPending; }
    // The mark ("w", "b", "d") of the examination text with unsaved changes; empty when none.
    QString pendingDocument() const;
    BillTab *bill() const { return m_bill; }
    ExaminationTab *examinationTab(ExaminationFiles::Text text) const;

    // Saves what every tab keeps outside the record (the examination text
    // with unsaved changes); true when nothing is left. A failure is told
    // once and stays pending.
    bool savePendingText();

    // NextAppointmentTarget
    bool takeNextAppointment(int visitId, const QString &date, const QString &time) override;
    // CurrentVisitSource: what "Ogólne" shows.
    CurrentVisit currentVisit() const override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void addTab(VisitTab *tab, const QString &caption);
    void buildMenus();
    void connectTabs();
    void load();
    bool boundToDataDir() const;
    void takePatientFromCard();
    void setPosition(int position);
    void visitSaved();
    void listChanged(const QString &path, const QStringList &lines);
    void refillBuyer();
    bool createVisit();
    void showRecord(int visitId);
    // The history's line for the visit shown, opened (each showing of it is one).
    void noteOpening();
    void applyLevel();
    // Saves what waits and enters a pending new visit; false when the visit
    // must stay shown (a text that cannot be saved, or the user's answer).
    bool leaveShownVisit(bool mayStay = true);
    bool visitHasContent() const;
    void page(int step);
    QString listCaption(int position) const;
    VisitTab *shownTab() const;
    void tabChanged(int index);
    void setNewVisitPending(bool pending);
    void pendingStarted(VisitTab *tab);
    void showTemplateMenu(QPoint globalPosition, bool withSelection);
    void enableTemplateCommands();
    void programEnding();

    Program &m_program;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<RecordSet> m_visit;
    BoundForm *m_form;
    QTabWidget *m_tabs = nullptr;
    QList<VisitTab *> m_tabList;
    GeneralTab *m_general = nullptr;
    QList<ExaminationTab *> m_textTabs;
    BillTab *m_bill = nullptr;
    QMenu *m_templateMenu = nullptr;
    QList<std::pair<QAction *, VisitTab::TemplateCommand>> m_templateCommands;

    bool m_loaded = false;
    int m_shownVisitId = 0;
    ShownVisit m_shown;
    // The record was read by this opening: the activation that follows need not read it again.
    bool m_freshlyShown = false;
    int m_patientId = 0;
    // The visit list of m_patientId and the position of the visit shown in it.
    VisitListRows m_listed;
    int m_position = 0;
    bool m_newVisitPending = false;
    // Entering the pending visit into its list failed.
    bool m_entryFailing = false;
};
