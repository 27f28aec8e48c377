#pragma once

// The same lighting described another way, as a user would draw it: every
// coordinate of a room turned or mirrored in plan together, boxes and lamp
// systems described again from their lowest corner.

#include "model/CRoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kzev::test {

/** x' = a·x + b·y + shift.x, y' = c·x + d·y + shift.y, z' = z; a, b, c, d of a quarter turn or a mirror. */
struct PlanMap {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    CVector shift { 0.0, 0.0, 0.0 };

    [[nodiscard]] CVector direction(const CVector& v) const { return { a * v.x + b * v.y, c * v.x + d * v.y, v.z }; }
    [[nodiscard]] CVector place(const CVector& p) const { return direction(p) + shift; }
    [[nodiscard]] bool mirrors() const { return a * d - b * c < 0.0; }
    [[nodiscard]] bool swapsSides() const { return std::fabs(b) > 0.5; }

    /** Where a viewing azimuth (degrees) points after the map, in [0, 360). */
    [[nodiscard]] int azimuth(int degrees) const
    {
        const double r = degrees * 3.141592653589793 / 180.0;
        const CVector v = direction({ std::cos(r), std::sin(r), 0.0 });
        const long turned = std::lround(std::atan2(v.y, v.x) * 180.0 / 3.141592653589793);
        return static_cast<int>(((turned % 360) + 360) % 360);
    }
};

/** Whether two directions are the same (Distance never says less than 1e-5). */
inline bool sameDirection(const CVector& u, const CVector& v) { return (u - v).Length() < 1e-12; }

/** The identity: nothing moves. */
inline PlanMap unchanged() { return {}; }

/** A room of length l (x) and width w (y) turned by quarter turns counter-clockwise, kept at its corner. */
inline PlanMap quarterTurns(int turns, double l, double w)
{
    switch (((turns % 4) + 4) % 4) {
    case 1:
        return { 0.0, -1.0, 1.0, 0.0, { w, 0.0, 0.0 } };
    case 2:
        return { -1.0, 0.0, 0.0, -1.0, { l, w, 0.0 } };
    case 3:
        return { 0.0, 1.0, -1.0, 0.0, { 0.0, l, 0.0 } };
    default:
        return {};
    }
}

/** A room of length l mirrored across its middle along x. */
inline PlanMap mirroredAlongX(double l) { return { -1.0, 0.0, 0.0, 1.0, { l, 0.0, 0.0 } }; }

namespace detail {

// Which of x, y, z a vector runs most along, and whether it runs against it.
inline int mainAxis(const CVector& v)
{
    const std::array<double, 3> m { std::fabs(v.x), std::fabs(v.y), std::fabs(v.z) };
    return static_cast<int>(std::max_element(m.begin(), m.end()) - m.begin());
}

inline bool runsBackwards(const CVector& v)
{
    const std::array<double, 3> c { v.x, v.y, v.z };
    return c[static_cast<std::size_t>(mainAxis(v))] < 0.0;
}

} // namespace detail

/** An obstacle system turned, then its first box the lowest, each box from its lowest corner, edges along x, y, z. */
inline void mapObstacles(CXSystem& xs, const PlanMap& map)
{
    CVector origin = map.place(xs.m_origin);
    std::array<CVector, 3> edges { map.direction(xs.m_edgeA), map.direction(xs.m_edgeB), map.direction(xs.m_edgeC) };
    CVector s1 = map.direction(xs.m_spacing1);
    CVector s2 = map.direction(xs.m_spacing2);
    if (xs.m_count1 > 1 && detail::runsBackwards(s1)) {
        origin = origin + static_cast<double>(xs.m_count1 - 1) * s1;
        s1 = -1.0 * s1;
    }
    if (xs.m_count2 > 1 && detail::runsBackwards(s2)) {
        origin = origin + static_cast<double>(xs.m_count2 - 1) * s2;
        s2 = -1.0 * s2;
    }
    for (CVector& e : edges) {
        if (detail::runsBackwards(e)) {
            origin = origin + e;
            e = -1.0 * e;
        }
    }
    std::stable_sort(edges.begin(), edges.end(),
        [](const CVector& p, const CVector& q) { return detail::mainAxis(p) < detail::mainAxis(q); });
    xs.m_origin = origin;
    xs.m_edgeA = edges[0];
    xs.m_edgeB = edges[1];
    xs.m_edgeC = edges[2];
    xs.m_spacing1 = s1;
    xs.m_spacing2 = s2;
}

/** A regular lamp system described from its other corner: the same luminaires, listed the other way round. */
inline void describeFromOtherCorner(CLampSystem& system)
{
    if (system.m_nonRegular == 0) {
        system.m_origin = system.m_origin + static_cast<double>(system.m_count1 - 1) * system.m_pitch1
            + static_cast<double>(system.m_count2 - 1) * system.m_pitch2;
        system.m_pitch1 = -1.0 * system.m_pitch1;
        system.m_pitch2 = -1.0 * system.m_pitch2;
    }
    std::reverse(system.m_luminaires.begin(), system.m_luminaires.end());
}

/**
 * Where a luminaire's C0 half-plane points after the map. A mirror whose plane
 * holds C0 or stands square to it leaves the luminaire as it hangs: the
 * shipped luminaires are symmetric about both planes, and a mirrored C0 would
 * turn the C-planes the other way round.
 */
inline CVector mappedC0(const PlanMap& map, const CVector& c0)
{
    const CVector turned = map.direction(c0);
    if (map.mirrors() && (sameDirection(turned, c0) || sameDirection(turned, -1.0 * c0)))
        return c0;
    return turned;
}

/**
 * Turns or mirrors every coordinate of the room together: its sides and walls,
 * its areas with their observers and viewing directions, its luminaires with
 * their aim, its obstacles. The results go out of date.
 */
inline void mapRoom(CRoom& room, const PlanMap& map)
{
    if (map.swapsSides())
        std::swap(room.m_length, room.m_width);
    // Wall i faces into the room along inward[i]; the wall that faces along the turned direction takes its reflectance.
    const std::array<CVector, 4> inward { { { 0.0, 1.0, 0.0 }, { -1.0, 0.0, 0.0 }, { 0.0, -1.0, 0.0 }, { 1.0, 0.0, 0.0 } } };
    std::array<double, 4> walls {};
    for (std::size_t i = 0; i < 4; ++i) {
        const CVector n = map.direction(inward[i]);
        for (std::size_t j = 0; j < 4; ++j) {
            if (sameDirection(n, inward[j]))
                walls[j] = room.m_wallReflectances[i];
        }
    }
    room.m_wallReflectances = walls;
    for (CWorkSystem& area : room.m_workSystems) {
        area.m_origin = map.place(area.m_origin);
        area.m_step1 = map.direction(area.m_step1);
        area.m_step2 = map.direction(area.m_step2);
        area.m_viewDirection = map.direction(area.m_viewDirection);
        area.m_normal = map.direction(area.m_normal);
        area.m_cameraPosition = map.place(area.m_cameraPosition);
        area.m_bindingOffset = map.direction(area.m_bindingOffset);
        if (area.m_directionCount > 0) {
            // A mirror lists the directions the other way round: the list starts at the image of the last.
            const int first = map.mirrors()
                ? area.m_firstDirection + (area.m_directionCount - 1) * area.m_directionStep
                : area.m_firstDirection;
            area.m_firstDirection = map.azimuth(first);
        }
    }
    for (CLampSystem& system : room.m_lampSystems) {
        system.m_origin = map.place(system.m_origin);
        system.m_pitch1 = map.direction(system.m_pitch1);
        system.m_pitch2 = map.direction(system.m_pitch2);
        system.m_opticalAxis = map.direction(system.m_opticalAxis);
        system.m_c0Axis = mappedC0(map, system.m_c0Axis);
        system.m_bindingVector = map.direction(system.m_bindingVector);
        for (COneLampSystem& one : system.m_luminaires) {
            one.m_position = map.place(one.m_position);
            one.m_opticalAxis = map.direction(one.m_opticalAxis);
            one.m_c0Axis = mappedC0(map, one.m_c0Axis);
        }
    }
    for (CXSystem& xs : room.m_obstacleSystems)
        mapObstacles(xs, map);
    for (CLampState& mode : room.m_modes)
        mode.m_surfaces.clear();
    room.InvalidateResults();
}

} // namespace kzev::test
