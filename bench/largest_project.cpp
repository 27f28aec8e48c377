// The largest project the program accepts, started as the start button does
// and stopped after the given seconds (30 unless told) as the stop button
// does: the shipped hall grown to 102.4 × 102.4 m, its first plane 1024 ×
// 1024 points (0.1 m apart), 100 × 100 machine boxes (packMachines) and the
// general lighting 256 × 256 luminaires (0.4 m apart); calculation surfaces
// built anew, every core. The application's message pump serves the run; a
// timer due every 10 ms stands for the window's repaints.
//
// longest_unserved_s: the longest time between two turns of that timer while
// the run went on (the window frozen so long); longest_seam_gap_s: the
// longest time between two calls of the message pump seam; answer_s: from the
// stop's moment to the run's return; bar: where the bar stood then (0..1).
// The log line the longest stretch fell under is written to stderr.
#include "CoreApplication.h"
#include "LargestProject.h"
#include "platform/Services.h"
#include "platform/qt/QtMessagePump.h"

#include <QTimer>
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/info.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// The seam's calls, timed, handed on to the application's pump.
class TimedPump final : public kzev::IMessagePump {
public:
    void pump() override
    {
        note();
        m_qt.pump();
    }
    void serve() override
    {
        note();
        m_qt.serve();
    }
    void start() { m_last = Clock::now(); }
    double longestGap = 0.0;

private:
    void note()
    {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, Seconds(now - m_last).count());
        m_last = now;
    }
    kzev::QtMessagePump m_qt;
    Clock::time_point m_last = Clock::now();
};

// The run's log, remembering its last line for the stretches the window waited, and when its first lines came.
class LastLine final : public kzev::ICalcLog {
public:
    void addLine(const std::string& text) override
    {
        line = text;
        if (firstLines.size() < kNoted)
            firstLines.push_back({ Clock::now(), text });
    }
    void addText(const std::string&) override { }
    void clear() override { }
    std::string line;
    static constexpr std::size_t kNoted = 12;
    std::vector<std::pair<Clock::time_point, std::string>> firstLines;
};

// Where the bar stands.
class Bar final : public kzev::IProgress {
public:
    void setProgress(int position, int range) override
    {
        if (range > 0)
            m_range = range;
        if (position >= 0 && m_range > 0)
            share = static_cast<double>(position) / m_range;
    }
    void setText(const std::string&, std::uint32_t) override { }
    void setGradient(std::uint32_t, std::uint32_t) override { }
    void setStatusText(const std::string&) override { }
    double share = 0.0;

private:
    int m_range = 0;
};

// Argument: the seconds after which the stop is asked for.
void LargestProjectStopped(benchmark::State& state)
{
    kzev::bench::coreApplication();
    const auto threads = static_cast<std::size_t>(tbb::info::default_concurrency());
    const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    TimedPump pump;
    LastLine log;
    Bar bar;
    const kzev::ScopedServices installed(kzev::Services { &log, &bar, nullptr, &pump, nullptr, nullptr });
    kzev::bench::SampleProject sample("Vzor-hala.kzv");
    kzev::bench::growToLargest(*sample.doc);
    const auto delay = std::chrono::seconds(state.range(0));

    for (auto _ : state) {
        // The window's repaints: the longest wait between two of them while the run goes on.
        double longestUnserved = 0.0;
        std::string unservedUnder;
        auto lastTurn = Clock::now();
        QTimer window;
        window.setTimerType(Qt::PreciseTimer);
        QObject::connect(&window, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            const double waited = Seconds(now - lastTurn).count();
            if (waited > longestUnserved) {
                longestUnserved = waited;
                unservedUnder = log.line;
            }
            lastTurn = now;
        });
        QTimer stopButton;
        stopButton.setSingleShot(true);
        stopButton.setTimerType(Qt::PreciseTimer);
        QObject::connect(&stopButton, &QTimer::timeout, [] { kzev::setStopRequested(true); });

        const auto start = Clock::now();
        pump.start();
        window.start(10);
        stopButton.start(delay);
        const kzev::CalcOutcome outcome = sample.run(true);
        const auto end = Clock::now();
        window.stop();
        stopButton.stop();
        kzev::setStopRequested(false);
        // The stretch the run ended in counts too.
        if (Seconds(end - lastTurn).count() > longestUnserved) {
            longestUnserved = Seconds(end - lastTurn).count();
            unservedUnder = log.line;
        }
        const double answer = Seconds(end - (start + delay)).count();
        state.SetIterationTime(Seconds(end - start).count());
        state.counters["stopped"] = outcome == kzev::CalcOutcome::Stopped ? 1 : 0;
        state.counters["answer_s"] = answer;
        state.counters["longest_unserved_s"] = longestUnserved;
        state.counters["longest_seam_gap_s"] = pump.longestGap;
        state.counters["bar"] = bar.share;
        std::fprintf(stderr, "longest stretch under \"%s\"; the stop met \"%s\"\n", unservedUnder.c_str(),
            log.line.c_str());
        // How long the steps before the passes took: each line's time from the start.
        for (const auto& [at, text] : log.firstLines)
            std::fprintf(stderr, "%8.3f s  %s\n", Seconds(at - start).count(), text.c_str());
    }
    state.counters["threads"] = static_cast<double>(threads);
}

} // namespace

BENCHMARK(LargestProjectStopped)->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
