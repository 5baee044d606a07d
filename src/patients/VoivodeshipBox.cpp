/*
 * Completes a typed voivodeship name and keeps the code box in step with it. The event filter sees
 * each key before the box does and updates the typed length; the edit then reaches textChanged,
 * which completes the name and selects the part that was not typed. Changes made by the code
 * itself run inside withoutSaving, and m_completing stops them from starting another completion.
 */
#include "patients/VoivodeshipBox.h"

#include "app/BoundForm.h"
#include "app/Voivodeship.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

VoivodeshipBox::VoivodeshipBox(QComboBox *box, QLineEdit *codeBox, BoundForm &form, QObject *parent)
    : QObject(parent), m_box(box), m_codeBox(codeBox), m_form(form)
{
    // Needed first: lineEdit() is null until the box is editable.
    m_box->setEditable(true);
    m_box->setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completion would fight the card's type-ahead.
    m_box->setCompleter(nullptr);
    if (m_box->count() == 0)
        m_box->addItems(Voivodeship::names());
    m_box->installEventFilter(this);
    m_box->lineEdit()->installEventFilter(this);
    connect(m_box, &QComboBox::editTextChanged, this, &VoivodeshipBox::textChanged);
    connect(m_box, &QComboBox::activated, this, &VoivodeshipBox::chosen);
}

int VoivodeshipBox::keyCode(const QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Backspace)
        return Voivodeship::BackspaceKey;
    // Tested before the rest because keypad digits share key() with the top row: keypad 7 gives
    // 103, top-row 7 ends as 0.
    if (event->modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10)
        return 112 + (key - Qt::Key_F1);
    // Polish letters are typed on the letter keys (with AltGr).
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isLetter())
        return Qt::Key_A;
    return 0;
}

bool VoivodeshipBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        return keyPressed(static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

bool VoivodeshipBox::caretAtStart() const
{
    const QLineEdit *line = m_box->lineEdit();
    // Typing replaces a selection, so its start counts, not the cursor.
    return (line->hasSelectedText() ? line->selectionStart() : line->cursorPosition()) == 0;
}

bool VoivodeshipBox::keyPressed(const QKeyEvent *event)
{
    const int code = keyCode(event);
    // Must run before the key is handled, while the caret still stands where the key will act.
    m_typedPrefixLength = Voivodeship::typedLengthAfterKey(m_typedPrefixLength, code, caretAtStart());
    if (code != Voivodeship::BackspaceKey)
        return false; // the rule's filter starts the edit, then the box takes the key
    // Backspace empties the whole box; returning true keeps the key from the box.
    m_box->setEditText(QString());
    return true;
}

void VoivodeshipBox::setText(const QString &text)
{
    // Setting an equal text would emit no change signal, so the handler is called directly.
    if (m_box->currentText() == text)
        textChanged(text);
    else
        m_box->setEditText(text);
}

void VoivodeshipBox::textChanged(const QString &text)
{
    if (m_completing || m_form.isLoading())
        return;
    // The old code goes first, so it cannot remain beside a text that matches no voivodeship.
    m_form.withoutSaving([this] { m_codeBox->clear(); });
    const int position = m_completionSuspended ? -1 : Voivodeship::completion(text);
    if (position < 0) {
        m_form.changeMade();
        return;
    }
    // Completed: saved when the box loses the focus.
    const QString name = Voivodeship::names().at(position);
    m_completing = true;
    m_form.withoutSaving([&] {
        m_box->setEditText(name);
        m_codeBox->setText(Voivodeship::code(position));
    });
    // With 3 letters typed of an 11-letter name, the selection starts at 3 and covers 8. The
    // minimum keeps the start inside a shorter name.
    const int kept = qMin(m_typedPrefixLength, int(name.size()));
    m_box->lineEdit()->setSelection(kept, int(name.size()) - kept);
    m_completing = false;
}

void VoivodeshipBox::chosen(int position)
{
    // The row is used as the voivodeship's index, so a list filled beforehand must have the order
    // of Voivodeship::names().
    m_form.withoutSaving([&] { m_codeBox->setText(Voivodeship::code(position)); });
    m_form.changeMade();
}
