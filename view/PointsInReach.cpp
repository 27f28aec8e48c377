/*
 * Narrows an area's point grid to the index window whose points can project into a device
 * rectangle. It tests 32 by 32 blocks of points by the projected bounds of each block instead of
 * testing each point. The window is the union of every block that meets the reach, so it can also
 * hold points that fall outside the reach.
 */
#include "view/PointsInReach.h"

#include "model/CWorkSystem.h"
#include "view/ViewProjection.h"

#include <algorithm>

namespace kzev {

namespace {

// Points along each side of a block: a million-point area makes a thousand blocks.
constexpr std::int32_t kBlock = 32;

bool meets(const DeviceRect& a, const DeviceRect& b)
{
    // The test is closed, so rectangles that only share an edge or a corner still meet.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

} // namespace

GridWindow pointsInReach(const ViewProjection& projection, const CWorkSystem& area, const std::optional<DeviceRect>& reach)
{
    const GridWindow whole { 0, std::max(area.m_count1, 0), 0, std::max(area.m_count2, 0) };
    if (!reach || whole.empty())
        return whole;
    // The window starts inverted, with first at the grid's end and end at 0, so the first matching
    // block sets all four bounds. If no block matches, it stays empty.
    GridWindow window { whole.endI, 0, whole.endJ, 0 };
    for (std::int32_t i = 0; i < whole.endI; i += kBlock) {
        const std::int32_t lastI = std::min(i + kBlock, whole.endI) - 1;
        for (std::int32_t j = 0; j < whole.endJ; j += kBlock) {
            const std::int32_t lastJ = std::min(j + kBlock, whole.endJ) - 1;
            // A block's bounds come from its first point plus (lastI - i) steps along step1 and
            // (lastJ - j) along step2. A full block spans 31 steps each way, while the last block
            // of a 70-point row spans only 5.
            const DeviceRect bounds = projection.boundsOf(area.PointPosition(i, j),
                static_cast<double>(lastI - i) * area.m_step1, static_cast<double>(lastJ - j) * area.m_step2);
            if (!meets(bounds, *reach))
                continue;
            window.firstI = std::min(window.firstI, i);
            window.endI = std::max(window.endI, lastI + 1);
            window.firstJ = std::min(window.firstJ, j);
            window.endJ = std::max(window.endJ, lastJ + 1);
        }
    }
    // When no block meets the reach, a default window is returned.
    return window.empty() ? GridWindow {} : window;
}

} // namespace kzev
