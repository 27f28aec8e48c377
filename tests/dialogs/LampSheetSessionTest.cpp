// The lamp-system sheet's snapshot, push and ways out, without its window.

#include "dialogs/lamps/LampSheetSession.h"
#include "model/CKzevDoc.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

namespace kzev::test {
namespace {

// Fixture: one room holding exactly two lamp systems, "A" and "B", each with luminaire record 1,
// with the room's results and surfaces flagged current and the document unmodified, so any write a
// session makes shows against these values.
class LampSheetSessionTest : public ::testing::Test {
protected:
    LampSheetSessionTest()
    {
        CRoom room;
        // Cleared first so that the room holds only the two systems pushed below, whatever a
        // default CRoom starts with.
        room.m_lampSystems.clear();
        for (const char* name : { "A", "B" }) {
            CLampSystem system;
            system.m_name = name;
            system.m_luminaireRecord = 1;
            room.m_lampSystems.push_back(system);
        }
        room.m_resultsValid = 1;
        room.m_surfacesUpToDate = 1;
        m_doc.m_rooms = { room };
        // Building the room is not a user change; the checks on IsModified rely on the flag
        // starting false.
        m_doc.SetModifiedFlag(false);
    }

    // Reads the document's copy, not the session's working copy, so a check sees only what Push,
    // Ok or Cancel wrote back.
    CLampSystem& documentSystem(std::size_t i) { return m_doc.m_rooms[0].m_lampSystems[i]; }

    FakeServices m_services;
    CKzevDoc m_doc;
};

TEST_F(LampSheetSessionTest, CancelRestoresTheRoomAfterPushedEdits)
{
    // Session over room 0, lamp system 1 ("B"); Begin must succeed before working() is used.
    LampSheetSession session(m_doc, 0, 1);
    ASSERT_TRUE(session.Begin());
    EXPECT_EQ(session.working().m_name, "B");
    session.working().m_luminaireRecord = 7;
    // Push writes the working copy into the document at once and clears both of the room's result
    // flags, as the next three checks show.
    session.Push();
    EXPECT_EQ(documentSystem(1).m_luminaireRecord, 7);
    EXPECT_EQ(m_doc.m_rooms[0].m_resultsValid, 0);
    EXPECT_EQ(m_doc.m_rooms[0].m_surfacesUpToDate, 0);
    // Cancel undoes the push: the record goes from 7 back to 1, system "A" is untouched and the
    // modified flag is false again.
    session.Cancel();
    EXPECT_EQ(documentSystem(1).m_luminaireRecord, 1);
    EXPECT_EQ(documentSystem(0).m_name, "A");
    EXPECT_FALSE(m_doc.IsModified());
    // The results belong to the restored lamp systems: they hold again.
    EXPECT_EQ(m_doc.m_rooms[0].m_resultsValid, 1);
    EXPECT_EQ(m_doc.m_rooms[0].m_surfacesUpToDate, 1);
}

TEST_F(LampSheetSessionTest, OkKeepsTheWorkingCopyWithItsPage)
{
    LampSheetSession session(m_doc, 0, 0);
    ASSERT_TRUE(session.Begin());
    session.working().m_luminaireRecord = 9;
    // The number given to Ok is stored as the system's page state, checked two lines on.
    session.Ok(0);
    EXPECT_EQ(documentSystem(0).m_luminaireRecord, 9);
    EXPECT_EQ(documentSystem(0).m_pageState, 0);
    EXPECT_EQ(documentSystem(1).m_luminaireRecord, 1);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(LampSheetSessionTest, OkLeavesTheResultsCurrentUnlessTheLightingChanged)
{
    struct Case {
        const char* name;
        void (*edit)(CLampSystem&);
        bool resultsKept;
    };
    // Only edits to the lighting, a position or a lamp, are expected to clear the results. A move
    // of 1e-9 m still counts, so the comparison has no tolerance.
    const Case cases[] = {
        { "nothing changed", [](CLampSystem&) {}, true },
        { "another luminaire picked", [](CLampSystem& s) { s.m_selectedLuminaire = 3; }, true },
        { "the lamp's catalogue group shown", [](CLampSystem& s) { s.m_catalogueGroup = 20001; }, true },
        { "a luminaire moved", [](CLampSystem& s) { s.m_origin.x += 1e-9; }, false },
        { "another lamp", [](CLampSystem& s) { s.m_lampRecord = 4; }, false },
    };
    for (const Case& c : cases) {
        // Reset each round, so a case that clears the flags cannot leave the next case starting
        // with them cleared.
        m_doc.m_rooms[0].m_resultsValid = 1;
        m_doc.m_rooms[0].m_surfacesUpToDate = 1;
        LampSheetSession session(m_doc, 0, 1);
        ASSERT_TRUE(session.Begin());
        c.edit(session.working());
        session.Ok(1); // on the design page
        EXPECT_EQ(m_doc.m_rooms[0].m_resultsValid, c.resultsKept ? 1 : 0) << c.name;
        EXPECT_EQ(m_doc.m_rooms[0].m_surfacesUpToDate, c.resultsKept ? 1 : 0) << c.name;
        EXPECT_EQ(documentSystem(1).m_pageState, 1) << c.name;
    }
}

TEST_F(LampSheetSessionTest, EscapeKeepsWhatWasPushedAndCountsItAsAChange)
{
    LampSheetSession session(m_doc, 0, 0);
    ASSERT_TRUE(session.Begin());
    session.working().m_luminaireRecord = 5;
    session.Push();
    session.working().m_luminaireRecord = 6;
    // Escape keeps the pushed 5, drops the unpushed 6, and marks the document modified because a
    // push took place.
    session.Escape();
    EXPECT_EQ(documentSystem(0).m_luminaireRecord, 5);
    EXPECT_TRUE(m_doc.IsModified());

    m_doc.SetModifiedFlag(false);
    // A second session that pushes nothing: its Escape must leave the flag false.
    LampSheetSession untouched(m_doc, 0, 1);
    ASSERT_TRUE(untouched.Begin());
    untouched.Escape();
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(LampSheetSessionTest, MissingRoomOrLampSystemOpensNothing)
{
    // Rooms and systems one past the end (room 1, system 2) and below the start (-1): Begin fails
    // for each, and Push, Ok and Cancel on such a session must write nothing.
    for (const auto& [room, system] : { std::pair { 1, 0 }, std::pair { 0, 2 }, std::pair { -1, 0 }, std::pair { 0, -1 } }) {
        LampSheetSession session(m_doc, room, system);
        EXPECT_FALSE(session.Begin()) << room << "," << system;
        session.Push();
        session.Ok(0);
        session.Cancel();
    }
    EXPECT_EQ(m_doc.m_rooms[0].m_lampSystems.size(), 2u);
    EXPECT_FALSE(m_doc.IsModified());
}

} // namespace
} // namespace kzev::test
