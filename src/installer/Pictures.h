#pragma once

#include <QImage>

// The pictures an installation ships: the splash window and the notes tree's icons.
namespace Pictures {

QImage splash();
QImage openFolder();
QImage closedFolder();
QImage leaf();

} // namespace Pictures
