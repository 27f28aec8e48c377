// The obstacle system dialog's logic: the working copy, its buttons, OK and Storno.

#include "support/FakeServices.h"

#include "dialogs/obstacles/ObstacleSession.h"
#include "model/CKzevDoc.h"
#include "platform/ProfileStore.h"

#include <gtest/gtest.h>

#include <optional>

#include <filesystem>

namespace kzev {
namespace {

// Each test starts from a new document whose first room holds two default obstacle systems, with
// lengths in metres, both result flags set and the modified flag cleared, so any change a session
// makes to them shows.
class ObstacleSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before OnNewDocument, so the profile store in place while the document is
        // reset is the in-memory one.
        installProfileStore(std::make_unique<MemoryProfileStore>());
        m_doc.OnNewDocument();
        m_doc.m_unitMm = 0;
        room().m_obstacleSystems.assign(2, CXSystem());
        room().m_resultsValid = 1;
        room().m_surfacesUpToDate = 1;
        // Cleared last, after the setup edits above, so IsModified reports only what a session
        // does.
        m_doc.SetModifiedFlag(false);
    }
    CRoom& room() { return m_doc.m_rooms.at(0); }

    // Declared before m_doc, so it is constructed before the document and destroyed after it.
    test::FakeServices m_services;
    CKzevDoc m_doc;
};

TEST_F(ObstacleSessionTest, BoxesTransmittanceAndColourRoundTripThroughTheProjectFile)
{
    // Two calculation areas on faces: one of this system, one of the other.
    CWorkSystem face;
    // Matches the system index 1 that the session below opens, so only this face should take the
    // colour on OK, while the other keeps 0xFFFFFF.
    face.m_obstacleNumber = 1;
    CWorkSystem otherFace;
    otherFace.m_obstacleNumber = 0;
    room().m_modes.at(0).m_surfaces = { face, otherFace };

    ObstacleSession session(m_doc, 0, 1);
    ASSERT_TRUE(session.valid());
    // Ends the opening phase, so markModified and step calls made after it count as edits; the
    // next test shows a markModified before it is not one.
    session.endOpening();
    CXSystem& x = session.working();
    x.m_name = "Regály";
    x.m_origin = { 1.0, 2.0, 0.0 };
    x.m_edgeA = { 0.6, 0.0, 0.0 };
    x.m_edgeB = { 0.0, 4.0, 0.0 };
    x.m_edgeC = { 0.0, 0.0, 2.2 };
    x.m_spacing1 = { 2.5, 0.0, 0.0 };
    x.m_spacing2 = { 0.0, 5.0, 0.0 };
    x.m_count1 = 3;
    x.m_count2 = 2;
    x.m_reflectance = 0.35;
    x.m_transmittance = 0.4;
    x.m_generalPitch = 1;
    x.m_rectangular = 0;
    session.markModified();
    session.setColour(0x2040C0);
    // OK writes the working copy back to system 1. It marks the document modified and the results
    // out of date, and colours only the faces whose obstacle number is 1.
    session.ok();

    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(room().m_resultsValid, 0);
    EXPECT_EQ(room().m_modes.at(0).m_surfaces.at(0).m_colour, 0x2040C0u);
    EXPECT_EQ(room().m_modes.at(0).m_surfaces.at(1).m_colour, 0xFFFFFFu);

    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "obstacle-dialog.kzv";
    ASSERT_TRUE(m_doc.OnSaveDocument(file));
    CKzevDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file));
    const CXSystem& stored = reopened.m_rooms.at(0).m_obstacleSystems.at(1);
    // The reloaded system equals the working copy as operator== compares them, so transmittance,
    // pitches, counts and both flags survive the file.
    EXPECT_EQ(stored, x);
    EXPECT_EQ(stored.ObstacleCount(), 6);
    // Corner of box (2, 1) is origin + 2 × spacing1 + 1 × spacing2 = (1 + 5, 2 + 5, 0) = (6, 7,
    // 0).
    EXPECT_EQ(stored.ObstacleCorner(2, 1), (CVector { 6.0, 7.0, 0.0 }));
    EXPECT_EQ(reopened.m_rooms.at(0).m_obstacleSystems.at(0), CXSystem());
    std::filesystem::remove(file);
}

TEST_F(ObstacleSessionTest, StornoBringsBackTheResultsAndOkWithoutAnEditChangesNothing)
{
    {
        ObstacleSession session(m_doc, 0, 0);
        session.markModified(); // while opening: not a change
        session.endOpening();
        // One step of the origin after endOpening is an edit, and the results flag drops before OK
        // or Storno is chosen.
        session.step(1, 0);
        EXPECT_EQ(room().m_resultsValid, 0) << "a change puts the results out of date at once";
        // Storno restores both room flags and leaves the system as it was.
        session.cancel();
    }
    EXPECT_EQ(room().m_resultsValid, 1);
    EXPECT_EQ(room().m_surfacesUpToDate, 1);
    EXPECT_EQ(room().m_obstacleSystems.at(0), CXSystem());

    ObstacleSession untouched(m_doc, 0, 0);
    untouched.endOpening();
    // OK with no edit since endOpening marks neither the document nor the results.
    untouched.ok();
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(room().m_resultsValid, 1);
    // Index 2 is past the two systems and room 3 is past the single room, so neither session is
    // valid.
    EXPECT_FALSE(ObstacleSession(m_doc, 0, 2).valid());
    EXPECT_FALSE(ObstacleSession(m_doc, 3, 0).valid());
}

TEST_F(ObstacleSessionTest, OkKeepsTheTreesSwitchAndWritesNoSystemThatHasGone)
{
    ObstacleSession session(m_doc, 0, 0);
    session.endOpening();
    // Changed in the room after the session copied the system: OK keeps this switch, while the
    // name below comes from the working copy.
    room().m_obstacleSystems.at(0).m_off = 1;
    session.working().m_name = "Sloup";
    session.ok();
    EXPECT_EQ(room().m_obstacleSystems.at(0).m_off, 1);
    EXPECT_EQ(room().m_obstacleSystems.at(0).m_name, "Sloup");

    // A system gone from the room meanwhile is not written anywhere.
    ObstacleSession late(m_doc, 0, 1);
    // Shrinks the list after the session opened system 1, so that index no longer exists when OK
    // runs.
    room().m_obstacleSystems.resize(1);
    late.working().m_name = "Pozdě";
    late.ok();
    ASSERT_EQ(room().m_obstacleSystems.size(), 1u);
    // System 0 still holds the earlier name, so the late OK wrote into no other slot.
    EXPECT_EQ(room().m_obstacleSystems.at(0).m_name, "Sloup");
}

TEST_F(ObstacleSessionTest, FlagsOpenEveryComponentThatHoldsAValue)
{
    const struct {
        CVector edgeA, spacing1;
        std::int32_t rectangular, generalPitch;
    } cases[] = {
        { { 2.0, 0.0, 0.0 }, { 3.0, 0.0, 0.0 }, 1, 0 },
        // A wall along a slanted polyline segment, racks pitched along Y.
        { { 2.0, 1.0, 0.0 }, { 0.0, 3.5, 0.0 }, 0, 1 },
    };
    for (const auto& c : cases) {
        // Set in the room before each session opens, because the flags are derived when the
        // session copies the system; a const session is read without endOpening.
        room().m_obstacleSystems.at(0).m_edgeA = c.edgeA;
        room().m_obstacleSystems.at(0).m_spacing1 = c.spacing1;
        const ObstacleSession session(m_doc, 0, 0);
        // In the tested cases, an edge along x alone keeps m_rectangular 1 and an edge with both x
        // and y clears it; a pitch along x alone leaves m_generalPitch 0 and a pitch along y sets
        // it.
        EXPECT_EQ(session.working().m_rectangular, c.rectangular);
        EXPECT_EQ(session.working().m_generalPitch, c.generalPitch);
    }
}

TEST_F(ObstacleSessionTest, StepsInMillimetresAndTypedLengths)
{
    // With the step the document holds after OnNewDocument, one step moves the origin by 0.05 m: y
    // goes 2.0 → 2.05 and shows as 2050, and x goes 1.0 → 0.95 and shows as 950.
    m_doc.m_unitMm = 1;
    ObstacleSession session(m_doc, 0, 0);
    session.endOpening();
    session.working().m_origin = { 1.0, 2.0, 0.0 };
    session.step(0, 1);
    EXPECT_EQ(session.lengthText(session.working().m_origin.y), "2050");
    session.step(-1, 0);
    EXPECT_EQ(session.lengthText(session.working().m_origin.x), "950");

    const struct {
        int unitMm;
        const char* typed;
        std::optional<double> metres;
    } cases[] = { { 1, "1500", 1.5 }, { 0, "1,25", 1.25 }, { 0, "2.5", 2.5 }, { 1, "abc", std::nullopt },
        { 0, "", std::nullopt }, { 1, "1e999", std::nullopt } };
    // A field that showed 7.77 m: none of the texts is its own.
    for (const auto& c : cases) {
        // lengthOf reads in the unit the document has at the call, so "1500" mm gives 1.5 m and a
        // decimal comma reads like a point. Empty, non-numeric or overflowing text gives no value
        // rather than the field's 7.77.
        m_doc.m_unitMm = c.unitMm;
        EXPECT_EQ(session.lengthOf(c.typed, 7.77), c.metres) << c.typed;
    }
}

TEST_F(ObstacleSessionTest, CentringPlacesTheFarCornerSymmetrically)
{
    // In a 10 × 6 m room, centring places the extent (edge A plus the x part of slanted edge C,
    // plus pitches) symmetrically, so x = (10 − extent) / 2 and y likewise.
    room().m_length = 10.0;
    room().m_width = 6.0;
    const struct {
        int raster;
        std::int32_t count1, count2;
        double x, y;
    } cases[] = {
        // One box 2 × 1 (+0.5 of a slanted height in x): the pitches do not count.
        { 0, 1, 1, (10.0 - 2.5) / 2.0, (6.0 - 1.0) / 2.0 },
        // Three by two boxes: the far corner is two pitches and one pitch further.
        { 0, 3, 2, (10.0 - (2.5 + 2 * 3.0)) / 2.0, (6.0 - (1.0 + 2.0)) / 2.0 },
        // A raster spans one more pitch each way.
        { 1, 3, 2, (10.0 - (2.5 + 3 * 3.0)) / 2.0, (6.0 - (1.0 + 2 * 2.0)) / 2.0 },
    };
    // Case 3 traces as follows: extent x is 2.5 + 3 × 3.0 = 11.5, so x = −0.75, a negative origin
    // taken as is; extent y is 1 + 2 × 2 = 5, so y = 0.5; z stays 1.5.
    for (const auto& c : cases) {
        ObstacleSession session(m_doc, 0, 0);
        session.endOpening();
        CXSystem& x = session.working();
        x.m_origin = { 7.0, 9.0, 1.5 };
        x.m_edgeA = { 2.0, 0.0, 0.0 };
        x.m_edgeB = { 0.0, 1.0, 0.0 };
        x.m_edgeC = { 0.5, 0.0, 2.0 };
        x.m_spacing1 = { 3.0, 0.0, 0.0 };
        x.m_spacing2 = { 0.0, 2.0, 0.0 };
        x.m_count1 = c.count1;
        x.m_count2 = c.count2;
        // m_extra1 switches on the raster, which spans count pitches instead of count − 1.
        x.m_extra1 = c.raster;
        session.centre();
        EXPECT_DOUBLE_EQ(x.m_origin.x, c.x) << c.count1 << " raster " << c.raster;
        EXPECT_DOUBLE_EQ(x.m_origin.y, c.y) << c.count1 << " raster " << c.raster;
        EXPECT_DOUBLE_EQ(x.m_origin.z, 1.5);
    }
}

TEST_F(ObstacleSessionTest, CountsFromThePitches)
{
    // Counts are room size over the pitch component, rounded down. So 10 / 0.6 = 16.67 gives 16, 6
    // / 0.6 gives 10, and 10 / 3 gives 3.
    room().m_length = 10.0;
    room().m_width = 6.0;
    const struct {
        CVector pitch1, pitch2;
        bool done;
        std::int32_t count1, count2;
    } cases[] = {
        { { 0.6, 0.0, 0.0 }, { 0.0, 0.6, 0.0 }, true, 16, 10 },
        // A pitch without its own component leaves its count alone.
        { { 3.0, 0.0, 0.0 }, { 1.0, 0.0, 0.0 }, true, 3, 7 },
        { { 0.0005, 0.0, 0.0 }, { 0.0, 0.0009, 0.0 }, false, 5, 7 },
        // A tiny component of a long pitch cannot overflow the count.
        { { 1e-12, 1.0, 0.0 }, { 0.0, 0.0, 0.0 }, true, 2147483647, 7 },
    };
    // Case 3 is refused as a whole: the call returns false and neither count changes. Case 4 gives
    // 10 / 1e-12 = 1e13, clamped to 2147483647, while the zero second pitch leaves count2 at 7.
    for (const auto& c : cases) {
        ObstacleSession session(m_doc, 0, 0);
        session.endOpening();
        CXSystem& x = session.working();
        x.m_spacing1 = c.pitch1;
        x.m_spacing2 = c.pitch2;
        x.m_count1 = 5;
        x.m_count2 = 7;
        EXPECT_EQ(session.countsFromPitches(), c.done);
        EXPECT_EQ(x.m_count1, c.count1);
        EXPECT_EQ(x.m_count2, c.count2);
    }
    ObstacleSession session(m_doc, 0, 0);
    session.working().m_count1 = 10001;
    // countsAllowed judges the working copy as it stands, even before endOpening: a count of 10001
    // is refused.
    EXPECT_FALSE(session.countsAllowed());
}

} // namespace
} // namespace kzev
