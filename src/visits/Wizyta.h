#pragma once

#include "app/CurrentVisit.h"
#include "app/HandOff.h"
#include "visits/ExaminationFiles.h"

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
class RichTextEdit;

// The visit window: one visit of the patient shown on the card, in six tabs.
// The card says which visit through CurrentVisitId (0 asks for a new one) and
// VisitListPosition; "<" and ">" page through the patient's visit list.
//
// A visit belongs to its patient only through the patient's visit list file:
// a new visit is entered there ("Zapisz", or automatically before another tab,
// another visit or closing) once it has a kind and a valid date.
class Wizyta : public QMainWindow, public NextAppointmentTarget, public CurrentVisitSource
{
    Q_OBJECT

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
    QString pendingDocument() const { return m_pendingDocument; }
    QTabWidget *tabs() const { return m_tabs; }
    GeneralTab *general() const { return m_general; }
    BillTab *bill() const { return m_bill; }
    ExaminationTab *examinationTab(ExaminationFiles::Text text) const;
    QMenu *templateMenu() const { return m_templateMenu; }

    // Saves the examination text with unsaved changes; true when none is
    // left. A failure is told once and the text stays pending.
    bool savePendingText();

    // NextAppointmentTarget
    bool takeNextAppointment(int visitId, const QString &date, const QString &time) override;
    // CurrentVisitSource (WizytaPublished.cpp): what the boxes show.
    CurrentVisit currentVisit() const override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Wizyta.cpp: loading, activation, the visit list, paging.
    void load();
    bool boundToDataDir() const;
    void buildMenus();
    void bindFields();
    void takePatientFromCard();
    void refillBuyer();
    bool createVisit();
    void showRecord(int visitId);
    void defaultDate();
    void applyLevel();
    void applyDrugFont();
    // Saves what waits and enters a pending new visit; false when the visit
    // must stay shown (a text that cannot be saved, or the user's answer).
    bool leaveShownVisit(bool mayStay = true);
    bool visitHasContent() const;
    void page(int step);
    QString listCaption(int position) const;
    void tabChanged(int index);
    void reloadShownTab(bool fromNavigation);
    void setNewVisitPending(bool pending);
    void programEnding();

    // WizytaGeneral.cpp: the tab "Ogólne".
    void connectGeneral();
    void kindClicked(QWidget *clicked);
    void reminderReleased();
    void sickLeaveChanged(const QString &text);
    void chooseDrugFont();
    void openDrugDictionary();
    void insertDrug(const QString &entry, const QString &separator);
    void openAppointmentBook();
    void printDiagnosis();
    void printDrugs();

    // WizytaTexts.cpp: the three examination texts and "&Szablon".
    void buildTextTabs();
    void connectTexts();
    ExaminationTab *tabForMark(const QString &mark) const;
    ExaminationTab *shownExaminationTab() const;
    void textChanged(ExaminationTab *tab);
    void loadText(ExaminationTab *tab, bool resetChooser);
    void showText(ExaminationTab *tab);
    void examinationChosen(int index);
    void showTemplateMenu(ExaminationTab *tab, QPoint position);
    void saveTemplate();
    void clearText();
    void createField();
    void removeField();
    void fieldActivated(ExaminationTab *tab);
    void insertPhrase(ExaminationTab *tab, const QString &phrase);
    bool textsWritable() const;
    void printText(ExaminationTab *tab);

    Program &m_program;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<RecordSet> m_visit;
    BoundForm *m_form;
    QTabWidget *m_tabs = nullptr;
    GeneralTab *m_general = nullptr;
    BillTab *m_bill = nullptr;
    QList<ExaminationTab *> m_textTabs;
    QMenu *m_templateMenu = nullptr;
    QAction *m_templateSave = nullptr;
    QAction *m_templateClear = nullptr;
    QAction *m_templateCreateField = nullptr;
    QAction *m_templateRemoveField = nullptr;
    QAction *m_previousAction = nullptr;
    QAction *m_nextAction = nullptr;

    bool m_loaded = false;
    int m_shownVisitId = 0;
    // The record was read by this opening: the activation that follows need not read it again.
    bool m_freshlyShown = false;
    int m_patientId = 0;
    bool m_newVisitPending = false;
    QString m_pendingDocument;
    bool m_saveFailureTold = false;
    bool m_savingText = false;
    bool m_switchingTab = false;
    int m_shownTab = General;
};
