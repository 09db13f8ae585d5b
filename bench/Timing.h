// Interleaved timing: every case runs its frame in batches long enough to time, the
// cases taking turns round after round, so that whatever else the machine does falls
// on all of them alike. Time is the thread's processor time (see Timing.cpp). Results
// are medians over the rounds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct TimedCase
{
    std::string Name;
    std::function<bool()> Frame; // false on failure
};

struct Timing
{
    double MedianNs;     // per frame
    double Spread;       // interquartile range over the median
};

struct TimingPlan
{
    int Rounds;
    double BatchNs;      // a batch runs at least this long
    double CaseBudgetNs; // fewer rounds (down to 3) for cases slower than this allows
};

// False, with Error naming the case, if a frame fails.
bool TimeInterleaved(const std::vector<TimedCase>& Cases, const TimingPlan& Plan, std::vector<Timing>& Out,
                     std::string& Error);

} // namespace bench
