#pragma once

// Strokes of one pen handed to the surface together (a page takes them as one
// path). On a page a stroke seen end-on and one over another already gathered
// show nothing more, and are left out: a box or a luminaire seen from above
// draws its top face, not its bottom face and its upright edges again.

#include "platform/DrawSurface.h"

#include <array>
#include <set>
#include <vector>

namespace kzev {

class StrokeBatch {
public:
    StrokeBatch(IDrawSurface& surface, bool page)
        : m_surface(surface)
        , m_page(page)
    {
    }

    void add(DevicePoint from, DevicePoint to)
    {
        if (m_page) {
            const bool ordered = from.x < to.x || (from.x == to.x && from.y <= to.y);
            const DevicePoint low = ordered ? from : to;
            const DevicePoint high = ordered ? to : from;
            if (from == to || !m_drawn.insert({ low.x, low.y, high.x, high.y }).second)
                return;
        }
        m_strokes.push_back({ from, to });
    }

    /** Draws what was gathered with the surface's pen. */
    void draw()
    {
        if (!m_strokes.empty())
            m_surface.lines(m_strokes);
        m_strokes.clear();
        m_drawn.clear();
    }

private:
    IDrawSurface& m_surface;
    bool m_page;
    std::vector<LineSegment> m_strokes;
    std::set<std::array<int, 4>> m_drawn;
};

} // namespace kzev
