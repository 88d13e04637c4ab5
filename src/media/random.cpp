// The generator and the single-precision draw formulas.
#include "media/random.h"

#include <cmath>

namespace thwonk {

namespace {

// splitmix64's finaliser: a bijection that spreads every input bit over the whole word.
std::uint64_t mix(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// One rounded step at a time; volatile keeps the compiler from fusing or widening them.
std::int16_t scaled(float r, float scale, float offset)
{
    volatile float p = scale * r;
    volatile float s = p + offset;
    return static_cast<std::int16_t>(std::floor(s));
}

} // namespace

void MixingGenerator::reseed(std::uint64_t reading)
{
    // The old state takes part, so the same reading twice gives two different states.
    state_ = mix(state_ ^ mix(reading + 0x9E3779B97F4A7C15ULL));
}

float MixingGenerator::next()
{
    state_ += 0x9E3779B97F4A7C15ULL;
    const std::uint64_t bits = mix(state_) >> 40; // 24 bits: exact in a float
    return static_cast<float>(bits) * (1.0f / 16777216.0f);
}

std::int16_t startTuneOf(float r) { return scaled(r, 16.0f, 0.0f); }
std::int16_t colourOf(float r) { return scaled(r, 4.0f, 1.0f); }
std::int16_t upPeriodOf(float r) { return scaled(r, 2000.0f, 600.0f); }
std::int16_t emptyPeriodOf(float r) { return scaled(r, 3500.0f, 1000.0f); }

} // namespace thwonk
