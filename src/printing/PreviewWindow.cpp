#include "printing/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QWidget>

namespace PreviewWindow {

QRect geometryOn(const QRect &available)
{
    // Nine tenths each way: the page reads, and the window's frame stays on the screen.
    const QSize size(available.width() * 9 / 10, available.height() * 9 / 10);
    QRect place(QPoint(0, 0), size);
    place.moveCenter(available.center());
    return place;
}

void openLarge(QPrintPreviewDialog &dialog)
{
    const QWidget *owner = dialog.parentWidget() ? dialog.parentWidget() : QApplication::activeWindow();
    QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        dialog.setGeometry(geometryOn(screen->availableGeometry()));
    // The dialog's own "fit width", so that its tool bar shows the mode chosen.
    if (auto *fitWidth = dialog.findChild<QAction *>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
    else if (auto *preview = dialog.findChild<QPrintPreviewWidget *>())
        preview->fitToWidth();
}

} // namespace PreviewWindow
