#pragma once

#include <QSize>

// Window geometry is given in twips; 15 twips are one pixel at 96 dpi. Every
// window turns twips into pixels here, rounding to the nearest pixel, so that
// two windows of the same size in twips are the same size on the screen.
constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + 7) / 15 : -((-twips + 7) / 15);
}

constexpr QSize twipsToPixels(int widthTwips, int heightTwips)
{
    return QSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}
