#pragma once

#include "visits/VisitPrintouts.h"

#include <QWidget>

// The visit the window shows, as every tab sees it.
struct ShownVisit {
    int id = 0; // 0: no record shown
    VisitPatient patient; // the visit's own patient, as the card shows them
    bool patientWoman = false; // that patient's box "K"
    QString patientAge; // that patient's "Wiek"
    bool reader = false; // level "1": nothing the tab shows is stored
};

// One tab of the visit window. The window keeps the record (bound through
// the form it hands each tab), the navigation, the visit list entry and the
// switching; a tab keeps its widgets private and does its own loading,
// saving, buttons, dictionaries and printing. The window calls the tab
// through these few steps: windowLoaded() once per loading, visitShown()
// whenever the level, the patient or the record shown changes, tabShown() when the tab comes to the front, savePending() before
// the visit is left, another tab is shown or the window closes.
class VisitTab : public QWidget
{
    Q_OBJECT

public:
    enum class Showing {
        TabChange, // the user picked the tab
        Navigation, // "<" or ">" brought another visit while the tab was shown
    };

    // The commands of the window's "&Szablon" menu.
    enum class TemplateCommand { Save, Clear, CreateField, RemoveField };

    using QWidget::QWidget;

    // The window was loaded again: the tab starts as a fresh opening shows it.
    virtual void windowLoaded() {}
    // `visit` is shown now; its record, when there is one, is in the bound boxes.
    virtual void visitShown(const ShownVisit &visit) { m_visit = visit; }
    // The tab is in front now.
    virtual void tabShown(Showing) {}
    // Saves what the tab keeps outside the record (a text file); false when
    // something could not be saved, so the visit must stay shown. A failure
    // is told by the tab.
    virtual bool savePending() { return true; }
    // Something was written into the visit on this tab (a box, a text file)
    // that a user would miss if the visit were reached from no list.
    virtual bool holdsContent() const { return false; }
    // The "&Szablon" menu of the window is offered while the tab is in front.
    virtual bool offersTemplates() const { return false; }
    // A command of that menu, for the tab in front.
    virtual void templateCommand(TemplateCommand) {}

    const ShownVisit &shownVisit() const { return m_visit; }

signals:
    // The tab begins to hold something unsaved outside the record. Only one
    // such change waits at a time: the window saves the others' first.
    void pendingStarted();
    // The right button in the tab asks for the "&Szablon" menu at `globalPosition`;
    // with a selection it offers the field commands, without one the template ones.
    void templateMenuRequested(QPoint globalPosition, bool withSelection);

private:
    ShownVisit m_visit;
};
