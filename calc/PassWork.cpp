#include "calc/PassWork.h"

#include "calc/CalcCatalogue.h"
#include "calc/DirectIlluminance.h"
#include "calc/ElementSampling.h"
#include "calc/LuminaireFlux.h"
#include "calc/ObstacleShading.h"
#include "model/CRoom.h"

#include <algorithm>
#include <cmath>

namespace kzev {

namespace {

// Point × luminaire pairs of a grid whose sources are counted: enough for the bar to follow the passes, few
// enough to cost nothing beside them whatever the grid and the luminaires.
constexpr std::size_t kCountedPairs = 256;

// As the direct pass cuts a luminaire seen from a point at the distance.
double partsAt(const WorkLuminaire& luminaire, double distance, double ratio)
{
    if (!(distance > kNearestLuminaire))
        return 0.0;
    return luminaireParts(luminaire.length, distance, ratio)
        * luminaireParts(cutWidth(luminaire.length, luminaire.width), distance, ratio);
}

// Measured on halls of rack rows: an element pair costs 1.6 times as much with some twenty boxes as without, 1.9
// times with some nine hundred.
constexpr double kMostVisibilityCost = 0.9;
constexpr double kBoxesToHalfCost = 10.0;

} // namespace

double visibilityCost(const CRoom& room)
{
    double boxes = 0.0;
    for (const CXSystem& system : room.m_obstacleSystems) {
        if (shadesLight(system))
            boxes += static_cast<double>(std::max<std::int64_t>(system.ObstacleCount(), 0));
    }
    return 1.0 + kMostVisibilityCost * boxes / (boxes + kBoxesToHalfCost);
}

std::vector<WorkLuminaire> workLuminaires(const CRoom& room, std::int32_t mode, const CalcCatalogue& catalogue)
{
    std::vector<WorkLuminaire> luminaires;
    for (const CLampSystem& system : room.m_lampSystems) {
        if (system.m_switchedOff == 1)
            continue;
        const CLuminaire* resolved = catalogue.luminaire(system.m_luminaireIndex);
        for (const COneLampSystem& position : system.m_luminaires) {
            if (outputInMode(position, mode) <= 0.0)
                continue;
            WorkLuminaire luminaire { position.m_position };
            if (resolved) {
                luminaire.length = resolved->m_luminousDimensions[kLuminousLength];
                luminaire.width = resolved->m_luminousDimensions[kLuminousWidth];
            }
            luminaires.push_back(luminaire);
        }
    }
    return luminaires;
}

double directSourcesPerPoint(const CWorkSystem& grid, const std::vector<WorkLuminaire>& luminaires, double divisionRatio)
{
    const std::int64_t points = grid.GridPointCount();
    if (points <= 0 || luminaires.empty() || grid.m_count2 <= 0)
        return 0.0;
    const bool elementMean = grid.m_normalMode == 0;
    const double sideU = grid.m_step1.Length();
    const double sideV = grid.m_step2.Length();
    const auto pairAt = [&](std::int64_t point, std::size_t luminaire) {
        const CVector p = grid.PointPosition(
            static_cast<std::int32_t>(point / grid.m_count2), static_cast<std::int32_t>(point % grid.m_count2));
        const double distance = Distance(p, luminaires[luminaire].position);
        const double samples
            = elementMean ? static_cast<double>(elementSamples(sideU, distance) * elementSamples(sideV, distance)) : 1.0;
        return samples * partsAt(luminaires[luminaire], distance, divisionRatio);
    };
    const auto lights = static_cast<std::int64_t>(luminaires.size());
    double sources = 0.0;
    // A small grid is counted whole.
    if (points * lights <= static_cast<std::int64_t>(kCountedPairs)) {
        for (std::int64_t k = 0; k < points; ++k) {
            for (std::size_t j = 0; j < luminaires.size(); ++j)
                sources += pairAt(k, j);
        }
        return sources / static_cast<double>(points);
    }
    // Else pairs spread evenly over the points, each with a luminaire of its own spread over the list by the
    // golden ratio, so that neither a row of points nor a row of luminaires is met by the pairs alone.
    constexpr double kGolden = 0.6180339887498949;
    double luminaireAt = 0.5 * kGolden;
    for (std::size_t s = 0; s < kCountedPairs; ++s) {
        const auto point = static_cast<std::int64_t>((static_cast<double>(s) + 0.5) * static_cast<double>(points)
            / static_cast<double>(kCountedPairs));
        const auto luminaire = std::min(
            static_cast<std::size_t>(luminaireAt * static_cast<double>(lights)), luminaires.size() - 1);
        sources += pairAt(std::min(point, points - 1), luminaire);
        luminaireAt += kGolden;
        luminaireAt -= std::floor(luminaireAt);
    }
    return sources / static_cast<double>(kCountedPairs) * static_cast<double>(lights);
}

} // namespace kzev
