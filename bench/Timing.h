// Interleaved timing: every case runs its frame in batches long enough to time, the
// cases taking turns round after round, so that whatever else the machine does falls
// on all of them alike. Time is the thread's processor time (see Timing.cpp), or the
// wall clock in a browser. Results are medians over the rounds.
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

// The value a Fraction of the way from the least of Values to the greatest, between two
// neighbours where it falls between them; NaN for no values.
double Quantile(std::vector<double> Values, double Fraction);
double Median(std::vector<double> Values);

// False, with Error naming the case, if a frame fails.
bool TimeInterleaved(const std::vector<TimedCase>& Cases, const TimingPlan& Plan, std::vector<Timing>& Out,
                     std::string& Error);

} // namespace bench
