// Composes printed reports into PDF files as File › Export › Export do PDF
// does: the counting pass, then every page drawn by the view's printing hooks
// on a high-resolution A4 PDF printer.
//
// ReportPdf/N: a project of N calculated offices (the office sample's room N
// times over). LargestReportPdf/D: the largest accepted project a D-th as long
// and wide (LargestProject.h), its areas given figures in place of a run, so
// that every point value is printed; counted_s is the counting pass the print
// dialog waits for, longest_wait_s the longest time the window is not served
// (between two pages, or the counting before the first), which is also the
// longest a stop pressed meanwhile waits for its answer (slowest_page the page
// drawn in it, waits_over_half_s how many are longer); peak_rss_mb the
// process's peak resident memory. LargestReportStop/D/T: its print stopped T
// seconds after it began; answer_s is how long the stop waited. SampleReportPdf/K: the K-th shipped sample,
// every room calculated. With KZEV_BENCH_KEEP_PDF naming a folder, each
// benchmark leaves its PDF there (to compare reports of two builds).
#include "LargestProject.h"
#include "SampleProject.h"

#include "print/ui/SheetComposer.h"
#include "view/CKzevView.h"

#include "WidgetApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double peakResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

std::filesystem::path pdfPath(const std::string& name)
{
    if (const char* keep = std::getenv("KZEV_BENCH_KEEP_PDF"))
        return std::filesystem::path(keep) / (name + ".pdf");
    return std::filesystem::temp_directory_path() / ("kzev_bench_" + name + ".pdf");
}

struct Printed {
    int pages = 0;
    double counted = 0.0;
    double longestWait = 0.0;
    /** The page drawn before the longest wait (0: the counting before the first page). */
    int slowestPage = 0;
    /** The waits over half a second. */
    int longWaits = 0;
};

/** A4 into the PDF file, placed from the paper's edge as File › Export › Export do PDF places it. */
void printInto(QPrinter& printer, const std::filesystem::path& file)
{
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
}

/** Prints the whole report of the document's rooms in their order into the file. */
Printed printReport(CKzevView& view, const CKzevDoc& doc, const std::filesystem::path& file)
{
    std::vector<int> order(doc.m_rooms.size());
    std::iota(order.begin(), order.end(), 0);
    QPrinter printer(QPrinter::HighResolution);
    printInto(printer, file);
    kzev::SheetComposer composer(view, [&order] { return order; });
    view.setPageComposer(&composer);
    Printed printed;
    // The pages counted before the print dialog shows.
    const Clock::time_point countStart = Clock::now();
    (void)view.countPages(printer);
    printed.counted = seconds(Clock::now() - countStart);
    // The print serves the window after each page; before the first it counts the pages again.
    Clock::time_point served = Clock::now();
    const bool done = view.printDocument(printer, false, [&](int page, int) {
        const Clock::time_point now = Clock::now();
        printed.longWaits += seconds(now - served) > 0.5 ? 1 : 0;
        if (seconds(now - served) > printed.longestWait) {
            printed.longestWait = seconds(now - served);
            printed.slowestPage = page > 1 ? page : 0;
        }
        printed.pages = page;
        served = now;
        return true;
    });
    view.setPageComposer(nullptr);
    if (!done)
        printed.pages = -1;
    return printed;
}

void report(benchmark::State& state, CKzevDoc& doc, const std::string& name)
{
    CKzevView view;
    view.setSceneShown(true);
    const std::filesystem::path file = pdfPath(name);
    Printed printed;
    for (auto _ : state) {
        printed = printReport(view, doc, file);
        if (printed.pages < 0)
            state.SkipWithError("nothing was printed");
    }
    state.counters["pages"] = printed.pages;
    state.counters["counted_s"] = printed.counted;
    state.counters["longest_wait_s"] = printed.longestWait;
    state.counters["slowest_page"] = printed.slowestPage;
    state.counters["waits_over_half_s"] = printed.longWaits;
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
    if (!std::getenv("KZEV_BENCH_KEEP_PDF"))
        std::filesystem::remove(file);
}

void ReportPdf(benchmark::State& state)
{
    kzev::bench::widgetApplication();
    const int rooms = static_cast<int>(state.range(0));
    kzev::bench::SampleProject sample("Vzor-kancelar.kzv");
    if (sample.run(true) != kzev::CalcOutcome::Completed) {
        state.SkipWithError("the office did not calculate");
        return;
    }
    CKzevDoc& doc = *sample.doc;
    const CRoom office = doc.m_rooms.front();
    doc.m_rooms.clear();
    for (int k = 1; k <= rooms; ++k) {
        CRoom room = office;
        room.m_number = "1." + std::to_string(100 + k).substr(1);
        doc.m_rooms.push_back(room);
    }
    report(state, doc, "offices_" + std::to_string(rooms));
}

/**
 * Figures in place of a run: every value of every point a smooth hill between
 * 300 and 700 (glare ratings among them), the summaries worked out from them.
 */
void giveFigures(CRoom& room)
{
    for (CWorkSystem& area : room.m_workSystems) {
        const std::size_t rows = static_cast<std::size_t>(std::max(area.m_count2, 1));
        double minimum = 1e300;
        double maximum = -1e300;
        double sum = 0.0;
        for (std::size_t k = 0; k < area.m_points.size(); ++k) {
            const double value = 500.0 + 200.0 * std::sin(0.05 * static_cast<double>(k / rows))
                * std::cos(0.07 * static_cast<double>(k % rows));
            area.m_points[k].m_values.fill(value);
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
            sum += value;
        }
        const double mean = area.m_points.empty() ? 0.0 : sum / static_cast<double>(area.m_points.size());
        area.m_min.fill(minimum);
        area.m_max.fill(maximum);
        area.m_avg.fill(mean);
        area.m_grMin = minimum;
        area.m_grMax = maximum;
        area.m_grAverage = mean;
        area.m_maintenanceRatio = 0.8;
        area.m_resultsStale = 0;
    }
    room.m_resultsValid = 1;
}

void LargestReportPdf(benchmark::State& state)
{
    kzev::bench::widgetApplication();
    const int divisor = static_cast<int>(state.range(0));
    kzev::bench::SampleProject sample("Vzor-hala.kzv");
    CKzevDoc& doc = *sample.doc;
    doc.m_rooms.resize(1);
    kzev::bench::growToLargest(doc, divisor);
    giveFigures(doc.m_rooms.front());
    report(state, doc, "largest_" + std::to_string(divisor));
}

/**
 * The largest project's print stopped a given number of seconds after it began, as the stop button does when the
 * window is served after a page; answer_s is the time from that moment to the print's end.
 */
void LargestReportStop(benchmark::State& state)
{
    kzev::bench::widgetApplication();
    const int divisor = static_cast<int>(state.range(0));
    const double after = static_cast<double>(state.range(1));
    kzev::bench::SampleProject sample("Vzor-hala.kzv");
    CKzevDoc& doc = *sample.doc;
    doc.m_rooms.resize(1);
    kzev::bench::growToLargest(doc, divisor);
    giveFigures(doc.m_rooms.front());
    CKzevView view;
    view.setSceneShown(true);
    const std::filesystem::path file = pdfPath("largest_stopped");
    std::vector<int> order { 0 };
    double answer = 0.0;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printInto(printer, file);
        kzev::SheetComposer composer(view, [&order] { return order; });
        view.setPageComposer(&composer);
        const Clock::time_point start = Clock::now();
        const Clock::time_point pressed = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(after));
        pages = 0;
        (void)view.printDocument(printer, false, [&](int page, int) {
            pages = page;
            return Clock::now() < pressed;
        });
        answer = seconds(Clock::now() - pressed);
        view.setPageComposer(nullptr);
    }
    state.counters["answer_s"] = answer;
    state.counters["pages"] = pages;
    std::filesystem::remove(file);
}

void SampleReportPdf(benchmark::State& state)
{
    kzev::bench::widgetApplication();
    const char* names[] = { "Vzor-kancelar.kzv", "Vzor-hala.kzv", "Vzor-silnice.kzv" };
    const std::string name = names[state.range(0)];
    kzev::bench::SampleProject sample(name);
    CKzevDoc& doc = *sample.doc;
    kzev::LuminaireLists lists { doc.m_luminaires, doc.m_lamps, doc.m_blockPrefix, doc.m_legendKeys,
        doc.m_legendNames, doc.m_manufacturerNumbers, doc.m_manufacturerNames };
    kzev::CalcRunHooks hooks;
    kzev::addRoadPasses(hooks, doc.m_luminaires, doc.m_lamps, kzev::bench::shippedData());
    kzev::CalculationRun calculation(doc, lists, std::move(hooks));
    calculation.m_dataFolder = kzev::bench::shippedData();
    for (std::size_t room = 0; room < doc.m_rooms.size(); ++room) {
        if (calculation.runRoom(room) != kzev::CalcOutcome::Completed) {
            state.SkipWithError("the sample did not calculate");
            return;
        }
    }
    report(state, doc, std::filesystem::path(name).stem().string());
}

BENCHMARK(ReportPdf)->Arg(1)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(LargestReportPdf)->Arg(4)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(LargestReportStop)->Args({ 1, 2 })->Args({ 1, 10 })->Args({ 1, 30 })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(SampleReportPdf)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
