// The root of the window toolkit's class tree and the run-time library's basics:
// the root object, the string type, the exception base, and the pseudo-random source.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

using String = std::string;

class TObject
{
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // Runs before the destructors of every class in the object's chain, while the
    // whole object still exists (forms raise their destruction event here).
    virtual void BeforeDestruction() {}
    // Runs once the whole object has been constructed (forms raise their creation
    // event here).
    virtual void AfterConstruction() {}

    // Ends the object's life: BeforeDestruction, then the destructors. Free on a null
    // pointer does nothing.
    static void Free(TObject* Object);
};

// A 32-bit boolean: false is stored as 0 and true with all bits set; any non-zero
// value reads as true.
class LongBool
{
public:
    constexpr LongBool(bool Value = false) : FValue(Value ? -1 : 0) {}
    constexpr operator bool() const { return FValue != 0; }
    constexpr std::int32_t Value() const { return FValue; }

private:
    std::int32_t FValue;
};

// Seeds the pseudo-random source from the time of day (UTC milliseconds since
// midnight).
void Randomize();
// A whole number drawn uniformly from 0 to Range - 1; 0 when Range is not positive.
int Random(int Range);
// A real number drawn uniformly from [0, 1).
double Random();

// The seed of the pseudo-random source. Setting it restarts the sequence, so that a
// given seed always yields the same draws.
std::uint64_t GetRandSeed();
void SetRandSeed(std::uint64_t Seed);
