/*
 * Answers Escape and Enter for a plain window through an event filter that install() puts on it.
 * The filter is a child of the window and is destroyed with it. eventFilter() returns true once it
 * has pressed a button or asked the window to close; other events go on to the window.
 */
#include "app/DialogKeys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMetaClassInfo>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace {

const QString cancelCaption = QStringLiteral("Anuluj");

QPushButton *cancelButtonOf(const QWidget *window)
{
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // The search also finds buttons of windows nested under this one, so window() is compared.
        // "&Anuluj" matches once the mnemonic mark is removed.
        if (button->window() == window && QString(button->text()).remove(QLatin1Char('&')) == cancelCaption)
            return button;
    }
    return nullptr;
}

bool saysEscapeCloses(const QWidget *window)
{
    const QMetaObject *meta = window->metaObject();
    // The lookup covers base classes too, so a subclass inherits the answer.
    const int index = meta->indexOfClassInfo("escapeCloses");
    return index >= 0 && qstrcmp(meta->classInfo(index).value(), "yes") == 0;
}

bool isUsable(const QWidget *button)
{
    return button->isVisible() && button->isEnabled();
}

void press(QAbstractButton *button)
{
    button->click();
}

} // namespace

DialogKeys::DialogKeys(QWidget *window) : QObject(window) {}

void DialogKeys::install(QWidget *window)
{
    if (!window || qobject_cast<QDialog *>(window))
        return;
    window->installEventFilter(new DialogKeys(window));
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window || event->type() != QEvent::KeyPress || window != parent())
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter on the numeric keypad carries KeypadModifier, which would otherwise count as a
    // modifier and stop the key here.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier || key->isAutoRepeat())
        return QObject::eventFilter(watched, event);

    if (key->key() == Qt::Key_Escape) {
        QPushButton *cancel = cancelButtonOf(window);
        if (cancel && isUsable(cancel)) {
            press(cancel);
            return true;
        }
        const Qt::WindowType kind = window->windowType();
        // A cancel button that is hidden or disabled blocks this branch: Escape then neither
        // presses it nor closes the window.
        if (!cancel && (kind == Qt::Dialog || kind == Qt::Tool || saysEscapeCloses(window))) {
            window->close();
            return true;
        }
    } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QWidget *focused = window->focusWidget();
        auto *button = qobject_cast<QAbstractButton *>(focused);
        // Check boxes and radio buttons are QAbstractButton as well, but Enter leaves them alone.
        if (button && (qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)) && isUsable(button)) {
            press(button);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
