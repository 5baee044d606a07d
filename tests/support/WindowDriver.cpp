/*
 * Turns box names into focus changes, mouse clicks and key events on one window, so its handlers
 * run as they do for a person. Names are looked up through box(), which ends in missing() when
 * nothing matches.
 */
#include "support/WindowDriver.h"

#include "support/Typing.h"

#include <QApplication>
#include <QTest>

bool WindowDriver::show() const
{
    m_window.show();
    m_window.raise();
    QApplication::setActiveWindow(&m_window);
    return QTest::qWaitForWindowActive(&m_window);
}

void WindowDriver::click(const QString &name) const
{
    QTest::mouseClick(box(name), Qt::LeftButton);
}

void WindowDriver::enter(const QString &name) const
{
    box(name)->setFocus(Qt::TabFocusReason);
}

void WindowDriver::type(const QString &name, const QString &text) const
{
    QWidget *target = box(name);
    // A QLineEdit entered by Tab selects its text, so typing replaces it; a box that already has
    // the focus keeps its cursor and selection.
    if (!target->hasFocus())
        target->setFocus(Qt::TabFocusReason);
    typeText(target, text);
}

void WindowDriver::leave(const QString &name) const
{
    QWidget *from = box(name);
    // The focus chain is a ring, so the walk ends back at the starting box. With no other
    // candidate the focus is cleared, and the box still loses it.
    for (QWidget *next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(&m_window) && next->isEnabled()
            && !next->isAncestorOf(from) && next->window() == &m_window) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    from->clearFocus();
}

ScriptedDialogs &WindowDriver::dialogs() const
{
    if (!m_dialogs) {
        QTest::qFail("this window driver was given no dialogs to answer or read", __FILE__, __LINE__);
        throw std::logic_error("window driver without dialogs");
    }
    return *m_dialogs;
}

void WindowDriver::missing(const QString &name, const char *kind) const
{
    const QString text = QStringLiteral("no %1 named \"%2\" in window %3")
                             .arg(QLatin1String(kind), name, m_window.objectName());
    QTest::qFail(qPrintable(text), __FILE__, __LINE__);
    throw std::logic_error(text.toStdString());
}
