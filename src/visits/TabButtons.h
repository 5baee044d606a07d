#pragma once

#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

// The small square buttons of the visit tabs and the certificate editor.
// `description` is the button's tooltip and its accessible name.
QToolButton *pictureButton(QWidget *parent, const QString &name, QStyle::StandardPixmap picture,
                           const QString &description, int side = 24);
// The font button: an "A" in place of a picture.
QToolButton *fontButton(QWidget *parent, const QString &name, const QString &description, int side = 24);
