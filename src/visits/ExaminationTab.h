#pragma once

#include "app/SharedTextFile.h"
#include "visits/ExaminationFiles.h"
#include "visits/VisitTab.h"

class AttachedPictures;
class Program;
class QComboBox;
class QTimer;
class QToolButton;
class RichTextEdit;

// One of the visit's examination tabs ("Wywiad", "Badanie fizyk.",
// "Badania dod."): its rich text begun from a template, its print button,
// its fields whose phrases come from the tab's phrase database and, for the
// additional examinations, the chooser of the examination. It remembers
// which visit's (and examination's) text the control shows, so a save always
// goes to the file that text came from; one that finds that file changed by
// another workstation keeps both (SharedTextFile) and shows the file's text.
class ExaminationTab : public VisitTab
{
    Q_OBJECT

public:
    ExaminationTab(Program &program, ExaminationFiles::Text text, QWidget *parent = nullptr);

    ExaminationFiles::Text text() const { return m_text; }
    // The examination chosen now; empty on the other two tabs.
    QString chosenExamination() const;
    QString shownExamination() const { return m_shownExamination; }

    void windowLoaded() override;
    void visitShown(const ShownVisit &visit) override;
    // The additional examinations start from the first one on a tab change,
    // and keep the one chosen when "<" or ">" brings another visit.
    void tabShown(Showing showing) override;
    // The text with unsaved changes, into its visit's file. At the level "1"
    // nothing is saved and the text stays pending.
    bool savePending() override;
    bool holdsContent() const override;
    bool offersTemplates() const override { return true; }
    void templateCommand(TemplateCommand command) override;

    // The attached pictures, on "Badania dod." only; nullptr on the other tabs.
    AttachedPictures *pictures() const { return m_pictures; }

    // The text has changes its file does not have yet.
    bool textPending() const { return m_pending; }
    // A change is saved this long after the last one (a crash loses no more
    // than that), as well as on leaving the text. A save made so that fails
    // says nothing while the user types: leaving the text says so.
    static constexpr int saveDelayMs = 2000;

    // Empties the control and shows the visit's file, else the template (a
    // template that is missing too leaves the text empty). False when the
    // visit's file is there but cannot be read: the control stays empty and
    // no save writes over that file.
    bool load(int visitId, const QString &examination = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString shownVisitFile() const;
    bool textsWritable() const;
    bool write(bool quietly);
    void lockText();
    void textChanged();
    void showText();
    void examinationChosen();
    void saveTemplate();
    void clearText();
    void createField();
    void removeField();
    void fieldActivated();
    void insertPhrase(const QString &phrase);
    void print();

    Program &m_program;
    ExaminationFiles::Text m_text;
    RichTextEdit *m_editor;
    QComboBox *m_chooser = nullptr;
    QToolButton *m_printButton;
    AttachedPictures *m_pictures = nullptr;
    int m_loadedVisit = 0;
    bool m_unreadable = false;
    bool m_pending = false;
    // The message box of a failed save takes the focus from the text: no second save then.
    bool m_saving = false;
    QTimer *m_saveDelay;
    // The visit's file as it was loaded: another workstation's text is never saved over.
    SharedTextFile m_file;
    // A delayed save failed and was logged; said when the text is left.
    bool m_quietFailure = false;
    // The message for a visit\'s file or template that is not RTF; empty when there was none.
    QString m_refusal;
    QString m_shownExamination;
};
