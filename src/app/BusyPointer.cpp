/*
 * Pushes a cursor onto Qt's override stack on construction and pops it on destruction, if one was
 * pushed.
 */
#include "app/BusyPointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

bool hasCursor()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

bool pushCursor(Qt::CursorShape shape)
{
    if (!hasCursor())
        return false;
    QGuiApplication::setOverrideCursor(QCursor(shape));
    return true;
}

void popCursor(bool pushed)
{
    if (pushed && hasCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

BusyPointer::BusyPointer() : m_shown(pushCursor(Qt::WaitCursor)) {}

BusyPointer::~BusyPointer()
{
    popCursor(m_shown);
}

// With no override cursor active nothing is pushed, so widgets keep their own cursor shapes and
// the destructor pops nothing.
NormalPointer::NormalPointer()
    : m_shown(hasCursor() && QGuiApplication::overrideCursor() && pushCursor(Qt::ArrowCursor))
{
}

NormalPointer::~NormalPointer()
{
    popCursor(m_shown);
}
