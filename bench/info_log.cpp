// Feeds the calculation log bar ("Informační oblast") the lines of a long run:
// `InfoLogFill` times a line while the log fills, `InfoLogFull` a line once it
// is full and each new line drops old ones. A line of a run is about 40
// characters, so 3,600 lines fill the edit's 32,767 characters about four times.
#include "app/bars/CInfoBar.h"

#include "WidgetApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include <cstdlib>
#include <string>

namespace {

std::string runLine(int n)
{
    return "Plocha " + std::to_string(n) + " : Stěna " + std::to_string(n % 4 + 1) + " - přímá složka ... ";
}

// A line while the log fills: a fresh bar for every 400 lines (about 16,000 characters).
void InfoLogFill(benchmark::State& state)
{
    kzev::bench::widgetApplication();
    constexpr int kLines = 400;
    for (auto _ : state) {
        state.PauseTiming();
        CInfoBar bar;
        bar.resize(600, 200);
        bar.show();
        state.ResumeTiming();
        for (int n = 0; n < kLines; ++n)
            bar.AddLine(runLine(n));
        benchmark::DoNotOptimize(bar.LogText().size());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["us_per_line"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kLines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A line once the log is full: 3,600 lines into one bar, the last 400 of them timed.
void InfoLogFull(benchmark::State& state)
{
    kzev::bench::widgetApplication();
    constexpr int kFill = 3200;
    constexpr int kLines = 400;
    for (auto _ : state) {
        state.PauseTiming();
        CInfoBar bar;
        bar.resize(600, 200);
        bar.show();
        for (int n = 0; n < kFill; ++n)
            bar.AddLine(runLine(n));
        state.ResumeTiming();
        for (int n = kFill; n < kFill + kLines; ++n)
            bar.AddLine(runLine(n));
        benchmark::DoNotOptimize(bar.LogText().size());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["us_per_line"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kLines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(InfoLogFill)->Unit(benchmark::kMillisecond);
BENCHMARK(InfoLogFull)->Unit(benchmark::kMillisecond);
