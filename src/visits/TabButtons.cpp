/*
 * Makes the fixed-size square tool buttons, owned by the parent widget passed in. The font button
 * is a picture button whose icon is then replaced by a letter.
 */
#include "visits/TabButtons.h"

#include "app/StandardIcons.h"

#include <QToolButton>

QToolButton *pictureButton(QWidget *parent, const QString &name, QStyle::StandardPixmap picture,
                           const QString &description, int side)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(standardIcon(parent, picture));
    button->setToolTip(description);
    button->setAccessibleName(description);
    button->setFixedSize(side, side);
    return button;
}

QToolButton *fontButton(QWidget *parent, const QString &name, const QString &description, int side)
{
    QToolButton *button = pictureButton(parent, name, QStyle::SP_FileDialogListView, description, side);
    // An icon-only tool button shows its text only while it has no icon, so the picture set above
    // must go.
    button->setIcon({});
    button->setText(QStringLiteral("A"));
    return button;
}
