#pragma once

// The veiling luminance of road lighting worked out by hand, apart from the program, for the tests of the
// threshold increment.

#include "model/CVector.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kzev::test {

/**
 * Lv = 10 · Σ E · cos θ / θ² (cd/m²) at the eye, looking along +x 1° down, over Lambertian luminaires
 * aimed straight down with `peak` cd there: E = peak · cos γ / d² at the eye, θ in degrees from the line of
 * sight, counted from 1.5 to 60; none behind the eye, none above the car roof's plane rising 20° ahead.
 */
inline double handVeiling(const CVector& eye, const std::vector<CVector>& luminaires, double peak)
{
    const double degree = std::numbers::pi / 180.0;
    double veiling = 0.0;
    for (const CVector& q : luminaires) {
        const double vx = q.x - eye.x;
        const double vy = q.y - eye.y;
        const double vz = q.z - eye.z;
        const double d = std::sqrt(vx * vx + vy * vy + vz * vz);
        const double cosTheta = (vx * std::cos(degree) - vz * std::sin(degree)) / d;
        // Aimed straight down, one below the eye sends it nothing.
        if (!(vx > 0.0) || !(vz > 0.0) || cosTheta < 0.0 || std::atan2(vz, vx) > 20.0 * degree)
            continue;
        const double theta = std::acos(std::min(cosTheta, 1.0)) / degree;
        if (theta < 1.5 || theta > 60.0)
            continue;
        veiling += 10.0 * peak * (vz / d) / (d * d) * cosTheta / (theta * theta);
    }
    return veiling;
}

} // namespace kzev::test
