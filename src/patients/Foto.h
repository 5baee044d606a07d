#pragma once

#include "app/CurrentPatient.h"
#include "app/PatientSearch.h"
#include "app/RecordWindow.h"
#include "app/VisitList.h"

#include <QList>
#include <memory>

class BirthYearAge;
class BoundForm;
class Database;
class HelpBalloon;
class Program;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class VisitListView;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;
class RecordSet;
class StatusPanels;
class VisitListModel;
class VoivodeshipBox;

// The patient card "Chory", the program's main window: one record of
// `Pacjenci` at a time, edited field by field, the patient's earlier visits,
// and the menus and button bar that reach every other window. Loaded hidden at
// start-up, shown after login, open for the whole run; closing it ends the
// program.
class Foto : public RecordWindow, public PatientSearchTarget, public CurrentPatientSource
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "karta")

public:
    explicit Foto(Program &program);
    ~Foto() override;

    // The card's record set over `Pacjenci`; nullptr when the main database did not open.
    RecordSet *patients() const { return records(); }
    // The `Id` of the last record when the count was last taken; 0 for an empty table.
    int recordCount() const { return m_recordCount; }
    int typedPrefixLength() const;
    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *adminMenu() const { return m_adminMenu; }
    QMenu *searchMenu() const { return m_searchMenu; }

    // "Nowy pacjent" and "&Dodaj nową pozycję": appends a card and shows it.
    void addPatient();
    // The record navigator; each move first saves a pending edit or a changed check box.
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();

    // Reads the visit list of the shown patient again (the visit window calls it
    // after it has entered a visit into the file).
    void readVisitList();
    const VisitListRows &visits() const { return m_visits; }
    // A click on a line of "Dotychczasowe wizyty:": only the card's owner may open it.
    void visitClicked(int position);

    // CurrentPatientSource (FotoPublished.cpp): what the boxes show.
    CurrentPatient currentPatient() const override;
    void readVisitListAgain() override;

    // PatientSearchTarget
    RecordSet *searchedPatients() override;
    PatientSearchState &searchState() override { return m_searchState; }
    void showCurrentPatient() override;
    QWidget *cardWindow() override { return this; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Built in FotoFields.cpp and FotoMenus.cpp.
    void buildFields();
    QWidget *buildBottomPane();
    void buildMenus();
    void buildButtonBar();
    void bindFields();
    // Built in FotoDictionaries.cpp.
    void connectDictionaries();
    static bool isDictionaryField(const QString &field);
    void openDictionary(const QString &field);
    void insertDictionaryEntry(const QString &field, const QString &entry, bool replaces);

    // The load steps: bind to the main database of DataDir, complete the first
    // record, take the record count, show the first patient.
    void load();
    void showCurrent() override { showCurrentPatient(); }
    void openPatients();
    void completeFirstRecord();
    void takeRecordCount();
    void loggedIn();
    void applyLevel();
    int currentId() const;
    void sexClicked(QCheckBox *clicked, QCheckBox *other);
    void prompted(const QString &field, const QString &promptWord);
    void findNext();
    void openSearchWindow();
    void showSearchMenu();
    void showAbout();
    void exportCard();
    void importCard();
    void copyMainDatabase();
    // The visit window shows the visit of the line.
    void openVisit(int position);
    // FotoReminders.cpp: the occasion boxes, the scan at activation, the card printout.
    void connectOccasionBoxes();
    void scanRemindersOnActivation();
    void openCardPrintout();
    QString shownText(const QString &field) const;

    VoivodeshipBox *m_voivodeship = nullptr;
    HelpBalloon *m_balloon = nullptr;
    PatientSearchState m_searchState;
    VisitListRows m_visits;
    int m_recordCount = 0;
    int m_shownId = -1;
    bool m_scanning = false;

    VisitListModel *m_visitModel = nullptr;
    VisitListView *m_visitList = nullptr;
    QComboBox *m_paneSelector = nullptr;
    QStackedWidget *m_paneAreas = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_searchMenu = nullptr;
    QMenu *m_adminMenu = nullptr;
    QAction *m_adminMenuAction = nullptr;
    QAction *m_practiceDetailsAction = nullptr; // "Dane gabinetu", for the administrator
    QAction *m_addAction = nullptr;
    QAction *m_importAction = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_findNextButton = nullptr;
};
