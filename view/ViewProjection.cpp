/*
 * Maps room coordinates onto a device rectangle for the floor, ceiling and wall views, optionally
 * pulling deeper points toward a vanishing point to suggest depth. The scene extents come first,
 * from computeSceneExtents, setSceneExtents or ExtendSceneExtents. setVanishingFractions must also
 * be called before computePlanLayout, which fixes the device rectangle from the extents and places
 * the vanishing point inside it. project, boundsOf and unproject all read that rectangle, the
 * extents, the view code and the vanishing point, so a change of extents or view needs a new
 * layout before projecting. axesOf is the one place that turns a room point into the view's
 * horizontal, vertical and depth axes.
 */
#include "view/ViewProjection.h"

#include "model/CRoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kzev {

namespace {

// Below this an extent counts as zero: a layout never divides by it.
constexpr double kTinyExtent = 1e-12;

// Clamps to ±1e9 and then truncates toward zero; NaN and infinities become 0, so the cast never
// sees a value outside the int range.
int truncToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Far beyond any device; keeps the conversion defined for absurd scenes.
    constexpr double kLimit = 1.0e9;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// Inclusive range test that takes the bounds in either order: between(2, 5, 1) is true.
bool between(double value, double bound1, double bound2)
{
    return value >= std::min(bound1, bound2) && value <= std::max(bound1, bound2);
}

} // namespace

// The scale is truncated before multiplying, so 40 at a scale of 2.7 gives 80, and any scale below
// 1 gives 0.
int scaleSize(int n, double outputScale)
{
    return n * truncToInt(outputScale);
}

// The fractions place the vanishing point within the plan rectangle at the next computePlanLayout;
// a non-finite value falls back to 0.5, the middle of that side.
void ViewProjection::setVanishingFractions(double horizontal, double vertical)
{
    m_fractionH = std::isfinite(horizontal) ? horizontal : 0.5;
    m_fractionV = std::isfinite(vertical) ? vertical : 0.5;
}

void ViewProjection::setSceneExtents(const std::array<double, 3>& minimum, const std::array<double, 3>& maximum)
{
    m_min = minimum;
    m_max = maximum;
}

// Only grows what m_min and m_max already hold, axis by axis, so they must be set before the first
// call.
void ViewProjection::ExtendSceneExtents(const CVector& p)
{
    const std::array<double, 3> c { p.x, p.y, p.z };
    for (std::size_t i = 0; i < 3; ++i) {
        if (!std::isfinite(c[i]))
            continue; // a damaged coordinate must not blow the scene up
        if (c[i] < m_min[i])
            m_min[i] = c[i];
        if (c[i] > m_max[i])
            m_max[i] = c[i];
    }
}

void ViewProjection::computeSceneExtents(const CRoom* room)
{
    m_min = { 0.0, 0.0, 0.0 };
    m_max = { 0.0, 0.0, 0.0 };
    if (!room)
        return;
    // The room box runs from 0 to each dimension, and the min/max below put a negative dimension
    // into m_min: a length of -3 gives the range -3 to 0. A non-finite dimension counts as 0.
    m_max = { room->m_length, room->m_width, room->m_height };
    for (std::size_t k = 0; k < 3; ++k) {
        if (!std::isfinite(m_max[k]))
            m_max[k] = 0.0;
    }
    m_min = { std::min(0.0, m_max[0]), std::min(0.0, m_max[1]), std::min(0.0, m_max[2]) };
    m_max = { std::max(0.0, m_max[0]), std::max(0.0, m_max[1]), std::max(0.0, m_max[2]) };

    for (const CXSystem& obstacles : room->m_obstacleSystems) {
        // An array with m_off equal to 1 adds nothing, and neither does one with no obstacles
        // along either direction.
        if (obstacles.m_off == 1)
            continue;
        const CVector& a = obstacles.m_edgeA;
        const CVector& b = obstacles.m_edgeB;
        const CVector& c = obstacles.m_edgeC;
        if (obstacles.m_count1 <= 0 || obstacles.m_count2 <= 0)
            continue;
        // The array is regular: its extremes lie at the obstacles of its four corners.
        for (const std::int32_t i : { 0, obstacles.m_count1 - 1 }) {
            for (const std::int32_t j : { 0, obstacles.m_count2 - 1 }) {
                const CVector p = obstacles.ObstacleCorner(i, j);
                // Each corner obstacle is the box spanned by a, b and c from its corner point, so
                // all eight vertices are added. With a count of 1, the same obstacle is visited
                // twice, which changes nothing.
                for (const CVector& corner : { p + a, p + a + b, p + b, p, p + c, p + c + a, p + c + a + b, p + c + b })
                    ExtendSceneExtents(corner);
            }
        }
    }
    // Each luminaire counts as a cube of edge 1 around its position, reaching 0.5 beyond it on
    // every axis.
    const CVector half { 0.5, 0.5, 0.5 };
    for (const CLampSystem& system : room->m_lampSystems) {
        for (const COneLampSystem& luminaire : system.m_luminaires) {
            ExtendSceneExtents(luminaire.m_position);
            ExtendSceneExtents(luminaire.m_position - half);
            ExtendSceneExtents(luminaire.m_position + half);
        }
    }
}

// Wall2 and Wall4 show the y range across; every other view shows the x range.
double ViewProjection::horizontalExtent() const
{
    const int code = m_viewCode;
    if (code == ViewCode::Wall2 || code == ViewCode::Wall4)
        return m_max[1] - m_min[1];
    return m_max[0] - m_min[0];
}

// The four walls show the z range upright; every other view shows the y range.
double ViewProjection::verticalExtent() const
{
    const int code = m_viewCode;
    if (code == ViewCode::Wall1 || code == ViewCode::Wall2 || code == ViewCode::Wall3 || code == ViewCode::Wall4)
        return m_max[2] - m_min[2];
    return m_max[1] - m_min[1];
}

// There are three cases. On screen (not printing, or a negative print scale), the scene is fitted
// into the window minus a margin and the text height. A positive print scale draws it at that
// fixed scale. A print scale of 0 fits it to the page.
void ViewProjection::computePlanLayout(const LayoutInput& in)
{
    const double w = horizontalExtent();
    const double h = verticalExtent();
    // A zero extent takes no part in the choice of the factor; with both zero the plan is one point.
    auto factor = [](double room, double extent) {
        return extent > kTinyExtent ? room / extent : -1.0;
    };
    // Takes the smaller usable factor so that the whole scene fits. A negative factor marks a zero
    // extent and is ignored; with both ignored, the factor is 0.
    auto smaller = [](double kx, double ky) {
        if (kx < 0.0 && ky < 0.0)
            return 0.0;
        if (kx < 0.0)
            return ky;
        if (ky < 0.0)
            return kx;
        return kx < ky ? kx : ky;
    };

    if (!in.print || in.printScale < 0) {
        const int margin = scaleSize(40, in.outputScale);
        const double kx = factor(in.right - in.left - margin, w);
        const double ky = factor(in.bottom - in.textHeight - in.top - margin, h);
        const double zoom = std::isfinite(in.zoom) && in.zoom > 0.0 ? in.zoom : 1.0;
        // Example: 800 units of width over an extent of 10 give kx 80, and 400 of height over 8
        // give ky 50, so k is 50 and the plan is 500 by 400 at zoom 1.
        const double k = std::max(0.0, smaller(kx, ky)) * zoom;
        m_plan.left = in.left + 20;
        m_plan.right = in.left + 20 + truncToInt(k * w);
        // Screen y grows downward, so top lies k times the vertical extent above bottom, and the
        // plan's lower left sits 20 units inside the window.
        m_plan.bottom = in.bottom - 20;
        m_plan.top = in.bottom - 20 - truncToInt(k * h);
        if (in.centre) {
            // A long road leaves most of the height free, a tall wall most of the width: half of it goes to each side.
            const int spareX = std::max(0, in.right - in.left - margin - (m_plan.right - m_plan.left)) / 2;
            const int spareY = std::max(0, in.bottom - in.textHeight - in.top - margin - (m_plan.bottom - m_plan.top)) / 2;
            // In the example above, spareX is (800 - 500) / 2 = 150 and spareY is 0, so the plan
            // moves right only.
            m_plan.left += spareX;
            m_plan.right += spareX;
            m_plan.bottom -= spareY;
            m_plan.top -= spareY;
        }
    } else if (in.printScale > 0) {
        // f is device units per unit of room length: a print scale of 100 gives f = 100, so an
        // extent of 10 becomes 1000 units.
        const double f = 10000.0 / in.printScale;
        m_plan.left = 10 * in.marginLeft;
        m_plan.right = truncToInt(f * w) + 10 * in.marginLeft;
        // Here y is negative below the page top, so bottom lies the plan height under top; the
        // left edge sits 10 units in per margin unit.
        m_plan.top = -in.topOffset;
        m_plan.bottom = -(truncToInt(f * h) + in.topOffset);
    } else {
        const double kx = factor(in.right - in.left - 10 * (in.marginLeft + in.marginRight), w);
        const double ky = factor(in.bottom - 10 * in.marginBottom - in.top - in.topOffset, h);
        double k = 0.0;
        // When the width limits the factor, the plan hangs below the top offset; otherwise in.gap
        // shifts its bottom. If neither extent counts, k is 0.
        if (kx >= 0.0 && (ky < 0.0 || kx < ky)) {
            k = kx;
            m_plan.bottom = -(truncToInt(k * h) + in.topOffset);
        } else {
            k = std::max(0.0, ky);
            m_plan.bottom = in.gap - truncToInt(k * h) - in.topOffset;
        }
        m_plan.left = 10 * in.marginLeft;
        m_plan.top = -in.topOffset;
        m_plan.right = truncToInt(k * w) + 10 * in.marginLeft;
    }
    // The fractions run across the width from the left and from bottom toward top, whichever way
    // device y grows.
    m_vanishing.x = m_plan.left + truncToInt((m_plan.right - m_plan.left) * m_fractionH);
    m_vanishing.y = m_plan.bottom + truncToInt((m_plan.top - m_plan.bottom) * m_fractionV);
}

// Returns the offsets across and up from the plan's lower left, plus the depth. Mirrored views
// measure from the maximum instead of the minimum. The floor's depth is dz - z and the ceiling's
// is z itself.
ViewProjection::ViewAxes ViewProjection::axesOf(double x, double y, double z) const
{
    const double dx = m_max[0] - m_min[0];
    const double dy = m_max[1] - m_min[1];
    const double dz = m_max[2] - m_min[2];
    switch (m_viewCode) {
    case ViewCode::Ceiling: return { x - m_min[0], m_max[1] - y, z };
    case ViewCode::Wall1: return { m_max[0] - x, z - m_min[2], dy - y };
    case ViewCode::Wall2: return { m_max[1] - y, z - m_min[2], x };
    case ViewCode::Wall3: return { x - m_min[0], z - m_min[2], y };
    case ViewCode::Wall4: return { y - m_min[1], z - m_min[2], dx - x };
    default: return { x - m_min[0], y - m_min[1], dz - z };
    }
}

namespace {

// The pull towards the vanishing point: 0 without the depth effect, 1 - q with it.
double depthPull(bool depthEffect, double depth, double hx, double hy)
{
    if (!depthEffect)
        return 0.0;
    // The pull is 1 minus the square of (hx + hy) / (depth + hx + hy). Depth 0 gives 0, so the
    // point stays put. With hx + hy = 10, a depth of 10 gives 1 - 0.25 = 0.75. Deeper points
    // approach 1, the vanishing point itself.
    const double denominator = depth + hx + hy;
    if (std::fabs(denominator) <= kTinyExtent)
        return 0.0;
    const double ratio = (hx + hy) / denominator;
    return 1.0 - ratio * ratio;
}

} // namespace

// Scales the view offsets to the plan span, adding 0.5 before truncating. It then moves the point
// by the pull's share of the way toward the vanishing point. A zero extent puts every point on the
// plan's left or bottom edge.
DevicePoint ViewProjection::project(double x, double y, double z) const
{
    const ViewAxes a = axesOf(x, y, z);
    const double hx = horizontalExtent();
    const double hy = verticalExtent();
    const double spanX = m_plan.right - m_plan.left;
    // spanY is top minus bottom, so v always runs from the bottom edge toward the top, whether
    // device y grows down (screen) or up (print).
    const double spanY = m_plan.top - m_plan.bottom;
    const int px0 = m_plan.left + (hx > kTinyExtent ? truncToInt(a.h * spanX / hx + 0.5) : 0);
    const int py0 = m_plan.bottom + (hy > kTinyExtent ? truncToInt(a.v * spanY / hy + 0.5) : 0);
    const double pull = depthPull(m_depthEffect, a.depth, hx, hy);
    return { px0 + truncToInt((m_vanishing.x - px0) * pull + 0.5),
        py0 + truncToInt((m_vanishing.y - py0) * pull + 0.5) };
}

// Gives the device bounds of the parallelogram spanned by a and b from corner, widened by a few
// units. When the pull has no bound, or the box nears the int range, it returns a box reaching
// half the int range each way.
DeviceRect ViewProjection::boundsOf(const CVector& corner, const CVector& a, const CVector& b) const
{
    constexpr DeviceRect kEverywhere { std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::min() / 2,
        std::numeric_limits<int>::max() / 2, std::numeric_limits<int>::max() / 2 };
    const double hx = horizontalExtent();
    const double hy = verticalExtent();
    const double spanX = m_plan.right - m_plan.left;
    const double spanY = m_plan.top - m_plan.bottom;
    // The plan position before the pull is affine in the room point and the pull grows with the depth, which
    // is affine too: the extremes lie at the corners, pulled least and most.
    std::array<double, 4> xs {};
    std::array<double, 4> ys {};
    // No pull exceeds 1, so leastPull ends at the true least. mostPull starts at 0 and can end
    // above the true most, which only widens the box.
    double leastPull = 1.0;
    double mostPull = 0.0;
    const std::array<CVector, 4> corners { corner, corner + a, corner + b, corner + a + b };
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const ViewAxes axes = axesOf(corners[k].x, corners[k].y, corners[k].z);
        xs[k] = m_plan.left + (hx > kTinyExtent ? axes.h * spanX / hx : 0.0);
        ys[k] = m_plan.bottom + (hy > kTinyExtent ? axes.v * spanY / hy : 0.0);
        // Also catches NaN: without a positive denominator, the pull near this corner has no
        // bound.
        if (m_depthEffect && !(axes.depth + hx + hy > kTinyExtent))
            return kEverywhere;
        const double pull = depthPull(m_depthEffect, axes.depth, hx, hy);
        leastPull = std::min(leastPull, pull);
        mostPull = std::max(mostPull, pull);
    }
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        // Each corner is taken at both extreme pulls. A point inside lies between the corners and
        // has a pull between those extremes, so these eight positions bound it.
        for (const double pull : { leastPull, mostPull }) {
            const double x = xs[k] + (m_vanishing.x - xs[k]) * pull;
            const double y = ys[k] + (m_vanishing.y - ys[k]) * pull;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Beyond a quarter of the int range, the floor, the ceil and the rounding margin could leave
    // the range the casts can hold.
    const double limit = std::numeric_limits<int>::max() / 4;
    if (!(std::fabs(left) < limit && std::fabs(right) < limit && std::fabs(top) < limit && std::fabs(bottom) < limit))
        return kEverywhere;
    // Two rounded steps lie between the room point and the device: a few units cover them.
    constexpr int kRounding = 3;
    return { static_cast<int>(std::floor(left)) - kRounding, static_cast<int>(std::floor(top)) - kRounding,
        static_cast<int>(std::ceil(right)) + kRounding, static_cast<int>(std::ceil(bottom)) + kRounding };
}

// Inverts project for a device point at a given coordinate along the viewing direction: x for
// Wall2 and Wall4, y for Wall1 and Wall3, and z otherwise.
std::array<double, 3> ViewProjection::unproject(int px, int py, double depthCoordinate) const
{
    const double hx = horizontalExtent();
    const double hy = verticalExtent();
    // The depth of the point follows from its coordinate along the viewing direction alone.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    switch (m_viewCode) {
    case ViewCode::Wall1:
    case ViewCode::Wall3: y = depthCoordinate; break;
    case ViewCode::Wall2:
    case ViewCode::Wall4: x = depthCoordinate; break;
    default: z = depthCoordinate; break;
    }
    const double depth = axesOf(x, y, z).depth;
    const double pull = depthPull(m_depthEffect, depth, hx, hy);
    // project moves p0 to p0 + (V - p0) * pull, so p0 = (p - V * pull) / (1 - pull). With the pull
    // near 1, the device point is kept as it is.
    const double keep = 1.0 - pull;
    const double px0 = std::fabs(keep) > kTinyExtent ? (px - m_vanishing.x * pull) / keep : px;
    const double py0 = std::fabs(keep) > kTinyExtent ? (py - m_vanishing.y * pull) / keep : py;
    const double spanX = m_plan.right - m_plan.left;
    const double spanY = m_plan.top - m_plan.bottom;
    // Turns plan offsets back into room lengths by the inverse of project's scale; the switch
    // below undoes each view's mirroring from axesOf.
    const double h = spanX != 0.0 ? (px0 - m_plan.left) * hx / spanX : 0.0;
    const double v = spanY != 0.0 ? (py0 - m_plan.bottom) * hy / spanY : 0.0;
    switch (m_viewCode) {
    case ViewCode::Ceiling: return { m_min[0] + h, m_max[1] - v, depthCoordinate };
    case ViewCode::Wall1: return { m_max[0] - h, depthCoordinate, m_min[2] + v };
    case ViewCode::Wall2: return { depthCoordinate, m_max[1] - h, m_min[2] + v };
    case ViewCode::Wall3: return { m_min[0] + h, depthCoordinate, m_min[2] + v };
    case ViewCode::Wall4: return { depthCoordinate, m_min[1] + h, m_min[2] + v };
    default: return { m_min[0] + h, m_min[1] + v, depthCoordinate };
    }
}

// Measures only over the two axes the view shows; views outside the six listed give the full
// distance. Arguments come in pairs per axis: both x, then both y, then both z.
double ViewProjection::distanceInViewPlane(double x1, double x2, double y1, double y2, double z1, double z2) const
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    const double dz = z1 - z2;
    switch (m_viewCode) {
    case ViewCode::Floor:
    case ViewCode::Ceiling: return std::sqrt(dx * dx + dy * dy);
    case ViewCode::Wall1:
    case ViewCode::Wall3: return std::sqrt(dx * dx + dz * dz);
    case ViewCode::Wall2:
    case ViewCode::Wall4: return std::sqrt(dy * dy + dz * dz);
    default: return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
}

// Returns 1 when the point lies within the bounds on both axes the view shows, ignoring the third;
// the bounds are inclusive and may come in either order. Other views always give 1.
int ViewProjection::testInViewPlaneRange(double x, double xBound1, double xBound2, double y, double yBound1,
    double yBound2, double z, double zBound1, double zBound2) const
{
    const bool inX = between(x, xBound1, xBound2);
    const bool inY = between(y, yBound1, yBound2);
    const bool inZ = between(z, zBound1, zBound2);
    switch (m_viewCode) {
    case ViewCode::Floor:
    case ViewCode::Ceiling: return inX && inY ? 1 : 0;
    case ViewCode::Wall1:
    case ViewCode::Wall3: return inX && inZ ? 1 : 0;
    case ViewCode::Wall2:
    case ViewCode::Wall4: return inY && inZ ? 1 : 0;
    default: return 1;
    }
}

} // namespace kzev
