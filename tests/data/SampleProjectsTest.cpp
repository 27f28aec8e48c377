// The sample projects of the shipped data folder open through the document and
// their lamp systems resolve from the shipped makers' workbooks.

#include "DataFolder.h"

#include "calc/CalcCatalogue.h"
#include "calc/LumenMethod.h"
#include "calc/MaintenanceFactor.h"
#include "model/CKzevDoc.h"
#include "platform/DataLocation.h"
#include "platform/ProfileStore.h"
#include "platform/TextUtil.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kzev::test {
namespace {

class SampleProject : public ::testing::Test {
protected:
    // Every test gets a new in-memory profile store before it opens anything, so whatever the open
    // or a calculation reads or writes there stays within that test.
    void SetUp() override { installProfileStore(std::make_unique<MemoryProfileStore>()); }

    /** Opens a shipped project; the caller checks what it holds. */
    std::unique_ptr<CKzevDoc> open(const std::string& name)
    {
        auto doc = std::make_unique<CKzevDoc>();
        // EXPECT rather than ASSERT lets the document be returned even when the open fails; the
        // file name is streamed so the failure says which sample it was, and the caller's later
        // checks then fail on what the document holds.
        EXPECT_TRUE(doc->OnOpenDocument(shippedData() / name)) << name;
        return doc;
    }

    /** Checks that the open resolved every lamp system from the shipped workbooks. */
    static void expectResolved(const CKzevDoc& doc)
    {
        // The lamp systems of every room are walked, and each system's name is streamed so a
        // failure points at the one whose luminaire or lamp index came out below zero.
        for (const CRoom& room : doc.m_rooms)
            for (const CLampSystem& system : room.m_lampSystems) {
                EXPECT_GE(system.m_luminaireIndex, 0) << system.m_name;
                EXPECT_GE(system.m_lampIndex, 0) << system.m_name;
            }
    }

    // Collects the message boxes shown during the test; each test ends by checking that none was
    // shown.
    FakeServices m_services;
    // Points the data location at the shipped data folder for the whole test, before any document
    // is opened.
    ScopedDataLocation m_location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
};

TEST_F(SampleProject, OfficeHasARegularSystemAndAVisualTaskArea)
{
    auto doc = open("Vzor-kancelar.kzv");
    ASSERT_EQ(doc->m_rooms.size(), 1u);
    CRoom& room = doc->m_rooms.front();
    EXPECT_EQ(doc->m_projectType, 0);
    ASSERT_EQ(room.m_lampSystems.size(), 1u);
    EXPECT_EQ(room.m_lampSystems.front().m_luminaires.size(), 12u);
    ASSERT_EQ(room.m_workSystems.size(), 3u);
    EXPECT_EQ(room.m_workSystems[1].m_points.size(), 8u);
    EXPECT_EQ(room.m_workSystems[2].m_quantityCode, 89);
    ASSERT_FALSE(doc->m_usedLuminaires.empty());
    // The legend names the maker from the shipped names.
    EXPECT_EQ(doc->GetManufacturerName(1001), "Vzorová svítidla A (anonymizovaná měření)");
    EXPECT_EQ(doc->m_usedLuminaires.front().m_manufacturer, "Vzorová svítidla A (anonymizovaná měření)");

    expectResolved(*doc);
    CLampSystem& system = room.m_lampSystems.front();
    // The lamp flux comes from the lamp record found in the workbook, so an exact match shows the
    // right lamp was picked.
    EXPECT_DOUBLE_EQ(system.m_lampFlux, 4997.0);
    // The maintenance factor is computed from ZEV_Z.dat and the lamp's data.
    const CalcCatalogue catalogue(doc->m_luminaires, doc->m_lamps);
    // The factor is written into the system; the bounds below are a plausibility band, not an
    // exact figure.
    ASSERT_TRUE(calcMaintenanceFactor(room, system, catalogue, shippedData(), ProjectType::Interior));
    EXPECT_GT(system.m_maintenanceFactor, 0.6);
    EXPECT_LT(system.m_maintenanceFactor, 0.95);
    // An empty list means neither the open nor the factor calculation raised a message box.
    EXPECT_TRUE(m_services.messageBox.shown.empty());
}

TEST_F(SampleProject, EachLampPageShowsTheEmItsLumenMethodGivesForTheCountItShows)
{
    // The page shows the stored Em beside the stored count; "Em [lx]" on it must give the same figure back.
    for (const char* name : { "Vzor-kancelar.kzv", "Vzor-hala.kzv", "Vzor-silnice.kzv" }) {
        auto doc = open(name);
        expectResolved(*doc);
        const CalcCatalogue catalogue(doc->m_luminaires, doc->m_lamps);
        for (const CRoom& room : doc->m_rooms)
            for (const CLampSystem& system : room.m_lampSystems) {
                SCOPED_TRACE(std::string(name) + ": " + system.m_name);
                // The stored count must be the laid-out grid, e.g. 4 steps by 3 steps gives 12
                // luminaires.
                EXPECT_EQ(system.m_numberOfLuminaires, system.m_count1 * system.m_count2) << "the count laid out";
                // The calculations run on copies, so the stored room and system stay as opened and
                // can be compared with the result.
                CRoom pressedIn = room;
                CLampSystem pressed = system;
                ASSERT_TRUE(calcMaintenanceFactor(
                    pressedIn, pressed, catalogue, shippedData(), static_cast<ProjectType>(doc->m_projectType)));
                ASSERT_TRUE(calcLumenMethod(pressed, pressedIn, LumenMethodMode::EmFromCount, catalogue, shippedData()));
                // Computing Em from the count must leave the count unchanged.
                EXPECT_EQ(pressed.m_numberOfLuminaires, system.m_numberOfLuminaires);
                // The comparison is made at the page's one decimal, so 512.34 and 512.31 both
                // print 512.3 and match, while a difference in the shown figure fails.
                EXPECT_EQ(formatC("%1.1lf", system.m_em), formatC("%1.1lf", pressed.m_em));
            }
    }
    EXPECT_TRUE(m_services.messageBox.shown.empty());
}

TEST_F(SampleProject, HallHasObstaclesAndTwoModes)
{
    auto doc = open("Vzor-hala.kzv");
    ASSERT_EQ(doc->m_rooms.size(), 1u);
    const CRoom& room = doc->m_rooms.front();
    EXPECT_EQ(room.m_modes.size(), 2u);
    EXPECT_EQ(room.m_obstacleSystems.size(), 2u);
    ASSERT_EQ(room.m_lampSystems.size(), 2u);
    for (const CLampSystem& system : room.m_lampSystems)
        for (const COneLampSystem& luminaire : system.m_luminaires)
            EXPECT_EQ(luminaire.m_modeFactors.size(), 2u);
    // The night mode switches the machine lights off.
    for (const COneLampSystem& luminaire : room.m_lampSystems[1].m_luminaires)
        EXPECT_EQ(luminaire.ModeFactor(1), 0.0);
    ASSERT_EQ(room.m_workSystems.size(), 2u);
    // The second task area is bound to the second mode.
    EXPECT_EQ(room.m_workSystems[1].m_modeIndex, 1);

    expectResolved(*doc);
    EXPECT_TRUE(m_services.messageBox.shown.empty());
}

TEST_F(SampleProject, RoadHasLuminanceFieldsOnAShippedSurface)
{
    auto doc = open("Vzor-silnice.kzv");
    EXPECT_EQ(doc->m_projectType, 2);
    ASSERT_EQ(doc->m_rooms.size(), 1u);
    CRoom& room = doc->m_rooms.front();
    EXPECT_EQ(room.m_computeRoadLuminance, 1);
    // The road surface class names the data file, e.g. class 3 needs ZEV_JV3.dat in the shipped
    // folder.
    EXPECT_TRUE(std::filesystem::exists(shippedData() / ("ZEV_JV" + std::to_string(room.m_roadSurfaceClass) + ".dat")));
    int luminanceFields = 0;
    for (const CWorkSystem& area : room.m_workSystems)
        if (area.m_quantityCode == 141)
            ++luminanceFields;
    EXPECT_EQ(luminanceFields, 4);
    ASSERT_EQ(room.m_lampSystems.size(), 1u);
    EXPECT_EQ(room.m_lampSystems.front().m_luminaires.size(), 6u);

    expectResolved(*doc);
    CLampSystem& row = room.m_lampSystems.front();
    const CalcCatalogue catalogue(doc->m_luminaires, doc->m_lamps);
    // The road type is passed here, matching the project type checked above.
    ASSERT_TRUE(calcMaintenanceFactor(room, row, catalogue, shippedData(), ProjectType::Roads));
    EXPECT_GT(row.m_maintenanceFactor, 0.6);
    EXPECT_LT(row.m_maintenanceFactor, 0.95);
    EXPECT_TRUE(m_services.messageBox.shown.empty());
}

} // namespace
} // namespace kzev::test
