/*
 * Draws the plan of the room the project tree selects: it takes the room and its view settings,
 * lays the plan out for the window or page, and projects world coordinates through m_projection
 * onto an IDrawSurface. drawPlan paints the layers in a fixed order, so later layers lie over
 * earlier ones, and each layer is switched by a view-settings flag. The layers share the room
 * index, the settings override used while printing, the drawing and tree selections, and the
 * objects an open dialog edits. The edited objects stand in for the room's own objects of the same
 * index. A room must be selected, and its extents and layout computed, before any projected
 * drawing.
 */
#include "view/PlanView.h"

#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "platform/AngleConstants.h"
#include "model/ResultValues.h"
#include "platform/Services.h"
#include "view/PointsInReach.h"
#include "view/StrokeBatch.h"
#include "view/WorkSystemValues.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace kzev {

PlanView::PlanView() = default;

// Returns FormatAdaptive's text unchanged, so the digits shown depend wholly on that function.
std::string FormatValueByMagnitude(double value)
{
    return FormatAdaptive(value);
}

// ---- Lifecycle ---------------------------------------------------------------

CRoom* PlanView::room() const
{
    // Gives null without a document, for a negative index (-1 while nothing is selected) or for an
    // index past the rooms; callers that dereference room() depend on an earlier check.
    if (!m_document || m_roomIndex < 0 || static_cast<std::size_t>(m_roomIndex) >= m_document->m_rooms.size())
        return nullptr;
    return &m_document->m_rooms[static_cast<std::size_t>(m_roomIndex)];
}

// The override that printing sets wins over the room's own settings, so a page draws with its own
// settings while the room keeps the screen's; null while no room is selected.
CViewSettings* PlanView::viewSettings() const
{
    if (m_settingsOverride)
        return m_settingsOverride;
    CRoom* current = room();
    return current ? &current->CurrentViewSettings() : nullptr;
}

// Falls back to mode 0 when the stored index is out of range, e.g. m_currentMode 3 with two modes
// gives 0; also 0 without a room.
int PlanView::currentMode() const
{
    const CRoom* current = room();
    if (!current)
        return 0;
    const int mode = current->m_currentMode;
    return mode >= 0 && static_cast<std::size_t>(mode) < current->m_modes.size() ? mode : 0;
}

// Returns 1 and stores the index and room size only for a valid room; on 0 the previous
// m_roomIndex stays as it was.
int PlanView::SelectRoomFromTree()
{
    const std::optional<int> selected = services().view->selectedRoom();
    if (!selected)
        return 0;
    if (!m_document || *selected < 0 || static_cast<std::size_t>(*selected) >= m_document->m_rooms.size())
        return 0;
    // The tree sets the selected objects itself whenever its selection changes.
    m_roomIndex = *selected;
    // Cannot be null: the index was just checked against the document's rooms.
    const CRoom& current = *room();
    m_roomSize = { current.m_length, current.m_width, current.m_height };
    return 1;
}

// Both arguments are ignored; with a valid room the extents are recomputed and the invalidate
// callback, if set, asks for a repaint.
void PlanView::RefreshView(int /*resetProjection*/, int /*resetCamera*/)
{
    if (SelectRoomFromTree() == 0)
        return;
    // The 3-D projection, camera and display list join here once the 3-D view exists.
    ComputeSceneExtents();
    if (m_invalidate)
        m_invalidate();
}

// The code goes into whichever settings viewSettings returns, which is the print override when one
// is set; RefreshView then recomputes the extents for the new direction.
void PlanView::setViewDirection(int viewCode)
{
    SelectRoomFromTree();
    CViewSettings* settings = viewSettings();
    if (!settings)
        return;
    settings->m_viewCode = viewCode;
    RefreshView(1, 1);
}

// The pointers are not owned; while set, the drawing code reads them in place of the room's object
// at the drawing-selection index, and null returns to the room's own.
void PlanView::setEditedObjects(CLampSystem* lampSystem, CWorkSystem* area, CXSystem* obstacles)
{
    m_editedLampSystem = lampSystem;
    m_editedArea = area;
    m_editedObstacles = obstacles;
}

void PlanView::setAimingLine(const CVector& from, const CVector& to, bool shown)
{
    m_aimingPoints = { from, to };
    m_aimingShown = shown;
}

void PlanView::setSelectionRect(bool shown, int left, int top, int right, int bottom)
{
    m_selectionShown = shown;
    m_selectionRect = { left, top, right, bottom };
}

void PlanView::drawPlan(IDrawSurface& surface, int clientWidth, int clientHeight)
{
    // The client size is kept and the output scale reset to 1, because a print sets a scale of its
    // own.
    m_fittedClient = { clientWidth, clientHeight };
    m_outputScale = 1.0;
    if (SelectRoomFromTree() == 0)
        return;
    CRoom& current = *room();
    const CViewSettings* settings = viewSettings();
    if (!settings)
        return;

    ComputeSceneExtents();
    m_roomSize = { current.m_length, current.m_width, current.m_height };
    // The selection is copied once per paint; areaSource and the obstacle loop compare indices
    // against this copy.
    m_drawingSelection = m_treeSelection;
    surface.selectBrush(std::nullopt);

    layOutForClient(surface, clientWidth, clientHeight);

    // Display mode 1 makes IsWorkSystemShown follow the view settings' show flags rather than a
    // fixed quantity filter.
    m_displayMode = 1;
    const int mode = currentMode();
    if (m_results)
        m_results->beginDrawing();
    // Surface layers need only the surface calculation (flag exactly 1); the point-based layers
    // need the room's figures to be current.
    const bool calculated = current.m_surfacesUpToDate == 1;
    const bool results = kzev::roomFiguresCurrent(current);
    // A flag counts as on only at exactly 1; any other value, 2 included, is off.
    auto on = [](std::int32_t flag) { return flag == 1; };

    if (m_results && calculated && on(settings->m_fillSurfaces))
        m_results->drawSurfaceFill(*this, surface, mode);
    if (m_results && calculated && on(settings->m_surfaceLabels))
        m_results->drawSurfaceValues(*this, surface, mode);
    if (on(settings->m_drawRoom)) {
        surface.selectPen(scaled(slotPen(0)));
        DrawRoomBox(surface);
    }
    if (on(settings->m_drawObstacles))
        DrawObstacleSystems(surface);
    if (on(settings->m_drawPoints))
        DrawWorkSystems(surface, mode);
    if (m_results && results && on(settings->m_pointLabels))
        m_results->drawPointValues(*this, surface, mode);
    if (results && on(settings->m_relief))
        DrawValueRelief(surface, mode);
    if (m_results && results && on(settings->m_isolines))
        m_results->drawIsolines(*this, surface, mode);
    if (results && on(settings->m_glareMarks))
        DrawGlareMarks(surface, 0);
    if (m_results && results)
        m_results->drawResultSummary(*this, surface, mode);
    if (on(settings->m_luminaires)) {
        DrawLuminaires(surface, 1, mode);
        if (on(settings->m_luminaireCoordinates))
            DrawLengthTexts(surface);
        // The aiming line appears only inside the luminaire layer, so hiding luminaires hides it
        // too.
        if (m_aimingShown) {
            surface.selectPen(scaled(slotPen(1)));
            WorldMoveTo(surface, m_aimingPoints[0].x, m_aimingPoints[0].y, m_aimingPoints[0].z);
            WorldLineTo(surface, m_aimingPoints[1].x, m_aimingPoints[1].y, m_aimingPoints[1].z);
        }
    }
    if (on(settings->m_luminaireAxes))
        DrawLuminaireAxes(surface);

    // The rectangle is in device units and is framed last, so it lies over every layer.
    if (m_selectionShown) {
        surface.frameRect(m_selectionRect[0], m_selectionRect[1], m_selectionRect[2], m_selectionRect[3],
            rgb(4, 0, 0));
    }
}

// ---- Projection ----------------------------------------------------------------

void PlanView::ComputeSceneExtents()
{
    // A drag maps the cursor through the layout it started with; extents that grew under it would move the object away.
    if (m_layoutHeld)
        return;
    // The view code, depth effect and vanishing fractions are pushed first, so the extents match
    // the current direction.
    syncProjection();
    m_projection.computeSceneExtents(room());
}

void PlanView::syncProjection()
{
    // Without settings, the projection keeps the values it was given last.
    if (const CViewSettings* settings = viewSettings()) {
        m_projection.setViewCode(settings->m_viewCode);
        m_projection.setDepthEffect(settings->m_draw3D == 1);
        m_projection.setVanishingFractions(settings->m_displayValue5, settings->m_displayValue6);
    }
}

// Print 1 lays the plan out for a page; print 0 lays it out for the screen, where it is centred.
void PlanView::ComputePlanLayout(IDrawSurface& surface, int roomIndex, int left, int top, int right, int bottom,
    int print, int topOffset, int gap)
{
    syncProjection();
    LayoutInput input;
    input.left = left;
    input.top = top;
    input.right = right;
    input.bottom = bottom;
    input.print = print == 1;
    input.topOffset = topOffset;
    input.gap = gap;
    // The height is measured on the target surface, so the layout reserves a text line as tall as
    // that surface draws it.
    input.textHeight = surface.textExtent("Áj").cy;
    input.outputScale = m_outputScale;
    input.centre = print == 0;
    if (m_document && roomIndex >= 0 && static_cast<std::size_t>(roomIndex) < m_document->m_rooms.size()) {
        const CRoom& target = m_document->m_rooms[static_cast<std::size_t>(roomIndex)];
        input.zoom = target.m_roomValue5;
        // A positive page scale set on the plan overrides the room's own print scale.
        input.printScale = m_pageScale > 0 ? m_pageScale : target.m_printScale;
    }
    // The margins come from the document; without one, the input keeps its defaults.
    if (m_document) {
        input.marginLeft = m_document->m_leftMargin;
        input.marginRight = m_document->m_rightMargin;
        input.marginBottom = m_document->m_bottomMargin;
    }
    m_projection.computePlanLayout(input);
}

void PlanView::ProjectPoint(double x, double y, double z, int& px, int& py) const
{
    const DevicePoint p = m_projection.project(x, y, z);
    px = p.x;
    py = p.y;
}

void PlanView::WorldMoveTo(IDrawSurface& surface, double x, double y, double z) const
{
    const DevicePoint p = m_projection.project(x, y, z);
    surface.moveTo(p.x, p.y);
}

void PlanView::WorldLineTo(IDrawSurface& surface, double x, double y, double z) const
{
    const DevicePoint p = m_projection.project(x, y, z);
    surface.lineTo(p.x, p.y);
}

Pen PlanView::slotPen(int slot) const
{
    // The slot is clamped to the six fixed pens, e.g. slot 7 uses pen 5 and -1 uses pen 0.
    return PlanPens::kFixed[static_cast<std::size_t>(std::clamp(slot, 0, 5))];
}

Pen PlanView::scaled(Pen pen) const
{
    // Only positive widths pass through ScaleSize; a width of 0 or less is left as it is.
    if (pen.width > 0)
        pen.width = ScaleSize(pen.width);
    return pen;
}

// ---- Room box and obstacles ------------------------------------------------------

void PlanView::DrawRoomBox(IDrawSurface& surface) const
{
    // Draws the twelve edges of the room: the rectangles at floor height 0 and ceiling height h,
    // then the four verticals at the corners.
    const CRoom* current = room();
    if (!current)
        return;
    const double l = current->m_length;
    const double w = current->m_width;
    const double h = current->m_height;
    for (const double z : { 0.0, h }) {
        WorldMoveTo(surface, 0.0, 0.0, z);
        WorldLineTo(surface, l, 0.0, z);
        WorldLineTo(surface, l, w, z);
        WorldLineTo(surface, 0.0, w, z);
        WorldLineTo(surface, 0.0, 0.0, z);
    }
    for (const auto& [x, y] : { std::pair { 0.0, 0.0 }, std::pair { l, 0.0 }, std::pair { l, w }, std::pair { 0.0, w } }) {
        WorldMoveTo(surface, x, y, 0.0);
        WorldLineTo(surface, x, y, h);
    }
}

namespace {

// The obstacle model keeps the two drawing styles in flags of its own: the
// lattice of a raster, and the dashed outline.
bool isLattice(const CXSystem& obstacles)
{
    return obstacles.m_extra1 == 1;
}

bool isDashed(const CXSystem& obstacles)
{
    return obstacles.m_drawingFlag == 1;
}

void line(const PlanView& plan, IDrawSurface& surface, const CVector& from, const CVector& to)
{
    plan.WorldMoveTo(surface, from.x, from.y, from.z);
    plan.WorldLineTo(surface, to.x, to.y, to.z);
}

} // namespace

// The box is spanned by the edges a, b and c from p: two rectangles at p and p+c, and four strokes
// joining their corners, twelve strokes in one batch.
void PlanView::DrawObstacleBox(IDrawSurface& surface, const CXSystem& obstacles, const CVector& p) const
{
    const CVector& a = obstacles.m_edgeA;
    const CVector& b = obstacles.m_edgeB;
    const CVector& c = obstacles.m_edgeC;
    const auto project = [this](const CVector& v) { return m_projection.project(v.x, v.y, v.z); };
    // The batch is drawn once at the end, in the way StrokeBatch chooses for page or screen
    // output.
    StrokeBatch strokes(surface, m_pageOutput);
    for (const CVector& base : { p, p + c }) {
        CVector from = base;
        for (const CVector& corner : { base + a, base + a + b, base + b, base }) {
            strokes.add(project(from), project(corner));
            from = corner;
        }
    }
    for (const CVector& corner : { p, p + a, p + a + b, p + b })
        strokes.add(project(corner), project(corner + c));
    strokes.draw();
}

void PlanView::DrawObstacleSystems(IDrawSurface& surface) const
{
    const CRoom* current = room();
    if (!current)
        return;
    // For each obstacle system, picks the object and pen slot, skips it when off or out of limits,
    // then draws a lattice or one box per cell.
    for (std::size_t k = 0; k < current->m_obstacleSystems.size(); ++k) {
        const int index = static_cast<int>(k);
        const CXSystem* source = &current->m_obstacleSystems[k];
        int slot = 0;
        // Slots: the edited object uses 1, or 3 when dashed; the tree's selection uses 1 or 3; the
        // others use 0, or 2 when dashed.
        if (index == m_drawingSelection.obstacle && m_editedObstacles) {
            source = m_editedObstacles;
            slot = isDashed(*source) ? 3 : 1;
        } else if (isDashed(*source)) {
            slot = index == m_treeSelection.obstacle ? 3 : 2;
        } else {
            slot = index == m_treeSelection.obstacle ? 1 : 0;
        }
        const CXSystem& obstacles = *source;
        // Checked on the object chosen above, so an edited copy's off state and limits apply.
        if (obstacles.m_off == 1 || !obstacles.IsWithinLimits())
            continue;
        surface.selectPen(scaled(slotPen(slot)));
        // Cell corner (i, j) is origin + i x spacing1 + j x spacing2.
        auto at = [&obstacles](std::int32_t i, std::int32_t j) {
            return obstacles.m_origin + static_cast<double>(i) * obstacles.m_spacing1
                + static_cast<double>(j) * obstacles.m_spacing2;
        };
        // The lattice draws grid lines, not boxes: count1 2 and count2 3 give 2 x 4 = 8 lines
        // along spacing1 and 3 x 3 = 9 along spacing2.
        if (isLattice(obstacles)) {
            for (std::int32_t i = 0; i < obstacles.m_count1; ++i) {
                for (std::int32_t j = 0; j <= obstacles.m_count2; ++j)
                    line(*this, surface, at(i, j), at(i, j) + obstacles.m_spacing1);
            }
            for (std::int32_t i = 0; i <= obstacles.m_count1; ++i) {
                for (std::int32_t j = 0; j < obstacles.m_count2; ++j)
                    line(*this, surface, at(i, j), at(i, j) + obstacles.m_spacing2);
            }
            continue;
        }
        for (std::int32_t i = 0; i < obstacles.m_count1; ++i) {
            for (std::int32_t j = 0; j < obstacles.m_count2; ++j)
                DrawObstacleBox(surface, obstacles, at(i, j));
        }
    }
}

// ---- Visual-task areas ---------------------------------------------------------

int PlanView::IsWorkSystemShown(const CWorkSystem& area) const
{
    // Codes 89, 141 and 161 each have a show flag of their own; every other code follows the
    // illuminance flag.
    const std::int32_t code = area.m_quantityCode;
    const bool special = code == 89 || code == 141 || code == 161;
    // Mode 1 follows the settings; mode 2 shows only the ordinary codes; modes 3 to 5 show one
    // special code each; any other mode shows every area.
    switch (m_displayMode) {
    case 1: {
        const CViewSettings* settings = viewSettings();
        if (!settings)
            return 0;
        if (code == 89)
            return settings->m_showUgr == 1 ? 1 : 0;
        if (code == 141)
            return settings->m_showRoadLuminance == 1 ? 1 : 0;
        if (code == 161)
            return settings->m_showGr == 1 ? 1 : 0;
        return settings->m_showIlluminance == 1 ? 1 : 0;
    }
    case 2: return special ? 0 : 1;
    case 3: return code == 89 ? 1 : 0;
    case 4: return code == 141 ? 1 : 0;
    case 5: return code == 161 ? 1 : 0;
    default: return 1;
    }
}

const CWorkSystem& PlanView::areaSource(std::size_t k, int& slot) const
{
    // Requires a selected room; the slot is set by reference alongside the returned area.
    const CRoom& current = *room();
    const int index = static_cast<int>(k);
    // The edited area replaces the room's own only at the drawing-selection index, and only while
    // an edit link has set one.
    if (index == m_drawingSelection.area && m_editedArea) {
        slot = 1;
        return *m_editedArea;
    }
    slot = index == m_treeSelection.area ? 1 : 0;
    return current.m_workSystems[k];
}

std::optional<AreaResults> PlanView::areaResults(std::size_t k, const CWorkSystem& area) const
{
    const CRoom& current = *room();
    const CWorkSystem& own = current.m_workSystems[k];
    // The addresses decide: the room's own object gives of(), while an edited copy gives ofCopy
    // with both the own area and the copy.
    return &area == &own ? AreaResults::of(current, own) : AreaResults::ofCopy(current, own, area);
}

bool PlanView::areaPassesRoomFilter(std::size_t k, const CWorkSystem& area, int mode) const
{
    const CRoom& current = *room();
    // Without the all-areas flag, only the selected area passes; with several modes, an area
    // passes only in its own mode; otherwise every area not excluded passes.
    if (current.m_viewSettings.m_allAreas != 1)
        return static_cast<int>(k) == m_drawingSelection.area;
    if (current.m_modes.size() > 1)
        return area.m_modeIndex == mode;
    return area.m_excluded != 1;
}

void PlanView::drawCross(IDrawSurface& surface, const CVector& point, int length) const
{
    // Four arms of length pixels from the projected point: up, down, left, right.
    const DevicePoint p = m_projection.project(point.x, point.y, point.z);
    for (const DevicePoint d : { DevicePoint { 0, -length }, DevicePoint { 0, length }, DevicePoint { -length, 0 },
             DevicePoint { length, 0 } }) {
        surface.moveTo(p.x, p.y);
        LineToRelative(surface, d.x, d.y);
    }
}

namespace {

// The view's own flag of the area: whether points hidden by obstacles are left out of the plan.
bool omitsExcludedPoints(const CWorkSystem& area)
{
    return area.m_extra1 == 1;
}

// The part of the surface where a cross of the given arm stands at least partly in the window; none
// when the surface shows all it is given.
std::optional<DeviceRect> crossReach(IDrawSurface& surface, int length)
{
    const std::optional<DeviceRect> visible = surface.visibleBounds();
    if (!visible)
        return std::nullopt;
    // Widening by |length|+1 keeps a cross whose centre lies just outside the window but whose arm
    // reaches into it; length 2 widens by 3 pixels.
    const int arm = std::abs(length) + 1;
    return DeviceRect { visible->left - arm, visible->top - arm, visible->right + arm, visible->bottom + arm };
}

// Whether neighbouring crosses of the given arm stand apart along the area's rows and columns, with at
// least a pixel between them, so that each can be told from the next.
bool crossesApart(const ViewProjection& projection, const CWorkSystem& area, int length)
{
    // Tested only at the grid's middle point, against its neighbour one step along each axis.
    const CVector centre = area.PointPosition(area.m_count1 / 2, area.m_count2 / 2);
    const DevicePoint at = projection.project(centre.x, centre.y, centre.z);
    // Two arms and a pixel: length 2 gives 5, so a neighbour within 5 pixels on both axes counts
    // as touching.
    const int reach = 2 * std::abs(length) + 1;
    const auto touching = [&](const CVector& step, std::int32_t count) {
        // With fewer than two points along an axis, there is no neighbour along it.
        if (count < 2)
            return false;
        const CVector neighbour = centre + step;
        const DevicePoint next = projection.project(neighbour.x, neighbour.y, neighbour.z);
        // Both offsets must be within reach; a neighbour far off on one axis stands apart.
        return std::abs(next.x - at.x) <= reach && std::abs(next.y - at.y) <= reach;
    };
    return !touching(area.m_step1, area.m_count1) && !touching(area.m_step2, area.m_count2);
}

// Bars handed to the surface at once: a page's path of the whole area, a bounded buffer on a million points.
constexpr std::size_t kCrossBatch = 1 << 16;

} // namespace

void PlanView::DrawWorkSystems(IDrawSurface& surface, int mode) const
{
    const CRoom* current = room();
    if (!current)
        return;
    for (std::size_t k = 0; k < current->m_workSystems.size(); ++k) {
        int slot = 0;
        const CWorkSystem& area = areaSource(k, slot);
        if (IsWorkSystemShown(area) == 0 || !areaPassesRoomFilter(k, area, mode))
            continue;
        const Pen pen = scaled(slotPen(slot));
        surface.selectPen(pen);
        // Codes 160 and 141 also mark the camera position with a circle of scaled radius 3 and a
        // cross of arm 5, even when the grid below cannot be drawn.
        if (area.m_quantityCode == 160 || area.m_quantityCode == 141) {
            const DevicePoint p = m_projection.project(area.m_cameraPosition.x, area.m_cameraPosition.y,
                area.m_cameraPosition.z);
            const int s3 = ScaleSize(3);
            surface.ellipse(p.x - s3, p.y + s3, p.x + s3, p.y - s3);
            drawCross(surface, area.m_cameraPosition, ScaleSize(5));
        }
        const int length = ScaleSize(2);
        // Without a usable grid, only the camera mark is drawn.
        if (!area.HasUsableGrid())
            continue;
        // Crosses that touch their neighbours fill the area as one block hiding what lies below: the area's
        // outline shows where it lies instead.
        if (!crossesApart(m_projection, area, length)) {
            drawGridOutline(surface, area);
            continue;
        }
        // Crosses outside the window are not drawn, nor even visited: a large area has a million of them.
        const std::optional<DeviceRect> reach = crossReach(surface, length);
        // Narrows the rows and columns visited to those that can project into reach; the exact
        // test per point follows below.
        const GridWindow window = pointsInReach(m_projection, area, reach);
        // The crosses of one pen go to the surface together, each as its two bars: a page takes them as one path.
        const Pen switchedOff = scaled(PlanPens::kSwitchedOff);
        Pen batchPen = pen;
        std::vector<LineSegment> crosses;
        const auto drawCrosses = [&] {
            if (crosses.empty())
                return;
            surface.selectPen(batchPen);
            surface.lines(crosses);
            crosses.clear();
        };
        for (std::int32_t i = window.firstI; i < window.endI; ++i) {
            for (std::int32_t j = window.firstJ; j < window.endJ; ++j) {
                // Row-major index: with count2 10, point (2, 3) is index 23.
                const std::size_t index = static_cast<std::size_t>(i) * static_cast<std::size_t>(area.m_count2)
                    + static_cast<std::size_t>(j);
                // A point array shorter than the grid leaves the missing points unmarked as excluded.
                const bool excluded = index < area.m_points.size() && area.m_points[index].m_off == 1;
                if (excluded && omitsExcludedPoints(area))
                    continue;
                const CVector at = area.PointPosition(i, j);
                const DevicePoint p = m_projection.project(at.x, at.y, at.z);
                // The window is only an index range, so each projected point is still tested
                // against reach.
                if (reach && !reach->contains(p))
                    continue;
                const Pen& crossPen = excluded ? switchedOff : pen;
                // A batch is flushed when the pen changes or when it holds 65536 bars (32768
                // crosses), so the buffer stays bounded.
                if (crossPen != batchPen || crosses.size() >= kCrossBatch) {
                    drawCrosses();
                    batchPen = crossPen;
                }
                crosses.push_back({ { p.x, p.y - length }, { p.x, p.y + length } });
                crosses.push_back({ { p.x - length, p.y }, { p.x + length, p.y } });
            }
        }
        // Draws whatever the last batch still holds.
        drawCrosses();
    }
}

void PlanView::drawGridOutline(IDrawSurface& surface, const CWorkSystem& area) const
{
    // Traces the corner points (0,0), (count1-1,0), (count1-1,count2-1), (0,count2-1) and back to
    // the first, through the point centres rather than the cell edges.
    const CVector first = area.PointPosition(0, 0);
    WorldMoveTo(surface, first.x, first.y, first.z);
    for (const auto& [i, j] : { std::pair { area.m_count1 - 1, 0 }, std::pair { area.m_count1 - 1, area.m_count2 - 1 },
             std::pair { 0, area.m_count2 - 1 }, std::pair { 0, 0 } }) {
        const CVector corner = area.PointPosition(i, j);
        WorldLineTo(surface, corner.x, corner.y, corner.z);
    }
}

// ---- Glare marks and relief ---------------------------------------------------

namespace {

int nearest(double value)
{
    // Rounds half away from zero, e.g. 2.5 gives 3 and -2.5 gives -3; NaN and infinities give 0.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(value < 0.0 ? value - 0.5 : value + 0.5);
}

} // namespace

void PlanView::DrawGlareMarks(IDrawSurface& surface, int print) const
{
    const CRoom* current = room();
    const CViewSettings* settings = viewSettings();
    // drawPlan calls this only at flag 1, but any value of 1 or more draws here.
    if (!current || !settings || settings->m_glareMarks < 1)
        return;
    // On paper the arrow is twice as long, its head 5 instead of 2.5, and y is not flipped because
    // page y is negative downwards; on screen y grows downwards, so -1 keeps angles
    // counter-clockwise.
    const bool paper = print == 1;
    const double length = settings->m_glareMarkSize * (paper ? 2.0 : 1.0);
    const double head = paper ? 5.0 : 2.5;
    const double ySign = paper ? 1.0 : -1.0;
    for (std::size_t k = 0; k < current->m_workSystems.size(); ++k) {
        int slot = 0;
        const CWorkSystem& area = areaSource(k, slot);
        const std::int32_t code = area.m_quantityCode;
        // Only codes 89 and 161, with points, a usable grid and results, get marks; excluded or
        // hidden areas are skipped.
        if (IsWorkSystemShown(area) == 0 || area.m_excluded == 1 || (code != 89 && code != 161) || area.m_points.empty()
            || !area.HasUsableGrid() || !areaResults(k, area))
            continue;
        // Each code compares against the area's own limit: the UGR limit for 89, the GR limit for
        // 161.
        const double limit = code == 89 ? area.m_viewSettings.m_ugrLimit : area.m_viewSettings.m_grLimit;
        for (std::int32_t i = 0; i < area.m_count1; ++i) {
            for (std::int32_t j = 0; j < area.m_count2; ++j) {
                const std::size_t index = static_cast<std::size_t>(i) * static_cast<std::size_t>(area.m_count2)
                    + static_cast<std::size_t>(j);
                if (index >= area.m_points.size())
                    continue;
                const CPointCalc& point = area.m_points[index];
                if (point.m_off == 1)
                    continue;
                const std::vector<double>& values = code == 89 ? point.m_ugrByDirection : point.m_grByDirection;
                const CVector at = area.PointPosition(i, j);
                const DevicePoint p = m_projection.project(at.x, at.y, at.z);
                for (std::int32_t d = 0; d < area.m_directionCount; ++d) {
                    if (static_cast<std::size_t>(d) >= values.size())
                        break;
                    // A direction without a rating is neither within the limit nor over it.
                    if (CPointCalc::IsNotComputed(values[static_cast<std::size_t>(d)]))
                        continue;
                    // With first direction 0 and step 45, d = 2 gives 90 degrees.
                    const int angle = area.m_firstDirection + d * area.m_directionStep;
                    const double a = kDegToRad * angle;
                    const int tipX = nearest(length * std::cos(a));
                    const int tipY = nearest(ySign * length * std::sin(a));
                    // Within the limit: pen 4 with head arms turned 135 and 225 from the
                    // direction, an arrowhead. Over the limit: pen 5 with arms at +90 and -90, a
                    // crossbar.
                    const bool within = values[static_cast<std::size_t>(d)] <= limit;
                    surface.selectPen(scaled(slotPen(within ? 4 : 5)));
                    surface.moveTo(p.x, p.y);
                    LineToRelative(surface, tipX, tipY);
                    for (const int turn : within ? std::array { 135, 225 } : std::array { 90, -90 }) {
                        const double b = kDegToRad * (angle + turn);
                        surface.moveTo(p.x + tipX, p.y + tipY);
                        LineToRelative(surface, nearest(head * std::cos(b)), nearest(ySign * head * std::sin(b)));
                    }
                }
            }
        }
    }
}

void PlanView::DrawValueRelief(IDrawSurface& surface, int mode) const
{
    const CRoom* current = room();
    if (!current)
        return;
    const std::array<double, 3> size { current->m_length, current->m_width, current->m_height };
    for (std::size_t k = 0; k < current->m_workSystems.size(); ++k) {
        int slot = 0;
        const CWorkSystem& area = areaSource(k, slot);
        if (IsWorkSystemShown(area) == 0 || !areaPassesRoomFilter(k, area, mode) || !areaResults(k, area))
            continue;
        const std::int32_t rows = area.m_count1;
        const std::int32_t columns = area.m_count2;
        if (rows <= 0 || columns <= 0 || !area.HasUsableGrid())
            continue;
        // Each point is lifted along the axes where both grid steps are zero, by value / maximum x
        // 0.7 of the room's size along that axis.
        const double maximum = areaMaximum(area);
        // Without a value range the relief stays flat rather than dividing by zero.
        const bool scalable = std::isfinite(maximum) && std::fabs(maximum) > 1e-12;
        const std::array<double, 3> step1 { area.m_step1.x, area.m_step1.y, area.m_step1.z };
        const std::array<double, 3> step2 { area.m_step2.x, area.m_step2.y, area.m_step2.z };
        auto lifted = [&](std::int32_t i, std::int32_t j) {
            const CVector at = area.PointPosition(i, j);
            std::array<double, 3> c { at.x, at.y, at.z };
            const std::size_t index = static_cast<std::size_t>(i) * static_cast<std::size_t>(columns)
                + static_cast<std::size_t>(j);
            // For a level area with maximum 500 in a room 3 high, a value of 250 lifts by 250 x 3
            // / 500 x 0.7 = 1.05; a point missing from the array counts as 0.
            const double value = index < area.m_points.size() ? gridPointValue(area, area.m_points[index]) : 0.0;
            if (scalable) {
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    if (std::fabs(step1[axis]) < 1e-12 && std::fabs(step2[axis]) < 1e-12)
                        c[axis] += value * size[axis] / maximum * 0.7;
                }
            }
            return c;
        };
        surface.selectPen(scaled(slotPen(slot)));
        // Polylines along each row first, then along each column, giving a mesh over the lifted
        // points.
        for (std::int32_t i = 0; i < rows; ++i) {
            for (std::int32_t j = 0; j < columns; ++j) {
                const auto c = lifted(i, j);
                if (j == 0)
                    WorldMoveTo(surface, c[0], c[1], c[2]);
                else
                    WorldLineTo(surface, c[0], c[1], c[2]);
            }
        }
        for (std::int32_t j = 0; j < columns; ++j) {
            for (std::int32_t i = 0; i < rows; ++i) {
                const auto c = lifted(i, j);
                if (i == 0)
                    WorldMoveTo(surface, c[0], c[1], c[2]);
                else
                    WorldLineTo(surface, c[0], c[1], c[2]);
            }
        }
    }
}

// ---- Length labels -----------------------------------------------------------------

std::vector<PlanView::LengthLabel> PlanView::lengthLabels() const
{
    // One label per luminaire position along each pitch of every lamp system that is switched on;
    // a pitch with an x part labels x at y 0, otherwise y at x 0.
    std::vector<LengthLabel> labels;
    const CRoom* current = room();
    if (!current)
        return labels;
    // Without a document, lengths are formatted with unit 1.
    const std::int32_t unit = m_document ? m_document->m_unitMm : 1;
    for (const CLampSystem& system : current->m_lampSystems) {
        if (system.m_switchedOff == 1)
            continue;
        auto label = [&](const CVector& step, std::int32_t i) {
            const CVector p = system.m_origin + static_cast<double>(i) * step;
            if (std::fabs(step.x) > 0.0001)
                labels.push_back({ formatLength(p.x, unit), CVector { p.x, 0.0, p.z } });
            else
                labels.push_back({ formatLength(p.y, unit), CVector { 0.0, p.y, p.z } });
        };
        for (std::int32_t i = 0; i < system.m_count1; ++i)
            label(system.m_pitch1, i);
        for (std::int32_t j = 0; j < system.m_count2; ++j)
            label(system.m_pitch2, j);
    }
    return labels;
}

std::vector<DeviceRect> PlanView::lengthLabelBoxes(IDrawSurface& surface) const
{
    std::vector<DeviceRect> boxes;
    for (const LengthLabel& label : lengthLabels()) {
        const DevicePoint at = m_projection.project(label.at.x, label.at.y, label.at.z);
        // An odd width still gives the full box: cx 11 spans from at.x - 5 to at.x + 6.
        const TextSize extent = surface.textExtent(label.text);
        // Centred both ways, as drawn.
        boxes.push_back({ at.x - extent.cx / 2, at.y - extent.cy / 2, at.x + extent.cx - extent.cx / 2,
            at.y + extent.cy - extent.cy / 2 });
    }
    return boxes;
}

void PlanView::DrawLengthTexts(IDrawSurface& surface) const
{
    surface.selectPen(scaled(slotPen(0)));
    surface.setTextAlign(TextAlign::Center);
    for (const LengthLabel& label : lengthLabels()) {
        WorldMoveTo(surface, label.at.x, label.at.y, label.at.z);
        // The position is read back from the surface after the move, which gives the projected
        // point.
        const DevicePoint at = surface.currentPosition();
        const TextSize extent = surface.textExtent(label.text);
        // Centred horizontally by the alignment, vertically by the half height.
        surface.textOut(at.x, at.y - extent.cy / 2, label.text);
    }
    // Puts the alignment back to left-top so that text drawn after this layer is not centred.
    surface.setTextAlign(TextAlign::Left | TextAlign::Top);
}

} // namespace kzev
