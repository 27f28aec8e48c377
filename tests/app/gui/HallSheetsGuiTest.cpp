// The shipped hall calculated from the menu, then its lamp sheets closed as a
// designer closes them and its night mode changed and calculated on its own:
// figures whose lighting did not change stay shown.

#include "OfficeFrameTest.h"

#include "support/gui/GridInput.h"

#include "dialogs/lamps/CDialogLamps.h"
#include "dialogs/lamps/CLampSystemDialog.h"
#include "dialogs/lamps/CLampsSystemNonregular.h"
#include "grid/GridWidget.h"
#include "model/AreaResults.h"
#include "model/ResultSummary.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

using kzev::test::clickButton;
using kzev::test::clickMenuItem;
using kzev::test::pressKey;

// The night mode's factors: the column after the full operation's.
constexpr int kNightColumn = 8;

class HallSheetsGui : public kzev::test::OfficeFrameTest {
protected:
    std::string sampleName() const override { return "Vzor-hala.kzv"; }

    void SetUp() override
    {
        OfficeFrameTest::SetUp();
        doc().m_saveBeforeCalc = 0;
        clickMenuItem(frame(), "Zahájit bodový výpočet");
        ASSERT_EQ(room().m_resultsValid, 1);
    }

    /** The summary line each area shows; empty for an area without figures. */
    std::vector<std::string> shownSummaries()
    {
        std::vector<std::string> lines;
        for (const CWorkSystem& area : room().m_workSystems) {
            const auto results = kzev::AreaResults::of(room(), area);
            lines.push_back(results ? kzev::resultSummaryLine(*results, doc().m_projectType) : std::string());
        }
        return lines;
    }

    /** Double-clicks the lamp system in the tree; its sheet, or null when none opened. */
    CDialogLamps* openSheet(int system)
    {
        QTreeWidgetItem* lampItem = item(0, kzev::TreeItemKind::LampFolder, system);
        if (!lampItem)
            return nullptr;
        tree().scrollToItem(lampItem);
        kzev::test::click(tree().viewport(), tree().visualItemRect(lampItem).center());
        kzev::test::doubleClick(tree().viewport(), tree().visualItemRect(lampItem).center());
        return qobject_cast<CDialogLamps*>(frame().m_pLampSheet);
    }
};

TEST_F(HallSheetsGui, SheetsClosedWithOkUnchangedOrStornoLeaveTheFiguresCurrent)
{
    ASSERT_GE(room().m_lampSystems.size(), 2u);
    const std::vector<std::string> computed = shownSummaries();
    for (const std::string& line : computed)
        ASSERT_FALSE(line.empty());

    struct Closing {
        int system;
        QDialogButtonBox::StandardButton button;
    };
    for (const Closing closing : { Closing { 0, QDialogButtonBox::Ok }, Closing { 1, QDialogButtonBox::Cancel },
             Closing { 0, QDialogButtonBox::Cancel }, Closing { 1, QDialogButtonBox::Ok } }) {
        const std::string name = "system " + std::to_string(closing.system) + (closing.button == QDialogButtonBox::Ok ? " OK" : " Storno");
        CDialogLamps* sheet = openSheet(closing.system);
        ASSERT_NE(sheet, nullptr) << name;
        // The design page read and left, as a look at the layout does.
        QTabBar* tabs = sheet->tabs()->tabBar();
        kzev::test::click(tabs, tabs->tabRect(1).center());
        ASSERT_EQ(sheet->tabs()->currentIndex(), 1) << name;
        clickButton(sheet->buttons()->button(closing.button));
        ASSERT_EQ(frame().m_pLampSheet, nullptr) << name;

        EXPECT_EQ(room().m_resultsValid, 1) << name;
        EXPECT_EQ(shownSummaries(), computed) << name;
    }
    QApplication::processEvents();
    kzev::test::saveShot(frame(), "hall_sheets_closed_keep_figures.png");
}

TEST_F(HallSheetsGui, ANightOnlyChangeCalculatedWithTheNightShownKeepsTheFullOperationsFigures)
{
    ASSERT_GE(room().m_modes.size(), 2u);
    // The general lighting made non-regular on its sheet's design page, so that each luminaire has its row, and
    // calculated so.
    CDialogLamps* sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(sheet);
    QTabBar* tabs = sheet->tabs()->tabBar();
    kzev::test::click(tabs, tabs->tabRect(1).center());
    QCheckBox* nonRegular = kzev::test::checkBoxWithText(*sheet->regularPage(), QStringLiteral("Nepravidelná soustava"));
    ASSERT_NE(nonRegular, nullptr);
    kzev::test::clickBox(nonRegular);
    ASSERT_EQ(tabs->count(), 3);
    clickButton(sheet->buttons()->button(QDialogButtonBox::Ok));
    ASSERT_EQ(frame().m_pLampSheet, nullptr);
    clickMenuItem(frame(), "Zahájit bodový výpočet");
    ASSERT_EQ(room().m_resultsValid, 1);
    const std::vector<std::string> computed = shownSummaries();
    const std::vector<CWorkSystem> areas = room().m_workSystems;

    // Two of its luminaires switched off at night in the sheet's grid.
    sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(sheet);
    tabs = sheet->tabs()->tabBar();
    ASSERT_EQ(tabs->count(), 3);
    kzev::test::click(tabs, tabs->tabRect(2).center());
    kzev::GridWidget& grid = sheet->nonRegularPage()->gridWidget();
    ASSERT_EQ(grid.grid().GetItemText(0, kNightColumn), room().m_modes.at(1).m_name);
    for (const int row : { 1, 2 }) {
        ASSERT_GT(sheet->session().working().m_luminaires.at(static_cast<std::size_t>(row - 1)).m_modeFactors.at(1), 0.0);
        kzev::test::clickCell(grid, row, kNightColumn);
        ASSERT_NO_FATAL_FAILURE(pressKey(0, QStringLiteral("0")));
        ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_Return));
        EXPECT_EQ(grid.grid().GetItemText(row, kNightColumn), "0.00");
    }
    kzev::test::saveShot(*sheet, "hall_night_factors_typed.png");
    clickButton(sheet->buttons()->button(QDialogButtonBox::Ok));
    ASSERT_EQ(frame().m_pLampSheet, nullptr);
    for (const std::size_t k : { 0, 1 })
        ASSERT_EQ(room().m_lampSystems.at(0).m_luminaires.at(k).m_modeFactors.at(1), 0.0);
    EXPECT_EQ(room().m_resultsValid, 0) << "the lighting changed";
    // The night mode picked in the tree, and calculated.
    select(item(0, kzev::TreeItemKind::ModeFolder, 1));
    ASSERT_EQ(room().m_currentMode, 1);
    clickMenuItem(frame(), "Zahájit bodový výpočet");
    ASSERT_EQ(room().m_resultsValid, 1);

    const std::vector<std::string> shown = shownSummaries();
    int kept = 0;
    for (std::size_t k = 0; k < areas.size(); ++k) {
        const CWorkSystem& area = room().m_workSystems[k];
        if (area.m_modeIndex != 0)
            continue;
        ++kept;
        ASSERT_EQ(area.m_excluded, 1) << area.m_name << ": left out of the run";
        EXPECT_EQ(shown[k], computed[k]) << area.m_name;
        EXPECT_EQ(area.m_points, areas[k].m_points) << area.m_name;
    }
    EXPECT_GT(kept, 0);
    // The full operation's plane picked in the tree shows its figures, as computed before.
    select(item(0, kzev::TreeItemKind::AreaFolder, 0));
    ASSERT_EQ(room().m_workSystems.at(0).m_modeIndex, 0);
    EXPECT_EQ(room().m_currentMode, 0);
    EXPECT_EQ(shownSummaries().at(0), computed.at(0));
    QApplication::processEvents();
    kzev::test::saveShot(frame(), "hall_night_change_keeps_full_operation.png");
}

} // namespace
