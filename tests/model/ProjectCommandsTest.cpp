// Creating, deleting and deriving the objects of a project, as the frame's
// commands do it, on small projects.

#include "DocumentTestSupport.h"

#include "model/LampSystemBindings.h"
#include "model/ProjectDeletion.h"
#include "model/ProjectObjects.h"
#include "model/RegularLayout.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kzev;

namespace {

/** A regular system of count1 x count2 luminaires from the origin, with the room's mode factors. */
CLampSystem gridSystem(const std::string& name, CVector origin, int count1, int count2, std::size_t modes)
{
    // Lays out count1 x count2 luminaires from the origin with pitches of 2.0 along x and 1.5
    // along y, so the fixture's 2 x 2 system holds the four luminaires that the room-copy test
    // counts.
    CLampSystem system;
    system.m_name = name;
    system.m_origin = origin;
    system.m_count1 = count1;
    system.m_count2 = count2;
    system.m_pitch1 = CVector(2.0, 0.0, 0.0);
    system.m_pitch2 = CVector(0.0, 1.5, 0.0);
    layOutRegularLuminaires(system, modes);
    return system;
}

// Each test starts from one room named "Kancelář" that holds a single 2 x 2 lamp system. Its
// surface and result flags are set so that a command making them stale is seen clearing them.
class ProjectCommandsTest : public test::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // A fresh document for each test; its clock is fixed so that stored work times do not
        // depend on when the test runs.
        doc = std::make_unique<CKzevDoc>();
        fixClock(*doc);
        doc->m_rooms.emplace_back();
        doc->m_rooms[0].m_name = "Kancelář";
        doc->m_rooms[0].m_lampSystems = { gridSystem("Řada", CVector(1.0, 1.0, 2.8), 2, 2, 1) };
        doc->m_rooms[0].m_surfacesUpToDate = 1;
        doc->m_rooms[0].m_resultsValid = 1;
        // Cleared last so that IsModified afterwards reflects only what the test's own commands
        // did.
        doc->SetModifiedFlag(false);
    }

    // at() makes a wrong room index fail the test with an exception rather than read past the
    // vector.
    CRoom& room(std::size_t i = 0) { return doc->m_rooms.at(i); }

    /** Bound systems 0..2 where system 2 is mirrored from system 1. */
    void threeSystemsWithOneBound()
    {
        // Three single-luminaire systems A, B and C, 2.0 apart along x, replace the fixture's
        // system.
        room().m_lampSystems = { gridSystem("A", CVector(1.0, 1.0, 2.8), 1, 1, 1),
            gridSystem("B", CVector(3.0, 1.0, 2.8), 1, 1, 1), gridSystem("C", CVector(5.0, 1.0, 2.8), 1, 1, 1) };
        // C is bound to B with binding type 0, the type the mirror-X derivation stores. So B is a
        // source that cannot be deleted or unbound, and C is the bound one.
        room().m_lampSystems[2].m_sourceSystem = 1;
        room().m_lampSystems[2].m_bindingType = 0;
    }

    std::unique_ptr<CKzevDoc> doc;
};

} // namespace

TEST_F(ProjectCommandsTest, NewObjectsAreNumberedByCountOrCopiedWithAnA)
{
    struct Case {
        const char* name;
        // Every creation command takes the document, a room index and an optional index of the
        // object to copy, and returns the new object's index or nullopt.
        std::optional<int> (*create)(CKzevDoc&, int, std::optional<int>);
        std::optional<int> copyOf;
        const char* expectedName;
        int expectedIndex;
    };
    // The room starts with one lamp system, one area, no obstacles and one mode.
    const Case cases[] = {
        { "lamp system", newLampSystem, std::nullopt, "Soustava svítidel 2", 1 },
        { "lamp system copy", newLampSystem, 0, "Řadaa", 2 },
        { "area", newWorkSystem, std::nullopt, "Místo zrakového úkolu 2", 1 },
        { "area copy", newWorkSystem, 1, "Místo zrakového úkolu 2a", 2 },
        { "obstacles", newObstacleSystem, std::nullopt, "Soustava překážek 1", 0 },
        { "obstacles copy", newObstacleSystem, 0, "Soustava překážek 1a", 1 },
        { "raster", newRaster, std::nullopt, "Rastr 3", 2 },
        { "mode", newMode, std::nullopt, "Režim 2", 1 },
        { "mode copy", newMode, 0, "Režim 1a", 2 },
    };
    // Picks the vector the case's command filled by comparing function pointers; the obstacle and
    // raster commands both fall through to the obstacle systems.
    const auto nameAt = [this](const Case& c, int i) -> std::string {
        const auto index = static_cast<std::size_t>(i);
        if (c.create == newLampSystem)
            return room().m_lampSystems.at(index).m_name;
        if (c.create == newWorkSystem)
            return room().m_workSystems.at(index).m_name;
        if (c.create == newMode)
            return room().m_modes.at(index).m_name;
        return room().m_obstacleSystems.at(index).m_name;
    };
    // The cases run in order on one document, so counts grow: the raster comes after two obstacle
    // systems, giving index 2 and number 3, and the area copy copies the area made just before it.
    for (const Case& c : cases) {
        // Reset before each command so that each case proves its own command marks the document
        // modified.
        doc->SetModifiedFlag(false);
        const std::optional<int> index = c.create(*doc, 0, c.copyOf);
        ASSERT_EQ(index, c.expectedIndex) << c.name;
        EXPECT_EQ(nameAt(c, *index), c.expectedName) << c.name;
        EXPECT_TRUE(doc->IsModified()) << c.name;
    }
    // Nothing is made in a room or from an object that does not exist.
    EXPECT_EQ(newLampSystem(*doc, 1, std::nullopt), std::nullopt);
    // Room 1 and obstacle system 7 do not exist here; each call must return nullopt and create
    // nothing.
    EXPECT_EQ(newObstacleSystem(*doc, 0, 7), std::nullopt);
    // A negative room index is refused the same way.
    EXPECT_EQ(newMode(*doc, -1, std::nullopt), std::nullopt);
}

TEST_F(ProjectCommandsTest, DefaultNameTakesTheCountEvenWhenTheNameIsTaken)
{
    // Three systems make the default number 4, which is also the name given to system 1; the
    // command still uses it, leaving two systems with the same name.
    room().m_lampSystems.resize(3);
    room().m_lampSystems[1].m_name = "Soustava svítidel 4";
    ASSERT_EQ(newLampSystem(*doc, 0, std::nullopt), 3);
    EXPECT_EQ(room().m_lampSystems[3].m_name, "Soustava svítidel 4");
}

TEST_F(ProjectCommandsTest, ObstaclesAndRastersTakeTheRoomsFourthColourAndRastersHangAtTheCeiling)
{
    room().m_viewSettings.m_colors[3] = 0x123456;
    room().m_height = 3.4;
    // Obstacles at index 0, a raster at 1, and, through the raster command copying index 0, a
    // third system at 2.
    const int obstacles = newObstacleSystem(*doc, 0, std::nullopt).value();
    const int raster = newRaster(*doc, 0, std::nullopt).value();
    const int copy = newRaster(*doc, 0, obstacles).value();

    const auto& systems = room().m_obstacleSystems;
    EXPECT_EQ(systems[0].m_colour, 0x123456u);
    // m_extra1 is expected to tell a raster (1) from plain obstacles (0), and only the raster is
    // lifted to the room height of 3.4.
    EXPECT_EQ(systems[0].m_extra1, 0);
    EXPECT_DOUBLE_EQ(systems[0].m_origin.z, 0.0);
    EXPECT_EQ(systems[1].m_colour, 0x123456u);
    EXPECT_EQ(systems[1].m_extra1, 1);
    EXPECT_DOUBLE_EQ(systems[1].m_origin.z, 3.4);
    // A copy made by the raster command keeps the copied system's flag.
    EXPECT_EQ(systems[static_cast<std::size_t>(copy)].m_extra1, 0);
    // The copy takes the copied system's name with an "a" appended, not a raster's default name.
    EXPECT_EQ(systems[static_cast<std::size_t>(copy)].m_name, "Soustava překážek 1a");
    EXPECT_EQ(raster, 1);
    // New obstacles shade the room: what was computed is stale.
    EXPECT_EQ(room().m_resultsValid, 0);
    EXPECT_EQ(room().m_surfacesUpToDate, 0);
}

TEST_F(ProjectCommandsTest, NewRoomCopiesTheWholeRoomOrOnlyItsViewSettings)
{
    room().m_number = "12";
    room().m_length = 7.5;
    room().m_viewSettings.m_colors[3] = 0x00AA00;
    room().m_obstacleSystems.emplace_back(0xFFFFFFu);

    // With true, the whole room is copied, including its number, dimensions, luminaires and
    // obstacles, and appended at index 1.
    ASSERT_EQ(newRoom(*doc, 0, true), 1);
    EXPECT_EQ(room(1).m_number, "12");
    EXPECT_EQ(room(1).m_name, "Kancelář");
    EXPECT_DOUBLE_EQ(room(1).m_length, 7.5);
    EXPECT_EQ(room(1).m_lampSystems[0].m_luminaires.size(), 4u);
    EXPECT_EQ(room(1).m_obstacleSystems.size(), 1u);
    EXPECT_TRUE(doc->IsModified());

    // With false, only room 0's view settings carry over; the name, the length of 10.0 and the
    // empty obstacle list come from a default room.
    ASSERT_EQ(newRoom(*doc, 0, false), 2);
    EXPECT_EQ(room(2).m_name, "Místnost");
    EXPECT_DOUBLE_EQ(room(2).m_length, 10.0);
    EXPECT_TRUE(room(2).m_obstacleSystems.empty());
    EXPECT_EQ(room(2).m_viewSettings.m_colors[3], 0x00AA00u);

    // Only rooms 0..2 exist, so source room 3 is refused and no room is added.
    EXPECT_EQ(newRoom(*doc, 3, false), std::nullopt);
    EXPECT_EQ(doc->m_rooms.size(), 3u);
}

TEST_F(ProjectCommandsTest, NewRoomInAProjectWithoutRoomsIsADefaultRoom)
{
    doc->m_rooms.clear();
    // With no rooms, -1 is accepted as the source and yields a default room with one lamp system
    // and one area.
    ASSERT_EQ(newRoom(*doc, -1, false), 0);
    EXPECT_EQ(room(0).m_name, "Místnost");
    EXPECT_DOUBLE_EQ(room(0).m_length, 10.0);
    EXPECT_EQ(room(0).m_lampSystems.size(), 1u);
    EXPECT_EQ(room(0).m_workSystems.size(), 1u);
}

TEST_F(ProjectCommandsTest, NewModeGivesEveryLuminaireAFactorOffOrCopied)
{
    // Luminaire 1 gets factor 0.5 for the one mode, while luminaire 0 keeps 1.0.
    room().m_lampSystems[0].m_luminaires[1].m_modeFactors = { 0.5 };
    ASSERT_EQ(newMode(*doc, 0, std::nullopt), 1);
    ASSERT_EQ(newMode(*doc, 0, 0), 2);
    const auto& luminaires = room().m_lampSystems[0].m_luminaires;
    // The empty mode appends 0.0 to each list and the copy of mode 0 appends that luminaire's
    // first factor, so {1.0} becomes {1.0, 0.0, 1.0} and {0.5} becomes {0.5, 0.0, 0.5}.
    EXPECT_EQ(luminaires[0].m_modeFactors, (std::vector<double> { 1.0, 0.0, 1.0 }));
    EXPECT_EQ(luminaires[1].m_modeFactors, (std::vector<double> { 0.5, 0.0, 0.5 }));
    // A copied mode takes the factors but not the calculation surfaces of mode 0.
    EXPECT_TRUE(room().m_modes[2].m_surfaces.empty());
}

TEST_F(ProjectCommandsTest, MirroredSystemIsBoundToItsSourceByTheDerivationItWasMadeBy)
{
    doc->m_keepBinding = 1;
    // The stored binding type 3 gives way to the type passed to the derivation: the mirrored
    // system gets type 0.
    doc->m_bindingType = 3; // the dialog last chose a shift
    doc->m_derivedOffsetY = 3.0;

    // Mirror X reflects about y = derivedOffsetY = 3.0, so the luminaires at y = 1.0 and 2.5 land
    // at 5.0 and 3.5, and the name gets the suffix " sx".
    ASSERT_EQ(deriveLampSystem(*doc, 0, 0, BindingType::mirrorX), 1);
    const CLampSystem& source = room().m_lampSystems[0];
    const CLampSystem& mirrored = room().m_lampSystems[1];
    EXPECT_EQ(mirrored.m_name, "Řada sx");
    EXPECT_EQ(mirrored.m_sourceSystem, 0);
    EXPECT_EQ(mirrored.m_bindingType, 0);
    EXPECT_DOUBLE_EQ(mirrored.m_bindingVector.y, 3.0);
    ASSERT_EQ(mirrored.m_luminaires.size(), source.m_luminaires.size());
    for (std::size_t i = 0; i < source.m_luminaires.size(); ++i) {
        // About the line y = 3: y -> 6 - y, x and height unchanged.
        EXPECT_NEAR(mirrored.m_luminaires[i].m_position.y, 6.0 - source.m_luminaires[i].m_position.y, 1e-12);
        EXPECT_NEAR(mirrored.m_luminaires[i].m_position.x, source.m_luminaires[i].m_position.x, 1e-12);
        EXPECT_NEAR(mirrored.m_luminaires[i].m_position.z, source.m_luminaires[i].m_position.z, 1e-12);
    }
    EXPECT_TRUE(room().IsLampSystemLinked(0, 0));
    EXPECT_TRUE(doc->IsModified());
    // Derived luminaires change the lighting, so both results and surfaces are marked out of date.
    EXPECT_EQ(room().m_resultsValid, 0);
    EXPECT_EQ(room().m_surfacesUpToDate, 0);
}

TEST_F(ProjectCommandsTest, ShiftedOrUnboundDerivationsAlsoMakeTheResultsStale)
{
    // With keepBinding off, the shifted copy stays unbound: source and type are -1, though the
    // offset is still stored in its binding vector.
    doc->m_keepBinding = 0;
    doc->m_derivedOffsetX = 0.5;
    ASSERT_EQ(deriveLampSystem(*doc, 0, 0, BindingType::shift), 1);
    const CLampSystem& shifted = room().m_lampSystems[1];
    EXPECT_EQ(shifted.m_name, "Řada sm");
    EXPECT_EQ(shifted.m_sourceSystem, -1);
    EXPECT_EQ(shifted.m_bindingType, -1);
    EXPECT_DOUBLE_EQ(shifted.m_bindingVector.x, 0.5);
    // The shift moves each luminaire by derivedOffsetX, so the first one lies 0.5 further along x
    // than its source.
    EXPECT_DOUBLE_EQ(shifted.m_luminaires[0].m_position.x, room().m_lampSystems[0].m_luminaires[0].m_position.x + 0.5);
    EXPECT_EQ(room().m_resultsValid, 0);
    // System 5 does not exist and keepStored is no derivation, so both calls return nullopt.
    EXPECT_EQ(deriveLampSystem(*doc, 0, 5, BindingType::shift), std::nullopt);
    EXPECT_EQ(deriveLampSystem(*doc, 0, 0, BindingType::keepStored), std::nullopt);
}

TEST_F(ProjectCommandsTest, CancellingABindingKeepsThePositionsAndMarksTheProjectModified)
{
    threeSystemsWithOneBound();
    // Positions are kept to show that unbinding leaves the luminaires where the binding put them.
    const std::vector<COneLampSystem> before = room().m_lampSystems[2].m_luminaires;
    // System 1 is only a source, so there is no binding to cancel and the call returns false.
    EXPECT_FALSE(cancelBinding(*doc, 0, 1)) << "a source is not bound itself";
    ASSERT_TRUE(cancelBinding(*doc, 0, 2));
    EXPECT_EQ(room().m_lampSystems[2].m_sourceSystem, -1);
    EXPECT_EQ(room().m_lampSystems[2].m_bindingType, -1);
    EXPECT_EQ(room().m_lampSystems[2].m_luminaires[0].m_position, before[0].m_position);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(room().IsLampSystemLinked(1, 0));
}

TEST_F(ProjectCommandsTest, BindingSettingsShowAndStoreTheShiftInTheUsersUnit)
{
    doc->m_unitMm = 1;
    doc->m_derivedOffsetX = 0.25;
    // In millimetre mode, a shift of 0.25 shows as "250".
    EXPECT_EQ(bindingSettings(*doc).shiftX, "250");
    BindingSettings typed = bindingSettings(*doc);
    typed.shiftY = "1500";
    typed.shiftZ = "abc";
    typed.bindingType = 1;
    typed.keepBinding = 0;
    // Typed fields are read in the user's unit: "1500" mm becomes 1.5, the unparsable "abc"
    // becomes 0.0, and the untouched X text "250" leaves 0.25.
    storeBindingSettings(*doc, typed);
    EXPECT_DOUBLE_EQ(doc->m_derivedOffsetX, 0.25);
    EXPECT_DOUBLE_EQ(doc->m_derivedOffsetY, 1.5);
    EXPECT_DOUBLE_EQ(doc->m_derivedOffsetZ, 0.0);
    EXPECT_EQ(doc->m_bindingType, 1);
    EXPECT_EQ(doc->m_keepBinding, 0);

    doc->m_unitMm = 0;
    // In metre mode the same 1.5 shows with three decimals.
    EXPECT_EQ(bindingSettings(*doc).shiftY, "1.500");

    // A shift nobody edited keeps its value, not the millimetre its field shows.
    doc->m_unitMm = 1;
    // A third of a metre shows as a rounded millimetre count; storing that unedited text must not
    // replace the exact value.
    doc->m_derivedOffsetX = 1.0 / 3.0;
    storeBindingSettings(*doc, bindingSettings(*doc));
    EXPECT_EQ(doc->m_derivedOffsetX, 1.0 / 3.0);
}

TEST_F(ProjectCommandsTest, DeletingALampSystemRenumbersEverySourceIndex)
{
    threeSystemsWithOneBound();
    // A bound system standing before its source must follow it too.
    room().m_lampSystems.push_back(gridSystem("D", CVector(7.0, 1.0, 2.8), 1, 1, 1));
    // A also becomes bound, to D at index 3. Inserting X at index 1 then moves every later system,
    // so the source indices are set again below.
    room().m_lampSystems[0].m_sourceSystem = 3;
    room().m_lampSystems[0].m_bindingType = 3;
    room().m_lampSystems.insert(room().m_lampSystems.begin() + 1, gridSystem("X", CVector(), 1, 1, 1));
    // Now: 0 A (bound to 4), 1 X, 2 B, 3 C (bound to 2), 4 D.
    room().m_lampSystems[0].m_sourceSystem = 4;
    room().m_lampSystems[3].m_sourceSystem = 2;

    // B at index 2 is C's source and C itself is bound; both deletions are refused and the project
    // stays unmodified.
    EXPECT_FALSE(canDeleteLampSystem(room(), 2)) << "a source";
    EXPECT_FALSE(deleteLampSystem(*doc, 0, 3).deleted) << "bound";
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(deleteLampSystem(*doc, 0, 1).deleted);

    ASSERT_EQ(room().m_lampSystems.size(), 4u);
    // Deleting X at index 1 moves each later system down one place, and every source index
    // follows: A's 4 becomes 3 and C's 2 becomes 1.
    EXPECT_EQ(room().m_lampSystems[0].m_sourceSystem, 3);
    EXPECT_EQ(room().m_lampSystems[3].m_name, "D");
    EXPECT_EQ(room().m_lampSystems[2].m_sourceSystem, 1);
    EXPECT_EQ(room().m_lampSystems[1].m_name, "B");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(room().m_resultsValid, 0);
}

TEST_F(ProjectCommandsTest, DeletingTheFirstOfThreeSystemsKeepsTheBindingOfTheThird)
{
    threeSystemsWithOneBound();
    ASSERT_TRUE(deleteLampSystem(*doc, 0, 0).deleted);
    EXPECT_EQ(room().m_lampSystems[1].m_name, "C");
    // C, once index 2 bound to 1, is now index 1 bound to 0, because its source B moved down with
    // it.
    EXPECT_EQ(room().m_lampSystems[1].m_sourceSystem, 0);
}

TEST_F(ProjectCommandsTest, ModeInUseIsRefusedWithTheAreasName)
{
    // Three modes; FitModeFactors sizes every luminaire's factor list to them before two lists are
    // set by hand.
    room().m_modes.resize(3);
    for (auto& system : room().m_lampSystems)
        system.FitModeFactors(3);
    room().m_lampSystems[0].m_luminaires[0].m_modeFactors = { 1.0, 0.2, 0.3 };
    room().m_lampSystems[0].m_luminaires[1].m_modeFactors = { 1.0 }; // a short list
    room().m_workSystems[0].m_name = "Stůl";
    // Area "Stůl" uses mode 1 and a second area uses mode 2, so mode 1 is refused while mode 0 is
    // free.
    room().m_workSystems[0].m_modeIndex = 1;
    CWorkSystem night(CViewSettings::kWhite);
    night.m_modeIndex = 2;
    room().m_workSystems.push_back(night);
    room().m_currentMode = 2;

    const DeleteResult refused = deleteMode(*doc, 0, 1);
    EXPECT_FALSE(refused.deleted);
    // The refusal text names the area that uses the mode.
    EXPECT_EQ(refused.refusal, "Režim nelze odstranit\nje přiřazen místu úkolu Stůl");
    EXPECT_EQ(room().m_modes.size(), 3u);
    EXPECT_FALSE(doc->IsModified());

    ASSERT_TRUE(deleteMode(*doc, 0, 0).deleted);
    EXPECT_EQ(room().m_modes.size(), 2u);
    // Deleting mode 0 drops the first factor of each list: {1.0, 0.2, 0.3} becomes {0.2, 0.3}, and
    // the one-element list becomes empty.
    EXPECT_EQ(room().m_lampSystems[0].m_luminaires[0].m_modeFactors, (std::vector<double> { 0.2, 0.3 }));
    EXPECT_TRUE(room().m_lampSystems[0].m_luminaires[1].m_modeFactors.empty());
    // The areas stay with their modes, which moved one place down.
    EXPECT_EQ(room().m_workSystems[0].m_modeIndex, 0);
    EXPECT_EQ(room().m_workSystems[1].m_modeIndex, 1);
    // The current mode 2 also moves down, to 1.
    EXPECT_EQ(room().m_currentMode, 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ProjectCommandsTest, TheLastModeCannotBeDeleted)
{
    EXPECT_FALSE(canDeleteMode(room(), 0));
    const DeleteResult result = deleteMode(*doc, 0, 0);
    EXPECT_FALSE(result.deleted);
    // A refusal of the last mode carries no text, unlike a refusal of a mode in use.
    EXPECT_TRUE(result.refusal.empty());
}

TEST_F(ProjectCommandsTest, DeletingRoomsAreasAndObstacles)
{
    doc->m_rooms.resize(3);
    room(2).m_name = "Třetí";
    // Deleting room 0 moves the others down, so the third room is now at index 1.
    ASSERT_TRUE(deleteRoom(*doc, 0).deleted);
    EXPECT_EQ(room(1).m_name, "Třetí");
    ASSERT_TRUE(deleteRoom(*doc, 1).deleted);
    ASSERT_TRUE(deleteRoom(*doc, 0).deleted);
    EXPECT_TRUE(doc->m_rooms.empty());
    // With no rooms left, deleting index 0 is refused.
    EXPECT_FALSE(deleteRoom(*doc, 0).deleted);

    doc->m_rooms.emplace_back();
    CRoom& r = room();
    r.m_workSystems.resize(3, CWorkSystem(CViewSettings::kWhite));
    // Surroundings of area 2 and of area 0.
    r.m_workSystems[1].m_bindingKind = 4;
    r.m_workSystems[1].m_boundArea = 2;
    r.m_workSystems[2].m_bindingKind = 4;
    r.m_workSystems[2].m_boundArea = 0;
    r.m_resultsValid = 1;
    // Deleting area 0 moves areas 1 and 2 down. The first keeps its binding, now to index 1; the
    // second was bound to the deleted area, so its binding kind drops to 0.
    ASSERT_TRUE(deleteWorkSystem(*doc, 0, 0).deleted);
    EXPECT_EQ(r.m_workSystems[0].m_boundArea, 1);
    EXPECT_EQ(r.m_workSystems[1].m_bindingKind, 0);
    EXPECT_EQ(r.m_resultsValid, 0);

    r.m_obstacleSystems.resize(2, CXSystem(0xFFFFFFu));
    r.m_surfacesUpToDate = 1;
    ASSERT_TRUE(deleteObstacleSystem(*doc, 0, 1).deleted);
    EXPECT_EQ(r.m_obstacleSystems.size(), 1u);
    EXPECT_EQ(r.m_surfacesUpToDate, 0);
    // Only one obstacle system is left, so index 1 is refused.
    EXPECT_FALSE(deleteObstacleSystem(*doc, 0, 1).deleted);
}

TEST_F(ProjectCommandsTest, ChangingTheSetOfLampSystemsDropsTheUndoSteps)
{
    // A step taken before would bring back the array without the new system.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        { "new lamp system", [this] { (void)newLampSystem(*doc, 0, std::nullopt); } },
        { "derived system", [this] { (void)deriveLampSystem(*doc, 0, 0, BindingType::shift); } },
        { "new mode", [this] { (void)newMode(*doc, 0, std::nullopt); } },
        { "deleted system", [this] { (void)deleteLampSystem(*doc, 0, 1); } },
    };
    // The cases share one document: the systems added by earlier cases give the last case a system
    // 1 to delete.
    for (const Case& c : cases) {
        // Two pushed steps make undo possible before each change.
        doc->PushUndo(room());
        doc->PushUndo(room());
        ASSERT_TRUE(doc->m_undo.canUndo());
        c.change();
        EXPECT_FALSE(doc->m_undo.canUndo()) << c.name;
    }
}

TEST_F(ProjectCommandsTest, SmallProjectBuiltByTheCommandsSurvivesSaveAndOpen)
{
    // A room with a lamp system, a task area and an obstacle system.
    const int second = newRoom(*doc, 0, false).value();
    // The new room 1 copies only view settings. Its new lamp system is replaced by a 3 x 2 grid
    // that keeps the default name.
    const int lamps = newLampSystem(*doc, second, std::nullopt).value();
    CLampSystem& placed = room(1).m_lampSystems[static_cast<std::size_t>(lamps)];
    placed = gridSystem(placed.m_name, CVector(1.0, 1.0, 2.8), 3, 2, 1);
    ASSERT_EQ(newWorkSystem(*doc, second, std::nullopt), 1);
    ASSERT_EQ(newObstacleSystem(*doc, second, std::nullopt), 0);

    // A mirrored system bound to it; the source cannot go while it is bound.
    doc->m_keepBinding = 1;
    doc->m_derivedOffsetX = 5.0;
    // Mirror Y reflects about x = derivedOffsetX = 5.0, so the luminaire at x = 1.0 lands at 9.0.
    const int mirrored = deriveLampSystem(*doc, second, lamps, BindingType::mirrorY).value();
    // The bound copy blocks deleting its source until cancelBinding frees it; after the deletion,
    // the mirrored system sits at index 1.
    EXPECT_FALSE(deleteLampSystem(*doc, second, lamps).deleted);
    ASSERT_TRUE(cancelBinding(*doc, second, mirrored));
    ASSERT_TRUE(deleteLampSystem(*doc, second, lamps).deleted);
    ASSERT_EQ(room(1).m_lampSystems.size(), 2u);
    EXPECT_EQ(room(1).m_lampSystems[1].m_name, "Soustava svítidel 2 sy");
    EXPECT_NEAR(room(1).m_lampSystems[1].m_luminaires[0].m_position.x, 9.0, 1e-12);

    // A raster and a mode.
    ASSERT_EQ(newRaster(*doc, second, std::nullopt), 1);
    // Copying mode 0 grows each luminaire's factor list from {1.0} to {1.0, 1.0}, as checked after
    // reopening.
    ASSERT_EQ(newMode(*doc, second, 0), 1);
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(doc->OnSaveDocument(file("built.kzv")));
    CKzevDoc reopened;
    fixClock(reopened);
    ASSERT_TRUE(reopened.OnOpenDocument(file("built.kzv")));
    ASSERT_EQ(reopened.m_rooms.size(), 2u);
    const CRoom& back = reopened.m_rooms[1];
    ASSERT_EQ(back.m_lampSystems.size(), 2u);
    EXPECT_EQ(back.m_lampSystems[1].m_name, "Soustava svítidel 2 sy");
    // The cancelled binding survives the file: the reopened system has no source.
    EXPECT_EQ(back.m_lampSystems[1].m_sourceSystem, -1);
    EXPECT_EQ(back.m_lampSystems[1].m_luminaires.size(), 6u);
    EXPECT_EQ(back.m_lampSystems[1].m_luminaires[0].m_modeFactors, (std::vector<double> { 1.0, 1.0 }));
    ASSERT_EQ(back.m_obstacleSystems.size(), 2u);
    EXPECT_EQ(back.m_obstacleSystems[1].m_name, "Rastr 2");
    EXPECT_EQ(back.m_obstacleSystems[1].m_extra1, 1);
    // The raster keeps its flag and hangs at the new default room's height of 3.0.
    EXPECT_DOUBLE_EQ(back.m_obstacleSystems[1].m_origin.z, 3.0);
    ASSERT_EQ(back.m_modes.size(), 2u);
    EXPECT_EQ(back.m_modes[1].m_name, "Režim 1a");
    EXPECT_EQ(back.m_workSystems.size(), 2u);
    EXPECT_EQ(back.m_workSystems[1].m_name, "Místo zrakového úkolu 2");
}

TEST(BindingShiftSuggestion, OptionsSuggestTheRoomsAxes)
{
    struct Case {
        const char* name;
        BindingType option;
        int unitMm;
        std::optional<std::string> x, y;
        bool xEnabled, yEnabled, zEnabled;
    };
    // A room of 10 m x 6 m.
    const Case cases[] = {
        { "mirror X, metres", BindingType::mirrorX, 0, "0", "3.000", false, true, false },
        { "mirror Y, metres", BindingType::mirrorY, 0, "5.000", "0", true, false, false },
        { "diagonal, millimetres", BindingType::diagonal, 1, "10000", "6000", true, true, true },
        { "shift keeps the texts", BindingType::shift, 1, std::nullopt, std::nullopt, true, true, true },
    };
    for (const Case& c : cases) {
        // The suggestion depends only on the option, the 10 x 6 room and the unit: mirror Y
        // suggests half the length, 5.000, along x, and diagonal the whole size, 10000 and 6000
        // mm.
        const BindingShiftSuggestion edits = suggestedBindingShift(c.option, 10.0, 6.0, c.unitMm);
        EXPECT_EQ(edits.x, c.x) << c.name;
        EXPECT_EQ(edits.y, c.y) << c.name;
        // No option suggests a z text.
        EXPECT_FALSE(edits.z.has_value()) << c.name;
        EXPECT_EQ(edits.xEnabled, c.xEnabled) << c.name;
        EXPECT_EQ(edits.yEnabled, c.yEnabled) << c.name;
        EXPECT_EQ(edits.zEnabled, c.zEnabled) << c.name;
    }
}
