/*
 * Tests how a room's obstacle boxes block light and which area points lie inside them. A ray test
 * walks every box of every shading system, checks the box's six faces as parallelograms through
 * segmentFaceCrossing, and multiplies the transmittances of the systems it crosses. Point marking
 * builds one BoxInsides per call, a BoxTree over each box's padded corner bounds, then sets each
 * area point's off flag from insideBox. The marking runs either in parallel with tbb or in
 * stoppable batches. isPointInObstacle applies the same insideBox test by scanning every box
 * without the tree.
 */
#include "calc/ObstacleShading.h"

#include "calc/BoxTree.h"
#include "calc/PointBatches.h"
#include "calc/SegmentFace.h"
#include "model/CRoom.h"
#include "platform/Services.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::int32_t intersect(const CVector& k, const CVector& u, const CVector& v, const CVector& p, const CVector& d,
    bool margin)
{
    return kzev::segmentFaceCrossing(k, u, v, p, d, margin);
}

// Whether the segment crosses one of the box's faces; faces whose two edges
// are both shorter than minDim are left out (minDim < 0 tests all six).
bool segmentCrossesBox(const CXSystem& xs, const CVector& corner, const CVector& p, const CVector& d, bool margin,
    double la, double lb, double lc, double minDim)
{
    // The face tests use the frame blockingBox returns, not xs's own edges, while the skip tests
    // below still use the lengths of xs's edges.
    const kzev::BoxFrame stops = kzev::blockingBox(corner, xs.m_edgeA, xs.m_edgeB, xs.m_edgeC);
    const CVector& e1 = stops.edgeA;
    const CVector& e2 = stops.edgeB;
    const CVector& e3 = stops.edgeC;
    // The three faces at the far corner are spanned by the negated edges, so the six calls cover
    // all faces of the box.
    const CVector opposite = stops.corner + e3 + e1 + e2;
    const CVector n1 { -e1.x, -e1.y, -e1.z };
    const CVector n2 { -e2.x, -e2.y, -e2.z };
    const CVector n3 { -e3.x, -e3.y, -e3.z };
    // A face is skipped only when both of its spanning edges are short. With minDim below zero no
    // length is smaller, so nothing is skipped.
    const bool skip12 = la < minDim && lb < minDim;
    const bool skip32 = lc < minDim && lb < minDim;
    const bool skip31 = lc < minDim && la < minDim;
    // Only a result of 2, a crossing within the accepted part of the segment, blocks. A result of
    // 1 means the line meets the face beyond the segment.
    if (!skip12 && intersect(stops.corner, e1, e2, p, d, margin) == 2)
        return true;
    if (!skip32 && intersect(stops.corner, e3, e2, p, d, margin) == 2)
        return true;
    if (!skip31 && intersect(stops.corner, e1, e3, p, d, margin) == 2)
        return true;
    if (!skip12 && intersect(opposite, n1, n2, p, d, margin) == 2)
        return true;
    if (!skip32 && intersect(opposite, n3, n2, p, d, margin) == 2)
        return true;
    if (!skip31 && intersect(opposite, n1, n3, p, d, margin) == 2)
        return true;
    return false;
}

} // namespace

std::int32_t IntersectSegmentFace(const CVector& corner, const CVector& edgeU, const CVector& edgeV,
    const CVector& start, const CVector& segment, bool margin)
{
    return intersect(corner, edgeU, edgeV, start, segment, margin);
}

namespace kzev {

bool shadesLight(const CXSystem& system)
{
    return system.m_off != 1 && system.m_noRay != 1 && system.m_shadingFlag != 0;
}

std::int32_t findObstacleOnRay(const CVector& q, const CVector& p, const CRoom& room, double& transmittance,
    bool margin, std::int32_t skippedSystem)
{
    // The segment runs from p to q, so p is the start handed to every face test.
    const CVector d = q - p;
    const double minDim = room.m_minimumSurfaceSize;
    std::int32_t first = 0;
    double product = 1.0;
    const auto& systems = room.m_obstacleSystems;
    for (std::size_t index = 0; index < systems.size(); ++index) {
        const CXSystem& xs = systems[index];
        // Values under 10, such as kNoSkippedObstacle, skip nothing. For example, 12 skips the
        // system at index 2.
        if (skippedSystem >= 10 && static_cast<std::int32_t>(index) + 10 == skippedSystem)
            continue;
        if (!shadesLight(xs))
            continue;
        const double la = xs.m_edgeA.Length();
        const double lb = xs.m_edgeB.Length();
        const double lc = xs.m_edgeC.Length();
        bool crossed = false;
        // Both loops end at the first crossed box, so each system multiplies the product at most
        // once.
        for (std::int32_t a = 0; a < xs.m_count1 && !crossed; ++a) {
            for (std::int32_t b = 0; b < xs.m_count2 && !crossed; ++b)
                crossed = segmentCrossesBox(xs, xs.ObstacleCorner(a, b), p, d, margin, la, lb, lc, minDim);
        }
        if (!crossed)
            continue;
        if (first == 0)
            first = static_cast<std::int32_t>(index) + 1;
        product *= xs.m_transmittance;
        // An opaque system ends the search: nothing further can let light through.
        if (product <= 0.0)
            break;
    }
    // When nothing is crossed, the caller's transmittance is left as it was.
    if (first != 0)
        transmittance = product;
    return first;
}

namespace {

// A point is inside a box when it lies between each pair of opposite faces, farther than kOnFace
// from both; a flat box holds no point.
bool insideBox(const CXSystem& xs, const CVector& corner, const CVector& p)
{
    const CVector r = p - corner;
    const CVector* const edges[3] = { &xs.m_edgeA, &xs.m_edgeB, &xs.m_edgeC };
    for (int k = 0; k < 3; ++k) {
        // The faces across edge k: its normal, how far the opposite face and the point stand along it.
        const CVector normal = CrossProduct(*edges[(k + 1) % 3], *edges[(k + 2) % 3]);
        const double across = DotProduct(*edges[k], normal);
        const double clear = kOnFace * normal.Length();
        // For a unit cube at the origin and p = (0.5, 0.5, 0.5), k = 0 gives a normal of (1, 0,
        // 0), across = 1 and at = 0.5. The point is clear of both faces by 0.5.
        const double at = across >= 0.0 ? DotProduct(r, normal) : -DotProduct(r, normal);
        // The negated form also rejects NaN distances.
        if (!(at > clear) || !(std::fabs(across) - at > clear))
            return false;
    }
    return true;
}

// m_noRay is not checked here, unlike shadesLight, so no-ray systems still switch points off.
bool marksPoints(const CXSystem& xs)
{
    return xs.m_off != 1 && xs.m_shadingFlag != 0;
}

// The boxes a point may lie in, by where they stand: a hall of ten thousand boxes tests a point against the few
// whose bounds hold it, not against all of them.
class BoxInsides {
public:
    explicit BoxInsides(const CRoom& room)
        : m_room(room)
    {
        std::vector<CVector> low;
        std::vector<CVector> high;
        // Wider than kOnFace: a point on a face is told by insideBox itself.
        constexpr double kSlack = 2.0 * kOnFace;
        for (std::size_t index = 0; index < room.m_obstacleSystems.size(); ++index) {
            const CXSystem& xs = room.m_obstacleSystems[index];
            if (!marksPoints(xs))
                continue;
            for (std::int32_t a = 0; a < xs.m_count1; ++a) {
                for (std::int32_t b = 0; b < xs.m_count2; ++b) {
                    const CVector corner = xs.ObstacleCorner(a, b);
                    CVector lo = corner;
                    CVector hi = corner;
                    const CVector none { 0.0, 0.0, 0.0 };
                    // The bits of k pick which edges are added, so k = 1..7 reaches the other
                    // seven corners. k = 0 is the start corner.
                    for (int k = 1; k < 8; ++k) {
                        const CVector c = corner + ((k & 1) ? xs.m_edgeA : none) + ((k & 2) ? xs.m_edgeB : none)
                            + ((k & 4) ? xs.m_edgeC : none);
                        lo = { std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z) };
                        hi = { std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z) };
                    }
                    low.push_back({ lo.x - kSlack, lo.y - kSlack, lo.z - kSlack });
                    high.push_back({ hi.x + kSlack, hi.y + kSlack, hi.z + kSlack });
                    // m_boxes is pushed in step with low and high, so a tree item indexes all
                    // three alike.
                    m_boxes.push_back({ index, corner });
                }
            }
        }
        m_tree = BoxTree(low, high);
    }

    [[nodiscard]] bool holds(const CVector& p) const
    {
        bool inside = false;
        // The first lambda prunes nodes whose bounds exclude p. The second returns !inside, so the
        // visit can end at the first box that holds p.
        m_tree.visit(
            [&](const BoxTree::Node& node) {
                return p.x >= node.low.x && p.x <= node.high.x && p.y >= node.low.y && p.y <= node.high.y
                    && p.z >= node.low.z && p.z <= node.high.z;
            },
            [&](std::uint32_t item) {
                const Box& box = m_boxes[item];
                inside = insideBox(m_room.m_obstacleSystems[box.system], box.corner, p);
                return !inside;
            });
        return inside;
    }

private:
    struct Box {
        std::size_t system;
        CVector corner;
    };
    const CRoom& m_room;
    std::vector<Box> m_boxes;
    BoxTree m_tree;
};

// An area flagged 1 in either field keeps its points' flags untouched.
bool marksArea(const CWorkSystem& area)
{
    return area.m_excluded != 1 && area.m_markingExcluded != 1;
}

// Marks point `index` of the area (row index / columns); an area whose point array is shorter than its grid has
// nothing to mark there.
void markPoint(const BoxInsides& boxes, CWorkSystem& area, std::size_t index)
{
    if (index >= area.m_points.size())
        return;
    const auto columns = static_cast<std::size_t>(area.m_count2);
    // Points are row-major. With 3 columns, index 7 is row 2, column 1.
    const CVector p = area.PointPosition(static_cast<std::int32_t>(index / columns), static_cast<std::int32_t>(index % columns));
    // Both outcomes are written, so a point outside every box is switched back on.
    area.m_points[index].m_off = boxes.holds(p) ? 1 : 0;
}

std::size_t gridPoints(const CWorkSystem& area)
{
    // A negative count clamps to 0, giving no points to mark.
    return static_cast<std::size_t>(std::max(area.m_count1, 0)) * static_cast<std::size_t>(std::max(area.m_count2, 0));
}

} // namespace

bool isPointInObstacle(const CRoom& room, const CVector& p)
{
    for (const CXSystem& xs : room.m_obstacleSystems) {
        if (!marksPoints(xs))
            continue;
        for (std::int32_t a = 0; a < xs.m_count1; ++a) {
            for (std::int32_t b = 0; b < xs.m_count2; ++b) {
                if (insideBox(xs, xs.ObstacleCorner(a, b), p))
                    return true;
            }
        }
    }
    return false;
}

void markObstructedPoints(CRoom& room)
{
    // The tree is built once and only read by the worker threads. Each index writes only its own
    // point.
    const BoxInsides boxes(room);
    for (CWorkSystem& area : room.m_workSystems) {
        if (!marksArea(area))
            continue;
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, gridPoints(area), 1024),
            [&](const tbb::blocked_range<std::size_t>& r) {
                for (std::size_t index = r.begin(); index != r.end(); ++index)
                    markPoint(boxes, area, index);
            });
    }
}

bool markObstructedPointsInRun(CRoom& room)
{
    const BoxInsides boxes(room);
    for (CWorkSystem& area : room.m_workSystems) {
        if (!marksArea(area))
            continue;
        const auto rows = static_cast<std::size_t>(std::max(area.m_count1, 0));
        const auto columns = static_cast<std::size_t>(std::max(area.m_count2, 0));
        // A point never fails here. Only the batch runner's outcome or a stop request ends the
        // run, leaving the remaining areas unmarked.
        const BatchOutcome outcome = runPointBatches(rows, columns, [&](std::size_t index) {
            markPoint(boxes, area, index);
            return true;
        });
        if (outcome != BatchOutcome::done || stopRequested())
            return false;
    }
    return true;
}

} // namespace kzev
