/*
 * Checks that a project file whose grids do not fit their points, or that exceed a size limit, is
 * refused with a message, and that saving through symbolic links writes their target. Each case
 * builds a one-room document in code, turns it into bytes with SaveToBytes, writes them into the
 * test folder and opens the file in a fresh CKzevDoc. The result is then judged by the messages
 * collected in the fixture's message box. Cases run in loops, each under a SCOPED_TRACE naming it,
 * and the message list is cleared before each open so that counts refer to that open alone.
 */
#include "DocumentTestSupport.h"

#include "platform/FileIo.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kzev;
using namespace kzev::test;

namespace {

class UntrustedProjectTest : public DocumentTest {
protected:
    /** Saves a project of one room changed by the edit, then opens the file in a fresh document. */
    bool saveAndOpen(const std::function<void(CRoom&)>& edit)
    {
        // The bytes come from the program's own writer, so the file has a valid form and only the
        // counts set by the edit are out of line.
        CKzevDoc source;
        CRoom room;
        edit(room);
        // The edited room is the document's only room, so any refusal comes from the edit.
        source.m_rooms = { room };
        (void)writeFileReplacing(file("crafted.kzv"), source.SaveToBytes());
        // A fresh document opens the file, so nothing from the source carries over; its result is
        // what the cases compare with opens.
        CKzevDoc doc;
        return doc.OnOpenDocument(file("crafted.kzv"));
    }
};

// The counts and the number of points are set separately, so a case can give no points, fewer than
// count1 × count2 or more; for example areaOf(3, 2, 5) has six nodes but five points.
CWorkSystem areaOf(std::int32_t count1, std::int32_t count2, std::size_t points)
{
    CWorkSystem area;
    area.m_count1 = count1;
    area.m_count2 = count2;
    area.m_points.resize(points);
    return area;
}

CXSystem obstaclesOf(std::int32_t count1, std::int32_t count2)
{
    // Only the counts are set; no obstacle in the system is filled in.
    CXSystem obstacles;
    obstacles.m_count1 = count1;
    obstacles.m_count2 = count2;
    return obstacles;
}

/** A case of a crafted file: opened, or refused with a message holding `said`. */
struct CraftedCase {
    const char* name;
    std::function<void(CRoom&)> edit;
    bool opens;
    // Defaults to words of the damaged-or-incomplete message; cases refused for their size pass
    // kTooLarge instead.
    const char* said = "je poškozený nebo neúplný";
};

// A fragment matched with find inside the longer too-large message, whose whole text the next test
// checks.
constexpr const char* kTooLarge = "program přijme nejvýše";

CLampSystem lampSystemOf(std::int32_t count1, std::int32_t count2)
{
    // Like obstaclesOf, only the two counts are set.
    CLampSystem system;
    system.m_count1 = count1;
    system.m_count2 = count2;
    return system;
}

} // namespace

TEST_F(UntrustedProjectTest, GridsMustMatchTheirPointsAndStayWithinWhatIsDrawnAndComputed)
{
    // Areas without points open, as not yet calculated, and so do negative counts; when points are
    // present they must match the nodes exactly (3 × 2 with 6 opens, 3 × 2 with 5 and 1 × 1 with 2
    // are refused). Counts far past a limit are refused for their size even with no points, and
    // 2e9 × 0 is refused although it has no nodes.
    const CraftedCase cases[] = {
        { "area with its points", [](CRoom& r) { r.m_workSystems = { areaOf(3, 2, 6) }; }, true },
        { "area not calculated yet", [](CRoom& r) { r.m_workSystems = { areaOf(40, 25, 0) }; }, true },
        { "area of negative counts", [](CRoom& r) { r.m_workSystems = { areaOf(-3, 5, 0) }; }, true },
        { "area of 30,000 x 30,000 with few points", [](CRoom& r) { r.m_workSystems = { areaOf(30000, 30000, 3) }; },
            false, kTooLarge },
        { "area of 30,000 x 30,000 without points", [](CRoom& r) { r.m_workSystems = { areaOf(30000, 30000, 0) }; },
            false, kTooLarge },
        { "area of 2e9 empty rows", [](CRoom& r) { r.m_workSystems = { areaOf(2000000000, 0, 0) }; }, false,
            kTooLarge },
        { "area with fewer points than nodes", [](CRoom& r) { r.m_workSystems = { areaOf(3, 2, 5) }; }, false },
        { "calculation surface with more points than nodes",
            [](CRoom& r) { r.m_modes.front().m_surfaces = { areaOf(1, 1, 2) }; }, false },
        { "obstacles at the limit", [](CRoom& r) { r.m_obstacleSystems = { obstaclesOf(100, 100) }; }, true },
        { "obstacles of 30,000 x 30,000", [](CRoom& r) { r.m_obstacleSystems = { obstaclesOf(30000, 30000) }; },
            false, kTooLarge },
        { "obstacles of 2e9 empty rows", [](CRoom& r) { r.m_obstacleSystems = { obstaclesOf(2000000000, 0) }; },
            false, kTooLarge },
        { "lamp system of 30,000 x 30,000", [](CRoom& r) { r.m_lampSystems = { lampSystemOf(30000, 30000) }; },
            false, kTooLarge },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the size check below sees only this case's messages.
        m_services.messageBox.shown.clear();
        EXPECT_EQ(saveAndOpen(c.edit), c.opens);
        if (!c.opens) {
            // An assert here ends the whole test at the first case that does not show exactly one
            // message, since index 0 is read next.
            ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
            EXPECT_NE(m_services.messageBox.shown[0].text.find(c.said), std::string::npos)
                << m_services.messageBox.shown[0].text;
        }
    }
}

// A file just past a limit is no damaged file: the message names the system, its counts and the most taken,
// and the project open before stays.
TEST_F(UntrustedProjectTest, AFileJustPastALimitNamesWhatIsTooLargeAndTheMostAccepted)
{
    // Each case is one step past its limit: 1025 × 1024 = 1,049,600 against 1,048,576 points, 100
    // × 101 = 10,100 against 10,000 obstacles and 256 × 257 = 65,792 against 65,536 luminaires.
    const struct {
        const char* name;
        std::function<void(CRoom&)> edit;
        std::string message;
    } cases[] = {
        { "1,025 x 1,024 points of an area",
            [](CRoom& r) {
                r.m_workSystems = { areaOf(1025, 1024, 0) };
                // The name is quoted in the message, so the refusal tells which system is too
                // large.
                r.m_workSystems[0].m_name = "Hala – srovnávací rovina";
            },
            "plocha „Hala – srovnávací rovina“ má 1025 × 1024 výpočtových bodů, program přijme nejvýše 1048576 bodů "
            "v jedné ploše." },
        { "1,025 x 1,024 points of a calculation surface",
            [](CRoom& r) {
                // The counts are printed in the order the surface holds them, 1024 × 1025.
                r.m_modes.front().m_surfaces = { areaOf(1024, 1025, 0) };
                r.m_modes.front().m_surfaces[0].m_name = "Strop";
            },
            "plocha „Strop“ má 1024 × 1025 výpočtových bodů, program přijme nejvýše 1048576 bodů v jedné ploše." },
        { "100 x 101 boxes",
            [](CRoom& r) {
                r.m_obstacleSystems = { obstaclesOf(100, 101) };
                r.m_obstacleSystems[0].m_name = "Regály";
            },
            "soustava překážek „Regály“ má 100 × 101 překážek, program přijme nejvýše 10000 překážek v jedné "
            "soustavě." },
        { "256 x 257 luminaires",
            [](CRoom& r) {
                r.m_lampSystems = { lampSystemOf(256, 257) };
                r.m_lampSystems[0].m_name = "Světla";
            },
            "soustava svítidel „Světla“ má 256 × 257 svítidel, program přijme nejvýše 65536 svítidel v jedné "
            "pravidelné soustavě." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKzevDoc source;
        CRoom room;
        c.edit(room);
        source.m_rooms = { room };
        const std::filesystem::path crafted = file("past.kzv");
        (void)writeFileReplacing(crafted, source.SaveToBytes());

        CKzevDoc doc;
        // The document already holds two rooms, the first named, so the checks below show that a
        // refused open leaves the project open before as it was.
        doc.m_rooms = { CRoom(), CRoom() };
        doc.m_rooms[0].m_name = "Otevřená";
        m_services.messageBox.shown.clear();
        EXPECT_FALSE(doc.OnOpenDocument(crafted));
        ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
        // The whole text is the file's path followed by the case's own sentence.
        EXPECT_EQ(m_services.messageBox.shown[0].text, "Soubor " + crafted.string() + " nelze otevřít: " + c.message);
        ASSERT_EQ(doc.m_rooms.size(), 2u);
        EXPECT_EQ(doc.m_rooms[0].m_name, "Otevřená");
    }
}

TEST_F(UntrustedProjectTest, SavingThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink)
{
    CKzevDoc doc;
    fixClock(doc); // the saved work time follows the clock
    doc.m_rooms = { CRoom() };
    std::filesystem::create_directory(file("projekty"));
    // The real file is saved first, so its first content differs from what the saves through the
    // links write.
    ASSERT_TRUE(doc.OnSaveDocument(file("projekty/skutečný.kzv")));
    const auto first = readWholeFile(file("projekty/skutečný.kzv"));
    // A relative link from another folder, and a link to that link.
    std::filesystem::create_symlink("projekty/skutečný.kzv", file("odkaz.kzv"));
    std::filesystem::create_symlink(file("odkaz.kzv"), file("odkaz2.kzv"));

    for (const char* link : { "odkaz.kzv", "odkaz2.kzv" }) {
        SCOPED_TRACE(link);
        // Each pass adds a room, so every save writes content different from the last.
        doc.m_rooms.push_back(CRoom());
        ASSERT_TRUE(doc.OnSaveDocument(file(link)));
        // The link stays a link, so the save wrote through it rather than putting a file in its
        // place.
        EXPECT_TRUE(std::filesystem::is_symlink(file(link)));
        const auto saved = readWholeFile(file("projekty/skutečný.kzv"));
        EXPECT_NE(saved, first);
        // Equality with SaveToBytes holds only because the clock is fixed.
        EXPECT_EQ(saved, doc.SaveToBytes());
    }
    EXPECT_EQ(std::filesystem::read_symlink(file("odkaz.kzv")), "projekty/skutečný.kzv");
    // Only the target and the links remain; no temporary file is left anywhere.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file("")), std::filesystem::directory_iterator()), 3);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file("projekty")), std::filesystem::directory_iterator()),
        1);

    // A link that points to itself is refused and changes nothing.
    std::filesystem::create_symlink("kruh.kzv", file("kruh.kzv"));
    m_services.messageBox.shown.clear();
    EXPECT_FALSE(doc.OnSaveDocument(file("kruh.kzv")));
    EXPECT_EQ(m_services.messageBox.shown.size(), 1u);
    // The refused save left the link in place.
    EXPECT_TRUE(std::filesystem::is_symlink(file("kruh.kzv")));
}
