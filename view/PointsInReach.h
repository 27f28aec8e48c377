#pragma once

#include "calc/ResultShading.h"
#include "platform/DrawSurface.h"

#include <optional>

class CWorkSystem;

namespace kzev {

class ViewProjection;

/**
 * Returns the smallest window of the area's grid that holds every point
 * projecting into the reach (the whole grid when there is no reach: the
 * surface shows all it is given). The grid is taken in blocks, each judged by
 * the bounds of its projection, so a million-point area zoomed in to its
 * corner costs what the corner's points do.
 */
[[nodiscard]] GridWindow pointsInReach(
    const ViewProjection& projection, const CWorkSystem& area, const std::optional<DeviceRect>& reach);

} // namespace kzev
