// How a run started from the window's toolbar shares its work among the
// threads, against the same run without the window: the shipped hall tiled
// N × N (LargeHall.h, 5 × 5 unless told otherwise), its surfaces built anew,
// computed once. `WindowRun` opens the hall in the program's real window
// (offscreen unless a display is asked for), tiles it and clicks the start
// button of the calculation toolbar with the mouse, the application's own
// message pump, log and views serving the window through the run;
// `HeadlessRun` computes the same hall without a window. The CPU time each
// thread of the process spent during the run is read from
// /proc/self/task/*/stat: `calling_cpu_s` the thread that started the run (the
// window's thread), `worker_cpu_s` the mean of the other threads that worked
// (over 0.1 s), `worker_max_cpu_s` the busiest of them, `workers` how many,
// and `calling_per_worker` the calling thread's time over a worker's mean.
// Each thread's figure is printed too.
//
//   bench_window_run_threads [--tiles=N] [benchmark options]
#include "LargeHall.h"
#include "WidgetApplication.h"

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "platform/ProfileStore.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QTreeWidgetItem>

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCalcToolbar = 187;
constexpr int kStart = 32834;

int g_tiles = 5;

// CPU seconds of each thread of the process, by its id.
std::map<long, double> threadSeconds()
{
    std::map<long, double> seconds;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return seconds;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the name, which is in parentheses and may hold spaces.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(line.substr(close + 2));
        std::vector<std::string> field;
        for (std::string f; fields >> f && field.size() < 13;)
            field.push_back(f);
        if (field.size() < 13)
            continue;
        // utime and stime are the 14th and 15th fields of the line, the 12th and 13th after the name.
        seconds[std::atol(entry->d_name)] = (std::atof(field[11].c_str()) + std::atof(field[12].c_str())) / tick;
    }
    closedir(tasks);
    return seconds;
}

// What the threads spent between two readings, printed and set as counters.
void report(benchmark::State& state, const char* what, const std::map<long, double>& before,
    const std::map<long, double>& after, long calling)
{
    double callingSeconds = 0.0;
    std::vector<double> workers;
    for (const auto& [id, total] : after) {
        const auto earlier = before.find(id);
        const double spent = total - (earlier != before.end() ? earlier->second : 0.0);
        if (id == calling)
            callingSeconds = spent;
        else if (spent > 0.1)
            workers.push_back(spent);
        if (id == calling || spent > 0.1)
            std::printf("%s: thread %ld%s %.2f CPU-s\n", what, id, id == calling ? " (calling)" : "", spent);
    }
    double sum = 0.0;
    for (const double w : workers)
        sum += w;
    const double mean = workers.empty() ? 0.0 : sum / static_cast<double>(workers.size());
    state.counters["calling_cpu_s"] = callingSeconds;
    state.counters["worker_cpu_s"] = mean;
    state.counters["worker_max_cpu_s"] = workers.empty() ? 0.0 : *std::max_element(workers.begin(), workers.end());
    state.counters["workers"] = static_cast<double>(workers.size());
    state.counters["calling_per_worker"] = mean > 0.0 ? callingSeconds / mean : 0.0;
}

long threadId()
{
    return static_cast<long>(syscall(SYS_gettid));
}

void WindowRun(benchmark::State& state)
{
    kzev::bench::widgetApplication();
    auto settings = std::make_unique<kzev::MemoryProfileStore>();
    settings->setInt("Main", "ViewProjectDialog", 0);
    kzev::installProfileStore(std::move(settings));
    CKzevApp::installPlatformServices();
    CKzevApp app;
    const std::string hall = kzev::bench::shippedData() / "Vzor-hala.kzv";
    if (!app.InitInstance({ "--nologo", QString::fromStdString(hall) }, true)) {
        state.SkipWithError("the hall did not open");
        return;
    }
    CMainFrame& frame = *app.frame();
    frame.resize(1280, 800);
    frame.activateWindow();
    if (!QTest::qWaitForWindowExposed(&frame)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    CKzevDoc& doc = *kzev::theDocument();
    doc.m_saveBeforeCalc = 0;
    kzev::bench::tileHall(doc, g_tiles, g_tiles);
    // The hall chosen in the project tree, as the user picks the room to compute.
    CProjectTree& tree = *frame.projectTree();
    QTreeWidgetItem* room = tree.roomItem(0);
    if (room) {
        tree.scrollToItem(room);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(room).center());
    }
    QToolBar* bar = frame.toolBar(kCalcToolbar);
    QWidget* start = bar ? bar->widgetForAction(frame.commandAction(kStart)) : nullptr;
    if (!start || !QTest::qWaitFor([&] { return start->isEnabled(); })) {
        state.SkipWithError("the start button is not offered");
        return;
    }
    for (auto _ : state) {
        doc.m_rooms.at(0).m_surfacesUpToDate = 0;
        const auto before = threadSeconds();
        // The run returns with the click: it serves the window from within.
        QTest::mouseClick(start, Qt::LeftButton);
        const auto after = threadSeconds();
        report(state, "window", before, after, threadId());
    }
    if (doc.m_rooms.at(0).m_resultsValid == 0)
        state.SkipWithError("the run did not complete");
    app.ExitInstance();
}

void HeadlessRun(benchmark::State& state)
{
    kzev::bench::SampleProject sample("Vzor-hala.kzv");
    kzev::bench::tileHall(*sample.doc, g_tiles, g_tiles);
    for (auto _ : state) {
        const auto before = threadSeconds();
        if (sample.run(true) != kzev::CalcOutcome::Completed)
            state.SkipWithError("the run did not complete");
        const auto after = threadSeconds();
        report(state, "headless", before, after, threadId());
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--tiles=", 8) == 0)
            g_tiles = std::max(std::atoi(argv[i] + 8), 1);
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    const std::string tiles = "/tiles:" + std::to_string(g_tiles) + "x" + std::to_string(g_tiles);
    benchmark::RegisterBenchmark(("WindowRun" + tiles).c_str(), WindowRun)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark(("HeadlessRun" + tiles).c_str(), HeadlessRun)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
