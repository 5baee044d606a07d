/*
 * Filters the box's focus and mouse events so that one entry or click warns once. Two flags carry
 * the cause of the focus from FocusIn through the press to the release.
 */
#include "app/TelephoneWarning.h"

#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/AccessLevel.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QWidget>

TelephoneWarning::TelephoneWarning(Program &program, QWidget *box) : QObject(box), m_program(program)
{
    box->installEventFilter(this);
}

QString TelephoneWarning::text()
{
    return QStringLiteral("UWAGA!!! Groźba usunięcia zdjęcia z bazy danych");
}

void TelephoneWarning::warn()
{
    if (m_program.isReadWrite())
        m_program.dialogs().message(text());
}

bool TelephoneWarning::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            m_focusedByMouse = reason == Qt::MouseFocusReason;
            warn();
        }
        break;
    }
    case QEvent::FocusOut:
        m_focusedByMouse = false;
        break;
    // A click that enters the box: FocusIn warns and sets m_focusedByMouse, the press moves it
    // here, the release stays silent. The next click finds it false and warns on release.
    case QEvent::MouseButtonPress:
        // The application gives the focus before the press arrives: the press that did was warned about.
        m_pressGaveFocus = m_focusedByMouse;
        m_focusedByMouse = false;
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_pressGaveFocus)
            warn();
        m_pressGaveFocus = false;
        break;
    default:
        break;
    }
    // The base filter returns false, so the box still handles the event itself.
    return QObject::eventFilter(watched, event);
}
