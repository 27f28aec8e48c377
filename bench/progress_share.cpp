// How the calculation's bar follows a long run: the shipped hall tiled N × N
// (LargeHall.h) computed once on every core, its surfaces built anew, with a
// progress sink that notes when each bar position was set. Counters: the run's
// seconds, the second the bar first reached 99 %, and the share of the run the
// bar then still had ahead (the lower, the better it followed the work), and
// the share the bar showed half-way through the run.
//
// BarOfPackedHall/N packs the shipped hall's machines N × N (LargeHall.h) and
// runs it on one thread, so that the process's CPU time is the run's work:
// counter largest_gap is the largest distance between the bar and the share of
// the run's CPU time spent when it was set, over the run's bar positions.
//
//   bench_progress_share --benchmark_filter=BarOfTiledHall/3
//   bench_progress_share --benchmark_filter=BarOfPackedHall/10
#include "LargeHall.h"

#include "platform/Services.h"

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

namespace {

class TimedProgress final : public kzev::IProgress {
public:
    using Clock = std::chrono::steady_clock;
    void setProgress(int position, int range) override
    {
        if (range > 0)
            m_range = range;
        if (position < 0 || m_range <= 0)
            return;
        const auto now = Clock::now();
        shown.emplace_back(now, static_cast<double>(position) / m_range);
        cpu.emplace_back(static_cast<double>(std::clock()) / CLOCKS_PER_SEC, static_cast<double>(position) / m_range);
        if (!reached99 && position * 100LL >= 99LL * m_range)
            reached99 = now;
    }
    /** The share the bar showed at the moment. */
    [[nodiscard]] double shownAt(Clock::time_point moment) const
    {
        double share = 0.0;
        for (const auto& [when, value] : shown) {
            if (when > moment)
                break;
            share = value;
        }
        return share;
    }
    void setText(const std::string&, std::uint32_t) override {}
    void setGradient(std::uint32_t, std::uint32_t) override {}
    void setStatusText(const std::string&) override {}
    std::optional<Clock::time_point> reached99;
    std::vector<std::pair<Clock::time_point, double>> shown;
    /** The process's CPU seconds and the bar's share at each position set. */
    std::vector<std::pair<double, double>> cpu;

private:
    int m_range = 0;
};

void BarOfTiledHall(benchmark::State& state)
{
    const int tiles = static_cast<int>(state.range(0));
    kzev::bench::SampleProject sample("Vzor-hala.kzv");
    if (tiles > 1)
        kzev::bench::tileHall(*sample.doc, tiles, tiles);
    double run = 0.0;
    double at99 = 0.0;
    double atHalf = 0.0;
    for (auto _ : state) {
        TimedProgress progress;
        const kzev::ScopedServices scope(kzev::Services { nullptr, &progress, nullptr, nullptr, nullptr, nullptr });
        const auto start = TimedProgress::Clock::now();
        if (sample.run(true) != kzev::CalcOutcome::Completed)
            state.SkipWithError("the run did not complete");
        const auto end = TimedProgress::Clock::now();
        run = std::chrono::duration<double>(end - start).count();
        at99 = std::chrono::duration<double>(progress.reached99.value_or(end) - start).count();
        atHalf = progress.shownAt(start + (end - start) / 2);
    }
    state.counters["run_s"] = run;
    state.counters["bar_99_at_s"] = at99;
    state.counters["bar_at_half_run"] = atHalf;
    state.counters["share_after_99"] = run > 0.0 ? (run - at99) / run : 0.0;
}

void BarOfPackedHall(benchmark::State& state)
{
    const tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    kzev::bench::SampleProject sample("Vzor-hala.kzv");
    kzev::bench::packMachines(*sample.doc, static_cast<int>(state.range(0)));
    double largestGap = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        TimedProgress progress;
        const kzev::ScopedServices scope(kzev::Services { nullptr, &progress, nullptr, nullptr, nullptr, nullptr });
        const double start = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
        if (sample.run(true) != kzev::CalcOutcome::Completed)
            state.SkipWithError("the run did not complete");
        cpuSeconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC - start;
        largestGap = 0.0;
        for (const auto& [at, bar] : progress.cpu) {
            if (cpuSeconds > 0.0)
                largestGap = std::max(largestGap, std::abs(bar - (at - start) / cpuSeconds));
        }
    }
    state.counters["cpu_s"] = cpuSeconds;
    state.counters["largest_gap"] = largestGap;
}

} // namespace

BENCHMARK(BarOfPackedHall)->Arg(10)->Arg(20)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BarOfTiledHall)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kSecond)->Iterations(1);
