// Times the whole run of a large hall (the shipped hall enlarged, LargeHall.h;
// ten times its floor unless told otherwise; --multiple=1 is the shipped hall
// as it is; --tiles=N is the shipped hall tiled N × N), its calculation
// surfaces built and lit anew as in a project's first run, on one thread and
// on every core, and prints the speed-up. The counter peak_rss_mb is the
// process's peak resident memory when the benchmark ended (that of the runs
// before it included: filter one thread count out for its own figure).
//
// --boxes=N packs the shipped hall with N × N machines (packMachines) and runs
// it on every core only, stopped --bounce-seconds (30) after its first bounce
// began, as a user stops a run too long to wait for: peak_rss_mb is then the
// peak of the run so far, peak_before_bounce_mb that when the bounce began,
// turns the surfaces the bounces reached by then.
//
// --packed=N packs it so and runs it whole on every core: cpu_s is the
// process's CPU time of the run, element_pairs the pairs of surface elements
// its bounces exchange light between (elements of a mode squared, times the
// bounces, over the modes), cpu_ns_per_pair the CPU time a pair cost.
//
//   bench_large_hall [--multiple=N | --tiles=N | --boxes=N [--bounce-seconds=S] | --packed=N] [benchmark options]
#include "LargeHall.h"

#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <tbb/global_control.h>
#include <tbb/info.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::size_t surfaceElements(const CRoom& room)
{
    std::size_t count = 0;
    for (const CLampState& mode : room.m_modes) {
        for (const CWorkSystem& surface : mode.m_surfaces)
            count += surface.m_points.size();
    }
    return count;
}

std::size_t obstacleCount(const CRoom& room)
{
    std::size_t count = 0;
    for (const CXSystem& system : room.m_obstacleSystems)
        count += static_cast<std::size_t>(std::max(system.m_count1, 0)) * static_cast<std::size_t>(std::max(system.m_count2, 0));
    return count;
}

double peakResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The pairs of surface elements the bounces of a run exchange light between.
double elementPairs(const CRoom& room)
{
    double pairs = 0.0;
    for (const CLampState& mode : room.m_modes) {
        double elements = 0.0;
        for (const CWorkSystem& surface : mode.m_surfaces)
            elements += static_cast<double>(surface.m_points.size());
        pairs += elements * elements * std::max(room.m_iterations, 0);
    }
    return pairs;
}

// The hall: enlarged `multiple` times, tiled `tiles` × `tiles` when tiles > 0, or packed with
// boxes × boxes machines when boxes > 0 (stopped bounceSeconds into its bounces).
struct HallSize {
    int multiple = 10;
    int tiles = 0;
    int boxes = 0;
    int bounceSeconds = 30;
    bool whole = false; // the packed hall run to its end
    int shelving = 0;   // rows and bays of see-through shelving, when above 0
    double transmittance = 0.5;
};

// The run's log, watched for the first bounce: from then on a watcher stops the run after the
// given time, as the stop button would, and the peak so far is noted.
class BounceWatch final : public kzev::ICalcLog {
public:
    explicit BounceWatch(int seconds)
        : m_seconds(seconds)
        , m_firstBounce(kzev::formatC(kzev::loadString(61713).c_str(), 1)) // "Odraz %d ... "
        , m_watcher([this] { watch(); })
    {
    }
    ~BounceWatch() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_wake.notify_all();
        m_watcher.join();
        kzev::setStopRequested(false);
    }
    BounceWatch(const BounceWatch&) = delete;
    BounceWatch& operator=(const BounceWatch&) = delete;

    void addLine(const std::string& text) override
    {
        if (text != m_firstBounce)
            return;
        const std::lock_guard lock(m_mutex);
        if (m_bounceBegan)
            return;
        m_bounceBegan = true;
        m_peakBefore = peakResidentMegabytes();
        m_began = std::chrono::steady_clock::now();
        m_wake.notify_all();
    }
    // The run writes a surface's number as the bounce takes its turn.
    void addText(const std::string&) override { ++m_turns; }
    void clear() override { }

    [[nodiscard]] int turns() const { return m_turns; }

    [[nodiscard]] bool bounceBegan() const
    {
        const std::lock_guard lock(m_mutex);
        return m_bounceBegan;
    }
    [[nodiscard]] double peakBefore() const
    {
        const std::lock_guard lock(m_mutex);
        return m_peakBefore;
    }
    [[nodiscard]] std::chrono::steady_clock::time_point began() const
    {
        const std::lock_guard lock(m_mutex);
        return m_began;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_over || m_bounceBegan; });
        if (m_over)
            return;
        if (!m_wake.wait_for(lock, std::chrono::seconds(m_seconds), [this] { return m_over; }))
            kzev::setStopRequested(true);
    }

    int m_seconds;
    std::string m_firstBounce;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bounceBegan = false;
    bool m_over = false;
    int m_turns = 0;
    double m_peakBefore = 0.0;
    std::chrono::steady_clock::time_point m_began;
    std::thread m_watcher;
};

// The hall packed with machines, on every core, stopped some seconds into its bounces.
void packedHallRun(benchmark::State& state, HallSize size, int threads)
{
    const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
    kzev::bench::SampleProject sample("Vzor-hala.kzv");
    kzev::bench::packMachines(*sample.doc, size.boxes);
    double before = 0.0;
    double toBounce = 0.0;
    int turns = 0;
    for (auto _ : state) {
        BounceWatch watch(size.bounceSeconds);
        const kzev::ScopedServices installed(kzev::Services { &watch, nullptr, nullptr, nullptr, nullptr, nullptr });
        const auto start = std::chrono::steady_clock::now();
        const kzev::CalcOutcome outcome = sample.run(true);
        if (!watch.bounceBegan() || outcome == kzev::CalcOutcome::Failed) {
            state.SkipWithError("the run ended before its bounces were stopped");
            break;
        }
        before = watch.peakBefore();
        turns = watch.turns();
        toBounce = std::chrono::duration<double>(watch.began() - start).count();
    }
    const CRoom& room = sample.doc->m_rooms[0];
    std::size_t surfaces = 0;
    for (const CLampState& mode : room.m_modes)
        surfaces += mode.m_surfaces.size();
    state.counters["threads"] = threads;
    state.counters["obstacles"] = static_cast<double>(obstacleCount(room));
    state.counters["surfaces"] = static_cast<double>(surfaces);
    state.counters["elements"] = static_cast<double>(surfaceElements(room));
    state.counters["seconds_to_bounce"] = toBounce;
    state.counters["turns"] = turns;
    state.counters["peak_before_bounce_mb"] = before;
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
}

// A digest of every figure of the room's areas and calculation surfaces, bit for bit: two runs
// that print the same computed the same.
std::uint64_t resultsDigest(const CRoom& room)
{
    std::uint64_t digest = 14695981039346656037ull;
    const auto add = [&](const CWorkSystem& system) {
        for (const CPointCalc& point : system.m_points) {
            for (const double value : point.m_values) {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &value, sizeof bits);
                digest = (digest ^ bits) * 1099511628211ull;
            }
        }
    };
    for (const CWorkSystem& area : room.m_workSystems)
        add(area);
    for (const CLampState& mode : room.m_modes) {
        for (const CWorkSystem& surface : mode.m_surfaces)
            add(surface);
    }
    return digest;
}

// The hall packed with machines or filled with shelving, run whole on every core.
void packedHallWhole(benchmark::State& state, HallSize size)
{
    kzev::bench::SampleProject sample("Vzor-hala.kzv");
    if (size.shelving > 0)
        kzev::bench::packShelving(*sample.doc, size.shelving, size.transmittance);
    else
        kzev::bench::packMachines(*sample.doc, size.boxes);
    double cpu = 0.0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        if (sample.run(true) != kzev::CalcOutcome::Completed)
            state.SkipWithError("the run did not complete");
        cpu += processCpuSeconds() - start;
    }
    const CRoom& room = sample.doc->m_rooms[0];
    const double pairs = elementPairs(room);
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["obstacles"] = static_cast<double>(obstacleCount(room));
    state.counters["elements"] = static_cast<double>(surfaceElements(room));
    state.counters["element_pairs"] = pairs;
    state.counters["cpu_s"] = cpu / runs;
    state.counters["cpu_ns_per_pair"] = pairs > 0.0 ? 1e9 * cpu / runs / pairs : 0.0;
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
    std::fprintf(stderr, "results digest %016llx\n", static_cast<unsigned long long>(resultsDigest(room)));
}

void largeHallRun(benchmark::State& state, HallSize size, int threads)
{
    const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
    kzev::bench::SampleProject sample("Vzor-hala.kzv");
    if (size.tiles > 0)
        kzev::bench::tileHall(*sample.doc, size.tiles, size.tiles);
    else if (size.multiple > 1)
        kzev::bench::enlargeHall(*sample.doc, size.multiple);
    for (auto _ : state) {
        if (sample.run(true) != kzev::CalcOutcome::Completed)
            state.SkipWithError("the run did not complete");
    }
    const CRoom& room = sample.doc->m_rooms[0];
    std::size_t points = 0;
    for (const CWorkSystem& area : room.m_workSystems)
        points += area.m_points.size();
    std::size_t luminaires = 0;
    for (const CLampSystem& system : room.m_lampSystems)
        luminaires += system.m_luminaires.size();
    state.counters["threads"] = threads;
    state.counters["luminaires"] = static_cast<double>(luminaires);
    state.counters["points"] = static_cast<double>(points);
    state.counters["elements"] = static_cast<double>(surfaceElements(room));
    state.counters["obstacles"] = static_cast<double>(obstacleCount(room));
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
}

// Keeps the mean wall-clock time of each run, by its thread count, for the speed-up.
class SpeedUpReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const auto threads = static_cast<int>(run.counters.at("threads").value);
            Mean& mean = m_seconds[threads];
            mean.sum += run.real_accumulated_time / static_cast<double>(run.iterations);
            ++mean.count;
        }
    }

    void summarise() const
    {
        const auto one = m_seconds.find(1);
        for (const auto& [threads, mean] : m_seconds) {
            const double seconds = mean.sum / mean.count;
            std::printf("%2d thread(s): %.3f s", threads, seconds);
            if (one != m_seconds.end() && threads != 1)
                std::printf(", speed-up %.2f over one thread", (one->second.sum / one->second.count) / seconds);
            std::printf("\n");
        }
    }

private:
    struct Mean {
        double sum = 0.0;
        int count = 0;
    };
    std::map<int, Mean> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    HallSize size;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--multiple=", 11) == 0)
            size.multiple = std::max(std::atoi(argv[i] + 11), 1);
        else if (std::strncmp(argv[i], "--tiles=", 8) == 0)
            size.tiles = std::max(std::atoi(argv[i] + 8), 1);
        else if (std::strncmp(argv[i], "--boxes=", 8) == 0)
            size.boxes = std::max(std::atoi(argv[i] + 8), 1);
        else if (std::strncmp(argv[i], "--packed=", 9) == 0) {
            size.boxes = std::max(std::atoi(argv[i] + 9), 1);
            size.whole = true;
        } else if (std::strncmp(argv[i], "--bounce-seconds=", 17) == 0)
            size.bounceSeconds = std::max(std::atoi(argv[i] + 17), 1);
        else if (std::strncmp(argv[i], "--shelving=", 11) == 0)
            size.shelving = std::max(std::atoi(argv[i] + 11), 1);
        else if (std::strncmp(argv[i], "--transmittance=", 16) == 0)
            size.transmittance = std::clamp(std::atof(argv[i] + 16), 0.0, 1.0);
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    const int cores = tbb::info::default_concurrency();
    if (size.shelving > 0) {
        char transmittance[32];
        std::snprintf(transmittance, sizeof transmittance, "%g", size.transmittance);
        const std::string name = "ShelvingHallRun/shelving:" + std::to_string(size.shelving) + "x"
            + std::to_string(size.shelving) + "x4/transmittance:" + transmittance + "/threads:" + std::to_string(cores);
        benchmark::RegisterBenchmark(name.c_str(), packedHallWhole, size)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    if (size.boxes > 0) {
        // One run of the packed hall: whole, or stopped some seconds into its bounces.
        const std::string boxes = "boxes:" + std::to_string(size.boxes) + "x" + std::to_string(size.boxes);
        const std::string threads = "/threads:" + std::to_string(cores);
        benchmark::internal::Benchmark* run = size.whole
            ? benchmark::RegisterBenchmark(("PackedHallRun/" + boxes + threads).c_str(), packedHallWhole, size)
            : benchmark::RegisterBenchmark(
                ("PackedHallBounce/" + boxes + "/seconds:" + std::to_string(size.bounceSeconds) + threads).c_str(),
                packedHallRun, size, cores);
        run->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    for (const int threads : { 1, cores }) {
        const std::string hall = size.tiles > 0 ? "tiles:" + std::to_string(size.tiles) + "x" + std::to_string(size.tiles)
                                                : "multiple:" + std::to_string(size.multiple);
        const std::string name = "LargeHallRun/" + hall + "/threads:" + std::to_string(threads);
        benchmark::RegisterBenchmark(name.c_str(), largeHallRun, size, threads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (cores == 1)
            break;
    }
    SpeedUpReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summarise();
    benchmark::Shutdown();
    return 0;
}
