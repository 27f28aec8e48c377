#pragma once

// Strokes of one pen handed to the surface together (a page takes them as one
// path), over as many shapes as are drawn in that pen one after another. On a
// page a stroke seen end-on and one over another of the same shape show
// nothing more, and are left out: a box or a luminaire seen from above draws
// its top face, not its bottom face and its upright edges again.

#include "platform/DrawSurface.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace kzev {

class StrokeBatch {
public:
    StrokeBatch(IDrawSurface& surface, bool page)
        : m_surface(surface)
        , m_page(page)
    {
    }

    StrokeBatch(const StrokeBatch&) = delete;
    StrokeBatch& operator=(const StrokeBatch&) = delete;

    /** Draws what is left when the batch goes. */
    ~StrokeBatch() { draw(); }

    /** Selects the pen; the strokes of another pen gathered so far are drawn first. */
    void use(const Pen& pen)
    {
        if (m_pen && *m_pen != pen)
            draw();
        m_pen = pen;
        m_surface.selectPen(pen);
    }

    void add(DevicePoint from, DevicePoint to)
    {
        if (m_page && from == to)
            return;
        m_strokes.push_back({ from, to });
    }

    /** Ends a shape: its strokes are kept, and the next shape's are weighed among themselves. */
    void endShape()
    {
        if (m_page)
            leaveOutRepeats();
        m_shapeStart = m_strokes.size();
    }

    /** Draws what was gathered with the surface's pen. */
    void draw()
    {
        endShape();
        if (!m_strokes.empty())
            m_surface.lines(m_strokes);
        m_strokes.clear();
        m_shapeStart = 0;
    }

private:
    using Key = std::array<int, 4>;

    static Key keyOf(const LineSegment& s)
    {
        const bool ordered = s.from.x < s.to.x || (s.from.x == s.to.x && s.from.y <= s.to.y);
        const DevicePoint low = ordered ? s.from : s.to;
        const DevicePoint high = ordered ? s.to : s.from;
        return { low.x, low.y, high.x, high.y };
    }

    /** Keeps the first of the strokes of the last shape that lie on the same two points, in their order. */
    void leaveOutRepeats()
    {
        const std::size_t count = m_strokes.size() - m_shapeStart;
        if (count < 2)
            return;
        m_order.resize(count);
        for (std::size_t k = 0; k < count; ++k)
            m_order[k] = { keyOf(m_strokes[m_shapeStart + k]), k };
        std::sort(m_order.begin(), m_order.end());
        m_repeat.assign(count, false);
        for (std::size_t k = 1; k < count; ++k)
            m_repeat[m_order[k].second] = m_order[k].first == m_order[k - 1].first;
        std::size_t kept = m_shapeStart;
        for (std::size_t k = 0; k < count; ++k) {
            if (!m_repeat[k])
                m_strokes[kept++] = m_strokes[m_shapeStart + k];
        }
        m_strokes.resize(kept);
    }

    IDrawSurface& m_surface;
    bool m_page;
    std::optional<Pen> m_pen;
    std::vector<LineSegment> m_strokes;
    std::size_t m_shapeStart = 0;
    std::vector<std::pair<Key, std::size_t>> m_order;
    std::vector<bool> m_repeat;
};

} // namespace kzev
