// Whether two states of a lamp system light the room alike, and which of the data folder's tables a mode's
// figures are read from.

#include "calc/ModeLighting.h"
#include "model/CLampSystem.h"
#include "model/CRoom.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace kzev {
namespace {

// Two luminaires 3 m apart along x at the same height, with the origin on the first. Each case
// changes a copy of this system and compares it with the original.
CLampSystem twoLuminaires(std::int32_t nonRegular)
{
    CLampSystem system;
    system.m_nonRegular = nonRegular;
    system.m_luminaires.resize(2);
    system.m_luminaires[0].m_position = { 1.0, 2.0, 3.0 };
    system.m_luminaires[1].m_position = { 4.0, 2.0, 3.0 };
    system.m_origin = system.m_luminaires[0].m_position;
    return system;
}

TEST(ModeLightingTest, ANonRegularSystemsCurrentLuminaireLightsNothingOfItself)
{
    struct Case {
        const char* name;
        std::int32_t nonRegular;
        void (*change)(CLampSystem&);
        bool alike;
    };
    // In a non-regular system each row keeps its own position, so moving the origin, axis and tilt
    // to another chosen row changes nothing lit. Moving a row itself does. In a regular system the
    // origin places every luminaire, so moving it must count.
    const Case cases[] = {
        // The sheet takes the chosen row as the current luminaire: its place and turn.
        { "non-regular, second row chosen", 1,
            [](CLampSystem& s) {
                s.m_origin = s.m_luminaires[1].m_position;
                s.m_opticalAxis = { 0.0, 0.5, -1.0 };
                s.m_tilt = 30.0;
                s.m_selectedLuminaire = 1;
            },
            true },
        { "non-regular, a row moved", 1, [](CLampSystem& s) { s.m_luminaires[1].m_position.x = 5.0; }, false },
        // A regular system's origin places every luminaire.
        { "regular, origin moved", 0, [](CLampSystem& s) { s.m_origin.x = 1.5; }, false },
    };
    for (const Case& c : cases) {
        const CLampSystem before = twoLuminaires(c.nonRegular);
        CLampSystem after = before;
        c.change(after);
        EXPECT_EQ(lightsAlike(before, after), c.alike) << c.name;
    }
}

void write(const std::filesystem::path& file, const std::string& text)
{
    // Binary mode writes the text byte for byte, with no line-end translation, so equal texts give
    // equal files in both folders.
    std::ofstream(file, std::ios::binary) << text;
}

// A room of two modes: a road field in mode 1, a UGR area in mode 2; its maintenance factors worked out by the table.
CRoom roomOfTwoModes()
{
    CRoom room;
    room.m_modes.resize(2);
    room.m_workSystems.resize(2);
    // Quantity 141 in the first mode is the road field and 89 in the second is the UGR area. The
    // expected digests below depend on which mode each one sits in.
    room.m_workSystems[0].m_quantityCode = 141;
    room.m_workSystems[0].m_modeIndex = 0;
    room.m_workSystems[1].m_quantityCode = 89;
    room.m_workSystems[1].m_modeIndex = 1;
    // Mode 1 works the factors out from ZEV_Z.dat, so that file counts for both modes until a case
    // switches to entered values.
    room.m_maintenanceFactorMode = 1;
    room.m_computeRoadLuminance = 1;
    // Road class 3 selects ZEV_JV3.dat, which is why changing ZEV_JV1.dat leaves both digests
    // alone.
    room.m_roadSurfaceClass = 3;
    room.m_computeUgr = 1;
    return room;
}

TEST(ModeLightingTest, AModesTablesDigestFollowsTheTablesItsFiguresReadAndNoOther)
{
    const auto asIs = [](CRoom&) {};
    struct Case {
        const char* name;
        void (*set)(CRoom&);
        const char* rewritten; // in the second folder; null: removed
        const char* file;
        bool roadModeChanges;
        bool ugrModeChanges;
    };
    const Case cases[] = {
        { "the road class's table", asIs, "other", "ZEV_JV3.dat", true, false },
        { "the road class's table gone", asIs, nullptr, "ZEV_JV3.dat", true, false },
        { "another class's road table", asIs, "other", "ZEV_JV1.dat", false, false },
        { "the position-index table", asIs, "other", "ZEV-PI.dat", false, true },
        { "the maintenance table", asIs, "other", "ZEV_Z.dat", true, true },
        { "the maintenance table, the factor entered", [](CRoom& room) { room.m_maintenanceFactorMode = 2; },
            "other", "ZEV_Z.dat", false, false },
        { "the road table, road luminance not computed", [](CRoom& room) { room.m_computeRoadLuminance = 0; },
            "other", "ZEV_JV3.dat", false, false },
        { "the position-index table, UGR not computed", [](CRoom& room) { room.m_computeUgr = 0; }, "other",
            "ZEV-PI.dat", false, false },
        { "the same content in another folder", asIs, "ZEV_JV3.dat", "ZEV_JV3.dat", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScratchFolder folder("kzev-tables");
        const test::ScratchFolder other("kzev-other-tables");
        // Each file holds its own name, so the two folders start with identical contents and
        // differ only where the case rewrites or removes a file.
        for (const char* name : { "ZEV_Z.dat", "ZEV-PI.dat", "ZEV_JV1.dat", "ZEV_JV3.dat" }) {
            write(folder / name, name);
            write(other / name, name);
        }
        if (c.rewritten)
            write(other / c.file, c.rewritten);
        else
            std::filesystem::remove(other / c.file);
        CRoom room = roomOfTwoModes();
        c.set(room);
        // One digest per mode. A case expects a mode's digest to change only when a file that mode
        // reads differs or is missing.
        const std::vector<std::uint64_t> before = modeTablesDigests(room, folder.path());
        const std::vector<std::uint64_t> after = modeTablesDigests(room, other.path());
        ASSERT_EQ(before.size(), 2U);
        ASSERT_EQ(after.size(), 2U);
        EXPECT_EQ(after[0] != before[0], c.roadModeChanges);
        EXPECT_EQ(after[1] != before[1], c.ugrModeChanges);
    }
}

} // namespace
} // namespace kzev
