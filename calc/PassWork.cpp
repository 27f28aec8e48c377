#include "calc/PassWork.h"

#include "calc/CalcCatalogue.h"
#include "calc/DirectIlluminance.h"
#include "calc/ElementSampling.h"
#include "calc/LuminaireFlux.h"
#include "calc/ObstacleShading.h"
#include "calc/PointBatches.h"
#include "model/CRoom.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// Luminaires nearer a point than this are counted one by one: the dear part sources of a point (a luminaire cut
// fine, an element sampled fine) lie there.
constexpr double kNearReach = 3.0;
// Points of a row whose sources are counted, and the far luminaires sampled for each.
constexpr std::size_t kRowPoints = 8;
constexpr std::size_t kFarSamples = 32;
// A grid of cells over the luminaires has at most this many cells a side.
constexpr std::size_t kMostCellsASide = 512;

} // namespace

LuminaireCells::LuminaireCells(std::vector<WorkLuminaire> luminaires)
    : m_luminaires(std::move(luminaires))
{
    if (m_luminaires.empty())
        return;
    m_low = m_luminaires.front().position;
    CVector high = m_low;
    for (const WorkLuminaire& luminaire : m_luminaires) {
        m_low.x = std::min(m_low.x, luminaire.position.x);
        m_low.y = std::min(m_low.y, luminaire.position.y);
        high.x = std::max(high.x, luminaire.position.x);
        high.y = std::max(high.y, luminaire.position.y);
    }
    m_side = std::max({ kNearReach, (high.x - m_low.x) / kMostCellsASide, (high.y - m_low.y) / kMostCellsASide });
    m_columns = cellOf(high.x - m_low.x) + 1;
    m_rows = cellOf(high.y - m_low.y) + 1;
    m_first.assign(m_columns * m_rows + 1, 0);
    for (const WorkLuminaire& luminaire : m_luminaires)
        ++m_first[cellAt(luminaire.position) + 1];
    for (std::size_t c = 1; c < m_first.size(); ++c)
        m_first[c] += m_first[c - 1];
    m_members.resize(m_luminaires.size());
    std::vector<std::size_t> next(m_first.begin(), m_first.end() - 1);
    for (std::size_t j = 0; j < m_luminaires.size(); ++j)
        m_members[next[cellAt(m_luminaires[j].position)]++] = j;
}

void LuminaireCells::near(const CVector& p, std::vector<std::size_t>& found) const
{
    found.clear();
    if (m_members.empty())
        return;
    const double x = std::floor((p.x - m_low.x) / m_side);
    const double y = std::floor((p.y - m_low.y) / m_side);
    for (double cy = y - 1.0; cy <= y + 1.0; cy += 1.0) {
        if (cy < 0.0 || cy >= static_cast<double>(m_rows))
            continue;
        for (double cx = x - 1.0; cx <= x + 1.0; cx += 1.0) {
            if (cx < 0.0 || cx >= static_cast<double>(m_columns))
                continue;
            const std::size_t cell = static_cast<std::size_t>(cy) * m_columns + static_cast<std::size_t>(cx);
            for (std::size_t k = m_first[cell]; k < m_first[cell + 1]; ++k) {
                if (Distance(p, m_luminaires[m_members[k]].position) < kNearReach)
                    found.push_back(m_members[k]);
            }
        }
    }
}

std::size_t LuminaireCells::cellOf(double offset) const
{
    return static_cast<std::size_t>(std::clamp(offset / m_side, 0.0, static_cast<double>(kMostCellsASide)));
}

std::size_t LuminaireCells::cellAt(const CVector& p) const
{
    return std::min(cellOf(p.y - m_low.y), m_rows - 1) * m_columns + std::min(cellOf(p.x - m_low.x), m_columns - 1);
}

std::vector<double> directSourcesByRow(const CWorkSystem& grid, const LuminaireCells& cells, double divisionRatio)
{
    const std::vector<WorkLuminaire>& luminaires = cells.luminaires();
    const auto rows = static_cast<std::size_t>(std::max(grid.m_count1, 0));
    const auto columns = static_cast<std::size_t>(std::max(grid.m_count2, 0));
    std::vector<double> byRow(rows, 0.0);
    if (columns == 0 || luminaires.empty())
        return byRow;
    const bool elementMean = grid.m_normalMode == 0;
    const double sideU = grid.m_step1.Length();
    const double sideV = grid.m_step2.Length();
    // As the pass works a luminaire out for a point: the element sampled by the distance to its centre, the
    // luminaire cut by the distance to each sample; a far one, seen alike from every sample, by the centre's.
    const auto sourcesOf = [&](const CVector& p, const WorkLuminaire& luminaire, bool far) {
        const double distance = Distance(p, luminaire.position);
        if (!elementMean)
            return partsAt(luminaire, distance, divisionRatio);
        const int samplesU = elementSamples(sideU, distance);
        const int samplesV = elementSamples(sideV, distance);
        if (far)
            return samplesU * samplesV * partsAt(luminaire, distance, divisionRatio);
        double sources = 0.0;
        for (int u = 0; u < samplesU; ++u) {
            for (int v = 0; v < samplesV; ++v) {
                const CVector sample = p + sampleOffset(u, samplesU) * grid.m_step1 + sampleOffset(v, samplesV) * grid.m_step2;
                sources += partsAt(luminaire, Distance(sample, luminaire.position), divisionRatio);
            }
        }
        return sources;
    };
    std::vector<std::size_t> near;
    const std::size_t far = std::min(kFarSamples, luminaires.size());
    const std::size_t points = std::min(kRowPoints, columns);
    constexpr double kGolden = 0.6180339887498949;
    for (std::size_t row = 0; row < rows; ++row) {
        double sources = 0.0;
        for (std::size_t k = 0; k < points; ++k) {
            const auto column = static_cast<std::int32_t>((2 * k + 1) * columns / (2 * points));
            const CVector p = grid.PointPosition(static_cast<std::int32_t>(row), column);
            cells.near(p, near);
            for (const std::size_t j : near)
                sources += sourcesOf(p, luminaires[j], false);
            const std::size_t nearCount = near.size();
            // The others from a sample of them, spread over the list by the golden ratio.
            double farSources = 0.0;
            std::size_t farSeen = 0;
            double at = 0.5 * kGolden + kGolden * static_cast<double>(row * points + k);
            for (std::size_t s = 0; s < far; ++s, at += kGolden) {
                const std::size_t j = luminaires.size() <= kFarSamples
                    ? s
                    : std::min(static_cast<std::size_t>((at - std::floor(at)) * static_cast<double>(luminaires.size())),
                          luminaires.size() - 1);
                if (Distance(p, luminaires[j].position) < kNearReach)
                    continue;
                farSources += sourcesOf(p, luminaires[j], true);
                ++farSeen;
            }
            if (farSeen > 0)
                sources += farSources / static_cast<double>(farSeen) * static_cast<double>(luminaires.size() - nearCount);
        }
        byRow[row] = sources / static_cast<double>(points) * static_cast<double>(columns);
    }
    return byRow;
}

namespace {

// A part source of an area's direct pass: bench_direct_pass, 12.0 M part sources a second on one thread.
constexpr double kAreaPartSourceSeconds = 1.0 / 12.0e6;
// A part source of the surfaces' direct pass costs about three times as much: bench_largest_project_log/5/0/4 (the
// largest project a quarter as long and wide) spent 2.7 and 3.4 times the time of its count at an area's cost.
constexpr double kSurfacePartSourceSeconds = 3.0 * kAreaPartSourceSeconds;
// An element pair of a bounce in a hall of opaque boxes: bench_large_hall's packed halls, 436 ns of CPU at 5,400
// elements (20 × 20 machines), 268 ns at 30,600 (50 × 50): a pair costs less the more elements there are, as
// elements^-0.28, most of them turned away from most others.
constexpr double kElementPairSeconds = 436e-9;
constexpr double kElementPairElements = 5400.0;
constexpr double kElementPairExponent = -0.28;
// Those halls' boxes, as visibilityCost weighs them (403 boxes).
constexpr double kElementPairVisibility = 1.0 + 0.9 * 403.0 / 413.0;
// An element's light reflected to a point, and a luminaire in a glare direction: five and one part sources'
// worth, from the passes' benchmarks (bench_sample_runs, bench_glare_passes) and a hall's run on one thread, as
// bench_progress_share's BarOfPackedHall follows them.
constexpr double kReflectedPairSeconds = 5.0 * kAreaPartSourceSeconds;
constexpr double kLuminaireDirectionSeconds = kAreaPartSourceSeconds;
// A point or element laid out, counted and marked before the passes, which do it on one thread while the passes
// share the cores: bench_largest_project_log/5/0/4 on a quiet machine spent 0.127 s there over 74,405 points and
// elements, against the passes' 372 s as counted run in 41 s on 8 cores. Weighed against the passes' work it costs
// its own time times the threads they run on.
constexpr double kPreparedPointSeconds = 1.7e-6;

} // namespace

PassCosts passCosts(const CRoom& room, double elements)
{
    const double visibility = visibilityCost(room);
    PassCosts costs;
    costs.areaPartSource = kAreaPartSourceSeconds;
    costs.surfacePartSource = kSurfacePartSourceSeconds;
    costs.elementPair = kElementPairSeconds * visibility / kElementPairVisibility
        * std::pow(std::max(elements, 1.0) / kElementPairElements, kElementPairExponent);
    costs.reflectedPair = kReflectedPairSeconds * visibility;
    costs.luminaireDirection = kLuminaireDirectionSeconds;
    costs.preparedPoint = kPreparedPointSeconds * static_cast<double>(passThreads());
    return costs;
}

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
