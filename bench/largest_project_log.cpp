// The largest project the program accepts (LargestProject.h) run with the
// window's own calculation log: the real log bar (CInfoBar, offscreen) takes
// every line, the application's message pump serves the run, and a timer due
// every 10 ms stands for the window's repaints. The stop is asked for, as the
// stop button does, one second into the step the first argument names: 0 the
// preparation (the faces laid out, the bar's count, the marking), 1 the
// surfaces' lines and their direct pass, 2 the reflections. With the second
// argument 1 the project (218 MB) is saved first to a file of the temporary
// folder, as "Uložit před výpočtem" does, with its progress. The third
// argument, when given, is growToLargest's divisor (4: the hall a quarter as
// long and wide at the same densities); the first argument 5 asks for no stop,
// so that the run goes through to its end.
//
// wait_<step>_s: the longest time between two turns of the timer while the
// run was in that step (the window frozen so long), wait_saving_s while the
// project was saved, saving_s how long that took; answer_s: from the stop's
// moment to the run's return; lines: how many lines the log was given. The
// log line each longest wait fell under is written to stderr. Unstopped, stderr
// also gives the bar's position against the run's time (a line a second) and,
// at the end of each step of the run, the share of the bar then shown against
// the share of the run's time spent; bar_to_time_worst is the largest factor
// between the two over the steps' ends (1: the bar's speed even through the run).
#include "LargestProject.h"
#include "app/bars/CInfoBar.h"
#include "model/CKzevDoc.h"
#include "platform/Services.h"
#include "platform/qt/QtMessagePump.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/info.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

enum Step { Preparing, Surfaces, Reflections, Areas, Saving, None };
constexpr std::array<const char*, 5> kStepNames { "preparation", "surfaces' direct pass", "reflections", "areas",
    "saving" };

// The log bar, as the frame carries the log service out on it, telling which step the run is in.
class BarLog final : public kzev::ICalcLog {
public:
    explicit BarLog(CInfoBar& bar)
        : m_bar(bar)
    {
    }
    void addLine(const std::string& text) override
    {
        ++lines;
        line = text;
        m_bar.AddLine(text);
        if (text.starts_with("Režim "))
            enter(Surfaces);
        else if (text == "  Výpočet odražené složky ..." && step == Surfaces)
            enter(Reflections);
        else if (text.starts_with("Výpočet místa úkolu"))
            enter(Areas);
    }
    void addText(const std::string& text) override { m_bar.AddText(text); }
    void clear() override { m_bar.Clear(); }

    void enter(Step next)
    {
        if (onEnter && next != step)
            onEnter(step);
        step = next;
        stepStart = Clock::now();
    }
    // Told the step that ends as the next begins.
    std::function<void(Step ended)> onEnter;
    Step step = Preparing;
    Clock::time_point stepStart = Clock::now();
    long lines = 0;
    std::string line;

private:
    CInfoBar& m_bar;
};

// The bar's position, telling how long it stood still at most in each step.
class StillBar final : public kzev::IProgress {
public:
    explicit StillBar(const BarLog& log)
        : m_log(log)
    {
    }
    void setProgress(int position, int range) override
    {
        const auto now = Clock::now();
        if (range > 0)
            m_range = range;
        if (position == m_position)
            return;
        if (position >= 0 && m_range > 0)
            shown = static_cast<double>(position) / m_range;
        // A step's stand-still counts from the later of its start and the last move.
        const double still = Seconds(now - std::max(m_moved, m_log.stepStart)).count();
        longest[m_log.step] = std::max(longest[m_log.step], still);
        m_position = position;
        m_moved = now;
    }
    void setText(const std::string&, std::uint32_t) override {}
    void setGradient(std::uint32_t, std::uint32_t) override {}
    void setStatusText(const std::string&) override {}
    std::array<double, 6> longest {};
    // The share of its range the bar last showed.
    double shown = 0.0;

private:
    const BarLog& m_log;
    int m_range = 0;
    int m_position = -1;
    Clock::time_point m_moved = Clock::now();
};

void LargestProjectWithLog(benchmark::State& state)
{
    const auto threads = static_cast<std::size_t>(tbb::info::default_concurrency());
    const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    CInfoBar bar;
    bar.resize(600, 200);
    bar.show();
    BarLog log(bar);
    kzev::QtMessagePump pump;
    StillBar still(log);
    const kzev::ScopedServices installed(kzev::Services { &log, &still, nullptr, &pump, nullptr, nullptr });
    kzev::bench::SampleProject sample("Vzor-hala.kzv");
    kzev::bench::growToLargest(*sample.doc, state.range(2) > 0 ? static_cast<int>(state.range(2)) : 1);
    const auto stopIn = static_cast<Step>(state.range(0));
    constexpr auto kIntoStep = std::chrono::seconds(1);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kzev-bench-largest.kzv";
    double saving = -1.0;
    decltype(kzev::CalcRunHooks::saveDocument) save;
    if (state.range(1) >= 1) {
        save = [&](const std::function<void(double)>& progress) {
            log.enter(Saving);
            const auto start = Clock::now();
            if (!sample.doc->OnSaveDocument(file, progress))
                std::fprintf(stderr, "the project was not saved\n");
            saving = Seconds(Clock::now() - start).count();
            log.enter(Preparing);
        };
    }

    // Started twice, as a user does: the second start, measured, with what the first run left in memory and its
    // file saved. The first is stopped a second into the surfaces' direct pass (the largest project's whole run takes
    // an hour), so that its calculation surfaces, laid out, are saved with the rest.
    if (state.range(1) == 2) {
        QTimer first;
        QObject::connect(&first, &QTimer::timeout, [&log] {
            if (log.step == Surfaces && Clock::now() - log.stepStart >= std::chrono::seconds(1))
                kzev::setStopRequested(true);
        });
        first.start(10);
        const auto start = Clock::now();
        const kzev::CalcOutcome outcome = sample.run(true, save);
        first.stop();
        kzev::setStopRequested(false);
        std::fprintf(stderr, "the first start ended in %.1f s (outcome %d), its save took %.2f s\n",
            Seconds(Clock::now() - start).count(), static_cast<int>(outcome), saving);
    }

    for (auto _ : state) {
        std::array<double, 6> longest {};
        double savingWaitFrom = 0.0;
        std::array<std::string, 6> under;
        auto lastTurn = Clock::now();
        Clock::time_point stopAt {};
        bool stopped = false;
        // Each step's end: which step, when, and the bar's share then.
        struct StepEnd {
            Step step;
            Clock::time_point at;
            double bar;
        };
        std::vector<StepEnd> ends;
        Clock::time_point runStart {};
        Clock::time_point clicked {};
        log.onEnter = [&](Step ended) {
            if (ended == Saving) {
                runStart = Clock::now();
                ends.clear();
            } else if (ended != None) {
                ends.push_back({ ended, Clock::now(), still.shown });
            }
        };
        double lastSecond = -1.0;
        QTimer window;
        window.setTimerType(Qt::PreciseTimer);
        QObject::connect(&window, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            if (Seconds(now - lastTurn).count() > longest[log.step]) {
                longest[log.step] = Seconds(now - lastTurn).count();
                under[log.step] = log.line;
                if (log.step == Saving)
                    savingWaitFrom = Seconds(lastTurn - clicked).count();
            }
            lastTurn = now;
            if (const double second = std::floor(Seconds(now - runStart).count()); second > lastSecond && stopIn == None
                && log.step != Saving) {
                lastSecond = second;
                std::fprintf(stderr, "at %.0f s the bar at %.4f (%s)\n", second, still.shown, kStepNames[log.step]);
            }
            // The second start is stopped once saved: its run goes no further than the first one's.
            const bool second = state.range(1) == 2 && log.step == Surfaces;
            if (!stopped && ((log.step == stopIn && now - log.stepStart >= kIntoStep) || second)) {
                stopped = true;
                stopAt = now;
                kzev::setStopRequested(true);
            }
        });
        log.enter(None);
        log.enter(Preparing);
        const auto start = Clock::now();
        runStart = start;
        clicked = start;
        window.start(10);
        const kzev::CalcOutcome outcome = sample.run(true, save);
        const auto end = Clock::now();
        window.stop();
        kzev::setStopRequested(false);
        longest[log.step] = std::max(longest[log.step], Seconds(end - lastTurn).count());
        log.enter(None);
        log.onEnter = nullptr;
        // The bar's share at each step's end against the share of the run's time spent by then.
        double worst = 1.0;
        const double runSeconds = Seconds(end - runStart).count();
        for (const StepEnd& stepEnd : ends) {
            const double time = Seconds(stepEnd.at - runStart).count() / std::max(runSeconds, 1e-9);
            const double factor = std::max(stepEnd.bar, 1e-6) / std::max(time, 1e-6);
            worst = std::max({ worst, factor, 1.0 / factor });
            std::fprintf(stderr, "%s ended at %.1f s: time %.4f, bar %.4f (bar/time %.2f)\n",
                kStepNames[stepEnd.step], Seconds(stepEnd.at - runStart).count(), time, stepEnd.bar, factor);
        }
        if (stopIn == None && outcome == kzev::CalcOutcome::Completed)
            state.counters["bar_to_time_worst"] = worst;
        state.counters["run_s"] = runSeconds;
        state.SetIterationTime(Seconds(end - start).count());
        state.counters["stopped"] = outcome == kzev::CalcOutcome::Stopped ? 1 : 0;
        state.counters["answer_s"] = stopped ? Seconds(end - stopAt).count() : -1.0;
        state.counters["wait_preparing_s"] = longest[Preparing];
        state.counters["wait_surfaces_s"] = longest[Surfaces];
        state.counters["wait_reflections_s"] = longest[Reflections];
        state.counters["lines"] = static_cast<double>(log.lines);
        state.counters["bar_still_surfaces_s"] = still.longest[Surfaces];
        state.counters["bar_still_reflections_s"] = still.longest[Reflections];
        if (save) {
            state.counters["wait_saving_s"] = longest[Saving];
            state.counters["saving_s"] = saving;
            state.counters["wait_saving_from_s"] = savingWaitFrom;
        }
        std::fprintf(stderr, "the stop met \"%s\"; the longest waits under \"%s\", \"%s\", \"%s\"\n",
            bar.LogText().substr(bar.LogText().rfind('\n') + 1).c_str(), under[Preparing].c_str(),
            under[Surfaces].c_str(), under[Reflections].c_str());
    }
    state.counters["threads"] = static_cast<double>(threads);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

} // namespace

BENCHMARK(LargestProjectWithLog)
    ->ArgsProduct({ { 0, 1, 2 }, { 0 }, { 1 } })
    ->Args({ 0, 1, 1 })
    ->Args({ 5, 0, 4 })
    ->Args({ 5, 1, 4 })
    ->Args({ 0, 2, 1 })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The application lives in main, not in a static: a bar that was shown leaves the application input devices that
// must go before the exit's own clean-up, or the program crashes on its way out.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
