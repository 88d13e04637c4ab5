// The draw formulas in single precision, and the generator's reseed.
#include "media/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace thwonk;

// Each row: r, then the start tune, colour, up period and empty period it gives.
TEST(Draws, FollowTheSinglePrecisionTable)
{
    struct Row {
        float r;
        int tune, colour, up, empty;
    };
    const float below1 = 1.0f - std::ldexp(1.0f, -23); // 1 - 2^-23
    const float largest = 1.0f - std::ldexp(1.0f, -24); // 1 - 2^-24
    const Row rows[] = {
        {0.0f, 0, 1, 600, 1000},        {0.25f, 4, 2, 1100, 1875},      {0.5f, 8, 3, 1600, 2750},
        {0.75f, 12, 4, 2100, 3625},     {below1, 15, 4, 2599, 4499},    {largest, 15, 5, 2600, 4500},
        {0.0624999925f, 0, 1, 725, 1218}, // just below 1/16; the up period rounds up to 725 in single precision
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.r);
        EXPECT_EQ(startTuneOf(row.r), row.tune);
        EXPECT_EQ(colourOf(row.r), row.colour);
        EXPECT_EQ(upPeriodOf(row.r), row.up);
        EXPECT_EQ(emptyPeriodOf(row.r), row.empty);
    }
}

TEST(Generator, ValuesAreMultiplesOfTwoToTheMinus24InTheUnitInterval)
{
    MixingGenerator generator;
    for (int i = 0; i < 10000; ++i) {
        generator.reseed(static_cast<std::uint64_t>(i) * 1000);
        const float r = generator.next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        const float scaled = r * 16777216.0f;
        ASSERT_EQ(scaled, std::floor(scaled));
    }
}

// The nine holes' first draws come after reseeds that read the same time of day.
TEST(Generator, ReseedsInOneInstantStillGiveDifferentDraws)
{
    MixingGenerator generator;
    std::set<float> draws;
    for (int hole = 0; hole < 9; ++hole) {
        generator.reseed(43'200'000'000ULL);
        draws.insert(generator.next());
    }
    EXPECT_EQ(draws.size(), 9u);
}

TEST(Generator, DrawsSpreadOverTheSixteenStartTunes)
{
    MixingGenerator generator;
    int counts[16] = {};
    for (int i = 0; i < 16000; ++i) {
        generator.reseed(1000 + static_cast<std::uint64_t>(i)); // a clock that moves a microsecond a time
        ++counts[startTuneOf(generator.next())];
    }
    for (int count : counts) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}
