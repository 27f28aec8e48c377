// The shipped road sample calculated end to end, with the road passes plugged
// into the run as the frame plugs them.

#include "DataFolder.h"
#include "ShippedRun.h"
#include "TurnedRoad.h"

#include "app/tree/ProjectTreeEdits.h"
#include "calc/AreaSummary.h"
#include "calc/CalculationRun.h"
#include "calc/ModeLighting.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "model/RegularLayout.h"
#include "model/ResultSummary.h"
#include "model/RoadSetup.h"
#include "platform/CData.h"
#include "platform/DataLocation.h"
#include "platform/ProfileStore.h"
#include "platform/TextUtil.h"
#include "support/FakeServices.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kzev::test {
namespace {

// Calculates the document's road as the frame does.
void calculateRoad(CKzevDoc& doc)
{
    FakeServices services;
    ScopedDataLocation location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
    services.view.selected = 0;
    EXPECT_EQ(runOverShippedData(doc), CalcOutcome::Completed);
    EXPECT_TRUE(services.messageBox.shown.empty());
}

// Opens the shipped road sample, lets `change` alter it and calculates it as the frame does.
std::unique_ptr<CKzevDoc> calculatedRoadSample(const std::function<void(CKzevDoc&)>& change = {})
{
    installProfileStore(std::make_unique<MemoryProfileStore>());
    auto doc = std::make_unique<CKzevDoc>();
    {
        FakeServices services;
        ScopedDataLocation location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
        EXPECT_TRUE(doc->OnOpenDocument(shippedData() / "Vzor-silnice.kzv"));
    }
    doc->m_saveBeforeCalc = 0;
    for (CWorkSystem& area : doc->m_rooms[0].m_workSystems)
        area.m_tiFlag = area.m_quantityCode == 141 ? 1 : 0;
    if (change)
        change(*doc);
    calculateRoad(*doc);
    return doc;
}

// The mean of a figure over the areas whose name starts with `prefix`.
double meanOver(const CKzevDoc& doc, const std::string& prefix, std::size_t slot)
{
    double sum = 0.0;
    int count = 0;
    for (const CWorkSystem& area : doc.m_rooms[0].m_workSystems) {
        if (area.m_name.rfind(prefix, 0) == 0) {
            sum += area.m_avg[slot];
            ++count;
        }
    }
    EXPECT_GT(count, 0) << prefix;
    return count > 0 ? sum / count : 0.0;
}

TEST(RoadSampleRun, TheLuminairesMainBeamLightsTheCarriagewayNotTheVerge)
{
    const auto shipped = calculatedRoadSample();
    const auto turned = calculatedRoadSample([](CKzevDoc& doc) {
        for (CLampSystem& system : doc.m_rooms[0].m_lampSystems) {
            system.m_c0Axis = -1.0 * system.m_c0Axis;
            for (COneLampSystem& luminaire : system.m_luminaires)
                luminaire.m_c0Axis = -1.0 * luminaire.m_c0Axis;
        }
    });
    const std::string carriageways = "Jízdní pás";
    const double luminance = meanOver(*shipped, carriageways, CWorkSystem::kSlotRoadLuminance);
    const double luminanceTurned = meanOver(*turned, carriageways, CWorkSystem::kSlotRoadLuminance);
    // Turned round, the strong half of the light falls beside the road: about half the luminance.
    EXPECT_GT(luminance, 1.5 * luminanceTurned);
    // One 33 klm lamp per 35 m of a 7 m road 12 m below: an average luminance of 1.5 to 3.5 cd/m2
    // (lighting classes M1 and M2 ask for 2.0 and 1.5), and each carriageway within the uniformity and
    // threshold increment of class M3 (U0 0.4, Ul 0.6, TI 15 %).
    EXPECT_GT(luminance, 1.5);
    EXPECT_LT(luminance, 3.5);
    for (const CWorkSystem& area : shipped->m_rooms[0].m_workSystems) {
        if (area.m_name.rfind(carriageways, 0) != 0)
            continue;
        EXPECT_GE(area.m_uniformity, 0.4) << area.m_name;
        EXPECT_GE(area.m_longitudinalUniformity, 0.6) << area.m_name;
        EXPECT_LE(area.m_thresholdIncrement, 15.0) << area.m_name;
    }
    // The road is lit more than its surroundings.
    EXPECT_GT(meanOver(*shipped, carriageways, CWorkSystem::kSlotHorizontal),
        meanOver(*shipped, "Okolí vozovky", CWorkSystem::kSlotHorizontal));
}

TEST(RoadSampleRun, LuminanceFieldsAndThresholdIncrementAreOfARealRoad)
{
    const auto calculated = calculatedRoadSample();
    const CKzevDoc& doc = *calculated;
    int fields = 0;
    for (const CWorkSystem& area : doc.m_rooms[0].m_workSystems) {
        if (area.m_quantityCode != 141)
            continue;
        ++fields;
        const double luminance = area.m_avg[CWorkSystem::kSlotRoadLuminance];
        const double illuminance = area.m_avg[CWorkSystem::kSlotHorizontal];
        // An R3 surface (average luminance coefficient Q0 = 0.07) seen by a driver
        // shows roughly Q0 times its illuminance as luminance.
        EXPECT_GT(luminance / illuminance, 0.04) << area.m_name;
        EXPECT_LT(luminance / illuminance, 0.15) << area.m_name;
        EXPECT_GT(area.m_uniformity, 0.3) << area.m_name;
        EXPECT_LE(area.m_uniformity, 1.0) << area.m_name;
        // Road luminaires of 33 klm at 12 m glare drivers by some per cent, well below 30.
        EXPECT_GT(area.m_thresholdIncrement, 2.0) << area.m_name;
        EXPECT_LT(area.m_thresholdIncrement, 30.0) << area.m_name;
    }
    EXPECT_EQ(fields, 4);
}

TEST(RoadSampleRun, ThresholdIncrementIsTheHandFigureOfWhatTheCarRoofLeavesInSight)
{
    const auto calculated = calculatedRoadSample();
    // By hand, apart from the program (a python script over the luminaire's file): the eye 1.5 m up on the
    // lane's centre line (y 5.25 m one way, 8.75 m the other), 28.875 m plus half a row step (35/24 m)
    // before each of the 12 rows, looking 1 degree down; the six luminaires at 35 m (x 1 + 35 k, y 2.5,
    // 12 m up, C0 against x) continued 14 pitches either way; intensities read bilinearly in C and gamma
    // from rs_road_luminaire.ldt (C270 through C0 to C90, mirrored about C90-C270) times 33.2 klm; a
    // luminaire behind the eye, outside 1.5 to 60 degrees from the line of sight, or more than 20 degrees
    // above the horizontal along the road (the car roof's screening plane) left out;
    // Lv = 10 sum E cos theta / theta^2 per row, cd/m2:
    //   row        0      1      2      3      4      5      6      7      8      9      10     11
    //   forward  0.3955 0.0682 0.0834 0.1085 0.1364 0.1680 0.2034 0.2415 0.2849 0.3164 0.3333 0.3599
    //   backward 0.2674 0.2515 0.2377 0.2130 0.1836 0.1570 0.1306 0.1067 0.0851 0.0653 0.0543 0.2932
    // Largest rows 0.39546 and 0.29321 (without the screening 0.43926 and 0.33418). TI = 65 Lv / (Lav / Z)^0.8
    // with the field's own average luminance and maintenance ratio: with Lav 3.1834 and 2.1301, Z 0.7858,
    // 8.394 and 8.583 % (9.323 and 9.782 without the screening).
    const auto veilingByHand = [](const CWorkSystem& field) { return field.m_drivingDirection == 1 ? 0.39546 : 0.29321; };
    int rated = 0;
    for (const CWorkSystem& field : calculated->m_rooms[0].m_workSystems) {
        if (field.m_tiFlag != 1)
            continue;
        ++rated;
        const double initial = field.m_avg[CWorkSystem::kSlotRoadLuminance] / field.m_maintenanceRatio;
        const double expected = 65.0 * veilingByHand(field) / std::pow(initial, 0.8);
        EXPECT_NEAR(field.m_thresholdIncrement, expected, expected * 1e-3) << field.m_name;
    }
    EXPECT_EQ(rated, 4);
}

TEST(RoadSampleRun, LongitudinalUniformityIsLeastOverLargestOnTheLanesCentreLine)
{
    const auto calculated = calculatedRoadSample();
    const auto& fields = calculated->m_rooms[0].m_workSystems;
    int rated = 0;
    for (const CWorkSystem& field : fields) {
        if (field.m_quantityCode != 141)
            continue;
        ++rated;
        // The points whose position lies on the observer's lane centre line, found by where they stand.
        double least = 1e10;
        double most = 0.0;
        for (std::int32_t i = 0; i < field.m_count1; ++i) {
            for (std::int32_t j = 0; j < field.m_count2; ++j) {
                if (std::fabs(field.PointPosition(i, j).y - field.m_cameraPosition.y) > 1e-6)
                    continue;
                const double v = field.m_points[static_cast<std::size_t>(i * field.m_count2 + j)].value(
                    CPointCalc::kRoadLuminance);
                least = std::min(least, v);
                most = std::max(most, v);
            }
        }
        ASSERT_GT(most, 0.0) << field.m_name;
        EXPECT_NEAR(field.m_longitudinalUniformity, least / most, 1e-12) << field.m_name;
    }
    EXPECT_EQ(rated, 4);
    // By hand (own geometry, own interpolation of the luminaire's table, the CIE R3 r-table): 0.833 and 0.835.
    EXPECT_NEAR(fields[0].m_longitudinalUniformity, 0.833, 0.001);
    EXPECT_NEAR(fields[1].m_longitudinalUniformity, 0.835, 0.001);
}

TEST(RoadSampleRun, DimmedModeShowsTheFiguresOfItsOwnLighting)
{
    const auto full = calculatedRoadSample();
    // A night mode in which every luminaire gives half its output; every field computed for it.
    const auto dimmed = calculatedRoadSample([](CKzevDoc& doc) {
        CRoom& room = doc.m_rooms[0];
        room.m_modes.push_back(room.m_modes.front());
        room.m_modes.back().m_name = "Noc";
        for (CLampSystem& system : room.m_lampSystems) {
            for (COneLampSystem& luminaire : system.m_luminaires)
                luminaire.m_modeFactors = { 1.0, 0.5 };
        }
        for (CWorkSystem& area : room.m_workSystems)
            area.m_modeIndex = 1;
    });
    const auto& fullFields = full->m_rooms[0].m_workSystems;
    const auto& dimmedFields = dimmed->m_rooms[0].m_workSystems;
    int rated = 0;
    for (std::size_t k = 0; k < fullFields.size(); ++k) {
        const CWorkSystem& before = fullFields[k];
        const CWorkSystem& after = dimmedFields.at(k);
        EXPECT_NEAR(after.m_avg[CWorkSystem::kSlotHorizontal], 0.5 * before.m_avg[CWorkSystem::kSlotHorizontal],
            1e-9 * before.m_avg[CWorkSystem::kSlotHorizontal])
            << before.m_name;
        if (before.m_quantityCode != 141)
            continue;
        ++rated;
        const double luminance = before.m_avg[CWorkSystem::kSlotRoadLuminance];
        EXPECT_NEAR(after.m_avg[CWorkSystem::kSlotRoadLuminance], 0.5 * luminance, 1e-9 * luminance) << before.m_name;
        EXPECT_NEAR(after.m_uniformity, before.m_uniformity, 1e-9) << before.m_name;
        EXPECT_NEAR(after.m_longitudinalUniformity, before.m_longitudinalUniformity, 1e-9) << before.m_name;
        // Half the veiling luminance over half the road's: 0.5 / 0.5^0.8 = 0.5^0.2 of the full TI.
        EXPECT_NEAR(after.m_thresholdIncrement, std::pow(0.5, 0.2) * before.m_thresholdIncrement, 1e-6)
            << before.m_name;
    }
    EXPECT_EQ(rated, 4);
    // By hand, the dimmed carriageways: 1.592 and 1.065 cd/m2.
    EXPECT_NEAR(dimmedFields[0].m_avg[CWorkSystem::kSlotRoadLuminance], 1.592, 0.001);
    EXPECT_NEAR(dimmedFields[1].m_avg[CWorkSystem::kSlotRoadLuminance], 1.065, 0.001);
}

TEST(RoadSampleRun, FiguresDoNotDependOnHowAFieldListsItsPoints)
{
    const auto shipped = calculatedRoadSample();
    const auto acrossFirst = [](CWorkSystem& area) {
        std::swap(area.m_step1, area.m_step2);
        std::swap(area.m_count1, area.m_count2);
    };
    const auto againstTheDrivingDirection = [](CWorkSystem& area) {
        area.m_origin = area.m_origin + static_cast<double>(area.m_count1 - 1) * area.m_step1;
        area.m_step1 = -1.0 * area.m_step1;
    };
    struct Case {
        const char* name;
        std::function<void(CWorkSystem&)> relist;
        bool lanesOnly = false; // the carriageways listed as shipped, their lanes otherwise
        // Listed across first, a field's road runs across: its luminance stays, it has no Ul nor TI (nor has a
        // carriageway from such a lane).
        bool roadAcross = false;
    };
    const Case cases[] = {
        { "points across listed from the other edge",
            [](CWorkSystem& area) {
                area.m_origin = area.m_origin + static_cast<double>(area.m_count2 - 1) * area.m_step2;
                area.m_step2 = -1.0 * area.m_step2;
            } },
        { "listed across the road first", acrossFirst, false, true },
        { "listed against the driving direction", againstTheDrivingDirection },
        { "lanes listed across the road first", acrossFirst, true, true },
        { "lanes listed against the driving direction", againstTheDrivingDirection, true },
    };
    const auto& fields = shipped->m_rooms[0].m_workSystems;
    for (const Case& c : cases) {
        const auto relisted = calculatedRoadSample([&](CKzevDoc& doc) {
            CRoom& room = doc.m_rooms[0];
            if (c.lanesOnly) {
                for (const auto& [lane, carriageway] : roadLanePairs(room))
                    c.relist(room.m_workSystems[lane]);
            } else {
                for (CWorkSystem& area : room.m_workSystems)
                    c.relist(area);
            }
        });
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const CWorkSystem& field = fields[k];
            const CWorkSystem& other = relisted->m_rooms[0].m_workSystems.at(k);
            const std::string name = std::string(c.name) + ": " + field.m_name;
            EXPECT_NEAR(other.m_avg[CWorkSystem::kSlotHorizontal], field.m_avg[CWorkSystem::kSlotHorizontal], 1e-9)
                << name;
            if (field.m_quantityCode != 141)
                continue;
            EXPECT_NEAR(other.m_avg[CWorkSystem::kSlotRoadLuminance], field.m_avg[CWorkSystem::kSlotRoadLuminance],
                1e-9)
                << name;
            EXPECT_NEAR(other.m_uniformity, field.m_uniformity, 1e-9) << name;
            if (c.roadAcross) {
                EXPECT_TRUE(CPointCalc::IsNotComputed(other.m_longitudinalUniformity)) << name;
                EXPECT_TRUE(CPointCalc::IsNotComputed(other.m_thresholdIncrement)) << name;
                continue;
            }
            EXPECT_NEAR(other.m_longitudinalUniformity, field.m_longitudinalUniformity, 1e-9) << name;
            EXPECT_NEAR(other.m_thresholdIncrement, field.m_thresholdIncrement, 1e-6) << name;
        }
    }
}

TEST(RoadSampleRun, ARoadTurnedInPlanGivesTheFiguresOfTheSampleWhateverItsBearing)
{
    const auto shipped = calculatedRoadSample();
    const auto& fields = shipped->m_rooms[0].m_workSystems;
    // Along y either way, and across both axes: each driver still drives along his own road.
    for (const double degrees : { 90.0, 270.0, -60.0 }) {
        const auto turned = calculatedRoadSample([&](CKzevDoc& doc) { turnRoad(doc, degrees); });
        int rated = 0;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const CWorkSystem& field = fields[k];
            const CWorkSystem& other = turned->m_rooms[0].m_workSystems.at(k);
            if (field.m_quantityCode != 141)
                continue;
            ++rated;
            const std::string name = std::to_string(degrees) + " degrees: " + field.m_name;
            const auto same = [&](double figure, double expected, const char* what) {
                EXPECT_NEAR(figure, expected, 1e-3 * std::fabs(expected)) << name << " " << what;
            };
            same(other.m_avg[CWorkSystem::kSlotRoadLuminance], field.m_avg[CWorkSystem::kSlotRoadLuminance], "Lav");
            same(other.m_uniformity, field.m_uniformity, "U0");
            same(other.m_longitudinalUniformity, field.m_longitudinalUniformity, "Ul");
            if (field.m_tiFlag == 1)
                same(other.m_thresholdIncrement, field.m_thresholdIncrement, "TI");
        }
        EXPECT_EQ(rated, 4);
    }
}

// The road with a night mode in which luminaires 2 to 5 are dark, and the fields named moved into it; computed
// with the night shown, then with the day shown, as picking a mode in the tree leaves the other's fields out.
TEST(RoadSampleRun, ALaneOfAnotherModeGivesItsCarriagewayNothing)
{
    constexpr std::size_t kCarriageway = 0; // "Jízdní pás doprava (dolní)"
    constexpr std::size_t kLane = 2;        // "Jízdní pruh doprava 1", its only lane
    struct Case {
        const char* name;
        std::vector<std::size_t> atNight;
        // The same road with the lane in its carriageway's mode. The sample's lane shares its carriageway's
        // points and observer: there it adds nothing the carriageway lacks, so the carriageway reads as without it.
        std::vector<std::size_t> referenceAtNight;
        std::string line;
    };
    const Case cases[] = {
        { "a night lane under a day carriageway", { kLane }, {},
            "Jízdní pruh Jízdní pruh doprava 1 je v režimu 2, jízdní pás Jízdní pás doprava (dolní) v režimu 1: "
            "pruh do jízdního pásu nic nedává." },
        { "a day lane under a night carriageway", { kCarriageway }, { kCarriageway, kLane },
            "Jízdní pruh Jízdní pruh doprava 1 je v režimu 1, jízdní pás Jízdní pás doprava (dolní) v režimu 2: "
            "pruh do jízdního pásu nic nedává." },
    };
    for (const Case& c : cases) {
        FakeServices services;
        ScopedDataLocation location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
        const auto computed = [&](const std::vector<std::size_t>& atNight) {
            installProfileStore(std::make_unique<MemoryProfileStore>());
            auto doc = std::make_unique<CKzevDoc>();
            EXPECT_TRUE(doc->OnOpenDocument(shippedData() / "Vzor-silnice.kzv"));
            doc->m_saveBeforeCalc = 0;
            CRoom& room = doc->m_rooms[0];
            room.m_modes.push_back(room.m_modes.front());
            room.m_modes.back().m_name = "Noc";
            for (CLampSystem& system : room.m_lampSystems) {
                system.FitModeFactors(2);
                for (std::size_t k = 1; k <= 4 && k < system.m_luminaires.size(); ++k)
                    system.m_luminaires[k].m_modeFactors[1] = 0.0;
            }
            for (CWorkSystem& area : room.m_workSystems)
                area.m_tiFlag = area.m_quantityCode == 141 ? 1 : 0;
            for (const std::size_t k : atNight)
                room.m_workSystems[k].m_modeIndex = 1;
            services.view.selected = 0;
            for (const std::int32_t shown : { 1, 0 }) {
                for (CWorkSystem& area : room.m_workSystems)
                    area.m_excluded = area.m_modeIndex != shown ? 1 : 0;
                EXPECT_EQ(runOverShippedData(*doc), CalcOutcome::Completed) << c.name;
            }
            return doc;
        };
        const auto reference = computed(c.referenceAtNight);
        services.log.calls.clear();
        const auto apart = computed(c.atNight);
        EXPECT_TRUE(std::ranges::any_of(services.log.calls,
            [&](const std::string& call) { return call.find(c.line) != std::string::npos; }))
            << c.name;

        const CWorkSystem& got = apart->m_rooms[0].m_workSystems[kCarriageway];
        const CWorkSystem& expected = reference->m_rooms[0].m_workSystems[kCarriageway];
        ASSERT_EQ(got.m_modeIndex, expected.m_modeIndex) << c.name;
        EXPECT_GT(expected.m_avg[CWorkSystem::kSlotRoadLuminance], 0.0) << c.name;
        EXPECT_NEAR(got.m_min[CWorkSystem::kSlotRoadLuminance], expected.m_min[CWorkSystem::kSlotRoadLuminance], 1e-9)
            << c.name;
        EXPECT_NEAR(got.m_avg[CWorkSystem::kSlotRoadLuminance], expected.m_avg[CWorkSystem::kSlotRoadLuminance], 1e-9)
            << c.name;
        EXPECT_NEAR(got.m_uniformity, expected.m_uniformity, 1e-9) << c.name;
        EXPECT_NEAR(got.m_longitudinalUniformity, expected.m_longitudinalUniformity, 1e-9) << c.name;
        EXPECT_NEAR(got.m_thresholdIncrement, expected.m_thresholdIncrement, 1e-6) << c.name;
    }
}

TEST(RoadSampleRun, ALaneLeftOutAfterTheLightingChangedGivesItsCarriagewayNothing)
{
    const auto shipped = calculatedRoadSample();
    for (const auto& [lane, carriageway] : roadLanePairs(shipped->m_rooms[0])) {
        auto changed = calculatedRoadSample();
        CRoom& room = changed->m_rooms[0];
        SCOPED_TRACE(room.m_workSystems[lane].m_name);
        // The user clears the lane's box and lowers every maintenance factor by a tenth, then calculates.
        room.m_workSystems[lane].m_excluded = 1;
        const double factor = room.m_lampSystems.front().m_maintenanceFactor;
        for (const CLampSystem& system : room.m_lampSystems)
            ASSERT_DOUBLE_EQ(system.m_maintenanceFactor, factor) << system.m_name;
        room.m_maintenanceFactorMode = 2;
        room.m_enteredMaintenanceFactor = 0.9 * factor;
        room.m_resultsValid = 0;
        calculateRoad(*changed);

        ASSERT_EQ(room.m_workSystems[lane].m_resultsStale, 1);
        // The carriageway's only lane shares its observer: the carriageway's own figures are the lane's. A
        // tenth less light changes no ratio, nor TI (the average's maintained and initial both fall by the tenth).
        const CWorkSystem& before = shipped->m_rooms[0].m_workSystems[carriageway];
        const CWorkSystem& after = room.m_workSystems[carriageway];
        EXPECT_NEAR(after.m_avg[CWorkSystem::kSlotRoadLuminance], 0.9 * before.m_avg[CWorkSystem::kSlotRoadLuminance],
            1e-9);
        EXPECT_GT(before.m_uniformity, 0.4);
        EXPECT_NEAR(after.m_uniformity, before.m_uniformity, 1e-9);
        EXPECT_NEAR(after.m_longitudinalUniformity, before.m_longitudinalUniformity, 1e-9);
        EXPECT_NEAR(after.m_thresholdIncrement, before.m_thresholdIncrement, 1e-6);
    }
}

TEST(RoadSampleRun, CalculationUncertaintyLowersTheLuminanceNotTheThresholdIncrement)
{
    const auto shipped = calculatedRoadSample();
    const auto uncertain = calculatedRoadSample([](CKzevDoc& doc) { doc.m_rooms[0].m_uncertainty = 10.0; });
    const auto& fields = shipped->m_rooms[0].m_workSystems;
    int rated = 0;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const CWorkSystem& field = fields[k];
        const CWorkSystem& other = uncertain->m_rooms[0].m_workSystems.at(k);
        if (field.m_tiFlag != 1)
            continue;
        ++rated;
        const double luminance = field.m_avg[CWorkSystem::kSlotRoadLuminance];
        EXPECT_NEAR(other.m_avg[CWorkSystem::kSlotRoadLuminance], 0.9 * luminance, 1e-9 * luminance) << field.m_name;
        EXPECT_NEAR(other.m_thresholdIncrement, field.m_thresholdIncrement, 1e-9 * field.m_thresholdIncrement)
            << field.m_name;
    }
    EXPECT_EQ(rated, 4);
}

// Opens the road and gives it a night mode whose fields are copies of the day's (listed after them); returns the
// number of the day's fields.
std::size_t openRoadWithANightMode(CKzevDoc& doc)
{
    EXPECT_TRUE(doc.OnOpenDocument(shippedData() / "Vzor-silnice.kzv"));
    doc.m_saveBeforeCalc = 0;
    CRoom& room = doc.m_rooms[0];
    room.m_modes.push_back(room.m_modes.front());
    room.m_modes.back().m_name = "Noc";
    for (CLampSystem& system : room.m_lampSystems)
        system.FitModeFactors(2);
    const std::size_t dayFields = room.m_workSystems.size();
    for (std::size_t k = 0; k < dayFields; ++k) {
        room.m_workSystems[k].m_tiFlag = room.m_workSystems[k].m_quantityCode == 141 ? 1 : 0;
        CWorkSystem night = room.m_workSystems[k];
        night.m_name += " (noc)";
        night.m_modeIndex = 1;
        room.m_workSystems.push_back(night);
    }
    return dayFields;
}

// The road with its night mode computed whole over the shipped data folder, and what that gave.
struct ComputedRoadWithANightMode {
    ComputedRoadWithANightMode() { installProfileStore(std::make_unique<MemoryProfileStore>()); }
    std::vector<CWorkSystem> computeWhole()
    {
        services.view.selected = 0;
        EXPECT_EQ(runOverShippedData(doc), CalcOutcome::Completed);
        return room.m_workSystems;
    }

    FakeServices services;
    ScopedDataLocation location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
    CKzevDoc doc;
    std::size_t dayFields = openRoadWithANightMode(doc);
    CRoom& room = doc.m_rooms.at(0);
    std::vector<CWorkSystem> computed = computeWhole();
};

// The road with a night mode computed whole; then changed and computed with the night mode shown, as picking it
// in the tree leaves the day's fields out.
TEST(RoadSampleRun, AChangeOfOneModeKeepsTheOtherModesFiguresAndSaysWhyAFieldHasNone)
{
    ComputedRoadWithANightMode road;
    FakeServices& services = road.services;
    CKzevDoc& doc = road.doc;
    CRoom& room = road.room;
    const std::size_t dayFields = road.dayFields;
    const std::vector<CWorkSystem>& computed = road.computed;
    ASSERT_GT(computed[0].m_avg[CWorkSystem::kSlotRoadLuminance], 0.0);

    // Two luminaires switched off in one mode, as the lamp sheet leaves the room; the night mode shown.
    const auto switchOff = [&](std::size_t mode) {
        for (const std::size_t k : { 1, 2 })
            room.m_lampSystems.at(0).m_luminaires.at(k).m_modeFactors.at(mode) = 0.0;
        room.InvalidateResults();
        selectMode(room, 1);
    };
    const auto logHas = [&](const std::string& part) {
        return std::ranges::any_of(
            services.log.calls, [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };

    switchOff(1);
    ASSERT_EQ(runOverShippedData(doc), CalcOutcome::Completed);
    EXPECT_EQ(room.m_resultsValid, 1);
    for (std::size_t k = 0; k < dayFields; ++k) {
        const CWorkSystem& day = room.m_workSystems[k];
        ASSERT_TRUE(AreaResults::of(room, day).has_value()) << day.m_name << ": its lighting did not change";
        EXPECT_EQ(day.m_points, computed[k].m_points) << day.m_name;
        EXPECT_EQ(day.m_avg, computed[k].m_avg) << day.m_name;
        EXPECT_EQ(day.m_thresholdIncrement, computed[k].m_thresholdIncrement) << day.m_name;
        const CWorkSystem& night = room.m_workSystems[dayFields + k];
        EXPECT_LT(night.m_avg[CWorkSystem::kSlotHorizontal], day.m_avg[CWorkSystem::kSlotHorizontal]) << night.m_name;
    }
    EXPECT_FALSE(logHas("průměrný jas vozovky je 0"));
    EXPECT_FALSE(logHas("se nepočítalo"));

    // The day's lighting changed but its fields were left out, as their mode is not the one shown: no figures,
    // and the log says so and why.
    switchOff(0);
    ASSERT_EQ(runOverShippedData(doc), CalcOutcome::Completed);
    for (std::size_t k = 0; k < dayFields; ++k) {
        const CWorkSystem& day = room.m_workSystems[k];
        EXPECT_FALSE(AreaResults::of(room, day).has_value()) << day.m_name;
        EXPECT_TRUE(logHas("Místo zrakového úkolu " + std::to_string(k) + " - " + day.m_name
            + " se nepočítalo (jeho režim 1 není zobrazen) a nemá hodnoty pro nynější osvětlení tohoto režimu"))
            << day.m_name;
    }
    EXPECT_FALSE(logHas("je vypnuté"));
    EXPECT_FALSE(logHas("průměrný jas vozovky je 0"));
    EXPECT_TRUE(services.messageBox.shown.empty());

    // A field of the mode shown switched off by its check box is told as switched off.
    room.m_lampSystems.at(0).m_luminaires.at(0).m_modeFactors.at(1) = 0.0;
    room.InvalidateResults();
    room.m_workSystems[dayFields].m_excluded = 1;
    services.log.calls.clear();
    ASSERT_EQ(runOverShippedData(doc), CalcOutcome::Completed);
    EXPECT_TRUE(logHas("Místo zrakového úkolu " + std::to_string(dayFields) + " - "
        + room.m_workSystems[dayFields].m_name + " se nepočítalo (je vypnuté) a nemá hodnoty pro nynější osvětlení režimu 2"));
}

// The road with its night mode computed whole over the shipped data folder; then the folder switched ("Nastavení
// složek") to a copy of it, and computed with the night mode shown.
TEST(RoadSampleRun, FiguresOfAFieldLeftOutAreCurrentOnlyForTheTablesTheyWereComputedWith)
{
    struct Case {
        const char* name;
        bool otherRoadTable; // the copy's table of the road's class is that of another class
    };
    for (const Case& c : { Case { "the same tables", false }, Case { "another road-surface table", true } }) {
        SCOPED_TRACE(c.name);
        ComputedRoadWithANightMode road;
        CRoom& room = road.room;

        const ScratchFolder folder("kzev-switched-data");
        for (const auto& entry : std::filesystem::directory_iterator(shippedData())) {
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), folder / entry.path().filename().string());
        }
        const std::string table = "ZEV_JV" + std::to_string(room.m_roadSurfaceClass) + ".dat";
        if (c.otherRoadTable) {
            const std::string other = room.m_roadSurfaceClass == 1 ? "ZEV_JV2.dat" : "ZEV_JV1.dat";
            std::filesystem::copy_file(shippedData() / other, folder / table,
                std::filesystem::copy_options::overwrite_existing);
        }
        selectMode(room, 1);
        road.services.log.calls.clear();
        ASSERT_EQ(runOverDataFolder(road.doc, folder.path()), CalcOutcome::Completed);
        EXPECT_EQ(room.m_resultsValid, 1);

        int roadFields = 0;
        for (std::size_t k = 0; k < road.dayFields; ++k) {
            const CWorkSystem& day = room.m_workSystems[k];
            const CWorkSystem& night = room.m_workSystems[road.dayFields + k];
            if (!c.otherRoadTable) {
                ASSERT_TRUE(AreaResults::of(room, day).has_value()) << day.m_name;
                EXPECT_EQ(day.m_points, road.computed[k].m_points) << day.m_name;
                continue;
            }
            // The day's figures of the old table are no longer current, and the log says why.
            EXPECT_FALSE(AreaResults::of(room, day).has_value()) << day.m_name;
            EXPECT_TRUE(std::ranges::any_of(road.services.log.calls, [&](const std::string& line) {
                return line.find("Místo zrakového úkolu " + std::to_string(k) + " - " + day.m_name
                           + " se nepočítalo (jeho režim 1 není zobrazen)")
                    != std::string::npos;
            })) << day.m_name;
            // The night's are of the new table: the same light, another luminance.
            const double illuminance = road.computed[road.dayFields + k].m_avg[CWorkSystem::kSlotHorizontal];
            EXPECT_NEAR(night.m_avg[CWorkSystem::kSlotHorizontal], illuminance, 1e-9 * illuminance) << night.m_name;
            if (night.m_quantityCode != 141)
                continue;
            ++roadFields;
            EXPECT_NE(night.m_avg[CWorkSystem::kSlotRoadLuminance],
                road.computed[road.dayFields + k].m_avg[CWorkSystem::kSlotRoadLuminance])
                << night.m_name;
        }
        EXPECT_EQ(roadFields, c.otherRoadTable ? 4 : 0);
        EXPECT_TRUE(road.services.messageBox.shown.empty());
    }
}

// Doubles every intensity of a luminaire's record in its maker's workbook of the folder, through the factor the
// record's intensities are read with.
void doubleIntensities(const std::filesystem::path& folder, std::int32_t database, std::int32_t record)
{
    CData data;
    ASSERT_EQ(data.Open(makerWorkbookPath(DataLocation { folder.string() }, database), "Excel 8.0", kOpenToWrite, 0), 1);
    ASSERT_EQ(data.OpenTable("Luminaires$", "", 0), 1);
    ASSERT_EQ(data.Find(10, "Věta=" + std::to_string(record), 0), 1);
    std::string factor;
    const double stored = data.GetStringValue("Prepocet", factor) ? StrToDouble(factor) : 0.0;
    const double was = stored > 0.001 ? stored : 1.0;
    ASSERT_EQ(data.SetValue("Prepocet", 2.0 * was), 1);
    data.Close();
}

// The road with its night mode computed whole over a copy of the shipped data folder; then the day's luminaire record
// doubled and computed with the night mode shown. The day's figures are of the old record: none of them may stand as
// current, whether the record changed in the folder, the folder was switched to one with another record, or the
// project was saved and opened again meanwhile; the night's are the doubled record's.
TEST(RoadSampleRun, FiguresOfALuminaireRecordThatChangedNeverStandAsCurrent)
{
    enum class Way { InTheFolder, FolderSwitched, SavedAndReopened };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {
        { "the record changed in the data folder", Way::InTheFolder },
        { "the data folder switched to one with another record", Way::FolderSwitched },
        { "the project saved, the record changed and the project opened again", Way::SavedAndReopened },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installProfileStore(std::make_unique<MemoryProfileStore>());
        FakeServices services;
        const ScratchFolder data("kzev-record-data");
        const ScratchFolder other("kzev-record-other");
        copyDataFolder(shippedData(), data.path());
        ScopedDataLocation location { DataLocation { data.path().string(), "ZEV-", "Excel 8.0" } };
        CKzevDoc doc;
        const std::size_t dayFields = openRoadWithANightMode(doc);
        services.view.selected = 0;
        ASSERT_EQ(runOverDataFolder(doc, data.path()), CalcOutcome::Completed);
        const std::vector<CWorkSystem> computed = doc.m_rooms[0].m_workSystems;
        const CLampSystem& day = doc.m_rooms[0].m_lampSystems.at(0);
        const std::int32_t database = day.m_luminaireDatabase;
        const std::int32_t record = day.m_luminaireRecord;

        std::filesystem::path runsWith = data.path();
        if (c.way == Way::FolderSwitched) {
            // The folder the program was started with stays as it is; the run takes the one it is given.
            copyDataFolder(data.path(), other.path());
            doubleIntensities(other.path(), database, record);
            runsWith = other.path();
        } else if (c.way == Way::SavedAndReopened) {
            const std::filesystem::path file = other.path() / "silnice.kzv";
            ASSERT_TRUE(doc.OnSaveDocument(file));
            doubleIntensities(data.path(), database, record);
            ASSERT_TRUE(doc.OnOpenDocument(file));
        } else {
            doubleIntensities(data.path(), database, record);
        }
        CRoom& room = doc.m_rooms[0];
        selectMode(room, 1);
        services.log.calls.clear();
        ASSERT_EQ(runOverDataFolder(doc, runsWith), CalcOutcome::Completed);
        EXPECT_EQ(room.m_resultsValid, 1);
        EXPECT_TRUE(services.messageBox.shown.empty());

        int roadFields = 0;
        for (std::size_t k = 0; k < dayFields; ++k) {
            const CWorkSystem& dayField = room.m_workSystems[k];
            EXPECT_FALSE(AreaResults::of(room, dayField).has_value()) << dayField.m_name;
            EXPECT_TRUE(std::ranges::any_of(services.log.calls, [&](const std::string& line) {
                return line.find("Místo zrakového úkolu " + std::to_string(k) + " - " + dayField.m_name
                           + " se nepočítalo (jeho režim 1 není zobrazen)")
                    != std::string::npos;
            })) << dayField.m_name;
            // The night's light is the doubled record's: twice what it was, in lux and in luminance.
            const CWorkSystem& night = room.m_workSystems[dayFields + k];
            const CWorkSystem& before = computed[dayFields + k];
            ASSERT_TRUE(AreaResults::of(room, night).has_value()) << night.m_name;
            const double illuminance = before.m_avg[CWorkSystem::kSlotHorizontal];
            EXPECT_NEAR(night.m_avg[CWorkSystem::kSlotHorizontal], 2.0 * illuminance, 2e-9 * illuminance)
                << night.m_name;
            if (night.m_quantityCode != 141)
                continue;
            ++roadFields;
            const double luminance = before.m_avg[CWorkSystem::kSlotRoadLuminance];
            EXPECT_NEAR(night.m_avg[CWorkSystem::kSlotRoadLuminance], 2.0 * luminance, 2e-9 * luminance)
                << night.m_name;
        }
        EXPECT_EQ(roadFields, 4);
    }
}

// The data folder switched, with the project open, to one whose maker's workbook lacks the day's luminaire record: the
// run says which system it cannot light and from which file, and the project keeps its luminaire and its figures.
TEST(RoadSampleRun, ALuminaireTheFolderRunWithLacksFailsTheRunAndLosesNothing)
{
    installProfileStore(std::make_unique<MemoryProfileStore>());
    FakeServices services;
    ScopedDataLocation location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
    CKzevDoc doc;
    openRoadWithANightMode(doc);
    services.view.selected = 0;
    ASSERT_EQ(runOverShippedData(doc), CalcOutcome::Completed);
    const CRoom computed = doc.m_rooms[0];
    const CLampSystem& day = computed.m_lampSystems.at(0);

    const ScratchFolder other("kzev-record-missing");
    copyDataFolder(shippedData(), other.path());
    const std::string workbook = makerWorkbookPath(DataLocation { other.path().string() }, day.m_luminaireDatabase);
    {
        CData data;
        ASSERT_EQ(data.Open(workbook, "Excel 8.0", kOpenToWrite, 0), 1);
        ASSERT_EQ(data.OpenTable("Luminaires$", "", 0), 1);
        ASSERT_EQ(data.Find(10, "Věta=" + std::to_string(day.m_luminaireRecord), 0), 1);
        ASSERT_EQ(data.SetValue("Věta", std::int64_t { 9999 }), 1);
        data.Close();
    }
    services.log.calls.clear();
    EXPECT_EQ(runOverDataFolder(doc, other.path()), CalcOutcome::Failed);

    ASSERT_FALSE(services.messageBox.shown.empty());
    EXPECT_NE(services.messageBox.shown.front().text.find(workbook), std::string::npos)
        << services.messageBox.shown.front().text;
    EXPECT_TRUE(std::ranges::any_of(services.log.calls, [&](const std::string& line) {
        return line.find("Soustava svítidel " + day.m_name) != std::string::npos;
    }));
    const CRoom& room = doc.m_rooms[0];
    ASSERT_EQ(room.m_lampSystems.size(), computed.m_lampSystems.size());
    for (std::size_t k = 0; k < room.m_lampSystems.size(); ++k)
        EXPECT_TRUE(lightsAlike(room.m_lampSystems[k], computed.m_lampSystems[k])) << room.m_lampSystems[k].m_name;
    EXPECT_EQ(room.m_resultsValid, 1);
    for (std::size_t k = 0; k < room.m_workSystems.size(); ++k)
        EXPECT_EQ(room.m_workSystems[k].m_points, computed.m_workSystems[k].m_points) << room.m_workSystems[k].m_name;
}


// The sample opened, `change` made, computed as the frame computes it; the log's lines are kept in `log`.
std::unique_ptr<CKzevDoc> computedWithLog(const std::function<void(CRoom&)>& change, std::vector<std::string>& log)
{
    installProfileStore(std::make_unique<MemoryProfileStore>());
    FakeServices services;
    ScopedDataLocation location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
    auto doc = std::make_unique<CKzevDoc>();
    EXPECT_TRUE(doc->OnOpenDocument(shippedData() / "Vzor-silnice.kzv"));
    doc->m_saveBeforeCalc = 0;
    services.view.selected = 0;
    for (CWorkSystem& area : doc->m_rooms[0].m_workSystems)
        area.m_tiFlag = area.m_quantityCode == 141 ? 1 : 0;
    change(doc->m_rooms[0]);
    EXPECT_EQ(runOverShippedData(*doc), CalcOutcome::Completed);
    log = services.log.calls;
    return doc;
}

bool logHasLine(const std::vector<std::string>& log, const std::string& text)
{
    return std::ranges::any_of(log, [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The field's observer moved across the road, level with its centre or before it. Before the field, he stands
// beside the road. Level with its centre he stands before the field along its second step, on the line of a road
// the field would list across: the line says so and tells how to list the field, however far off he stands.
TEST(RoadSampleRun, AnObserverAcrossTheRoadGivesItsFieldNoFigureAndTheLogSaysWhy)
{
    constexpr std::size_t kCarriageway = 0; // "Jízdní pás doprava (dolní)"
    constexpr std::size_t kLane = 2;        // "Jízdní pruh doprava 1", its lane
    struct Case {
        std::string name;
        std::size_t field;
        bool levelWithCentre;
        double aside;
    };
    std::vector<Case> cases;
    for (const double aside : { 20.0, 34.75, 100.0 })
        cases.push_back({ "the lane's observer level with its centre, " + std::to_string(aside) + " m aside", kLane,
            true, aside });
    cases.push_back({ "the lane's observer 60 m before it, 30 m aside", kLane, false, 30.0 });
    for (const double aside : { 35.0, 45.0, 100.0 })
        cases.push_back({ "the carriageway's observer level with its centre, " + std::to_string(aside) + " m aside",
            kCarriageway, true, aside });
    const std::string beside = " nelze určit: její pozorovatel stojí vedle vozovky (vozovka vede ve směru první rozteče "
                               "bodů plochy), dál od osy plochy napříč než polovina její šířky a jeden krok jejích bodů "
                               "(nejméně 1,75 m). Její pozorovatel musí stát na ose vozovky před plochou nebo za ní";
    const std::string across = " nelze určit: její pozorovatel stojí před plochou nebo za ní ve směru její druhé "
                               "rozteče bodů, hledí tedy napříč první roztečí bodů (vozovka vede ve směru první rozteče "
                               "bodů plochy). Vede-li vozovka ve směru druhé rozteče, zadejte body plochy podél vozovky "
                               "(v dialogu plochy rovina „Obecná“, „Rozteč 1“ podél vozovky); vede-li ve směru první, "
                               "stojí pozorovatel vedle vozovky a patří na její osu, obvykle 60 m před plochu.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        const auto doc = computedWithLog(
            [&c](CRoom& room) {
                CWorkSystem& field = room.m_workSystems[c.field];
                CVector& observer = field.m_cameraPosition;
                if (c.levelWithCentre)
                    observer.x = 0.5 * (field.PointPosition(0, 0).x + field.PointPosition(field.m_count1 - 1, 0).x);
                observer.y += c.aside;
            },
            log);
        const CRoom& room = doc->m_rooms[0];
        const CWorkSystem& field = room.m_workSystems[c.field];
        const CWorkSystem& other = room.m_workSystems[c.field == kLane ? kCarriageway : kLane];
        EXPECT_GT(field.m_avg[CWorkSystem::kSlotRoadLuminance], 0.0);
        // The line names the field whose observer was moved, and no other field's.
        const std::string why = c.levelWithCentre ? across : beside;
        EXPECT_TRUE(logHasLine(log, "Směr vozovky plochy " + field.m_name + why)) << ::testing::PrintToString(log);
        EXPECT_FALSE(logHasLine(log, "Směr vozovky plochy " + other.m_name)) << ::testing::PrintToString(log);
        if (c.field == kLane) {
            EXPECT_TRUE(CPointCalc::IsNotComputed(field.m_longitudinalUniformity)) << field.m_longitudinalUniformity;
            EXPECT_TRUE(CPointCalc::IsNotComputed(field.m_thresholdIncrement)) << field.m_thresholdIncrement;
        } else {
            // The carriageway's Ul is its lane's, as the line says; its own TI, which would have entered, is none.
            EXPECT_TRUE(logHasLine(log, "Ul jízdního pásu udávají jeho jízdní pruhy, jeho prahový přírůstek TI se "
                                        "nepočítá."));
            EXPECT_NEAR(field.m_longitudinalUniformity, other.m_longitudinalUniformity, 1e-12);
            EXPECT_TRUE(CPointCalc::IsNotComputed(field.m_thresholdIncrement)) << field.m_thresholdIncrement;
            EXPECT_FALSE(CPointCalc::IsNotComputed(other.m_thresholdIncrement));
        }
    }
}

// A lane whose observer stands beside the road gives its carriageway nothing: the carriageway keeps the luminance
// of its own points and says which lane it lacks, its Ul and TI "–" where that lane would have given them.
TEST(RoadSampleRun, ALaneWithoutADirectionGivesItsCarriagewayNothingAndItSaysSo)
{
    constexpr std::size_t kCarriageway = 0;
    constexpr std::size_t kLane = 2;
    std::vector<std::string> log;
    const auto shipped = computedWithLog([](CRoom&) {}, log);
    const auto moved = computedWithLog([](CRoom& room) { room.m_workSystems[kLane].m_cameraPosition.y += 24.75; }, log);
    const CWorkSystem& before = shipped->m_rooms[0].m_workSystems[kCarriageway];
    const CRoom& room = moved->m_rooms[0];
    const CWorkSystem& lane = room.m_workSystems[kLane];
    const CWorkSystem& after = room.m_workSystems[kCarriageway];
    EXPECT_TRUE(CPointCalc::IsNotComputed(lane.m_longitudinalUniformity));
    EXPECT_TRUE(CPointCalc::IsNotComputed(lane.m_thresholdIncrement));
    // The sample's lane shares its carriageway's points and observer: without it the carriageway reads as before.
    EXPECT_NEAR(after.m_avg[CWorkSystem::kSlotRoadLuminance], before.m_avg[CWorkSystem::kSlotRoadLuminance], 1e-9);
    EXPECT_NEAR(after.m_min[CWorkSystem::kSlotRoadLuminance], before.m_min[CWorkSystem::kSlotRoadLuminance], 1e-9);
    EXPECT_NEAR(after.m_uniformity, before.m_uniformity, 1e-9);
    EXPECT_TRUE(CPointCalc::IsNotComputed(after.m_longitudinalUniformity)) << after.m_longitudinalUniformity;
    EXPECT_TRUE(CPointCalc::IsNotComputed(after.m_thresholdIncrement)) << after.m_thresholdIncrement;
    EXPECT_TRUE(logHasLine(log, "Jízdní pás " + after.m_name + " nebere nic z jízdního pruhu " + lane.m_name
        + ", jehož směr vozovky nelze určit (viz výše): Ul a prahový přírůstek TI jízdního pásu se nepočítají."))
        << ::testing::PrintToString(log);
    // The summary line, the plan, the print and the report take these figures from one place.
    const RoadFigures figures = roadFigures(AreaResults::of(room, after).value());
    EXPECT_EQ(figures.ul.text, "–");
    EXPECT_EQ(figures.ti.text, "–");
}

// The log and the figures tell the same: a carriageway whose observer stands on it takes its Ul from its lane, and
// its TI too where its lane computes one and it would add none of its own; the log's line says just what the
// summary shows, whichever fields ask for TI, and what is not computed reads "–".
TEST(RoadSampleRun, TheLogAndTheSummaryTellTheSameOfACarriagewayWithoutADirection)
{
    constexpr std::size_t kCarriageway = 0;
    constexpr std::size_t kLane = 2;
    const std::string ulFromLanes = "Ul jízdního pásu udávají jeho jízdní pruhy, jeho prahový přírůstek TI se nepočítá.";
    const std::string bothFromLanes = "Ul a prahový přírůstek TI jízdního pásu udávají jeho jízdní pruhy.";
    struct Case {
        const char* name;
        std::int32_t carriagewayTi;
        std::int32_t laneTi;
        bool tiShown;
        const std::string& line;
    };
    const Case cases[] = { { "TI asked of both", 1, 1, false, ulFromLanes },
        { "TI asked of the carriageway, as shipped", 1, 0, false, ulFromLanes },
        { "TI asked of neither", 0, 0, false, ulFromLanes },
        { "TI asked of the lane", 0, 1, true, bothFromLanes } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        const auto doc = computedWithLog(
            [&c](CRoom& room) {
                CWorkSystem& field = room.m_workSystems[kCarriageway];
                // A quarter of the way into the field: its centre ahead along the road, yet the observer on the field.
                field.m_cameraPosition = field.PointPosition(field.m_count1 / 4, field.m_count2 / 4);
                field.m_tiFlag = c.carriagewayTi;
                room.m_workSystems[kLane].m_tiFlag = c.laneTi;
            },
            log);
        const CRoom& room = doc->m_rooms[0];
        const CWorkSystem& carriageway = room.m_workSystems[kCarriageway];
        const std::string line = "Směr vozovky plochy " + carriageway.m_name
            + " nelze určit: její pozorovatel stojí na ní, ne před ní ani za ní.";
        EXPECT_TRUE(std::ranges::any_of(log, [&](const std::string& l) {
            return l.find(line + " Její pozorovatel musí stát na ose vozovky") != std::string::npos
                && l.ends_with(c.line);
        })) << ::testing::PrintToString(log);
        EXPECT_FALSE(logHasLine(log, "Ul a prahový přírůstek TI se nepočítají."));
        const RoadFigures figures = roadFigures(AreaResults::of(room, carriageway).value());
        const RoadFigures lane = roadFigures(AreaResults::of(room, room.m_workSystems[kLane]).value());
        EXPECT_NE(figures.ul.text, "–");
        EXPECT_EQ(figures.ul.text, lane.ul.text);
        EXPECT_EQ(figures.ti.text, c.tiShown ? lane.ti.text : "–");
        EXPECT_EQ(figures.ti.text == "–", !c.tiShown);
    }
}

// The sample turned to run along y, its road fields drawn with the area dialog's "Horizontální" points: the first
// step along x, the second along y, so each field lists the road across and its observer, 60 m before it on his
// lane's axis, stands before it along its second step. Ul and TI read "–" (the road runs along the first step);
// the line tells how to list the field along the road and never sends the observer elsewhere; it says what the
// summary shows.
TEST(RoadSampleRun, ARoadAlongYDrawnWithTheDialogsHorizontalPointsIsToldHowToListIt)
{
    const auto shipped = calculatedRoadSample();
    std::vector<std::string> log;
    const auto doc = computedWithLog(
        [](CRoom& room) {
            CKzevDoc turned;
            turned.m_rooms = { room };
            turnRoad(turned, 90.0);
            room = turned.m_rooms[0];
            for (CWorkSystem& area : room.m_workSystems) {
                // The steps turned: the first along +y, the second along -x. Listed from the corner of least x and y.
                const CVector last2 = area.m_origin + static_cast<double>(area.m_count2 - 1) * area.m_step2;
                area.m_origin = { last2.x, area.m_origin.y, area.m_origin.z };
                const CVector along = area.m_step1;
                area.m_step1 = -1.0 * area.m_step2;
                area.m_step2 = along;
                std::swap(area.m_count1, area.m_count2);
            }
        },
        log);
    const CRoom& room = doc->m_rooms[0];
    const std::string across = " nelze určit: její pozorovatel stojí před plochou nebo za ní ve směru její druhé "
                               "rozteče bodů, hledí tedy napříč první roztečí bodů (vozovka vede ve směru první rozteče "
                               "bodů plochy). Vede-li vozovka ve směru druhé rozteče, zadejte body plochy podél vozovky "
                               "(v dialogu plochy rovina „Obecná“, „Rozteč 1“ podél vozovky); vede-li ve směru první, "
                               "stojí pozorovatel vedle vozovky a patří na její osu, obvykle 60 m před plochu. ";
    int rated = 0;
    for (std::size_t k = 0; k < room.m_workSystems.size(); ++k) {
        const CWorkSystem& field = room.m_workSystems[k];
        if (field.m_quantityCode != 141)
            continue;
        ++rated;
        SCOPED_TRACE(field.m_name);
        EXPECT_GT(field.m_step1.x, 0.0);
        EXPECT_GT(field.m_step2.y, 0.0);
        const CWorkSystem& before = shipped->m_rooms[0].m_workSystems[k];
        const double lav = before.m_avg[CWorkSystem::kSlotRoadLuminance];
        EXPECT_NEAR(field.m_avg[CWorkSystem::kSlotRoadLuminance], lav, 1e-3 * lav);
        EXPECT_NEAR(field.m_uniformity, before.m_uniformity, 1e-3);
        const RoadFigures figures = roadFigures(AreaResults::of(room, field).value());
        EXPECT_EQ(figures.ul.text, "–");
        EXPECT_EQ(figures.ti.text, "–");
        EXPECT_TRUE(logHasLine(log, "Směr vozovky plochy " + field.m_name + across
            + "Ul a prahový přírůstek TI se nepočítají."))
            << ::testing::PrintToString(log);
    }
    EXPECT_EQ(rated, 4);
    EXPECT_FALSE(logHasLine(log, "musí stát")) << ::testing::PrintToString(log);
}

// Luminaires elsewhere in the room leave the road's direction to its observers: a pair across the road at a
// crossing 60 m past the field (x 164.54, y 2.5 and 12), or a system of three across it 200 m away, switched off.
// Nor does one that lights nothing of the road set its driver back: a 20 m mast 100 or 400 m beside the field,
// not seen from the road, leaves the sample's own figures.
TEST(RoadSampleRun, LuminairesElsewhereInTheRoomLeaveTheRoadItsFigures)
{
    struct Case {
        const char* name;
        CVector origin;
        int across;
        int switchedOff;
        // By hand (own geometry, own interpolation of the luminaire's table, the CIE R3 r-table), driving along +x.
        double ul;
        double ti;
    };
    const Case cases[] = { { "a pair across at a crossing 60 m past the field", { 164.5417, 2.5, 12.0 }, 2, 0, 0.869,
                               8.165 },
        { "three across, switched off, 200 m past the field", { 304.5417, 2.5, 12.0 }, 3, 1, 0.833, 8.394 },
        { "a 20 m mast 100 m beside the field", { 88.5, 102.5, 20.0 }, 1, 0, 0.833, 8.394 },
        { "a 20 m mast 400 m beside the field", { 88.5, 402.5, 20.0 }, 1, 0, 0.833, 8.394 } };
    const auto shipped = calculatedRoadSample();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = calculatedRoadSample([&c](CKzevDoc& d) {
            CRoom& room = d.m_rooms[0];
            CLampSystem across = room.m_lampSystems[0];
            across.m_origin = c.origin;
            across.m_pitch1 = { 0.0, 9.5, 0.0 };
            across.m_count1 = c.across;
            across.m_pitch2 = { 0.0, 0.0, 0.0 };
            across.m_count2 = 1;
            across.m_switchedOff = c.switchedOff;
            layOutRegularLuminaires(across, room.m_modes.size());
            room.m_lampSystems.push_back(across);
            // The room as high as the mast.
            room.m_height = std::max(room.m_height, c.origin.z);
        });
        if (c.origin.z > 12.0) {
            // Every figure as without it.
            for (std::size_t k = 0; k < doc->m_rooms[0].m_workSystems.size(); ++k) {
                const CWorkSystem& field = doc->m_rooms[0].m_workSystems[k];
                const CWorkSystem& before = shipped->m_rooms[0].m_workSystems[k];
                if (field.m_quantityCode != 141)
                    continue;
                SCOPED_TRACE(field.m_name);
                // The mast 100 m off still sends the road a little light: 0.05 % of its luminance at most.
                const double lav = before.m_avg[CWorkSystem::kSlotRoadLuminance];
                EXPECT_NEAR(field.m_avg[CWorkSystem::kSlotRoadLuminance], lav, 1e-3 * lav);
                EXPECT_NEAR(field.m_uniformity, before.m_uniformity, 1e-3);
                EXPECT_NEAR(field.m_longitudinalUniformity, before.m_longitudinalUniformity, 1e-3);
                EXPECT_NEAR(field.m_thresholdIncrement, before.m_thresholdIncrement, 1e-3 * before.m_thresholdIncrement);
            }
        }
        int rated = 0;
        for (const CWorkSystem& field : doc->m_rooms[0].m_workSystems) {
            if (field.m_quantityCode != 141 || field.m_drivingDirection != 1)
                continue;
            ++rated;
            EXPECT_NEAR(field.m_longitudinalUniformity, c.ul, c.ul * 0.01) << field.m_name;
            EXPECT_NEAR(field.m_thresholdIncrement, c.ti, c.ti * 0.01) << field.m_name;
        }
        EXPECT_EQ(rated, 2);
    }
}

// The sample's road designed anew with one carriageway of `lanes` lanes of 3.5 m at `spacing`, wider than the
// spacing: the roadway set-up puts each lane's observer 60 m before the field in the lane's centre. However wide
// the carriageway (11 lanes see its far corner 31 degrees off their line), every lane and the carriageway get Ul
// and TI.
TEST(RoadSampleRun, ACarriagewayWiderThanTheSpacingGetsUlAndTi)
{
    struct Case {
        int lanes;
        double spacing;
        // By hand, lane 1 (own geometry, own interpolation of the luminaire's table, the CIE R3 r-table, the
        // maintenance factor 0.7858 of the sample; the eye 28.875 m plus half a row step before each row in the
        // lane's centre, the row continued 500 m either way).
        double lav;
        double ul;
        double ti;
    };
    const Case cases[] = { { 4, 12.0, 3.812, 0.849, 14.65 }, { 3, 10.0, 5.091, 0.821, 13.41 },
        { 5, 15.0, 2.782, 0.891, 15.66 }, { 8, 35.0, 0.8573, 0.8322, 23.98 }, { 11, 35.0, 0.6312, 0.8322, 30.63 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lanes) + " lanes at " + std::to_string(c.spacing) + " m");
        std::vector<std::string> log;
        const auto doc = computedWithLog(
            [&c](CRoom& room) {
                RoadDesign design = roadDesignOf(room);
                design.lanesLeftToRight = c.lanes;
                design.lanesRightToLeft = 0;
                design.luminaireSpacing = c.spacing;
                applyRoadDesign(room, design);
            },
            log);
        EXPECT_FALSE(logHasLine(log, "Směr vozovky plochy")) << ::testing::PrintToString(log);
        const CRoom& room = doc->m_rooms[0];
        ASSERT_EQ(roadLanePairs(room).size(), static_cast<std::size_t>(c.lanes));
        std::vector<std::size_t> fields { 0 };
        for (const auto& [lane, carriageway] : roadLanePairs(room))
            fields.push_back(lane);
        for (const std::size_t k : fields) {
            const CWorkSystem& field = room.m_workSystems[k];
            SCOPED_TRACE(field.m_name);
            const RoadFigures figures = roadFigures(AreaResults::of(room, field).value());
            EXPECT_NE(figures.ul.text, "–");
            EXPECT_NE(figures.ti.text, "–");
            EXPECT_GT(field.m_longitudinalUniformity, 0.3);
            EXPECT_LE(field.m_longitudinalUniformity, 1.0);
            // The lanes far from the row see its luminaires far off their line of sight: TI below 2 % by lane 6.
            EXPECT_GT(field.m_thresholdIncrement, k == fields[0] || k == fields[1] ? 2.0 : 0.0);
            EXPECT_LT(field.m_thresholdIncrement, 40.0);
        }
        const CWorkSystem& lane = room.m_workSystems[roadLanePairs(room).front().first];
        EXPECT_NEAR(lane.m_avg[CWorkSystem::kSlotRoadLuminance], c.lav, 0.01 * c.lav);
        EXPECT_NEAR(lane.m_longitudinalUniformity, c.ul, 0.01 * c.ul);
        EXPECT_NEAR(lane.m_thresholdIncrement, c.ti, 0.01 * c.ti);
    }
}

// The road in a project of interior or outdoor spaces: its fields get their luminance and U0, while the threshold
// increment, a figure of road projects, reads "–" rather than a 0 that nothing computed.
TEST(RoadSampleRun, ARoadOutsideARoadProjectShowsNoThresholdIncrement)
{
    for (const std::int32_t type : { 0, 1 }) {
        SCOPED_TRACE(type);
        const auto doc = calculatedRoadSample([type](CKzevDoc& d) { d.m_projectType = type; });
        const CRoom& room = doc->m_rooms[0];
        int rated = 0;
        for (const CWorkSystem& field : room.m_workSystems) {
            if (field.m_quantityCode != 141)
                continue;
            ++rated;
            SCOPED_TRACE(field.m_name);
            const AreaResults results = AreaResults::of(room, field).value();
            EXPECT_GT(field.m_avg[CWorkSystem::kSlotRoadLuminance], 1.0);
            EXPECT_NE(roadFigures(results).u0.text, "–");
            EXPECT_EQ(roadFigures(results).ti.text, "–");
            const std::string line = resultSummaryLine(results, type);
            EXPECT_NE(line.find("TIMax: –"), std::string::npos) << line;
        }
        EXPECT_EQ(rated, 4);
    }
}

} // namespace
} // namespace kzev::test
