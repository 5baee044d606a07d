#pragma once

#include <QRect>

class QPrintPreviewDialog;

// The print preview opens large enough to read a page: most of the screen it
// opens on, centred, the page fitted to the width.
namespace PreviewWindow {

// The place of the preview on a screen whose free area is `available`.
QRect geometryOn(const QRect &available);
// Gives `dialog` that place (on the screen of the active window) and the
// width of the page before it shows.
void openLarge(QPrintPreviewDialog &dialog);

} // namespace PreviewWindow
