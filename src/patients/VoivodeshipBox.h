#pragma once

#include <QObject>

class BoundForm;
class QComboBox;
class QKeyEvent;
class QLineEdit;

// The card's voivodeship box with its type-ahead: the typed beginning is
// completed to the first voivodeship it begins, the code box beside it gets the
// voivodeship's code, and the completed part stays selected so that typing
// goes on over it. The box must be bound to the form with ChangeSaving::ByOwner
// before this is made, so that its key handling comes before the saving rule.
class VoivodeshipBox : public QObject
{
    Q_OBJECT

public:
    VoivodeshipBox(QComboBox *box, QLineEdit *codeBox, BoundForm &form, QObject *parent = nullptr);

    // Letters typed since the box was last emptied or the caret was at its start.
    int typedPrefixLength() const { return m_typedPrefixLength; }
    void resetTypedPrefix() { m_typedPrefixLength = 0; }

    // While a new card is being added there is no type-ahead.
    void setCompletionSuspended(bool suspended) { m_completionSuspended = suspended; }
    bool completionSuspended() const { return m_completionSuspended; }

    // Puts a text into the box as if it had changed there; the type-ahead runs.
    void setText(const QString &text);

    // The key code of the classic keyboard model for a key event: letters 65-90,
    // keypad keys 96-111, F1-F10 112-121, Backspace 8; 0 for other keys.
    static int keyCode(const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(const QKeyEvent *event);
    void textChanged(const QString &text);
    void chosen(int position);
    bool caretAtStart() const;

    QComboBox *m_box;
    QLineEdit *m_codeBox;
    BoundForm &m_form;
    int m_typedPrefixLength = 0;
    bool m_completionSuspended = false;
    bool m_completing = false;
};
