#pragma once

#include <filesystem>

class CRoom;
class CWorkSystem;

namespace kzev {

class CalcCatalogue;

/**
 * The road-luminance pass: writes into every point of a road field that is
 * not inside an obstacle the luminance of the road surface seen from the
 * area's observer (its camera position), summed over every luminaire of the
 * room that the area's mode lights:
 *
 *   L += I · r(β, tan γ) · s / 1000 / h² · k · uncertainty · maintenance · τ
 *
 * with I in cd per 1000 lm times the luminaire's flux, r the value of the
 * room's road-surface table and s its scale, h the luminaire's height above
 * the point, γ the angle of incidence at the point (from the vertical), β the
 * plan angle between the directions observer → point and point → luminaire,
 * τ the transmittance of the obstacles between and k the luminaire's output
 * in the area's mode (0 when switched off or left dark there, as in the
 * direct pass). Each luminaire is taken as aimed, with its own optical and
 * C0 axes.
 *
 * Returns true when every point was done; false when the table cannot be
 * read or a lamp system is not resolved (after a message) or the stop flag
 * was seen (the points done so far keep their new values).
 */
[[nodiscard]] bool calcRoadLuminance(const CRoom& room, CWorkSystem& area, const CalcCatalogue& catalogue,
    const std::filesystem::path& dataFolder);

} // namespace kzev
