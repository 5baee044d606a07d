#pragma once

#include "app/SharedTextFile.h"
#include "visits/VisitTab.h"

class Program;
class QComboBox;
class QLabel;
class QToolButton;
class RichTextEdit;

// The tab "Badania zlecone": a referral of the visit's patient of the kind
// chosen (or typed) in the chooser, with its heading, requested examinations
// and diagnosis. The heading is kept per visit, the two texts per visit and
// kind; each is written when its control is left, and whatever waits is
// written before another kind, another visit or another tab is shown. The
// tab remembers which visit and kind the texts came from, so a save always
// goes to their own files; one that finds a file changed by another
// workstation keeps both (SharedTextFile) and shows the file's text. A
// reader (level "1") writes nothing and types nothing.
class ReferralTab : public VisitTab
{
    Q_OBJECT

public:
    // Which controls the font button changes; the number of their settings.
    enum class FontTarget { None = 0, Kind = 1, Heading = 2, Texts = 3 };

    explicit ReferralTab(Program &program, QWidget *parent = nullptr);

    void windowLoaded() override;
    void visitShown(const ShownVisit &visit) override;
    void tabShown(Showing showing) override;
    bool savePending() override;
    bool holdsContent() const override;

    FontTarget fontTarget() const { return m_fontTarget; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepare(bool applyFonts);
    void applyFonts();
    void fitHeading();
    void kindChosen(int index);
    void kindTyped(const QString &kind);
    void showTexts(const QString &kind);
    void composeHeading(const QString &kind);
    bool saveHeading();
    void loadText(RichTextEdit *editor, SharedTextFile &shared, const QString &file);
    bool saveText(RichTextEdit *editor, bool *pending, SharedTextFile &shared, const QString &file);
    SharedTextFile::Outcome write(SharedTextFile &shared, const QString &file, const QByteArray &bytes);
    void saveFailed(const QString &file);
    void changedElsewhere(const QString &file, const QString &copy);
    QString examinationsFile() const;
    QString diagnosisFile() const;
    void lockTexts();
    void markPending(bool *pending);
    void chooseFont();
    void print();

    Program &m_program;
    QComboBox *m_kind;
    RichTextEdit *m_heading;
    RichTextEdit *m_examinations;
    QLabel *m_diagnosisLabel;
    RichTextEdit *m_diagnosis;
    QToolButton *m_printButton;
    QToolButton *m_fontButton;

    FontTarget m_fontTarget = FontTarget::None;
    // The visit and kind the controls' texts belong to.
    int m_textVisit = 0;
    QString m_textKind;
    int m_headingVisit = 0;
    bool m_headingPending = false;
    bool m_examinationsPending = false;
    bool m_diagnosisPending = false;
    // The files as they were loaded: another workstation's text is never saved over.
    SharedTextFile m_headingFile;
    SharedTextFile m_examinationsFile;
    SharedTextFile m_diagnosisFile;
    // Files of the texts shown that could not be read: never written over.
    QStringList m_unreadable;
    bool m_filling = false;
    // A failed save's message box takes the focus: no second save from that.
    bool m_saving = false;
};
