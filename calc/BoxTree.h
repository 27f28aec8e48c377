#pragma once

#include "model/CVector.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kzev {

/**
 * A tree over axis-aligned bounding boxes, each node bounding those below it,
 * so that a query looks at the boxes near what it asks about and not at all
 * of them: a hall packed with machines would otherwise test every machine
 * for every ray or bundle.
 */
class BoxTree {
public:
    struct Node {
        CVector low;
        CVector high;
        // The middle and half the extent, for tests against planes.
        CVector middle;
        CVector half;
        // A leaf: its items are order()[first .. first + count). Else count is 0, the first
        // child follows the node and `first` is the second child's place.
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    BoxTree() = default;

    /** Builds the tree over the boxes low[i] .. high[i] (both spans of one size). */
    BoxTree(std::span<const CVector> low, std::span<const CVector> high);

    /**
     * Hands `take` the items of every leaf whose node and all nodes above it
     * `keep` accepts, in no particular order; stops as soon as `take` returns false.
     */
    template <class Keep, class Take>
    void visit(Keep&& keep, Take&& take) const
    {
        walk(nullptr, keep, take);
    }

    /**
     * As visit, each node's nearer child (by its middle) to `from` first, so that the boxes
     * near that point come first.
     */
    template <class Keep, class Take>
    void visitFrom(const CVector& from, Keep&& keep, Take&& take) const
    {
        walk(&from, keep, take);
    }

    [[nodiscard]] bool empty() const { return m_nodes.empty(); }

private:
    template <class Keep, class Take>
    void walk(const CVector* from, Keep& keep, Take& take) const
    {
        if (m_nodes.empty())
            return;
        // The tree halves its items at each level, so its depth stays far below the stack's size.
        std::array<std::uint32_t, 96> stack;
        std::size_t size = 0;
        stack[size++] = 0;
        while (size > 0) {
            const std::uint32_t at = stack[--size];
            const Node& node = m_nodes[at];
            if (!keep(node))
                continue;
            if (node.count > 0) {
                for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                    if (!take(m_order[i]))
                        return;
                }
                continue;
            }
            bool firstNearer = true;
            if (from) {
                const CVector toFirst = m_nodes[at + 1].middle - *from;
                const CVector toSecond = m_nodes[node.first].middle - *from;
                firstNearer = DotProduct(toFirst, toFirst) <= DotProduct(toSecond, toSecond);
            }
            stack[size++] = firstNearer ? node.first : at + 1;
            stack[size++] = firstNearer ? at + 1 : node.first;
        }
    }

    std::uint32_t build(std::span<const CVector> low, std::span<const CVector> high, std::uint32_t from,
        std::uint32_t to);

    std::vector<Node> m_nodes;
    std::vector<std::uint32_t> m_order;
};

} // namespace kzev
