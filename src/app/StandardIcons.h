#pragma once

#include <QIcon>
#include <QStyle>

class QWidget;

// The style's standard pictures, each decoded once per run: a standard icon
// is a set of PNG files that the style would read again for every button.
QIcon standardIcon(const QWidget *widget, QStyle::StandardPixmap picture);
