// The plan as the printed report draws it: on a page in tenths of a
// millimetre, at the room's print scale, without the screen's summary line.

#include "view/PlanView.h"

#include "model/AreaResults.h"
#include "model/CKzevDoc.h"

#include <algorithm>
#include <cmath>

namespace kzev {

// Returns the smallest of 1, 2, 2.5 and 5 times a power of ten that is whole and not below the
// given scale. For example, 137 gives 200, 21 gives 25, and 2.3 gives 5 because 2.5 is not whole.
// Non-finite scales and scales up to 1 give 1.
int roundScaleAtLeast(double scale)
{
    if (!std::isfinite(scale) || scale <= 1.0)
        return 1;
    for (double decade = 1.0; decade < 1e9; decade *= 10.0) {
        for (const double step : { 1.0, 2.0, 2.5, 5.0 }) {
            const double candidate = step * decade;
            // 2.5 counts from 25 up: a scale is a whole number.
            if (candidate == std::floor(candidate) && candidate >= scale - 1e-9)
                return static_cast<int>(candidate);
        }
    }
    // Scales above 5e8 outrun the loop's last decade and fall through to this cap.
    return 1000000000;
}

// Decides whether a page shows one visual-task area with a margin around it instead of the whole
// scene. Every return after the room is found carries the room's print scale, and only the last
// one sets ownExtent, narrows x and y, and may raise the scale.
PageFraming PlanView::pagePlanFraming(int roomIndex, int area, int width, int height) const
{
    PageFraming framing;
    if (!m_document || roomIndex < 0 || static_cast<std::size_t>(roomIndex) >= m_document->m_rooms.size())
        return framing;
    const CRoom& target = m_document->m_rooms[static_cast<std::size_t>(roomIndex)];
    // A negative print scale is taken as 0.
    framing.scale = std::max(target.m_printScale, 0);
    const CViewSettings* settings = viewSettings();
    // Without the view's own settings, the target room's settings give the view code.
    if (!settings)
        settings = &target.m_viewSettings;
    if (area < 0 || static_cast<std::size_t>(area) >= target.m_workSystems.size() || width <= 0
        || height <= 0)
        return framing;
    const int code = settings->m_viewCode;
    if (code > ViewCode::Ceiling && code <= ViewCode::Ceiling + 4)
        return framing; // a wall's plan keeps the room's frame
    const CWorkSystem& field = target.m_workSystems[static_cast<std::size_t>(area)];
    // A grid without points in either direction has no corners to frame.
    if (field.m_count1 <= 0 || field.m_count2 <= 0)
        return framing;
    ViewProjection scene;
    scene.computeSceneExtents(&target);
    std::array<double, 3> low { 1e300, 1e300, 1e300 };
    std::array<double, 3> high { -1e300, -1e300, -1e300 };
    // Only the four corner points are taken, with i and j each 0 or the last index. Each point is
    // the origin plus i and j steps, so the corners bound every point of the grid.
    for (const int i : { 0, field.m_count1 - 1 }) {
        for (const int j : { 0, field.m_count2 - 1 }) {
            const CVector p = field.m_origin + static_cast<double>(i) * field.m_step1 + static_cast<double>(j) * field.m_step2;
            const std::array<double, 3> c { p.x, p.y, p.z };
            for (std::size_t k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], c[k]);
                high[k] = std::max(high[k], c[k]);
            }
        }
    }
    const std::array<double, 3>& sceneLow = scene.sceneMinimum();
    const std::array<double, 3>& sceneHigh = scene.sceneMaximum();
    const double areaWidth = high[0] - low[0];
    const double areaDepth = high[1] - low[1];
    // The area gets its own frame only when it is less than half the scene in x or in y. Otherwise
    // the whole scene is printed.
    if (!std::isfinite(areaWidth) || !std::isfinite(areaDepth)
        || (areaWidth >= 0.5 * (sceneHigh[0] - sceneLow[0]) && areaDepth >= 0.5 * (sceneHigh[1] - sceneLow[1])))
        return framing;
    // The area with what stands around it: a tenth of its size, a metre at least, within the scene.
    const double margin = std::max(1.0, 0.1 * std::max(areaWidth, areaDepth));
    framing.ownExtent = true;
    framing.minimum = sceneLow;
    framing.maximum = sceneHigh;
    // Only x and y are narrowed, and z keeps the scene's range. For example, a 4 m by 3 m area
    // gets a 1 m margin and a 20 m wide one gets 2 m, each clipped to the scene.
    for (std::size_t k = 0; k < 2; ++k) {
        framing.minimum[k] = std::max(sceneLow[k], low[k] - margin);
        framing.maximum[k] = std::min(sceneHigh[k], high[k] + margin);
    }
    // 1:n puts 10000 / n tenths of a millimetre on a metre.
    const double needed = std::max((framing.maximum[0] - framing.minimum[0]) * 10000.0 / width,
        (framing.maximum[1] - framing.minimum[1]) * 10000.0 / height);
    // The print scale is only ever raised. For example, 7 m on 1800 tenths of a millimetre needs
    // 38.9, so the page prints at 1:50.
    if (target.m_printScale < needed)
        framing.scale = roundScaleAtLeast(needed);
    return framing;
}

// Points the view at roomIndex in page mode, lays the plan out on the paper, and draws the enabled
// layers in order. It then restores the shown room, its size and the tree selection.
void PlanView::drawPagePlan(IDrawSurface& surface, int roomIndex, int mode, int area, int paperWidth,
    int paperHeight, int depth, const PageFraming& framing)
{
    if (!m_document || roomIndex < 0 || static_cast<std::size_t>(roomIndex) >= m_document->m_rooms.size())
        return;
    const CViewSettings* settings = viewSettings();
    if (!settings)
        return;
    // The printed plan marks no object as selected; the tree's room and selection come back afterwards.
    const int shownRoom = m_roomIndex;
    const std::array<double, 3> shownSize = m_roomSize;
    m_roomIndex = roomIndex;
    const CRoom& current = *room();
    const TreeSelection tree = m_treeSelection;
    m_treeSelection = {};
    m_drawingSelection = { -1, area, -1 };
    m_roomSize = { current.m_length, current.m_width, current.m_height };
    m_outputScale = 1.0;
    m_pageOutput = true;
    surface.selectBrush(std::nullopt);
    // The scene extents are first computed for the new room. A framing of its own then overrides
    // them and sets m_pageScale for the layout.
    ComputeSceneExtents();
    if (framing.ownExtent) {
        m_projection.setSceneExtents(framing.minimum, framing.maximum);
        m_pageScale = framing.scale;
    }
    ComputePlanLayout(surface, roomIndex, 0, 0, paperWidth, paperHeight, 1, depth, 0);
    // Resetting m_pageScale right after the layout means only this layout call sees the framing's
    // scale.
    m_pageScale = 0;
    // Only the framed part is drawn: what lies beyond it stays off the page.
    if (framing.ownExtent) {
        const PlanRect& plan = m_projection.planRect();
        surface.clipTo(plan.left, plan.top, plan.right, plan.bottom);
    }

    // Surface fill and surface values need both up-to-date surfaces and current room figures,
    // while the later point layers need only the figures.
    const bool calculated = current.m_surfacesUpToDate == 1;
    const bool results = kzev::roomFiguresCurrent(current);
    auto on = [](std::int32_t flag) { return flag == 1; };
    // beginDrawing runs before any result layer, so the kept figures are those of the areas this
    // page draws.
    if (m_results)
        m_results->beginDrawing();
    if (m_results && calculated && results && on(settings->m_fillSurfaces))
        m_results->drawSurfaceFill(*this, surface, mode);
    if (m_results && calculated && results && on(settings->m_surfaceLabels))
        m_results->drawSurfaceValues(*this, surface, mode);
    if (on(settings->m_drawRoom)) {
        surface.selectPen(scaled(slotPen(0)));
        DrawRoomBox(surface);
    }
    if (on(settings->m_luminaires)) {
        // Switched-off luminaires are drawn on the page too, in the switched-off pen.
        DrawLuminaires(surface, 1, mode);
        if (on(settings->m_luminaireCoordinates))
            DrawLengthTexts(surface);
    }
    if (on(settings->m_drawPoints))
        DrawWorkSystems(surface, mode);
    if (on(settings->m_drawObstacles))
        DrawObstacleSystems(surface);
    if (results) {
        if (m_results && on(settings->m_pointLabels))
            m_results->drawPointValues(*this, surface, mode);
        if (on(settings->m_relief))
            DrawValueRelief(surface, mode);
        if (m_results && on(settings->m_isolines))
            m_results->drawIsolines(*this, surface, mode);
        if (on(settings->m_glareMarks))
            DrawGlareMarks(surface, 1);
    }
    if (framing.ownExtent)
        surface.clearClip();
    m_treeSelection = tree;
    m_roomIndex = shownRoom;
    m_roomSize = shownSize;
}

} // namespace kzev
