// A strict check of Standard MIDI File bytes, so that only a tune the synthesiser can play reaches it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace thwonk {

// The largest tune file the program reads; the game's tunes are about 15 KB.
constexpr std::size_t maxTuneBytes = 4 * 1024 * 1024;

// Empty when the bytes are a well-formed Standard MIDI File that plays for a while, else what is
// wrong with them, in words. Checks the header, every chunk, every event of every track, an end
// of track closing each track, and at least one sounding note in a tune longer than zero ticks.
std::string midiFault(std::string_view bytes);

} // namespace thwonk
