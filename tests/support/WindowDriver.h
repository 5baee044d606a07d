#pragma once

#include "support/ScriptedDialogs.h"

#include <QString>
#include <QWidget>
#include <stdexcept>

// Drives one window as a user would: its boxes found by object name (the
// field name of a bound box), clicked, typed into and left, and the boxes the
// window asks answered through the scripted dialogs.
//
// A box that is not there fails the running test with its name and the
// window's, then stops the test executable (an exception Qt Test does not
// survive): a window without its box has nothing more to test.
class WindowDriver
{
public:
    WindowDriver(QWidget &window, ScriptedDialogs &dialogs) : m_window(window), m_dialogs(&dialogs) {}
    // A driver that only finds, clicks and types; answering a box fails the test.
    explicit WindowDriver(QWidget &window) : m_window(window) {}

    QWidget &window() const { return m_window; }

    // Shown and active, so that focus moves as it does for a user.
    bool show() const;

    template <class T = QWidget>
    T *box(const QString &name) const
    {
        T *found = m_window.findChild<T *>(name);
        if (!found)
            missing(name, T::staticMetaObject.className());
        return found;
    }

    // A left click in the middle of the box, focus given as the pointer gives it.
    void click(const QString &name) const;
    // Enters the box as Tab does, then types `text` one character at a time
    // (Polish letters too).
    void type(const QString &name, const QString &text) const;
    // The focus comes to the box as Tab brings it.
    void enter(const QString &name) const;
    // The focus moves on from the box to the next one that takes it, as Tab
    // moves it (also from a box where Tab would be typed as text).
    void leave(const QString &name) const;

    // The answer of the next box that asks: OK or Cancel, or the text of an
    // input box or a file dialog.
    void answerNextBox(bool ok) const { dialogs().answerConfirm(ok); }
    void answerNextBox(const QString &text) const { dialogs().answerText(text); }
    // The texts of the message boxes shown so far.
    QStringList messages() const { return dialogs().messages(); }

private:
    [[noreturn]] void missing(const QString &name, const char *kind) const;
    ScriptedDialogs &dialogs() const;

    QWidget &m_window;
    ScriptedDialogs *m_dialogs = nullptr;
};
