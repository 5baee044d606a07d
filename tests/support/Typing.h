#pragma once

#include <QString>

class QWidget;

// Types text into a widget one character at a time, as a user would. Works for
// Polish letters too, which QTest::keyClicks cannot send in Qt 6.4.
void typeText(QWidget *widget, const QString &text);
