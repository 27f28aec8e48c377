#include "cad/drawing/CadDrawing.h"

#include "cad/drawing/DxfOcs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kzev {

namespace {

// Steps of at most this many degrees along an arc, as for arcs read as such.
constexpr double kStepDegrees = 10.0;
// The points drawn between the ends of arcs, at most, for a polyline of so
// many vertices: a file of bulged vertices grows no more than this in memory.
constexpr std::size_t kArcPointsBase = 1000;
constexpr std::size_t kArcPointsPerVertex = 4;
// A bulge beyond this is no arc a file means (a whole turn would be infinite).
constexpr double kLargestBulge = 1e6;

} // namespace

std::optional<DrawingArc> bulgeArc(const DrawingPolylineShape& shape, std::size_t from, std::size_t to)
{
    const DrawingVertex& a = shape.vertices[from];
    const DrawingVertex& b = shape.vertices[to];
    if (a.bulge == 0.0 || !std::isfinite(a.bulge) || std::abs(a.bulge) > kLargestBulge)
        return std::nullopt;
    const DxfOcs ocs(shape.normal);
    const DrawingPoint p = ocs.fromWorld(a.point);
    const DrawingPoint q = ocs.fromWorld(b.point);
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    const double chord = std::hypot(dx, dy);
    if (!(chord > 0.0) || !std::isfinite(chord))
        return std::nullopt;
    // The arc's angle, signed as the bulge: counter-clockwise when positive.
    const double angle = 4.0 * std::atan(a.bulge);
    const double radius = chord / (2.0 * std::abs(std::sin(angle / 2.0)));
    // The centre stands off the chord's middle, left of it for a counter-clockwise arc under half a turn.
    const double offset = chord / 2.0 / std::tan(angle / 2.0);
    const DrawingPoint centre { (p.x + q.x) / 2.0 - dy / chord * offset, (p.y + q.y) / 2.0 + dx / chord * offset, p.z };
    const double start = std::atan2(p.y - centre.y, p.x - centre.x) * 180.0 / std::numbers::pi;
    const double end = std::atan2(q.y - centre.y, q.x - centre.x) * 180.0 / std::numbers::pi;
    DrawingArc arc { centre, radius, angle > 0.0 ? start : end, 0.0, false, shape.normal };
    arc.endDegrees = arc.startDegrees + std::abs(angle) * 180.0 / std::numbers::pi;
    return arc;
}

std::vector<DrawingPoint> shapePolyline(const DrawingPolylineShape& shape, bool closed)
{
    const std::vector<DrawingVertex>& v = shape.vertices;
    std::vector<DrawingPoint> line;
    line.reserve(v.size());
    const DxfOcs ocs(shape.normal);
    std::size_t budget = kArcPointsBase + kArcPointsPerVertex * v.size();
    for (std::size_t k = 0; k < v.size(); ++k) {
        line.push_back(v[k].point);
        const std::size_t next = k + 1 < v.size() ? k + 1 : 0;
        if (next == 0 && !closed)
            break;
        const std::optional<DrawingArc> arc = bulgeArc(shape, k, next);
        if (!arc)
            continue;
        const double sweep = arc->endDegrees - arc->startDegrees;
        const auto wanted = static_cast<std::size_t>(std::max(1.0, std::ceil(sweep / kStepDegrees)));
        const auto steps = static_cast<int>(std::min(wanted, budget + 1));
        budget -= static_cast<std::size_t>(steps - 1);
        // The points between the ends, in the direction of the polyline.
        const bool forward = v[k].bulge > 0.0;
        for (int s = 1; s < steps; ++s) {
            const double degrees = arc->startDegrees + sweep * (forward ? s : steps - s) / steps;
            const double a = degrees * std::numbers::pi / 180.0;
            line.push_back(ocs.toWorld({ arc->centre.x + arc->radius * std::cos(a),
                arc->centre.y + arc->radius * std::sin(a), arc->centre.z }));
        }
    }
    return line;
}

} // namespace kzev
