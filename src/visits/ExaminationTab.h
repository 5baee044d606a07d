#pragma once

#include "visits/ExaminationFiles.h"

#include <QWidget>

class QComboBox;
class QToolButton;
class RichTextEdit;

// One of the visit's examination tabs ("Wywiad", "Badanie fizyk.",
// "Badania dod."): its rich text, its print button and, for the additional
// examinations, the chooser of the examination. It remembers which visit's
// (and examination's) text the control shows, so a save always goes to the
// file that text came from.
class ExaminationTab : public QWidget
{
    Q_OBJECT

public:
    ExaminationTab(ExaminationFiles::Text text, QWidget *parent = nullptr);

    ExaminationFiles::Text text() const { return m_text; }
    RichTextEdit *editor() const { return m_editor; }
    // The chooser of "Badania dod."; nullptr on the other two tabs.
    QComboBox *chooser() const { return m_chooser; }
    QToolButton *printButton() const { return m_printButton; }
    // The examination chosen now; empty on the other two tabs.
    QString chosenExamination() const;

    // Empties the control and shows the visit's file, else the template (a
    // template that is missing too leaves the text empty). False when the
    // visit's file is there but cannot be read: the control stays empty and
    // saveToVisit() refuses, so the file is never written over.
    bool load(const QString &appDir, int visitId, const QString &examination);
    bool isUnreadable() const { return m_unreadable; }
    // After load(): the message for a visit's file or template that is not
    // RTF and was not shown; empty when there was none.
    QString refusal() const { return m_refusal; }
    // The file of the visit shown, for messages.
    QString shownVisitFile(const QString &appDir) const;
    int shownVisit() const { return m_shownVisit; }
    QString shownExamination() const { return m_shownExamination; }

    // The whole text into the file of the visit (and examination) it was
    // loaded for, replacing it in one step; false when it cannot be written.
    bool saveToVisit(const QString &appDir);
    // The whole text as the template of the tab (of the examination shown).
    bool saveAsTemplate(const QString &appDir);

private:
    ExaminationFiles::Text m_text;
    RichTextEdit *m_editor;
    QComboBox *m_chooser = nullptr;
    QToolButton *m_printButton;
    int m_shownVisit = 0;
    bool m_unreadable = false;
    QString m_refusal;
    QString m_shownExamination;
};
