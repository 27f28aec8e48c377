/*
 * Traces the isolines of one level over an IsolineGrid in three passes. findCrossings interpolates
 * a crossing on each free grid edge whose ends lie on opposite sides of the level, and linkCells
 * joins each cell's crossings into segments. chain then walks those links into polylines in
 * fractional grid coordinates. m_edgeCrossing maps edge numbers to crossing indices and each
 * Crossing's two next slots hold its links, so the passes must run in that order. The remaining
 * functions pick the pen, colour, label and level settings an area's isolines are drawn with.
 */
#include "calc/IsolineTracer.h"

#include "calc/IsolineGrid.h"
#include "model/CWorkSystem.h"
#include "platform/TextUtil.h"
#include "platform/TypedNumber.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kzev {

namespace {

// Differences within this bound count as equal: a grid value this close to the level is nudged,
// and an edge whose ends differ this little takes its crossing at the first end.
constexpr double kOnLevel = 1e-12;

// One crossing of the level with a grid edge, and the isoline segments that
// meet there (at most one from each of the edge's two cells).
struct Crossing {
    IsolinePoint at;
    IsolinePoint high; // the end of the edge above the level
    // Indices into m_crossings of the neighbouring crossings along the line; -1 marks a free slot.
    std::array<int, 2> next { -1, -1 };
};

class LevelTracer {
public:
    LevelTracer(const IsolineGrid& grid, double level)
        : m_grid(grid)
        , m_level(level)
        , m_nudge(1e-9 * std::max(1.0, std::fabs(level)))
        , m_ni(grid.countI())
        , m_nj(grid.countJ())
        , m_edgeCrossing(static_cast<std::size_t>((m_ni - 1) * m_nj + m_ni * (m_nj - 1)), -1)
    {
    }

    std::vector<Isoline> trace()
    {
        findCrossings();
        linkCells();
        return chain();
    }

private:
    // A value on the level is taken just above it, so no value equals the level.
    double value(int i, int j) const
    {
        const double v = m_grid.value(i, j);
        // A nudged value is strictly above the level, so a crossing beside such a point sits just
        // inside its edge rather than exactly on the corner shared by several edges.
        return std::fabs(v - m_level) <= kOnLevel ? m_level + m_nudge : v;
    }
    bool above(int i, int j) const { return value(i, j) >= m_level; }

    // Edge (i, j) to (i + 1, j) has number j × (ni − 1) + i; column edges follow all row edges,
    // numbered by i and then j.
    int rowEdge(int i, int j) const { return j * (m_ni - 1) + i; }
    int columnEdge(int i, int j) const { return (m_ni - 1) * m_nj + i * (m_nj - 1) + j; }

    // Edge from grid point (i, j) to (i + di, j + dj), one step along one axis.
    void addCrossing(int edge, int i, int j, int di, int dj)
    {
        const int i2 = i + di;
        const int j2 = j + dj;
        // An edge touching an obstructed point gets no crossing, so lines stop at obstacles.
        if (m_grid.obstructed(i, j) || m_grid.obstructed(i2, j2))
            return;
        const double va = value(i, j);
        const double vb = value(i2, j2);
        if ((va >= m_level) == (vb >= m_level))
            return;
        // t is the fraction from (i, j) toward the second end where linear interpolation meets the
        // level.
        const double t = std::fabs(vb - va) <= kOnLevel ? 0.0 : (m_level - va) / (vb - va);
        Crossing c;
        c.at = { i + t * di, j + t * dj };
        // high records which end lies above the level, for toLine to orient the line.
        c.high = va >= m_level ? IsolinePoint { double(i), double(j) } : IsolinePoint { double(i2), double(j2) };
        m_edgeCrossing[static_cast<std::size_t>(edge)] = static_cast<int>(m_crossings.size());
        m_crossings.push_back(c);
    }

    void rowEdges(int j)
    {
        for (int i = 0; i + 1 < m_ni; ++i)
            addCrossing(rowEdge(i, j), i, j, 1, 0);
    }
    void columnEdges(int i)
    {
        for (int j = 0; j + 1 < m_nj; ++j)
            addCrossing(columnEdge(i, j), i, j, 0, 1);
    }

    // Border edges first, so open lines start at the border.
    void findCrossings()
    {
        const int lastI = m_ni - 1;
        const int lastJ = m_nj - 1;
        // Crossings get indices in the order found, and chain starts lines from the lowest unused
        // index, so border crossings start first; ni and nj are at least 2 here, so the first and
        // last rows and columns differ.
        rowEdges(0);
        rowEdges(lastJ);
        columnEdges(0);
        columnEdges(lastI);
        for (int j = 1; j < lastJ; ++j)
            rowEdges(j);
        for (int i = 1; i < lastI; ++i)
            columnEdges(i);
    }

    void link(int a, int b)
    {
        // An edge entry of -1 means no crossing on that side, so nothing is linked.
        if (a < 0 || b < 0)
            return;
        auto attach = [this](int from, int to) {
            auto& slots = m_crossings[static_cast<std::size_t>(from)].next;
            // Each crossing lies on one edge shared by at most two cells, so two slots suffice; a
            // further link would be dropped.
            if (slots[0] < 0)
                slots[0] = to;
            else if (slots[1] < 0)
                slots[1] = to;
        };
        attach(a, b);
        attach(b, a);
    }

    void linkCells()
    {
        for (int j = 0; j + 1 < m_nj; ++j) {
            for (int i = 0; i + 1 < m_ni; ++i) {
                const int bottom = m_edgeCrossing[static_cast<std::size_t>(rowEdge(i, j))];
                const int top = m_edgeCrossing[static_cast<std::size_t>(rowEdge(i, j + 1))];
                const int left = m_edgeCrossing[static_cast<std::size_t>(columnEdge(i, j))];
                const int right = m_edgeCrossing[static_cast<std::size_t>(columnEdge(i + 1, j))];
                const int crossed = (bottom >= 0) + (top >= 0) + (left >= 0) + (right >= 0);
                // With all four edges crossed the corners alternate above and below, so (i, j) and
                // (i + 1, j + 1) share a side; either pairing keeps the two above corners joined
                // through the cell.
                if (crossed == 4) {
                    // Saddle: the segments cut off the two corners below the level.
                    if (!above(i, j)) {
                        link(bottom, left);   // around (i, j)
                        link(top, right);     // around (i + 1, j + 1)
                    } else {
                        link(bottom, right);  // around (i + 1, j)
                        link(left, top);      // around (i, j + 1)
                    }
                } else if (crossed == 2) {
                    // With two crossings their order does not matter; the first two non-negative
                    // entries are joined.
                    std::array<int, 4> ends { bottom, right, top, left };
                    auto first = std::find_if(ends.begin(), ends.end(), [](int c) { return c >= 0; });
                    auto second = std::find_if(first + 1, ends.end(), [](int c) { return c >= 0; });
                    link(*first, *second);
                }
                // One crossing: the other side is obstructed and the line ends here.
            }
        }
    }

    // Follows the line from `start` away from `previous` while free crossings continue it.
    void walk(int start, int previous, std::vector<int>& path, std::vector<char>& used, bool& closed) const
    {
        int prev = previous;
        int cur = start;
        for (;;) {
            int next = -1;
            // At the start previous is -1, so the first unused neighbour in slot order is taken.
            for (int n : m_crossings[static_cast<std::size_t>(cur)].next) {
                if (n < 0 || n == prev)
                    continue;
                if (!used[static_cast<std::size_t>(n)]) {
                    next = n;
                    break;
                }
                // The size check keeps a link straight back to the start from counting as a loop.
                if (n == path.front() && path.size() >= 3)
                    closed = true;
            }
            if (next < 0)
                return;
            used[static_cast<std::size_t>(next)] = 1;
            path.push_back(next);
            prev = cur;
            cur = next;
        }
    }

    std::vector<Isoline> chain() const
    {
        std::vector<Isoline> lines;
        std::vector<char> used(m_crossings.size(), 0);
        for (std::size_t s = 0; s < m_crossings.size(); ++s) {
            if (used[s])
                continue;
            used[s] = 1;
            const int start = static_cast<int>(s);
            std::vector<int> path { start };
            bool closed = false;
            walk(start, -1, path, used, closed);
            // An open line may have started midway, so a second walk runs from start the other
            // way, skipping the first step, and its reversed crossings go in front: with links A
            // and B, the result is B's side, start, A's side.
            if (!closed) {
                std::vector<int> back { start };
                bool unused = false;
                walk(start, path.size() > 1 ? path[1] : -1, back, used, unused);
                if (back.size() > 1) {
                    std::reverse(back.begin(), back.end());
                    back.insert(back.end(), path.begin() + 1, path.end());
                    path = std::move(back);
                }
            }
            // A crossing linked to nothing, such as one beside an obstacle, yields no line.
            if (path.size() < 2)
                continue;
            lines.push_back(toLine(path, closed));
        }
        return lines;
    }

    Isoline toLine(std::vector<int>& path, bool closed) const
    {
        // Walk so that the values above the level lie on the right.
        const Crossing& c0 = m_crossings[static_cast<std::size_t>(path[0])];
        const IsolinePoint& p1 = m_crossings[static_cast<std::size_t>(path[1])].at;
        const double dx = p1.u - c0.at.u;
        const double dy = p1.v - c0.at.v;
        // side is the cross product of the first step with the vector to the first crossing's high
        // end; a positive value puts the high end on the left, so the path is reversed.
        const double side = dx * (c0.high.v - c0.at.v) - dy * (c0.high.u - c0.at.u);
        if (side > 0.0)
            std::reverse(path.begin(), path.end());

        Isoline line;
        line.closed = closed;
        line.points.reserve(path.size() + 1);
        for (int k : path)
            line.points.push_back(m_crossings[static_cast<std::size_t>(k)].at);
        // A closed line repeats its first point so the polyline ends where it began.
        if (closed)
            line.points.push_back(line.points.front());
        return line;
    }

    const IsolineGrid& m_grid;
    double m_level;
    double m_nudge;
    int m_ni;
    int m_nj;
    std::vector<int> m_edgeCrossing;
    std::vector<Crossing> m_crossings;
};

} // namespace

std::vector<Isoline> traceIsolines(const IsolineGrid& grid, double level)
{
    // Fewer than two points along an axis leave no cell to draw a line through.
    if (grid.countI() < 2 || grid.countJ() < 2 || !std::isfinite(level))
        return {};
    // Most of a plan's levels lie outside a large area's values: each would cost a walk over every edge.
    if (!grid.mayCross(level))
        return {};
    // A tracer is built for each level, so its edge table and crossings never carry over between
    // levels.
    return LevelTracer(grid, level).trace();
}

IsolinePen isolinePenFor(double level, double limit)
{
    // Levels within 0.0001 of the limit count as on it: with limit 500, level 500.00005 takes the
    // limit pen.
    if (std::fabs(level - limit) < 0.0001)
        return IsolinePen::AtLimit;
    return level < limit ? IsolinePen::BelowLimit : IsolinePen::AboveLimit;
}

std::uint32_t isolinePenColour(const CViewSettings& settings, IsolinePen pen)
{
    // The limit pen is the default, slot 5 with a blue fallback; the other two pens replace both
    // below.
    std::size_t slot = 5;
    std::uint32_t fallback = CViewSettings::kBlue;
    if (pen == IsolinePen::BelowLimit) {
        slot = 4;
        fallback = CViewSettings::kGreen;
    } else if (pen == IsolinePen::AboveLimit) {
        slot = 6;
        fallback = CViewSettings::kRed;
    }
    // Only the low 24 bits are compared, so a white entry falls back to the pen's own colour
    // whatever its top byte holds.
    const std::uint32_t colour = settings.m_colors[slot] & 0xFFFFFF;
    return colour == CViewSettings::kWhite ? fallback : colour;
}

std::string isolineLabel(double level)
{
    // Decimals drop as the level grows: 0.456 reads 0.46, 7.34 reads 7.3 and 512.3 reads 512;
    // negative levels also take two decimals.
    if (level < 1.0)
        return formatC("%1.2f", level);
    if (level < 10.0)
        return formatC("%1.1f", level);
    return formatC("%1.0f", level);
}

IsolineLevels isolineLevelsOf(const CWorkSystem& area)
{
    const CViewSettings& settings = area.m_viewSettings;
    // Each case pairs the level list with the limit its pens compare against; codes other than
    // these three read the illuminance settings.
    switch (area.m_quantityCode) {
    case 89:
        return { settings.m_isoUgr, settings.m_ugrLimit };
    case 141:
        return { settings.m_isoLuminance, settings.m_luminanceLimit };
    case 161:
        return { settings.m_isoGr, settings.m_grLimit };
    default:
        return { settings.m_isoIlluminance, settings.m_illuminanceLimit };
    }
}

double isolineLevelValue(const std::string& text)
{
    // Text that does not read as a number gives level 0.
    return readTypedNumber(text).value_or(0.0);
}

} // namespace kzev
