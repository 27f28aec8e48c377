// Splitting a regular lamp system into one system per column or per row.

#include "model/CRoom.h"
#include "model/LampSystemSplit.h"
#include "model/RegularLayout.h"
#include "support/VectorExpect.h"

#include <gtest/gtest.h>

using namespace kzev;
using kzev::test::expectVectorNear;

namespace {

// "S": 3 columns 2 m apart along x, 2 rows 1.5 m apart along y, from (1, 1, 3), in a room of two modes.
CRoom roomWithGrid()
{
    CRoom room;
    room.m_modes.resize(2);
    CLampSystem& s = room.m_lampSystems[0];
    s.m_name = "S";
    s.m_origin = { 1.0, 1.0, 3.0 };
    s.m_pitch1 = { 2.0, 0.0, 0.0 };
    s.m_pitch2 = { 0.0, 1.5, 0.0 };
    s.m_count1 = 3;
    s.m_count2 = 2;
    // With two modes, each luminaire gets two factors. The luminaires are numbered column by
    // column, so index = column * 2 + row.
    layOutRegularLuminaires(s, 2);
    // Luminaire (1, 1) is off, luminaire (2, 0) is off in the second mode.
    s.m_luminaires[3].m_switchedOff = 1;
    s.m_luminaires[4].m_modeFactors[1] = 0.0;
    return room;
}

// Each part takes the source name with "-" and its 1-based column number. Column 1's second
// luminaire is source index 3, which is off, and column 2's first is index 4, which is off in mode
// 2.
TEST(LampSystemSplitTest, ColumnsGiveOneSystemPerColumnOfTwoLuminaires)
{
    const CRoom room = roomWithGrid();
    const LampSystemSplit split = splitLampSystem(room, 0, SplitDirection::Columns);
    EXPECT_TRUE(split.refusal.empty());
    ASSERT_EQ(split.parts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const CLampSystem& part = split.parts[static_cast<std::size_t>(i)];
        EXPECT_EQ(part.m_name, "S-" + std::to_string(i + 1));
        EXPECT_EQ(part.m_count1, 1);
        EXPECT_EQ(part.m_count2, 2);
        EXPECT_EQ(part.m_numberOfLuminaires, 2);
        ASSERT_EQ(part.m_luminaires.size(), 2u);
        // Column i stands at 1 + 2i along x, for example 5.0 for the third column; its rows are at
        // y = 1.0 and 1.0 + 1.5.
        const double x = 1.0 + 2.0 * i;
        expectVectorNear(part.m_luminaires[0].m_position, { x, 1.0, 3.0 });
        expectVectorNear(part.m_luminaires[1].m_position, { x, 2.5, 3.0 });
    }
    EXPECT_EQ(split.parts[1].m_luminaires[1].m_switchedOff, 1);
    EXPECT_EQ(split.parts[0].m_luminaires[1].m_switchedOff, 0);
    EXPECT_EQ(split.parts[2].m_luminaires[0].m_modeFactors, (std::vector<double> { 1.0, 0.0 }));
}

// Row j's luminaire i is source index i * 2 + j. So row 1's second luminaire is index 3, and row
// 0's third is index 4.
TEST(LampSystemSplitTest, RowsKeepTheXPositionsAndTheColumnPitch)
{
    const CRoom room = roomWithGrid();
    const LampSystemSplit split = splitLampSystem(room, 0, SplitDirection::Rows);
    ASSERT_EQ(split.parts.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        const CLampSystem& part = split.parts[static_cast<std::size_t>(j)];
        EXPECT_EQ(part.m_count1, 3);
        EXPECT_EQ(part.m_count2, 1);
        expectVectorNear(part.m_pitch1, { 2.0, 0.0, 0.0 });
        ASSERT_EQ(part.m_luminaires.size(), 3u);
        for (int i = 0; i < 3; ++i)
            expectVectorNear(part.m_luminaires[static_cast<std::size_t>(i)].m_position,
                { 1.0 + 2.0 * i, 1.0 + 1.5 * j, 3.0 });
    }
    EXPECT_EQ(split.parts[1].m_luminaires[1].m_switchedOff, 1);
    EXPECT_EQ(split.parts[0].m_luminaires[2].m_modeFactors, (std::vector<double> { 1.0, 0.0 }));
}

// Whichever way the steps point, each part's luminaires are the source's column or row, where they stood and as
// they were aimed.
TEST(LampSystemSplitTest, PartsKeepTheirLuminairesWhereverTheStepsPoint)
{
    struct Case {
        const char* name;
        CVector pitch1;
        CVector pitch2;
    };
    const Case cases[] = {
        { "first step along y", { 0.0, 4.0, 0.0 }, { 3.0, 0.0, 0.0 } },
        { "steps turned by 30 degrees", { 1.7320508075688772, 1.0, 0.0 }, { -0.75, 1.299038105676658, 0.0 } },
    };
    // The steps are skewed away from the axes, so a split that assumed x and y directions would
    // put the luminaires in the wrong places.
    for (const Case& c : cases) {
        CRoom room = roomWithGrid();
        CLampSystem& s = room.m_lampSystems[0];
        s.m_pitch1 = c.pitch1;
        s.m_pitch2 = c.pitch2;
        layOutRegularLuminaires(s, 2);
        // One luminaire aimed on its own, one off.
        s.m_luminaires[5].m_opticalAxis = { 0.6, 0.0, -0.8 };
        s.m_luminaires[5].m_c0Axis = { 0.8, 0.0, 0.6 };
        s.m_luminaires[2].m_switchedOff = 1;
        for (const SplitDirection direction : { SplitDirection::Columns, SplitDirection::Rows }) {
            const bool columns = direction == SplitDirection::Columns;
            SCOPED_TRACE(std::string(c.name) + (columns ? ", columns" : ", rows"));
            const LampSystemSplit split = splitLampSystem(room, 0, direction);
            ASSERT_EQ(split.parts.size(), columns ? 3u : 2u);
            for (std::size_t part = 0; part < split.parts.size(); ++part) {
                const std::vector<COneLampSystem>& luminaires = split.parts[part].m_luminaires;
                ASSERT_EQ(luminaires.size(), columns ? 2u : 3u);
                for (std::size_t k = 0; k < luminaires.size(); ++k) {
                    // Columns pick the source luminaires part * 2 + k, and rows pick k * 2 + part,
                    // following the column-by-column numbering of the layout.
                    const COneLampSystem& source = s.m_luminaires[columns ? part * 2 + k : k * 2 + part];
                    expectVectorNear(luminaires[k].m_position, source.m_position, 1e-12);
                    expectVectorNear(luminaires[k].m_opticalAxis, source.m_opticalAxis, 1e-12);
                    expectVectorNear(luminaires[k].m_c0Axis, source.m_c0Axis, 1e-12);
                    EXPECT_EQ(luminaires[k].m_switchedOff, source.m_switchedOff);
                    EXPECT_EQ(luminaires[k].m_modeFactors, source.m_modeFactors);
                }
                // The part laid out again from its own origin and steps stands where it stands.
                CLampSystem again = split.parts[part];
                layOutRegularLuminaires(again, 2);
                for (std::size_t k = 0; k < luminaires.size(); ++k)
                    expectVectorNear(again.m_luminaires[k].m_position, luminaires[k].m_position, 1e-12);
            }
        }
    }
}

TEST(LampSystemSplitTest, IrregularAndBoundSystemsAreRefused)
{
    CRoom irregular = roomWithGrid();
    irregular.m_lampSystems[0].m_nonRegular = 1;
    LampSystemSplit split = splitLampSystem(irregular, 0, SplitDirection::Columns);
    EXPECT_TRUE(split.parts.empty());
    EXPECT_EQ(split.refusal, "Nepravidelnou soustavu nelze rozložit");

    // A source of a derived system and the derived system itself.
    CRoom bound = roomWithGrid();
    // The copy becomes system 1, bound to system 0. This makes 0 a source and 1 a derived system,
    // and both are refused.
    bound.m_lampSystems.push_back(bound.m_lampSystems[0]);
    bound.m_lampSystems[1].m_sourceSystem = 0;
    bound.m_lampSystems[1].m_bindingType = 3;
    for (const int index : { 0, 1 }) {
        split = splitLampSystem(bound, index, SplitDirection::Rows);
        EXPECT_TRUE(split.parts.empty()) << index;
        EXPECT_NE(split.refusal.find("nelze ji rozložit"), std::string::npos) << index;
    }

    // An index past the end gives no parts and an empty refusal, which the test distinguishes from
    // a refusal by the empty text.
    split = splitLampSystem(bound, 5, SplitDirection::Rows);
    EXPECT_TRUE(split.parts.empty());
    EXPECT_TRUE(split.refusal.empty());
}

} // namespace
