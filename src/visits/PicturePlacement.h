#pragma once

#include <QSize>

// Where the picture window puts an image and how its scroll bars run, in
// twips: the image centred in the picture area (left and top negative when it
// is larger), a bar for each direction in which it does not fit.
namespace PicturePlacement {

// The picture area of the picture window.
constexpr QSize pictureArea(9255, 6975);

struct Bar {
    bool shown = false;
    int maximum = 0;
    int largeStep = 0;
    int smallStep = 0;
    int value = 0;
};

struct Placement {
    int left = 0;
    int top = 0;
    Bar horizontal;
    Bar vertical;
};

// `image` in `area`, both in twips.
Placement place(QSize area, QSize image);

} // namespace PicturePlacement
