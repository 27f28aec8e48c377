#pragma once

#include "calc/IsolineGrid.h"
#include "calc/IsolineTracer.h"
#include "model/CVector.h"
#include "model/ResultSummary.h"
#include "view/StretchTree.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kzev {

class AreaResults;

/** The isolines of one level, each cut into stretches that a drawing judges whole by their boxes. */
struct TracedLevel {
    std::vector<Isoline> lines;
    /** The stretches of each line, in its order. */
    std::vector<std::vector<IsolineStretch>> stretches;
    /** The stretches found by place. */
    StretchTree tree;
    /** The segments of the lines before each line, and of all of them: where a drawing that passes by stands. */
    std::vector<std::size_t> lineStarts;
    std::size_t segments = 0;
};

/**
 * What the plan derives from one area's figures: the range of the values its
 * points show, the summary figures and the isolines of each level. They are
 * worked out when the figures first come or change and kept with them, so a
 * repaint of a million-point area draws what it shows instead of tracing the
 * whole grid again. They are kept under the area's figures stamp and the
 * settings that change what the points show, so nothing derived outlives
 * the figures it came from.
 */
class AreaFigures {
public:
    /** Takes the area's figures as they are now; what came from the same figures before is kept. */
    void update(const AreaResults& results);

    /** The smallest and largest value the points show (areaValueRange). */
    [[nodiscard]] std::pair<double, double> valueRange() const { return m_range; }
    /** The figures of the summary line (summaryFigures). */
    [[nodiscard]] const SummaryFigures& summary() const { return m_summary; }
    /** The grid the isolines are traced over. */
    [[nodiscard]] const IsolineGrid& grid() const { return m_grid; }
    /** The isolines of the level, traced the first time they are asked for. */
    [[nodiscard]] const TracedLevel& isolines(double level);

private:
    /** What the derived figures come from: the figures' stamp, what places the points, what they show. */
    struct Key {
        std::uint64_t stamp = 0;
        const void* points = nullptr;
        std::size_t pointCount = 0;
        CVector origin { 0.0, 0.0, 0.0 };
        CVector step1 { 0.0, 0.0, 0.0 };
        CVector step2 { 0.0, 0.0, 0.0 };
        std::int32_t count1 = 0;
        std::int32_t count2 = 0;
        std::int32_t viewCode = 0;
        std::int32_t quantityCode = 0;
        double reflectance = 0.0;
        std::int32_t artificialOff = 0;
        std::int32_t addDaylight = 0;
        double outdoorIlluminance = 0.0;
        bool operator==(const Key&) const = default;
    };

    std::optional<Key> m_key;
    std::pair<double, double> m_range { 0.0, 0.0 };
    SummaryFigures m_summary;
    IsolineGrid m_grid;
    std::map<double, TracedLevel> m_isolines;
};

} // namespace kzev
