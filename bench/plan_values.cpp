// Repaints the plan of a room whose visual-task area holds 1,048,576 computed
// points (1024 × 1024, 5 cm apart) with their values shown, on a 1000 × 700
// window through the application's painter surface. `PlanValues/0`: the whole
// area fitted into the window, where the values are far too close to read;
// `PlanValues/1`: zoomed in until the values stand apart, so only the area's
// corner is in the window (the values 50 px apart, or as far as the zoom goes).
// The second argument 1 draws the points' crosses too, as a plan usually shows them.
//
// `PlanRepaintDeepest`: every layer a plan of results shows (crosses, values, isolines, the summary line)
// at the deepest zoom, scrolled to the area's top left corner; `/0` the million-point area, `/1` an area of
// only the 64 × 64 points around that corner, with the same values: the window shows the same points, so
// the two should cost about the same. `first_paint_ms` is the first repaint there with nothing kept.
//
// `PlanRepaintIsolines`: the same with the isolines alone (no crosses, no values) over a hall's values, a ring
// of every level about each of 400 luminaires, where the walk over a level's lines shows: `/0` the
// million-point area, `/1` an area of only the 32 × 32 points about the corner.
#include "model/CKzevDoc.h"
#include "platform/Services.h"
#include "platform/qt/QtPainterSurface.h"
#include "view/PlanView.h"
#include "view/ResultLayers.h"

#include "WidgetApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {

// The tree's first room is the one shown.
class FirstRoomView final : public kzev::IViewRefresh {
public:
    void fillProjectTree() override {}
    void clearProjectTree() override {}
    void refreshView(int, int) override {}
    void requestLayout() override {}
    std::optional<int> selectedRoom() override { return 0; }
    std::optional<std::pair<int, int>> selectedTaskArea() override { return std::nullopt; }
};

constexpr int kSide = 1024;
constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// The points (i, j) of the large area with i < 64 and j >= kSide - 64: those about its top left corner.
constexpr int kCorner = 64;

// `corner` > 0 keeps only the corner × corner points about the large area's top left corner. `hall` gives the
// values of a hall under a grid of luminaires 2.5 m apart (0 to 1500 lx), every isoline level a ring about
// each of them, in place of a slow swell from 100 to 500 lx.
void fillLargeAreaProject(CKzevDoc& doc, bool crosses, int corner = 0, bool hall = false)
{
    CRoom room;
    room.m_length = 51.5;
    room.m_width = 51.5;
    room.m_lampSystems.clear();
    CViewSettings& s = room.m_viewSettings;
    s.m_draw3D = 0;
    s.m_drawObstacles = 0;
    s.m_drawPoints = crosses ? 1 : 0;
    s.m_luminaires = 0;
    s.m_fillSurfaces = 0;
    s.m_pointLabels = 1;
    CWorkSystem& area = room.m_workSystems.front();
    area.m_origin = CVector { 0.2, 0.2, 0.85 };
    area.m_step1 = CVector { 0.05, 0.0, 0.0 };
    area.m_step2 = CVector { 0.0, 0.05, 0.0 };
    const int count1 = corner > 0 ? corner : kSide;
    const int count2 = corner > 0 ? corner : kSide;
    const int firstJ = kSide - count2;
    area.m_origin.y += 0.05 * firstJ;
    area.m_count1 = count1;
    area.m_count2 = count2;
    area.m_points.resize(static_cast<std::size_t>(count1) * static_cast<std::size_t>(count2));
    for (int i = 0; i < count1; ++i) {
        for (int j = 0; j < count2; ++j) {
            const double value = hall ? 750.0 + 740.0 * std::sin(i * 0.1257) * std::cos((j + firstJ) * 0.1257)
                                      : 300.0 + 200.0 * std::sin(i * 0.01) * std::cos((j + firstJ) * 0.013);
            area.m_points[static_cast<std::size_t>(i) * static_cast<std::size_t>(count2) + static_cast<std::size_t>(j)]
                .value(CPointCalc::kHorizontal) = value;
        }
    }
    area.m_min[CWorkSystem::kSlotHorizontal] = hall ? 10.0 : 100.0;
    area.m_max[CWorkSystem::kSlotHorizontal] = hall ? 1490.0 : 500.0;
    room.m_resultsValid = 1;
    room.m_surfacesUpToDate = 1;
    doc.m_rooms = { room };
}

// The plan of the document on a window picture of kWidth × kHeight, repainted as the view would.
struct PlanWindow {
    explicit PlanWindow(CKzevDoc& doc)
    {
        plan.setDocument(&doc);
        plan.setResultLayers(&layers);
        plan.setSceneShown(true);
    }
    void paint()
    {
        window.fill(Qt::white);
        QPainter painter(&window);
        painter.translate(-scroll.x, -scroll.y);
        kzev::QtPainterSurface surface(painter);
        plan.drawPlan(surface, kWidth, kHeight);
    }

    kzev::ResultLayers layers;
    kzev::PlanView plan;
    QImage window { kWidth, kHeight, QImage::Format_RGB32 };
    // Where the window is scrolled to on the plan.
    kzev::DevicePoint scroll;
};

void PlanValues(benchmark::State& state)
{
    kzev::bench::widgetApplication();
    FirstRoomView view;
    kzev::ScopedServices services({ nullptr, nullptr, nullptr, nullptr, &view, nullptr });
    CKzevDoc doc;
    fillLargeAreaProject(doc, state.range(1) == 1);
    PlanWindow shown(doc);
    kzev::PlanView& plan = shown.plan;
    QImage& window = shown.window;
    kzev::DevicePoint& scroll = shown.scroll;
    const auto paint = [&] { shown.paint(); };
    // Pixels between neighbouring points, taken over a hundred of them.
    const auto pitch = [&] {
        const kzev::DevicePoint a = plan.projection().project(0.2, 0.2, 0.85);
        const kzev::DevicePoint b = plan.projection().project(5.2, 0.2, 0.85);
        return std::abs(b.x - a.x) / 100.0;
    };
    paint();
    // Zoomed in by as many notches as put neighbouring values some 50 pixels apart: the window shows the
    // area's corner.
    if (state.range(0) == 1) {
        const double fitted = std::max(pitch(), 0.01);
        const int notches = static_cast<int>(std::ceil(std::log(50.0 / fitted) / std::log(1.3)));
        for (int notch = 0; notch < notches; ++notch)
            plan.zoomIn({ kWidth, kHeight });
        paint();
        // Scrolled as the view's scroll bars would be to the area's top left corner.
        const kzev::DevicePoint corner = plan.projection().project(0.2, 0.2 + 0.05 * (kSide - 1), 0.85);
        scroll = { corner.x - 50, corner.y - 50 };
        paint();
    }
    for (auto _ : state)
        paint();
    state.counters["pitch_px"] = pitch();
    if (const char* shot = std::getenv("KZEV_BENCH_SHOT"))
        window.save(QString::fromUtf8(shot));
    // How much of the window the values ink: none when they cannot be read.
    int inked = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            inked += window.pixel(x, y) != QColor(Qt::white).rgb() ? 1 : 0;
    }
    state.counters["inked_share"] = static_cast<double>(inked) / (kWidth * kHeight);
    state.counters["plan_width_px"] = plan.totalWidth();
}

} // namespace

namespace {

// Repaints the plan at the deepest zoom, scrolled to the large area's top left corner.
void repaintDeepest(benchmark::State& state, CKzevDoc& doc)
{
    CViewSettings& settings = doc.m_rooms.front().m_viewSettings;
    settings.m_isolines = 1;
    settings.m_isoIlluminance = { "150", "200", "250", "300", "350", "400", "450" };
    PlanWindow shown(doc);
    kzev::PlanView& plan = shown.plan;
    const auto paint = [&] { shown.paint(); };
    paint();
    // As far in as the zoom goes.
    for (int width = 0; width != plan.totalWidth();) {
        width = plan.totalWidth();
        plan.zoomIn({ kWidth, kHeight });
        paint();
    }
    const kzev::DevicePoint corner = plan.projection().project(0.2, 0.2 + 0.05 * (kSide - 1), 0.85);
    shown.scroll = { corner.x - 50, corner.y - 50 };
    // A repaint with nothing kept works every figure out, as every repaint did before they were kept.
    shown.layers = kzev::ResultLayers();
    const auto start = std::chrono::steady_clock::now();
    paint();
    const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
    for (auto _ : state)
        paint();
    state.counters["first_paint_ms"] = first.count();
    if (const char* shot = std::getenv("KZEV_BENCH_SHOT"))
        shown.window.save(QString::fromUtf8(shot));
    state.counters["plan_width_px"] = plan.totalWidth();
}

} // namespace

void PlanRepaintDeepest(benchmark::State& state)
{
    kzev::bench::widgetApplication();
    FirstRoomView view;
    kzev::ScopedServices services({ nullptr, nullptr, nullptr, nullptr, &view, nullptr });
    CKzevDoc doc;
    fillLargeAreaProject(doc, true, state.range(0) == 1 ? kCorner : 0);
    repaintDeepest(state, doc);
}

void PlanRepaintIsolines(benchmark::State& state)
{
    kzev::bench::widgetApplication();
    FirstRoomView view;
    kzev::ScopedServices services({ nullptr, nullptr, nullptr, nullptr, &view, nullptr });
    CKzevDoc doc;
    fillLargeAreaProject(doc, false, state.range(0) == 1 ? 32 : 0, true);
    doc.m_rooms.front().m_viewSettings.m_pointLabels = 0;
    repaintDeepest(state, doc);
}

BENCHMARK(PlanValues)->Args({ 0, 0 })->Args({ 1, 0 })->Args({ 0, 1 })->Args({ 1, 1 })->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlanRepaintDeepest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PlanRepaintIsolines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
