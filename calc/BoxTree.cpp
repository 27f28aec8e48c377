/*
 * Builds the box tree in one pass, depth first, so that each inner node is followed at once by its
 * first child. The second child's index is stored in the node's first field. m_order is permuted
 * in place so that every leaf refers to one contiguous run of box indices. A set holding any
 * non-finite box becomes a single unbounded leaf instead.
 */
#include "calc/BoxTree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace kzev {

namespace {

// Few enough boxes that testing them one by one costs no more than another level.
constexpr std::uint32_t kLeafItems = 2;

// Axis 0 gives x and 1 gives y; any other value gives z.
double component(const CVector& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

} // namespace

BoxTree::BoxTree(std::span<const CVector> low, std::span<const CVector> high)
{
    const std::size_t count = std::min(low.size(), high.size());
    // Extra entries in the longer span are ignored; with no boxes no node is made, and walk then
    // returns at once.
    if (count == 0)
        return;
    m_order.resize(count);
    std::iota(m_order.begin(), m_order.end(), 0u);
    const auto finite = [](const CVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    for (std::size_t i = 0; i < count; ++i) {
        // A single box that is not finite makes the whole tree one leaf of all count items, which
        // keep always accepts as far as its bounds go.
        if (!finite(low[i]) || !finite(high[i])) {
            // Boxes that cannot be placed: one leaf without bounds, every query looks at them all.
            constexpr double kEndless = std::numeric_limits<double>::infinity();
            Node all;
            all.low = { -kEndless, -kEndless, -kEndless };
            all.high = { kEndless, kEndless, kEndless };
            all.middle = { 0.0, 0.0, 0.0 };
            all.half = all.high;
            all.count = static_cast<std::uint32_t>(count);
            m_nodes.push_back(all);
            return;
        }
    }
    m_nodes.reserve(2 * (count / kLeafItems + 1));
    build(low, high, 0, static_cast<std::uint32_t>(count));
}

std::uint32_t BoxTree::build(
    std::span<const CVector> low, std::span<const CVector> high, std::uint32_t from, std::uint32_t to)
{
    const auto at = static_cast<std::uint32_t>(m_nodes.size());
    // The slot is taken before the children so that they come after it; the node is written
    // through its index because later emplace_back calls may reallocate.
    m_nodes.emplace_back();
    Node node;
    node.low = low[m_order[from]];
    node.high = high[m_order[from]];
    CVector centreLow = 0.5 * (node.low + node.high);
    CVector centreHigh = centreLow;
    for (std::uint32_t i = from; i < to; ++i) {
        const CVector& l = low[m_order[i]];
        const CVector& h = high[m_order[i]];
        node.low = { std::min(node.low.x, l.x), std::min(node.low.y, l.y), std::min(node.low.z, l.z) };
        node.high = { std::max(node.high.x, h.x), std::max(node.high.y, h.y), std::max(node.high.z, h.z) };
        const CVector c = 0.5 * (l + h);
        centreLow = { std::min(centreLow.x, c.x), std::min(centreLow.y, c.y), std::min(centreLow.z, c.z) };
        centreHigh = { std::max(centreHigh.x, c.x), std::max(centreHigh.y, c.y), std::max(centreHigh.z, c.z) };
    }
    node.middle = 0.5 * (node.low + node.high);
    node.half = 0.5 * (node.high - node.low);
    // Splitting stops at two items, e.g. five items split into two and three, and the three into
    // one and two.
    if (to - from <= kLeafItems) {
        node.first = from;
        node.count = to - from;
        m_nodes[at] = node;
        return at;
    }
    // Halved by the boxes' middles along the axis they spread most along.
    const CVector spread = centreHigh - centreLow;
    int axis = 0;
    if (spread.y > spread.x)
        axis = 1;
    if (spread.z > component(spread, axis))
        axis = 2;
    // From 0 to 5 gives half 2, so the children hold [0,2) and [2,5).
    const std::uint32_t half = from + (to - from) / 2;
    std::nth_element(m_order.begin() + from, m_order.begin() + half, m_order.begin() + to,
        [&](std::uint32_t a, std::uint32_t b) {
            // Sorts by low plus high, twice the centre, which orders boxes as their centres would
            // without halving.
            return component(low[a], axis) + component(high[a], axis) < component(low[b], axis) + component(high[b], axis);
        });
    m_nodes[at] = node;
    build(low, high, from, half);
    // The second child's build returns its own index, which is stored as the parent's first.
    m_nodes[at].first = build(low, high, half, to);
    return at;
}

} // namespace kzev
