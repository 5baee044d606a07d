/*
 * Sends ASCII letters and digits as key clicks and other characters as key events that carry the
 * character itself.
 */
#include "support/Typing.h"

#include <QTest>
#include <QWidget>

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 && ch.isLetterOrNumber())
            QTest::keyClick(widget, char(u));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
