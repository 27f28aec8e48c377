#include "view/ResultLayers.h"

#include "calc/IsolineTracer.h"
#include "calc/ResultShading.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "model/CRoom.h"
#include "model/ResultSummary.h"
#include "model/ResultValues.h"
#include "view/PlanPens.h"
#include "view/PointsInReach.h"
#include "view/StrokeBatch.h"

#include <algorithm>
#include <cstdlib>

namespace kzev {

namespace {

// The room-surface areas of the mode; a mode the room does not have shows mode 0.
const std::vector<CWorkSystem>* surfacesOfMode(const CRoom& room, int mode)
{
    if (room.m_modes.empty())
        return nullptr;
    const std::size_t index = mode >= 0 && static_cast<std::size_t>(mode) < room.m_modes.size()
        ? static_cast<std::size_t>(mode)
        : 0;
    return &room.m_modes[index].m_surfaces;
}

DevicePoint project(const PlanView& plan, const CVector& point)
{
    return plan.projection().project(point.x, point.y, point.z);
}

// The summary as one row when it fits the width, else broken at its wide gaps into as few rows as fit.
std::vector<std::string> fitSummaryRows(IDrawSurface& surface, const std::string& text, int width)
{
    if (width <= 0 || surface.textExtent(text).cx <= width)
        return { text };
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t gap = text.find("  "); gap != std::string::npos; gap = text.find("  ", start)) {
        std::size_t end = gap;
        while (end < text.size() && text[end] == ' ')
            ++end;
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    words.push_back(text.substr(start));
    std::vector<std::string> rows;
    std::string row;
    for (const std::string& word : words) {
        if (!row.empty() && surface.textExtent(row + word).cx > width) {
            rows.push_back(row);
            row.clear();
        }
        row += word;
    }
    if (!row.empty())
        rows.push_back(row);
    return rows;
}

ResultLayers::Box rightBelowBox(DevicePoint at, TextSize extent)
{
    return { at.x, at.y, at.x + extent.cx, at.y + extent.cy };
}

ResultLayers::Box centredBox(DevicePoint at, TextSize extent)
{
    return { at.x - extent.cx / 2, at.y, at.x + extent.cx - extent.cx / 2, at.y + extent.cy };
}

// Whether any of the isoline within the box can come into the window.
bool shownOn(const PlanView& plan, const IsolineGrid& grid, const GridBox& box, const DeviceRect& visible)
{
    const CVector corner = grid.roomPoint(box.lowU, box.lowV);
    const DeviceRect bounds = plan.projection().boundsOf(
        corner, grid.roomPoint(box.highU, box.lowV) - corner, grid.roomPoint(box.lowU, box.highV) - corner);
    return bounds.left <= visible.right && visible.left <= bounds.right && bounds.top <= visible.bottom
        && visible.top <= bounds.bottom;
}

// The stretches of the level that can come into the window, in drawing order (all of them on a page).
std::vector<StretchPlace> shownStretches(
    const PlanView& plan, const IsolineGrid& grid, const TracedLevel& traced, const std::optional<DeviceRect>& visible)
{
    if (visible)
        return traced.tree.find([&](const GridBox& box) { return shownOn(plan, grid, box, *visible); });
    std::vector<StretchPlace> all;
    for (std::size_t l = 0; l < traced.stretches.size(); ++l) {
        for (std::size_t s = 0; s < traced.stretches[l].size(); ++s)
            all.push_back({ l, s });
    }
    return all;
}

void writeLabel(const PlanView& plan, IDrawSurface& surface, const ValueLabel& label)
{
    const DevicePoint at = project(plan, label.at);
    surface.textOut(at.x, at.y, label.text);
}

// Values whose neighbours along a row or a column stand within half a value's width and height print over
// each other: none of them can be read at this zoom. (Values that only touch are still written: an area of
// a million points is never zoomed further apart than that.)
bool valuesReadable(const PlanView& plan, const CWorkSystem& area, TextSize label)
{
    const CVector centre = area.PointPosition(area.m_count1 / 2, area.m_count2 / 2);
    const DevicePoint at = project(plan, centre);
    const auto crowded = [&](const CVector& step, std::int32_t count) {
        if (count < 2)
            return false;
        const DevicePoint next = project(plan, centre + step);
        return 2 * std::abs(next.x - at.x) < label.cx && 2 * std::abs(next.y - at.y) < label.cy;
    };
    return !crowded(area.m_step1, area.m_count1) && !crowded(area.m_step2, area.m_count2);
}

// The values of an area that the surface can show: none when they cannot be read at this zoom, else those
// whose text reaches into the window or page; the others are not even visited, as a large area has a
// million of them.
std::vector<ValueLabel> shownPointLabels(
    const PlanView& plan, IDrawSurface& surface, const AreaResults& results, const AreaFigures& figures)
{
    const CWorkSystem& area = results.area();
    if (!area.HasUsableGrid())
        return pointValueLabels(results);
    const auto [minimum, maximum] = figures.valueRange();
    const TextSize low = surface.textExtent(formatAreaValue(area, minimum));
    const TextSize high = surface.textExtent(formatAreaValue(area, maximum));
    const TextSize label { std::max({ low.cx, high.cx, 1 }), std::max({ low.cy, high.cy, 1 }) };
    if (!valuesReadable(plan, area, label))
        return {};
    const std::optional<DeviceRect> visible = surface.visibleBounds();
    const GridWindow whole { 0, area.m_count1, 0, area.m_count2 };
    if (!visible)
        return pointValueLabels(results, figures.valueRange(), whole, [](const CVector&) { return true; });
    // A value hangs beside its point (below it on the screen, above it on a page whose y grows upwards).
    const DeviceRect reach { visible->left - label.cx, visible->top - label.cy, visible->right + label.cx,
        visible->bottom + label.cy };
    return pointValueLabels(results, figures.valueRange(), pointsInReach(plan.projection(), area, reach),
        [&](const CVector& at) { return reach.contains(project(plan, at)); });
}

} // namespace

void ResultLayers::drawSurfaceFill(PlanView& plan, IDrawSurface& surface, int mode)
{
    const CRoom* room = plan.room();
    const CViewSettings* settings = plan.viewSettings();
    const std::vector<CWorkSystem>* surfaces = room ? surfacesOfMode(*room, mode) : nullptr;
    if (!surfaces || !settings)
        return;
    const std::vector<FalseColourCell> cells = falseColourCells(*surfaces, settings->m_viewCode);
    if (cells.empty())
        return;
    const Pen previous = surface.pen();
    surface.selectPen(Pen { PenStyle::None, 0, 0 });
    std::vector<DevicePoint> corners(4);
    for (const FalseColourCell& cell : cells) {
        for (std::size_t k = 0; k < 4; ++k)
            corners[k] = project(plan, cell.corners[k]);
        surface.selectBrush(cell.colour);
        surface.polygon(corners);
    }
    surface.selectBrush(std::nullopt);
    surface.selectPen(previous);
}

void ResultLayers::drawSurfaceValues(PlanView& plan, IDrawSurface& surface, int mode)
{
    const CRoom* room = plan.room();
    const CViewSettings* settings = plan.viewSettings();
    const std::vector<CWorkSystem>* surfaces = room ? surfacesOfMode(*room, mode) : nullptr;
    if (!surfaces || !settings)
        return;
    surface.setTextAlign(TextAlign::Center);
    for (const CWorkSystem& area : *surfaces) {
        if (surfaceLeftOutInView(area.m_surfaceKind, settings->m_viewCode))
            continue;
        for (const ValueLabel& label : surfaceValueLabels(area, m_surfaceLuminance))
            writeLabel(plan, surface, label);
    }
    surface.setTextAlign(TextAlign::Left);
}

void ResultLayers::beginDrawing()
{
    // Only the areas of the last drawing keep their figures: a room switched away from gives its memory back.
    std::erase_if(m_figures, [&](const auto& entry) { return !m_used.contains(entry.first); });
    m_used.clear();
}

AreaFigures& ResultLayers::figuresOf(const AreaResults& results)
{
    const CWorkSystem* area = &results.area();
    AreaFigures& figures = m_figures[area];
    figures.update(results);
    m_used.insert(area);
    return figures;
}

std::vector<ResultLayers::Box> ResultLayers::valueBoxes(PlanView& plan, IDrawSurface& surface, int mode)
{
    std::vector<Box> boxes;
    const CRoom* room = plan.room();
    if (!room)
        return boxes;
    for (std::size_t k = 0; k < room->m_workSystems.size(); ++k) {
        int slot = 0;
        const CWorkSystem& area = plan.areaSource(k, slot);
        const std::optional<AreaResults> results = plan.areaResults(k, area);
        if (!results || plan.IsWorkSystemShown(area) == 0 || !plan.areaPassesRoomFilter(k, area, mode))
            continue;
        for (const ValueLabel& label : shownPointLabels(plan, surface, *results, figuresOf(*results)))
            boxes.push_back(rightBelowBox(project(plan, label.at), surface.textExtent(label.text)));
    }
    return boxes;
}

void ResultLayers::drawPointValues(PlanView& plan, IDrawSurface& surface, int mode)
{
    const CRoom* room = plan.room();
    if (!room)
        return;
    // Each value hangs to the right below its point, clear of the point's cross and glare marks.
    surface.setTextAlign(TextAlign::Left | TextAlign::Top);
    surface.setTextColour(kLabelBlack);
    for (std::size_t k = 0; k < room->m_workSystems.size(); ++k) {
        int slot = 0;
        const CWorkSystem& area = plan.areaSource(k, slot);
        surface.selectPen(slot == 1 ? PlanPens::kFixed[1] : PlanPens::kFixed[0]);
        const std::optional<AreaResults> results = plan.areaResults(k, area);
        if (!results || plan.IsWorkSystemShown(area) == 0 || !plan.areaPassesRoomFilter(k, area, mode))
            continue;
        for (const ValueLabel& label : shownPointLabels(plan, surface, *results, figuresOf(*results))) {
            surface.setTextColour(label.colour);
            writeLabel(plan, surface, label);
        }
    }
    surface.setTextColour(kLabelBlack);
    surface.setTextAlign(TextAlign::Left);
}

void ResultLayers::drawIsolines(PlanView& plan, IDrawSurface& surface, int mode)
{
    const CRoom* room = plan.room();
    if (!room || !plan.viewSettings())
        return;
    // Labels of the lines keep clear of the values written at the points and of each other.
    const CViewSettings& settings = *plan.viewSettings();
    m_taken = settings.m_pointLabels == 1 ? valueBoxes(plan, surface, mode) : std::vector<Box>();
    // Nor do they go under the luminaires' length labels along the room's walls, drawn over them later.
    if (settings.m_luminaires == 1 && settings.m_luminaireCoordinates == 1) {
        for (const DeviceRect& box : plan.lengthLabelBoxes(surface))
            m_taken.push_back({ box.left, box.top, box.right, box.bottom });
    }
    // Nor under the summary line in the top left corner of the screen, drawn over them later too (in several
    // rows on a plan zoomed far out); a page has none.
    if (!plan.pageOutput()) {
        for (const SummaryRow& row : summaryRows(plan, surface, mode))
            m_taken.push_back(row.box);
    }
    for (std::size_t k = 0; k < room->m_workSystems.size(); ++k) {
        int slot = 0;
        const CWorkSystem& area = plan.areaSource(k, slot);
        const std::optional<AreaResults> results = plan.areaResults(k, area);
        if (!results || !plan.areaPassesRoomFilter(k, area, mode) || plan.IsWorkSystemShown(area) == 0)
            continue;
        surface.selectPen(
            Pen { PenStyle::Solid, plan.ScaleSize(1), isolinePenColour(*plan.viewSettings(), IsolinePen::AtLimit) });
        DrawIsolines(plan, surface, area, figuresOf(*results));
    }
    m_taken.clear();
}

std::vector<ResultLayers::SummaryRow> ResultLayers::summaryRows(PlanView& plan, IDrawSurface& surface, int mode)
{
    const CRoom* room = plan.room();
    if (!room)
        return {};
    const CWorkSystem* area = summaryArea(*room, plan.drawingSelection().area, mode);
    const std::optional<AreaResults> results = area ? AreaResults::of(*room, *area) : std::nullopt;
    if (!results)
        return {};
    const std::int32_t projectType = plan.document() ? plan.document()->m_projectType : 0;
    const std::string line = resultSummaryLine(*results, projectType, figuresOf(*results).summary());
    if (line.empty())
        return {};
    const int margin = plan.ScaleSize(10);
    const int width = plan.totalWidth() > 0 ? plan.totalWidth() - 2 * margin : 0;
    std::vector<SummaryRow> rows;
    int y = margin;
    for (std::string& row : fitSummaryRows(surface, GetQuantityName(area->m_quantityCode) + ": " + line, width)) {
        const TextSize extent = surface.textExtent(row);
        rows.push_back({ rightBelowBox({ margin, y }, extent), std::move(row) });
        y += extent.cy;
    }
    return rows;
}

void ResultLayers::drawResultSummary(PlanView& plan, IDrawSurface& surface, int mode)
{
    const std::vector<SummaryRow> rows = summaryRows(plan, surface, mode);
    if (rows.empty())
        return;
    surface.setTextAlign(TextAlign::Left | TextAlign::Top);
    surface.setTextColour(kLabelBlack);
    for (const SummaryRow& row : rows)
        surface.textOut(row.box.left, row.box.top, row.text);
}

void ResultLayers::DrawIsolines(const PlanView& plan, IDrawSurface& surface, const CWorkSystem& area, AreaFigures& figures)
{
    const CViewSettings* settings = plan.viewSettings();
    const IsolineGrid& grid = figures.grid();
    if (!settings || grid.empty())
        return;
    const IsolineLevels levels = isolineLevelsOf(area);
    const int width = plan.ScaleSize(1);
    // A label is drawn whole or not at all: one the window's edge would cut waits for a later segment.
    const std::optional<DeviceRect> visible = surface.visibleBounds();
    const auto whole = [&](const Box& box) {
        return !visible
            || (box.left >= visible->left && box.right <= visible->right && box.top >= visible->top
                && box.bottom <= visible->bottom);
    };
    surface.setTextAlign(TextAlign::Center);
    // The segments of a level go to the surface together, until a label is written over them.
    StrokeBatch strokes(surface, plan.pageOutput());
    DevicePoint last {};
    // One label every third segment, or the first after it where the label covers no value written at
    // the points; the count runs on over lines and levels.
    std::size_t segments = 0;
    for (const std::string& text : levels.texts) {
        const double level = isolineLevelValue(text);
        const ColorRef colour = isolinePenColour(*settings, isolinePenFor(level, levels.limit));
        strokes.use(Pen { PenStyle::Solid, width, colour });
        const std::string label = isolineLabel(level);
        const TextSize extent = surface.textExtent(label);
        const TracedLevel& traced = figures.isolines(level);
        // The segments of the stretches passed by count on as if drawn, so the labels stand where they would.
        std::size_t walked = 0;
        std::optional<StretchPlace> previous;
        for (const StretchPlace& place : shownStretches(plan, grid, traced, visible)) {
            const IsolineStretch& stretch = traced.stretches[place.line][place.stretch];
            const std::vector<IsolinePoint>& points = traced.lines[place.line].points;
            const std::size_t start = traced.lineStarts[place.line] + stretch.first;
            segments += start - walked;
            walked = traced.lineStarts[place.line] + stretch.last;
            const bool continues = previous && previous->line == place.line && previous->stretch + 1 == place.stretch;
            previous = place;
            if (!continues)
                last = project(plan, grid.roomPoint(points[stretch.first].u, points[stretch.first].v));
            for (std::size_t n = stretch.first + 1; n <= stretch.last; ++n) {
                const CVector p = grid.roomPoint(points[n].u, points[n].v);
                const DevicePoint at = project(plan, p);
                strokes.add(last, at);
                last = at;
                if (++segments < 3)
                    continue;
                const Box box = centredBox(at, extent);
                // A gap of about a blank keeps a label from reading as part of the value beside it.
                const Box padded { box.left - extent.cy / 3, box.top, box.right + extent.cy / 3, box.bottom };
                if (!whole(box)
                    || std::any_of(
                        m_taken.begin(), m_taken.end(), [&](const Box& other) { return padded.overlaps(other); }))
                    continue;
                segments = 0;
                strokes.draw();
                surface.textOut(at.x, at.y, label);
                // Later labels, of this line and of the others, keep clear of this one.
                m_taken.push_back(padded);
            }
        }
        segments += traced.segments - walked;
    }
    strokes.draw();
    surface.setTextAlign(TextAlign::Left);
}

} // namespace kzev
