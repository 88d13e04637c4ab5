// The program-wide variables that screens share.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace thwonk {

// Points of the current game: written by the game screen, read by the game-over screen.
inline std::int16_t score = 0;

// Index 0..16 of the tune that the program last asked to play; 0 until the start-up sets it.
inline std::int16_t curtune = 0;

// The game-over screen's working copy of the table, places 1 to 10 at 0 to 9; every visit to
// that screen builds it afresh.
inline std::array<QString, 10> topnames;
inline std::array<std::int16_t, 10> topscores{};

} // namespace thwonk
