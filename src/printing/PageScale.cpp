/*
 * Scales nominal font sizes to the page height and rounds them; plain arithmetic that keeps no
 * state.
 */
#include "printing/PageScale.h"

#include <cmath>

namespace PageScale {

float forPageHeight(int pageHeightTwips)
{
    // Without a usable height, sizes stay nominal; this also keeps zero out of the division below.
    if (pageHeightTwips <= 0)
        return 1.0f;
    return 16834.0f / float(pageHeightTwips);
}

int roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction > 0.5)
        return int(down) + 1;
    if (fraction < 0.5)
        return int(down);
    return std::fmod(down, 2.0) == 0.0 ? int(down) : int(down) + 1;
}

int scaledFontSize(int nominalSize, float scale)
{
    const float size = float(nominalSize) * scale;
    return roundHalfEven(double(size));
}

} // namespace PageScale
