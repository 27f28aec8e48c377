/*
 * Caches the figures an area's results yield. update builds a key from everything the figures
 * depend on and recomputes the value range, summary and grid only when that key changes; isolines
 * then traces each requested level on the loaded grid once and keeps it. Each traced line is cut
 * into stretches with bounding boxes, which a StretchTree indexes.
 */
#include "view/AreaFigures.h"

#include "calc/ResultShading.h"
#include "model/AreaResults.h"
#include "model/CWorkSystem.h"

#include <algorithm>
#include <cmath>

namespace kzev {

namespace {

// Segments a stretch of an isoline holds: a long line is judged a few dozen segments at a time.
constexpr std::size_t kStretchSegments = 32;

} // namespace

void AreaFigures::update(const AreaResults& results)
{
    const CWorkSystem& area = results.area();
    const CViewSettings& settings = area.m_viewSettings;
    // The view settings change what the points show without touching the figures.
    const Key key { area.m_figuresStamp.value(), area.m_points.data(), area.m_points.size(), area.m_origin,
        area.m_step1, area.m_step2, area.m_count1, area.m_count2, area.m_viewCode, area.m_quantityCode,
        area.m_reflectance, settings.m_artificialOff, settings.m_addDaylight, settings.m_outdoorIlluminance };
    // An equal key means nothing the figures use has changed, so the traced levels stay as well.
    if (m_key && *m_key == key)
        return;
    m_key = key;
    m_range = areaValueRange(area);
    m_summary = summaryFigures(area);
    m_grid.load(results);
    // Traced levels belong to the old grid and are traced again on request.
    m_isolines.clear();
}

const TracedLevel& AreaFigures::isolines(double level)
{
    static const TracedLevel kNone;
    // A non-finite level gets one shared empty result and never enters the map.
    if (!std::isfinite(level))
        return kNone;
    const auto [at, traced] = m_isolines.try_emplace(level);
    if (!traced)
        return at->second;
    TracedLevel& result = at->second;
    result.lines = traceIsolines(m_grid, level);
    result.stretches.reserve(result.lines.size());
    result.lineStarts.reserve(result.lines.size());
    for (const Isoline& line : result.lines) {
        result.lineStarts.push_back(result.segments);
        // lineStarts holds each line's first segment in the running count: lines of 5 and 3 points
        // start at 0 and 4, for 6 segments.
        result.segments += line.points.empty() ? 0 : line.points.size() - 1;
        std::vector<IsolineStretch>& stretches = result.stretches.emplace_back();
        // With 70 points the stretches cover points 0–32, 32–64 and 64–69, each sharing its first
        // point with the previous stretch's last.
        for (std::size_t first = 0; first + 1 < line.points.size(); first += kStretchSegments) {
            const IsolinePoint& start = line.points[first];
            IsolineStretch stretch { first, std::min(first + kStretchSegments, line.points.size() - 1),
                { start.u, start.v, start.u, start.v } };
            for (std::size_t n = first + 1; n <= stretch.last; ++n)
                stretch.box = stretch.box.joined({ line.points[n].u, line.points[n].v, line.points[n].u, line.points[n].v });
            stretches.push_back(stretch);
        }
    }
    result.tree = StretchTree(result.stretches);
    return result;
}

} // namespace kzev
