#pragma once

// The occasions a card is sent for: the card's four boxes and the letters
// both speak of them.
enum class Occasion { NewYear, Easter, Christmas, Birthday };
