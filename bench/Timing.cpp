#include "Timing.h"

#include <algorithm>
#include <ctime>

namespace bench {
namespace {

// The thread's own processor time, not the wall clock: on a machine shared with other
// work, the time the benchmark spends waiting for a core is not counted against any case.
// What the other work does to the caches and the memory bus still is; taking turns
// spreads that over all cases alike.
double ThreadNs()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) * 1e9 + static_cast<double>(Now.tv_nsec);
}

double Median(std::vector<double> Values, double Fraction)
{
    std::sort(Values.begin(), Values.end());
    const double Position = Fraction * static_cast<double>(Values.size() - 1);
    const auto Low = static_cast<std::size_t>(Position);
    const std::size_t High = std::min(Low + 1, Values.size() - 1);
    const double Weight = Position - static_cast<double>(Low);
    return Values[Low] * (1.0 - Weight) + Values[High] * Weight;
}

// Runs Count frames; the time per frame in ns, or a negative value on failure.
double TimeBatch(const TimedCase& Case, int Count)
{
    const double Start = ThreadNs();
    for (int I = 0; I < Count; ++I)
        if (!Case.Frame())
            return -1.0;
    return (ThreadNs() - Start) / Count;
}

} // namespace

bool TimeInterleaved(const std::vector<TimedCase>& Cases, const TimingPlan& Plan, std::vector<Timing>& Out,
                     std::string& Error)
{
    // One frame each to warm caches and learn how many frames make a batch.
    std::vector<int> Batch(Cases.size());
    double Slowest = 0.0;
    for (std::size_t K = 0; K < Cases.size(); ++K) {
        const double Once = TimeBatch(Cases[K], 1);
        if (Once < 0.0) {
            Error = Cases[K].Name + ": a frame failed";
            return false;
        }
        Batch[K] = std::max(1, static_cast<int>(Plan.BatchNs / std::max(Once, 1.0)));
        Slowest = std::max(Slowest, Once * Batch[K]);
    }
    const int Affordable = static_cast<int>(Plan.CaseBudgetNs / std::max(Slowest, 1.0));
    const int Rounds = std::max(3, std::min(Plan.Rounds, Affordable));

    std::vector<std::vector<double>> Samples(Cases.size());
    for (int Round = 0; Round < Rounds; ++Round) {
        // Each round starts with another case, so none always runs first.
        for (std::size_t Turn = 0; Turn < Cases.size(); ++Turn) {
            const std::size_t K = (Turn + static_cast<std::size_t>(Round)) % Cases.size();
            const double Ns = TimeBatch(Cases[K], Batch[K]);
            if (Ns < 0.0) {
                Error = Cases[K].Name + ": a frame failed";
                return false;
            }
            Samples[K].push_back(Ns);
        }
    }
    Out.clear();
    for (const std::vector<double>& S : Samples) {
        const double Mid = Median(S, 0.5);
        Out.push_back({Mid, (Median(S, 0.75) - Median(S, 0.25)) / Mid});
    }
    return true;
}

} // namespace bench
