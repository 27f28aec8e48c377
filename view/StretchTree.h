#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kzev {

/** A box of positions in an isoline grid's (u, v) frame. */
struct GridBox {
    double lowU = 0.0;
    double lowV = 0.0;
    double highU = 0.0;
    double highV = 0.0;
    /** The smallest box holding both. */
    [[nodiscard]] GridBox joined(const GridBox& other) const;
};

/** A run of an isoline's points, from `first` to `last`, with the box of their grid positions. */
struct IsolineStretch {
    std::size_t first = 0;
    std::size_t last = 0;
    GridBox box;
};

/** Where a stretch stands: its line and its place among the line's stretches. */
struct StretchPlace {
    std::size_t line = 0;
    std::size_t stretch = 0;
    bool operator==(const StretchPlace&) const = default;
};

/**
 * The stretches of one level's lines, found by place: a binary tree over the
 * stretches in their drawing order, each node holding the box of the
 * stretches under it. Neighbouring stretches of a line lie side by side, so
 * the boxes stay tight, and a window on a corner of a million-point area
 * visits a few nodes instead of every stretch.
 */
class StretchTree {
public:
    StretchTree() = default;
    explicit StretchTree(const std::vector<std::vector<IsolineStretch>>& stretches);

    /**
     * The stretches whose box `shown` takes, in drawing order. `shown` must be
     * a test that takes every box holding a box it takes (as a window's bounds
     * of the box's projection do), since it also judges the nodes' boxes.
     */
    [[nodiscard]] std::vector<StretchPlace> find(const std::function<bool(const GridBox&)>& shown) const;

private:
    struct Node {
        GridBox box;
        // Children's node indices; a leaf holds the stretch `first` and no children.
        std::uint32_t first = 0;
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        bool leaf = true;
    };

    std::uint32_t build(const std::vector<GridBox>& boxes, std::uint32_t begin, std::uint32_t end);
    void visit(std::uint32_t node, const std::function<bool(const GridBox&)>& shown,
        std::vector<StretchPlace>& found) const;

    std::vector<StretchPlace> m_places;
    std::vector<Node> m_nodes;
};

} // namespace kzev
