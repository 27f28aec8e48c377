/*
 * Builds and searches a bounding-box tree over isoline stretches. The constructor flattens the
 * per-line stretches into one list in drawing order. build splits that list into halves
 * recursively and stores the nodes in one array, with the root at index 0. find walks the tree
 * from the root and skips every subtree whose box the test rejects; with no stretches there are no
 * nodes and it finds nothing.
 */
#include "view/StretchTree.h"

#include <algorithm>

namespace kzev {

GridBox GridBox::joined(const GridBox& other) const
{
    return { std::min(lowU, other.lowU), std::min(lowV, other.lowV), std::max(highU, other.highU),
        std::max(highV, other.highV) };
}

StretchTree::StretchTree(const std::vector<std::vector<IsolineStretch>>& stretches)
{
    std::vector<GridBox> boxes;
    for (std::size_t l = 0; l < stretches.size(); ++l) {
        for (std::size_t s = 0; s < stretches[l].size(); ++s) {
            // A stretch's flat index is both its slot in m_places and the `first` of its leaf,
            // which is how a leaf maps back to its line and place.
            m_places.push_back({ l, s });
            boxes.push_back(stretches[l][s].box);
        }
    }
    if (boxes.empty())
        return;
    // n leaves need 2n - 1 nodes, so this reserve keeps the pushes in build from reallocating; for
    // example, 3 stretches give 5 nodes.
    m_nodes.reserve(2 * boxes.size());
    build(boxes, 0, static_cast<std::uint32_t>(boxes.size()));
}

std::uint32_t StretchTree::build(const std::vector<GridBox>& boxes, std::uint32_t begin, std::uint32_t end)
{
    const auto index = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.push_back({ boxes[begin], begin, 0, 0, true });
    if (end - begin == 1)
        return index;
    const std::uint32_t middle = begin + (end - begin) / 2;
    const std::uint32_t left = build(boxes, begin, middle);
    const std::uint32_t right = build(boxes, middle, end);
    // The reference is taken only after both children were pushed, since a push can move the
    // array's elements.
    Node& node = m_nodes[index];
    node.box = m_nodes[left].box.joined(m_nodes[right].box);
    node.left = left;
    node.right = right;
    node.leaf = false;
    return index;
}

std::vector<StretchPlace> StretchTree::find(const std::function<bool(const GridBox&)>& shown) const
{
    std::vector<StretchPlace> found;
    if (!m_nodes.empty())
        visit(0, shown, found);
    return found;
}

void StretchTree::visit(std::uint32_t index, const std::function<bool(const GridBox&)>& shown,
    std::vector<StretchPlace>& found) const
{
    const Node& node = m_nodes[index];
    if (!shown(node.box))
        return;
    if (node.leaf) {
        found.push_back(m_places[node.first]);
        return;
    }
    // Left before right keeps the drawing order.
    visit(node.left, shown, found);
    visit(node.right, shown, found);
}

} // namespace kzev
