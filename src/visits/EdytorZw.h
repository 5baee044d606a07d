#pragma once

#include <QWidget>

class Program;
class QLabel;
class QLineEdit;
class QToolButton;
class RichTextEdit;

// The sick-leave certificate editor ("Edytor"): a certificate composed from
// the card's patient and the sick-leave dates of the visit shown, edited,
// given its fonts and printed. Nothing of it is stored: opened while it is
// shown it comes forward with its edits; after it was closed it is composed
// afresh.
class EdytorZw : public QWidget
{
    Q_OBJECT

public:
    // Which text the font button changes: the title, the body, or the
    // closing with the date box.
    enum class FontTarget { Title = 1, Body = 2, Closing = 3 };

    explicit EdytorZw(Program &program);

    // The sick-leave button of the visit window.
    void open();

    FontTarget fontTarget() const { return m_fontTarget; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void compose();
    void applyFonts();
    void centreTitle();
    void chooseFont();
    void print();

    Program &m_program;
    QLineEdit *m_date;
    QLabel *m_title;
    RichTextEdit *m_body;
    RichTextEdit *m_closing;
    QToolButton *m_printButton;
    QToolButton *m_fontButton;
    FontTarget m_fontTarget = FontTarget::Title;
    // The patient the certificate was composed for.
    qint64 m_patientId = 0;
};
