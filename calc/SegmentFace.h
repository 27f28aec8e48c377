#pragma once

#include "model/CVector.h"

#include <cmath>
#include <cstdint>

namespace kzev {

/** The determinant of the 3 × 3 matrix given row by row, in Determinant3's order of operations. */
[[nodiscard]] inline double determinant3(double m0, double m1, double m2, double m3, double m4, double m5, double m6,
    double m7, double m8)
{
    return m1 * m5 * m6 + m2 * m3 * m7 + m0 * m4 * m8 - (m2 * m4 * m6 + m0 * m5 * m7 + m1 * m3 * m8);
}

/**
 * The least |det| of Cramer's rule below, (u × v) · d up to its sign, at which
 * a segment counts as meeting a face's plane rather than running along it. A
 * test that settles many segments at once (a bundle, four lanes) takes a face
 * only where every segment clears this floor, so that it answers as the face
 * test would.
 */
inline constexpr double kFacePlaneFloor = 1e-9;

/** Whether a segment whose (u × v) · d is det meets the face's plane in the face test. */
[[nodiscard]] inline bool meetsFacePlane(double det)
{
    return std::fabs(det) >= kFacePlaneFloor;
}

/**
 * Cramer's rule on k + α·u + β·v = p + σ·d, the columns of the system being
 * u, v and −d: 2 when the segment crosses the inside of the face, 1 when its
 * line meets the inside outside the accepted part of the segment, 0 when it
 * misses or runs parallel. With the margin a face within a ten-thousandth of
 * the segment's length of either end does not count.
 */
[[nodiscard]] inline std::int32_t segmentFaceCrossing(const CVector& k, const CVector& u, const CVector& v,
    const CVector& p, const CVector& d, bool margin)
{
    const double mx = -d.x;
    const double my = -d.y;
    const double mz = -d.z;
    const double det = determinant3(u.x, v.x, mx, u.y, v.y, my, u.z, v.z, mz);
    if (!meetsFacePlane(det))
        return 0;
    const double rx = p.x - k.x;
    const double ry = p.y - k.y;
    const double rz = p.z - k.z;
    const double alpha = determinant3(rx, v.x, mx, ry, v.y, my, rz, v.z, mz) / det;
    if (alpha <= 0.0 || alpha >= 1.0)
        return 0;
    const double beta = determinant3(u.x, rx, mx, u.y, ry, my, u.z, rz, mz) / det;
    if (beta <= 0.0 || beta >= 1.0)
        return 0;
    const double sigma = determinant3(u.x, v.x, rx, u.y, v.y, ry, u.z, v.z, rz) / det;
    if (margin) {
        if (sigma > 0.0001 && sigma < 0.9999)
            return 2;
    } else if (sigma > 0.0 && sigma < 1.0) {
        return 2;
    }
    return (sigma <= 0.0 || sigma >= 1.0) ? 1 : 0;
}

/**
 * Within this distance of a box's face, either side, a point lies on the face (outside the box),
 * and a segment passing no deeper into the box is not stopped by it: whether a point or ray is
 * shaded does not hang on the last bit of a turned or mirrored room's coordinates.
 */
inline constexpr double kOnFace = 1e-6;

/** A box as a corner and its three edges. */
struct BoxFrame {
    CVector corner;
    CVector edgeA;
    CVector edgeB;
    CVector edgeC;
};

/**
 * The part of a box that stops light: each pair of opposite faces drawn kOnFace inward, so a
 * segment starting on a face and leaving, or grazing an edge, keeps clear of it. A pair no more
 * than twice that apart stays where it is (a flat box still stops what crosses it).
 */
[[nodiscard]] inline BoxFrame blockingBox(
    const CVector& corner, const CVector& edgeA, const CVector& edgeB, const CVector& edgeC)
{
    BoxFrame box { corner, edgeA, edgeB, edgeC };
    const CVector edges[3] = { edgeA, edgeB, edgeC };
    CVector* const drawn[3] = { &box.edgeA, &box.edgeB, &box.edgeC };
    const double volume = std::fabs(DotProduct(edgeA, CrossProduct(edgeB, edgeC)));
    CVector inset { 0.0, 0.0, 0.0 };
    for (int k = 0; k < 3; ++k) {
        // How far apart the two faces across edge k stand.
        const double face = CrossProduct(edges[(k + 1) % 3], edges[(k + 2) % 3]).Length();
        const double apart = face > 0.0 ? volume / face : 0.0;
        if (!(apart > 2.0 * kOnFace) || !std::isfinite(apart))
            continue;
        const double share = kOnFace / apart;
        inset = inset + share * edges[k];
        *drawn[k] = (1.0 - 2.0 * share) * edges[k];
    }
    box.corner = corner + inset;
    return box;
}

} // namespace kzev
