/*
 * Checks that the random numbers repeat for a given seed, stay in range and spread evenly. The
 * seed is state shared by the whole program, so every test sets it before drawing or reading it,
 * and none depends on what ran earlier.
 */
#include <System.hpp>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

std::vector<double> Draws(std::uint64_t Seed)
{
    SetRandSeed(Seed);
    std::vector<double> Result;
    // Both forms of Random take turns, so the comparison covers whole numbers and reals drawn from
    // one seed.
    for (int Index = 0; Index < 50; ++Index)
        Result.push_back(Index % 2 ? Random() : Random(60));
    return Result;
}

TEST(Random, SameSeedSameSequence)
{
    const auto First = Draws(12345);
    // After 50 draws the seed still reads as it was set.
    EXPECT_EQ(GetRandSeed(), 12345u);
    EXPECT_EQ(Draws(12345), First);
    // Seeds a millisecond apart, as two runs of the program get, must not agree.
    EXPECT_NE(Draws(12346), First);
}

TEST(Random, WholeNumbersCoverTheRangeEvenly)
{
    SetRandSeed(7);
    for (int Range : {1, 2, 4, 60, 1000})
        for (int Index = 0; Index < 1000; ++Index) {
            const int Value = Random(Range);
            ASSERT_GE(Value, 0);
            ASSERT_LT(Value, Range);
        }
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);

    // 60000 draws over 60 values: each expected 1000 times, and a fair source stays
    // within six standard deviations (about 190) of that.
    std::array<int, 60> Counts{};
    for (int Index = 0; Index < 60000; ++Index)
        ++Counts[static_cast<std::size_t>(Random(60))];
    for (int Count : Counts) {
        EXPECT_GT(Count, 810);
        EXPECT_LT(Count, 1190);
    }
}

TEST(Random, RealsLieInTheHalfOpenUnitInterval)
{
    SetRandSeed(99);
    // Starting at the opposite ends lets the first draw replace both.
    double Smallest = 1;
    double Largest = 0;
    double Sum = 0;
    constexpr int Count = 100000;
    for (int Index = 0; Index < Count; ++Index) {
        const double Value = Random();
        ASSERT_GE(Value, 0.0);
        ASSERT_LT(Value, 1.0);
        Smallest = std::min(Smallest, Value);
        Largest = std::max(Largest, Value);
        Sum += Value;
    }
    // About 100 of the 100000 draws should fall below 0.001, and as many above 0.999.
    EXPECT_LT(Smallest, 0.001);
    EXPECT_GT(Largest, 0.999);
    EXPECT_NEAR(Sum / Count, 0.5, 0.01);
}

TEST(Random, RandomizeSeedsFromTheTimeOfDay)
{
    Randomize();
    EXPECT_LT(GetRandSeed(), 86400000u);
}

} // namespace
