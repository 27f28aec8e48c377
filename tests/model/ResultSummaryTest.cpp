#include "model/AreaResults.h"
#include "model/CRoom.h"
#include "model/CWorkSystem.h"
#include "model/ResultSummary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kzev {
namespace {

// An area of as many points as values, with the horizontal illuminance of each.
CWorkSystem horizontalArea(const std::vector<double>& values)
{
    CWorkSystem area;
    area.m_count1 = 1;
    area.m_count2 = static_cast<std::int32_t>(values.size());
    area.m_points.resize(values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        area.m_points[k].value(CPointCalc::kHorizontal) = values[k];
    area.m_maintenanceRatio = 0.8;
    return area;
}

// A road field's figures as a run leaves them; its Ul of 0.6678 is no 0.7.
CWorkSystem roadField()
{
    CWorkSystem road;
    road.m_quantityCode = 141;
    road.m_min[CWorkSystem::kSlotRoadLuminance] = 0.62;
    road.m_avg[CWorkSystem::kSlotRoadLuminance] = 1.04;
    road.m_max[CWorkSystem::kSlotRoadLuminance] = 1.71;
    road.m_uniformity = 0.596;
    road.m_longitudinalUniformity = 0.6678;
    road.m_maintenanceRatio = 0.8;
    return road;
}

// The line of an area of a room whose results are current.
std::string lineOf(const CWorkSystem& area, CRoom room, std::int32_t projectType)
{
    room.m_resultsValid = 1;
    room.m_workSystems = { area };
    const std::optional<AreaResults> results = AreaResults::of(room, room.m_workSystems.front());
    return results ? resultSummaryLine(*results, projectType) : "(not current)";
}

TEST(AreaResults, HandedOutOnlyWhileCurrent)
{
    struct Case {
        std::int32_t roomValid;
        std::int32_t areaStale;
        bool handedOut;
    };
    for (const Case c : { Case { 1, 0, true }, Case { 0, 0, false }, Case { 1, 1, false }, Case { 0, 1, false } }) {
        CRoom room;
        room.m_resultsValid = c.roomValid;
        CWorkSystem& area = room.m_workSystems.at(0);
        area.m_resultsStale = c.areaStale;
        const std::optional<AreaResults> results = AreaResults::of(room, area);
        EXPECT_EQ(results.has_value(), c.handedOut) << c.roomValid << " " << c.areaStale;
        if (results) {
            EXPECT_EQ(&results->area(), &area);
        }
    }
}

TEST(AreaResults, ACopyHasTheFiguresOnlyWhileItIsComputedAsTheAreaIs)
{
    CRoom room;
    room.m_resultsValid = 1;
    const CWorkSystem& own = room.m_workSystems.at(0);
    // A copy is not the room's area: asked as one, it has no figures.
    const CWorkSystem copy = own;
    EXPECT_FALSE(AreaResults::of(room, copy));
    EXPECT_EQ(&AreaResults::ofCopy(room, own, copy).value().area(), &copy);
    CWorkSystem renamed = own;
    renamed.m_name = "Jiný název";
    renamed.m_viewSettings.m_isolines = 1 - own.m_viewSettings.m_isolines;
    EXPECT_TRUE(AreaResults::ofCopy(room, own, renamed));
    CWorkSystem moved = own;
    moved.m_origin.x += 2.0;
    CWorkSystem rated = own;
    rated.m_quantityCode = 89;
    for (const CWorkSystem* changed : { &moved, &rated })
        EXPECT_FALSE(AreaResults::ofCopy(room, own, *changed));
    room.m_resultsValid = 0;
    EXPECT_FALSE(AreaResults::ofCopy(room, own, copy));
}

TEST(QuantityName, NamedCodesAndTheHorizontalForTheRest)
{
    EXPECT_EQ(GetQuantityName(89), "Činitel oslnění UGR");
    EXPECT_EQ(GetQuantityName(141), "Jas vozovky");
    for (const std::int32_t code : { 92, 94, 200 })
        EXPECT_EQ(GetQuantityName(code), "Horizontální") << code;
}

TEST(ResultSummaryLine, IlluminanceIsCountedFromThePointsShown)
{
    CRoom room;
    CWorkSystem area = horizontalArea({ 300.0, 400.0, 500.0, 9999.0 });
    area.m_points[3].m_off = 1; // in an obstacle
    // Minimum 300, mean 400, maximum 500: uniformity 300 / 400.
    EXPECT_EQ(lineOf(area, room, 0),
        "Emin: 300.0   Em: 400.0   Emax: 500.0   R=Emin/Emed: 0.75   Z: 0.80");

    // With daylight added (2 % of 10 000 lx at every point) the line shows Emin/Emax.
    for (CPointCalc& point : area.m_points)
        point.value(CPointCalc::kDaylightFactor) = 2.0;
    area.m_viewSettings.m_addDaylight = 1;
    area.m_viewSettings.m_outdoorIlluminance = 10000.0;
    EXPECT_EQ(lineOf(area, room, 0), "Emin: 500.0   Em: 600.0   Emax: 700.0   R=Emin/Emax: 0.71");

    // Artificial light off and no daylight: every value is 0, and 0 by 0 is no uniformity.
    area.m_viewSettings.m_addDaylight = 0;
    area.m_viewSettings.m_artificialOff = 1;
    EXPECT_EQ(lineOf(area, room, 0), "Emin: 0.0   Em: 0.0   Emax: 0.0   R=Emin/Emed: \u2013   Z: 0.80");
}

TEST(ResultSummaryLine, ADarkAreaShowsItsZerosAndADashForEachRatio)
{
    // Every luminaire off: the points are 0, and so is the maintenance ratio the run stores (no initial
    // illuminance to divide by). Neither ratio can be formed; the line says so instead of 0.00 or nothing.
    CRoom room;
    room.m_upwardFluxShare = 0.0;
    CWorkSystem dark = horizontalArea({ 0.0, 0.0, 0.0 });
    dark.m_maintenanceRatio = 0.0;
    CWorkSystem diffuse = dark;
    diffuse.m_quantityCode = 166;
    CWorkSystem given = dark;
    given.m_quantityCode = 168;
    struct Case {
        const CWorkSystem* area;
        std::int32_t projectType;
        const char* line;
    };
    for (const Case& c : {
             Case { &dark, 0, "Emin: 0.0   Em: 0.0   Emax: 0.0   R=Emin/Emed: \u2013   Z: \u2013" },
             Case { &dark, 1, "Emin: 0.0   Em: 0.0   Emax: 0.0   R=Emin/Emed: \u2013    Z: \u2013  URL: 0.0" },
             Case { &diffuse, 0, "Lmin: 0.0   Lm: 0.0   Lmax: 0.0   R=Lmin/Lmed: \u2013   Z: \u2013" },
             Case { &given, 0, "Emin: 0.0   Em: 0.0   Emax: 0.0   R=Emin/Emax: \u2013" },
         })
        EXPECT_EQ(lineOf(*c.area, room, c.projectType), c.line) << c.line;
    // Every point inside an obstacle: there is no figure at all, and no line.
    CWorkSystem hidden = horizontalArea({ 300.0 });
    hidden.m_points[0].m_off = 1;
    EXPECT_EQ(lineOf(hidden, room, 0), "");
}

TEST(ResultSummaryLine, StoredFiguresOfTheQuantities)
{
    CRoom room;
    room.m_upwardFluxShare = 0.035;
    CWorkSystem ugr;
    ugr.m_quantityCode = 89;
    ugr.m_min[CWorkSystem::kSlotUgr] = 14.26;
    ugr.m_avg[CWorkSystem::kSlotUgr] = 16.0;
    ugr.m_max[CWorkSystem::kSlotUgr] = 18.44;
    EXPECT_EQ(lineOf(ugr, room, 0), "UGRL: 19:   UGRmin: 14.3   UGRmed: 16.0   UGRmax: 18.4");
    ugr.m_max[CWorkSystem::kSlotUgr] = 0.00001;
    EXPECT_EQ(lineOf(ugr, room, 0), "");
    // Not computed: said so with dashes, never as 0 or -1.
    ugr.m_min[CWorkSystem::kSlotUgr] = ugr.m_avg[CWorkSystem::kSlotUgr] = ugr.m_max[CWorkSystem::kSlotUgr]
        = CPointCalc::kNotComputed;
    EXPECT_EQ(lineOf(ugr, room, 0), "UGRL: 19:   UGRmin: \u2013   UGRmed: \u2013   UGRmax: \u2013");
    CWorkSystem gr;
    gr.m_quantityCode = 161;
    gr.m_viewSettings.m_grLimit = 45.0;
    gr.m_grMin = gr.m_grAverage = gr.m_grMax = CPointCalc::kNotComputed;
    EXPECT_EQ(lineOf(gr, room, 0), "GRL: 45.0:   GRmin: \u2013   GRmed: \u2013   GRmax: \u2013  ");

    // Ul with two decimals, as U0: 0.6678 is not "0.7", which would read as meeting a class's 0.7.
    CWorkSystem road = roadField();
    road.m_thresholdIncrement = 9.84;
    EXPECT_EQ(lineOf(road, room, 2),
        "Lmin: 0.6   Lm: 1.0   Lmax: 1.7   U0=Lmin/Lm: 0.60   Ul=Lmin/Lmax v ose pruhu: 0.67  TIMax: 9.8   Z: 0.80");
    // A lane, whose threshold increment nothing computed: a dash, never 0.0 or -1.0.
    road.m_thresholdIncrement = CPointCalc::kNotComputed;
    EXPECT_EQ(lineOf(road, room, 2),
        "Lmin: 0.6   Lm: 1.0   Lmax: 1.7   U0=Lmin/Lm: 0.60   Ul=Lmin/Lmax v ose pruhu: 0.67  TIMax: \u2013   Z: 0.80");
    // A computed 0 (all luminaires switched off) is a figure.
    road.m_thresholdIncrement = 0.0;
    EXPECT_EQ(lineOf(road, room, 2),
        "Lmin: 0.6   Lm: 1.0   Lmax: 1.7   U0=Lmin/Lm: 0.60   Ul=Lmin/Lmax v ose pruhu: 0.67  TIMax: 0.0   Z: 0.80");
    // A field whose direction cannot be told has neither Ul nor TI.
    road.m_longitudinalUniformity = road.m_thresholdIncrement = CPointCalc::kNotComputed;
    EXPECT_EQ(lineOf(road, room, 2),
        "Lmin: 0.6   Lm: 1.0   Lmax: 1.7   U0=Lmin/Lm: 0.60   Ul=Lmin/Lmax v ose pruhu: \u2013  TIMax: \u2013   Z: 0.80");

    // Outdoor work places add the upward light ratio in per cent.
    const CWorkSystem yard = horizontalArea({ 10.0, 30.0 });
    EXPECT_EQ(lineOf(yard, room, 1),
        "Emin: 10.0   Em: 20.0   Emax: 30.0   R=Emin/Emed: 0.50    Z: 0.80  URL: 3.5");
}

TEST(RoadFigures, ListedApartWithTheLabelsAndTextsOfTheSummaryLine)
{
    CRoom room;
    room.m_resultsValid = 1;
    CWorkSystem road = roadField();
    struct Case {
        double ti;
        const char* tiText;
    };
    for (const Case c : { Case { 9.84, "9.8" }, Case { CPointCalc::kNotComputed, "\u2013" } }) {
        road.m_thresholdIncrement = c.ti;
        room.m_workSystems = { road };
        const RoadFigures figures = roadFigures(AreaResults::of(room, room.m_workSystems.front()).value());
        const std::vector<std::pair<std::string, std::string>> listed { { figures.u0.label, figures.u0.text },
            { figures.ul.label, figures.ul.text }, { figures.ti.label, figures.ti.text },
            { figures.z.label, figures.z.text } };
        const std::vector<std::pair<std::string, std::string>> expected { { "U0=Lmin/Lm", "0.60" },
            { "Ul=Lmin/Lmax v ose pruhu", "0.67" }, { "TIMax", c.tiText }, { "Z", "0.80" } };
        EXPECT_EQ(listed, expected) << c.ti;
        // The line says the same, figure by figure.
        const std::string line = lineOf(road, room, 2);
        for (const auto& [label, text] : expected)
            EXPECT_NE(line.find(label + ": " + text), std::string::npos) << line;
    }
}

TEST(SummaryArea, SelectedElseFirstShownOfTheModeElseLast)
{
    CRoom room;
    room.m_workSystems.clear();
    EXPECT_EQ(summaryArea(room, -1, 0), nullptr);

    room.m_modes.resize(2);
    CWorkSystem day = horizontalArea({ 1.0 });
    CWorkSystem night = day;
    night.m_modeIndex = 1;
    CWorkSystem glare = night;
    glare.m_quantityCode = 89;
    room.m_workSystems = { day, glare, night };
    EXPECT_EQ(summaryArea(room, -1, 0), &room.m_workSystems[0]);
    // The UGR area of mode 1 comes first but shows its quantity only when its view settings say so.
    room.m_workSystems[1].m_viewSettings.m_showUgr = 0;
    EXPECT_EQ(summaryArea(room, -1, 1), &room.m_workSystems[2]);
    EXPECT_EQ(summaryArea(room, 1, 0), &room.m_workSystems[1]);
    EXPECT_EQ(summaryArea(room, -1, 5), &room.m_workSystems[2]);
}

} // namespace
} // namespace kzev
