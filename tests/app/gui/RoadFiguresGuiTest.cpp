// A road of three lanes one way, made in "Návrh osvětlení vozovky" and
// calculated from the toolbar: its carriageway's U0 and Ul read the same on
// the plan, in the printed table under the summary line and in the rooms
// legend, whose mean column names the luminance it holds.

#include "support/FakeServices.h"
#include "support/gui/AnswerFileDialog.h"
#include "support/gui/FrameSteps.h"
#include "support/gui/PdfText.h"
#include "support/gui/UserInput.h"
#include "support/gui/WhenShown.h"

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "dialogs/grids/CRoomLegendDialog.h"
#include "dialogs/roads/CRoadDesignDialog.h"
#include "grid/CGridCtrl.h"
#include "grid/GridWidget.h"
#include "model/CKzevDoc.h"
#include "platform/ProfileStore.h"
#include "platform/RecordingSurface.h"
#include "view/CKzevView.h"
#include "view/PlanView.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Command id that toolbarButton looks up to find the calculation button. calculate() asserts that
// the button exists and is enabled, so a wrong id stops SetUp there instead of letting the tests
// read a plan with no results.
constexpr int kCalcStart = 32834;
// Command id whose action is triggered under the &Soubor menu to write the PDF. The export only
// goes through when the save dialog is answered with the path in m_folder.
constexpr int kExportPdf = 32941;
// Name of the area that SetUp picks in the tree. The PDF is searched for it followed by " - Jas
// vozovky" or " - Jas", and legend rows are matched against it in column 2. It is UTF-8, hence
// QString::fromUtf8 wherever it meets a QString.
const char* const kCarriageway = "Jízdní pás doprava (dolní)";

/** The first capture of the pattern in the text, or an empty text. */
QString captured(const QString& text, const QString& pattern)
{
    // Gives group 1 of the first match, or an empty QString when nothing matches, which callers
    // test with isEmpty. For example, "U0=Lmin/Lm: 0.42" with the U0 pattern gives "0.42", while
    // "0.4" does not match because two decimals are required.
    return QRegularExpression(pattern).match(text).captured(1);
}

// Each test starts from a fresh copy of the sample road that SetUp has set to three lanes one way,
// calculated, and with the carriageway picked. m_services is declared before m_app, so it is
// constructed before the app and destroyed after it.
class RoadFiguresGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The MemoryProfileStore is installed before InitInstance runs, so the app starts with
        // that store in place.
        kzev::installProfileStore(std::make_unique<kzev::MemoryProfileStore>());
        m_folder = std::filesystem::path(KZEV_BINARY_DIR) / "road_figures_gui";
        // Clearing and re-creating the folder removes any PDF left by an earlier run, so
        // exists(pdf) proves that this run wrote it. It also lets copy_file succeed, because with
        // default options it fails when the target already exists.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        const std::filesystem::path road = m_folder / "silnice.kzv";
        // The test works on a copy, so the Properties change and anything written to the project
        // stay out of the file under data.
        std::filesystem::copy_file(std::filesystem::path(KZEV_SOURCE_DIR) / "data" / "Vzor-silnice.kzv", road);
        // An ASSERT failing in SetUp ends the fixture, and gtest then skips the test body.
        ASSERT_TRUE(m_app.InitInstance({ "--nologo", QString::fromStdString(road.string()) }, false));
        CMainFrame& frame = *m_app.frame();
        // Cleared after InitInstance has loaded the document, so the loaded value is overridden
        // before the toolbar calculation runs.
        doc().m_saveBeforeCalc = 0;
        frame.resize(1200, 850);
        frame.show();
        frame.activateWindow();
        // The clicks and menu items that follow are sent to this frame, so it has to be the active
        // window first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        // The helpers return void, so a failing ASSERT inside one only leaves that helper.
        // ASSERT_NO_FATAL_FAILURE stops SetUp when that happens. The order matters: lanes are set
        // before the run, and the area is picked after it, once results exist.
        ASSERT_NO_FATAL_FAILURE(threeLanesOneWay());
        ASSERT_NO_FATAL_FAILURE(calculate());
        ASSERT_NO_FATAL_FAILURE(pick(kCarriageway));
    }

    CKzevDoc& doc() { return *kzev::theDocument(); }
    CMainFrame& frame() { return *m_app.frame(); }

    /** The road's Properties: three lanes left to right, none back. */
    void threeLanesOneWay()
    {
        CProjectTree* tree = frame().projectTree();
        // Clicks the first top-level tree item before the V&lastnosti menu item runs.
        kzev::test::click(tree->viewport(), tree->visualItemRect(tree->topLevelItem(0)).center());
        // The handler is registered before the menu click, so it is already waiting when the modal
        // dialog opens. It types 3 and 0 into the editable lane combos and presses ok, and done()
        // reports whether it ran.
        const kzev::test::WhenShown<CRoadDesignDialog> design([](CRoadDesignDialog& dialog) {
            kzev::test::typeInto(dialog.findChild<QComboBox*>(QStringLiteral("lanesLeftToRight"))->lineEdit(),
                QStringLiteral("3"));
            kzev::test::typeInto(dialog.findChild<QComboBox*>(QStringLiteral("lanesRightToLeft"))->lineEdit(),
                QStringLiteral("0"));
            kzev::test::clickButton(dialog.findChild<QPushButton*>(QStringLiteral("ok")));
        });
        kzev::test::clickMenuItem(frame(), QStringLiteral("V&lastnosti"));
        ASSERT_TRUE(design.done()) << "no road dialog";
        // The counts are checked on the model, not the dialog: m_roadLanes1 receives the
        // left-to-right combo and m_roadLanes2 the right-to-left one.
        const CRoom& road = doc().m_rooms.at(0);
        ASSERT_EQ(road.m_roadLanes1, 3);
        ASSERT_EQ(road.m_roadLanes2, 0);
    }

    /** "Zahájit bodový výpočet" from its toolbar button. */
    void calculate()
    {
        QWidget* start = kzev::test::toolbarButton(frame(), kCalcStart);
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(start->isEnabled());
        kzev::test::click(start);
        // The run ends before the click returns.
        ASSERT_EQ(doc().m_rooms.at(0).m_resultsValid, 1);
    }

    /** Chooses the area in the project tree, as the user does to see its figures on the plan. */
    void pick(const std::string& name)
    {
        // Room index 0 and the area name go to pickAreaInTree. A false result fails with the name
        // in the message.
        ASSERT_TRUE(kzev::test::pickAreaInTree(frame(), 0, name)) << "the plan does not show " << name;
    }

    /** The summary line the plan writes over the road now. */
    QString planSummary()
    {
        // The plan is drawn at 1200 by 700 into a RecordingSurface, whose texts() gives back each
        // string drawn. requestLayout runs before the draw.
        kzev::RecordingSurface surface;
        kzev::PlanView& plan = frame().kzevView()->plan();
        plan.requestLayout();
        plan.drawPlan(surface, 1200, 700);
        QString rows;
        // Keeps every drawn string that holds "Lmin: ", "Emin: " or "=", joined with spaces, so
        // labels such as U0=Lmin/Lm: and R=Emin/Emed: reach the patterns. The joined text passes
        // through flatText before being returned.
        for (const kzev::RecordedText& text : surface.texts()) {
            if (text.text.find("Lmin: ") != std::string::npos || text.text.find("Emin: ") != std::string::npos
                || text.text.find("=") != std::string::npos)
                rows += QString::fromStdString(text.text) + " ";
        }
        return kzev::test::flatText(rows);
    }

    kzev::test::FakeServices m_services;
    CKzevApp m_app;
    std::filesystem::path m_folder;
};

TEST_F(RoadFiguresGui, TheCarriagewaysPrintedTableGivesTheU0OfItsSummaryLine)
{
    // Taken from the plan first; the printed line and the printed table must both repeat this
    // exact text.
    const QString plan = planSummary();
    const QString u0 = captured(plan, QStringLiteral("U0=Lmin/Lm: (\\d\\.\\d\\d)"));
    ASSERT_FALSE(u0.isEmpty()) << plan.toStdString();

    // Set before the export; with it the printout is expected to hold the carriageway block
    // searched for below.
    doc().m_printPoint = 1;
    const std::filesystem::path pdf = m_folder / "silnice.pdf";
    bool answered = false;
    {
        // The answering object lives only inside this block, so it is in place while the menu item
        // runs and is released afterwards. answered records whether a save dialog was met.
        const auto answering = kzev::test::answerFileDialog(pdf.string(), answered);
        kzev::test::clickMenuItem(frame(), frame().commandAction(kExportPdf), QStringLiteral("&Soubor"));
    }
    ASSERT_TRUE(answered) << "no save dialog";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const QString text = kzev::test::pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) read nothing";

    // The carriageway's block: its title, the summary line, then the table.
    const qsizetype at = text.indexOf(QString::fromUtf8(kCarriageway) + QStringLiteral(" - Jas vozovky"));
    ASSERT_GE(at, 0) << text.toStdString();
    // The text from the title onward, so the first match of each pattern comes from the
    // carriageway's block and not from an earlier area's.
    const QString block = text.mid(at);
    const QString lineU0 = captured(block, QStringLiteral("U0=Lmin/Lm: (\\d\\.\\d\\d)"));
    const QString tableU0 = captured(block, QStringLiteral("Rovnoměrnost Lmin/Lm (\\d\\.\\d\\d)"));
    EXPECT_EQ(lineU0.toStdString(), u0.toStdString()) << "the printed line is the plan's";
    // Only the first 600 characters of the block are printed on failure.
    EXPECT_EQ(tableU0.toStdString(), lineU0.toStdString()) << block.left(600).toStdString();
    // Pages 1 to 39 are tried. The first page whose text is empty or holds the carriageway's title
    // is saved and the loop ends. If no page qualifies, nothing is saved and the test still
    // passes.
    for (int page = 1; page < 40; ++page) {
        const QString pageText = kzev::test::pdfText(pdf, page);
        if (pageText.isEmpty() || pageText.contains(QString::fromUtf8(kCarriageway) + QStringLiteral(" - Jas"))) {
            kzev::test::savePage(pdf, page, "road_three_lanes_printed_table");
            break;
        }
    }
}

TEST_F(RoadFiguresGui, ThePlanShowsUlWithTwoDecimalsAndTheLegendTheRatiosOfThePlan)
{
    const QString plan = planSummary();
    const QString u0 = captured(plan, QStringLiteral("U0=Lmin/Lm: (\\d\\.\\d\\d)"));
    ASSERT_FALSE(u0.isEmpty()) << plan.toStdString();
    // The pattern ends in a space, so exactly two decimals are required: "0.615 " would not match.
    EXPECT_FALSE(captured(plan, QStringLiteral("Ul=Lmin/Lmax v ose pruhu: (\\d\\.\\d\\d) ")).isEmpty())
        << plan.toStdString();
    // Repaints the real window so the screenshot shows what planSummary read from its off-screen
    // draw.
    frame().view().refreshView(0, 1);
    QApplication::processEvents();
    kzev::test::saveShot(frame(), "road_three_lanes_plan_summary.png");

    // The surroundings' ratio as the plan gives it.
    ASSERT_NO_FATAL_FAILURE(pick("Okolí vozovky"));
    const QString surroundings = captured(planSummary(), QStringLiteral("R=Emin/Emed: (\\d\\.\\d\\d)"));
    // planSummary is called again here only to print the text on failure.
    ASSERT_FALSE(surroundings.isEmpty()) << planSummary().toStdString();

    QString header;
    std::vector<kzev::RoomLegendCells> rows;
    // Runs while the modal legend is open. It reads the header from cell (0,3), copies the rows,
    // saves a shot and closes the legend with the button named "1". If no GridWidget is found,
    // header stays empty and the header check fails.
    const kzev::test::WhenShown<CRoomLegendDialog> legend([&](CRoomLegendDialog& dialog) {
        if (auto* grid = dialog.findChild<kzev::GridWidget*>())
            header = QString::fromStdString(grid->grid().GetItemText(0, 3));
        rows = dialog.gridRows();
        kzev::test::saveShot(dialog, "road_three_lanes_rooms_legend.png");
        kzev::test::clickButton(dialog.findChild<QPushButton*>(QStringLiteral("1")));
    });
    kzev::test::clickMenuItem(frame(), QStringLiteral("Legenda místností"));
    ASSERT_TRUE(legend.done()) << "no rooms legend";
    EXPECT_EQ(header.toStdString(), "Em [lx] / Lm [cd/m2]");
    // Returns column 4 of the first row whose column 2 equals the name. An unlisted name gives
    // "(not listed)", so the failure message shows it.
    const auto ratioOf = [&](const std::string& name) {
        for (const kzev::RoomLegendCells& row : rows) {
            if (row[2] == name)
                return row[4];
        }
        return std::string("(not listed)");
    };
    // This is string equality, so the legend must print the same two decimals as the plan: "0.42"
    // and "0.420" would differ.
    EXPECT_EQ(ratioOf(kCarriageway), u0.toStdString());
    EXPECT_EQ(ratioOf("Okolí vozovky"), surroundings.toStdString());
}

} // namespace
