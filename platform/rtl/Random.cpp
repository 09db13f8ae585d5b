// The run-time library's pseudo-random source: xoshiro256** with its state spread
// from the 64-bit seed by splitmix64, so that neighbouring seeds (the time of day a
// millisecond apart) still give unrelated sequences.

#include <System.hpp>

#include <windows.h>

#include <array>

namespace {

constexpr std::uint64_t RotateLeft(std::uint64_t Value, int Count)
{
    return (Value << Count) | (Value >> (64 - Count));
}

class Xoshiro256StarStar
{
public:
    constexpr explicit Xoshiro256StarStar(std::uint64_t Seed) : FSeed(Seed)
    {
        std::uint64_t Mix = Seed;
        for (auto& Word : FState) {
            Mix += 0x9E3779B97F4A7C15u;
            std::uint64_t Z = Mix;
            Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9u;
            Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBu;
            Word = Z ^ (Z >> 31);
        }
    }

    constexpr std::uint64_t Next()
    {
        const std::uint64_t Result = RotateLeft(FState[1] * 5, 7) * 9;
        const std::uint64_t Shifted = FState[1] << 17;
        FState[2] ^= FState[0];
        FState[3] ^= FState[1];
        FState[1] ^= FState[2];
        FState[0] ^= FState[3];
        FState[2] ^= Shifted;
        FState[3] = RotateLeft(FState[3], 45);
        return Result;
    }

    constexpr std::uint64_t Seed() const { return FSeed; }

private:
    std::uint64_t FSeed;
    std::array<std::uint64_t, 4> FState{};
};

// The one source of the process, as the run-time library has one; seed 0 until
// someone seeds it.
constinit Xoshiro256StarStar Source(0);

} // namespace

void SetRandSeed(std::uint64_t Seed)
{
    Source = Xoshiro256StarStar(Seed);
}

std::uint64_t GetRandSeed()
{
    return Source.Seed();
}

void Randomize()
{
    SYSTEMTIME Now;
    GetSystemTime(&Now);
    SetRandSeed(((std::uint64_t{Now.wHour} * 60 + Now.wMinute) * 60 + Now.wSecond) * 1000 + Now.wMilliseconds);
}

int Random(int Range)
{
    if (Range <= 0)
        return 0;
    // Lemire's multiply-and-reject: the high half of a 32x32-bit product is uniform
    // on 0..Range-1 once the few low halves that would favour some results are
    // drawn again.
    const auto Bound = static_cast<std::uint32_t>(Range);
    std::uint64_t Product = (Source.Next() >> 32) * Bound;
    if (static_cast<std::uint32_t>(Product) < Bound) {
        const std::uint32_t Threshold = (0u - Bound) % Bound;
        while (static_cast<std::uint32_t>(Product) < Threshold)
            Product = (Source.Next() >> 32) * Bound;
    }
    return static_cast<int>(Product >> 32);
}

double Random()
{
    // The top 53 bits fill a double's mantissa exactly; the result never reaches 1.
    return static_cast<double>(Source.Next() >> 11) * 0x1.0p-53;
}
