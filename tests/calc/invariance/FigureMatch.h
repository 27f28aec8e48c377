#pragma once

// Every figure of a calculated room against the same room described another
// way: the areas by their place in the list, the calculation surfaces by
// where their points lie, the figures of a direction (vertical illuminance
// towards ±x, ±y, a viewing direction's UGR) by where that direction went.

#include "PlanMap.h"

#include "model/CRoom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace kzev::test {

/** How two descriptions of a room correspond. */
struct Correspondence {
    PlanMap map;
    /** The variant's area for each of the base's. */
    std::function<std::size_t(std::size_t)> area = [](std::size_t i) { return i; };
    /** The variant's mode for each of the base's. */
    std::function<std::size_t(std::size_t)> mode = [](std::size_t i) { return i; };
    /**
     * Whether TI's row of luminaires beyond the field is continued as the base's is. It is laid
     * from each regular lamp system's own pitch along the road, so lamp systems split into single
     * columns continue it by none; their TI is held elsewhere, against the road drawn as it is.
     */
    bool rowContinuedAlike = true;
};

/** Relative tolerances: of the direct light and what derives from it alone, and of figures holding reflected light. */
struct Tolerances {
    double direct = 1e-9;
    double reflected = 1e-9;
};

/** What a comparison found: how many figures, how many off, the worst and the first few named. */
struct Findings {
    std::size_t compared = 0;
    std::size_t off = 0;
    double worst = 0.0;
    std::vector<std::string> first;

    void compare(double base, double variant, double tolerance, double floor, const std::string& what)
    {
        ++compared;
        const double scale = std::max({ std::fabs(base), std::fabs(variant), floor });
        const double difference = std::fabs(base - variant);
        const double relative = scale > 0.0 ? difference / scale : 0.0;
        if (!(difference <= tolerance * scale)) {
            ++off;
            worst = std::max(worst, relative);
            if (first.size() < 8) {
                std::ostringstream text;
                text.precision(12);
                text << what << ": " << base << " against " << variant << " (" << relative << ")";
                first.push_back(text.str());
            }
        }
    }

    void mismatch(const std::string& what)
    {
        ++compared;
        ++off;
        if (first.size() < 8)
            first.push_back(what);
    }

    [[nodiscard]] std::string report() const
    {
        std::ostringstream text;
        text << off << " of " << compared << " figures differ, worst " << worst << " relative";
        for (const std::string& line : first)
            text << "\n  " << line;
        return text.str();
    }
};

namespace detail {

inline const std::array<CVector, 4>& towards()
{
    static const std::array<CVector, 4> axes { { { 1.0, 0.0, 0.0 }, { -1.0, 0.0, 0.0 }, { 0.0, 1.0, 0.0 }, { 0.0, -1.0, 0.0 } } };
    return axes;
}

// Where the figure towards +x, −x, +y, −y (in that order) went.
inline std::array<std::size_t, 4> towardsMap(const PlanMap& map)
{
    std::array<std::size_t, 4> to { 0, 1, 2, 3 };
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            if (sameDirection(map.direction(towards()[i]), towards()[j]))
                to[i] = j;
        }
    }
    return to;
}

// The variant's value position for each of the base's (1-based).
inline int mappedValue(int position, const std::array<std::size_t, 4>& to)
{
    if (position >= CPointCalc::kVerticalXPlus && position <= CPointCalc::kVerticalYMinus)
        return CPointCalc::kVerticalXPlus + static_cast<int>(to[static_cast<std::size_t>(position - 1)]);
    return position;
}

inline bool holdsDirectOnly(int position)
{
    return position == CPointCalc::kDirectMaintained || position == CPointCalc::kDirectInitial;
}

// The largest value at each position over the points, a floor below which figures count as nothing.
inline std::array<double, CPointCalc::kValueCount> largest(const std::vector<CPointCalc>& points)
{
    std::array<double, CPointCalc::kValueCount> most {};
    for (const CPointCalc& p : points) {
        for (std::size_t v = 0; v < most.size(); ++v)
            most[v] = std::max(most[v], std::fabs(p.m_values[v]));
    }
    return most;
}

// A figure near nothing is compared against a millionth of the largest of its kind.
constexpr double kFloorShare = 1e-6;

inline void comparePoint(const CPointCalc& base, const CPointCalc& variant, const std::array<std::size_t, 4>& to,
    const std::array<double, CPointCalc::kValueCount>& most, const Tolerances& tolerances, const std::string& where,
    Findings& findings, bool hasObserver = true)
{
    if (base.m_off != variant.m_off)
        findings.mismatch(where + ": inside an obstacle " + std::to_string(base.m_off) + " against "
            + std::to_string(variant.m_off));
    for (int position = 1; position <= CPointCalc::kValueCount; ++position) {
        if (position == CPointCalc::kCamera && !hasObserver)
            continue;
        const double tolerance = holdsDirectOnly(position) ? tolerances.direct : tolerances.reflected;
        findings.compare(base.value(position), variant.value(mappedValue(position, to)), tolerance,
            kFloorShare * most[static_cast<std::size_t>(position - 1)], where + " value " + std::to_string(position));
    }
}

using PointKey = std::tuple<long long, long long, long long, long long, long long, long long>;

inline PointKey keyOf(const CVector& p, const CVector& normal)
{
    const auto at = [](double v, double unit) { return std::llround(v / unit); };
    const CVector n = normal.Normalized();
    return { at(p.x, 1e-6), at(p.y, 1e-6), at(p.z, 1e-6), at(n.x, 1e-3), at(n.y, 1e-3), at(n.z, 1e-3) };
}

inline std::vector<int> azimuths(const CWorkSystem& area)
{
    std::vector<int> list;
    for (std::int32_t j = 0; j < area.m_directionCount; ++j)
        list.push_back((((area.m_firstDirection + j * area.m_directionStep) % 360) + 360) % 360);
    return list;
}

} // namespace detail

/** Compares area `base` with `variant`, its counterpart. */
inline void compareArea(const CWorkSystem& base, const CWorkSystem& variant, const PlanMap& map,
    const Tolerances& tolerances, Findings& findings, bool rowContinuedAlike = true)
{
    const std::string name = "area \"" + base.m_name + "\"";
    if (base.m_points.size() != variant.m_points.size()) {
        findings.mismatch(name + ": " + std::to_string(base.m_points.size()) + " points against "
            + std::to_string(variant.m_points.size()));
        return;
    }
    const auto to = detail::towardsMap(map);
    const auto most = detail::largest(base.m_points);
    // The variant's viewing direction for each of the base's.
    const std::vector<int> baseAzimuths = detail::azimuths(base);
    const std::vector<int> variantAzimuths = detail::azimuths(variant);
    std::vector<std::size_t> direction(baseAzimuths.size(), variantAzimuths.size());
    for (std::size_t j = 0; j < baseAzimuths.size(); ++j) {
        const auto found = std::find(variantAzimuths.begin(), variantAzimuths.end(), map.azimuth(baseAzimuths[j]));
        if (found == variantAzimuths.end())
            findings.mismatch(name + ": no viewing direction at " + std::to_string(map.azimuth(baseAzimuths[j])));
        else
            direction[j] = static_cast<std::size_t>(found - variantAzimuths.begin());
    }
    for (std::size_t k = 0; k < base.m_points.size(); ++k) {
        const CPointCalc& b = base.m_points[k];
        const CPointCalc& v = variant.m_points[k];
        const std::string where = name + " point " + std::to_string(k);
        detail::comparePoint(b, v, to, most, tolerances, where, findings);
        const auto compareList = [&](const std::vector<double>& lb, const std::vector<double>& lv, double tolerance,
                                     const char* what) {
            if (lb.size() != lv.size()) {
                findings.mismatch(where + " " + what + ": " + std::to_string(lb.size()) + " directions against "
                    + std::to_string(lv.size()));
                return;
            }
            for (std::size_t j = 0; j < lb.size(); ++j) {
                const std::size_t m = j < direction.size() ? direction[j] : j;
                if (m >= lv.size())
                    continue;
                findings.compare(lb[j], lv[m], tolerance, 1e-9, where + " " + what + " " + std::to_string(j));
            }
        };
        compareList(b.m_ugrByDirection, v.m_ugrByDirection, tolerances.reflected, "UGR");
        compareList(b.m_grByDirection, v.m_grByDirection, tolerances.reflected, "GR");
        compareList(b.m_reflectedByDirection, v.m_reflectedByDirection, tolerances.reflected, "reflected");
    }
    for (int slot = 0; slot < CWorkSystem::kSummarySlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        const std::size_t m = slot < 4 ? to[s] : s;
        const std::string what = name + " slot " + std::to_string(slot);
        findings.compare(base.m_min[s], variant.m_min[m], tolerances.reflected, 1e-9, what + " min");
        findings.compare(base.m_max[s], variant.m_max[m], tolerances.reflected, 1e-9, what + " max");
        findings.compare(base.m_avg[s], variant.m_avg[m], tolerances.reflected, 1e-9, what + " mean");
    }
    const std::array<std::pair<const char*, double CWorkSystem::*>, 6> figures { {
        { "U0", &CWorkSystem::m_uniformity },
        { "Ul", &CWorkSystem::m_longitudinalUniformity },
        { "TI", &CWorkSystem::m_thresholdIncrement },
        { "GR min", &CWorkSystem::m_grMin },
        { "GR mean", &CWorkSystem::m_grAverage },
        { "GR max", &CWorkSystem::m_grMax },
    } };
    for (const auto& [what, member] : figures) {
        if (member == &CWorkSystem::m_thresholdIncrement && !rowContinuedAlike)
            continue;
        findings.compare(base.*member, variant.*member, tolerances.reflected, 1e-9, name + " " + what);
    }
    if (base.m_resultsStale != variant.m_resultsStale)
        findings.mismatch(name + ": figures out of date in one of them");
}

/** Compares the calculation surfaces of a mode, point by point wherever the map puts them. */
inline void compareSurfaces(const CLampState& base, const CLampState& variant, const PlanMap& map,
    const Tolerances& tolerances, Findings& findings)
{
    std::map<detail::PointKey, const CPointCalc*> placed;
    std::size_t variantPoints = 0;
    for (const CWorkSystem& s : variant.m_surfaces) {
        for (std::size_t k = 0; k < s.m_points.size() && s.m_count2 > 0; ++k) {
            const auto i = static_cast<std::int32_t>(k / static_cast<std::size_t>(s.m_count2));
            const auto j = static_cast<std::int32_t>(k % static_cast<std::size_t>(s.m_count2));
            placed.emplace(detail::keyOf(s.PointPosition(i, j), s.m_normal), &s.m_points[k]);
            ++variantPoints;
        }
    }
    const auto to = detail::towardsMap(map);
    std::size_t basePoints = 0;
    for (const CWorkSystem& s : base.m_surfaces) {
        const auto most = detail::largest(s.m_points);
        for (std::size_t k = 0; k < s.m_points.size() && s.m_count2 > 0; ++k) {
            ++basePoints;
            const auto i = static_cast<std::int32_t>(k / static_cast<std::size_t>(s.m_count2));
            const auto j = static_cast<std::int32_t>(k % static_cast<std::size_t>(s.m_count2));
            const std::string where = "surface \"" + s.m_name + "\" point " + std::to_string(k);
            const auto found = placed.find(detail::keyOf(map.place(s.PointPosition(i, j)), map.direction(s.m_normal)));
            if (found == placed.end()) {
                findings.mismatch(where + ": no point of the variant there");
                continue;
            }
            // A calculation surface has no observer: its observer's figure looks from the room's corner.
            detail::comparePoint(s.m_points[k], *found->second, to, most, tolerances, where, findings, false);
        }
    }
    if (basePoints != variantPoints)
        findings.mismatch("mode \"" + base.m_name + "\": " + std::to_string(basePoints) + " surface points against "
            + std::to_string(variantPoints));
}

/** Compares every figure of every area and calculation surface of the room. */
inline Findings compareRooms(
    const CRoom& base, const CRoom& variant, const Correspondence& correspondence, const Tolerances& tolerances)
{
    Findings findings;
    if (base.m_workSystems.size() != variant.m_workSystems.size() || base.m_modes.size() != variant.m_modes.size()) {
        findings.mismatch("the variant has other counts of areas or modes");
        return findings;
    }
    for (std::size_t a = 0; a < base.m_workSystems.size(); ++a)
        compareArea(base.m_workSystems[a], variant.m_workSystems.at(correspondence.area(a)), correspondence.map,
            tolerances, findings, correspondence.rowContinuedAlike);
    for (std::size_t m = 0; m < base.m_modes.size(); ++m)
        compareSurfaces(base.m_modes[m], variant.m_modes.at(correspondence.mode(m)), correspondence.map, tolerances,
            findings);
    findings.compare(base.m_upwardFluxShare, variant.m_upwardFluxShare, tolerances.direct, 1e-12, "upward flux share");
    return findings;
}

} // namespace kzev::test
