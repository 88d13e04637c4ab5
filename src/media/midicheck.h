// FluidSynth's own verdict on the bytes of a tune file, before they are played.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace thwonk {

// The largest tune file the program reads. The game's tunes are at most 22 KB; the limit also
// bounds how many events one instant of a tune can hold, and so how long the synthesiser can be
// kept busy by them in one go (about half a second for 256 KiB of notes struck at once).
constexpr std::size_t maxTuneBytes = 256 * 1024;

// Empty when FluidSynth reads the bytes as a tune that plays for a while; else what is wrong, in
// words. The bytes are read by the same library that plays them, on a synthesiser of its own with
// no sound output and no soundfont, and played for a quarter of a second: a tune that FluidSynth
// cannot load, misreads as empty, or that is over at once is refused here, before it can reach
// the player (where SDL_mixer would start a failed tune again and again).
std::string midiFault(std::string_view bytes, int sampleRate = 44100);

} // namespace thwonk
