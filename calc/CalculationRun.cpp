#include "calc/CalculationRun.h"

#include "calc/AreaPasses.h"
#include "calc/CalcCatalogue.h"
#include "calc/CalcProgress.h"
#include "calc/CalcSurfaces.h"
#include "calc/DirectIlluminance.h"
#include "calc/GlareRating.h"
#include "calc/InterReflection.h"
#include "calc/MaintenanceFactor.h"
#include "calc/ModeLighting.h"
#include "calc/ObstacleShading.h"
#include "calc/PassWork.h"
#include "calc/PointBatches.h"
#include "calc/SurfaceBounce.h"
#include "calc/UnifiedGlareRating.h"
#include "model/MakerWorkbook.h"
#include "model/ReplacedRecords.h"
#include "model/TablesRead.h"
#include "calc/UpwardFlux.h"
#include "model/CKzevDoc.h"
#include "platform/AppFolders.h"
#include "platform/DataLocation.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <stdexcept>

namespace kzev {

namespace {

constexpr int kStartId = 61724;           // "Výpočet ... "
constexpr int kCoarseElementsId = 61984;  // element-size question
constexpr int kAboveRoomId = 62002;       // luminaire above the room
constexpr int kTestPointsId = 61890;
constexpr int kModeId = 61999;
constexpr int kSurfaceId = 61725;
constexpr int kClearingId = 61709;
constexpr int kDirectId = 61710;
constexpr int kReflectedId = 61712;
constexpr int kBounceId = 61713;
constexpr int kBounceSurfaceId = 61714;
constexpr int kAreaId = 61708;
constexpr int kRoadLuminanceId = 61830;
constexpr int kUgrId = 61868;
constexpr int kGrId = 61986;
constexpr int kUpwardFluxId = 62028;
constexpr int kSummaryId = 61884;
constexpr int kDoneId = 61711;            // "O.K."
constexpr int kInterruptedId = 61734;     // " Výpočet přerušen !"
constexpr int kReadyId = 57345;
constexpr int kTooManyPointsId = 63304;   // an area beyond what the calculation holds
// Texts of our own.
constexpr int kUnresolvedId = 63300;
constexpr int kPassFailedId = 63301;
constexpr int kPassMissingId = 63302;
constexpr int kErrorId = 63303;
constexpr int kNoModeId = 63310;
constexpr int kAreaWithoutModeId = 63311;
constexpr int kUgrSwitchedOffId = 63312;
constexpr int kGrSwitchedOffId = 63313;
constexpr int kLeftOutChangedId = 63314;
constexpr int kModeNotShownChangedId = 63315;
constexpr int kSavingId = 63955;

// The bar's positions, of the run and of the save before it.
constexpr int kBarPositions = 10000;
// The bar's label fills in the share saved as a percentage.
constexpr std::uint32_t kSavedShareStyle = 0x100;

constexpr std::int32_t kUgrCode = 89;
constexpr std::int32_t kGrCode = 161;

bool g_runActive = false;

// Marks the run as in progress for its lifetime, so that a start handled
// during the message pump (or during a question before the run) is refused.
class ActiveRunGuard {
public:
    ActiveRunGuard() { g_runActive = true; }
    ~ActiveRunGuard() { g_runActive = false; }
    ActiveRunGuard(const ActiveRunGuard&) = delete;
    ActiveRunGuard& operator=(const ActiveRunGuard&) = delete;
};

// Holds the document's calculation-running flag at 1, and the bars disabled,
// until released or destroyed, whatever way the run leaves.
class RunningFlagGuard {
public:
    RunningFlagGuard(CKzevDoc& document, const std::function<void()>& syncBars)
        : m_document(document)
        , m_syncBars(syncBars)
    {
        m_document.m_calcRunning = 1;
        setStopRequested(false);
        if (m_syncBars)
            m_syncBars();
    }
    ~RunningFlagGuard() { release(); }
    RunningFlagGuard(const RunningFlagGuard&) = delete;
    RunningFlagGuard& operator=(const RunningFlagGuard&) = delete;

    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        m_document.m_calcRunning = 0;
        if (m_syncBars)
            m_syncBars();
    }

private:
    CKzevDoc& m_document;
    const std::function<void()>& m_syncBars;
    bool m_held = true;
};

std::string text(int id)
{
    return loadString(id);
}

// Says why the run cannot start, in a message box and in the log.
void refuse(const std::string& reason)
{
    services().log->addLine(reason);
    services().messageBox->show(reason, MessageIcon::Error, MessageButtons::Ok);
}

void logLine(const std::string& line)
{
    services().log->addLine(line);
}

void logId(int id)
{
    logLine(text(id));
}

void refreshView()
{
    services().view->refreshView(0, 1);
}

void ensurePointGrid(CWorkSystem& area)
{
    // A grid beyond what the calculation holds ends the run with its name in the log.
    if (area.m_count1 > CWorkSystem::kMaxPoints || area.m_count2 > CWorkSystem::kMaxPoints
        || area.GridPointCount() > CWorkSystem::kMaxPoints)
        throw std::length_error(formatC(text(kTooManyPointsId).c_str(), area.m_name.c_str(),
            static_cast<long>(area.m_count1), static_cast<long>(area.m_count2),
            static_cast<long>(CWorkSystem::kMaxPoints)));
    const auto n = static_cast<std::size_t>(area.GridPointCount());
    // A grid whose points do not match its counts is made whole before it is calculated.
    if (area.m_points.size() != n)
        area.m_points.resize(n);
}

bool takesPart(const CWorkSystem& area)
{
    return area.m_excluded != 1;
}

// Where a run stands, for what a stop or a failure leaves behind.
enum class Phase { Preparing, Surfaces, Areas };

// Thrown inside the run to end it; the outcome says how.
struct RunEnd {
    CalcOutcome outcome;
};

// One run over one room.
class RoomRun {
public:
    RoomRun(CKzevDoc& document, CRoom& room, LuminaireLists& lists, const CalcRunHooks& hooks,
        const std::filesystem::path& dataFolder)
        : m_document(document)
        , m_room(room)
        , m_lists(lists)
        , m_hooks(hooks)
        , m_dataFolder(dataFolder)
        , m_catalogue(lists.luminaires, lists.lamps)
        , m_type(static_cast<ProjectType>(document.m_projectType))
    {
    }

    CalcOutcome execute();

private:
    [[nodiscard]] bool saveFirst();
    [[nodiscard]] bool questionsAllowStart() const;
    [[nodiscard]] bool surfacesNeedRebuild() const;
    [[nodiscard]] bool surfacesLitOtherwise() const;
    void prepareSurfaces();
    [[nodiscard]] double countWork();
    [[nodiscard]] double preparedPoints() const;
    void prepareProgress();
    void shareBar();
    /** The passes' rows from here on each stand for this much work. */
    void rowsWeigh(double work);
    /** The passes' next rows each stand for their own count of work, in their order, at the cost of a unit. */
    void rowsWeighEach(std::vector<double> work, double cost);
    [[nodiscard]] double luminaireCount() const;
    [[nodiscard]] double elementCount(std::size_t mode) const;
    [[nodiscard]] bool resolveLampSystems();
    void surfacePasses(std::size_t mode, std::vector<CWorkSystem>& surfaces);
    void areaPasses(std::int32_t mode);
    void glarePasses(std::int32_t mode);
    void markGlareThisRunSkips(CWorkSystem& area) const;
    [[nodiscard]] bool keepsFiguresLeftOut(const CWorkSystem& area) const;
    [[nodiscard]] int leftOutReasonId(const CWorkSystem& area) const;
    void settleSkippedAreas();
    void withdrawResults();
    void finishNormally();
    CalcOutcome end(CalcOutcome outcome);

    /** Ends the run unless the pass finished and no stop was asked for. */
    void check(bool finished);
    /** Ends the run as failed, with the reason in the log. */
    [[noreturn]] void fail(const std::string& reason);
    void advance();

    CKzevDoc& m_document;
    CRoom& m_room;
    LuminaireLists& m_lists;
    const CalcRunHooks& m_hooks;
    const std::filesystem::path& m_dataFolder;
    CalcCatalogue m_catalogue;
    ProjectType m_type;
    Phase m_phase = Phase::Preparing;
    bool m_rebuildSurfaces = false;
    // Each mode's lighting, and the data folder's tables it reads, as the run found them, by mode index.
    std::vector<ModeDigests> m_lightingAtStart;
    std::vector<std::uint64_t> m_tablesAtStart;
    // The stamps of the tables the run reads, taken before it reads any: its figures hold while they stand.
    std::vector<TableRead> m_tablesRead;
    std::int32_t m_step = 0;
    double m_positionsPerWork = 0.0;
    // The part sources of each row of each mode's surfaces' direct pass, in the pass's order, and of one point of
    // each area's, as counted for the bar.
    std::vector<std::vector<double>> m_surfaceRowSources;
    std::vector<double> m_areaSourcesPerPoint;
    // What a unit of each pass's work costs, in seconds on one thread, and an element pair of each mode's bounces.
    PassCosts m_costs;
    std::vector<double> m_pairCosts;
    std::unique_ptr<RunningFlagGuard> m_running;
    // However the run ends, the bar's next user counts its steps one by one.
    struct StepSizeReset {
        StepSizeReset() = default;
        StepSizeReset(const StepSizeReset&) = delete;
        StepSizeReset& operator=(const StepSizeReset&) = delete;
        ~StepSizeReset() { resetCalcStepSize(); }
    } m_stepSizeReset;
};

// A large project takes seconds to write. The bar says what the user waits for and moves as the file is formed and
// written, and the window is served meanwhile with the project's commands disabled, as during the run, so that
// nothing done there changes what is written or the room the run goes on with. A stop is answered once the file is
// whole: false when it was asked for.
bool RoomRun::saveFirst()
{
    const RunningFlagGuard saving(m_document, m_hooks.syncBars);
    IProgress& progress = *services().progress;
    IMessagePump& pump = *services().pump;
    // The bar covers the status pane while it shows: its own label says what the user waits for, not the last run's
    // time it still holds.
    progress.setStatusText(text(kSavingId));
    progress.setText(text(kSavingId) + "  - %d%%", kSavedShareStyle);
    progress.setProgress(0, kBarPositions);
    pump.serve();
    m_hooks.saveDocument([&progress, &pump](double share) {
        progress.setProgress(static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * kBarPositions)), -1);
        pump.serve();
    });
    pump.serve();
    progress.setProgress(-1, -1);
    progress.setText(std::string(), 0);
    progress.setStatusText(text(kReadyId));
    return !stopRequested();
}

bool RoomRun::questionsAllowStart() const
{
    // An area that names a mode the room lacks would never be computed, and
    // its results would stand under "O.K." all the same.
    if (m_room.m_modes.empty()) {
        refuse(formatC(text(kNoModeId).c_str(), m_room.m_name.c_str()));
        return false;
    }
    for (const CWorkSystem& area : m_room.m_workSystems) {
        if (takesPart(area)
            && (area.m_modeIndex < 0 || static_cast<std::size_t>(area.m_modeIndex) >= m_room.m_modes.size())) {
            refuse(formatC(text(kAreaWithoutModeId).c_str(), area.m_name.c_str(), static_cast<long>(area.m_modeIndex) + 1));
            return false;
        }
    }
    const double size = m_room.m_elementarySurfaceSize;
    if (m_room.m_reflectedComponent == 1 && size > 1e-5
        && (m_room.m_length / size < 5.0 || m_room.m_width / size < 5.0)) {
        if (messageBoxId(kCoarseElementsId, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes)
            return false;
    }
    for (const CLampSystem& system : m_room.m_lampSystems) {
        if (system.m_switchedOff == 1)
            continue;
        for (std::size_t j = 0; j < system.m_luminaires.size(); ++j) {
            if (system.m_luminaires[j].m_position.z > m_room.m_height + 0.001) {
                services().messageBox->show(
                    formatC(text(kAboveRoomId).c_str(), static_cast<int>(j), system.m_name.c_str()),
                    MessageIcon::Error, MessageButtons::Ok);
                return false;
            }
        }
    }
    return true;
}

bool RoomRun::surfacesNeedRebuild() const
{
    if (m_room.m_reflectedComponent != 1)
        return false;
    if (m_room.m_surfacesUpToDate == 0)
        return true;
    // Reflections always have a ceiling and a floor: a mode without surfaces was
    // never calculated with them (reflections switched on, or a mode added, since).
    return std::ranges::any_of(m_room.m_modes, [](const CLampState& mode) { return mode.m_surfaces.empty(); });
}

bool RoomRun::surfacesLitOtherwise() const
{
    // Lit with records or maintenance figures other than those the run has just read, or given by a file, which does
    // not say what they were lit with.
    return m_room.m_reflectedComponent == 1
        && !std::ranges::equal(m_room.m_surfacesLitWith, m_lightingAtStart, {}, {}, &ModeDigests::surfaces);
}

// The bar's share of the two preparing steps until the work is counted.
constexpr double kPreparingShare = 0.005;

double RoomRun::luminaireCount() const
{
    double count = 0.0;
    for (const CLampSystem& system : m_room.m_lampSystems) {
        if (system.m_switchedOff != 1)
            count += static_cast<double>(system.m_luminaires.size());
    }
    return std::max(count, 1.0);
}

double RoomRun::elementCount(std::size_t mode) const
{
    double count = 0.0;
    for (const CWorkSystem& surface : m_room.m_modes[mode].m_surfaces) {
        if (surface.m_reflectedComponent != 0)
            count += static_cast<double>(std::max(surface.m_count1, 0)) * std::max(surface.m_count2, 0);
    }
    return std::max(count, 1.0);
}

void RoomRun::prepareSurfaces()
{
    // The faces of a hall of many boxes take seconds to lay out: the window is served meanwhile.
    IMessagePump& pump = *services().pump;
    const auto goOn = [&pump] {
        pump.pump();
        return !stopRequested();
    };
    for (std::size_t m = 0; m < m_room.m_modes.size(); ++m) {
        if (m_room.m_reflectedComponent != 1)
            m_room.m_modes[m].m_surfaces.clear();
        if (m_rebuildSurfaces)
            check(createSurfaceAreas(m_room, static_cast<std::int32_t>(m), m_type, goOn));
    }
}

// Adds up the work the passes will do, row by row, so that the bar moves by the work done and ends at its end. The
// direct passes' work is their part sources: a luminaire near a point is cut into more, an element near it sampled
// at more points, and racks up to the luminaires give the warehouse's elements many of both. Each grid's sources
// are sampled on every core in batches that serve the window and look at the stop, as the passes do: a hall of
// many thousand surfaces and luminaires takes a while even so.
double RoomRun::countWork()
{
    const bool reflections = m_room.m_reflectedComponent == 1;
    const double bounces = std::max(m_room.m_iterations, 0);
    const double luminaires = luminaireCount();
    const double ratio = m_room.m_divisionRatio;
    double mostElements = 1.0;
    m_pairCosts.assign(m_room.m_modes.size(), 0.0);
    for (std::size_t m = 0; m < m_room.m_modes.size(); ++m) {
        m_pairCosts[m] = passCosts(m_room, elementCount(m)).elementPair;
        mostElements = std::max(mostElements, elementCount(m));
    }
    m_costs = passCosts(m_room, mostElements);
    m_surfaceRowSources.assign(m_room.m_modes.size(), {});
    m_areaSourcesPerPoint.assign(m_room.m_workSystems.size(), 0.0);

    // Every grid whose sources are counted, with its mode's luminaires; each one's sources per point land in its slot.
    struct Counted {
        const CWorkSystem* grid;
        std::size_t mode;
    };
    std::vector<std::vector<WorkLuminaire>> lit(m_room.m_modes.size());
    std::vector<Counted> counted;
    for (std::size_t m = 0; m < m_room.m_modes.size(); ++m) {
        lit[m] = workLuminaires(m_room, static_cast<std::int32_t>(m), m_catalogue);
        if (m_rebuildSurfaces) {
            for (const CWorkSystem& surface : m_room.m_modes[m].m_surfaces) {
                if (surface.m_reflectedComponent != 0)
                    counted.push_back({ &surface, m });
            }
        }
    }
    const std::size_t surfaceCount = counted.size();
    for (const CWorkSystem& area : m_room.m_workSystems) {
        if (takesPart(area) && area.m_modeIndex >= 0 && static_cast<std::size_t>(area.m_modeIndex) < lit.size())
            counted.push_back({ &area, static_cast<std::size_t>(area.m_modeIndex) });
    }
    // A surface's work lies in the rows near the luminaires (a wall's top rows): each row is counted for itself.
    std::vector<LuminaireCells> cells;
    if (surfaceCount > 0) {
        for (const std::vector<WorkLuminaire>& modeLit : lit)
            cells.emplace_back(modeLit);
    }
    std::vector<double> perPoint(counted.size(), 0.0);
    std::vector<std::vector<double>> byRow(surfaceCount);
    check(runPointBatches(counted.size(), 1,
              [&](std::size_t k) {
                  if (k < surfaceCount)
                      byRow[k] = directSourcesByRow(*counted[k].grid, cells[counted[k].mode], ratio);
                  else
                      perPoint[k] = directSourcesPerPoint(*counted[k].grid, lit[counted[k].mode], ratio);
                  return true;
              })
        == BatchOutcome::done);
    for (std::size_t k = 0; k < surfaceCount; ++k) {
        std::vector<double>& rows = m_surfaceRowSources[counted[k].mode];
        rows.insert(rows.end(), byRow[k].begin(), byRow[k].end());
    }
    for (std::size_t k = surfaceCount; k < counted.size(); ++k) {
        const auto area = static_cast<std::size_t>(counted[k].grid - m_room.m_workSystems.data());
        m_areaSourcesPerPoint[area] = perPoint[k];
    }

    // The seconds each pass takes on one thread, its count of work times the cost of a unit.
    double work = 0.0;
    for (std::size_t m = 0; m < m_room.m_modes.size(); ++m) {
        const std::int32_t mode = static_cast<std::int32_t>(m);
        const double elements = elementCount(m);
        if (m_rebuildSurfaces && !m_room.m_modes[m].m_surfaces.empty()) {
            for (const double rowSources : m_surfaceRowSources[m])
                work += rowSources * m_costs.surfacePartSource;
            work += bounces * elements * elements * m_pairCosts[m];
        }
        for (std::size_t k = 0; k < m_room.m_workSystems.size(); ++k) {
            const CWorkSystem& area = m_room.m_workSystems[k];
            if (!takesPart(area) || area.m_modeIndex != mode)
                continue;
            const double points = static_cast<double>(area.GridPointCount());
            work += points * m_areaSourcesPerPoint[k] * m_costs.areaPartSource;
            if (reflections && area.m_reflectedComponent == 1)
                work += points * elements * m_costs.reflectedPair;
            if (computesRoadLuminance(m_room, area))
                work += points * luminaires * m_costs.luminaireDirection;
            if (computesUgr(m_room, area) || computesGr(m_room, area))
                work += points * luminaires * std::max(area.m_directionCount, 1) * m_costs.luminaireDirection;
        }
    }
    return work;
}

// The points and elements of the room's grids, which the steps before the passes lay out, count and mark.
double RoomRun::preparedPoints() const
{
    double points = 0.0;
    for (const CWorkSystem& area : m_room.m_workSystems) {
        if (takesPart(area))
            points += static_cast<double>(std::max<std::int64_t>(area.GridPointCount(), 0));
    }
    if (m_rebuildSurfaces) {
        for (std::size_t m = 0; m < m_room.m_modes.size(); ++m)
            points += elementCount(m);
    }
    return points;
}

void RoomRun::prepareProgress()
{
    beginCalcProgress(kBarPositions);
    setCalcStepSize(m_step, kBarPositions * kPreparingShare);
}

// Counted once the luminaires' sizes are known, before any pass moves the bar.
void RoomRun::shareBar()
{
    const double passes = countWork();
    const double preparing = preparedPoints() * m_costs.preparedPoint;
    const double run = passes + preparing;
    if (!(run > 0.0)) {
        m_positionsPerWork = 0.0;
        return;
    }
    m_positionsPerWork = kBarPositions / run;
    // The two steps before the passes, each half of theirs.
    setCalcStepSize(m_step, 0.5 * preparing * m_positionsPerWork);
}

void RoomRun::rowsWeigh(double work)
{
    setCalcStepSize(m_step, work * m_positionsPerWork);
}

void RoomRun::rowsWeighEach(std::vector<double> work, double cost)
{
    for (double& rowWork : work)
        rowWork *= cost * m_positionsPerWork;
    setCalcStepWeights(m_step, work);
}

bool RoomRun::resolveLampSystems()
{
    // The records as the folder the run reads holds them now, as the tables are: never those loaded from another
    // folder, or before the maker's workbook changed. A maker whose workbook that folder lacks altogether keeps what
    // was loaded of it, or is loaded from the program's data folder as before. They mostly come from one workbook,
    // opened once for them.
    const DataLocation program = dataLocation();
    MakerWorkbook workbook(DataLocation { m_dataFolder.string(), program.prefix, program.driver });
    MakerWorkbook programWorkbook;
    const auto readsAgain = [&](std::set<std::pair<std::int32_t, std::int32_t>>& read, std::int32_t database,
                                std::int32_t record) {
        std::error_code ignored;
        return std::filesystem::is_regular_file(workbook.path(database), ignored) && read.insert({ database, record }).second;
    };
    std::set<std::pair<std::int32_t, std::int32_t>> luminairesRead;
    std::set<std::pair<std::int32_t, std::int32_t>> lampsRead;
    // A record read anew that differs from the list's entry is what every room of the project reads from then on.
    ReplacedRecords replaced;
    const auto luminaire = [&](CLampSystem& system) {
        if (!readsAgain(luminairesRead, system.m_luminaireDatabase, system.m_luminaireRecord))
            return resolveLuminaire(m_lists, system, 1, &programWorkbook) != 0;
        const RecordRead read = reloadLuminaire(m_lists, system, 1, workbook);
        if (read == RecordRead::Replaced)
            replaced.luminaires.insert({ system.m_luminaireDatabase, system.m_luminaireRecord });
        return read != RecordRead::Failed;
    };
    const auto lamp = [&](CLampSystem& system) {
        if (!readsAgain(lampsRead, system.m_lampDatabase, system.m_lampRecord))
            return resolveLamp(m_lists, system, 1, &programWorkbook) != 0;
        const RecordRead read = reloadLamp(m_lists, system, 1, workbook);
        if (read == RecordRead::Replaced)
            replaced.lamps.insert({ system.m_lampDatabase, system.m_lampRecord });
        return read != RecordRead::Failed;
    };
    const auto unresolved = std::ranges::find_if(m_room.m_lampSystems, [&](CLampSystem& system) {
        return system.m_switchedOff != 1
            && (!luminaire(system) || !lamp(system)
                || !calcMaintenanceFactor(m_room, system, m_catalogue, m_dataFolder, m_type));
    });
    followReplacedRecords(m_document.m_rooms, m_document.m_undo, m_lists, m_document.m_usedLuminaires, replaced);
    if (unresolved != m_room.m_lampSystems.end()) {
        logLine(formatC(text(kUnresolvedId).c_str(), unresolved->m_name.c_str()));
        return false;
    }
    // Unlit, the surfaces are still soiled as the room says: the run's figure, never one of another run or file.
    if (std::ranges::none_of(m_room.m_lampSystems, [](const CLampSystem& system) { return system.m_switchedOff != 1; }))
        m_room.m_reflectanceReductionInUse
            = reflectanceReduction(m_room, m_dataFolder).value.value_or(m_room.m_reflectanceReduction);
    // The figures the passes work with, under the names the room sheet and the printout give them.
    for (const CLampSystem& system : m_room.m_lampSystems) {
        if (system.m_switchedOff != 1)
            logLine(maintenanceFactorLine(system.m_name, system.m_maintenanceFactor));
    }
    logLine(reflectanceReductionLine(m_room.m_reflectanceReductionInUse));
    return true;
}

void RoomRun::advance()
{
    advanceCalcStep(m_step);
}

void RoomRun::check(bool finished)
{
    if (stopRequested())
        throw RunEnd { CalcOutcome::Stopped };
    if (!finished)
        fail(text(kPassFailedId));
}

void RoomRun::fail(const std::string& reason)
{
    logLine(reason);
    throw RunEnd { CalcOutcome::Failed };
}

void RoomRun::surfacePasses(std::size_t mode, std::vector<CWorkSystem>& surfaces)
{
    m_phase = Phase::Surfaces;
    const std::int32_t m = static_cast<std::int32_t>(mode);
    // The direct light of all the surfaces in one pass: most of them are a few elements each.
    std::vector<CWorkSystem*> reflecting;
    // A hall of many thousand surfaces writes their lines for a long while: the window is served and the stop
    // seen between two surfaces.
    IMessagePump& pump = *services().pump;
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
        pump.pump();
        check(true);
        CWorkSystem& surface = surfaces[k];
        logLine(formatC(text(kSurfaceId).c_str(), static_cast<long>(k), surface.m_name.c_str()));
        if (surface.m_reflectedComponent == 0)
            continue;
        logId(kClearingId);
        ensurePointGrid(surface);
        clearPointResults(surface);
        logId(kDirectId);
        reflecting.push_back(&surface);
    }
    // Each row by its own work: in the direct pass its part sources, in a bounce its elements' pairs with all.
    rowsWeighEach(m_surfaceRowSources.at(mode), m_costs.surfacePartSource);
    check(calcPointIlluminance(m_room, reflecting, m, m_step, m_catalogue));
    showCalcTime();
    refreshView();
    const double elements = elementCount(mode);
    std::vector<double> bounceRows;
    for (const CWorkSystem* surface : reflecting)
        bounceRows.insert(bounceRows.end(), static_cast<std::size_t>(std::max(surface->m_count1, 0)),
            std::max(surface->m_count2, 0) * elements * m_pairCosts.at(mode));
    logId(kReflectedId);
    for (std::int32_t r = 1; r <= m_room.m_iterations; ++r) {
        rowsWeighEach(bounceRows, 1.0);
        logLine(formatC(text(kBounceId).c_str(), r));
        const auto turn = [&](std::size_t k) {
            services().log->addText(formatC(text(kBounceSurfaceId).c_str(), static_cast<int>(k)));
            showCalcTime();
        };
        check(calcSurfaceBounce(m_room, m, m_step, turn));
        refreshView();
    }
}

void RoomRun::areaPasses(std::int32_t mode)
{
    m_phase = Phase::Areas;
    for (std::size_t k = 0; k < m_room.m_workSystems.size(); ++k) {
        CWorkSystem& area = m_room.m_workSystems[k];
        if (!takesPart(area) || area.m_modeIndex != mode)
            continue;
        logLine(formatC(text(kAreaId).c_str(), static_cast<long>(k), area.m_name.c_str()));
        logId(kClearingId);
        ensurePointGrid(area);
        clearPointResults(area);
        markGlareThisRunSkips(area);
        logId(kDirectId);
        const double columns = std::max(area.m_count2, 0);
        rowsWeigh(columns * m_areaSourcesPerPoint.at(k) * m_costs.areaPartSource);
        check(calcPointIlluminance(m_room, area, mode, m_step, m_catalogue));
        showCalcTime();
        refreshView();
        if (m_room.m_reflectedComponent == 1 && area.m_reflectedComponent == 1) {
            rowsWeigh(columns * elementCount(static_cast<std::size_t>(mode)) * m_costs.reflectedPair);
            logId(kReflectedId);
            check(calcReflectedPoints(m_room, area, mode, m_step));
            showCalcTime();
        }
        if (computesRoadLuminance(m_room, area)) {
            logId(kRoadLuminanceId);
            if (!m_hooks.roadLuminance)
                fail(text(kPassMissingId));
            check(m_hooks.roadLuminance(m_room, area));
            rowsWeigh(columns * std::max(area.m_count1, 0) * luminaireCount() * m_costs.luminaireDirection);
            advance();
        }
    }
}

void RoomRun::markGlareThisRunSkips(CWorkSystem& area) const
{
    // A glare area whose pass is switched off would show 0 (no glare) or an
    // earlier run's value as this run's result.
    const auto mark = [](CWorkSystem& target, int value, int reasonId) {
        for (CPointCalc& point : target.m_points)
            point.value(value) = CPointCalc::kNotComputed;
        logId(reasonId);
    };
    if (area.m_quantityCode == kUgrCode && m_room.m_computeUgr != 1)
        mark(area, CPointCalc::kUgr, kUgrSwitchedOffId);
    if (area.m_quantityCode == kGrCode && m_room.m_computeGr != 1)
        mark(area, CPointCalc::kGr, kGrSwitchedOffId);
}

void RoomRun::glarePasses(std::int32_t mode)
{
    for (std::size_t k = 0; k < m_room.m_workSystems.size(); ++k) {
        CWorkSystem& area = m_room.m_workSystems[k];
        if (!takesPart(area) || area.m_modeIndex != mode)
            continue;
        logLine(formatC(text(kAreaId).c_str(), static_cast<long>(k), area.m_name.c_str()));
        rowsWeigh(static_cast<double>(std::max(area.m_count2, 0)) * luminaireCount() * std::max(area.m_directionCount, 1)
            * m_costs.luminaireDirection);
        if (computesUgr(m_room, area)) {
            logId(kUgrId);
            check(m_hooks.ugr ? m_hooks.ugr(m_room, area, m_step)
                              : runUgrPass(m_room, area, m_step, m_catalogue, m_dataFolder));
            showCalcTime();
        }
        if (computesGr(m_room, area)) {
            logId(kGrId);
            if (m_hooks.gr) {
                check(m_hooks.gr(m_room, area));
                // A plugged-in pass counts no rows of its own.
                for (std::int32_t row = 0; row < area.m_count1; ++row)
                    advance();
            } else {
                check(runGrPass(m_room, area, m_step, m_catalogue));
            }
            showCalcTime();
        }
    }
}

bool RoomRun::keepsFiguresLeftOut(const CWorkSystem& area) const
{
    if (area.m_resultsStale == 1)
        return false;
    // Figures this program computed hold while their mode's lighting, the records and the tables it read are as they
    // were. Figures a file gave say nothing of the records and tables they came from: a run cannot vouch for them.
    const std::uint64_t digest = figuresLighting(area);
    const auto mode = static_cast<std::size_t>(area.m_modeIndex);
    return digest != 0 && area.m_modeIndex >= 0 && mode < m_lightingAtStart.size() && mode < m_tablesAtStart.size()
        && figuresBasis(m_lightingAtStart[mode].lighting, m_tablesAtStart[mode]) == digest;
}

int RoomRun::leftOutReasonId(const CWorkSystem& area) const
{
    // Showing a mode leaves the other modes' areas out; the check box leaves out one of the mode shown.
    const bool otherMode = m_room.m_modes.size() > 1 && area.m_modeIndex != m_room.m_currentMode;
    return otherMode ? kModeNotShownChangedId : kLeftOutChangedId;
}

void RoomRun::settleSkippedAreas()
{
    for (std::size_t k = 0; k < m_room.m_workSystems.size(); ++k) {
        CWorkSystem& area = m_room.m_workSystems[k];
        if (takesPart(area)) {
            area.m_resultsStale = 0;
        } else if (!keepsFiguresLeftOut(area)) {
            // Figures of a lighting that is gone: cleared before the passes, so that neither a pass of this run (GR's
            // work place), the summaries nor a saved file take them.
            const bool hadFigures = area.m_resultsStale != 1;
            clearPointResults(area);
            for (CPointCalc& point : area.m_points) {
                point.value(CPointCalc::kGr) = 0.0;
                point.m_ugrByDirection.clear();
                point.m_grByDirection.clear();
                point.m_reflectedByDirection.clear();
            }
            area.m_resultsStale = 1;
            forgetFiguresLighting(area);
            if (hadFigures)
                logLine(formatC(text(leftOutReasonId(area)).c_str(), static_cast<long>(k), area.m_name.c_str(),
                    static_cast<long>(area.m_modeIndex) + 1));
        }
    }
}

void RoomRun::withdrawResults()
{
    // From the first figure the run touches until the last is whole, no area's figures are current: nothing
    // shows, prints or exports a mix of old and new, or a pass half done.
    m_room.m_resultsValid = 0;
    // Read as the maintenance factors were, before any pass reads a table.
    m_tablesAtStart = modeTablesDigests(m_room, m_dataFolder);
    settleSkippedAreas();
    refreshView();
}

void RoomRun::finishNormally()
{
    // The threshold increment is part of the summaries; without its pass they would be incomplete.
    if (m_type == ProjectType::Roads && !m_hooks.thresholdIncrement) {
        for (const CWorkSystem& area : m_room.m_workSystems) {
            if (area.m_tiFlag != 0)
                fail(text(kPassMissingId));
        }
    }

    if (m_type == ProjectType::Outdoor) {
        logId(kUpwardFluxId);
        m_room.m_upwardFluxShare = upwardFluxShare(m_room, m_catalogue);
    }
    logId(kSummaryId);
    logRoadSummaryNotes(m_room, computeIlluminance(m_room, m_type, m_hooks.thresholdIncrement));
    // The threshold increment tests the stop flag; a field it left without TI is no complete result.
    check(true);

    // Marked current only once everything above has been computed.
    const std::vector<ModeDigests> lighting = modeDigests(m_document, m_room, m_catalogue);
    for (CWorkSystem& area : m_room.m_workSystems) {
        area.m_figuresStamp.renew();
        const auto mode = static_cast<std::size_t>(area.m_modeIndex);
        const bool knownMode = area.m_modeIndex >= 0 && mode < lighting.size() && mode < m_tablesAtStart.size();
        // The tables as the run read them: a table changed during the run leaves figures the next run computes anew.
        if (area.m_resultsStale != 1 && knownMode)
            noteFiguresLighting(area, figuresBasis(lighting[mode].lighting, m_tablesAtStart[mode]));
    }
    m_room.m_tablesReadFrom = m_tablesRead;
    m_room.m_resultsValid = 1;
    m_room.m_surfacesUpToDate = 1;
    m_room.m_surfacesLitWith.clear();
    for (const ModeDigests& mode : m_lightingAtStart)
        m_room.m_surfacesLitWith.push_back(mode.surfaces);

    IProgress& progress = *services().progress;
    progress.setProgress(-1, -1);
    progress.setStatusText(text(kReadyId));
    m_running->release();
    m_document.SetModifiedFlag();
    logId(kDoneId);
    refreshView();
}

CalcOutcome RoomRun::end(CalcOutcome outcome)
{
    if (m_phase == Phase::Surfaces)
        m_room.m_surfacesUpToDate = 0;
    // Whatever was begun is no longer a complete set of results.
    if (m_phase != Phase::Preparing)
        m_room.m_resultsValid = 0;
    if (m_running)
        m_running->release();
    services().log->addText(text(kInterruptedId));
    IProgress& progress = *services().progress;
    progress.setProgress(-1, -1);
    progress.setStatusText(text(kReadyId));
    // What the run had drawn goes at once, not at the next repaint.
    refreshView();
    return outcome;
}

CalcOutcome RoomRun::execute()
{
    services().log->clear();
    logId(kStartId);
    if (m_document.m_saveBeforeCalc == 1 && m_hooks.saveDocument && !saveFirst())
        return end(CalcOutcome::Stopped);
    if (!questionsAllowStart())
        return CalcOutcome::NotStarted;

    m_running = std::make_unique<RunningFlagGuard>(m_document, m_hooks.syncBars);
    m_rebuildSurfaces = surfacesNeedRebuild();
    // Surfaces built anew are dark until their passes have run: a run that
    // fails or is stopped before its end leaves them marked for rebuilding.
    if (m_rebuildSurfaces)
        m_room.m_surfacesUpToDate = 0;
    refreshView();
    try {
        prepareProgress();
        // The bar and the first lines show before the surfaces are laid out and the first pass, however long they are.
        services().pump->serve();
        prepareSurfaces();
        m_tablesRead = tablesRead(roomTables(m_room, m_dataFolder));
        if (!resolveLampSystems())
            return end(CalcOutcome::Failed);
        // Taken once the records are read again and the maintenance factors are those of the room as it stands.
        m_lightingAtStart = modeDigests(m_document, m_room, m_catalogue);
        // Surfaces the room's own mark would keep hold another light when the records read differ: built anew.
        if (!m_rebuildSurfaces && surfacesLitOtherwise()) {
            m_rebuildSurfaces = true;
            m_room.m_surfacesUpToDate = 0;
            prepareSurfaces();
        }
        shareBar();
        showCalcTime();
        withdrawResults();
        advance();
        if (m_document.m_testPoints == 1) {
            logId(kTestPointsId);
            check(markObstructedPointsInRun(m_room));
        }
        showCalcTime();
        advance();

        for (std::size_t m = 0; m < m_room.m_modes.size(); ++m) {
            const std::int32_t mode = static_cast<std::int32_t>(m);
            logLine(formatC(text(kModeId).c_str(), mode + 1) + "... ");
            if (m_rebuildSurfaces)
                surfacePasses(m, m_room.m_modes[m].m_surfaces);
            areaPasses(mode);
            glarePasses(mode);
        }
        finishNormally();
        return CalcOutcome::Completed;
    } catch (const RunEnd& stop) {
        return end(stop.outcome);
    } catch (const std::exception& error) {
        logLine(formatC(text(kErrorId).c_str(), error.what()));
        return end(CalcOutcome::Failed);
    }
}

} // namespace

bool calcRunActive()
{
    return g_runActive;
}

void clearPointResults(CWorkSystem& area)
{
    static constexpr int kCleared[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 19, 20 };
    const std::size_t n = std::min(area.m_points.size(),
        static_cast<std::size_t>(std::max(area.m_count1, 0)) * static_cast<std::size_t>(std::max(area.m_count2, 0)));
    for (std::size_t p = 0; p < n; ++p) {
        for (int value : kCleared)
            area.m_points[p].value(value) = 0.0;
    }
}

CalculationRun::CalculationRun(CKzevDoc& document, LuminaireLists lists, CalcRunHooks hooks)
    : m_dataFolder(appFolders().PathData)
    , m_document(document)
    , m_lists(lists)
    , m_hooks(std::move(hooks))
{
}

CalcOutcome CalculationRun::run()
{
    if (g_runActive || m_document.m_calcRunning == 1)
        return CalcOutcome::NotStarted;
    const std::optional<int> selected = services().view->selectedRoom();
    if (!selected || *selected < 0)
        return CalcOutcome::NotStarted;
    return runRoom(static_cast<std::size_t>(*selected));
}

CalcOutcome CalculationRun::runRoom(std::size_t roomIndex)
{
    if (g_runActive || m_document.m_calcRunning == 1 || roomIndex >= m_document.m_rooms.size())
        return CalcOutcome::NotStarted;
    ActiveRunGuard active;
    RoomRun run(m_document, m_document.m_rooms[roomIndex], m_lists, m_hooks, m_dataFolder);
    return run.execute();
}

} // namespace kzev
