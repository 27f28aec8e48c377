// The room property sheet's logic: fill from the room, check every field, write on OK.

#include "support/FakeServices.h"

#include "calc/CalcCatalogue.h"
#include "calc/MaintenanceFactor.h"
#include "dialogs/rooms/RoomSheet.h"
#include "model/AreaGrid.h"
#include "model/CKzevDoc.h"
#include "platform/DataLocation.h"
#include "platform/ProfileStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace kzev {
namespace {

// Each test starts from a new document with one room. Units are millimetres (m_unitMm = 1), the
// modified flag is cleared, and the room's results and surfaces are marked current, so a test can
// tell whether OK cleared them or marked the document modified.
class RoomSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A memory profile store is installed before OnNewDocument runs.
        installProfileStore(std::make_unique<MemoryProfileStore>());
        m_doc.OnNewDocument();
        m_doc.m_unitMm = 1;
        // This is cleared after the unit is set, so a later IsModified reflects only what the
        // sheet did.
        m_doc.SetModifiedFlag(false);
        // Both flags are set to 1 here so that a test can see OK reset them to 0 when it writes a
        // change.
        room().m_resultsValid = 1;
        room().m_surfacesUpToDate = 1;
    }
    CRoom& room() { return m_doc.m_rooms.at(0); }

    test::FakeServices m_services;
    CKzevDoc m_doc;
};

// This is passed to ok() where no question is expected. If ok() calls it, the test fails and the
// question is answered no.
const auto kNeverAsked = [] {
    ADD_FAILURE() << "nothing to ask";
    return false;
};

// The sheet's texts come from the room and the document's units. In millimetres, a 12.5 m length
// shows "12500" and the default 3 m height shows "3000". Reflectances show two decimals, the
// maintenance factor three.
TEST_F(RoomSheetTest, OpensWithTheRoomInTheDocumentsUnits)
{
    room().m_length = 12.5;
    room().m_cleanlinessClass = 4;
    room().m_lampReplacement = 2;
    RoomSheet sheet(m_doc, 0);
    ASSERT_TRUE(sheet.valid());
    EXPECT_EQ(sheet.values.size[0], "12500");
    EXPECT_EQ(sheet.values.size[2], "3000");
    EXPECT_EQ(sheet.values.reflectances[0], "0.70");
    EXPECT_EQ(sheet.values.reflectances[5], "0.30");
    EXPECT_EQ(sheet.values.cleaningInterval, "12");
    EXPECT_EQ(sheet.values.maintenanceFactor, "0.800");
    // The page's choices are the stored codes minus one: cleanliness class 4 shows as 3, and
    // replacement 2 shows as 1.
    EXPECT_EQ(sheet.values.cleanliness, 3);
    EXPECT_EQ(sheet.values.replacementMode, 1);
    // In metres the same 12.5 m shows with three decimals, "12.500".
    m_doc.m_unitMm = 0;
    EXPECT_EQ(RoomSheet(m_doc, 0).values.size[0], "12.500");
    // There is no room at index 5, so the sheet reports itself invalid.
    EXPECT_FALSE(RoomSheet(m_doc, 5).valid());
}

TEST_F(RoomSheetTest, OkWritesEveryPageAndLeavesTheResultsOutOfDate)
{
    RoomSheet sheet(m_doc, 0);
    RoomSheetValues& v = sheet.values;
    v.name = "Zasedačka";
    v.number = "2.14";
    // The comma is a decimal mark, not a thousands separator: "5500,5" mm is 5500.5 mm, stored as
    // 5.5005 m.
    v.size = { "8000", "5500,5", "3000" };
    v.origin = { "1000", "-500", "0" };
    // Reflectance index 0 is the ceiling, 1 to 4 are the walls (wall k from index k + 1) and 5 is
    // the floor. So "0.55" at index 2 lands in m_wallReflectances[1].
    v.reflectances = { "0,75", "0.5", "0.55", "0.5", "0.6", "0.2" };
    v.replacementInterval = "8000";
    v.cleaningInterval = "6";
    v.renewalInterval = "24";
    v.reliability = "0,95";
    v.maintenanceFactor = "0,67";
    v.reflectanceReduction = "0.9";
    // Page indices become stored codes plus one: factorMode 1 stores 2, replacementMode 1 stores
    // 2, cleanliness 4 stores 5.
    v.factorMode = 1;
    v.replacementMode = 1;
    v.cleanliness = 4;
    ASSERT_EQ(sheet.ok(kNeverAsked), RoomSheet::Result::Accepted);

    const CRoom& r = room();
    EXPECT_EQ(r.m_name, "Zasedačka");
    EXPECT_EQ(r.m_number, "2.14");
    EXPECT_DOUBLE_EQ(r.m_length, 8.0);
    EXPECT_DOUBLE_EQ(r.m_width, 5.5005) << "a decimal comma reads whole";
    EXPECT_DOUBLE_EQ(r.m_origin.x, 1.0);
    EXPECT_DOUBLE_EQ(r.m_origin.y, -0.5);
    EXPECT_DOUBLE_EQ(r.m_ceilingReflectance, 0.75);
    EXPECT_DOUBLE_EQ(r.m_wallReflectances[1], 0.55);
    EXPECT_DOUBLE_EQ(r.m_wallReflectances[3], 0.6);
    EXPECT_DOUBLE_EQ(r.m_floorReflectance, 0.2);
    EXPECT_EQ(r.m_lampReplacementInterval, 8000);
    EXPECT_EQ(r.m_cleaningInterval, 6);
    EXPECT_EQ(r.m_surfaceRenewalInterval, 24);
    EXPECT_DOUBLE_EQ(r.m_functionalReliability, 0.95);
    EXPECT_DOUBLE_EQ(r.m_enteredMaintenanceFactor, 0.67);
    EXPECT_DOUBLE_EQ(r.m_reflectanceReduction, 0.9);
    EXPECT_EQ(r.m_maintenanceFactorMode, 2);
    EXPECT_EQ(r.m_lampReplacement, 2);
    EXPECT_EQ(r.m_cleanlinessClass, 5);
    // Any change written on OK clears both flags and marks the document modified.
    EXPECT_EQ(r.m_resultsValid, 0);
    EXPECT_EQ(r.m_surfacesUpToDate, 0);
    EXPECT_TRUE(m_doc.IsModified());
}

// A page left as it was shown counts as no change: OK is accepted and the results stay current.
TEST_F(RoomSheetTest, OkWithNothingEditedKeepsTheResults)
{
    RoomSheet sheet(m_doc, 0);
    ASSERT_EQ(sheet.ok(kNeverAsked), RoomSheet::Result::Accepted);
    EXPECT_EQ(room().m_resultsValid, 1);
    EXPECT_EQ(room().m_surfacesUpToDate, 1);
}

// Only an area whose origin and counts still match the grid laid out for the old size is laid out
// again for the new size.
TEST_F(RoomSheetTest, AnAreaStillOnTheGridItStartedWithFollowsTheRoomsSize)
{
    // A new room's area: its 1 m pitches centred over 10 m x 6 m.
    ASSERT_EQ(room().m_workSystems.size(), 1u);
    ASSERT_EQ(room().m_workSystems[0].m_count1, 10);
    // This copy is shifted to x = 2 m with 3 pitches, so it no longer matches the grid it came
    // from and must be left alone.
    CWorkSystem moved = room().m_workSystems[0];
    moved.m_origin.x = 2.0;
    moved.m_count1 = 3;
    room().m_workSystems.push_back(moved);
    // A wall area laid centred over the room's length and height.
    CWorkSystem wall;
    // The wall area is laid out by 0.5 m pitches over the room's extents. A 3 m height gives 6
    // rows along the second step.
    wall.m_viewCode = 114;
    wall.m_step1 = { 0.5, 0.0, 0.0 };
    wall.m_step2 = { 0.0, 0.0, 0.5 };
    ASSERT_TRUE(layOutByPitch(wall, AreaOrientation::VerticalXZ, extentsOf(room()), false));
    ASSERT_EQ(wall.m_count2, 6);
    room().m_workSystems.push_back(wall);

    RoomSheet sheet(m_doc, 0);
    // The room is resized to 5.5 m by 4 m by 2.7 m.
    sheet.values.size = { "5500", "4000", "2700" };
    ASSERT_EQ(sheet.ok(kNeverAsked), RoomSheet::Result::Accepted);

    const CWorkSystem& first = room().m_workSystems[0];
    // Centred by 1 m pitch: floor(5.5 / 1) = 5 points, with origin (5.5 - 4 * 1) / 2 = 0.75. Along
    // the width, 4 points with origin (4 - 3) / 2 = 0.5, giving 5 * 4 = 20 points.
    EXPECT_EQ(first.m_count1, 5);
    EXPECT_EQ(first.m_count2, 4);
    EXPECT_DOUBLE_EQ(first.m_origin.x, 0.75);
    EXPECT_DOUBLE_EQ(first.m_origin.y, 0.5);
    EXPECT_EQ(first.m_points.size(), 20u);
    // One placed by hand stays where it was put.
    EXPECT_EQ(room().m_workSystems[1].m_count1, 3);
    EXPECT_DOUBLE_EQ(room().m_workSystems[1].m_origin.x, 2.0);
    const CWorkSystem& followed = room().m_workSystems[2];
    // The same rule at a 0.5 m pitch gives 11 points from x = (5.5 - 10 * 0.5) / 2 = 0.25. For the
    // 2.7 m height it gives 5 rows from z = (2.7 - 4 * 0.5) / 2 = 0.35.
    EXPECT_EQ(followed.m_count1, 11);
    EXPECT_EQ(followed.m_count2, 5);
    EXPECT_DOUBLE_EQ(followed.m_origin.x, 0.25);
    EXPECT_DOUBLE_EQ(followed.m_origin.z, 0.35);
}

TEST_F(RoomSheetTest, ARefusedValueChangesNothing)
{
    // Each case places one bad text in a reflectance, the height or the entered factor. The
    // maintenanceFactor default is the text the sheet already shows, so it counts as unedited.
    struct Case {
        std::size_t reflectance;
        const char* text;
        const char* size;
        RoomSheet::Result expected;
        const char* maintenanceFactor = "0.800";
    };
    // 1.0 and "0,995" lie above the 0.99 top of the range. A text that is not a number in a
    // reflectance field is reported as BadReflectance, not NotANumber. "1e999" overflows, so as a
    // dimension it is not a number.
    const Case cases[] = {
        { 0, "1.0", "3000", RoomSheet::Result::BadReflectance },
        { 5, "-0.1", "3000", RoomSheet::Result::BadReflectance },
        { 3, "0,995", "3000", RoomSheet::Result::BadReflectance },
        { 1, "0.5", "0", RoomSheet::Result::BadDimension },
        { 1, "0.5", "-2000", RoomSheet::Result::BadDimension },
        { 1, "0.5", "inf", RoomSheet::Result::NotANumber },
        { 1, "0.5", "1e999", RoomSheet::Result::NotANumber },
        { 1, "0.5", "3 m", RoomSheet::Result::NotANumber },
        { 1, "0.5", "abc", RoomSheet::Result::NotANumber },
        { 4, "bílá", "3000", RoomSheet::Result::BadReflectance },
        { 1, "0.5", "3000", RoomSheet::Result::BadFraction, "1,5" },
        { 1, "0.5", "3000", RoomSheet::Result::BadFraction, "1e999" },
        { 1, "0.5", "3000", RoomSheet::Result::BadFraction, "-0,1" },
        { 1, "0.5", "3000", RoomSheet::Result::BadFraction, "abc" },
    };
    for (const Case& c : cases) {
        // A new sheet is built for each case, so no refused text carries into the next one.
        RoomSheet sheet(m_doc, 0);
        // Valid edits are made alongside the bad one, so the test also checks that a refusal
        // writes none of the other fields.
        sheet.values.name = "Jiná";
        sheet.values.size[0] = "20000";
        sheet.values.size[2] = c.size;
        sheet.values.reflectances[c.reflectance] = c.text;
        sheet.values.cleaningInterval = "3";
        // The factor entered by hand: its field is in use.
        sheet.values.factorMode = 1;
        sheet.values.maintenanceFactor = c.maintenanceFactor;
        EXPECT_EQ(sheet.ok(kNeverAsked), c.expected) << c.text << " " << c.size << " " << c.maintenanceFactor;
        // These are the new room's defaults. The expectations show that a refused OK writes
        // nothing at all, clears no flag and leaves the document unmodified.
        EXPECT_EQ(room().m_name, "Místnost");
        EXPECT_DOUBLE_EQ(room().m_length, 10.0);
        EXPECT_DOUBLE_EQ(room().m_height, 3.0);
        EXPECT_EQ(room().m_cleaningInterval, 12);
        EXPECT_DOUBLE_EQ(room().m_enteredMaintenanceFactor, 0.8);
        EXPECT_EQ(room().m_resultsValid, 1);
        EXPECT_FALSE(m_doc.IsModified());
    }
}

TEST_F(RoomSheetTest, ReflectanceLimitsAndTextsThatAreNoNumber)
{
    struct Case {
        const char* text;
        double stored;
    };
    // A text that is no number is refused like one out of range (above), never read as 0.
    const Case cases[] = { { "0.99", 0.99 }, { "0", 0.0 }, { "0,75", 0.75 } };
    // The edges 0.99 and 0 are accepted, and "0,75" is read with its decimal comma.
    for (const Case& c : cases) {
        RoomSheet sheet(m_doc, 0);
        sheet.values.reflectances[5] = c.text;
        EXPECT_EQ(sheet.ok(kNeverAsked), RoomSheet::Result::Accepted) << c.text;
        EXPECT_DOUBLE_EQ(room().m_floorReflectance, c.stored) << c.text;
    }
}

TEST_F(RoomSheetTest, AFieldNobodyEditedIsCheckedByItsValueNotTheRoundingItShows)
{
    // A height of 0.4 mm shows "0", out of range as a text, and is kept. A reflectance of 0.996, above the field's
    // 0.99, is refused as typed "0,996" would be, though it shows "1.00"; so is a factor of 1.5 read from a file.
    struct Case {
        // A member pointer lets one loop store a figure in any double field of the room.
        double CRoom::*field;
        double stored;
        RoomSheet::Result result;
        // This is a stored code, so 2 here puts the entered factor's field in use.
        std::int32_t factorMode = 1;
    };
    const Case cases[] = {
        { &CRoom::m_height, 0.0004, RoomSheet::Result::Accepted },
        { &CRoom::m_floorReflectance, 0.996, RoomSheet::Result::BadReflectance },
        { &CRoom::m_enteredMaintenanceFactor, 1.5, RoomSheet::Result::BadFraction, 2 },
    };
    for (const Case& c : cases) {
        // A new document is opened for each case, so a figure stored by the previous case is gone.
        m_doc.OnNewDocument();
        m_doc.m_unitMm = 1;
        room().m_resultsValid = 1;
        room().m_maintenanceFactorMode = c.factorMode;
        room().*c.field = c.stored;
        RoomSheet sheet(m_doc, 0);
        EXPECT_EQ(sheet.ok(kNeverAsked), c.result) << c.stored;
        // Exact equality: the stored figure itself survives, not the rounded text the field shows.
        EXPECT_EQ(room().*c.field, c.stored);
        EXPECT_EQ(room().m_resultsValid, 1) << "nothing changed";
    }
}

TEST_F(RoomSheetTest, AStoredFigureOutOfRangeShownInRangeIsTakenAsShownEvenTypedAgain)
{
    // A floor of 0.995 read from a file shows "0.99", the top of the range: untouched or typed again, OK takes what
    // the field shows, and the results computed with the old figure are no longer current.
    for (const char* typed : { "", "0.99" }) {
        SCOPED_TRACE(typed);
        m_doc.OnNewDocument();
        room().m_resultsValid = 1;
        room().m_floorReflectance = 0.995;
        RoomSheet sheet(m_doc, 0);
        ASSERT_EQ(sheet.values.reflectances[5], "0.99");
        // An empty string means the field is left untouched.
        if (*typed)
            sheet.values.reflectances[5] = typed;
        EXPECT_EQ(sheet.ok(kNeverAsked), RoomSheet::Result::Accepted);
        // The shown 0.99 replaces 0.995. Because the stored figure changed, the results are no
        // longer current.
        EXPECT_DOUBLE_EQ(room().m_floorReflectance, 0.99);
        EXPECT_EQ(room().m_resultsValid, 0);
    }
}

TEST_F(RoomSheetTest, AStoredMaintenanceFigureOutOfRangeBlocksOkOnlyWhereItsFieldIsInUse)
{
    // As an old project may hold them. The ways of working out the factor leave some fields greyed and unused:
    // their figures are kept as they are, where the same figure in a field in use is refused.
    using Result = RoomSheet::Result;
    struct Case {
        std::int32_t factorMode; // 1 by the standard, 2 entered
        std::int32_t replacement; // 1 individual, 2 group
        double CRoom::*real;
        std::int32_t CRoom::*whole;
        double stored;
        Result result;
    };
    // The cases show which fields are in use. Mode 1 ignores the entered factor and the
    // reflectance reduction. Individual replacement ignores the lamp replacement interval.
    // Reliability is checked only with mode 1 and individual replacement, and mode 2 ignores the
    // cleaning and renewal intervals but checks the reflectance reduction.
    const Case cases[] = {
        { 1, 1, &CRoom::m_enteredMaintenanceFactor, nullptr, 1.5, Result::Accepted },
        { 1, 1, &CRoom::m_reflectanceReduction, nullptr, -0.2, Result::Accepted },
        { 1, 1, nullptr, &CRoom::m_lampReplacementInterval, -1, Result::Accepted },
        { 1, 1, &CRoom::m_functionalReliability, nullptr, 1.2, Result::BadFraction },
        { 1, 2, &CRoom::m_functionalReliability, nullptr, 1.2, Result::Accepted },
        { 1, 2, nullptr, &CRoom::m_lampReplacementInterval, -1, Result::BadInterval },
        { 1, 2, nullptr, &CRoom::m_cleaningInterval, -6, Result::BadInterval },
        { 2, 1, nullptr, &CRoom::m_cleaningInterval, -6, Result::Accepted },
        { 2, 1, nullptr, &CRoom::m_surfaceRenewalInterval, -1, Result::Accepted },
        { 2, 1, &CRoom::m_functionalReliability, nullptr, 1.2, Result::Accepted },
        { 2, 2, &CRoom::m_reflectanceReduction, nullptr, -0.2, Result::BadFraction },
    };
    for (const Case& c : cases) {
        m_doc.OnNewDocument();
        room().m_resultsValid = 1;
        room().m_maintenanceFactorMode = c.factorMode;
        room().m_lampReplacement = c.replacement;
        if (c.real)
            room().*c.real = c.stored;
        else
            room().*c.whole = static_cast<std::int32_t>(c.stored);
        RoomSheet sheet(m_doc, 0);
        EXPECT_EQ(sheet.ok(kNeverAsked), c.result) << c.factorMode << " " << c.replacement << " " << c.stored;
        // Both branches of the conditional are compared as double, so one expression checks either
        // kind of field.
        EXPECT_EQ(c.real ? room().*c.real : room().*c.whole, c.stored) << "kept as it was";
        EXPECT_EQ(room().m_resultsValid, 1) << "nothing changed";
    }
}

class RoomHeightTest : public RoomSheetTest {
protected:
    void SetUp() override
    {
        RoomSheetTest::SetUp();
        // One system holds two luminaires at 2.8 m, with its origin and mounting height also at
        // 2.8 m. A system with no luminaire sits at 2.5 m.
        CLampSystem lit;
        lit.m_luminaireIndex = 0;
        lit.m_origin.z = 2.8;
        lit.m_mountingHeight = 2.8;
        lit.m_luminaires.resize(2);
        for (COneLampSystem& one : lit.m_luminaires)
            one.m_position.z = 2.8;
        CLampSystem empty;
        empty.m_origin.z = 2.5;
        // The lit system is copied twice, so a single question must cover more than one system.
        room().m_lampSystems = { empty, lit, lit };
    }
};

TEST_F(RoomHeightTest, RaisingTheRoomMovesTheLuminairesAfterOneQuestion)
{
    RoomSheet sheet(m_doc, 0);
    sheet.values.size[2] = "3500";
    int asked = 0;
    // ++asked > 0 is always true, so this answers yes and counts the calls.
    ASSERT_EQ(sheet.ok([&] { return ++asked > 0; }), RoomSheet::Result::Accepted);
    EXPECT_EQ(asked, 1);
    EXPECT_DOUBLE_EQ(room().m_lampSystems[0].m_origin.z, 2.5) << "a system without a luminaire stays";
    for (std::size_t i : { 1U, 2U }) {
        const CLampSystem& s = room().m_lampSystems[i];
        // A rise from 3.0 m to 3.5 m moves each lit system's origin, mounting height and luminaire
        // heights by 0.5 m, from 2.8 to 3.3.
        EXPECT_DOUBLE_EQ(s.m_origin.z, 3.3);
        EXPECT_DOUBLE_EQ(s.m_mountingHeight, 3.3);
        EXPECT_DOUBLE_EQ(s.m_luminaires[1].m_position.z, 3.3);
    }
}

TEST_F(RoomHeightTest, NoOrASmallChangeLeavesTheLuminaires)
{
    struct Case {
        const char* height;
        bool answer;
        int questions;
    };
    // Answering no keeps the luminaires where they are. A 9 mm change, from 3000 to 3009, asks no
    // question and moves nothing.
    const Case cases[] = { { "3500", false, 1 }, { "3009", true, 0 } };
    for (const Case& c : cases) {
        // The first case still accepts 3500 with the answer no. The height is reset so the second
        // case is a 9 mm change from 3.0 m.
        room().m_height = 3.0;
        RoomSheet sheet(m_doc, 0);
        sheet.values.size[2] = c.height;
        int asked = 0;
        ASSERT_EQ(sheet.ok([&] {
            ++asked;
            return c.answer;
        }),
            RoomSheet::Result::Accepted);
        EXPECT_EQ(asked, c.questions) << c.height;
        EXPECT_DOUBLE_EQ(room().m_lampSystems[1].m_luminaires[0].m_position.z, 2.8) << c.height;
    }
}

} // namespace
} // namespace kzev

namespace kzev {
namespace {

class RoomRequirementTest : public RoomSheetTest {
protected:
    void SetUp() override
    {
        RoomSheetTest::SetUp();
        // Two systems and two areas, so the requirement must reach each of them.
        room().m_lampSystems.resize(2);
        room().m_workSystems.resize(2);
    }
    // In the cases below, 750 becomes the illuminance limit and each system's m_em. The 16 is a
    // UGR limit in project type 0 and a GR limit in type 1.
    const StandardRequirement m_drawing { "Kanceláře: technické kreslení", 750.0, 16.0 };
};

TEST_F(RoomRequirementTest, TheChosenRequirementReachesTheRoomItsSystemsAndAreasOnOk)
{
    struct Case {
        int projectType;
        const char* workbook;
        double ugr;
        double gr;
    };
    const CViewSettings defaults;
    const Case cases[] = {
        { 0, "ZEV-N12464-1", 16.0, defaults.m_grLimit },
        { 1, "ZEV-N12464-2", defaults.m_ugrLimit, 16.0 },
    };
    for (const Case& c : cases) {
        m_doc.m_projectType = c.projectType;
        RoomSheet sheet(m_doc, 0);
        // The workbook the requirements are read from depends on the document's project type.
        EXPECT_EQ(sheet.requirementWorkbook(), c.workbook);
        sheet.chooseRequirement(m_drawing);
        EXPECT_EQ(sheet.values.requirement, m_drawing.name);
        ASSERT_EQ(sheet.ok(kNeverAsked), RoomSheet::Result::Accepted);

        EXPECT_EQ(room().m_requirement, m_drawing.name);
        EXPECT_EQ(room().m_viewSettings.m_illuminanceLimit, 750.0);
        for (const CLampSystem& system : room().m_lampSystems)
            EXPECT_EQ(system.m_em, 750.0);
        for (const CWorkSystem& area : room().m_workSystems) {
            EXPECT_EQ(area.m_viewSettings.m_illuminanceLimit, 750.0);
            EXPECT_EQ(area.m_viewSettings.m_ugrLimit, c.ugr);
            EXPECT_EQ(area.m_viewSettings.m_grLimit, c.gr);
        }
        EXPECT_TRUE(m_doc.IsModified());
        // The room is replaced by a default one with the same counts, so the next case starts
        // without this case's requirement.
        room() = CRoom();
        room().m_lampSystems.resize(2);
        room().m_workSystems.resize(2);
    }
}

TEST_F(RoomRequirementTest, ARequirementLeftWithoutOkChangesNothing)
{
    {
        RoomSheet sheet(m_doc, 0);
        sheet.chooseRequirement(m_drawing);
    }
    RoomSheet refused(m_doc, 0);
    refused.chooseRequirement(m_drawing);
    // 1.5 is above the reflectance range, so OK is refused along with the chosen requirement.
    refused.values.reflectances[0] = "1.5";
    EXPECT_EQ(refused.ok(kNeverAsked), RoomSheet::Result::BadReflectance);

    EXPECT_EQ(room().m_requirement, "");
    EXPECT_EQ(room().m_lampSystems[0].m_em, CLampSystem().m_em);
    EXPECT_EQ(room().m_workSystems[1].m_viewSettings.m_ugrLimit, CViewSettings().m_ugrLimit);
    EXPECT_FALSE(m_doc.IsModified());
}

} // namespace
} // namespace kzev

namespace kzev {
namespace {

TEST(RoomSheetMaintenance, PageShowsTheFiguresTheCalculationTakes)
{
    installProfileStore(std::make_unique<MemoryProfileStore>());
    test::FakeServices services;
    const std::filesystem::path data = std::filesystem::path(KZEV_SOURCE_DIR) / "data";
    // Data files are read from the source tree's data folder for the duration of the test.
    const ScopedDataLocation location { DataLocation { data.string() + "/", "ZEV-", "Excel 8.0" } };
    CKzevDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(data / "Vzor-kancelar.kzv"));
    CRoom& room = doc.m_rooms.at(0);
    ASSERT_EQ(room.m_maintenanceFactorMode, 1);
    ASSERT_EQ(room.m_cleanlinessClass, 2);
    ASSERT_EQ(room.m_surfaceRenewalInterval, 36);

    // Computed by the standard: the entered 0.800 and 0.800 are not what the calculation takes.
    RoomSheet sheet(doc, 0);
    const RoomMaintenanceFigures shown = sheet.maintenancePreview();
    ASSERT_EQ(shown.factors.size(), 1u);
    ASSERT_TRUE(shown.factors[0].factor);
    ASSERT_TRUE(shown.reflectanceReduction);
    EXPECT_TRUE(shown.problem.empty()) << shown.problem;
    // Class 2 of the table: P = 0.90, T = 18 months, surfaces renewed every 36 months.
    EXPECT_NEAR(*shown.reflectanceReduction, 0.90 + 0.10 * std::exp(-36.0 / 18.0), 1e-12);

    // The calculation's own figures for the same room are the ones shown.
    CLampSystem& system = room.m_lampSystems.at(0);
    // The system's luminaire and lamp must resolve for the calculation below to run.
    ASSERT_NE(doc.ResolveLuminaire(system, 0), 0);
    ASSERT_NE(doc.ResolveLamp(system, 0), 0);
    const CalcCatalogue catalogue(doc.m_luminaires, doc.m_lamps);
    ASSERT_TRUE(calcMaintenanceFactor(room, system, catalogue, data, ProjectType::Interior));
    EXPECT_DOUBLE_EQ(*shown.factors[0].factor, system.m_maintenanceFactor);
    EXPECT_DOUBLE_EQ(*shown.reflectanceReduction, room.m_reflectanceReductionInUse);
    EXPECT_EQ(shown.factors[0].name, system.m_name);

    // The page's values count before OK, and the room is left as it is.
    sheet.values.cleanliness = 4;
    // Index 4 is cleanliness class 5 under the minus-one mapping. Its figure is 0.75 + 0.25 *
    // exp(-36 / 6), about 0.7506; the room still holds class 2.
    EXPECT_NEAR(*sheet.maintenancePreview().reflectanceReduction, 0.75 + 0.25 * std::exp(-36.0 / 6.0), 1e-12);
    // Index 1 is the entered mode: the preview takes the typed "0,72" and "0,85" with their
    // decimal commas.
    sheet.values.factorMode = 1;
    sheet.values.maintenanceFactor = "0,72";
    sheet.values.reflectanceReduction = "0,85";
    const RoomMaintenanceFigures entered = sheet.maintenancePreview();
    EXPECT_DOUBLE_EQ(entered.factors.at(0).factor.value_or(0.0), 0.72);
    EXPECT_DOUBLE_EQ(entered.reflectanceReduction.value_or(0.0), 0.85);
    EXPECT_EQ(room.m_cleanlinessClass, 2);
    EXPECT_EQ(room.m_maintenanceFactorMode, 1);

    // A lamp system without a luminaire is shown without a factor, and says why; the surfaces keep theirs.
    room.m_lampSystems.push_back(CLampSystem {});
    room.m_lampSystems.back().m_name = "Bez svítidla";
    sheet.values.factorMode = 0;
    const RoomMaintenanceFigures partly = sheet.maintenancePreview();
    ASSERT_EQ(partly.factors.size(), 2u);
    EXPECT_FALSE(partly.factors[1].factor);
    EXPECT_NE(partly.problem.find("Bez svítidla"), std::string::npos) << partly.problem;
    EXPECT_TRUE(partly.reflectanceReduction);
    // The missing luminaire is reported in the preview's problem text, and no message box is
    // shown.
    EXPECT_TRUE(services.messageBox.shown.empty());
}

} // namespace
} // namespace kzev
