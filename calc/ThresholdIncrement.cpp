#include "calc/ThresholdIncrement.h"

#include "calc/CalcCatalogue.h"
#include "calc/LuminaireFlux.h"
#include "calc/LuminaireFrame.h"
#include "calc/PointBatches.h"
#include "calc/RoadFieldGrid.h"
#include "model/CRoom.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kzev {

namespace {

constexpr int kNoLampSystemId = 63800;
constexpr int kNoLuminanceId = 63801;
constexpr int kPlaceholderHeightId = 63802;
constexpr int kUnresolvedId = 63803;

constexpr double kEyeHeight = 1.5;
// The car's roof hides what stands above the plane rising at this angle ahead of the eye.
constexpr double kScreeningAngle = 20.0;
// 9.86 · (1 + (A / 66.4)^4) for the standard observer of age A = 23.
constexpr double kVeilingConstant = 10.0;
// How far the road is continued beyond the field on either side, metres.
constexpr double kRoadBeyondField = 500.0;
constexpr double kMaxAddedPitches = 10000.0;
// Smaller average luminances count as none: TI would have no finite value.
constexpr double kMinLuminance = 1e-6;

struct GlareSource {
    CVector position;
    LuminaireFrame frame;
    const CLuminaire* luminaire;
    double flux; // lm, times the luminaire's output in the area's mode
};

void logLine(int id, const std::string& areaName, const std::string& systemName = {})
{
    services().log->addLine(formatC(loadString(id).c_str(), areaName.c_str(), systemName.c_str()));
}

// Room for rounding in the plan's lengths, metres.
constexpr double kOnTheLine = 1e-6;
// Luminaires nearer together than this stand at one place, metres.
constexpr double kSamePlace = 0.01;

// The luminaires of one system at one place of its row beyond the field, and how far that place lies from the
// field's one they repeat.
struct ContinuedPlace {
    double distance; // metres along the row
    std::size_t system;
    std::vector<COneLampSystem> luminaires;
    std::vector<CVector> repeats; // where the field's luminaire each one repeats stands
};

/**
 * Continues a regular system's row along the road: whichever of its steps runs
 * more nearly along the road than across it, whatever the system's count along
 * it, is laid on by n steps of at most 500 m along the road's axis before its
 * first luminaire and as many after its last. Each added place repeats the
 * field's one that lies a whole number of the row's lengths away as it stands:
 * its luminaires' places shifted along the road, their own aims, switches and
 * mode factors, so the road beyond is lit as the field's stretch is. A system
 * none of whose steps has a length along the road has no row and adds nothing.
 */
std::vector<ContinuedPlace> rowBeyondField(const CLampSystem& system, std::size_t index, const CVector& axis)
{
    const CVector square { -axis.y, axis.x, 0.0 };
    const auto runsAlong = [&](const CVector& step) {
        return std::fabs(DotProduct(step, axis)) > std::max(std::fabs(DotProduct(step, square)), 1e-6);
    };
    // Luminaire k stands i = k / count 2 steps along the first pitch and j = k % count 2 along the second.
    const bool alongFirst = runsAlong(system.m_pitch1)
        && !(runsAlong(system.m_pitch2) && system.m_count2 > system.m_count1);
    const std::int32_t count = alongFirst ? system.m_count1 : system.m_count2;
    const CVector& step = alongFirst ? system.m_pitch1 : system.m_pitch2;
    const auto luminaireCount = static_cast<std::int64_t>(system.m_count1) * system.m_count2;
    if (system.m_nonRegular != 0 || !runsAlong(step) || system.m_count1 < 1 || system.m_count2 < 1
        || static_cast<std::int64_t>(system.m_luminaires.size()) != luminaireCount)
        return {};
    const double pitchAlong = std::fabs(DotProduct(step, axis));
    // A pitch of a few centimetres is no road lighting; the cap keeps the copy's size sane.
    const auto added = static_cast<std::int64_t>(std::min(std::trunc(kRoadBeyondField / pitchAlong), kMaxAddedPitches));
    const auto perPlace = static_cast<std::size_t>(luminaireCount / count);
    std::vector<ContinuedPlace> places;
    places.reserve(static_cast<std::size_t>(2 * added));
    // The places before the field's first and after its last; the field's own stand as drawn.
    for (const auto& [from, to] : { std::pair { -added, std::int64_t { 0 } }, std::pair { std::int64_t { count },
                                      count + added } }) {
        for (std::int64_t t = from; t < to; ++t) {
            // The field's luminaires at the same place along the row, and how many steps away.
            const auto at = static_cast<std::size_t>(((t % count) + count) % count);
            const double shift = static_cast<double>(t - static_cast<std::int64_t>(at));
            ContinuedPlace place { std::fabs(shift) * pitchAlong, index, {}, {} };
            place.luminaires.reserve(perPlace);
            place.repeats.reserve(perPlace);
            for (std::size_t c = 0; c < perPlace; ++c) {
                const std::size_t k = alongFirst ? at * perPlace + c : c * static_cast<std::size_t>(count) + at;
                COneLampSystem one = system.m_luminaires[k];
                place.repeats.push_back(one.m_position);
                one.m_position = one.m_position + shift * step;
                place.luminaires.push_back(std::move(one));
            }
            places.push_back(std::move(place));
        }
    }
    return places;
}

// The places where luminaires stand, looked up by cells of kSamePlace.
class StandingPlaces {
public:
    // How many luminaires stand at p.
    [[nodiscard]] std::size_t count(const CVector& p) const
    {
        std::size_t n = 0;
        const Cell c = cellOf(p);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto found = m_cells.find(Cell { c.x + dx, c.y + dy, c.z + dz });
                    if (found == m_cells.end())
                        continue;
                    for (const CVector& q : found->second) {
                        if ((q - p).Length() < kSamePlace)
                            ++n;
                    }
                }
            }
        }
        return n;
    }

    void take(const CVector& p) { m_cells[cellOf(p)].push_back(p); }

private:
    struct Cell {
        std::int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const
        {
            const auto h = std::hash<std::int64_t> {};
            return h(c.x) ^ (h(c.y) * 0x9e3779b97f4a7c15ULL) ^ (h(c.z) * 0xc2b2ae3d27d4eb4fULL);
        }
    };
    static Cell cellOf(const CVector& p)
    {
        return { static_cast<std::int64_t>(std::floor(p.x / kSamePlace)),
            static_cast<std::int64_t>(std::floor(p.y / kSamePlace)),
            static_cast<std::int64_t>(std::floor(p.z / kSamePlace)) };
    }

    std::unordered_map<Cell, std::vector<CVector>, CellHash> m_cells;
};

// Whether a luminaire of the system is lit in the mode.
bool litInMode(const CLampSystem& system, std::int32_t mode)
{
    return system.m_switchedOff != 1 && std::ranges::any_of(system.m_luminaires, [mode](const COneLampSystem& one) {
        return outputInMode(one, mode) > 0.0;
    });
}

// The field's grid as the room tells it, when the area is one of the room's (a lane lies on its carriageway).
RoadFieldGrid gridInRoom(const CRoom& room, const CWorkSystem& area)
{
    for (std::size_t k = 0; k < room.m_workSystems.size(); ++k) {
        if (&room.m_workSystems[k] == &area)
            return roadFieldGrid(room, k);
    }
    return roadFieldGrid(area);
}

// The field's extent in plan along `direction`: its points each stand for a cell of its steps, so it reaches half
// a step beyond its outer points, as a road field does from one luminaire of its row to the next.
std::pair<double, double> extentAlong(const CWorkSystem& area, const CVector& direction)
{
    double least = std::numeric_limits<double>::infinity();
    double most = -least;
    for (const double i : { -0.5, std::max(area.m_count1, 1) - 0.5 }) {
        for (const double j : { -0.5, std::max(area.m_count2, 1) - 0.5 }) {
            const double at = DotProduct(area.m_origin + i * area.m_step1 + j * area.m_step2, direction);
            least = std::min(least, at);
            most = std::max(most, at);
        }
    }
    return { least, most };
}

/**
 * The mounting height of the installation that lights the field: of the glaring luminaires, those standing beside
 * the field no farther than it is wide (over it, a row on the verge, bollards, the row opposite), else the nearest
 * beside it; of these, those standing along the road no farther from the field than it is long (its ends, half a
 * step beyond its outer rows, included), else the nearest along; the highest of them. A luminaire farther beside
 * the field or farther along the road sets no driver back.
 */
double installationHeight(const CWorkSystem& area, const CVector& axis, const std::vector<GlareSource>& sources)
{
    const CVector square { -axis.y, axis.x, 0.0 };
    const std::pair<double, double> along = extentAlong(area, axis);
    const std::pair<double, double> across = extentAlong(area, square);
    const auto outside = [](double at, const std::pair<double, double>& extent) {
        return std::max({ 0.0, extent.first - at, at - extent.second });
    };
    const auto besideOf = [&](const GlareSource& source) { return outside(DotProduct(source.position, square), across); };
    const auto alongOf = [&](const GlareSource& source) { return outside(DotProduct(source.position, axis), along); };
    double nearestBeside = std::numeric_limits<double>::infinity();
    for (const GlareSource& source : sources)
        nearestBeside = std::min(nearestBeside, besideOf(source));
    const double besideReach = std::max(across.second - across.first, nearestBeside) + kOnTheLine;
    double nearestAlong = std::numeric_limits<double>::infinity();
    for (const GlareSource& source : sources) {
        if (besideOf(source) <= besideReach)
            nearestAlong = std::min(nearestAlong, alongOf(source));
    }
    const double alongReach = std::max(along.second - along.first, nearestAlong) + kOnTheLine;
    double height = kEyeHeight;
    for (const GlareSource& source : sources) {
        if (besideOf(source) <= besideReach && alongOf(source) <= alongReach)
            height = std::max(height, source.position.z);
    }
    return height;
}

} // namespace

ThresholdIncrementOutcome computeThresholdIncrement(const CRoom& room, CWorkSystem& area,
    const CalcCatalogue& catalogue)
{
    if (room.m_lampSystems.empty()) {
        logLine(kNoLampSystemId, area.m_name);
        return ThresholdIncrementOutcome::NotComputed;
    }
    double luminance = area.m_avg[CWorkSystem::kSlotRoadLuminance];
    if (std::fabs(area.m_maintenanceRatio) > 0.001)
        luminance /= area.m_maintenanceRatio;
    // The calculation uncertainty is a margin on the road's luminance; the luminaires glare as they are.
    luminance /= uncertaintyInMode(room, area.m_modeIndex);
    if (!(luminance > kMinLuminance)) {
        logLine(kNoLuminanceId, area.m_name);
        return ThresholdIncrementOutcome::NotComputed;
    }

    // The rows are the steps along the road, however the field lists its points and is turned. A field whose
    // direction cannot be told is never computed across; the run says so.
    const RoadFieldGrid grid = gridInRoom(room, area);
    if (!grid.directionKnown)
        return ThresholdIncrementOutcome::NotComputed;
    // The lamp systems do not change from row to row: continue them once. Each place along the road holds the
    // luminaires drawn there, else as many continued as stand at the field's place they repeat: however the row
    // is cut into systems, or lengthened by a copy, each place is counted once, the continued place nearest the
    // field luminaires it repeats first.
    std::vector<GlareSource> sources;
    StandingPlaces drawn;
    std::vector<ContinuedPlace> beyond;
    std::vector<std::pair<const CLuminaire*, double>> lit(room.m_lampSystems.size(), { nullptr, 0.0 });
    for (std::size_t s = 0; s < room.m_lampSystems.size(); ++s) {
        const CLampSystem& system = room.m_lampSystems[s];
        // A system that gives no light in the area's mode changes no figure.
        if (!litInMode(system, area.m_modeIndex))
            continue;
        // A negative height stands for "at the mounting height" until the design page fills it in.
        if (system.m_origin.z < 0.0) {
            logLine(kPlaceholderHeightId, area.m_name, system.m_name);
            return ThresholdIncrementOutcome::NotComputed;
        }
        const CLuminaire* luminaire = catalogue.luminaire(system.m_luminaireIndex);
        const std::optional<double> flux = luminaire ? luminaireFlux(system, *luminaire, catalogue) : std::nullopt;
        if (!luminaire || !flux) {
            logLine(kUnresolvedId, area.m_name, system.m_name);
            return ThresholdIncrementOutcome::NotComputed;
        }
        lit[s] = { luminaire, *flux };
        for (const COneLampSystem& one : system.m_luminaires)
            drawn.take(one.m_position);
        std::vector<ContinuedPlace> row = rowBeyondField(system, s, grid.axis);
        std::move(row.begin(), row.end(), std::back_inserter(beyond));
    }
    const auto addSource = [&](const COneLampSystem& one, std::size_t s) {
        // The glare of the lighting the area is computed for: as its mode lights each luminaire.
        const double output = outputInMode(one, area.m_modeIndex);
        if (output > 0.0)
            sources.push_back({ one.m_position, LuminaireFrame(one), lit[s].first, lit[s].second * output });
    };
    for (std::size_t s = 0; s < room.m_lampSystems.size(); ++s) {
        if (lit[s].first) {
            for (const COneLampSystem& one : room.m_lampSystems[s].m_luminaires)
                addSource(one, s);
        }
    }
    std::stable_sort(beyond.begin(), beyond.end(),
        [](const ContinuedPlace& a, const ContinuedPlace& b) { return a.distance < b.distance; });
    StandingPlaces standing = drawn;
    for (const ContinuedPlace& place : beyond) {
        // A place beyond the field holds as many luminaires as stand at the field's place it repeats: another
        // system's there already fill it, while heads drawn twice at one place (two systems on the same poles)
        // are continued twice. A system's luminaires at one place of its row stand together. One dark there (a
        // copy of a luminaire switched off, or dark in the area's mode) is no luminaire: dark rows far off
        // change nothing.
        std::vector<const COneLampSystem*> free;
        for (std::size_t k = 0; k < place.luminaires.size(); ++k) {
            const COneLampSystem& one = place.luminaires[k];
            if (outputInMode(one, area.m_modeIndex) > 0.0
                && standing.count(one.m_position) < drawn.count(place.repeats[k]))
                free.push_back(&one);
        }
        for (const COneLampSystem* one : free) {
            standing.take(one->m_position);
            addSource(*one, place.system);
        }
    }

    // The driver is set back by the mounting height of the installation lighting the field, not by a luminaire
    // lighting something else.
    const double mountingHeight = installationHeight(area, grid.axis, sources);
    // The driver looks along the road the way he goes, from his observer's side over the field, 1 degree down.
    const CVector ahead = grid.axis;
    const double setBack = (mountingHeight - kEyeHeight) * 2.75 + grid.alongStep.Length() * 0.5;
    const double screening = std::tan(DegToRad(kScreeningAngle));
    const CVector sight = CVector { ahead.x, ahead.y, -std::tan(DegToRad(1.0)) }.Normalized();
    // His lane's centre line: through the luminance observer (the camera), along the axis.
    const CVector observer { area.m_cameraPosition.x, area.m_cameraPosition.y, 0.0 };
    const double luminanceFactor = 65.0 / std::pow(luminance, 0.8);
    IMessagePump& pump = *services().pump;

    const std::size_t rows = grid.alongCount;
    if (rows > 0)
        area.m_viewDirection = sight;
    std::vector<double> rowTi(rows, 0.0);
    // Each row's sum is taken whole by one thread, in the same order: results do not depend on the threads.
    const auto computeRow = [&](std::size_t row) {
        // On its own the pass answers a stop at the next luminaire, as it serves the window there.
        const bool alone = pointRunsAlone();
        // The driver approaches the row: he stands before it in his own direction, on his lane's centre line,
        // however the points across are listed.
        const CVector rowStart = area.m_origin + static_cast<double>(row) * grid.alongStep;
        const CVector onLine = observer + DotProduct(rowStart - observer, grid.axis) * grid.axis - setBack * ahead;
        const CVector eye { onLine.x, onLine.y, kEyeHeight };
        double sum = 0.0;
        for (const GlareSource& source : sources) {
            if (alone)
                pump.pump();
            if (stopRequested())
                return false;
            const CVector towardsEye = eye - source.position;
            const double d = towardsEye.Length();
            if (!(d > 1e-9))
                continue;
            // Only luminaires seen 1.5 to 60 degrees from the line of sight count: the angle first.
            const CVector towardsLuminaire = source.position - eye;
            if (DotProduct(towardsLuminaire, sight) < 0.0)
                continue;
            // Above the roof's screening plane (through the eye, square to the road's axis) the driver
            // does not see it.
            if (towardsLuminaire.z > screening * DotProduct(towardsLuminaire, ahead))
                continue;
            const double theta = AngleBetween(towardsLuminaire, sight);
            if (!(theta >= 1.5 && theta <= 60.0))
                continue;
            const PhotometricAngles angles = source.frame.anglesTowards(towardsEye, d);
            const double normalIlluminance
                = source.luminaire->GetIntensity(angles.c, angles.gamma) * 0.001 / d / d * source.flux;
            sum += std::cos(DegToRad(theta)) * normalIlluminance / theta / theta;
        }
        rowTi[row] = sum <= 1e-6 ? 0.0 : luminanceFactor * sum * kVeilingConstant;
        return true;
    };
    // A row fails only when it saw the stop flag.
    if (runPointBatches(rows, 1, computeRow) != BatchOutcome::done)
        return ThresholdIncrementOutcome::Stopped;
    double tiMax = 0.0;
    for (const double ti : rowTi) {
        if (ti >= 0.0 && ti > tiMax)
            tiMax = ti;
    }
    area.m_thresholdIncrement = tiMax;
    return ThresholdIncrementOutcome::Stored;
}

} // namespace kzev
