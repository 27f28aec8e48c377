/*
 * Tests saving and opening project files. Rich projects must survive save and reopen byte for
 * byte, and the document level is read back field by field. Files laid out as older versions wrote
 * them are built by hand with OldProjectWriter and roomRecord1011, then opened. Damaged, cut,
 * newer or missing files must be refused with one message while the open project stays as it was.
 * Saves that fail under a lowered file-size limit must leave any earlier file whole, with message
 * boxes and view calls checked through m_services.
 */
#include "DocumentTestSupport.h"

#include "platform/FileIo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

using namespace kzev;
using namespace kzev::test;

namespace {

// Filler value written into the padding slots of the old and current layouts; only equality with
// it is checked.
constexpr std::int32_t kFiller = 16777215;

/** Writes the document level of a project file of the version given, as older programs wrote it. */
class OldProjectWriter {
public:
    explicit OldProjectWriter(std::int32_t version)
        : m_version(version)
    {
    }

    /** The document values written into every old file, all different from the defaults. */
    std::vector<std::uint8_t> bytes(std::int32_t roomCount, const std::vector<std::uint8_t>& roomRecords = {})
    {
        Archive ar = Archive::forStoring();
        // from(v) is true once the file version reaches v, so each block below appears only in
        // files of that version or later, in the order the loader reads them.
        const auto from = [&](std::int32_t first) { return m_version >= first; };
        // The version leads the file; the loader reads it first to decide which fields follow.
        ar.writeLong(m_version);
        if (from(1014)) {
            // From 1014 on, a project name and type are written; older files keep the document's
            // own, as OldVersionTest checks.
            ar.writeString("Starý projekt");
            ar.writeLong(1);
        }
        ar.writeString("Times");
        ar.writeLong(11);
        // Read into m_reserved; in files from 1020 on, the 9 written later replaces it.
        ar.writeLong(4);                    // reserved
        for (std::int32_t margin : { 21, 22, 23, 24 })
            ar.writeLong(margin);
        ar.writeString("Firma");
        // Likewise, this scale of 200 gives way to the 250 of the 1020 block.
        ar.writeLong(200);                  // DXF scale
        ar.writeString("Projektant");
        // i % 2 writes 0, 1, 0, 1 and so on, so the first flag reads back 0 and the second 1.
        for (int i = 0; i < 12; ++i)        // PrintHeadpage .. PrintStreamTotal
            ar.writeLong(i % 2);
        ar.writeLong(1);                    // limiting-luminance output
        ar.writeLong(0);                    // PrintPoint
        if (from(1012))
            ar.writeLong(0);                // PrintPointTabs
        ar.writeLong(0);                    // PrintGraph
        if (from(1021)) {
            // The two longs and the date sit where the current layout reads PrintColor,
            // PrintContent and the date.
            ar.writeLong(0);
            ar.writeLong(0);
            ar.writeString("1.1.2004");
        }
        if (from(1005))
            ar.writeLong(0);                // TestPoints
        // Five fillers from 1007 plus {filler x3, 0} from 1015 make the eight fillers and zero of
        // the current layout.
        if (from(1007))
            for (int i = 0; i < 5; ++i)
                ar.writeLong(kFiller);
        if (from(1015))
            for (std::int32_t filler : { kFiller, kFiller, kFiller, 0 })
                ar.writeLong(filler);
        if (from(1012))
            ar.writeDouble(0.0);
        if (from(1013))
            ar.writeLong(1);                // immediate calculation
        if (from(1016)) {
            // A work time of 3600 seconds; files before 1016 leave the document's earlier work
            // time.
            ar.writeTimeSpan(3600);
            ar.writeLong(0);                // no used luminaires
        }
        if (from(1020)) {
            ar.writeString("plan.dwg");
            ar.writeString("Stavba");
            ar.writeLong(250);
            ar.writeLong(9);
        }
        if (from(1024))
            ar.writeLong(1);
        if (from(1025))
            ar.writeString("Poznámka");
        // The room count is the last field of the document level, followed directly by the raw
        // room records.
        ar.writeLong(roomCount);
        ar.writeBytes(roomRecords);
        return ar.bytes();
    }

private:
    std::int32_t m_version;
};

void writeStringList(Archive& ar, const std::vector<std::string>& list)
{
    // The list count is a short count, not the long count used elsewhere.
    ar.writeShortCount(static_cast<std::uint32_t>(list.size()));
    for (const auto& text : list)
        ar.writeString(text);
}

/** A room record as a version-1011 program wrote it: no modes of its own, no GR list, no lamp systems. */
std::vector<std::uint8_t> roomRecord1011(const std::string& name)
{
    // Fields follow in the order a version-1011 room is read. RoomOfAVersion1011FileOpens checks
    // the name, length 12.0, the sixth reflectance 0.2, the first string list and the origin's y
    // of 2.0.
    Archive ar = Archive::forStoring();
    ar.writeString(name);
    ar.writeLong(0);
    for (double value : { 12.0, 7.0, 2.8, 10.0, 0.0 })   // length, width, height, ratio, upward share
        ar.writeDouble(value);
    ar.writeLong(2);                                        // glare class
    ar.writeLong(1);                                        // road-surface class
    ar.writeLong(1);                                        // V2
    ar.writeDouble(0.5);
    ar.writeDouble(0.5);                                    // V48, V49
    ar.writeLong(112);                                      // V43
    for (int i = 0; i < 9; ++i)                             // V3 .. V11
        ar.writeLong(1);
    ar.writeLong(0);
    ar.writeLong(1);                                        // reflected component
    ar.writeDouble(1.0);
    ar.writeDouble(10.0);
    for (std::int32_t value : { 3, 1, 0, 0 })               // iterations, E, J, UGR
        ar.writeLong(value);
    ar.writeLong(0);                                        // V12
    ar.writeLong(0);                                        // V13 (1008)
    ar.writeLong(0);                                        // V14 (1010)
    ar.writeLong(0);                                        // room value 1
    ar.writeDouble(20000.0);                                // V53
    for (int i = 0; i < 3; ++i)                             // V50 .. V52
        ar.writeLong(0);
    ar.writeLong(0);
    ar.writeLong(0);                                        // surfaces up to date, results valid
    // Six reflectances; the last, 0.2, reads back as the floor reflectance.
    for (double value : { 0.7, 0.5, 0.5, 0.5, 0.5, 0.2 })
        ar.writeDouble(value);
    for (std::uint32_t value : { 0u, 12u, 36u })
        ar.writeDword(value);
    for (double value : { 1.0, 0.8, 0.8 })
        ar.writeDouble(value);
    for (std::int32_t value : { 1, 1, 2 })
        ar.writeLong(value);
    // Zero counts for each object list, yet the opened room is expected to have one mode.
    ar.writeDword(0);                                       // lamp systems
    ar.writeDword(0);                                       // visual-task areas
    ar.writeDword(0);                                       // calculation surfaces of the one mode
    ar.writeDword(0);                                       // obstacle systems
    writeStringList(ar, { "50", "100" });                   // V28
    writeStringList(ar, { "19" });                          // V29
    writeStringList(ar, { "1.0" });                         // V30
    for (double value : { 1.0, 2.0, 0.0 })                  // origin
        ar.writeDouble(value);
    return ar.bytes();
}

// Writes raw bytes without the document, so tests can put any content under a project file name.
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// Adds nothing to DocumentTest; it groups the file tests by name.
class ProjectFileTest : public DocumentTest { };

TEST_F(ProjectFileTest, SaveOpenSaveGivesTheSameBytes)
{
    CKzevDoc first;
    // Fixed clocks on both documents keep the stored work time equal, which the byte comparison
    // depends on.
    fixClock(first);
    fillRichProject(first);
    ASSERT_TRUE(first.OnSaveDocument(file("a.kzv")));

    CKzevDoc second;
    fixClock(second);
    ASSERT_TRUE(second.OnOpenDocument(file("a.kzv")));
    ASSERT_EQ(second.m_rooms.size(), 3u);
    EXPECT_EQ(second.m_rooms[1].m_name, "Místnost č. 2");
    EXPECT_EQ(second.m_rooms[2].m_lampSystems[0].m_luminaires.size(), 6u);
    EXPECT_EQ(second.m_rooms[0].m_obstacleSystems.size(), 1u);
    EXPECT_EQ(second.m_rooms[0].m_modes.size(), 2u);
    EXPECT_EQ(second.m_usedLuminaires.size(), 2u);
    EXPECT_EQ(second.m_projectName, "Škola Hradec");
    EXPECT_EQ(second.m_dwgFile, "C:\\výkresy\\půdorys.dwg");
    // The second save must reproduce the first file exactly, so every field that is read is
    // written back unchanged.
    ASSERT_TRUE(second.OnSaveDocument(file("b.kzv")));

    // Both clocks stand still, so even the work time is the same.
    EXPECT_EQ(readWholeFile(file("b.kzv")), readWholeFile(file("a.kzv")));
}

// A hall of many boxes holds tens of thousands of calculation surfaces of a few points each, more bytes in their own
// fields than in their points: the save made room for the points alone, its buffer outgrew that room and was copied
// whole, hundreds of megabytes at a stretch with the window unserved, and its share formed stood at the whole long
// before it was. The room made now holds it, so the share formed stays short of the whole until the last byte.
TEST_F(ProjectFileTest, ThousandsOfSmallSurfacesAreFormedInTheRoomMadeForThem)
{
    CKzevDoc doc;
    fixClock(doc);
    fillRichProject(doc);
    std::vector<CWorkSystem>& surfaces = doc.m_rooms.at(0).m_modes.at(0).m_surfaces;
    // 20000 surfaces of 1 to 3 points each (1 + k % 3) with long names, so most bytes lie in the
    // surfaces' own fields rather than in their points.
    for (int k = 0; k < 20000; ++k) {
        CWorkSystem surface;
        surface.m_name = "Plocha " + std::to_string(k) + " překážky " + std::to_string(k / 5);
        surface.m_normalMode = 0;
        surface.m_count1 = 1;
        surface.m_count2 = 1 + k % 3;
        surface.m_points.resize(static_cast<std::size_t>(surface.m_count2));
        surfaces.push_back(surface);
    }
    std::vector<double> shares;
    // SaveToBytes reports the share formed so far through the callback.
    const std::vector<std::uint8_t> bytes = doc.SaveToBytes([&shares](double share) { shares.push_back(share); });

    ASSERT_GT(shares.size(), 2U) << "told every few megabytes";
    EXPECT_EQ(shares.back(), 1.0);
    // Every report but the last must stay below 0.99, so progress never reaches the whole before
    // the last byte.
    for (std::size_t k = 0; k + 1 < shares.size(); ++k)
        EXPECT_LT(shares[k], 0.99) << "share " << k << " of " << shares.size();
    // Measuring a surface's fields leaves it as it was: the same bytes as a save that tells nothing.
    EXPECT_EQ(bytes, doc.SaveToBytes());
}

TEST_F(ProjectFileTest, ARoomWithAnAreaWhoseFiguresAreGoneIsStoredAsNotComputed)
{
    CKzevDoc doc;
    fillRichProject(doc);
    for (CRoom& room : doc.m_rooms)
        room.m_resultsValid = 1;
    ASSERT_FALSE(doc.m_rooms[0].m_workSystems.empty());
    // One area with stale results is enough for room 0 to be stored as not computed.
    doc.m_rooms[0].m_workSystems.front().m_resultsStale = 1;
    ASSERT_TRUE(doc.OnSaveDocument(file("a.kzv")));
    EXPECT_EQ(doc.m_rooms[0].m_resultsValid, 1) << "saving changes nothing shown";
    EXPECT_EQ(doc.m_rooms[0].m_workSystems.front().m_resultsStale, 1);

    CKzevDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file("a.kzv")));
    EXPECT_EQ(reopened.m_rooms[0].m_resultsValid, 0) << "its cleared points are no figures";
    // Rooms without a stale area keep their valid results.
    EXPECT_EQ(reopened.m_rooms[1].m_resultsValid, 1);
    EXPECT_EQ(reopened.m_rooms[2].m_resultsValid, 1);
}

TEST_F(ProjectFileTest, CurrentLayoutOfTheDocumentLevel)
{
    CKzevDoc doc;
    fixClock(doc);
    fillRichProject(doc);
    // Rooms and used luminaires are cleared, so the document level ends with a room count of 0 and
    // nothing after it.
    doc.m_rooms.clear();
    doc.m_usedLuminaires.clear();
    doc.m_limitLuminanceLog = 1;
    doc.m_workTime = 100;
    // Moving the session start back 20 s adds 20 s to the 100 held, so the layout stores 120.
    doc.m_startTime -= 20;

    Archive ar = Archive::forLoading(doc.SaveToBytes());
    // Current files carry version 1026.
    EXPECT_EQ(ar.readLong(), 1026);
    EXPECT_EQ(ar.readString(), "Škola Hradec");
    EXPECT_EQ(ar.readLong(), 0);
    EXPECT_EQ(ar.readString(), "Arial");
    EXPECT_EQ(ar.readLong(), 9);
    EXPECT_EQ(ar.readLong(), 7);
    for (std::int32_t margin : { 20, 15, 5, 5 })
        EXPECT_EQ(ar.readLong(), margin);
    EXPECT_EQ(ar.readString(), "Projekce s.r.o.");
    EXPECT_EQ(ar.readLong(), 100);
    EXPECT_EQ(ar.readString(), "Ing. Novák");
    // PrintHeadpage .. PrintGraph, the limiting-luminance flag in 13th place.
    for (std::int32_t flag : { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1 })
        EXPECT_EQ(ar.readLong(), flag);
    EXPECT_EQ(ar.readLong(), 1);           // PrintColor
    EXPECT_EQ(ar.readLong(), 0);           // PrintContent
    EXPECT_EQ(ar.readString(), "9.12.2026");
    EXPECT_EQ(ar.readLong(), 0);           // TestPoints
    // Eight fillers and then a zero: the old writer's 5 from its 1007 block plus 3 and a zero from
    // its 1015 block.
    for (std::int32_t filler : { kFiller, kFiller, kFiller, kFiller, kFiller, kFiller, kFiller, kFiller, 0 })
        EXPECT_EQ(ar.readLong(), filler);
    EXPECT_EQ(ar.readDouble(), 0.0);
    EXPECT_EQ(ar.readLong(), 1);           // immediate calculation
    EXPECT_EQ(ar.readTimeSpan(), 120u);    // 20 s of this session on top of the 100 held
    EXPECT_EQ(ar.readLong(), 0);           // used luminaires
    EXPECT_EQ(ar.readString(), "C:\\výkresy\\půdorys.dwg");
    EXPECT_EQ(ar.readString(), "Pavilon B");
    EXPECT_EQ(ar.readLong(), 100);
    EXPECT_EQ(ar.readLong(), 7);
    EXPECT_EQ(ar.readLong(), 1);
    EXPECT_EQ(ar.readString(), "Poznámka");
    EXPECT_EQ(ar.readLong(), 0);           // rooms
    // Nothing may follow the room count.
    EXPECT_EQ(ar.remaining(), 0u);
}

TEST_F(ProjectFileTest, RoomWithoutModesAndAreaOfAMissingModeAreRepairedOnOpenWithAMessage)
{
    CKzevDoc damaged;
    fillRichProject(damaged);
    // Room 1 loses every mode, and room 0's first area points at index 7, a mode that does not
    // exist; opening must repair both.
    damaged.m_rooms[1].m_modes.clear();
    damaged.m_rooms[0].m_workSystems[0].m_modeIndex = 7;
    for (CRoom& room : damaged.m_rooms) {
        room.m_surfacesUpToDate = 1;
        room.m_resultsValid = 1;
    }
    ASSERT_TRUE(damaged.OnSaveDocument(file("a.kzv")));

    CKzevDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(file("a.kzv")));

    ASSERT_FALSE(m_services.messageBox.shown.empty());
    const auto& message = m_services.messageBox.shown.back();
    EXPECT_EQ(message.icon, MessageIcon::Warning);
    EXPECT_NE(message.text.find("neměla žádný režim"), std::string::npos) << message.text;
    // The message counts modes from 1, so index 7 is named as mode 8.
    EXPECT_NE(message.text.find("k neexistujícímu režimu 8"), std::string::npos) << message.text;
    const CRoom& modeless = opened.m_rooms[1];
    ASSERT_EQ(modeless.m_modes.size(), 1u);
    EXPECT_EQ(modeless.m_modes[0].m_name, "Režim 1");
    for (const COneLampSystem& luminaire : modeless.m_lampSystems[0].m_luminaires)
        EXPECT_EQ(luminaire.m_modeFactors.size(), 1u);
    // The area is set back to mode 0.
    EXPECT_EQ(opened.m_rooms[0].m_workSystems[0].m_modeIndex, 0);
    // Both repaired rooms lose their computed state; room 2 needed no repair and keeps it.
    for (std::size_t r : { 0u, 1u }) {
        EXPECT_EQ(opened.m_rooms[r].m_surfacesUpToDate, 0) << r;
        EXPECT_EQ(opened.m_rooms[r].m_resultsValid, 0) << r;
    }
    EXPECT_EQ(opened.m_rooms[2].m_resultsValid, 1) << "a sound room keeps its results";
    EXPECT_TRUE(opened.IsModified()) << "the repaired project differs from its file";
}

TEST_F(ProjectFileTest, LoadingClearsTheLimitingLuminanceFlagAndSetsTheVersionBack)
{
    CKzevDoc doc;
    fillRichProject(doc);
    // The flag is saved as 1 but must read back as 0, whatever the opening document held.
    doc.m_limitLuminanceLog = 1;
    ASSERT_TRUE(doc.OnSaveDocument(file("a.kzv")));

    CKzevDoc opened;
    opened.m_limitLuminanceLog = 1;
    ASSERT_TRUE(opened.OnOpenDocument(file("a.kzv")));
    EXPECT_EQ(opened.m_limitLuminanceLog, 0);
    // projectFileVersion is global; after loading it must read the current 1026 again.
    EXPECT_EQ(projectFileVersion(), 1026);
}

TEST_F(ProjectFileTest, WorkTimeGrowsWithTheClockAndIsNeverDoubled)
{
    CKzevDoc doc;
    fixClock(doc, 1000);
    doc.m_workTime = 50;
    // The session starts at 1000, and each save adds the time since that start to the 50 held, not
    // to the previous save's sum: 50 + 30 = 80, not 50 + 10 + 30.
    doc.m_now = [] { return std::time_t(1010); };
    ASSERT_TRUE(doc.OnSaveDocument(file("a.kzv")));
    doc.m_now = [] { return std::time_t(1030); };
    ASSERT_TRUE(doc.OnSaveDocument(file("a.kzv")));

    CKzevDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(file("a.kzv")));
    EXPECT_EQ(opened.m_workTime, 80u);
}

// Says which optional document fields a version's file carries; the comment on each flag gives the
// first version that writes it.
struct OldVersionCase {
    const char* name;
    std::int32_t version;
    bool hasProjectName;   // 1014
    bool hasPointTabs;     // 1012
    bool hasDate;          // 1021
    bool hasTestPoints;    // 1005
    bool hasImmediate;     // 1013
    bool hasWorkTime;      // 1016
    bool hasDwg;           // 1020
    bool hasRemark;        // 1025
};

class OldVersionTest : public DocumentTest, public ::testing::WithParamInterface<OldVersionCase> { };

TEST_P(OldVersionTest, FieldsTheVersionLacksKeepTheDocumentValues)
{
    const OldVersionCase& c = GetParam();
    // A file of the given version with no rooms.
    writeFile(file("old.kzv"), OldProjectWriter(c.version).bytes(0));

    CKzevDoc doc;
    // Values the file may lack; each must survive when the version has no such field.
    doc.m_projectName = "dosavadní";
    doc.m_date = "dnes";
    doc.m_remark = "dosavadní poznámka";
    doc.m_dwgFile = "dosavadní.dwg";
    doc.m_workTime = 5;
    ASSERT_TRUE(doc.OnOpenDocument(file("old.kzv"))) << m_services.messageBox.shown.back().text;

    EXPECT_EQ(doc.m_projectName, c.hasProjectName ? "Starý projekt" : "dosavadní");
    EXPECT_EQ(doc.m_projectType, c.hasProjectName ? 1 : 0);
    // Fields that every version writes always replace the document's values.
    EXPECT_EQ(doc.m_topMargin, 22);
    EXPECT_EQ(doc.m_printHeadprogram, 1);
    EXPECT_EQ(doc.m_printHeadpage, 0);
    // Without the 1012 field, the document's own value stays, which is expected to be 1; the file
    // writes 0.
    EXPECT_EQ(doc.m_printPointTabs, c.hasPointTabs ? 0 : 1);
    EXPECT_EQ(doc.m_printGraph, 0);
    EXPECT_EQ(doc.m_date, c.hasDate ? "1.1.2004" : "dnes");
    EXPECT_EQ(doc.m_testPoints, c.hasTestPoints ? 0 : 1);
    EXPECT_EQ(doc.m_immediateCalc, c.hasImmediate ? 1 : 0);
    // 3600 comes from the file; otherwise the 5 set above stays.
    EXPECT_EQ(doc.m_workTime, c.hasWorkTime ? 3600u : 5u);
    EXPECT_EQ(doc.m_dwgFile, c.hasDwg ? "plan.dwg" : "dosavadní.dwg");
    // The 1020 block's 250 and 9 replace the 200 and 4 written earlier.
    EXPECT_EQ(doc.m_dxfScale, c.hasDwg ? 250 : 200);
    EXPECT_EQ(doc.m_reserved, c.hasDwg ? 9 : 4);
    EXPECT_EQ(doc.m_remark, c.hasRemark ? "Poznámka" : "dosavadní poznámka");
    EXPECT_EQ(doc.m_limitLuminanceLog, 0);
    EXPECT_TRUE(doc.m_rooms.empty());
    EXPECT_EQ(projectFileVersion(), 1026);
}

// Each version adds at least one block over the one before it, from 1005's test points through to
// 1025's remark.
INSTANTIATE_TEST_SUITE_P(Versions, OldVersionTest,
    ::testing::Values(
        OldVersionCase { "v1004", 1004, false, false, false, false, false, false, false, false },
        OldVersionCase { "v1011", 1011, false, false, false, true, false, false, false, false },
        OldVersionCase { "v1013", 1013, false, true, false, true, true, false, false, false },
        OldVersionCase { "v1015", 1015, true, true, false, true, true, false, false, false },
        OldVersionCase { "v1020", 1020, true, true, false, true, true, true, true, false },
        OldVersionCase { "v1024", 1024, true, true, true, true, true, true, true, false },
        OldVersionCase { "v1025", 1025, true, true, true, true, true, true, true, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectFileTest, RoomOfAVersion1011FileOpens)
{
    // One room record follows the document level.
    writeFile(file("old.kzv"), OldProjectWriter(1011).bytes(1, roomRecord1011("Dílna")));

    CKzevDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file("old.kzv")));
    ASSERT_EQ(doc.m_rooms.size(), 1u);
    const CRoom& room = doc.m_rooms[0];
    EXPECT_EQ(room.m_name, "Dílna");
    EXPECT_DOUBLE_EQ(room.m_length, 12.0);
    EXPECT_DOUBLE_EQ(room.m_floorReflectance, 0.2);
    // A 1011 room stores no modes of its own, yet opens with one.
    EXPECT_EQ(room.m_modes.size(), 1u);
    EXPECT_EQ(room.m_viewSettings.m_isoIlluminance, (std::vector<std::string> { "50", "100" }));
    EXPECT_DOUBLE_EQ(room.m_origin.y, 2.0);
}

TEST_F(ProjectFileTest, OpenClearsTheUsedLuminairesAndUndoStepsOfThePreviousProject)
{
    // A 1015 file lists no used luminaires; opening it must clear the rich project's luminaires
    // and its undo steps.
    writeFile(file("old.kzv"), OldProjectWriter(1015).bytes(0));
    CKzevDoc doc;
    fillRichProject(doc);
    doc.PushUndo(doc.m_rooms[0]);

    ASSERT_TRUE(doc.OnOpenDocument(file("old.kzv")));
    EXPECT_TRUE(doc.m_usedLuminaires.empty());
    EXPECT_TRUE(doc.m_undo.empty());
}

// ---- Files that cannot be read leave the open project as it was -----------

class BadProjectTest : public DocumentTest {
protected:
    /** Opens the bytes into a document holding a rich project and expects nothing to change. */
    void expectRefusedAndUntouched(const std::vector<std::uint8_t>& bytes, const std::string& expectedText,
        const std::string& expectedEnd = "")
    {
        // The bad bytes go to bad.kzv, while the document was last saved as good.kzv, whose path
        // must stay.
        writeFile(file("bad.kzv"), bytes);
        CKzevDoc doc;
        fixClock(doc);
        fillRichProject(doc);
        ASSERT_TRUE(doc.OnSaveDocument(file("good.kzv")));
        // Marked modified and snapshotted, so any change a refused open made would show in the
        // bytes or the flag.
        doc.SetModifiedFlag(true);
        const std::vector<std::uint8_t> before = doc.SaveToBytes();
        // The file version is set to 1018 for this scope, and a refused open must leave it there.
        const ScopedFileVersion version(1018);
        // Messages and view calls from the good save are cleared, so only the refusal's single
        // message is counted.
        m_services.messageBox.shown.clear();
        m_services.view.calls.clear();

        EXPECT_FALSE(doc.OnOpenDocument(file("bad.kzv")));

        EXPECT_EQ(doc.SaveToBytes(), before);
        EXPECT_EQ(doc.GetPathName(), file("good.kzv"));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(projectFileVersion(), 1018);
        ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
        const std::string& text = m_services.messageBox.shown[0].text;
        EXPECT_EQ(text.substr(0, expectedText.size()), expectedText);
        EXPECT_TRUE(text.ends_with(expectedEnd)) << text;
        // The view's last call after the refusal must be a fill.
        EXPECT_EQ(m_services.view.calls.back(), "fill");
    }

    std::string path() const { return file("bad.kzv").string(); }
};

TEST_F(BadProjectTest, EveryCutOfAGoodFileIsRefused)
{
    CKzevDoc source;
    fillRichProject(source);
    const std::vector<std::uint8_t> whole = source.SaveToBytes();
    // Cuts after 2 and 40 bytes, at a third, at half and one byte short; each must be reported as
    // damaged or incomplete.
    for (std::size_t length : { std::size_t(2), std::size_t(40), whole.size() / 3, whole.size() / 2, whole.size() - 1 }) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        CKzevDoc probe;
        writeFile(file("bad.kzv"), cut);
        EXPECT_FALSE(probe.OnOpenDocument(file("bad.kzv")));
        const std::string& text = m_services.messageBox.shown.back().text;
        EXPECT_NE(text.find("je poškozený nebo neúplný"), std::string::npos) << text;
    }
    // The half cut is also checked for the full message with the failing byte offset, and for an
    // untouched project.
    const std::vector<std::uint8_t> half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    expectRefusedAndUntouched(half, "Soubor " + path() + " je poškozený nebo neúplný (chyba na bajtu ",
        "), projekt nelze otevřít.");
}

TEST_F(BadProjectTest, ARoomCountBeyondTheFileIsRefused)
{
    std::vector<std::uint8_t> bytes = OldProjectWriter(1025).bytes(0);
    // The room count is the last four bytes of a roomless 1025 file. Setting its byte at offset 3
    // to 0x7F gives a count the file cannot hold, and the error names the offset just past the
    // count.
    const std::size_t countAt = bytes.size() - 4;
    bytes[countAt + 3] = 0x7F;
    expectRefusedAndUntouched(bytes, "Soubor " + path() + " je poškozený nebo neúplný (chyba na bajtu "
            + std::to_string(countAt + 4) + "), projekt nelze otevřít.");
}

TEST_F(BadProjectTest, TextIsNoProjectFile)
{
    // Plain text must be refused as no project file at all.
    const std::string text = "Toto je obyčejný text, žádný projekt.";
    expectRefusedAndUntouched(std::vector<std::uint8_t>(text.begin(), text.end()),
        "Soubor " + path() + " není soubor projektu.");
}

TEST_F(BadProjectTest, NewerVersionIsRefused)
{
    // 1027 is one above the current 1026, the first version refused as newer.
    expectRefusedAndUntouched(OldProjectWriter(1027).bytes(0),
        "Soubor " + path() + " byl uložen novější verzí programu (verze souboru 1027), projekt nelze otevřít.");
}

TEST_F(BadProjectTest, MissingFileIsRefused)
{
    CKzevDoc doc;
    // A path with no file behind it gives one message naming the path.
    EXPECT_FALSE(doc.OnOpenDocument(file("none.kzv")));
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    EXPECT_EQ(m_services.messageBox.shown[0].text, "Nelze otevřít soubor " + file("none.kzv").string() + " ! (existuje ?)");
}

// ---- Saving ------------------------------------------------------------------

TEST_F(ProjectFileTest, SavingUnderANewNameKeepsTheProjectDesignerAndCompany)
{
    CKzevDoc doc;
    fillRichProject(doc);
    doc.m_projectDesigner = "Ing. Svoboda";
    doc.m_projectCompany = "Světlo s.r.o.";
    ASSERT_TRUE(doc.OnSaveDocument(file("a.kzv")));
    // A second save under a new name must carry the designer and company, and leave the document
    // unmodified.
    ASSERT_TRUE(doc.OnSaveDocument(file("b.kzv")));
    EXPECT_FALSE(doc.IsModified());

    CKzevDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file("b.kzv")));
    EXPECT_EQ(reopened.m_projectDesigner, "Ing. Svoboda");
    EXPECT_EQ(reopened.m_projectCompany, "Světlo s.r.o.");
}

/** Limits the size of files the process may write, as a full disk would, for its lifetime. */
class FileSizeLimit {
public:
    // Lowers only the soft limit and keeps the hard one, so the destructor can raise it back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with the
        // signal ignored, the write fails with EFBIG instead, and the save must report that.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the earlier limit and signal handler, so later tests write freely.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous {};
    void (*m_handler)(int) = nullptr;
};

TEST_F(ProjectFileTest, AFailedSaveKeepsTheOldFileWholeAndSaysSo)
{
    CKzevDoc doc;
    fillRichProject(doc);
    ASSERT_TRUE(doc.OnSaveDocument(file("a.kzv")));
    const std::vector<std::uint8_t> old = readWholeFile(file("a.kzv"));
    doc.m_rooms.push_back(makeRichRoom(4));
    doc.m_projectDesigner = "Ing. Dvořák";
    doc.SetModifiedFlag(true);

    bool saved = true;
    {
        // 64 bytes is far below the rich project's size, so the save fails partway; the braces
        // lift the limit before the old file is read back.
        const FileSizeLimit full(64);
        saved = doc.OnSaveDocument(file("a.kzv"));
    }
    EXPECT_FALSE(saved);
    // The earlier file is unchanged byte for byte, and the document stays modified with its new
    // designer.
    EXPECT_EQ(readWholeFile(file("a.kzv")), old);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_projectDesigner, "Ing. Dvořák");
    // One message, ending with the cause the system gave; afterwards the folder holds only a.kzv,
    // so nothing the failed save wrote remains.
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    // The message names the cause the system gave.
    EXPECT_EQ(m_services.messageBox.shown[0].text,
        "Projekt nelze uložit do souboru " + file("a.kzv").string()
            + " !\nPůvodní soubor zůstal beze změny.\nSoubor by byl větší, než systém dovoluje.");
    // Nothing is left behind in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file("")), std::filesystem::directory_iterator()), 1);
}

TEST_F(ProjectFileTest, AFailedSaveToANewFileClaimsNoOriginalFile)
{
    CKzevDoc doc;
    fillRichProject(doc);
    bool saved = true;
    {
        const FileSizeLimit full(64);
        saved = doc.OnSaveDocument(file("nový.kzv"));
    }
    EXPECT_FALSE(saved);
    // No file existed before, so the failed save leaves none, and its message omits the line about
    // an unchanged original.
    EXPECT_FALSE(std::filesystem::exists(file("nový.kzv")));
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    EXPECT_EQ(m_services.messageBox.shown[0].text,
        "Projekt nelze uložit do souboru " + file("nový.kzv").string()
            + " !\nSoubor by byl větší, než systém dovoluje.");
}

TEST_F(ProjectFileTest, SavingIntoAMissingFolderFails)
{
    CKzevDoc doc;
    // The folder does not exist, so the save fails with one message.
    EXPECT_FALSE(doc.OnSaveDocument(file("chybí/a.kzv")));
    EXPECT_EQ(m_services.messageBox.shown.size(), 1u);
}
