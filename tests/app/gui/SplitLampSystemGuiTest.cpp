// "Rozložit do sloupců" and "do řad" from the menu on the hall sample's machine lighting, whose first step
// runs along y: the parts keep every luminaire where it stood, and the source goes when the user says so.

#include "OfficeFrameTest.h"

#include "model/CKzevDoc.h"

#include <gtest/gtest.h>

#include <vector>

using kzev::TreeItemKind;
using kzev::test::clickMenuItem;
using kzev::test::saveShot;

namespace {

class SplitLampSystemGui : public kzev::test::OfficeFrameTest {
protected:
    std::string sampleName() const override { return "Vzor-hala.kzv"; }

    /** Every luminaire of the room's lamp systems, system after system. */
    std::vector<COneLampSystem> luminaires()
    {
        std::vector<COneLampSystem> all;
        for (const CLampSystem& system : room().m_lampSystems)
            all.insert(all.end(), system.m_luminaires.begin(), system.m_luminaires.end());
        return all;
    }
};

TEST_F(SplitLampSystemGui, SplittingTheMachineLightingKeepsEveryLuminaireWhereItStood)
{
    for (const char* command : { "Rozložit do sloupců", "Rozložit do řad" }) {
        SCOPED_TRACE(command);
        // The shipped sample afresh, the split before it left unsaved.
        doc().SetModifiedFlag(false);
        ASSERT_TRUE(frame().document().openDocument(KZEV_SOURCE_DIR "/data/Vzor-hala.kzv"));
        ASSERT_EQ(room().m_lampSystems.at(1).m_name, "Osvětlení strojů");
        const std::vector<COneLampSystem> before = luminaires();
        const bool columns = std::string(command) == "Rozložit do sloupců";
        m_messages.shown.clear();

        select(item(0, TreeItemKind::LampFolder, 1));
        clickMenuItem(frame(), command); // "Odstranit položku ?" answered Yes

        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_EQ(m_messages.shown[0].text, "Odstranit položku ?");
        // Columns: three systems of one luminaire; rows: one of three.
        ASSERT_EQ(room().m_lampSystems.size(), columns ? 4u : 2u);
        const std::vector<COneLampSystem> after = luminaires();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t k = 0; k < after.size(); ++k) {
            EXPECT_EQ(after[k].m_position, before[k].m_position) << k;
            EXPECT_EQ(after[k].m_opticalAxis, before[k].m_opticalAxis) << k;
            EXPECT_EQ(after[k].m_c0Axis, before[k].m_c0Axis) << k;
            EXPECT_EQ(after[k].m_modeFactors, before[k].m_modeFactors) << k;
        }
        EXPECT_EQ(tree().folderItem(0, TreeItemKind::LampFolder)->childCount(), columns ? 4 : 2);
        EXPECT_EQ(room().m_resultsValid, 0);
        if (columns)
            saveShot(frame(), "split-machine-lighting-into-columns.png");
    }
}

} // namespace
