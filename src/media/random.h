// The random draw: a generator reseeded from the time of day, and the four formulas that turn a
// draw into a start tune, a mub colour, an up period and an empty period. No Qt, no clock.
#pragma once

#include <cstdint>

namespace thwonk {

// A source of uniform single-precision values in [0, 1) that is reseeded before every draw.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Mixes a time-of-day reading into the running state.
    virtual void reseed(std::uint64_t reading) = 0;
    // The next value: a multiple of 2^-24 in [0, 1 - 2^-24].
    virtual float next() = 0;
};

// The program's generator. A reseed never resets the state to one that depends on the reading
// alone, so reseeds in the same instant (the nine holes' first draws) still give different values.
class MixingGenerator final : public RandomSource {
public:
    explicit MixingGenerator(std::uint64_t state = 0x2545F4914F6CDD1DULL) : state_(state) {}
    void reseed(std::uint64_t reading) override;
    float next() override;

private:
    std::uint64_t state_;
};

// Each formula is evaluated in single precision, every step rounded: scale * r, then + offset,
// then cut to the whole number at or below. The largest r (1 - 2^-24) therefore gives 5, 2600
// and 4500, where a wider evaluation would give 4, 2599 and 4499.
std::int16_t startTuneOf(float r);   // Int(16 * r): 0..15
std::int16_t colourOf(float r);      // Int(4 * r + 1): 1..4, and 5 for the largest r
std::int16_t upPeriodOf(float r);    // Int(2000 * r + 600) ms
std::int16_t emptyPeriodOf(float r); // Int(3500 * r + 1000) ms

} // namespace thwonk
