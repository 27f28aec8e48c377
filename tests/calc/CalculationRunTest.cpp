#include "calc/CalculationRun.h"
#include "calc/DirectIlluminance.h"
#include "calc/ElementSampling.h"
#include "calc/LayoutOptimisation.h"
#include "calc/MaintenanceFactor.h"
#include "calc/PassWork.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "model/ResultSummary.h"
#include "model/ResultValues.h"
#include "support/CalcTestSupport.h"
#include "support/FakeServices.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <iterator>
#include <numeric>

namespace kzev::test {
namespace {

// One room 4 × 3 × 2.5 m with one luminaire below the ceiling and one area of
// 3 × 2 points, elements of 0.5 m and one reflection; the document's lists
// hold the luminaire and the lamp already, so nothing is loaded.
class CalculationRunTest : public ::testing::Test {
protected:
    CalculationRunTest()
    {
        CLuminaire luminaire = tabulatedLuminaire(isotropic(100.0), 0.0, 0.0);
        luminaire.m_databaseNumber = 1;
        luminaire.m_recordNumber = 7;
        m_luminaires.push_back(luminaire);
        CLamp lamp = makeLamp(1.0, 10000, 0.8, 5000.0);
        lamp.m_databaseNumber = 1;
        lamp.m_recordNumber = 3;
        m_lamps.push_back(lamp);

        CRoom room;
        room.m_length = 4.0;
        room.m_width = 3.0;
        room.m_height = 2.5;
        room.m_elementarySurfaceSize = 0.5;
        room.m_iterations = 1;
        room.m_maintenanceFactorMode = 2; // entered: no table file needed
        CLampSystem& system = room.m_lampSystems[0];
        system.m_luminaireDatabase = 1;
        system.m_luminaireRecord = 7;
        system.m_lampDatabase = 1;
        system.m_lampRecord = 3;
        COneLampSystem one;
        one.m_position = { 2.0, 1.5, 2.4 };
        system.m_luminaires = { one };
        CWorkSystem& area = room.m_workSystems[0];
        area.m_origin = { 1.0, 1.0, 0.85 };
        area.m_count1 = 3;
        area.m_count2 = 2;
        area.m_points.resize(6);
        m_doc.m_rooms = { room };
        m_doc.m_saveBeforeCalc = 0;
        m_fakes.view.selected = 0;
        m_hooks.syncBars = [this] { m_syncs.push_back(m_doc.m_calcRunning); };
    }

    CalcOutcome run()
    {
        CalculationRun calculation(m_doc, m_lists, m_hooks);
        return calculation.run();
    }

    CRoom& room() { return m_doc.m_rooms[0]; }
    const std::vector<std::string>& log() const { return m_fakes.log.calls; }
    bool logHas(const std::string& call) const { return std::ranges::find(log(), call) != log().end(); }

    FakeServices m_fakes;
    CKzevDoc m_doc;
    std::vector<CLuminaire> m_luminaires;
    std::vector<CLamp> m_lamps;
    std::string m_prefix;
    std::vector<std::string> m_none;
    LuminaireLists m_lists { m_luminaires, m_lamps, m_prefix, m_none, m_none, m_none, m_none };
    CalcRunHooks m_hooks;
    std::vector<std::int32_t> m_syncs;
};

TEST_F(CalculationRunTest, RunWritesTheLogInOrderAndMarksTheResultsCurrent)
{
    ASSERT_EQ(run(), CalcOutcome::Completed);

    // The maintenance figures the passes take (entered here) head the log, under the names of the printout.
    std::vector<std::string> expected { "clear", "line:Výpočet ... ",
        "line:Udržovací činitel přímé složky – Soustava svítidel 1: 0.800", "line:Snížení odraznosti znečištěním: 0.800",
        "line:Test bodů v překážkách ...", "line:Režim 1... " };
    const char* surfaces[] = { "Stěna 1", "Stěna 2", "Stěna 3", "Stěna 4", "Strop", "Podlaha" };
    for (int k = 0; k < 6; ++k) {
        expected.push_back("line:Výpočet plochy " + std::to_string(k) + " - " + surfaces[k] + " ...");
        expected.push_back("line:  Nulování ...");
        expected.push_back("line:  Výpočet přímé složky ...");
    }
    expected.push_back("line:  Výpočet odražené složky ...");
    expected.push_back("line:  Odraz 1 ... ");
    for (int k = 0; k < 6; ++k)
        expected.push_back("text:Plocha " + std::to_string(k) + ": ");
    const std::string area = "line:Výpočet místa úkolu 0 - Místo zrakového úkolu 1 ...";
    for (const char* line : { area.c_str(), "line:  Nulování ...", "line:  Výpočet přímé složky ...",
             "line:  Výpočet odražené složky ...", area.c_str(),
             "line:Výpočet minimální, maximální a střední hodnoty ...", "line:O.K." })
        expected.push_back(line);
    EXPECT_EQ(log(), expected);

    EXPECT_EQ(room().m_resultsValid, 1);
    EXPECT_EQ(room().m_surfacesUpToDate, 1);
    EXPECT_EQ(m_doc.m_calcRunning, 0);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_syncs, (std::vector<std::int32_t> { 1, 0 })) << "bars disabled, then enabled";
    const CWorkSystem& task = room().m_workSystems[0];
    EXPECT_GT(task.m_avg[CWorkSystem::kSlotHorizontal], 0.0);
    EXPECT_GT(task.m_points[0].value(CPointCalc::kReflectedMaintained), 0.0);
    // Direct light keeps 0.8 of itself, light reflected once or twice 0.8 × 0.8 or 0.8 × 0.8 × 0.8.
    EXPECT_GT(task.m_maintenanceRatio, 0.8 * 0.8 * 0.8);
    EXPECT_LT(task.m_maintenanceRatio, 0.8);
    EXPECT_EQ(m_fakes.progress.statusTexts, (std::vector<std::string> { "Kzev připraven" }));
}

TEST_F(CalculationRunTest, ProgressRunsFromZeroToTheStepCountAndHides)
{
    ASSERT_EQ(run(), CalcOutcome::Completed);

    const auto& positions = m_fakes.progress.positions;
    ASSERT_GE(positions.size(), 3u);
    const int range = positions.front().range;
    ASSERT_GT(range, 0);
    EXPECT_EQ(positions.front().position, 0);
    for (std::size_t k = 2; k + 1 < positions.size(); ++k)
        ASSERT_GE(positions[k].position, positions[k - 1].position) << "the bar never goes back";
    EXPECT_EQ(positions[positions.size() - 2].position, range);
    EXPECT_EQ(positions.back().position, -1);
    EXPECT_EQ(m_fakes.progress.gradients.size(), 1u);
    EXPECT_EQ(m_fakes.progress.gradients[0].from, 0xFFC5AEu);
    EXPECT_EQ(m_fakes.progress.gradients[0].to, 0xFF0D80u);
}

// Where the bar stood when each log line was written.
class BarAtLines final : public ICalcLog {
public:
    explicit BarAtLines(const RecordingProgress& progress)
        : m_progress(progress)
    {
    }
    void addLine(const std::string& text) override
    {
        lines.push_back({ text, shown() });
    }
    void addText(const std::string&) override {}
    void clear() override {}
    struct Line {
        std::string text;
        double bar;
    };
    std::vector<Line> lines;

private:
    [[nodiscard]] double shown() const
    {
        const auto& positions = m_progress.positions;
        if (positions.empty() || positions.front().range <= 0)
            return 0.0;
        return static_cast<double>(positions.back().position) / positions.front().range;
    }
    const RecordingProgress& m_progress;
};

// Every row used to move the bar by one, whatever it cost: five cheap bounces of the surfaces took it to
// 99 % before the long row of the area began.
TEST_F(CalculationRunTest, BarIsSharedByTheWorkOfEachPass)
{
    room().m_iterations = 5;
    CWorkSystem& area = room().m_workSystems[0];
    area.m_origin = { 0.1, 1.0, 0.85 };
    area.m_step1 = { 0.0, 0.5, 0.0 };
    area.m_step2 = { 0.01, 0.0, 0.0 };
    area.m_count1 = 1;
    area.m_count2 = 380;
    area.m_points.assign(380, CPointCalc {});
    BarAtLines log(m_fakes.progress);
    const ScopedServices scope(Services { &log, nullptr, nullptr, nullptr, nullptr, nullptr });

    ASSERT_EQ(run(), CalcOutcome::Completed);

    const auto areaLine = std::ranges::find_if(
        log.lines, [](const auto& line) { return line.text.starts_with("Výpočet místa úkolu 0"); });
    ASSERT_NE(areaLine, log.lines.end());
    EXPECT_LT(areaLine->bar, 0.99) << "the area's passes still have their share of the bar ahead";
    EXPECT_GT(areaLine->bar, 0.0);
    const auto& positions = m_fakes.progress.positions;
    EXPECT_EQ(positions[positions.size() - 2].position, positions.front().range);
}

// The window first got its events in the first pass, after every surface's lines: a large hall stood
// seconds with an empty log and no bar.
TEST_F(CalculationRunTest, WindowShowsTheBarBeforeTheFirstPass)
{
    struct FirstServe final : public IMessagePump {
        explicit FirstServe(const FakeServices& fakes)
            : m_fakes(fakes)
        {
        }
        void pump() override { note(); }
        void serve() override { note(); }
        void note()
        {
            if (logAtFirst)
                return;
            logAtFirst = m_fakes.log.calls;
            barShown = !m_fakes.progress.positions.empty() && m_fakes.progress.positions.front().range > 0;
        }
        std::optional<std::vector<std::string>> logAtFirst;
        bool barShown = false;

    private:
        const FakeServices& m_fakes;
    } pump(m_fakes);
    const ScopedServices scope(Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });

    ASSERT_EQ(run(), CalcOutcome::Completed);

    ASSERT_TRUE(pump.logAtFirst.has_value());
    EXPECT_TRUE(pump.barShown);
    EXPECT_EQ(*pump.logAtFirst, (std::vector<std::string> { "clear", "line:Výpočet ... " }));
}

TEST_F(CalculationRunTest, SecondRunOnAnUnchangedRoomSkipsTheSurfaces)
{
    ASSERT_EQ(run(), CalcOutcome::Completed);
    const std::size_t surfaceCount = room().m_modes[0].m_surfaces.size();
    ASSERT_EQ(run(), CalcOutcome::Completed);

    const auto secondRun = std::ranges::find(log().rbegin(), log().rend(), std::string("clear")).base();
    EXPECT_FALSE(std::any_of(
        secondRun, log().end(), [](const std::string& c) { return c.starts_with("line:Výpočet plochy"); }));
    EXPECT_EQ(room().m_modes[0].m_surfaces.size(), surfaceCount);
    EXPECT_EQ(m_fakes.progress.positions.back().position, -1);
    EXPECT_EQ(log().back(), "line:O.K.");
}

TEST_F(CalculationRunTest, LuminaireAndLampChangedBetweenRunsGiveTheNewDirectLight)
{
    // The direct light is linear in the table and in the lamp's flux: 2.5 × 2.
    ASSERT_EQ(run(), CalcOutcome::Completed);
    std::vector<double> before;
    for (const CPointCalc& point : room().m_workSystems[0].m_points)
        before.push_back(point.value(CPointCalc::kDirectMaintained));
    ASSERT_GT(before[0], 0.0);

    for (double& entry : m_luminaires[0].m_intensity)
        entry *= 2.5;
    m_lamps[0].m_luminousFlux *= 2.0;
    ASSERT_EQ(run(), CalcOutcome::Completed);

    const std::vector<CPointCalc>& points = room().m_workSystems[0].m_points;
    for (std::size_t k = 0; k < points.size(); ++k)
        EXPECT_NEAR(points[k].value(CPointCalc::kDirectMaintained), 5.0 * before[k], 5.0 * before[k] * 1e-12) << k;
}

TEST_F(CalculationRunTest, SurfacesMarkedCurrentButMissingAreBuilt)
{
    room().m_reflectedComponent = 0;
    ASSERT_EQ(run(), CalcOutcome::Completed); // leaves no surfaces, marked current
    room().m_reflectedComponent = 1;

    ASSERT_EQ(run(), CalcOutcome::Completed);

    EXPECT_EQ(room().m_modes[0].m_surfaces.size(), 6u);
    EXPECT_GT(room().m_workSystems[0].m_points[0].value(CPointCalc::kReflectedMaintained), 0.0);
}

TEST_F(CalculationRunTest, AreaOfAModeTheRoomDoesNotHaveRefusesTheRunWithAMessage)
{
    room().m_reflectedComponent = 0;
    room().m_resultsValid = 1;
    CWorkSystem orphan = room().m_workSystems[0];
    orphan.m_name = "Sirotek";
    orphan.m_modeIndex = 3;
    room().m_workSystems.push_back(orphan);

    ASSERT_EQ(run(), CalcOutcome::NotStarted);

    ASSERT_EQ(m_fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(m_fakes.messageBox.shown[0].text.find("Sirotek"), std::string::npos);
    EXPECT_NE(m_fakes.messageBox.shown[0].text.find("režimu 4"), std::string::npos);
    EXPECT_FALSE(logHas("line:O.K."));
    EXPECT_EQ(room().m_resultsValid, 1) << "nothing was calculated";
    EXPECT_EQ(m_doc.m_calcRunning, 0);

    // Switched off, it takes no part and the run goes on.
    room().m_workSystems[1].m_excluded = 1;
    EXPECT_EQ(run(), CalcOutcome::Completed);
}

TEST_F(CalculationRunTest, RoomWithoutModesRefusesTheRun)
{
    room().m_modes.clear();

    ASSERT_EQ(run(), CalcOutcome::NotStarted);

    ASSERT_EQ(m_fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(m_fakes.messageBox.shown[0].text.find("nemá žádný režim"), std::string::npos);
    EXPECT_FALSE(logHas("line:O.K."));
}

TEST_F(CalculationRunTest, WithoutInterReflectionTheSurfacesAreEmptiedAndNeverAskedFor)
{
    room().m_reflectedComponent = 0;
    room().m_width = 2.0; // 4 elements: too coarse, but no question without reflections
    room().m_modes[0].m_surfaces.resize(3);

    ASSERT_EQ(run(), CalcOutcome::Completed);

    EXPECT_TRUE(m_fakes.messageBox.shown.empty());
    EXPECT_TRUE(room().m_modes[0].m_surfaces.empty());
    EXPECT_EQ(room().m_surfacesUpToDate, 1);
    EXPECT_FALSE(logHas("line:  Výpočet odražené složky ..."));
}

// Asks for the stop at its nth call made while the log's last line is that of one step of the run.
// count1 × count2 boxes of the size standing on the floor from the corner, spaced along x and y.
CXSystem boxesOnTheFloor(std::array<double, 2> corner, const CVector& size, std::array<double, 2> spacing,
    std::int32_t count1, std::int32_t count2)
{
    CXSystem boxes;
    boxes.m_origin = { corner[0], corner[1], 0.0 };
    boxes.m_edgeA = { size.x, 0.0, 0.0 };
    boxes.m_edgeB = { 0.0, size.y, 0.0 };
    boxes.m_edgeC = { 0.0, 0.0, size.z };
    boxes.m_spacing1 = { spacing[0], 0.0, 0.0 };
    boxes.m_spacing2 = { 0.0, spacing[1], 0.0 };
    boxes.m_count1 = count1;
    boxes.m_count2 = count2;
    return boxes;
}

class StopInStep final : public IMessagePump {
public:
    StopInStep(const RecordingLog& log, std::function<std::string()> stepLine, int stopAt)
        : m_log(log)
        , m_stepLine(std::move(stepLine))
        , m_stopAt(stopAt)
    {
    }
    void pump() override
    {
        if (!m_log.calls.empty() && m_log.calls.back() == m_stepLine() && ++callsInStep == m_stopAt)
            setStopRequested(true);
    }
    int callsInStep = 0;

private:
    const RecordingLog& m_log;
    std::function<std::string()> m_stepLine;
    int m_stopAt;
};

// Laying out the surfaces of the boxes, the bar's count of the work and the marking of points inside obstacles ran
// on the window's thread without serving it or looking at the stop: the largest hall stood frozen for minutes, its
// stop unanswered.
TEST_F(CalculationRunTest, EveryStepBeforeThePassesServesTheWindowAndAnswersTheStop)
{
    // Two boxes, whose faces are laid out as surfaces before the passes.
    room().m_obstacleSystems = { boxesOnTheFloor({ 0.5, 0.5 }, { 0.4, 0.4, 1.0 }, { 2.0, 1.0 }, 2, 1) };
    // The surfaces are laid out under the run's first line (its first call shows the bar), the count follows the
    // last line of the luminaires' figures, the marking has its own line.
    const auto surfacesStep = [] { return std::string("line:Výpočet ... "); };
    const auto countStep = [this] { return "line:" + reflectanceReductionLine(room().m_reflectanceReductionInUse); };
    const auto markingStep = [] { return std::string("line:Test bodů v překážkách ..."); };
    struct Case {
        const char* step;
        std::function<std::string()> line;
        int stopAt;
    };
    const Case cases[] = {
        { "surfaces", surfacesStep, 2 },
        { "surfaces", surfacesStep, 3 },
        { "count", countStep, 1 },
        { "count", countStep, 2 },
        { "marking", markingStep, 1 },
        { "marking", markingStep, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " at call " + std::to_string(c.stopAt));
        m_fakes.log.calls.clear();
        room().m_surfacesUpToDate = 0;
        room().m_resultsValid = 0;
        StopInStep pump(m_fakes.log, c.line, c.stopAt);
        const ScopedServices scope(Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });

        ASSERT_EQ(run(), CalcOutcome::Stopped);

        EXPECT_EQ(pump.callsInStep, c.stopAt) << "the step ends at the stop";
        const std::vector<std::string>& calls = log();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.back(), "text: Výpočet přerušen !");
        EXPECT_EQ(calls[calls.size() - 2], c.line()) << "nothing after the step";
        EXPECT_FALSE(logHas("line:  Nulování ..."));
        EXPECT_EQ(m_doc.m_calcRunning, 0);
        setStopRequested(false);
    }
}

// The surfaces' lines were written one after another, neither serving the window nor looking at the stop: the largest
// hall, whose log shows each of its 180,000 lines as it comes, stood frozen half a minute with its stop unanswered.
TEST_F(CalculationRunTest, SurfacesLinesServeTheWindowAndAnswerTheStopBetweenSurfaces)
{
    // Four boxes: 6 + 24 surfaces.
    room().m_obstacleSystems = { boxesOnTheFloor({ 0.5, 0.5 }, { 0.4, 0.4, 1.0 }, { 2.0, 1.0 }, 2, 2) };
    // At each call, how many surfaces' lines the log holds; stops once it holds stopAt of them.
    struct SurfacesSeen final : public IMessagePump {
        SurfacesSeen(const RecordingLog& log, int stopAt)
            : m_log(log)
            , m_stopAt(stopAt)
        {
        }
        void pump() override { note(); }
        void serve() override { note(); }
        void note()
        {
            const auto surfaces = static_cast<int>(std::ranges::count_if(
                m_log.calls, [](const std::string& call) { return call.starts_with("line:Výpočet plochy "); }));
            seen.push_back(surfaces);
            if (m_stopAt > 0 && surfaces == m_stopAt)
                setStopRequested(true);
        }
        std::vector<int> seen;

    private:
        const RecordingLog& m_log;
        int m_stopAt;
    };
    constexpr int kSurfaces = 30;
    struct Case {
        int stopAt; // 0: never
        CalcOutcome outcome;
    };
    for (const Case c : { Case { 0, CalcOutcome::Completed }, Case { 1, CalcOutcome::Stopped },
             Case { 17, CalcOutcome::Stopped } }) {
        SCOPED_TRACE("stop at " + std::to_string(c.stopAt));
        m_fakes.log.calls.clear();
        room().m_surfacesUpToDate = 0;
        SurfacesSeen pump(m_fakes.log, c.stopAt);
        const ScopedServices scope(Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });

        ASSERT_EQ(run(), c.outcome);
        setStopRequested(false);

        const auto lines = static_cast<int>(std::ranges::count_if(
            log(), [](const std::string& call) { return call.starts_with("line:Výpočet plochy "); }));
        if (c.stopAt == 0) {
            ASSERT_EQ(room().m_modes[0].m_surfaces.size(), static_cast<std::size_t>(kSurfaces));
            EXPECT_EQ(lines, kSurfaces) << "every surface's line";
            // Served after each surface's lines, before the next surface's.
            for (int k = 1; k < kSurfaces; ++k)
                EXPECT_NE(std::ranges::find(pump.seen, k), pump.seen.end()) << "not served after surface " << k - 1;
        } else {
            EXPECT_EQ(lines, c.stopAt) << "the stop is seen before the next surface";
            const std::vector<std::string>& calls = log();
            ASSERT_GE(calls.size(), 2u);
            EXPECT_EQ(calls[calls.size() - 2], "line:  Výpočet přímé složky ...");
            EXPECT_EQ(calls.back(), "text: Výpočet přerušen !");
            EXPECT_EQ(room().m_surfacesUpToDate, 0);
            EXPECT_EQ(room().m_resultsValid, 0);
            EXPECT_EQ(m_doc.m_calcRunning, 0);
        }
    }
}

TEST_F(CalculationRunTest, StopDuringASurfacePassEndsTheRunWithoutResults)
{
    room().m_resultsValid = 1; // from an earlier run
    StopInStep pump(m_fakes.log, [] { return std::string("line:  Výpočet přímé složky ..."); }, 1);
    const ScopedServices scope(Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });

    ASSERT_EQ(run(), CalcOutcome::Stopped);

    EXPECT_EQ(log().back(), "text: Výpočet přerušen !");
    EXPECT_FALSE(std::ranges::any_of(log(), [](const std::string& call) { return call.starts_with("line:Výpočet místa úkolu"); }));
    EXPECT_FALSE(logHas("line:O.K."));
    EXPECT_FALSE(logHas("line:Výpočet minimální, maximální a střední hodnoty ..."));
    EXPECT_EQ(room().m_surfacesUpToDate, 0);
    EXPECT_EQ(room().m_resultsValid, 0);
    EXPECT_EQ(m_doc.m_calcRunning, 0);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_syncs, (std::vector<std::int32_t> { 1, 0 }));
    EXPECT_EQ(m_fakes.progress.positions.back().position, -1);
    EXPECT_EQ(m_fakes.progress.statusTexts, (std::vector<std::string> { "Kzev připraven" }));
}

TEST_F(CalculationRunTest, StopDuringAnAreaPassLeavesTheSurfacesFlag)
{
    room().m_reflectedComponent = 0;
    room().m_surfacesUpToDate = 1;
    room().m_resultsValid = 1;
    StopInStep pump(m_fakes.log, [] { return std::string("line:  Výpočet přímé složky ..."); }, 1);
    const ScopedServices scope(Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });

    ASSERT_EQ(run(), CalcOutcome::Stopped);

    EXPECT_EQ(log().back(), "text: Výpočet přerušen !");
    EXPECT_EQ(room().m_resultsValid, 0);
    EXPECT_EQ(room().m_surfacesUpToDate, 1);
}

TEST_F(CalculationRunTest, LuminaireAboveTheRoomStopsTheRunBeforeItStarts)
{
    struct Case {
        double above;
        bool starts;
    };
    for (const Case c : { Case { 0.001, true }, Case { 0.0011, false } }) {
        m_fakes.log.calls.clear();
        m_fakes.messageBox.shown.clear();
        COneLampSystem high;
        high.m_position = { 1.0, 1.0, room().m_height + c.above };
        room().m_lampSystems[0].m_luminaires.push_back(high);
        room().m_resultsValid = 0;

        const CalcOutcome outcome = run();

        if (c.starts) {
            EXPECT_EQ(outcome, CalcOutcome::Completed);
        } else {
            EXPECT_EQ(outcome, CalcOutcome::NotStarted);
            ASSERT_EQ(m_fakes.messageBox.shown.size(), 1u);
            EXPECT_EQ(m_fakes.messageBox.shown[0].text, "Svítidlo 2 soustavy Soustava svítidel 1 je nad místností");
            EXPECT_EQ(log(), (std::vector<std::string> { "clear", "line:Výpočet ... " }));
            EXPECT_EQ(room().m_resultsValid, 0);
            EXPECT_EQ(m_doc.m_calcRunning, 0);
        }
    }
}

TEST_F(CalculationRunTest, CoarseElementsAskBeforeTheRun)
{
    room().m_width = 2.4; // 4.8 elements
    m_fakes.messageBox.answers = { MessageAnswer::Yes, MessageAnswer::No };

    EXPECT_EQ(run(), CalcOutcome::NotStarted);
    EXPECT_EQ(log(), (std::vector<std::string> { "clear", "line:Výpočet ... " }));
    EXPECT_TRUE(m_syncs.empty());
    EXPECT_EQ(run(), CalcOutcome::Completed);

    ASSERT_EQ(m_fakes.messageBox.shown.size(), 2u);
    EXPECT_EQ(m_fakes.messageBox.shown[0].text,
        "Doporučujeme zmenšit rozměr elementární plochy.\nPřerušit výpočet ?");
    EXPECT_EQ(m_fakes.messageBox.shown[0].buttons, MessageButtons::YesNo);
}

TEST_F(CalculationRunTest, LampSystemThatCannotBeResolvedFailsTheRunAndSaysWhich)
{
    room().m_lampSystems[0].m_luminaireDatabase = 0; // names no luminaire
    room().m_resultsValid = 1;

    ASSERT_EQ(run(), CalcOutcome::Failed);

    EXPECT_TRUE(logHas(
        "line:Soustava svítidel Soustava svítidel 1: svítidlo, zdroj nebo udržovací činitel nelze určit."));
    EXPECT_EQ(log().back(), "text: Výpočet přerušen !");
    EXPECT_EQ(room().m_resultsValid, 1) << "nothing was calculated";
    EXPECT_EQ(m_doc.m_calcRunning, 0);
    EXPECT_EQ(m_syncs, (std::vector<std::int32_t> { 1, 0 }));
}

TEST_F(CalculationRunTest, MissingMaintenanceTableFailsTheRun)
{
    room().m_maintenanceFactorMode = 1;
    CalculationRun calculation(m_doc, m_lists, m_hooks);
    calculation.m_dataFolder = std::filesystem::path(KZEV_SOURCE_DIR) / "tests" / "no-such-folder";

    ASSERT_EQ(calculation.run(), CalcOutcome::Failed);

    ASSERT_EQ(m_fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(m_fakes.messageBox.shown[0].text.find("ZEV_Z"), std::string::npos);
    EXPECT_FALSE(logHas("line:O.K."));
    EXPECT_EQ(log().back(), "text: Výpočet přerušen !");
}

TEST_F(CalculationRunTest, LuminaireThatCannotBeDividedFailsTheRun)
{
    m_luminaires[0].m_luminousDimensions = { -50.0, 0.1, 0.0 };
    room().m_reflectedComponent = 0;
    room().m_resultsValid = 1;

    ASSERT_EQ(run(), CalcOutcome::Failed);

    EXPECT_TRUE(logHas("line:  Výpočet se nezdařil, výsledky nejsou platné."));
    EXPECT_EQ(log().back(), "text: Výpočet přerušen !");
    EXPECT_EQ(room().m_resultsValid, 0);
}

TEST_F(CalculationRunTest, GridsBeyondWhatTheCalculationHoldsFailTheRunNamingThem)
{
    // An area whose counts ask for 900 million points, never allocated.
    room().m_reflectedComponent = 0;
    CWorkSystem& area = room().m_workSystems[0];
    area.m_count1 = 30000;
    area.m_count2 = 30000;
    area.m_points.clear();
    ASSERT_EQ(run(), CalcOutcome::Failed);
    EXPECT_TRUE(logHas("line:  Chyba výpočtu: plocha " + area.m_name
        + " má 30000 × 30000 bodů, program počítá nejvýše 1048576 bodů na plochu"));
    EXPECT_TRUE(area.m_points.empty());

    // A wall of 20 km cut into half-metre elements is such a grid too.
    m_fakes.log.calls.clear();
    area.m_count1 = 3;
    area.m_count2 = 2;
    room().m_reflectedComponent = 1;
    room().m_length = 20000.0;
    room().m_width = 20000.0;
    ASSERT_EQ(run(), CalcOutcome::Failed);
    EXPECT_EQ(std::ranges::count_if(log(), [](const std::string& line) {
        return line.find("Chyba výpočtu: plocha") != std::string::npos && line.find("40001 × 40001") != std::string::npos;
    }), 1);
}

TEST_F(CalculationRunTest, LaterPassesPlugInThroughTheHooksInTheirOrder)
{
    room().m_reflectedComponent = 0;
    room().m_computeUgr = 1;
    room().m_computeGr = 1;
    room().m_computeRoadLuminance = 1;
    CWorkSystem road = room().m_workSystems[0];
    road.m_name = "road";
    road.m_quantityCode = 141;
    CWorkSystem ugr = road;
    ugr.m_name = "ugr";
    ugr.m_quantityCode = 89;
    CWorkSystem gr = road;
    gr.m_name = "gr";
    gr.m_quantityCode = 161;
    room().m_workSystems = { road, ugr, gr };
    std::vector<std::string> calls;
    m_hooks.roadLuminance = [&](const CRoom&, CWorkSystem& a) {
        calls.push_back("road " + a.m_name);
        return true;
    };
    m_hooks.ugr = [&](const CRoom&, CWorkSystem& a, std::int32_t& step) {
        calls.push_back("ugr " + a.m_name);
        step += a.m_count1;
        return true;
    };
    m_hooks.gr = [&](const CRoom&, CWorkSystem& a) {
        calls.push_back("gr " + a.m_name);
        return true;
    };

    ASSERT_EQ(run(), CalcOutcome::Completed);

    EXPECT_EQ(calls, (std::vector<std::string> { "road road", "ugr ugr", "gr gr" }));
    EXPECT_TRUE(logHas("line:  Výpočet jasu vozovky ..."));
    EXPECT_TRUE(logHas("line:  Výpočet činitele oslnění UGR ..."));
    EXPECT_TRUE(logHas("line:  Výpočet činitele oslnění GR ..."));
    const auto& positions = m_fakes.progress.positions;
    EXPECT_EQ(positions[positions.size() - 2].position, positions.front().range);
}

TEST_F(CalculationRunTest, BuiltInGrPassRatesEveryPointAndCountsItsRowsOnTheBar)
{
    room().m_reflectedComponent = 0;
    room().m_computeGr = 1;
    room().m_workSystems[0].m_reflectance = 0.3;
    CWorkSystem gr = room().m_workSystems[0];
    gr.m_name = "gr";
    gr.m_quantityCode = 161;
    gr.m_origin = { 0.2, 0.2, 1.5 };
    gr.m_points.assign(6, CPointCalc {});
    room().m_workSystems.push_back(gr);

    ASSERT_EQ(run(), CalcOutcome::Completed);

    for (const CPointCalc& point : room().m_workSystems[1].m_points)
        EXPECT_EQ(point.m_grByDirection.size(), static_cast<std::size_t>(gr.m_directionCount));
    const auto& positions = m_fakes.progress.positions;
    EXPECT_EQ(positions[positions.size() - 2].position, positions.front().range);
}

TEST_F(CalculationRunTest, PassThatIsNotThereFailsTheRunRatherThanLeavingStaleResults)
{
    room().m_computeRoadLuminance = 1;
    room().m_workSystems[0].m_quantityCode = 141;

    ASSERT_EQ(run(), CalcOutcome::Failed);

    EXPECT_TRUE(logHas("line:  Tento výpočet zatím není k dispozici, výsledky nejsou platné."));
    EXPECT_EQ(log().back(), "text: Výpočet přerušen !");
    EXPECT_EQ(room().m_resultsValid, 0);
}

TEST_F(CalculationRunTest, PassThatStopsWithoutTheFlagIsAFailure)
{
    room().m_reflectedComponent = 0;
    room().m_computeGr = 1;
    room().m_workSystems[0].m_quantityCode = 161;
    m_hooks.gr = [](const CRoom&, CWorkSystem&) { return false; };

    EXPECT_EQ(run(), CalcOutcome::Failed);
    EXPECT_TRUE(logHas("line:  Výpočet se nezdařil, výsledky nejsou platné."));
}

TEST_F(CalculationRunTest, OutdoorProjectsGetTheShareOfUpwardFlux)
{
    m_doc.m_projectType = 1;
    room().m_reflectedComponent = 0;

    ASSERT_EQ(run(), CalcOutcome::Completed);

    EXPECT_TRUE(logHas("line:Výpočet podílu horního toku ..."));
    EXPECT_NEAR(room().m_upwardFluxShare, 0.5, 0.02) << "an isotropic luminaire sends half upwards";
}

// A pump that tries to start the calculation again, as a click on the start
// button handled while the first run pumps events would.
class ReenteringPump final : public IMessagePump {
public:
    explicit ReenteringPump(std::function<CalcOutcome()> start)
        : m_start(std::move(start))
    {
    }
    void pump() override
    {
        if (nested.empty())
            nested.push_back(m_start());
    }
    std::vector<CalcOutcome> nested;

private:
    std::function<CalcOutcome()> m_start;
};

TEST_F(CalculationRunTest, SecondRunCannotStartWhileOneRuns)
{
    ReenteringPump pump([this] { return run(); });
    ScopedServices scope(Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });

    ASSERT_EQ(run(), CalcOutcome::Completed);

    EXPECT_EQ(pump.nested, (std::vector<CalcOutcome> { CalcOutcome::NotStarted }));
    EXPECT_EQ(std::ranges::count(log(), std::string("clear")), 1) << "the nested start did not touch the log";
    EXPECT_FALSE(calcRunActive());
}

TEST_F(CalculationRunTest, NothingHappensWithoutASelectedRoomOrWhileTheFlagIsSet)
{
    m_fakes.view.selected.reset();
    EXPECT_EQ(run(), CalcOutcome::NotStarted);
    m_fakes.view.selected = 0;
    m_doc.m_calcRunning = 1;
    EXPECT_EQ(run(), CalcOutcome::NotStarted);
    EXPECT_TRUE(log().empty());
}

TEST_F(CalculationRunTest, SavesFirstWhenAskedTo)
{
    int saves = 0;
    m_hooks.saveDocument = [&](const std::function<void(double)>&) { ++saves; };
    m_doc.m_saveBeforeCalc = 1;
    ASSERT_EQ(run(), CalcOutcome::Completed);
    EXPECT_EQ(saves, 1);
}

// The save before the run held the window with nothing said: a 394 MB project stood seconds before its first line.
// The bar says what the user waits for, the window is served with the project's commands disabled (the running flag
// set), and a stop pressed meanwhile ends the run before anything is computed.
TEST_F(CalculationRunTest, SaveBeforeTheRunIsShownServedWithTheProjectHeldAndStoppable)
{
    const std::string saving = "Ukládání projektu před výpočtem ...";
    // At each call, whether the bar said the save was under way.
    struct SavingServed final : public IMessagePump {
        SavingServed(const RecordingProgress& progress, std::string saving, bool stop)
            : m_progress(progress)
            , m_saving(std::move(saving))
            , m_stop(stop)
        {
        }
        void pump() override { note(); }
        void serve() override { note(); }
        void note()
        {
            if (m_progress.statusTexts.empty() || m_progress.statusTexts.back() != m_saving)
                return;
            ++servedSaving;
            if (m_stop)
                setStopRequested(true);
        }
        int servedSaving = 0;

    private:
        const RecordingProgress& m_progress;
        std::string m_saving;
        bool m_stop;
    };
    m_doc.m_saveBeforeCalc = 1;
    for (const bool stop : { false, true }) {
        SCOPED_TRACE(stop ? "stopped" : "run on");
        m_fakes.log.calls.clear();
        m_fakes.progress.statusTexts.clear();
        m_syncs.clear();
        room().m_resultsValid = 0;
        std::vector<std::int32_t> runningAtSave;
        std::vector<std::string> barAtSave;
        m_hooks.saveDocument = [&](const std::function<void(double)>&) {
            runningAtSave.push_back(m_doc.m_calcRunning);
            barAtSave.push_back(m_fakes.progress.statusTexts.empty() ? "" : m_fakes.progress.statusTexts.back());
        };
        SavingServed pump(m_fakes.progress, saving, stop);
        const ScopedServices scope(Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });

        ASSERT_EQ(run(), stop ? CalcOutcome::Stopped : CalcOutcome::Completed);
        setStopRequested(false);

        EXPECT_EQ(runningAtSave, (std::vector<std::int32_t> { 1 })) << "saved once, the project's commands disabled";
        EXPECT_EQ(barAtSave, (std::vector<std::string> { saving }));
        EXPECT_GE(pump.servedSaving, 1) << "the window served while the bar says so";
        EXPECT_EQ(m_doc.m_calcRunning, 0);
        if (stop) {
            EXPECT_EQ(log(), (std::vector<std::string> { "clear", "line:Výpočet ... ", "text: Výpočet přerušen !" }));
            EXPECT_EQ(m_syncs, (std::vector<std::int32_t> { 1, 0 }));
            EXPECT_EQ(room().m_resultsValid, 0);
            EXPECT_EQ(m_fakes.progress.statusTexts.back(), "Kzev připraven");
        } else {
            EXPECT_EQ(log().back(), "line:O.K.");
            EXPECT_EQ(room().m_resultsValid, 1);
        }
    }
}

// The bytes of the regular files in the folder: the file being written beside its name, and the file once it is whole.
std::uintmax_t bytesInFolder(const std::filesystem::path& folder)
{
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file())
            bytes += entry.file_size();
    }
    return bytes;
}

// The save before the run was served before and after the write but not during it: a project of hundreds of
// megabytes froze the window for up to 25 s, and a stop clicked meanwhile waited for the write's end unseen.
TEST_F(CalculationRunTest, SaveOfALargeProjectServesTheWindowAsItIsWrittenAndAStopWaitsForTheWholeFile)
{
    // 500 × 500 points of figures of their own: a file of some 50 MB.
    CWorkSystem& area = room().m_workSystems[0];
    area.m_count1 = 500;
    area.m_count2 = 500;
    area.m_points.assign(250000, CPointCalc {});
    for (std::size_t k = 0; k < area.m_points.size(); ++k)
        area.m_points[k].value(CPointCalc::kDirectMaintained) = 0.5 * static_cast<double>(k);
    const std::vector<CPointCalc> saved = area.m_points;
    const ScratchFolder folder("kzev-save-before-run");
    const std::filesystem::path file = folder / "hala.kzv";
    const std::uintmax_t fileBytes = m_doc.SaveToBytes().size();
    m_doc.m_saveBeforeCalc = 1;
    m_hooks.saveDocument = [&](const std::function<void(double)>& progress) {
        ASSERT_TRUE(m_doc.OnSaveDocument(file, progress));
    };

    // At each turn of the window: the bar, the bytes on disk; the stop is clicked once part of the file is written.
    struct Turns final : public IMessagePump {
        Turns(const RecordingProgress& progress, const std::filesystem::path& folder, std::uintmax_t fileBytes)
            : m_progress(progress)
            , m_folder(folder)
            , m_fileBytes(fileBytes)
        {
        }
        void pump() override { note(); }
        void serve() override { note(); }
        void note()
        {
            if (m_progress.statusTexts.empty() || m_progress.statusTexts.back() != "Ukládání projektu před výpočtem ...")
                return;
            bar.push_back(m_progress.positions.empty() ? -1 : m_progress.positions.back().position);
            written.push_back(bytesInFolder(m_folder));
            if (!clickedAt && written.back() > 0 && written.back() < m_fileBytes) {
                clickedAt = written.back();
                setStopRequested(true);
            }
        }
        std::vector<int> bar;
        std::vector<std::uintmax_t> written;
        std::optional<std::uintmax_t> clickedAt;

    private:
        const RecordingProgress& m_progress;
        std::filesystem::path m_folder;
        std::uintmax_t m_fileBytes;
    } turns(m_fakes.progress, folder.path(), fileBytes);
    const ScopedServices scope(Services { nullptr, nullptr, nullptr, &turns, nullptr, nullptr });

    ASSERT_EQ(run(), CalcOutcome::Stopped);
    setStopRequested(false);

    // The window waits for no more than a small part of the save: an eighth of the bar, 16 MB on disk.
    ASSERT_GE(turns.bar.size(), 2u);
    EXPECT_EQ(turns.bar.front(), 0);
    EXPECT_EQ(turns.bar.back(), 10000) << "the bar full once the file is whole";
    for (std::size_t k = 1; k < turns.bar.size(); ++k) {
        EXPECT_GE(turns.bar[k], turns.bar[k - 1]) << "the bar never goes back";
        EXPECT_LE(turns.bar[k] - turns.bar[k - 1], 10000 / 8) << "a long wait at turn " << k;
        EXPECT_LE(turns.written[k] - std::min(turns.written[k], turns.written[k - 1]), std::uintmax_t { 16 } << 20)
            << "a long wait for the disk at turn " << k;
    }
    // The stop clicked during the write is answered once the file is whole: nothing of the run, the file complete.
    ASSERT_TRUE(turns.clickedAt.has_value()) << "no turn while the file was written";
    EXPECT_EQ(log(), (std::vector<std::string> { "clear", "line:Výpočet ... ", "text: Výpočet přerušen !" }));
    EXPECT_EQ(m_doc.m_calcRunning, 0);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(bytesInFolder(folder.path()), std::filesystem::file_size(file)) << "nothing left beside the file";
    CKzevDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(file));
    ASSERT_EQ(opened.m_rooms.size(), 1u);
    const std::vector<CPointCalc>& read = opened.m_rooms[0].m_workSystems[0].m_points;
    ASSERT_EQ(read.size(), saved.size());
    for (std::size_t k = 0; k < read.size(); ++k)
        ASSERT_EQ(read[k].value(CPointCalc::kDirectMaintained), saved[k].value(CPointCalc::kDirectMaintained)) << k;

    // File Save itself never turns the window mid-save: nothing may change the project as it is written.
    const std::size_t turnsBefore = turns.bar.size();
    m_fakes.progress.statusTexts.push_back("Ukládání projektu před výpočtem ...");
    ASSERT_TRUE(m_doc.OnSaveDocument(file));
    EXPECT_EQ(turns.bar.size(), turnsBefore);
}

// The first bounce took the surfaces as sources, each face's own box found among the boxes, and laid out their
// elements without a turn of the window: a warehouse of 2,504 boxes stood 3 s under "Odraz 1".
TEST_F(CalculationRunTest, FirstBounceServesTheWindowAndAnswersTheStopWhileItSetsUp)
{
    // 10 × 10 boxes: 600 faces beside the room's six surfaces.
    room().m_obstacleSystems = { boxesOnTheFloor({ 0.1, 0.1 }, { 0.1, 0.1, 0.3 }, { 0.35, 0.25 }, 10, 10) };
    const std::string setUp = "line:  Odraz 1 ... ";
    for (const int stopAt : { 0, 1, 400 }) {
        SCOPED_TRACE("stop at turn " + std::to_string(stopAt));
        m_fakes.log.calls.clear();
        room().m_surfacesUpToDate = 0;
        StopInStep pump(m_fakes.log, [&] { return setUp; }, stopAt);
        const ScopedServices scope(Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });

        ASSERT_EQ(run(), stopAt == 0 ? CalcOutcome::Completed : CalcOutcome::Stopped);
        setStopRequested(false);

        if (stopAt == 0) {
            const std::size_t surfaces = room().m_modes[0].m_surfaces.size();
            ASSERT_EQ(surfaces, 606u);
            EXPECT_GE(static_cast<std::size_t>(pump.callsInStep), surfaces) << "a turn for each surface taken";
        } else {
            EXPECT_EQ(pump.callsInStep, stopAt) << "the setting up ends at the stop";
            const std::vector<std::string>& calls = log();
            ASSERT_GE(calls.size(), 2u);
            EXPECT_EQ(calls[calls.size() - 2], setUp) << "no surface had its turn";
            EXPECT_EQ(calls.back(), "text: Výpočet přerušen !");
            EXPECT_EQ(room().m_resultsValid, 0);
        }
    }
}

// Where the bar's record stood when each log line was written.
class ProgressAtLines final : public ICalcLog {
public:
    explicit ProgressAtLines(const RecordingProgress& progress)
        : m_progress(progress)
    {
    }
    void addLine(const std::string& text) override { lines.push_back({ text, m_progress.positions.size() }); }
    void addText(const std::string&) override {}
    void clear() override {}
    std::vector<std::pair<std::string, std::size_t>> lines;

private:
    const RecordingProgress& m_progress;
};

// The part sources the direct pass works out for a calculation surface's element at p: the element sampled by
// its centre's distance, the luminaire cut by each sample's.
double elementSources(const CWorkSystem& surface, const CVector& p, const std::vector<CVector>& luminaires,
    double length, double width, double ratio)
{
    double sources = 0.0;
    for (const CVector& luminaire : luminaires) {
        const double centre = Distance(p, luminaire);
        const int samplesU = elementSamples(surface.m_step1.Length(), centre);
        const int samplesV = elementSamples(surface.m_step2.Length(), centre);
        for (int u = 0; u < samplesU; ++u) {
            for (int v = 0; v < samplesV; ++v) {
                const CVector sample
                    = p + sampleOffset(u, samplesU) * surface.m_step1 + sampleOffset(v, samplesV) * surface.m_step2;
                const double d = Distance(sample, luminaire);
                if (d > kNearestLuminaire)
                    sources += luminaireParts(length, d, ratio) * luminaireParts(width, d, ratio);
            }
        }
    }
    return sources;
}

// Each row of the surfaces moved the bar alike: the rows beside the luminaires, most of the pass's work, moved it
// by a few hundredths of the pass, and the largest hall's bar stood 43 s at a stretch.
TEST_F(CalculationRunTest, SurfacesDirectPassMovesTheBarByEachRowsPartSources)
{
    // Six luminaires a metre long in a row 0.15 m from a wall, just below the ceiling: the rows beside them are
    // sampled and cut finest.
    constexpr double kLength = 1.0;
    constexpr double kWidth = 0.2;
    m_luminaires[0].m_luminousDimensions = { kLength, kWidth, 0.0 };
    std::vector<CVector> positions;
    CLampSystem& system = room().m_lampSystems[0];
    system.m_luminaires.clear();
    for (int k = 0; k < 6; ++k) {
        COneLampSystem one;
        one.m_position = { 0.5 + 0.6 * k, 0.15, 2.4 };
        positions.push_back(one.m_position);
        system.m_luminaires.push_back(one);
    }
    ProgressAtLines lines(m_fakes.progress);
    const ScopedServices scope(Services { &lines, nullptr, nullptr, nullptr, nullptr, nullptr });

    ASSERT_EQ(run(), CalcOutcome::Completed);

    // The pass runs from the last surface's direct line to the reflected line; each row moves the bar once.
    const auto reflected = std::ranges::find_if(
        lines.lines, [](const auto& line) { return line.first == "  Výpočet odražené složky ..."; });
    ASSERT_NE(reflected, lines.lines.end());
    const auto direct = std::find_if(std::make_reverse_iterator(reflected), lines.lines.rend(),
        [](const auto& line) { return line.first == "  Výpočet přímé složky ..."; });
    ASSERT_NE(direct, lines.lines.rend());
    const std::size_t first = direct->second;
    const std::size_t end = reflected->second;
    ASSERT_GT(first, 0u);

    std::vector<double> work;
    for (const CWorkSystem& surface : room().m_modes[0].m_surfaces) {
        if (surface.m_reflectedComponent == 0)
            continue;
        for (std::int32_t r = 0; r < surface.m_count1; ++r) {
            double row = 0.0;
            for (std::int32_t c = 0; c < surface.m_count2; ++c)
                row += elementSources(surface, surface.PointPosition(r, c), positions, kLength, kWidth,
                    room().m_divisionRatio);
            work.push_back(row);
        }
    }
    const auto& bar = m_fakes.progress.positions;
    ASSERT_EQ(end - first, work.size()) << "one move of the bar a row";
    const double before = bar[first - 1].position;
    const double rise = bar[end - 1].position - before;
    const double total = std::accumulate(work.begin(), work.end(), 0.0);
    ASSERT_GT(rise, 100.0);
    const double dearest = *std::ranges::max_element(work);
    EXPECT_GT(dearest, 0.1 * total) << "the fixture's work lies in a few rows";
    // After each row the bar has risen by the share of the pass's work done, within a twentieth.
    double done = 0.0;
    for (std::size_t k = 0; k < work.size(); ++k) {
        done += work[k];
        EXPECT_NEAR((bar[first + k].position - before) / rise, done / total, 0.05) << "row " << k;
    }
}

// The bar's share of each step of a run is its count of work times what a unit of it costs (PassCosts, measured in
// bench/): counted here by hand on the room's grids, a luminaire cut as the direct pass cuts it. Before, every
// unit weighed alike whatever it cost, and the largest hall's surfaces' direct pass, 836 s of its run, had about a
// hundredth of the bar.
TEST_F(CalculationRunTest, EachStepsShareOfTheBarIsItsCountOfWorkTimesItsCost)
{
    constexpr double kLength = 1.0;
    constexpr double kWidth = 0.2;
    m_luminaires[0].m_luminousDimensions = { kLength, kWidth, 0.0 };
    room().m_iterations = 2;
    BarAtLines lines(m_fakes.progress);
    const ScopedServices scope(Services { &lines, nullptr, nullptr, nullptr, nullptr, nullptr });

    ASSERT_EQ(run(), CalcOutcome::Completed);

    const double ratio = room().m_divisionRatio;
    const std::vector<CVector> luminaire { room().m_lampSystems[0].m_luminaires[0].m_position };
    double surfaceSources = 0.0;
    double elements = 0.0;
    for (const CWorkSystem& surface : room().m_modes[0].m_surfaces) {
        if (surface.m_reflectedComponent == 0)
            continue;
        elements += surface.m_count1 * surface.m_count2;
        for (std::int32_t r = 0; r < surface.m_count1; ++r) {
            for (std::int32_t c = 0; c < surface.m_count2; ++c)
                surfaceSources
                    += elementSources(surface, surface.PointPosition(r, c), luminaire, kLength, kWidth, ratio);
        }
    }
    const CWorkSystem& area = room().m_workSystems[0];
    ASSERT_EQ(area.m_normalMode, 1) << "an area's point takes the luminaire's parts at its own distance";
    double areaSources = 0.0;
    for (std::int32_t r = 0; r < area.m_count1; ++r) {
        for (std::int32_t c = 0; c < area.m_count2; ++c) {
            const double d = Distance(area.PointPosition(r, c), luminaire[0]);
            areaSources += luminaireParts(kLength, d, ratio) * luminaireParts(kWidth, d, ratio);
        }
    }
    const double points = area.m_count1 * area.m_count2;
    const PassCosts costs = passCosts(room(), elements);
    const double bounce = elements * elements * costs.elementPair;
    const std::vector<double> steps { surfaceSources * costs.surfacePartSource, bounce, bounce,
        areaSources * costs.areaPartSource, points * elements * costs.reflectedPair };
    const double preparing = (points + elements) * costs.preparedPoint;
    const double run = std::accumulate(steps.begin(), steps.end(), preparing);

    // Where the bar stood at the nth line of the text.
    const auto at = [&](const std::string& text, int nth) {
        for (const BarAtLines::Line& line : lines.lines) {
            if (line.text.starts_with(text) && --nth == 0)
                return line.bar;
        }
        ADD_FAILURE() << text << " #" << nth;
        return -1.0;
    };
    const std::string reflected = "  Výpočet odražené složky ...";
    const std::string areaLine = "Výpočet místa úkolu 0";
    const std::vector<double> ends { at("Režim 1", 1), at(reflected, 1), at("  Odraz 2", 1), at(areaLine, 1),
        at(reflected, 2), at(areaLine, 2) };
    EXPECT_NEAR(ends.front(), preparing / run, 1e-3);
    for (std::size_t k = 0; k < steps.size(); ++k)
        EXPECT_NEAR(ends[k + 1] - ends[k], steps[k] / run, 1e-3) << "step " << k;
    EXPECT_NEAR(ends.back(), 1.0, 1e-3);
}

// The results of a room's task area after a run.
std::vector<double> areaValues(const CRoom& room, std::size_t area)
{
    std::vector<double> values;
    for (const CPointCalc& point : room.m_workSystems[area].m_points) {
        values.push_back(point.value(CPointCalc::kDirectMaintained));
        values.push_back(point.value(CPointCalc::kReflectedMaintained));
    }
    return values;
}

void expectSameValues(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], 1e-9 * std::max(1.0, std::fabs(expected[k]))) << k;
}

class StaleResultsTest : public CalculationRunTest {
protected:
    // What a run of the room as it now stands gives when nothing of earlier runs is kept.
    std::vector<double> freshValues(std::size_t area)
    {
        CRoom copy = room();
        room().InvalidateResults();
        for (CLampState& mode : room().m_modes)
            mode.m_surfaces.clear();
        EXPECT_EQ(run(), CalcOutcome::Completed);
        std::vector<double> values = areaValues(room(), area);
        room() = copy;
        return values;
    }
};

TEST_F(StaleResultsTest, AcceptedLayoutIsRecomputedWholeByTheNextRun)
{
    m_luminaires[0].m_overallDimensions = { 0.6, 0.6, 0.1 };
    CLampSystem& system = room().m_lampSystems[0];
    system.m_origin = { 0.5, 1.5, 2.4 };
    system.m_pitch1 = { 3.0, 0.0, 0.0 };
    system.m_count1 = 2;
    system.m_count2 = 1;
    system.m_numberOfLuminaires = 2;
    m_doc.LayOutRegularLuminaires(system, 1);
    ASSERT_EQ(run(), CalcOutcome::Completed);
    m_doc.m_dimIncrement = 1.0;
    m_doc.m_luminaires = m_luminaires; // the layout search reads the document's lists
    m_doc.m_lamps = m_lamps;

    ASSERT_EQ(optimiseLayout(m_doc, 0).outcome, LayoutOutcome::Accepted);
    ASSERT_NE(room().m_lampSystems[0].m_pitch1.x, 3.0) << "the layout changed";

    EXPECT_EQ(room().m_resultsValid, 0) << "only the first area had new values, without reflections";
    EXPECT_EQ(room().m_surfacesUpToDate, 0);
    ASSERT_EQ(run(), CalcOutcome::Completed);
    EXPECT_TRUE(logHas("line:Výpočet plochy 0 - Stěna 1 ..."));
    expectSameValues(areaValues(room(), 0), freshValues(0));
}

TEST_F(StaleResultsTest, FailedRunLeavesTheSurfacesItBuiltForRebuilding)
{
    room().m_reflectedComponent = 0;
    ASSERT_EQ(run(), CalcOutcome::Completed); // no surfaces, marked current
    room().m_reflectedComponent = 1;
    room().m_enteredMaintenanceFactor = 80.0; // typed as a percentage

    ASSERT_EQ(run(), CalcOutcome::Failed);
    ASSERT_EQ(m_fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(m_fakes.messageBox.shown[0].text.find("Soustava svítidel 1"), std::string::npos);
    EXPECT_EQ(room().m_surfacesUpToDate, 0);

    room().m_enteredMaintenanceFactor = 0.8;
    ASSERT_EQ(run(), CalcOutcome::Completed);
    EXPECT_GT(room().m_workSystems[0].m_points[0].value(CPointCalc::kReflectedMaintained), 0.0);
    expectSameValues(areaValues(room(), 0), freshValues(0));
}

TEST_F(StaleResultsTest, RunStoppedBeforeALaterModesSurfacesLeavesThemForRebuilding)
{
    // A second mode with its own area; the first mode's area is rated for glare.
    CLampState night;
    night.m_name = "Režim 2";
    room().m_modes.push_back(night);
    room().m_lampSystems[0].m_luminaires[0].m_modeFactors = { 1.0, 0.5 };
    CWorkSystem second = room().m_workSystems[0];
    second.m_modeIndex = 1;
    room().m_workSystems.push_back(second);
    room().m_reflectedComponent = 0;
    ASSERT_EQ(run(), CalcOutcome::Completed);
    room().m_reflectedComponent = 1;
    room().m_workSystems[0].m_quantityCode = 89;
    room().m_computeUgr = 1;
    m_hooks.ugr = [](const CRoom&, CWorkSystem&, std::int32_t&) {
        setStopRequested(true);
        return false;
    };

    ASSERT_EQ(run(), CalcOutcome::Stopped);
    EXPECT_EQ(room().m_surfacesUpToDate, 0) << "the second mode's surfaces were built but never lit";

    m_hooks.ugr = nullptr;
    room().m_computeUgr = 0;
    ASSERT_EQ(run(), CalcOutcome::Completed);
    EXPECT_GT(room().m_workSystems[1].m_points[0].value(CPointCalc::kReflectedMaintained), 0.0);
    expectSameValues(areaValues(room(), 1), freshValues(1));
}

TEST_F(CalculationRunTest, EnteredMaintenanceFactorOutsideItsRangeFailsTheRunNamingTheLampSystem)
{
    struct Case {
        const char* name;
        double factor;
        bool accepted;
    };
    const Case cases[] = {
        { "typical", 0.8, true },
        { "one", 1.0, true },
        { "percentage", 80.0, false },
        { "negative", -0.8, false },
        { "zero", 0.0, false },
        { "not a number", std::nan(""), false },
        { "infinite", INFINITY, false },
    };
    for (const Case& c : cases) {
        m_fakes.messageBox.shown.clear();
        room().m_enteredMaintenanceFactor = c.factor;
        EXPECT_EQ(run(), c.accepted ? CalcOutcome::Completed : CalcOutcome::Failed) << c.name;
        EXPECT_EQ(log().back() == "line:O.K.", c.accepted) << c.name;
        if (c.accepted)
            continue;
        ASSERT_EQ(m_fakes.messageBox.shown.size(), 1u) << c.name;
        const std::string& text = m_fakes.messageBox.shown[0].text;
        EXPECT_NE(text.find("Soustava svítidel 1"), std::string::npos) << c.name;
        EXPECT_NE(text.find("udržovací činitel"), std::string::npos) << c.name;
    }
}

TEST_F(CalculationRunTest, GlareThatIsNotComputedShowsAsNotComputedNeverAsNoGlare)
{
    room().m_reflectedComponent = 0;
    m_luminaires[0].m_luminousDimensions = { 0.6, 0.6, 0.0 };
    // Far enough ahead of the points to lie in their field of view.
    room().m_lampSystems[0].m_luminaires[0].m_position = { 3.9, 1.5, 2.4 };
    CWorkSystem& area = room().m_workSystems[0];
    area.m_quantityCode = 89;
    area.m_points[0].value(CPointCalc::kUgr) = 17.0; // from an earlier run

    // Switched off for this room: not computed.
    ASSERT_EQ(run(), CalcOutcome::Completed);
    EXPECT_EQ(area.m_points[0].value(CPointCalc::kUgr), CPointCalc::kNotComputed);
    EXPECT_EQ(area.m_max[CWorkSystem::kSlotUgr], CPointCalc::kNotComputed);
    EXPECT_EQ(formatResultValue(area), "\u2013");
    EXPECT_TRUE(std::ranges::any_of(log(), [](const std::string& line) { return line.find("UGR se v této místnosti nepočítá") != std::string::npos; }));

    // Switched on, but without reflections the eye has no background: not computed, and the log says why.
    room().m_computeUgr = 1;
    CalculationRun calculation(m_doc, m_lists, m_hooks);
    calculation.m_dataFolder = std::filesystem::path(KZEV_SOURCE_DIR) / "data";
    ASSERT_EQ(calculation.run(), CalcOutcome::Completed);
    EXPECT_EQ(area.m_max[CWorkSystem::kSlotUgr], CPointCalc::kNotComputed);
    EXPECT_EQ(formatResultValue(area), "\u2013");
    EXPECT_TRUE(std::ranges::any_of(log(), [](const std::string& line) { return line.find("jas pozadí 0") != std::string::npos; }));

    // Every luminaire switched off: nothing to rate, not "no glare".
    room().m_reflectedComponent = 1;
    for (COneLampSystem& luminaire : room().m_lampSystems[0].m_luminaires)
        luminaire.m_switchedOff = 1;
    ASSERT_EQ(calculation.run(), CalcOutcome::Completed);
    EXPECT_EQ(area.m_points[0].value(CPointCalc::kUgr), CPointCalc::kNotComputed);
    EXPECT_EQ(formatResultValue(area), "\u2013");
    EXPECT_NE(resultSummaryLine(AreaResults::of(room(), area).value(), 0).find("UGRmax: \u2013"), std::string::npos);
}

// An outdoor work place by day and by night (every luminaire at half), each mode with a
// work place and a GR area of three eyes looking towards the luminaire; direct light only.
class GrModesTest : public CalculationRunTest {
protected:
    GrModesTest()
    {
        room().m_reflectedComponent = 0;
        room().m_computeGr = 1;
        CLampState night;
        night.m_name = "Noc";
        room().m_modes.push_back(night);
        room().m_lampSystems[0].m_luminaires[0].m_modeFactors = { 1.0, 0.5 };
        m_workPlace = room().m_workSystems[0];
        m_workPlace.m_quantityCode = 94;
        m_workPlace.m_reflectance = 0.3;
        m_eyes.m_quantityCode = 161;
        m_eyes.m_origin = { 0.2, 1.0, 1.5 };
        m_eyes.m_step1 = { 0.0, 0.5, 0.0 };
        m_eyes.m_count1 = 3;
        m_eyes.m_count2 = 1;
        m_eyes.m_points.resize(3);
        m_eyes.m_firstDirection = 0;
        m_eyes.m_directionCount = 2;
        m_eyes.m_directionStep = 20;
    }

    static CWorkSystem inMode(CWorkSystem area, std::int32_t mode)
    {
        area.m_modeIndex = mode;
        return area;
    }
    CWorkSystem workPlace(std::int32_t mode) const { return inMode(m_workPlace, mode); }
    CWorkSystem eyes(std::int32_t mode) const { return inMode(m_eyes, mode); }

    /** The GR of every eye and direction of the area. */
    std::vector<double> ratings(std::size_t area)
    {
        std::vector<double> values;
        for (const CPointCalc& point : room().m_workSystems.at(area).m_points)
            values.insert(values.end(), point.m_grByDirection.begin(), point.m_grByDirection.end());
        return values;
    }

    CWorkSystem m_workPlace;
    CWorkSystem m_eyes;
};

TEST_F(GrModesTest, EachModeTakesItsWorkPlaceWhereverItIsListed)
{
    room().m_workSystems = { workPlace(0), workPlace(1), eyes(0), eyes(1) };
    ASSERT_EQ(run(), CalcOutcome::Completed);
    const std::vector<double> day = ratings(2);
    const std::vector<double> night = ratings(3);
    const double dayMax = room().m_workSystems[2].m_grMax;

    room().m_workSystems = { workPlace(0), eyes(0), eyes(1), workPlace(1) };
    ASSERT_EQ(run(), CalcOutcome::Completed);
    EXPECT_TRUE(m_fakes.messageBox.shown.empty());
    expectSameValues(ratings(1), day);
    expectSameValues(ratings(2), night);
    EXPECT_DOUBLE_EQ(room().m_workSystems[1].m_grMax, dayMax);

    // Both terms at half: GR moves by 24 log10 0.5 - 0.9 × 24 log10 0.5 from the day's.
    ASSERT_EQ(day.size(), 6u);
    for (std::size_t k = 0; k < day.size(); ++k) {
        ASSERT_GT(day[k], 0.0) << k;
        EXPECT_NEAR(night[k] - day[k], 2.4 * std::log10(0.5), 1e-9) << k;
    }
}

TEST_F(GrModesTest, WorkPlaceLeftOutOfARunAfterTheLightingChangedIsNoWorkPlace)
{
    m_eyes.m_name = "Jeřábník";
    room().m_workSystems = { workPlace(0), eyes(0) };
    ASSERT_EQ(run(), CalcOutcome::Completed);
    const std::vector<double> before = ratings(1);
    ASSERT_EQ(before.size(), 6u);

    // Every luminaire's output doubled (a lamp flux of the user's, twice the catalogue's), then the GR area
    // computed with the work place left out.
    CLampSystem& system = room().m_lampSystems[0];
    system.m_ownFlux = 1;
    system.m_lampFlux = 2.0 * m_lamps[0].m_luminousFlux;
    room().InvalidateResults();
    room().m_workSystems[0].m_excluded = 1;
    ASSERT_EQ(run(), CalcOutcome::Completed);
    ASSERT_EQ(m_fakes.messageBox.shown.size(), 1u);
    EXPECT_NE(m_fakes.messageBox.shown[0].text.find("„Jeřábník“"), std::string::npos)
        << m_fakes.messageBox.shown[0].text;
    const CWorkSystem& rated = room().m_workSystems[1];
    for (const CPointCalc& point : rated.m_points) {
        EXPECT_EQ(point.value(CPointCalc::kGr), CPointCalc::kNotComputed);
        EXPECT_TRUE(point.m_grByDirection.empty());
    }
    EXPECT_EQ(rated.m_grMax, CPointCalc::kNotComputed);

    // With its work place computed again, both terms are of the doubled output: GR moves by
    // 24 log10 2 - 0.9 × 24 log10 2 from the first run's.
    room().m_workSystems[0].m_excluded = 0;
    ASSERT_EQ(run(), CalcOutcome::Completed);
    const std::vector<double> after = ratings(1);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k) {
        ASSERT_GT(before[k], 0.0) << k;
        EXPECT_NEAR(after[k] - before[k], 2.4 * std::log10(2.0), 1e-9) << k;
    }
}

TEST_F(GrModesTest, ModeWithoutWorkPlaceGetsNoGrAndTheRunGoesOn)
{
    m_eyes.m_name = "Jeřábník";
    room().m_workSystems = { workPlace(0), eyes(0) };
    ASSERT_EQ(run(), CalcOutcome::Completed);
    const std::vector<double> day = ratings(1);
    const double dayMax = room().m_workSystems[1].m_grMax;
    ASSERT_GT(dayMax, 0.0);

    room().m_workSystems = { workPlace(0), eyes(0), eyes(1) };
    for (CPointCalc& point : room().m_workSystems[2].m_points) {
        point.value(CPointCalc::kGr) = 33.0; // from an earlier run
        point.m_grByDirection = { 33.0, 30.0 };
    }
    ASSERT_EQ(run(), CalcOutcome::Completed);
    EXPECT_EQ(log().back(), "line:O.K.");
    ASSERT_EQ(m_fakes.messageBox.shown.size(), 1u);
    // The message names the area that cannot be rated and its mode, not the room's first work place.
    const std::string message = m_fakes.messageBox.shown[0].text;
    EXPECT_NE(message.find("Činitel oslnění GR nelze spočítat pro místo „Jeřábník“ v režimu 2 (Noc)"),
        std::string::npos) << message;
    EXPECT_EQ(message.find("m.ú. 1"), std::string::npos) << message;
    // The day's area whole, its summary with it.
    expectSameValues(ratings(1), day);
    EXPECT_DOUBLE_EQ(room().m_workSystems[1].m_grMax, dayMax);
    // The night's shows no GR, neither the earlier run's nor 0.
    const CWorkSystem& night = room().m_workSystems[2];
    for (const CPointCalc& point : night.m_points) {
        EXPECT_EQ(point.value(CPointCalc::kGr), CPointCalc::kNotComputed);
        EXPECT_TRUE(point.m_grByDirection.empty());
    }
    EXPECT_EQ(night.m_grMax, CPointCalc::kNotComputed);
    EXPECT_EQ(formatResultValue(night), "\u2013");
}

TEST(ClearPointResults, ZeroesTheComputedValuesOnly)
{
    CWorkSystem area;
    area.m_count1 = 1;
    area.m_count2 = 2;
    area.m_points.resize(2);
    for (CPointCalc& p : area.m_points) {
        p.m_off = 1;
        p.m_values.fill(5.0);
        p.m_reflectedByDirection = { 1.0 };
    }

    clearPointResults(area);

    for (const CPointCalc& p : area.m_points) {
        for (int v = 1; v <= CPointCalc::kValueCount; ++v) {
            const bool kept = v == 11 || v == 18 || v == 21 || v == 22 || v == 23;
            EXPECT_EQ(p.value(v), kept ? 5.0 : 0.0) << "value " << v;
        }
        EXPECT_EQ(p.m_off, 1);
        EXPECT_EQ(p.m_reflectedByDirection.size(), 1u);
    }
}

} // namespace
} // namespace kzev::test
