/*
 * Rotates a road project's layout in plan about the vertical through the room's centre, for tests
 * that compare a turned road with the unturned one. A pair of lambdas shares one cosine and sine:
 * one turns direction vectors, the other turns points about the centre. Positions go through the
 * point rotation, while steps, pitches, edges and axes go through the direction rotation only, so
 * lengths and relative placement are kept. Heights are never changed.
 */
#pragma once

#include "model/CKzevDoc.h"

#include <cmath>
#include <numbers>

namespace kzev::test {

/**
 * Turns the first room's road by `degrees` in plan about the vertical through
 * the room's centre: the fields with their observers, the luminaires with
 * their aim, and the markings, all together. The room's own outline stays.
 */
inline void turnRoad(CKzevDoc& doc, double degrees)
{
    CRoom& room = doc.m_rooms.at(0);
    // Degrees become radians, e.g. 90 gives π/2, so c is 0 and s is 1.
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const CVector centre { room.m_length / 2.0, room.m_width / 2.0, 0.0 };
    // Rotation about the vertical axis, e.g. at 90 degrees (1, 0, 0) becomes (0, 1, 0).
    const auto direction = [&](const CVector& v) { return CVector { v.x * c - v.y * s, v.x * s + v.y * c, v.z }; };
    // The point is taken relative to the centre, turned, and moved back, e.g. in a 20 × 10 m room
    // (20, 5) at 90 degrees goes to (10, 15).
    const auto place = [&](const CVector& p) { return centre + direction(p - centre); };
    for (CWorkSystem& area : room.m_workSystems) {
        // Origins and camera positions are points, while steps and view directions are offsets;
        // moving an offset about the centre would distort it.
        area.m_origin = place(area.m_origin);
        area.m_step1 = direction(area.m_step1);
        area.m_step2 = direction(area.m_step2);
        area.m_cameraPosition = place(area.m_cameraPosition);
        area.m_viewDirection = direction(area.m_viewDirection);
    }
    for (CLampSystem& system : room.m_lampSystems) {
        system.m_origin = place(system.m_origin);
        system.m_pitch1 = direction(system.m_pitch1);
        system.m_pitch2 = direction(system.m_pitch2);
        system.m_opticalAxis = direction(system.m_opticalAxis);
        system.m_c0Axis = direction(system.m_c0Axis);
        // The laid-out luminaires are turned one by one as well, so they stay where the turned
        // origin and pitches put them.
        for (COneLampSystem& one : system.m_luminaires) {
            one.m_position = place(one.m_position);
            one.m_opticalAxis = direction(one.m_opticalAxis);
            one.m_c0Axis = direction(one.m_c0Axis);
        }
    }
    // Obstacle edges and spacings turn as directions, the origin as a point.
    for (CXSystem& obstacles : room.m_obstacleSystems) {
        obstacles.m_origin = place(obstacles.m_origin);
        obstacles.m_edgeA = direction(obstacles.m_edgeA);
        obstacles.m_edgeB = direction(obstacles.m_edgeB);
        obstacles.m_edgeC = direction(obstacles.m_edgeC);
        obstacles.m_spacing1 = direction(obstacles.m_spacing1);
        obstacles.m_spacing2 = direction(obstacles.m_spacing2);
    }
}

} // namespace kzev::test
