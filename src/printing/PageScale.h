#pragma once

// Font sizes and positions of a printout follow the page: a layout written for
// A4 portrait grows on smaller pages and shrinks on taller ones.
namespace PageScale {

// The scale for a page `pageHeightTwips` high. Single precision and 16834 (not
// A4's 16838) on purpose: the printed sizes users know come from exactly this.
float forPageHeight(int pageHeightTwips);

// Rounds to a whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value);

// The size actually set for a nominal size on a page of the given scale.
int scaledFontSize(int nominalSize, float scale);

} // namespace PageScale
