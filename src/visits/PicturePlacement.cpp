#include "visits/PicturePlacement.h"

#include <algorithm>

namespace PicturePlacement {

namespace {

// `offset` is the image's left (or top) edge in the area: the bar shows how far
// the image is moved, so its value is the offset turned round.
Bar bar(int areaLength, int imageLength, int offset)
{
    Bar result;
    if (imageLength <= areaLength)
        return result;
    result.shown = true;
    result.maximum = imageLength - areaLength;
    // A step of nothing would leave the bar's arrows doing nothing.
    result.largeStep = std::max(1, result.maximum / 5);
    result.smallStep = std::max(1, result.maximum / 15);
    result.value = std::clamp(-offset, 0, result.maximum);
    return result;
}

} // namespace

Placement place(QSize area, QSize image)
{
    Placement placement;
    placement.left = (area.width() - image.width()) / 2;
    placement.top = (area.height() - image.height()) / 2;
    placement.horizontal = bar(area.width(), image.width(), placement.left);
    placement.vertical = bar(area.height(), image.height(), placement.top);
    return placement;
}

} // namespace PicturePlacement
