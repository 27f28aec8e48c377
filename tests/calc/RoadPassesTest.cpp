#include "calc/RoadPasses.h"
#include "model/CKzevDoc.h"
#include "model/LampSystemSplit.h"
#include "model/RegularLayout.h"
#include "support/CalcTestSupport.h"
#include "support/FakeServices.h"
#include "support/HandVeiling.h"
#include "support/RoadTableFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kzev::test {
namespace {

constexpr double kIntensity = 100.0; // cd, isotropic
constexpr double kR = 0.01;          // constant r of the road surface
constexpr double kHeight = 10.0;
constexpr double kMaintenance = 0.8;

// A road project of one field under a row of three luminaires 30 m apart,
// calculated by the run with the road passes plugged in; the document's lists
// hold the luminaire and the lamp already.
class RoadPassesTest : public ::testing::Test {
protected:
    RoadPassesTest()
    {
        CLuminaire luminaire = tabulatedLuminaire(isotropic(kIntensity), 0.0, 0.0);
        luminaire.m_databaseNumber = 1;
        luminaire.m_recordNumber = 7;
        m_luminaires.push_back(luminaire);
        CLamp lamp = makeLamp(1.0, 10000, 0.8, 5000.0);
        lamp.m_databaseNumber = 1;
        lamp.m_recordNumber = 3;
        m_lamps.push_back(lamp);
        m_folder.write("ZEV_JV1.dat", roadTableText([](double, double) { return kR; }));

        CRoom room;
        room.m_length = 90.0;
        room.m_width = 7.0;
        room.m_height = 12.0;
        room.m_reflectedComponent = 0;
        room.m_maintenanceFactorMode = 2; // entered: no table file needed
        room.m_enteredMaintenanceFactor = kMaintenance;
        room.m_computeRoadLuminance = 1;
        room.m_roadSurfaceClass = 1;
        CLampSystem& system = room.m_lampSystems[0];
        system.m_luminaireDatabase = 1;
        system.m_luminaireRecord = 7;
        system.m_lampDatabase = 1;
        system.m_lampRecord = 3;
        system.m_origin = { 0.0, 0.0, kHeight };
        system.m_pitch1 = { 30.0, 0.0, 0.0 };
        system.m_count1 = 3;
        system.m_count2 = 1;
        layOutRegularLuminaires(system, room.m_modes.size());
        CWorkSystem& area = room.m_workSystems[0];
        area.m_quantityCode = 141;
        area.m_origin = { 1.5, 1.75, 0.0 };
        area.m_step1 = { 3.0, 0.0, 0.0 };
        area.m_step2 = { 0.0, 3.5, 0.0 };
        area.m_count1 = 10;
        area.m_count2 = 2;
        area.m_points.resize(20);
        area.m_cameraPosition = { -60.0, 1.75, 1.5 };
        area.m_tiFlag = 1;
        m_doc.m_rooms = { room };
        m_doc.m_projectType = 2;
        m_doc.m_saveBeforeCalc = 0;
        m_fakes.view.selected = 0;
        addRoadPasses(m_hooks, m_luminaires, m_lamps, m_folder.path());
    }

    CalcOutcome run()
    {
        CalculationRun calculation(m_doc, m_lists, m_hooks);
        calculation.m_dataFolder = m_folder.path();
        return calculation.run();
    }

    CWorkSystem& field() { return m_doc.m_rooms[0].m_workSystems[0]; }
    bool logHas(const std::string& call) const
    {
        return std::ranges::find(m_fakes.log.calls, call) != m_fakes.log.calls.end();
    }

    FakeServices m_fakes;
    TempFolder m_folder;
    CKzevDoc m_doc;
    std::vector<CLuminaire> m_luminaires;
    std::vector<CLamp> m_lamps;
    std::string m_prefix;
    std::vector<std::string> m_none;
    LuminaireLists m_lists { m_luminaires, m_lamps, m_prefix, m_none, m_none, m_none, m_none };
    CalcRunHooks m_hooks;
};

TEST_F(RoadPassesTest, RoadFieldGetsItsLuminanceSummariesAndThresholdIncrement)
{
    ASSERT_EQ(run(), CalcOutcome::Completed);
    EXPECT_TRUE(logHas("line:  Výpočet jasu vozovky ..."));
    // Isotropic luminaires on a surface of constant r: every point gets Σ I·r·MF / h².
    const double expected = 3.0 * kIntensity * kR * kMaintenance / (kHeight * kHeight);
    for (const CPointCalc& point : field().m_points)
        EXPECT_NEAR(point.value(CPointCalc::kRoadLuminance), expected, expected * 1e-9);
    EXPECT_NEAR(field().m_avg[CWorkSystem::kSlotRoadLuminance], expected, expected * 1e-9);
    EXPECT_NEAR(field().m_uniformity, 1.0, 1e-9);
    EXPECT_NEAR(field().m_longitudinalUniformity, 1.0, 1e-9);
    EXPECT_GT(field().m_thresholdIncrement, 0.0);
    EXPECT_EQ(m_doc.m_rooms[0].m_resultsValid, 1);
}

TEST_F(RoadPassesTest, AFieldWhoseDirectionCannotBeToldGetsNoUlNorTiAndTheLogSaysWhy)
{
    struct Case {
        std::string name;
        CVector observer;
        std::string why;
    };
    const std::string where = " Její pozorovatel musí stát na ose vozovky";
    const std::string road = " (vozovka vede ve směru první rozteče bodů plochy)";
    const std::string beside = "její pozorovatel stojí vedle vozovky" + road
        + ", dál od osy plochy napříč než polovina její šířky a jeden krok jejích bodů (nejméně 1,75 m)." + where
        + " před plochou nebo za ní";
    // Before or behind the field along its second step, he looks along a road the field lists across: the line
    // tells how to list it and sends him nowhere.
    const std::string across = "její pozorovatel stojí před plochou nebo za ní ve směru její druhé rozteče bodů, hledí "
                               "tedy napříč první roztečí bodů (vozovka vede ve směru první rozteče bodů plochy). "
                               "Vede-li vozovka ve směru druhé rozteče, zadejte body plochy podél vozovky (v dialogu "
                               "plochy rovina „Obecná“, „Rozteč 1“ podél vozovky); vede-li ve směru první, stojí "
                               "pozorovatel vedle vozovky a patří na její osu, obvykle 60 m před plochu.";
    // The field runs from x 1.5 to 28.5, y 1.75 to 5.25 (its centre at 15, 3.5): the road runs along x. Judged with
    // its steps swapped, an observer on the road across it stands within x -1.5 to 31.5 (a step of 3 m beyond).
    std::vector<Case> cases = {
        { "the observer stands on the field", { 20.0, 1.75, 1.5 },
            "její pozorovatel stojí na ní, ne před ní ani za ní." + where + road },
        { "the observer sees the field at 45 degrees to its steps", { -20.0, 38.5, 1.5 }, beside },
        { "the observer stands 28 m beside the road", { -60.0, 31.75, 1.5 }, beside },
        { "the observer 35 m across, 2 m before the road across", { -2.0, 38.5, 1.5 }, beside },
        { "the observer 35 m across, 1 m before the field's first row", { -1.0, 38.5, 1.5 }, across },
        { "the observer 60 m before the field along its second step", { 15.0, 65.25, 1.5 }, across },
        { "the observer 60 m behind the field along its second step", { 28.5, -58.25, 1.5 }, across },
    };
    for (const double aside : { 20.0, 35.0, 100.0 })
        cases.push_back({ "the observer " + std::to_string(aside) + " m across, level with the centre",
            { 15.0, 3.5 + aside, 1.5 }, across });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_fakes.log.calls.clear();
        field().m_name = "Vozovka";
        field().m_cameraPosition = c.observer;
        ASSERT_EQ(run(), CalcOutcome::Completed);
        const std::string line = "line:  Směr vozovky plochy Vozovka nelze určit: " + c.why;
        EXPECT_TRUE(std::ranges::any_of(m_fakes.log.calls, [&](const std::string& call) {
            return call.starts_with(line) && call.ends_with(" Ul a prahový přírůstek TI se nepočítají.");
        })) << ::testing::PrintToString(m_fakes.log.calls);
        // Never computed across the road: no figure rather than a wrong one. The luminance is the observer's own.
        EXPECT_TRUE(CPointCalc::IsNotComputed(field().m_longitudinalUniformity));
        EXPECT_TRUE(CPointCalc::IsNotComputed(field().m_thresholdIncrement));
        EXPECT_GT(field().m_avg[CWorkSystem::kSlotRoadLuminance], 0.0);
    }
}

// The standard field of a two-lane road, one spacing (30 m) long and 7 m wide, 10 points along and three
// across each lane, under Lambertian luminaires 10 m high; its observer 60 m before it in lane 1's centre.
constexpr double kPeak = 10000.0;        // cd straight down
constexpr double kSetBack = 2.75 * 8.5;  // the eye before each row: 2.75 (H - 1.5), plus half a row step
constexpr double kLane1 = 1.75;

struct HandFigures {
    double ul = 0.0;
    double ti = 0.0;
};

// Ul and TI from first principles, apart from the program: the road luminance of a point is
// Σ I0 cos γ · r / h² over the luminaires drawn (the maintenance factor cancels in Ul and in TI, whose
// luminance is the initial one); Ul is least over largest on lane 1's centre line; TI = 65 · Lv / Lav^0.8
// with Lv = 10 Σ E cos θ / θ² over the glaring luminaires (E = I0 cos γ / d² at the eye, θ in degrees between
// 1.5 and 60 from the line of sight 1° down the road, none behind the eye nor above the roof's 20° plane), the
// eye 1.5 m high on lane 1's centre line, set back before each row; the largest row's TI.
HandFigures handFigures(const std::vector<CVector>& drawn, const std::vector<CVector>& glaring)
{
    const auto luminance = [&](double x, double y) {
        double sum = 0.0;
        for (const CVector& q : drawn) {
            const double d = std::sqrt((q.x - x) * (q.x - x) + (q.y - y) * (q.y - y) + q.z * q.z);
            sum += kPeak * (q.z / d) * kR / (q.z * q.z);
        }
        return sum;
    };
    double least = 1e300;
    double most = 0.0;
    double total = 0.0;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double l = luminance(1.5 + 3.0 * i, 3.5 / 6.0 * (2 * j + 1));
            total += l;
            if (j == 1) {
                least = std::min(least, l);
                most = std::max(most, l);
            }
        }
    }
    HandFigures hand;
    hand.ul = least / most;
    const double average = total / 60.0;
    for (int i = 0; i < 10; ++i) {
        const CVector eye { 1.5 + 3.0 * i - kSetBack - 1.5, kLane1, 1.5 };
        hand.ti = std::max(hand.ti, 65.0 * handVeiling(eye, glaring, kPeak) / std::pow(average, 0.8));
    }
    return hand;
}

// A regular lamp system of the room: count 1 × count 2 luminaires from the origin, laid out.
CLampSystem regular(const CLampSystem& model, const CVector& origin, const CVector& pitch1, int count1,
    const CVector& pitch2, int count2)
{
    CLampSystem system = model;
    system.m_origin = origin;
    system.m_pitch1 = pitch1;
    system.m_count1 = count1;
    system.m_pitch2 = pitch2;
    system.m_count2 = count2;
    layOutRegularLuminaires(system, 1);
    return system;
}

// Luminaires every `pitch` along x at y from the first x to the last, 10 m high.
void rowAlongX(std::vector<CVector>& into, double first, double last, double pitch, double y)
{
    for (double x = first; x <= last + 1e-9; x += pitch)
        into.push_back({ x, y, 10.0 });
}

// Whatever else stands in the room, the field's observer tells its road's direction: Ul and TI are those of
// the lighting by hand, the row of luminaires along the road continued 500 m each way (whole pitches), a lamp
// system without a pitch along the road (a pair across it, a split system's column) as drawn.
TEST_F(RoadPassesTest, TheObserverTellsTheRoadWhateverLuminairesStandInTheRoom)
{
    m_luminaires[0] = tabulatedLuminaire(lambertian(kPeak), 0.0, 0.0);
    m_luminaires[0].m_databaseNumber = 1;
    m_luminaires[0].m_recordNumber = 7;
    const CLampSystem model = m_doc.m_rooms[0].m_lampSystems[0];
    const CVector none { 0.0, 0.0, 0.0 };
    const CVector across { 0.0, 7.0, 0.0 };
    const CVector along { 30.0, 0.0, 0.0 };
    // The one-sided row of three, x 0 to 60 at y 0, continued 16 pitches either way.
    const auto row = [&] { return regular(model, { 0.0, 0.0, 10.0 }, along, 3, none, 1); };
    std::vector<CVector> rowDrawn;
    rowAlongX(rowDrawn, 0.0, 60.0, 30.0, 0.0);
    std::vector<CVector> rowContinued;
    rowAlongX(rowContinued, -480.0, 540.0, 30.0, 0.0);
    const auto joined = [](std::vector<CVector> a, const std::vector<CVector>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    struct Case {
        std::string name;
        std::vector<CLampSystem> systems;
        std::vector<CVector> drawn;
        std::vector<CVector> glaring;
    };
    std::vector<Case> cases;
    {
        // Opposite luminaires at both ends of the standard field, each pair a system of 2 across × 1 along whose
        // step along the road is one spacing: each continued, every place beyond counted once, as the one system.
        std::vector<CVector> both;
        rowAlongX(both, -480.0, 510.0, 30.0, 0.0);
        rowAlongX(both, -480.0, 510.0, 30.0, 7.0);
        std::vector<CVector> four;
        rowAlongX(four, 0.0, 30.0, 30.0, 0.0);
        rowAlongX(four, 0.0, 30.0, 30.0, 7.0);
        cases.push_back({ "the standard field lit by two systems of 2 across x 1 along",
            { regular(model, { 0.0, 0.0, 10.0 }, across, 2, along, 1),
                regular(model, { 30.0, 0.0, 10.0 }, across, 2, along, 1) },
            four, both });
        cases.push_back({ "the standard field lit by one system of 2 across x 2 along",
            { regular(model, { 0.0, 0.0, 10.0 }, across, 2, along, 2) }, four, both });
    }
    {
        const std::vector<CVector> pair { { 88.5, 0.0, 10.0 }, { 88.5, 7.0, 10.0 } };
        cases.push_back({ "the row and a pair across the road at a crossing 60 m past the field",
            { row(), regular(model, { 88.5, 0.0, 10.0 }, across, 2, none, 1) }, joined(rowDrawn, pair),
            joined(rowContinued, pair) });
    }
    {
        CLampSystem off = regular(model, { 228.5, 0.0, 10.0 }, across, 3, none, 1);
        off.m_switchedOff = 1;
        cases.push_back({ "the row and a system of 3 across, switched off, 200 m away", { row(), off }, rowDrawn,
            rowContinued });
    }
    {
        std::vector<CVector> crossing;
        for (int k = 0; k < 5; ++k)
            crossing.push_back({ 328.5, -20.0 + 10.0 * k, 10.0 });
        cases.push_back({ "the row and a crossing road's row 300 m away",
            { row(), regular(model, { 328.5, -20.0, 10.0 }, { 0.0, 10.0, 0.0 }, 5, none, 1) },
            joined(rowDrawn, crossing), joined(rowContinued, crossing) });
    }
    {
        // Both sides of the road in one system, 3 along × 2 across, then split into its columns: one system
        // of 2 across for each place along the road, each as drawn.
        CRoom room = m_doc.m_rooms[0];
        room.m_lampSystems = { regular(model, { 0.0, 0.0, 10.0 }, along, 3, across, 2) };
        std::vector<CVector> six = rowDrawn;
        rowAlongX(six, 0.0, 60.0, 30.0, 7.0);
        std::vector<CVector> bothContinued = rowContinued;
        rowAlongX(bothContinued, -480.0, 540.0, 30.0, 7.0);
        cases.push_back({ "both sides in one system of 3 along x 2 across", room.m_lampSystems, six, bothContinued });
        cases.push_back({ "both sides split into columns", splitLampSystem(room, 0, SplitDirection::Columns).parts,
            six, six });
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_fakes.log.calls.clear();
        CRoom& room = m_doc.m_rooms[0];
        room.m_lampSystems = c.systems;
        CWorkSystem& area = field();
        area.m_origin = { 1.5, 3.5 / 6.0, 0.0 };
        area.m_step1 = { 3.0, 0.0, 0.0 };
        area.m_step2 = { 0.0, 3.5 / 3.0, 0.0 };
        area.m_count1 = 10;
        area.m_count2 = 6;
        area.m_points.assign(60, CPointCalc {});
        area.m_cameraPosition = { -60.0, kLane1, 1.5 };
        ASSERT_EQ(run(), CalcOutcome::Completed);
        const HandFigures hand = handFigures(c.drawn, c.glaring);
        // The intensity table is sampled at whole degrees: well within 1e-3.
        EXPECT_NEAR(area.m_longitudinalUniformity, hand.ul, hand.ul * 1e-3);
        EXPECT_NEAR(area.m_thresholdIncrement, hand.ti, hand.ti * 1e-3);
        EXPECT_FALSE(std::ranges::any_of(m_fakes.log.calls,
            [](const std::string& line) { return line.find("Směr vozovky") != std::string::npos; }));
    }
}

// Asks to stop as soon as the summaries have begun, that is inside the threshold increment.
class StopInSummariesPump final : public IMessagePump {
public:
    explicit StopInSummariesPump(const RecordingLog& log)
        : m_log(log)
    {
    }
    void pump() override
    {
        if (std::ranges::find(m_log.calls, "line:Výpočet minimální, maximální a střední hodnoty ...")
            != m_log.calls.end())
            setStopRequested(true);
    }

private:
    const RecordingLog& m_log;
};

TEST_F(RoadPassesTest, StopDuringTheThresholdIncrementLeavesTheResultsNotCurrent)
{
    StopInSummariesPump pump(m_fakes.log);
    ScopedServices scope(Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });
    EXPECT_EQ(run(), CalcOutcome::Stopped);
    EXPECT_TRUE(CPointCalc::IsNotComputed(field().m_thresholdIncrement));
    EXPECT_EQ(m_doc.m_rooms[0].m_resultsValid, 0);
    EXPECT_FALSE(logHas("line:O.K."));
}

} // namespace
} // namespace kzev::test
