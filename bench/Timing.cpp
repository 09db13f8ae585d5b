#include "Timing.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

namespace bench {
namespace {

// The thread's own processor time, not the wall clock: on a machine shared with other
// work, the time the benchmark spends waiting for a core is not counted against any case.
// What the other work does to the caches and the memory bus still is; taking turns
// spreads that over all cases alike.
// A browser has no such clock; there it is the wall clock (in tenths of a millisecond).
double ThreadNs()
{
    timespec Now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now) != 0)
        clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<double>(Now.tv_sec) * 1e9 + static_cast<double>(Now.tv_nsec);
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

double Quantile(std::vector<double> Values, double Fraction)
{
    if (Values.empty())
        return std::nan("");
    std::sort(Values.begin(), Values.end());
    const double Position = Fraction * static_cast<double>(Values.size() - 1);
    const auto Low = static_cast<std::size_t>(Position);
    const std::size_t High = std::min(Low + 1, Values.size() - 1);
    const double Weight = Position - static_cast<double>(Low);
    return Values[Low] * (1.0 - Weight) + Values[High] * Weight;
}

double Median(std::vector<double> Values)
{
    return Quantile(std::move(Values), 0.5);
}

bool TimeInterleaved(const std::vector<TimedCase>& Cases, const TimingPlan& Plan, std::vector<Timing>& Out,
                     std::string& Error)
{
    // Frames each, to warm caches and learn how many frames make a batch: a run of one,
    // then runs twice as long until one lasts a millisecond, which even a coarse clock
    // (a browser's ticks in tenths of a millisecond) tells well enough.
    std::vector<int> Batch(Cases.size());
    double Slowest = 0.0;
    for (std::size_t K = 0; K < Cases.size(); ++K) {
        double Once = 0.0;
        for (int Count = 1;; Count *= 2) {
            Once = TimeBatch(Cases[K], Count);
            if (Once < 0.0) {
                Error = Cases[K].Name + ": a frame failed";
                return false;
            }
            if (Once * Count >= 1e6 || Count >= (1 << 20))
                break;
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
        const double Mid = Median(S);
        Out.push_back({Mid, (Quantile(S, 0.75) - Quantile(S, 0.25)) / Mid});
    }
    return true;
}

} // namespace bench
