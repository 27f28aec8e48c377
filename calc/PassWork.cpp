#include "calc/PassWork.h"

#include "calc/CalcCatalogue.h"
#include "calc/DirectIlluminance.h"
#include "calc/ElementSampling.h"
#include "calc/LuminaireFlux.h"
#include "calc/ObstacleShading.h"
#include "model/CRoom.h"

#include <algorithm>

namespace kzev {

namespace {

// Points of a grid whose sources are counted: enough for the mean, few enough for any grid and luminaire count.
constexpr std::size_t kCountedPairs = 200000;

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
    const auto stride = static_cast<std::int64_t>(
        std::max<std::size_t>(1, static_cast<std::size_t>(points) * luminaires.size() / kCountedPairs));
    double sources = 0.0;
    std::int64_t counted = 0;
    for (std::int64_t k = stride / 2; k < points; k += stride, ++counted) {
        const CVector p = grid.PointPosition(
            static_cast<std::int32_t>(k / grid.m_count2), static_cast<std::int32_t>(k % grid.m_count2));
        for (const WorkLuminaire& luminaire : luminaires) {
            const double distance = Distance(p, luminaire.position);
            const double samples
                = elementMean ? static_cast<double>(elementSamples(sideU, distance) * elementSamples(sideV, distance)) : 1.0;
            sources += samples * partsAt(luminaire, distance, divisionRatio);
        }
    }
    return counted > 0 ? sources / static_cast<double>(counted) : 0.0;
}

} // namespace kzev
