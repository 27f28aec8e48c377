// The largest project the program accepts (LargestProject.h) run with the
// window's own calculation log: the real log bar (CInfoBar, offscreen) takes
// every line, the application's message pump serves the run, and a timer due
// every 10 ms stands for the window's repaints. The stop is asked for, as the
// stop button does, one second into the step the first argument names: 0 the
// preparation (the faces laid out, the bar's count, the marking), 1 the
// surfaces' lines and their direct pass, 2 the reflections. With the second
// argument 1 the project (218 MB) is saved first to a file of the temporary
// folder, as "Uložit před výpočtem" does, with its progress.
//
// wait_<step>_s: the longest time between two turns of the timer while the
// run was in that step (the window frozen so long), wait_saving_s while the
// project was saved, saving_s how long that took; answer_s: from the stop's
// moment to the run's return; lines: how many lines the log was given. The
// log line each longest wait fell under is written to stderr.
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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

enum Step { Preparing, Surfaces, Reflections, Areas, Saving };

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
        step = next;
        stepStart = Clock::now();
    }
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
    void setProgress(int position, int) override
    {
        const auto now = Clock::now();
        if (position == m_position)
            return;
        // A step's stand-still counts from the later of its start and the last move.
        const double still = Seconds(now - std::max(m_moved, m_log.stepStart)).count();
        longest[m_log.step] = std::max(longest[m_log.step], still);
        m_position = position;
        m_moved = now;
    }
    void setText(const std::string&, std::uint32_t) override {}
    void setGradient(std::uint32_t, std::uint32_t) override {}
    void setStatusText(const std::string&) override {}
    std::array<double, 5> longest {};

private:
    const BarLog& m_log;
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
    kzev::bench::growToLargest(*sample.doc);
    const auto stopIn = static_cast<Step>(state.range(0));
    constexpr auto kIntoStep = std::chrono::seconds(1);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kzev-bench-largest.kzv";
    double saving = -1.0;
    decltype(kzev::CalcRunHooks::saveDocument) save;
    if (state.range(1) == 1) {
        save = [&](const std::function<void(double)>& progress) {
            log.enter(Saving);
            const auto start = Clock::now();
            if (!sample.doc->OnSaveDocument(file, progress))
                std::fprintf(stderr, "the project was not saved\n");
            saving = Seconds(Clock::now() - start).count();
            log.enter(Preparing);
        };
    }

    for (auto _ : state) {
        std::array<double, 5> longest {};
        std::array<std::string, 5> under;
        auto lastTurn = Clock::now();
        Clock::time_point stopAt {};
        bool stopped = false;
        QTimer window;
        window.setTimerType(Qt::PreciseTimer);
        QObject::connect(&window, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            if (Seconds(now - lastTurn).count() > longest[log.step]) {
                longest[log.step] = Seconds(now - lastTurn).count();
                under[log.step] = log.line;
            }
            lastTurn = now;
            if (!stopped && log.step == stopIn && now - log.stepStart >= kIntoStep) {
                stopped = true;
                stopAt = now;
                kzev::setStopRequested(true);
            }
        });
        log.enter(Preparing);
        const auto start = Clock::now();
        window.start(10);
        const kzev::CalcOutcome outcome = sample.run(true, save);
        const auto end = Clock::now();
        window.stop();
        kzev::setStopRequested(false);
        longest[log.step] = std::max(longest[log.step], Seconds(end - lastTurn).count());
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
    ->ArgsProduct({ { 0, 1, 2 }, { 0 } })
    ->Args({ 0, 1 })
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
