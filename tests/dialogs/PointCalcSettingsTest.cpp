// The point-calculation page's logic: what it shows in either unit of
// lengths, how it reads typed numbers back, which changes mark the room's
// results out of date, and the question before the reflected component goes.

#include "dialogs/settings/PointCalcSettings.h"
#include "model/CKzevDoc.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

using namespace kzev;

namespace {

// Each test gets a document with a single default CRoom, both result flags set and the modified
// flag cleared; each test sets the unit itself. Some tests call SetUp again to reset this state
// between cases.
class PointCalcSettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Replaces the rooms without OnNewDocument. giveSurfaces and the mode loops rely on a
        // default CRoom holding at least one mode, since front() needs one.
        doc.m_rooms = { CRoom {} };
        room().m_resultsValid = 1;
        room().m_surfacesUpToDate = 1;
        doc.SetModifiedFlag(false);
    }

    CRoom& room() { return doc.m_rooms.front(); }

    /** Gives the room's first mode the surfaces a calculation with reflections leaves. */
    void giveSurfaces()
    {
        // Six surfaces with kinds 0 to 5, each distinct, give the reflection tests something to
        // lose.
        room().m_modes.front().m_surfaces.assign(6, CWorkSystem {});
        for (std::size_t i = 0; i < 6; ++i)
            room().m_modes.front().m_surfaces[i].m_surfaceKind = static_cast<std::int32_t>(i);
    }

    // Its messageBox hands confirmReflectionOff the queued answers and records each box shown.
    test::FakeServices fakes;
    CKzevDoc doc;
};

} // namespace

TEST_F(PointCalcSettingsTest, LengthsAreShownInTheDocumentsUnit)
{
    struct Case {
        std::int32_t unitMm;
        double elementary;
        double minimum;
        const char* elementaryText;
        const char* minimumText;
        const char* lengthStepText;
    };
    const Case cases[] = {
        { 1, 0.5, 0.05, "500", "50", "50" },
        { 0, 0.5, 0.05, "0.500", "0.050", "0.050" },
        { 1, 1e-6, 0.0, "<Nedělit>", "", "50" },
        { 0, 0.0, 0.02, "<Nedělit>", "0.020", "0.050" },
    };
    // An elementary size of 0.5 m shows as "500" in millimetres and "0.500" in metres, with three
    // decimals. A size of 1e-6 or 0 shows the undivided item, a minimum of 0 shows empty, and the
    // step 0.05 follows the unit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elementaryText);
        doc.m_unitMm = c.unitMm;
        doc.m_dimIncrement = 0.05;
        room().m_elementarySurfaceSize = c.elementary;
        room().m_minimumSurfaceSize = c.minimum;
        const PointCalcValues shown = fillPointCalc(doc, room());
        EXPECT_EQ(shown.elementarySize, c.elementaryText);
        EXPECT_EQ(shown.minimumSize, c.minimumText);
        EXPECT_EQ(shown.lengthStep, c.lengthStepText);
    }
}

TEST_F(PointCalcSettingsTest, DropDownLengthsFollowTheUnitSoThatChoosingOneKeepsItsLength)
{
    for (const std::int32_t unit : { 0, 1 }) {
        SCOPED_TRACE(unit);
        doc.m_unitMm = unit;
        // The lists are built for the same unit that storePointCalc reads with. So in both units
        // item 3 stores 0.5 m, minimum item 1 stores 0.02 m and step item 2 stores 0.025 m.
        const PointCalcLists lists = pointCalcLists(unit);
        EXPECT_EQ(lists.elementarySize.front(), "<Nedělit>");
        ASSERT_EQ(lists.elementarySize.size(), 10u);
        // The item "500 mm" is half a metre in either unit.
        PointCalcValues values = fillPointCalc(doc, room());
        values.elementarySize = lists.elementarySize[3];
        values.minimumSize = lists.minimumSize[1];
        values.lengthStep = lists.lengthStep[2];
        storePointCalc(doc, room(), values);
        EXPECT_DOUBLE_EQ(room().m_elementarySurfaceSize, 0.5);
        EXPECT_DOUBLE_EQ(room().m_minimumSurfaceSize, 0.02);
        EXPECT_DOUBLE_EQ(doc.m_dimIncrement, 0.025);
    }
    // Same length, different texts: item 3 is "0.500" in metres and "500" in millimetres.
    EXPECT_EQ(pointCalcLists(0).elementarySize[3], "0.500");
    EXPECT_EQ(pointCalcLists(1).elementarySize[3], "500");
}

TEST_F(PointCalcSettingsTest, TypedNumbersAreReadWholeWithADecimalComma)
{
    struct Case {
        std::int32_t unitMm;
        const char* typed;
        double metres;
    };
    const Case cases[] = {
        { 1, "500", 0.5 },
        { 1, "<Nedělit>", 0.0 },
        { 0, "0,75", 0.75 },
        { 1, "12,5", 0.0125 },
        { 0, "abc", 0.0 },
        { 0, "1e999", 0.0 },
    };
    // "500" mm gives 0.5 m, "12,5" mm gives 0.0125 m and "0,75" m gives 0.75 m. The undivided
    // item, non-numeric text and the overflowing "1e999" all store 0. Uncertainty and ratio read
    // their comma the same way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        doc.m_unitMm = c.unitMm;
        PointCalcValues values = fillPointCalc(doc, room());
        values.elementarySize = c.typed;
        values.uncertainty = "7,5";
        values.divisionRatio = "2,5";
        storePointCalc(doc, room(), values);
        EXPECT_DOUBLE_EQ(room().m_elementarySurfaceSize, c.metres);
        EXPECT_DOUBLE_EQ(room().m_uncertainty, 7.5);
        EXPECT_DOUBLE_EQ(room().m_divisionRatio, 2.5);
    }
    // What is stored shows again as what was meant: nothing divided reads "<Nedělit>".
    EXPECT_EQ(fillPointCalc(doc, room()).elementarySize, "<Nedělit>");
}

TEST_F(PointCalcSettingsTest, WhichChangesMarkTheRoomOutOfDate)
{
    struct Case {
        const char* name;
        void (*edit)(PointCalcValues&);
        bool modified;
        int resultsValid;
        int surfacesUpToDate;
    };
    // Length step, angle step and the two options leave the document unmodified, and an
    // uncertainty change under 0.001 is ignored. GR and the obstacle test clear only the results
    // flag, while uncertainty, iterations and wall reflections clear both flags.
    const Case cases[] = {
        { "length step only", [](PointCalcValues& v) { v.lengthStep = "200"; }, false, 1, 1 },
        { "angle step and options", [](PointCalcValues& v) { v.angleStep = "45"; v.immediateCalc = 1; v.printUncertainty = 0; }, false, 1, 1 },
        { "uncertainty by less than 0.001", [](PointCalcValues& v) { v.uncertainty = "10,0005"; }, false, 1, 1 },
        { "uncertainty", [](PointCalcValues& v) { v.uncertainty = "12"; }, true, 0, 0 },
        { "GR switched on", [](PointCalcValues& v) { v.computeGr = 1; }, true, 0, 1 },
        { "obstacle test", [](PointCalcValues& v) { v.testPoints = 1 - v.testPoints; }, true, 0, 1 },
        { "iterations", [](PointCalcValues& v) { v.iterations = "5"; }, true, 0, 0 },
        { "wall reflections", [](PointCalcValues& v) { v.wallReflections = 0; }, true, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the room between cases, so each case sees only its own edit on uncertainty 10 in
        // millimetres.
        SetUp();
        room().m_uncertainty = 10.0;
        doc.m_unitMm = 1;
        PointCalcValues values = fillPointCalc(doc, room());
        c.edit(values);
        storePointCalc(doc, room(), values);
        EXPECT_EQ(doc.IsModified(), c.modified);
        EXPECT_EQ(room().m_resultsValid, c.resultsValid);
        EXPECT_EQ(room().m_surfacesUpToDate, c.surfacesUpToDate);
    }
}

TEST_F(PointCalcSettingsTest, AFigureOutsideItsFieldsRangeIsRefusedStoredOrTyped)
{
    // A figure a project file may hold (stored before the page shows it), or a text typed after; the field is
    // named with its range in the page's unit.
    using Stored = void (*)(CKzevDoc&, CRoom&);
    using Typed = void (*)(PointCalcValues&);
    struct Case {
        const char* name;
        Stored stored;
        Typed typed;
        std::optional<PointCalcField> refused;
        const char* message;
    };
    // Stored values are judged through the text fillPointCalc makes from them, so 100.06 shows as
    // 100.1 and fails while 100.04 shows as 100.0 and passes. The bounds 360 and 0 pass, so the
    // ranges include their ends. "2,5" iterations fail because the count must be whole.
    const Case cases[] = {
        { "as stored", nullptr, nullptr, std::nullopt, "" },
        { "stored angle step 400", [](CKzevDoc& d, CRoom&) { d.m_angIncrement = 400.0; }, nullptr,
            PointCalcField::AngleStep, "Krok úhlu musí být číslo od 0 do 360 !" },
        { "typed cylinder step -15", nullptr, [](PointCalcValues& v) { v.cylinderStep = "-15"; },
            PointCalcField::CylinderStep, "Krok válcového svítidla musí být číslo od 0 do 360 !" },
        { "stored uncertainty 100.06 shown 100.1", [](CKzevDoc&, CRoom& r) { r.m_uncertainty = 100.06; }, nullptr,
            PointCalcField::Uncertainty, "Nejistota výpočtu [%] musí být číslo od 0 do 100 !" },
        // Judged by the text it shows as the same text typed: the user who types "100.0" again is not refused.
        { "stored uncertainty 100.04 shown 100.0", [](CKzevDoc&, CRoom& r) { r.m_uncertainty = 100.04; }, nullptr,
            std::nullopt, "" },
        { "typed uncertainty abc", nullptr, [](PointCalcValues& v) { v.uncertainty = "abc"; },
            PointCalcField::Uncertainty, "Nejistota výpočtu [%] musí být číslo od 0 do 100 !" },
        { "typed iterations 2,5", nullptr, [](PointCalcValues& v) { v.iterations = "2,5"; },
            PointCalcField::Iterations, "Počet iterací - odrazů musí být celé číslo od 0 do 1000 !" },
        { "stored ratio -1", [](CKzevDoc&, CRoom& r) { r.m_divisionRatio = -1.0; }, nullptr,
            PointCalcField::DivisionRatio, "Dělící poměr bodového zdroje musí být číslo od 0 do 1000000 !" },
        { "typed length step -50 mm", nullptr, [](PointCalcValues& v) { v.lengthStep = "-50"; },
            PointCalcField::LengthStep, "Krok délky musí být číslo od 0 do 1000000000 mm !" },
        { "typed minimum size x", nullptr, [](PointCalcValues& v) { v.minimumSize = "x"; },
            PointCalcField::MinimumSize, "Minimální rozměr plochy musí být číslo od 0 do 1000000000 mm !" },
        // No minimum, and an elementary size that reads none (undivided), are what those fields may hold.
        { "no minimum, undivided", nullptr,
            [](PointCalcValues& v) {
                v.minimumSize = "";
                v.elementarySize = "<Nedělit>";
            },
            std::nullopt, "" },
        { "angle step 360 and uncertainty 0", nullptr,
            [](PointCalcValues& v) {
                v.angleStep = "360";
                v.uncertainty = "0";
            },
            std::nullopt, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Millimetres, so the length messages name their range in mm. The base values below are in
        // range, so a case with no change must pass.
        doc.m_unitMm = 1;
        doc.m_angIncrement = 15.0;
        room().m_uncertainty = 10.0;
        room().m_divisionRatio = 5.0;
        if (c.stored)
            c.stored(doc, room());
        PointCalcValues values = fillPointCalc(doc, room());
        if (c.typed)
            c.typed(values);
        // Returns the refused field with its message, or nothing when every field is accepted.
        const std::optional<PointCalcRefusal> refusal = refusedPointCalc(doc, room(), values);
        ASSERT_EQ(refusal.has_value(), c.refused.has_value());
        if (refusal) {
            EXPECT_EQ(refusal->field, *c.refused);
            EXPECT_EQ(refusal->message, c.message);
        }
    }
}

TEST_F(PointCalcSettingsTest, UgrIsComputedOnlyWithTheReflectedComponent)
{
    room().m_computeUgr = 1;
    room().m_reflectedComponent = 0;
    // While the reflected component is off, fillPointCalc shows UGR off and storePointCalc clears
    // a UGR switched back on.
    EXPECT_EQ(fillPointCalc(doc, room()).computeUgr, 0);
    PointCalcValues values = fillPointCalc(doc, room());
    values.computeUgr = 1;
    storePointCalc(doc, room(), values);
    EXPECT_EQ(room().m_computeUgr, 0);
}

TEST_F(PointCalcSettingsTest, ReflectionOffAsksAndTheAnswerNoKeepsEverything)
{
    giveSurfaces();
    // With one queued answer No, the box is shown once and nothing in the room changes.
    fakes.messageBox.answers = { MessageAnswer::No };
    EXPECT_FALSE(confirmReflectionOff(room()));
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(fakes.messageBox.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_NE(fakes.messageBox.shown[0].text.find("Místa zrakového úkolu zůstanou zachována"), std::string::npos);
    EXPECT_EQ(room().m_modes.front().m_surfaces.size(), 6u);
    // The reflected component keeps the default CRoom value of 1.
    EXPECT_EQ(room().m_reflectedComponent, 1);
}

TEST_F(PointCalcSettingsTest, ReflectionOffDropsOnlyTheModesSurfacesAndKeepsTheTaskAreas)
{
    giveSurfaces();
    // A second mode copied from the first holds six surfaces too, and a second task area checks
    // that those areas stay.
    room().m_modes.push_back(room().m_modes.front());
    room().m_workSystems.push_back(room().m_workSystems.front());
    fakes.messageBox.answers = { MessageAnswer::Yes };
    // Yes only confirms; storePointCalc with the component switched off is what drops the
    // surfaces.
    ASSERT_TRUE(confirmReflectionOff(room()));
    PointCalcValues values = fillPointCalc(doc, room());
    values.reflectedComponent = 0;
    storePointCalc(doc, room(), values);
    EXPECT_EQ(room().m_reflectedComponent, 0);
    for (const CLampState& mode : room().m_modes)
        EXPECT_TRUE(mode.m_surfaces.empty());
    EXPECT_EQ(room().m_workSystems.size(), 2u);
    EXPECT_EQ(room().m_surfacesUpToDate, 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PointCalcSettingsTest, NothingToLoseNeedsNoQuestion)
{
    // A room without surfaces has nothing to lose, so true comes back without any box.
    EXPECT_TRUE(confirmReflectionOff(room()));
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}

TEST_F(PointCalcSettingsTest, RoomSettingsRoundTripThroughTheProjectFile)
{
    doc.m_unitMm = 0;
    PointCalcValues entered = fillPointCalc(doc, room());
    entered.computeIlluminance = 0;
    entered.computeUgr = 1;
    entered.computeGr = 1;
    entered.computeRoadLuminance = 1;
    entered.testPoints = 0;
    entered.divisionRatio = "7";
    entered.elementarySize = "0.700";
    entered.iterations = "5";
    entered.immediateCalc = 1;
    entered.uncertainty = "12.5";
    storePointCalc(doc, room(), entered);

    CKzevDoc opened;
    // Saved to bytes and read back through Serialize, with no file on disk.
    Archive ar = Archive::forLoading(doc.SaveToBytes());
    opened.Serialize(ar);
    // Set after loading so the texts compared below are in metres whatever the loaded document
    // holds.
    opened.m_unitMm = 0;
    ASSERT_EQ(opened.m_rooms.size(), 1u);
    const PointCalcValues back = fillPointCalc(opened, opened.m_rooms.front());
    EXPECT_EQ(back.computeIlluminance, 0);
    EXPECT_EQ(back.computeUgr, 1);
    EXPECT_EQ(back.computeGr, 1);
    EXPECT_EQ(back.computeRoadLuminance, 1);
    EXPECT_EQ(back.testPoints, 0);
    EXPECT_EQ(back.divisionRatio, "7");
    // 0.7 m comes back as "0.700" with three decimals, while the uncertainty keeps its single
    // decimal as "12.5".
    EXPECT_EQ(back.elementarySize, "0.700");
    EXPECT_EQ(back.iterations, "5");
    EXPECT_EQ(back.immediateCalc, 1);
    EXPECT_EQ(back.uncertainty, "12.5");
}
