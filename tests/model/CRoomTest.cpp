/*
 * Tests CRoom's defaults, the splitting and joining of its label, lamp-system linking, and loading
 * and storing through an archive. Two helpers write room records field by field in the layouts of
 * versions 1015 to 1018. Loading is checked against those layouts rather than against CRoom's own
 * writer. busyRoom moves nearly every stored field away from its default. Storing it, loading the
 * bytes and storing again must give the same bytes, so each written field must come back into the
 * member it left. The last test checks that a copy's current view settings point into the copy
 * itself.
 */
#include "model/CRoom.h"

#include "ArchiveTestSupport.h"
#include "model/RegularLayout.h"

#include <gtest/gtest.h>

namespace {

using kzev::Archive;
using kzev::test::loadInto;
using kzev::test::storeBytes;
using kzev::test::writeVector;

void writeTexts(Archive& ar, std::initializer_list<const char*> texts)
{
    ar.writeWord(static_cast<std::uint16_t>(texts.size()));
    for (const char* text : texts)
        ar.writeString(text);
}

// A calculation surface as a version-1015 file holds it, without points.
void writeSurface1015(Archive& ar, const char* name, std::int32_t surfaceKind)
{
    // Only the name and the surface kind are checked after loading, so every other value here just
    // has to take up the right number of bytes for the fields after it to line up.
    ar.writeString(name);
    for (std::int32_t v : { 0, 0 })
        ar.writeLong(v); // counts
    ar.writeDouble(0.5);
    for (std::int32_t v : { 112, 0, 0, 0, 0 })
        ar.writeLong(v); // view code, exclusion, normal mode, extra 1, marking
    ar.writeDword(0xFFFFFF);
    // The kind is read back as m_surfaceKind; the ceiling is written with 4, and the test checks
    // that value on the second loaded surface.
    ar.writeLong(surfaceKind);
    ar.writeLong(-1);
    for (int i = 0; i < 39; ++i)
        ar.writeDouble(0.0); // summary blocks
    ar.writeLong(94);
    for (int i = 0; i < 3 + 3 + 6; ++i)
        ar.writeDouble(0.0);
    for (std::int32_t v : { 0, 0, 1, 0, 0 })
        ar.writeLong(v); // viewing directions, extra 2
    ar.writeLong(0); // no points
    // The six closing vectors are never checked, but they must be present for the next surface or
    // count to start where the loader expects it.
    writeVector(ar, 0, 0, 0);
    writeVector(ar, 1, 0, 0);
    writeVector(ar, 0, 1, 0);
    writeVector(ar, 1, 0, 0);
    writeVector(ar, 0, 0, 1);
    writeVector(ar, 0, 0, 0); // camera
}

// A room record of version 1015 or 1018, written field by field from the
// file layout. It holds no lamp system and no obstacle system; the 1015 form
// carries one area and two per-mode calculation surfaces, the 1018 form one
// empty mode.
std::vector<std::uint8_t> oldRoomRecord(std::int32_t version)
{
    // The record goes straight through an archive rather than through CRoom::Serialize, so a
    // loader that matched a wrong writer would still fail here.
    auto ar = Archive::forStoring();
    ar.writeString("Sklad");
    ar.writeLong(0);
    // This first ratio copy is 9.0 while the later one is 12.0, so a loaded m_divisionRatio of
    // 12.0 shows that the later copy wins.
    for (double v : { 12.0, 8.0, 4.0, 9.0, 0.0 })
        ar.writeDouble(v); // length, width, height, ratio (first copy), upward flux
    ar.writeLong(2); // glare class
    ar.writeLong(3); // road-surface class
    ar.writeLong(0); // V2
    ar.writeDouble(0.25); // V48
    // The 0.75 comes back as the room's m_displayValue6, and the 113 on the next line as its
    // m_viewCode.
    ar.writeDouble(0.75); // V49
    ar.writeLong(113); // V43
    for (std::int32_t v : { 1, 0, 1, 0, 1, 0, 1, 0, 1 })
        ar.writeLong(v); // V3..V11
    ar.writeLong(1); // V35
    ar.writeLong(1); // V17
    // The third value, 22.0, is read back as the room's UGR limit.
    for (double v : { 300.0, 2.0, 22.0, 45.0 })
        ar.writeDouble(v); // V37..V40
    ar.writeLong(1); // compute GR
    for (std::int32_t v : { 0, 1, 1 })
        ar.writeLong(v); // V32, V34, V33
    ar.writeDouble(5.0); // uncertainty
    // Each colour is distinct, so a shifted read would show: for i = 7 the value is 0x010101 * 8 =
    // 0x080808, which the 1015 test expects in m_colors[7].
    for (std::uint32_t i = 0; i < 8; ++i)
        ar.writeDword(0x010101 * (i + 1)); // V20..V27
    // Files from 1016 on add these two longs; the 1018 test reads the 4 back as m_roomValue2.
    if (version >= 1016) {
        ar.writeLong(1); // V18
        ar.writeLong(4); // room value 2
    }
    // From 1018 on, the requirement "Sklady" and the room number "12" follow; the 1015 record
    // lacks both, so its loaded number stays empty.
    if (version >= 1018) {
        ar.writeString("Sklady");
        ar.writeString("12");
    }
    ar.writeLong(0);
    ar.writeLong(0); // reflected component
    ar.writeDouble(0.5); // elementary surface size
    ar.writeDouble(12.0); // ratio, the copy that counts
    for (std::int32_t v : { 4, 1, 0, 1, 1, 1, 1 })
        ar.writeLong(v); // iterations, E, road luminance, UGR, V12, V13, V14
    ar.writeLong(7); // room value 1
    // Read back as the room's outdoor illuminance.
    ar.writeDouble(15000.0); // V53
    for (std::int32_t v : { 1, 0, 1 })
        ar.writeLong(v); // V50..V52
    ar.writeDouble(2.5); // room value 5
    ar.writeLong(1); // V15
    ar.writeLong(1);
    ar.writeLong(1); // surfaces up to date, results valid
    for (double v : { 0.8, 0.6, 0.6, 0.6, 0.6, 0.2 })
        ar.writeDouble(v);
    // The 6 in the middle comes back as m_cleaningInterval.
    for (std::uint32_t v : { 8000u, 6u, 24u })
        ar.writeDword(v);
    for (double v : { 0.95, 0.7, 0.85 })
        ar.writeDouble(v);
    for (std::int32_t v : { 2, 2, 3 })
        ar.writeLong(v);
    // 1017 adds two dwords here; writing zeros leaves the loader nothing to read for named views.
    if (version >= 1017) {
        ar.writeDword(0);
        ar.writeDword(0); // no named views
    }
    // No lamp systems are written, so the loaded room has none, although a new room has one.
    ar.writeDword(0); // lamp systems
    // From 1016 on, modes are stored in their own list: no task areas, then a single mode named
    // "Režim A" holding nothing.
    if (version >= 1016) {
        ar.writeDword(0); // visual-task areas
        ar.writeDword(1);
        ar.writeString("Režim A");
        ar.writeDword(0);
    } else {
        // The 1015 form has no mode list: the area and the room's two surfaces must be placed by
        // the loader into a single mode, which takes the default name.
        ar.writeDword(1); // visual-task areas
        writeSurface1015(ar, "Místo 1", 6);
        ar.writeDword(2); // the room's calculation surfaces
        writeSurface1015(ar, "Stěna 1", 0);
        writeSurface1015(ar, "Strop", 4);
    }
    ar.writeDword(0); // obstacle systems
    // The tests read the first list back as isoIlluminance, the third as isoGr and the fourth as
    // isoLuminance.
    writeTexts(ar, { "100", "200" });
    writeTexts(ar, { "19" });
    writeTexts(ar, { "50" });
    writeTexts(ar, { "1.0" });
    // The room origin, expected back as (1, 2, 0).
    writeVector(ar, 1, 2, 0);
    return ar.bytes();
}

// A default room must start with one lamp system, one task area and one mode, and with no
// obstacles. Its current view settings must be its own.
TEST(CRoomTest, NewRoomHasOneLampSystemAreaAndMode)
{
    CRoom room;

    EXPECT_EQ(room.GetLabel(), "Místnost");
    ASSERT_EQ(room.m_lampSystems.size(), 1u);
    EXPECT_EQ(room.m_lampSystems[0].m_name, "Soustava svítidel 1");
    ASSERT_EQ(room.m_workSystems.size(), 1u);
    EXPECT_EQ(room.m_workSystems[0].m_name, "Místo zrakového úkolu 1");
    EXPECT_EQ(room.m_workSystems[0].m_viewSettings.m_showIlluminance, 1);
    EXPECT_EQ(room.m_workSystems[0].m_viewSettings.m_showUgr, 0);
    ASSERT_EQ(room.m_modes.size(), 1u);
    EXPECT_EQ(room.m_modes[0].m_name, "Režim 1");
    EXPECT_TRUE(room.m_obstacleSystems.empty());
    EXPECT_EQ(room.m_viewSettings.m_colors[7], 0xFFFFFFu);
    EXPECT_EQ(&room.CurrentViewSettings(), &room.m_viewSettings);
}

// name only labels each instance in the test output, through the lambda passed to the
// instantiation.
struct LabelCase {
    const char* name;
    const char* label;
    const char* number;
    const char* roomName;
};

class CRoomSetLabelTest : public ::testing::TestWithParam<LabelCase> { };

// The number keeps everything before the first colon untrimmed, and the name everything after it.
// For "12 : Sklad" that gives "12 " and " Sklad". Later colons stay in the name, and no colon
// leaves the number empty.
TEST_P(CRoomSetLabelTest, SplitsAtTheFirstColon)
{
    const auto& c = GetParam();
    CRoom room;
    room.SetLabel(c.label);
    EXPECT_EQ(room.m_number, c.number);
    EXPECT_EQ(room.m_name, c.roomName);
}

INSTANTIATE_TEST_SUITE_P(Cases, CRoomSetLabelTest,
    ::testing::Values(LabelCase { "noColon", "Sklad", "", "Sklad" },
        LabelCase { "oneColon", "12 : Sklad", "12 ", " Sklad" },
        LabelCase { "twoColons", "1.12: Sklad: sever", "1.12", " Sklad: sever" },
        LabelCase { "leadingColon", ":Sklad", "", "Sklad" }),
    [](const auto& info) { return std::string(info.param.name); });

// GetLabel trims the stored number in place ("12  " becomes "12") and joins it to the name with "
// : ". A number of nothing but blanks and tabs trims to empty, and the label is then the name
// alone.
TEST(CRoomTest, LabelJoinsTrimmedNumberAndName)
{
    CRoom room;
    room.m_number = "12  ";
    room.m_name = "Sklad";
    EXPECT_EQ(room.GetLabel(), "12 : Sklad");
    EXPECT_EQ(room.m_number, "12");

    room.m_number = " \t ";
    EXPECT_EQ(room.GetLabel(), "Sklad");
}

// With flag 0, a system counts as linked if it is a source or has one; with flag 1, only having a
// source counts. An index past the end, such as 5, gives false.
TEST(CRoomTest, LampSystemIsLinkedBySourceOrAsSource)
{
    CRoom room;
    room.m_lampSystems.resize(3);
    room.m_lampSystems[2].m_sourceSystem = 0;

    // System 0 is a source, system 2 has one, system 1 neither.
    const struct {
        std::int32_t index, flag;
        bool linked;
    } cases[] = { { 0, 1, false }, { 0, 0, true }, { 2, 1, true }, { 2, 0, true }, { 1, 0, false },
        { 1, 1, false }, { 5, 0, false } };
    for (const auto& c : cases)
        EXPECT_EQ(room.IsLampSystemLinked(c.index, c.flag), c.linked) << c.index << " flag " << c.flag;
}

// busyRoom adds a second mode before the layout, so every luminaire carries two factors. The third
// room, extra area and extra obstacle make every list hold more than one entry or a non-default
// one.
CRoom busyRoom()
{
    CRoom room;
    room.m_roomFlag = 3;
    room.m_name = "Hala";
    room.m_number = "1.05";
    room.m_origin = { 5, 6, 0 };
    room.m_height = 8;
    room.m_width = 20;
    room.m_length = 40;
    room.m_ceilingReflectance = 0.5;
    room.m_wallReflectances = { 0.4, 0.45, 0.5, 0.55 };
    room.m_floorReflectance = 0.2;
    room.m_lampReplacementInterval = 12000;
    room.m_cleaningInterval = 6;
    room.m_surfaceRenewalInterval = 24;
    room.m_functionalReliability = 0.9;
    room.m_enteredMaintenanceFactor = 0.7;
    room.m_reflectanceReduction = 0.75;
    room.m_maintenanceFactorMode = 2;
    room.m_lampReplacement = 2;
    room.m_cleanlinessClass = 4;
    room.m_upwardFluxShare = 0.03;
    room.m_glareClass = 1;
    room.m_roadSurfaceClass = 2;
    room.m_luminanceOnSurfaces = 5;
    room.m_roomValue2 = 6;
    room.m_uncertainty = 10;
    room.m_reflectedComponent = 0;
    room.m_elementarySurfaceSize = 0.5;
    room.m_divisionRatio = 7;
    room.m_iterations = 5;
    room.m_computeIlluminance = 0;
    room.m_computeUgr = 1;
    room.m_computeRoadLuminance = 1;
    room.m_computeGr = 1;
    room.m_surfacesUpToDate = 1;
    room.m_resultsValid = 1;
    room.m_roomValue5 = 3.5;
    room.m_roomText = "Poznámka";
    room.m_requirement = "Skladové prostory";
    room.m_roadLanes2 = 2;
    room.m_roadLanes1 = 3;
    room.m_printScale = 200;
    room.m_roadLengths = { 3.0, 10.0, 30.0, 12.0, 3.25 };
    room.m_roadValue4 = 8;
    room.m_roadValue5 = 9;
    room.m_viewSettings.m_viewCode = 115;
    room.m_viewSettings.m_isoGr = { "25" };
    CLampState second;
    second.m_name = "Noc";
    room.m_modes.push_back(second);
    // Two by two gives four luminaires, so index 3 is the last of them; its second-mode factor is
    // 0 so that a per-mode value is stored.
    room.m_lampSystems[0].m_count1 = 2;
    room.m_lampSystems[0].m_count2 = 2;
    room.m_lampSystems[0].m_pitch1 = { 2, 0, 0 };
    kzev::layOutRegularLuminaires(room.m_lampSystems[0], room.m_modes.size());
    room.m_lampSystems[0].m_luminaires[3].m_modeFactors[1] = 0.0;
    room.m_lampSystems.emplace_back();
    room.m_workSystems.emplace_back(0x00FF00);
    room.m_obstacleSystems.emplace_back(0x0000FF);
    return room;
}

// Comparing the second store with the first catches any field that is written but not read back,
// or read back into the wrong member.
TEST(CRoomTest, RoundTripAt1026IsByteIdentical)
{
    const CRoom room = busyRoom();
    const auto bytes = storeBytes(room);

    CRoom loaded;
    loadInto(loaded, bytes, kzev::kCurrentFileVersion);

    EXPECT_EQ(storeBytes(loaded), bytes);
    EXPECT_EQ(loaded.m_modes.size(), 2u);
    EXPECT_EQ(loaded.m_lampSystems.size(), 2u);
    EXPECT_EQ(loaded.m_workSystems.size(), 2u);
    EXPECT_EQ(loaded.m_obstacleSystems.size(), 1u);
    EXPECT_EQ(loaded.m_roadLengths, room.m_roadLengths);
    EXPECT_EQ(loaded.m_viewSettings, room.m_viewSettings);
    EXPECT_EQ(loaded.m_lampSystems[0].m_luminaires[3].m_modeFactors, (std::vector<double> { 1.0, 0.0 }));
}

// These members are set away from their defaults but are not part of the record, so after loading
// they must match a freshly constructed room.
TEST(CRoomTest, FieldsNotStoredComeBackWithTheirDefaults)
{
    CRoom room = busyRoom();
    room.m_activePage = 2;
    room.m_wallReflections = 0;
    room.m_minimumSurfaceSize = 0.2;
    room.m_workingValues = { 1, 2, 3, 4 };

    CRoom loaded;
    loadInto(loaded, storeBytes(room), kzev::kCurrentFileVersion);

    const CRoom fresh;
    EXPECT_EQ(loaded.m_activePage, fresh.m_activePage);
    EXPECT_EQ(loaded.m_wallReflections, fresh.m_wallReflections);
    EXPECT_EQ(loaded.m_minimumSurfaceSize, fresh.m_minimumSurfaceSize);
    EXPECT_EQ(loaded.m_workingValues, fresh.m_workingValues);
}

TEST(CRoomTest, TheRunsReflectanceReductionIsKeptWithItsFiguresAndAnEnteredOneReadFromOlderFiles)
{
    // What the figures were computed with is printed beside them: it comes back from the file as the run took it.
    CRoom room = busyRoom();
    room.m_reflectanceReductionInUse = 0.5;
    CRoom loaded;
    loadInto(loaded, storeBytes(room), kzev::kCurrentFileVersion);
    EXPECT_EQ(loaded.m_reflectanceReductionInUse, 0.5);

    // A file before 1026 kept none: a room with an entered reduction was computed with it.
    CRoom old;
    // The 1018 record sets the maintenance factor mode to 2, so loading is expected to copy the
    // entered reduction into the in-use one.
    loadInto(old, oldRoomRecord(1018), 1018);
    ASSERT_EQ(old.m_maintenanceFactorMode, 2);
    EXPECT_EQ(old.m_reflectanceReductionInUse, old.m_reflectanceReduction);
}

TEST(CRoomTest, Version1015RoomHasOneModeHoldingItsSurfaces)
{
    CRoom loaded;
    loadInto(loaded, oldRoomRecord(1015), 1015);

    ASSERT_EQ(loaded.m_modes.size(), 1u);
    EXPECT_EQ(loaded.m_modes[0].m_name, "Režim 1");
    ASSERT_EQ(loaded.m_modes[0].m_surfaces.size(), 2u);
    EXPECT_EQ(loaded.m_modes[0].m_surfaces[0].m_name, "Stěna 1");
    EXPECT_EQ(loaded.m_modes[0].m_surfaces[1].m_surfaceKind, 4);
    ASSERT_EQ(loaded.m_workSystems.size(), 1u);
    EXPECT_EQ(loaded.m_workSystems[0].m_name, "Místo 1");
    EXPECT_TRUE(loaded.m_lampSystems.empty());

    EXPECT_EQ(loaded.m_length, 12.0);
    EXPECT_EQ(loaded.m_divisionRatio, 12.0);
    EXPECT_EQ(loaded.m_cleaningInterval, 6);
    EXPECT_EQ(loaded.m_origin, CVector(1, 2, 0));
    EXPECT_EQ(loaded.m_number, "");
    // The room's own settings come from the fields written one by one.
    const CViewSettings& v = loaded.m_viewSettings;
    EXPECT_EQ(v.m_draw3D, 0);
    EXPECT_EQ(v.m_viewCode, 113);
    EXPECT_EQ(v.m_displayValue6, 0.75);
    EXPECT_EQ(v.m_showGr, 1);
    EXPECT_EQ(v.m_ugrLimit, 22.0);
    EXPECT_EQ(v.m_showRoadLuminance, 1);
    EXPECT_EQ(v.m_colors[7], 0x080808u);
    EXPECT_EQ(v.m_outdoorIlluminance, 15000.0);
    EXPECT_EQ(v.m_luminaireCharacteristics, 1);
    // The 1015 record holds no display switch, so it keeps the value a default CViewSettings has.
    EXPECT_EQ(v.m_displaySwitch, CViewSettings().m_displaySwitch);
    EXPECT_EQ(v.m_isoIlluminance, (std::vector<std::string> { "100", "200" }));
    EXPECT_EQ(v.m_isoGr, std::vector<std::string> { "50" });
    EXPECT_EQ(v.m_isoLuminance, std::vector<std::string> { "1.0" });
}

TEST(CRoomTest, Version1018RoomHasGrListButNoRoomTextOrRoadValues)
{
    CRoom loaded;
    loadInto(loaded, oldRoomRecord(1018), 1018);

    ASSERT_EQ(loaded.m_modes.size(), 1u);
    EXPECT_EQ(loaded.m_modes[0].m_name, "Režim A");
    EXPECT_EQ(loaded.m_number, "12");
    EXPECT_EQ(loaded.m_requirement, "Sklady");
    EXPECT_EQ(loaded.m_roomValue2, 4);
    EXPECT_EQ(loaded.m_viewSettings.m_isoGr, std::vector<std::string> { "50" });
    EXPECT_EQ(loaded.m_roomText, "");
    // The road lengths come back as a new room has them, while the print scale reads 0.
    EXPECT_EQ(loaded.m_roadLengths, CRoom().m_roadLengths);
    EXPECT_EQ(loaded.m_printScale, 0);
}

// Loading fits each luminaire's factor list to the room's two modes. The single factor 0.5 is
// padded with 1.0, and the list of three is cut to two.
TEST(CRoomTest, LoadingGivesEveryLuminaireOneFactorPerMode)
{
    CRoom room = busyRoom();
    room.m_lampSystems[0].m_luminaires[0].m_modeFactors = { 0.5 };
    room.m_lampSystems[0].m_luminaires[1].m_modeFactors = { 1.0, 0.5, 0.25 };

    CRoom loaded;
    loadInto(loaded, storeBytes(room), kzev::kCurrentFileVersion);

    for (const auto& luminaire : loaded.m_lampSystems[0].m_luminaires)
        EXPECT_EQ(luminaire.m_modeFactors.size(), 2u);
    EXPECT_EQ(loaded.m_lampSystems[0].m_luminaires[0].m_modeFactors, (std::vector<double> { 0.5, 1.0 }));
}

// Half a record must end in ArchiveError being thrown, not in a partly filled room being returned
// quietly.
TEST(CRoomTest, TruncatedRoomThrows)
{
    auto bytes = storeBytes(busyRoom());
    bytes.resize(bytes.size() / 2);
    CRoom loaded;
    auto ar = Archive::forLoading(bytes);
    EXPECT_THROW(loaded.Serialize(ar), kzev::ArchiveError);
}

// The pointer behind CurrentViewSettings must be re-aimed on copying, so the copy points into its
// own first task area. Once the areas are cleared, the room falls back to its own settings.
TEST(CRoomTest, CopyKeepsItsOwnCurrentViewSettings)
{
    CRoom room;
    room.UseAreaViewSettings(0);
    const CRoom copy = room;

    EXPECT_EQ(&room.CurrentViewSettings(), &room.m_workSystems[0].m_viewSettings);
    EXPECT_EQ(&copy.CurrentViewSettings(), &copy.m_workSystems[0].m_viewSettings);

    room.m_workSystems.clear();
    EXPECT_EQ(&room.CurrentViewSettings(), &room.m_viewSettings);
}

} // namespace
