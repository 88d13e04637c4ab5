// The program-wide variables that screens share.
#pragma once

#include <cstdint>

namespace thwonk {

// Points of the current game: written by the game screen, read by the game-over screen.
inline std::int16_t score = 0;

// Index 0..16 of the tune that the program last asked to play; 0 until the start-up sets it.
inline std::int16_t curtune = 0;

} // namespace thwonk
