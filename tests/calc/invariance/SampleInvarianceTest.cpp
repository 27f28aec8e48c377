// The same lighting put another way gives the same figures: every shipped
// sample turned, mirrored, moved, listed in another order, split, edited and
// undone, copied and pasted, saved and reopened, copied as a room and
// computed on one thread, each compared figure by figure with the sample.

#include "FigureMatch.h"
#include "PlanMap.h"

#include "calc/AreaSummary.h"
#include "calc/CalculationRun.h"
#include "calc/MaintenanceFactor.h"
#include "calc/RoadPasses.h"
#include "data/DataFolder.h"
#include "model/CKzevDoc.h"
#include "model/LampSystemSplit.h"
#include "model/ObjectClipboard.h"
#include "model/ProjectObjects.h"
#include "model/RegularLayout.h"
#include "platform/DataLocation.h"
#include "platform/ProfileStore.h"
#include "support/FakeServices.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kzev::test {
namespace {

// Reflected light is gathered bounce after bounce, each surface in its turn taking the light the
// surfaces before it in the list already have and the others the light of the bounce before. The
// list follows the room's axes (walls from the room's corner, ceiling, floor, the obstacles'
// faces), so a room turned or mirrored takes its surfaces in another order, and the light the
// last bounce leaves untaken comes out a little differently: up to 2.3 % on an element of a wall
// of the office, less on the areas.
constexpr double kReflectedTolerance = 0.03;

struct Sample {
    const char* file;
};

std::unique_ptr<CKzevDoc> opened(const Sample& sample, bool directOnly)
{
    auto doc = std::make_unique<CKzevDoc>();
    doc->m_saveBeforeCalc = 0;
    EXPECT_TRUE(doc->OnOpenDocument(shippedData() / sample.file));
    // The figures the sample keeps are computed anew, as for every variant.
    for (CRoom& room : doc->m_rooms) {
        room.InvalidateResults();
        if (directOnly)
            room.m_reflectedComponent = 0;
    }
    return doc;
}

CalcOutcome compute(CKzevDoc& doc, int room)
{
    CalcRunHooks hooks;
    addRoadPasses(hooks, doc.m_luminaires, doc.m_lamps, shippedData());
    LuminaireLists lists { doc.m_luminaires, doc.m_lamps, doc.m_blockPrefix, doc.m_legendKeys, doc.m_legendNames,
        doc.m_manufacturerNumbers, doc.m_manufacturerNames };
    CalculationRun run(doc, lists, hooks);
    run.m_dataFolder = shippedData();
    return run.runRoom(room);
}

/** How a variant is made and how its room answers the sample's. */
struct Variant {
    std::string name;
    // Describes the sample's lighting another way; returns how the variant's first room corresponds.
    std::function<Correspondence(CKzevDoc&)> make;
    // Computes the variant's room; by default on the threads the run takes.
    std::function<CalcOutcome(CKzevDoc&, int)> run = compute;
    // Which room of the variant is the sample's.
    int room = 0;
};

Correspondence mapped(CKzevDoc& doc, const std::function<PlanMap(const CRoom&)>& how)
{
    CRoom& room = doc.m_rooms.at(0);
    const PlanMap map = how(room);
    mapRoom(room, map);
    return { map };
}

// Projects in national grid coordinates lie hundreds of kilometres from the origin.
Correspondence movedBy(CKzevDoc& doc, const CVector& offset)
{
    CRoom& room = doc.m_rooms.at(0);
    room.m_origin = room.m_origin + offset;
    room.InvalidateResults();
    return {};
}

std::size_t reversed(std::size_t i, std::size_t count) { return count - 1 - i; }

// The areas whose place in the list is their role: a road's carriageways, then their lanes.
std::size_t placedAreas(const CKzevDoc& doc, const CRoom& room)
{
    if (static_cast<ProjectType>(doc.m_projectType) != ProjectType::Roads)
        return 0;
    const auto fields = static_cast<std::size_t>(2 + std::max(room.m_roadLanes1, 0) + std::max(room.m_roadLanes2, 0));
    return std::min(fields, room.m_workSystems.size());
}

// Every list of the room the other way round: luminaires, lamp systems, obstacle systems, areas (but a road's
// fields, whose places name them), modes.
Correspondence reordered(CKzevDoc& doc)
{
    CRoom& room = doc.m_rooms.at(0);
    const std::size_t placed = placedAreas(doc, room);
    const std::size_t areas = room.m_workSystems.size();
    const std::size_t modes = room.m_modes.size();
    for (CLampSystem& system : room.m_lampSystems) {
        describeFromOtherCorner(system);
        for (COneLampSystem& one : system.m_luminaires)
            std::reverse(one.m_modeFactors.begin(), one.m_modeFactors.end());
    }
    std::reverse(room.m_lampSystems.begin(), room.m_lampSystems.end());
    std::reverse(room.m_obstacleSystems.begin(), room.m_obstacleSystems.end());
    const auto areaOf = [placed, areas](std::size_t i) { return i < placed ? i : placed + reversed(i - placed, areas - placed); };
    std::reverse(room.m_workSystems.begin() + static_cast<std::ptrdiff_t>(placed), room.m_workSystems.end());
    for (CWorkSystem& area : room.m_workSystems) {
        area.m_modeIndex = static_cast<std::int32_t>(reversed(static_cast<std::size_t>(area.m_modeIndex), modes));
        if (area.m_boundArea >= 0 && static_cast<std::size_t>(area.m_boundArea) < areas)
            area.m_boundArea = static_cast<std::int32_t>(areaOf(static_cast<std::size_t>(area.m_boundArea)));
    }
    std::reverse(room.m_modes.begin(), room.m_modes.end());
    for (CLampState& mode : room.m_modes)
        mode.m_surfaces.clear();
    room.InvalidateResults();
    Correspondence c;
    c.area = areaOf;
    c.mode = [modes](std::size_t i) { return reversed(i, modes); };
    return c;
}

// Each regular lamp system split with the model's command, the parts in its place.
Correspondence split(CKzevDoc& doc, SplitDirection direction)
{
    CRoom& room = doc.m_rooms.at(0);
    std::vector<CLampSystem> systems;
    for (int k = 0; k < static_cast<int>(room.m_lampSystems.size()); ++k) {
        const LampSystemSplit parts = splitLampSystem(room, k, direction);
        EXPECT_TRUE(parts.refusal.empty()) << parts.refusal;
        if (parts.parts.empty())
            systems.push_back(room.m_lampSystems[static_cast<std::size_t>(k)]);
        systems.insert(systems.end(), parts.parts.begin(), parts.parts.end());
    }
    room.m_lampSystems = systems;
    room.InvalidateResults();
    Correspondence correspondence;
    // A column of a road's row has no pitch along the road to continue TI's row by.
    correspondence.rowContinuedAlike = direction == SplitDirection::Rows;
    return correspondence;
}

// Each regular lamp system whose longer count divides by `parts` cut along that step into `parts` systems laid one
// after another, each with the system's pitches and its luminaires as they stood: a road's row described as
// several systems.
Correspondence cutAlongRow(CKzevDoc& doc, int parts)
{
    CRoom& room = doc.m_rooms.at(0);
    std::vector<CLampSystem> systems;
    for (const CLampSystem& system : room.m_lampSystems) {
        const bool alongFirst = system.m_count1 >= system.m_count2;
        const int count = alongFirst ? system.m_count1 : system.m_count2;
        const auto luminaires = static_cast<std::size_t>(system.m_count1) * static_cast<std::size_t>(system.m_count2);
        if (system.m_nonRegular != 0 || count < parts || count % parts != 0 || system.m_luminaires.size() != luminaires) {
            systems.push_back(system);
            continue;
        }
        const int each = count / parts;
        for (int part = 0; part < parts; ++part) {
            CLampSystem cut = system;
            const CVector& step = alongFirst ? system.m_pitch1 : system.m_pitch2;
            cut.m_origin = system.m_origin + static_cast<double>(part * each) * step;
            (alongFirst ? cut.m_count1 : cut.m_count2) = each;
            cut.m_luminaires.clear();
            for (int i = 0; i < cut.m_count1; ++i) {
                for (int j = 0; j < cut.m_count2; ++j) {
                    const int i0 = alongFirst ? i + part * each : i;
                    const int j0 = alongFirst ? j : j + part * each;
                    cut.m_luminaires.push_back(
                        system.m_luminaires[static_cast<std::size_t>(i0 * system.m_count2 + j0)]);
                }
            }
            cut.m_bindingType = -1;
            cut.m_sourceSystem = -1;
            systems.push_back(cut);
        }
    }
    room.m_lampSystems = systems;
    room.InvalidateResults();
    return {};
}

// A lamp system moved and turned, then the move undone as the lamp-system pages undo it.
Correspondence editUndone(CKzevDoc& doc)
{
    CRoom& room = doc.m_rooms.at(0);
    doc.PushUndo(room);
    CLampSystem& system = room.m_lampSystems.at(0);
    system.m_origin.x += 0.5;
    for (COneLampSystem& one : system.m_luminaires) {
        one.m_position.x += 0.5;
        one.m_c0Axis = CVector { 0.0, 1.0, 0.0 };
    }
    room.InvalidateResults();
    const CUndoData* step = doc.m_undo.stepBack();
    EXPECT_NE(step, nullptr);
    if (step)
        room.m_lampSystems = step->m_lampSystems;
    room.InvalidateResults();
    return {};
}

// Every lamp system, area and obstacle system copied to the object clipboard and pasted in place of itself.
Correspondence copiedAndPasted(CKzevDoc& doc)
{
    CRoom& room = doc.m_rooms.at(0);
    std::vector<std::vector<std::uint8_t>> payloads;
    for (const CLampSystem& s : room.m_lampSystems)
        payloads.push_back(encodeClipboardObject(s));
    for (const CWorkSystem& a : room.m_workSystems)
        payloads.push_back(encodeClipboardObject(a));
    for (const CXSystem& x : room.m_obstacleSystems)
        payloads.push_back(encodeClipboardObject(x));
    room.m_lampSystems.clear();
    room.m_workSystems.clear();
    room.m_obstacleSystems.clear();
    for (const auto& payload : payloads) {
        DecodedClipboard decoded = decodeClipboardObject(payload);
        EXPECT_TRUE(decoded.object.has_value()) << decoded.refusal;
        if (decoded.object) {
            EXPECT_TRUE(pasteClipboardObject(doc, 0, std::move(*decoded.object)).has_value());
        }
    }
    return {};
}

// Each regular lamp system with its steps listed the other way round: the second pitch first, its luminaires
// listed in that order, each as it stood.
Correspondence stepsSwapped(CKzevDoc& doc)
{
    CRoom& room = doc.m_rooms.at(0);
    for (CLampSystem& system : room.m_lampSystems) {
        const auto count1 = static_cast<std::size_t>(std::max(system.m_count1, 0));
        const auto count2 = static_cast<std::size_t>(std::max(system.m_count2, 0));
        if (system.m_nonRegular != 0 || system.m_luminaires.size() != count1 * count2)
            continue;
        std::vector<COneLampSystem> listed(system.m_luminaires.size());
        for (std::size_t i = 0; i < count1; ++i) {
            for (std::size_t j = 0; j < count2; ++j)
                listed[j * count1 + i] = system.m_luminaires[i * count2 + j];
        }
        system.m_luminaires = listed;
        std::swap(system.m_pitch1, system.m_pitch2);
        std::swap(system.m_count1, system.m_count2);
    }
    room.InvalidateResults();
    return {};
}

// The lamp systems' own axes turned a quarter about the vertical, each luminaire aimed as it was: the
// luminaires' own aims are what light.
Correspondence aimedByEachLuminaire(CKzevDoc& doc)
{
    CRoom& room = doc.m_rooms.at(0);
    for (CLampSystem& system : room.m_lampSystems)
        system.m_c0Axis = CVector { -system.m_c0Axis.y, system.m_c0Axis.x, system.m_c0Axis.z };
    room.InvalidateResults();
    return {};
}

// Lamp systems switched off far beyond the room, 200 m and 300 m along x (past a road's field): one of three
// luminaires across, one of five along y, as a crossing road's row.
Correspondence darkSystemsFarOff(CKzevDoc& doc)
{
    CRoom& room = doc.m_rooms.at(0);
    const CLampSystem first = room.m_lampSystems.at(0);
    for (const auto& [x, pitch, count] : { std::tuple { 200.0, CVector { 0.0, 4.0, 0.0 }, 3 },
             std::tuple { 300.0, CVector { 0.0, 10.0, 0.0 }, 5 } }) {
        CLampSystem far = first;
        far.m_origin = CVector { room.m_length + x, 0.0, first.m_origin.z };
        far.m_pitch1 = pitch;
        far.m_count1 = count;
        far.m_pitch2 = CVector { 0.0, 0.0, 0.0 };
        far.m_count2 = 1;
        far.m_nonRegular = 0;
        far.m_switchedOff = 1;
        far.m_bindingType = -1;
        far.m_sourceSystem = -1;
        far.m_name += "-far";
        layOutRegularLuminaires(far, room.m_modes.size());
        room.m_lampSystems.push_back(far);
    }
    room.InvalidateResults();
    return {};
}

std::vector<Variant> variants()
{
    std::vector<Variant> list;
    for (int turns = 1; turns <= 3; ++turns) {
        list.push_back({ "turned by " + std::to_string(90 * turns) + "°", [turns](CKzevDoc& doc) {
                            return mapped(doc, [turns](const CRoom& r) { return quarterTurns(turns, r.m_length, r.m_width); });
                        } });
    }
    list.push_back({ "mirrored", [](CKzevDoc& doc) {
                        return mapped(doc, [](const CRoom& r) { return mirroredAlongX(r.m_length); });
                    } });
    list.push_back({ "moved by 700 km", [](CKzevDoc& doc) { return movedBy(doc, { -700000.0, -1100000.0, 0.0 }); } });
    list.push_back({ "moved by 1,100 km", [](CKzevDoc& doc) { return movedBy(doc, { 1100000.0, 700000.0, 250.0 }); } });
    list.push_back({ "every list reversed", reordered });
    list.push_back({ "split into columns", [](CKzevDoc& doc) { return split(doc, SplitDirection::Columns); } });
    list.push_back({ "split into rows", [](CKzevDoc& doc) { return split(doc, SplitDirection::Rows); } });
    list.push_back({ "rows cut into two systems", [](CKzevDoc& doc) { return cutAlongRow(doc, 2); } });
    list.push_back({ "rows cut into three systems", [](CKzevDoc& doc) { return cutAlongRow(doc, 3); } });
    list.push_back({ "steps listed the other way", stepsSwapped });
    list.push_back({ "aimed by each luminaire, not by its system", aimedByEachLuminaire });
    list.push_back({ "dark lamp systems far off", darkSystemsFarOff });
    list.push_back({ "an edit undone", editUndone });
    list.push_back({ "copied and pasted", copiedAndPasted });
    list.push_back({ "saved and reopened", [](CKzevDoc& doc) {
                        const ScratchFolder folder("kzev-invariance");
                        const auto path = folder.path() / "saved.kzv";
                        EXPECT_TRUE(doc.OnSaveDocument(path));
                        EXPECT_TRUE(doc.OnOpenDocument(path));
                        doc.m_saveBeforeCalc = 0;
                        return Correspondence {};
                    } });
    Variant copy { "the room copied", [](CKzevDoc& doc) {
                      EXPECT_EQ(newRoom(doc, 0, true), std::optional<int>(1));
                      return Correspondence {};
                  } };
    copy.room = 1;
    list.push_back(copy);
    Variant single { "one thread", [](CKzevDoc&) { return Correspondence {}; } };
    single.run = [](CKzevDoc& doc, int room) {
        tbb::task_arena one(1);
        return one.execute([&] { return compute(doc, room); });
    };
    list.push_back(single);
    return list;
}

class SampleInvariance : public ::testing::TestWithParam<Sample> {
protected:
    void SetUp() override { installProfileStore(std::make_unique<MemoryProfileStore>()); }

    FakeServices m_services;
    ScopedDataLocation m_location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
};

// Every variant against the sample, both computed with the sample's reflected light or, with directOnly,
// without it, so that every figure derived from the direct light is held to the last digits too.
void compareVariants(const Sample& sample, bool directOnly)
{
    const auto base = opened(sample, directOnly);
    ASSERT_EQ(compute(*base, 0), CalcOutcome::Completed);
    const CRoom& room = base->m_rooms.at(0);
    const bool reflects = room.m_reflectedComponent != 0 && room.m_iterations > 0;
    const Tolerances tolerances { 1e-9, reflects ? kReflectedTolerance : 1e-9 };
    for (const Variant& variant : variants()) {
        SCOPED_TRACE(variant.name);
        const auto doc = opened(sample, directOnly);
        const Correspondence correspondence = variant.make(*doc);
        ASSERT_EQ(variant.run(*doc, variant.room), CalcOutcome::Completed);
        const Findings findings
            = compareRooms(room, doc->m_rooms.at(static_cast<std::size_t>(variant.room)), correspondence, tolerances);
        EXPECT_GT(findings.compared, 100u);
        EXPECT_EQ(findings.off, 0u) << sample.file << (directOnly ? " (direct light alone)" : "") << ", "
                                    << variant.name << ": " << findings.report();
    }
}

TEST_P(SampleInvariance, EveryFigureStaysWhateverWayTheLightingIsDescribed)
{
    compareVariants(GetParam(), false);
}

TEST_P(SampleInvariance, EveryFigureOfTheDirectLightStaysToTheLastDigits)
{
    compareVariants(GetParam(), true);
}

// Checks every area's TI of the variant against the same road's with its lamp systems taken as drawn;
// returns how many of those glare.
std::size_t glaringAlike(const CKzevDoc& drawn, const CKzevDoc& variant)
{
    const auto& expected = drawn.m_rooms.at(0).m_workSystems;
    const auto& computed = variant.m_rooms.at(0).m_workSystems;
    EXPECT_EQ(expected.size(), computed.size());
    std::size_t glaring = 0;
    for (std::size_t a = 0; a < std::min(expected.size(), computed.size()); ++a) {
        EXPECT_NEAR(computed[a].m_thresholdIncrement, expected[a].m_thresholdIncrement,
            1e-9 * std::fabs(expected[a].m_thresholdIncrement))
            << expected[a].m_name;
        glaring += expected[a].m_thresholdIncrement > 0.0 ? 1 : 0;
    }
    return glaring;
}

// The road split into columns has the TI of the road whose lamp systems are taken as drawn, their
// row not continued beyond the field, and all its other figures are held above.
TEST_F(SampleInvariance, TheRoadSplitIntoColumnsGlaresAsItsLuminairesDrawn)
{
    const Sample road { "Vzor-silnice.kzv" };
    const auto drawn = opened(road, true);
    for (CLampSystem& system : drawn->m_rooms.at(0).m_lampSystems)
        system.m_nonRegular = 1;
    ASSERT_EQ(compute(*drawn, 0), CalcOutcome::Completed);
    const auto columns = opened(road, true);
    split(*columns, SplitDirection::Columns);
    ASSERT_EQ(compute(*columns, 0), CalcOutcome::Completed);
    EXPECT_GT(glaringAlike(*drawn, *columns), 0u);
}

// The road given a second row opposite the first, in the same lamp system, then split into columns: a system
// of two luminaires across the road for each place along it. Every figure stays, Ul too; TI is that of the
// luminaires as drawn, none of the columns having a row along the road to continue.
TEST_F(SampleInvariance, TheTwoSidedRoadSplitIntoColumnsKeepsItsFiguresAndGlaresAsDrawn)
{
    const auto twoSided = [](bool drawn) {
        auto doc = opened(Sample { "Vzor-silnice.kzv" }, true);
        CRoom& room = doc->m_rooms.at(0);
        for (CLampSystem& system : room.m_lampSystems) {
            system.m_pitch2 = CVector { 0.0, 9.0, 0.0 };
            system.m_count2 = 2;
            layOutRegularLuminaires(system, room.m_modes.size());
            system.m_nonRegular = drawn ? 1 : 0;
        }
        return doc;
    };
    const auto whole = twoSided(false);
    ASSERT_EQ(compute(*whole, 0), CalcOutcome::Completed);
    const auto columns = twoSided(false);
    const Correspondence correspondence = split(*columns, SplitDirection::Columns);
    ASSERT_EQ(compute(*columns, 0), CalcOutcome::Completed);
    const Findings findings = compareRooms(whole->m_rooms.at(0), columns->m_rooms.at(0), correspondence, Tolerances {});
    EXPECT_GT(findings.compared, 100u);
    EXPECT_EQ(findings.off, 0u) << findings.report();
    const auto drawn = twoSided(true);
    ASSERT_EQ(compute(*drawn, 0), CalcOutcome::Completed);
    EXPECT_GT(glaringAlike(*drawn, *columns), 0u);
}

// The road's row lengthened by a copy of its lamp system pasted and shifted by the row's length glares as the
// same twelve luminaires in one system: every figure, TI too, is the one system's.
TEST_F(SampleInvariance, TheRoadLengthenedByAPastedCopyIsTheRoadOfOneLongerRow)
{
    const auto lengthened = [](bool pasted) {
        auto doc = opened(Sample { "Vzor-silnice.kzv" }, true);
        CRoom& room = doc->m_rooms.at(0);
        for (CWorkSystem& area : room.m_workSystems)
            area.m_tiFlag = area.m_quantityCode == 141 ? 1 : 0;
        const CLampSystem first = room.m_lampSystems.at(0);
        const bool alongFirst = first.m_count1 >= first.m_count2;
        const int count = alongFirst ? first.m_count1 : first.m_count2;
        const CVector step = alongFirst ? first.m_pitch1 : first.m_pitch2;
        if (pasted) {
            DecodedClipboard decoded = decodeClipboardObject(encodeClipboardObject(first));
            EXPECT_TRUE(decoded.object.has_value()) << decoded.refusal;
            const std::optional<int> at = pasteClipboardObject(*doc, 0, std::move(*decoded.object));
            EXPECT_TRUE(at.has_value());
            CLampSystem& copy = room.m_lampSystems.at(static_cast<std::size_t>(*at));
            copy.m_origin = copy.m_origin + static_cast<double>(count) * step;
            layOutRegularLuminaires(copy, room.m_modes.size());
        } else {
            CLampSystem& system = room.m_lampSystems.at(0);
            (alongFirst ? system.m_count1 : system.m_count2) = 2 * count;
            layOutRegularLuminaires(system, room.m_modes.size());
        }
        room.InvalidateResults();
        EXPECT_EQ(compute(*doc, 0), CalcOutcome::Completed);
        return doc;
    };
    const auto one = lengthened(false);
    const auto two = lengthened(true);
    const Findings findings = compareRooms(one->m_rooms.at(0), two->m_rooms.at(0), Correspondence {}, Tolerances {});
    EXPECT_GT(findings.compared, 100u);
    EXPECT_EQ(findings.off, 0u) << findings.report();
    EXPECT_GT(glaringAlike(*one, *two), 0u);
}

// Each road field's observer moved across the road level with the field's centre, near or far: he stands before
// the field along its second step, on a road the field would list across, and the field gets no figure of its
// observer, never one computed across the road.
TEST_F(SampleInvariance, AnObserverAcrossTheRoadGivesNoFigureHoweverFarOff)
{
    for (const double aside : { 20.0, 35.0, 100.0 }) {
        auto doc = opened(Sample { "Vzor-silnice.kzv" }, true);
        CRoom& room = doc->m_rooms.at(0);
        for (std::size_t k = 0; k < room.m_workSystems.size(); ++k) {
            CWorkSystem& moved = room.m_workSystems[k];
            if (moved.m_quantityCode != 141)
                continue;
            SCOPED_TRACE(moved.m_name + ", " + std::to_string(aside) + " m aside");
            auto variant = opened(Sample { "Vzor-silnice.kzv" }, true);
            CRoom& road = variant->m_rooms.at(0);
            CWorkSystem& field = road.m_workSystems[k];
            for (CWorkSystem& area : road.m_workSystems)
                area.m_tiFlag = area.m_quantityCode == 141 ? 1 : 0;
            // Across the road: the field's second step, square to its first.
            const CVector across = field.m_step2;
            const CVector centre = 0.5 * (field.PointPosition(0, 0) + field.PointPosition(field.m_count1 - 1, field.m_count2 - 1));
            const CVector away = CVector { across.x, across.y, 0.0 }.Normalized();
            field.m_cameraPosition = CVector { centre.x, centre.y, field.m_cameraPosition.z } + aside * away;
            ASSERT_EQ(compute(*variant, 0), CalcOutcome::Completed);
            EXPECT_TRUE(CPointCalc::IsNotComputed(field.m_thresholdIncrement)) << field.m_thresholdIncrement;
            const bool carriageway = std::ranges::any_of(roadLanePairs(road), [k](const auto& pair) { return pair.second == k; });
            if (!carriageway) {
                EXPECT_TRUE(CPointCalc::IsNotComputed(field.m_longitudinalUniformity)) << field.m_longitudinalUniformity;
            }
        }
    }
}

// The road given a staggered row on its far side, 8 m high, in a lamp system of its own; and 4 m bollards in a
// third system, switched off or left dark by the mode. One road whatever the order of its systems: every figure,
// TI too, is the one of the two rows listed as drawn; a system that gives no light changes nothing.
TEST_F(SampleInvariance, ARoadOfTwoRowsHasOneFigureWhateverTheOrderOfItsLampSystems)
{
    enum class Bollards { none, switchedOff, darkInTheMode };
    const auto road = [](bool farRowFirst, Bollards bollards) {
        auto doc = opened(Sample { "Vzor-silnice.kzv" }, true);
        CRoom& room = doc->m_rooms.at(0);
        for (CWorkSystem& area : room.m_workSystems)
            area.m_tiFlag = area.m_quantityCode == 141 ? 1 : 0;
        const CLampSystem near = room.m_lampSystems.at(0);
        CLampSystem far = near;
        far.m_name += "-far";
        far.m_origin = CVector { near.m_origin.x + 0.5 * near.m_pitch1.x, room.m_width - near.m_origin.y, 8.0 };
        far.m_c0Axis = -1.0 * near.m_c0Axis;
        layOutRegularLuminaires(far, room.m_modes.size());
        CLampSystem low = near;
        low.m_name += "-bollards";
        low.m_origin = CVector { near.m_origin.x, near.m_origin.y + 0.5, 4.0 };
        low.m_pitch1 = CVector { 5.0, 0.0, 0.0 };
        low.m_count1 = static_cast<std::int32_t>(room.m_length / 5.0);
        layOutRegularLuminaires(low, room.m_modes.size());
        low.m_switchedOff = bollards == Bollards::switchedOff ? 1 : 0;
        if (bollards == Bollards::darkInTheMode) {
            for (COneLampSystem& one : low.m_luminaires)
                one.m_modeFactors.assign(room.m_modes.size(), 0.0);
        }
        room.m_lampSystems = farRowFirst ? std::vector { far, near } : std::vector { near, far };
        if (bollards != Bollards::none)
            room.m_lampSystems.insert(room.m_lampSystems.begin(), low);
        room.InvalidateResults();
        EXPECT_EQ(compute(*doc, 0), CalcOutcome::Completed);
        return doc;
    };
    const auto drawn = road(false, Bollards::none);
    const struct {
        const char* name;
        bool farRowFirst;
        Bollards bollards;
    } cases[] = { { "the far row first", true, Bollards::none },
        { "switched-off bollards first", false, Bollards::switchedOff },
        { "switched-off bollards and the far row first", true, Bollards::switchedOff },
        { "bollards dark in the mode first", false, Bollards::darkInTheMode } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto variant = road(c.farRowFirst, c.bollards);
        const Findings findings
            = compareRooms(drawn->m_rooms.at(0), variant->m_rooms.at(0), Correspondence {}, Tolerances {});
        EXPECT_GT(findings.compared, 100u);
        EXPECT_EQ(findings.off, 0u) << findings.report();
        EXPECT_GT(glaringAlike(*drawn, *variant), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleInvariance,
    ::testing::Values(Sample { "Vzor-kancelar.kzv" }, Sample { "Vzor-hala.kzv" }, Sample { "Vzor-silnice.kzv" }),
    [](const ::testing::TestParamInfo<Sample>& info) {
        const std::string file = info.param.file;
        return file.substr(5, file.size() - 9);
    });

} // namespace
} // namespace kzev::test
