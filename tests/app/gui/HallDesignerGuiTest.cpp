// The shipped hall driven as a designer drives it, with the program's own
// message boxes, pump and status bar: a luminaire's factor in the night mode
// typed and pasted out of range, the night mode's task area chosen in the
// tree after a calculation, and the two layout commands run from the menu,
// the optimiser's question answered with Ne and with Ano.

#include "support/gui/AnswerFileDialog.h"
#include "support/gui/PdfText.h"
#include "support/gui/UserInput.h"
#include "support/gui/WhenShown.h"

#include "app/CKzevApp.h"
#include "app/bars/CGradientProgressCtrl.h"
#include "app/bars/CProgressStatusBar.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "dialogs/CLampCountVariantsDialog.h"
#include "dialogs/grids/CRoomLegendDialog.h"
#include "dialogs/lamps/CDialogLamps.h"
#include "dialogs/lamps/CLampSystemDialog.h"
#include "dialogs/lamps/CLampsSystemNonregular.h"
#include "grid/GridWidget.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "model/ResultSummary.h"
#include "platform/AppFolders.h"
#include "platform/ProfileStore.h"
#include "platform/RecordingSurface.h"
#include "platform/Services.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/qt/QtWaitCursor.h"
#include "platform/TextUtil.h"
#include "print/HtmlReport.h"
#include "view/CKzevView.h"
#include "view/PlanView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using kzev::test::click;
using kzev::test::clickMenuItem;
using kzev::test::pressKey;
using kzev::test::saveShot;

// Indices into the hall's modes, areas and lamp systems, and the night-factor column of the
// non-regular grid. They fit only the shipped Vzor-hala.kzv, which is why the tests assert the
// column header and the night area's mode index before relying on them.
constexpr int kFullMode = 0;
constexpr int kNightMode = 1;
constexpr int kNightArea = 1;
constexpr int kMachines = 1; // "Osvětlení strojů"
constexpr int kNightColumn = 8;
constexpr int kExportPdf = 32941; // Soubor › Export › Export do PDF

// Gives the centre of a grid cell in widget coordinates, for mouse clicks. A failed GetCellRect is
// recorded as a non-fatal failure, and the centre of whatever the rect holds is still returned.
QPoint cellCentre(kzev::GridWidget& widget, int row, int col)
{
    kzev::GridRect rect;
    EXPECT_TRUE(widget.grid().GetCellRect(row, col, rect));
    return { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 };
}

/** The hours, minutes and seconds of a shown "Čas výpočtu :hh:mm:ss", in seconds; none in another text. */
std::optional<int> shownSeconds(const std::string& text)
{
    // Takes exactly eight characters after the head as "hh:mm:ss". For example, "Čas výpočtu
    // :00:01:05" gives 0·3600 + 1·60 + 5 = 65. A text that is too short gives nullopt, and
    // non-digits make std::stoi throw.
    const std::string head = "Čas výpočtu :";
    const std::size_t at = text.find(head);
    if (at == std::string::npos || text.size() < at + head.size() + 8)
        return std::nullopt;
    const std::string clock = text.substr(at + head.size(), 8);
    return std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60 + std::stoi(clock.substr(6, 2));
}

// Each test starts the app fresh on the shipped hall, with the project dialog off and with Qt
// message boxes, pump and wait cursor in the services. Refusals and questions therefore come up as
// real QMessageBox windows, which the tests answer.
class HallDesignerGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto settings = std::make_unique<kzev::MemoryProfileStore>();
        settings->setInt("Main", "ViewProjectDialog", 0);
        kzev::installProfileStore(std::move(settings));
        const std::filesystem::path hall = std::filesystem::path(KZEV_SOURCE_DIR) / "data" / "Vzor-hala.kzv";
        ASSERT_TRUE(m_app.InitInstance({ "--nologo", QString::fromStdString(hall.string()) }, false));
        // The program's own message boxes, pump and wait cursor; the frame's bars are its log and progress.
        m_box = std::make_unique<kzev::QtMessageBox>(&frame());
        // m_scope is declared last, so it is destroyed first, before the box, pump and wait cursor
        // it points to.
        m_scope = std::make_unique<kzev::ScopedServices>(
            kzev::Services { nullptr, nullptr, m_box.get(), &m_pump, nullptr, &m_waitCursor });
        doc().m_saveBeforeCalc = 0;
        frame().resize(1200, 820);
        frame().show();
        QApplication::processEvents();
    }

    CMainFrame& frame() { return *m_app.frame(); }
    CProjectTree& tree() { return *frame().projectTree(); }
    CKzevDoc& doc() { return *kzev::theDocument(); }
    CRoom& hall() { return doc().m_rooms.at(0); }
    CGradientProgressCtrl& progress() { return *frame().progressStatusBar()->GetProgressCtrl(); }

    // Returns null instead of failing when the folder is missing or the index is past its
    // children; select asserts on the null case.
    QTreeWidgetItem* item(kzev::TreeItemKind folder, int child)
    {
        QTreeWidgetItem* parent = tree().folderItem(0, folder);
        return parent && child < parent->childCount() ? parent->child(child) : nullptr;
    }

    // An ASSERT failure inside this helper returns from the helper only. The calling test keeps
    // running, so later checks may report the same fault again.
    void select(QTreeWidgetItem* target)
    {
        ASSERT_NE(target, nullptr);
        // The tree lays its items out late after a change: aim at where they stand.
        QApplication::processEvents();
        tree().scrollToItem(target);
        // Under load the layout may come later still: aim once the item stands under the point.
        const auto aimed = [&] {
            const QPoint at = tree().visualItemRect(target).center();
            return tree().itemAt(at) == target;
        };
        ASSERT_TRUE(kzev::test::waitFor(aimed)) << target->text(0).toStdString() << " not laid out";
        // The click waits for an enabled tree and for no running calculation; without this wait,
        // the click could miss the item or leave it uncurrent.
        ASSERT_TRUE(kzev::test::waitFor([&] { return tree().isEnabled() && doc().m_calcRunning == 0; }))
            << "the tree waits for a calculation";
        click(tree().viewport(), tree().visualItemRect(target).center());
        (void)kzev::test::waitFor([&] { return tree().currentItem() == target; });
        ASSERT_EQ(tree().currentItem(), target) << target->text(0).toStdString() << " chosen, "
                                                << (tree().currentItem() ? tree().currentItem()->text(0).toStdString() : "") << " current";
    }

    void calculate()
    {
        // The room item is made current before the menu command. The helper then waits for
        // m_calcRunning to fall to 0 and requires valid results.
        select(tree().roomItem(0));
        clickMenuItem(frame(), "Zahájit bodový výpočet");
        ASSERT_TRUE(kzev::test::waitFor([&] { return doc().m_calcRunning == 0; }));
        ASSERT_EQ(hall().m_resultsValid, 1);
    }

    /** Clears the box of a lamp system in the tree, as a person switches it off. */
    void switchOff(int system)
    {
        QTreeWidgetItem* lamps = item(kzev::TreeItemKind::LampFolder, system);
        ASSERT_NE(lamps, nullptr);
        tree().scrollToItem(lamps);
        QApplication::processEvents();
        // The click point is worked out from the style's check-indicator rectangle, using an
        // option shaped like the item's (check, text, icon, with 16×16 when no icon size is set).
        // A click on the item's centre would select it instead of toggling its box.
        QStyleOptionViewItem option;
        option.initFrom(tree().viewport());
        option.rect = tree().visualItemRect(lamps);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay
            | QStyleOptionViewItem::HasDecoration;
        option.decorationSize = tree().iconSize().isValid() ? tree().iconSize() : QSize(16, 16);
        const QRect box = tree().style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree());
        click(tree().viewport(), box.center());
        // The toggle is awaited in the tree and then required in the model: the same system's
        // m_switchedOff must be 1.
        ASSERT_TRUE(kzev::test::waitFor([&] { return lamps->checkState(0) == Qt::Unchecked; }));
        ASSERT_EQ(hall().m_lampSystems.at(static_cast<std::size_t>(system)).m_switchedOff, 1);
    }

    /** The summary line the plan draws now (its first row), empty when it draws none. */
    std::string summaryShown()
    {
        // Draws the plan into a recording surface at the viewport's size, instead of grabbing
        // pixels, and returns the first text that starts with "Horizontální: ". The rfind from
        // position 0 is a prefix test.
        kzev::RecordingSurface surface;
        CKzevView& view = *frame().kzevView();
        view.plan().drawPlan(surface, view.viewport()->width(), view.viewport()->height());
        for (const kzev::RecordedText& text : surface.texts()) {
            if (text.text.rfind("Horizontální: ", 0) == 0)
                return text.text;
        }
        return {};
    }

    /** The text of the project exported to PDF from the menu into a folder of the build's; empty when none. */
    QString exportedPdfText(const std::string& folderName)
    {
        const std::filesystem::path folder = std::filesystem::path(KZEV_BINARY_DIR) / folderName;
        // The folder is removed and made again, so a PDF left by an earlier run can't be read as
        // this run's.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::filesystem::path pdf = folder / "hala.pdf";
        bool answered = false;
        {
            // The answering object lives only for the menu click. answered shows whether the file
            // dialog came up; if it didn't, an empty string is returned.
            const auto answering = kzev::test::answerFileDialog(pdf.string(), answered);
            clickMenuItem(frame(), frame().commandAction(kExportPdf), QStringLiteral("&Soubor"));
        }
        return answered ? kzev::test::pdfText(pdf) : QString();
    }

    /** The summary line of an area as a complete calculation gave it. */
    std::string summaryOf(const CWorkSystem& area)
    {
        // Builds the same prefix that summaryShown searches for, so the two can be compared as
        // whole strings.
        return "Horizontální: "
            + kzev::resultSummaryLine(kzev::AreaResults::of(hall(), area).value(), doc().m_projectType);
    }

    /**
     * Watches the status bar and the plan while a layout command computes:
     * the elapsed times it shows and whether the plan drew a summary line.
     */
    struct RunWatch {
        // seconds holds the elapsed times parsed from the progress bar, and summaries holds the
        // summary line drawn at each sample. The timer is a member, so it can't outlive the watch
        // its slot captures.
        std::vector<int> seconds;
        std::vector<std::string> summaries;
        QTimer timer;
    };

    void watchRun(RunWatch& watch)
    {
        // A Qt timer fires only when events are processed. Samples are therefore taken only where
        // the running command lets the event loop run, and only while m_calcRunning is 1.
        QObject::connect(&watch.timer, &QTimer::timeout, [this, &watch] {
            if (doc().m_calcRunning != 1)
                return;
            // A time is recorded only when the text parses and the bar is visible; a summary is
            // recorded at every sample.
            if (const std::optional<int> s = shownSeconds(progress().DisplayText()); s && progress().isVisible())
                watch.seconds.push_back(*s);
            watch.summaries.push_back(summaryShown());
        });
        watch.timer.start(1);
    }

    CKzevApp m_app;
    std::unique_ptr<kzev::QtMessageBox> m_box;
    kzev::QtMessagePump m_pump;
    kzev::QtWaitCursor m_waitCursor;
    // Members are destroyed in reverse order, so the scoped services go before the objects they
    // refer to.
    std::unique_ptr<kzev::ScopedServices> m_scope;
};

TEST_F(HallDesignerGui, ANightFactorOutsideZeroToOneIsRefusedTypedOrPasted)
{
    // The machines' sheet from the tree, the system made non-regular on its design page.
    QTreeWidgetItem* machines = item(kzev::TreeItemKind::LampFolder, kMachines);
    select(machines);
    kzev::test::doubleClick(tree().viewport(), tree().visualItemRect(machines).center());
    auto* sheet = qobject_cast<CDialogLamps*>(frame().m_pLampSheet);
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(sheet);
    QTabBar* tabs = sheet->tabs()->tabBar();
    click(tabs, tabs->tabRect(1).center());
    // Checking "Nepravidelná soustava" adds a third tab, the non-regular page with the luminaire
    // grid; that is what the tab count of 3 confirms.
    QCheckBox* nonRegular = kzev::test::checkBoxWithText(*sheet->regularPage(), QStringLiteral("Nepravidelná soustava"));
    ASSERT_NE(nonRegular, nullptr);
    kzev::test::clickBox(nonRegular);
    ASSERT_EQ(tabs->count(), 3);
    click(tabs, tabs->tabRect(2).center());
    kzev::GridWidget& grid = sheet->nonRegularPage()->gridWidget();
    // Row 0 is the header, and luminaire rows start at 1: grid row 1 is luminaires[0], row 2 is
    // luminaires[1], row 3 is luminaires[2].
    ASSERT_EQ(grid.grid().GetItemText(0, kNightColumn), "Noční provoz");
    // luminaires refers to the live model, so the later checks see whatever the sheet wrote back.
    const auto& luminaires = hall().m_lampSystems.at(kMachines).m_luminaires;
    ASSERT_GE(luminaires.size(), 2u);
    ASSERT_DOUBLE_EQ(luminaires[0].m_modeFactors.at(kNightMode), 0.0);

    // 50 typed into the first luminaire's night factor and left with Enter.
    QString typedMessage;
    // Set up before the keys are sent. When the refusal box appears, the handler records its text,
    // saves the pictures and answers Ok; wait() then reports whether the box came.
    const kzev::test::WhenShown<QMessageBox> typedRefusal([&](QMessageBox& box) {
        typedMessage = box.text();
        saveShot(*sheet, "hall_night_factor_typed.png");
        saveShot(box, "hall_night_factor_refused.png");
        kzev::test::answer(box, QMessageBox::Ok);
    });
    click(grid.viewport(), cellCentre(grid, 1, kNightColumn));
    for (const QChar c : QStringLiteral("50"))
        pressKey(0, QString(c));
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(typedRefusal.wait()) << "no refusal came";
    EXPECT_EQ(typedMessage.toStdString(), "Činitel svítidla v režimu „Noční provoz“ musí být číslo od 0 do 1 (zadáno „50“) !");
    // After a refusal, the document, the sheet's working copy and the cell text all keep the
    // previous 0.
    EXPECT_DOUBLE_EQ(luminaires[0].m_modeFactors[kNightMode], 0.0);
    EXPECT_DOUBLE_EQ(sheet->session().working().m_luminaires.at(0).m_modeFactors.at(kNightMode), 0.0);
    EXPECT_EQ(grid.grid().GetItemText(1, kNightColumn), "0.00");

    // 87042 pasted from a stale clipboard with Ctrl+V into the second luminaire's night factor.
    QApplication::clipboard()->setText(QStringLiteral("87042"));
    click(grid.viewport(), cellCentre(grid, 2, kNightColumn));
    // No in-place editor is open, so Ctrl+V goes to the grid itself and pastes into the current
    // cell.
    ASSERT_EQ(grid.inPlaceEditor(), nullptr);
    QString pastedMessage;
    const kzev::test::WhenShown<QMessageBox> pastedRefusal([&](QMessageBox& box) {
        pastedMessage = box.text();
        kzev::test::answer(box, QMessageBox::Ok);
    });
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(pastedRefusal.wait()) << "no refusal came";
    EXPECT_EQ(pastedMessage.toStdString(),
        "Činitel svítidla v režimu „Noční provoz“ musí být číslo od 0 do 1 (zadáno „87042“) !");
    EXPECT_DOUBLE_EQ(luminaires[1].m_modeFactors[kNightMode], 0.0);
    EXPECT_EQ(grid.grid().GetItemText(2, kNightColumn), "0.00");

    // A dimming level within the range is taken.
    QApplication::setActiveWindow(sheet);
    click(grid.viewport(), cellCentre(grid, 3, kNightColumn));
    // A comma decimal, "0,5", is accepted and stored as 0.5.
    for (const QChar c : QStringLiteral("0,5"))
        pressKey(0, QString(c));
    pressKey(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(luminaires.at(2).m_modeFactors[kNightMode], 0.5);
    saveShot(*sheet, "hall_night_factor_kept.png");
    // The sheet is rejected, not confirmed with OK.
    sheet->reject();
}

TEST_F(HallDesignerGui, TheNightAreaChosenInTheTreeShowsTheNightModeInThePlanAndTheSummary)
{
    calculate();
    // The full mode is chosen first, so selecting the night area has a mode to switch away from.
    select(item(kzev::TreeItemKind::ModeFolder, kFullMode));
    ASSERT_EQ(hall().m_currentMode, kFullMode);
    const CWorkSystem& night = hall().m_workSystems.at(kNightArea);
    ASSERT_EQ(night.m_modeIndex, kNightMode);

    select(item(kzev::TreeItemKind::AreaFolder, kNightArea));
    // Choosing an area makes the plan follow that area's mode, and the summary becomes that area's
    // stored one.
    EXPECT_EQ(frame().kzevView()->plan().currentMode(), kNightMode) << "the isolines are the night mode's";
    EXPECT_EQ(summaryShown(), summaryOf(night));
    // The tree says which mode is drawn: the night area ticked, the full mode's not.
    EXPECT_EQ(item(kzev::TreeItemKind::AreaFolder, kNightArea)->checkState(0), Qt::Checked);
    EXPECT_EQ(item(kzev::TreeItemKind::AreaFolder, 0)->checkState(0), Qt::Unchecked);
    QApplication::processEvents();
    saveShot(frame(), "hall_night_area_chosen.png");

    // Back on the full mode's area, the plan follows it.
    select(item(kzev::TreeItemKind::AreaFolder, 0));
    EXPECT_EQ(frame().kzevView()->plan().currentMode(), kFullMode);
    EXPECT_EQ(summaryShown(), summaryOf(hall().m_workSystems.at(0)));
}

TEST_F(HallDesignerGui, TheRoomsLegendWithTheNightModeChosenListsTheFullModesAreaAsPrintDoes)
{
    calculate();
    // A wait longer than the double-click interval keeps the next tree click from being read as
    // the second click of the room's selection.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    select(item(kzev::TreeItemKind::AreaFolder, kNightArea));
    // Choosing the night area sets m_excluded on the full mode's area.
    ASSERT_EQ(hall().m_workSystems.at(0).m_excluded, 1) << "the full mode's box is cleared";
    std::vector<std::string> names;
    // Registered before the menu command. The handler reads the third cell of each row and closes
    // the dialog with the button named "1".
    kzev::test::whenOpen<CRoomLegendDialog>([&](CRoomLegendDialog& dialog) {
        for (const kzev::RoomLegendCells& row : dialog.gridRows())
            names.push_back(row[2]);
        saveShot(dialog, "hall_rooms_legend_night_chosen.png");
        kzev::test::clickButton(dialog.findChild<QPushButton*>(QStringLiteral("1")));
    });
    clickMenuItem(frame(), "Legenda místností");
    // The full mode's area is expected in the legend even though it is excluded: the room's name,
    // then both areas, in order.
    const std::vector<std::string> expected { hall().m_name, hall().m_workSystems.at(0).m_name,
        hall().m_workSystems.at(kNightArea).m_name };
    EXPECT_EQ(names, expected);
}

TEST_F(HallDesignerGui, AnAreaTheRunSkippedAfterTheLightingChangedShowsNoFiguresOnScreenOrInTheReport)
{
    calculate();
    const CWorkSystem& day = hall().m_workSystems.at(0);
    // The first run's mean and summary line are taken before the lighting changes, so the screen
    // and reports can later be searched for them.
    const std::string staleMean = kzev::formatC("%1.1lf", kzev::summaryFigures(day).mean);
    const std::string staleLine
        = kzev::resultSummaryLine(kzev::AreaResults::of(hall(), day).value(), doc().m_projectType);
    ASSERT_FALSE(staleLine.empty());

    // The night area chosen leaves the day area out of the next run; the machines' lighting switched off by its box.
    // A click soon after the room's reads as its second.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    select(item(kzev::TreeItemKind::AreaFolder, kNightArea));
    ASSERT_EQ(day.m_excluded, 1);
    switchOff(kMachines);

    // The second run computes the night area only; the day area keeps figures from lighting that
    // is now switched off.
    calculate();
    const CWorkSystem& night = hall().m_workSystems.at(kNightArea);
    ASSERT_FALSE(kzev::resultSummaryLine(kzev::AreaResults::of(hall(), night).value(), doc().m_projectType).empty())
        << "the night area was computed";

    QTest::qWait(QApplication::doubleClickInterval() + 100);
    select(item(kzev::TreeItemKind::AreaFolder, 0));
    // With the day area chosen again, the plan draws no summary line at all.
    EXPECT_EQ(summaryShown(), "") << "the day area's figures are of the machines' lighting, which is gone";
    QApplication::processEvents();
    saveShot(frame(), "hall_day_area_not_computed.png");

    // Nor does the report give them, while the night area's stand in it.
    kzev::HtmlReport report(doc(), kzev::appFolders().PathData);
    const std::string html = report.compose({ 0 }, 0).text();
    EXPECT_EQ(html.find(staleMean), std::string::npos) << staleMean;
    // The night area's stored mean, formatted the same way, must appear in the HTML, while the
    // stale one must not.
    EXPECT_NE(html.find(kzev::formatC("%1.1lf", kzev::storedSummaryFigures(night).mean)), std::string::npos);

    // Nor does the printed report, exported to PDF from the menu.
    const QString printed = exportedPdfText("hall_stale_area_print");
    // The PDF text is read through pdfText. An empty string means either no file was written or
    // nothing could be read from it.
    ASSERT_FALSE(printed.isEmpty()) << "no PDF written, or pdftotext (poppler-utils) read nothing";
    EXPECT_FALSE(kzev::test::holdsWords(printed, staleLine)) << staleLine;
    EXPECT_FALSE(kzev::test::holdsWords(printed, "Střední hodnota " + staleMean)) << staleMean;
    EXPECT_TRUE(kzev::test::holdsWords(
        printed, kzev::resultSummaryLine(kzev::AreaResults::of(hall(), night).value(), doc().m_projectType)));
    EXPECT_TRUE(kzev::test::holdsWords(printed,
        kzev::formatC("Střední hodnota %8.1lf", kzev::storedSummaryFigures(night).mean)));
}

TEST_F(HallDesignerGui, AHallWithEveryLuminaireOffShowsItsZerosAndNoUniformityOnScreenInPrintAndInHtml)
{
    constexpr int kGeneral = 0;
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    // Each switch-off waits past the double-click interval, so two clicks on tree boxes close
    // together aren't read as one double click.
    switchOff(kGeneral);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    switchOff(kMachines);
    calculate();
    const CWorkSystem& day = hall().m_workSystems.at(0);
    // Both systems are off, so the stored maximum must be exactly 0.
    ASSERT_EQ(kzev::storedSummaryFigures(day).maximum, 0.0) << "no light reaches the plane";

    // 0 lx everywhere: the plan gives the figures, and the uniformity (0 / 0) and Z (0 / 0) as not formed.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    select(item(kzev::TreeItemKind::AreaFolder, 0));
    // With every point at 0 lx, the minimum, mean and maximum read 0.0, while R (0/0) and Z read
    // as an en dash.
    EXPECT_EQ(summaryShown(), "Horizontální: Emin: 0.0   Em: 0.0   Emax: 0.0   R=Emin/Emed: \u2013   Z: \u2013");
    QApplication::processEvents();
    saveShot(frame(), "hall_dark.png");

    kzev::HtmlReport report(doc(), kzev::appFolders().PathData);
    const std::string html = report.compose({ 0 }, 0).text();
    EXPECT_NE(html.find("Rovnoměrnost \u2013"), std::string::npos) << "the uniformity reads a dash";

    const QString printed = exportedPdfText("hall_dark_print");
    ASSERT_FALSE(printed.isEmpty()) << "no PDF written, or pdftotext (poppler-utils) read nothing";
    // The PDF must show a dash for both uniformities and must never show a computed 0.00.
    EXPECT_TRUE(kzev::test::holdsWords(printed, "Rovnoměrnost Emin/Em \u2013 Rovnoměrnost Emin/Emax \u2013"));
    EXPECT_FALSE(kzev::test::holdsWords(printed, "Emin/Em 0.00"));
}

TEST_F(HallDesignerGui, TheOptimisersCandidatesAreNoResultAndItsOwnTimeIsClearedAtItsEnd)
{
    calculate();
    // A coarse step keeps the search short.
    doc().m_dimIncrement = 1.0;
    select(tree().roomItem(0));
    const std::string before = summaryShown();
    ASSERT_EQ(before, summaryOf(hall().m_workSystems.at(0)));
    ASSERT_FALSE(before.empty());
    // Long enough after the point calculation for its clock to show it.
    QTest::qWait(2100);

    // The command runs twice, answered Ne and then Ano. Each pass has its own watch and question
    // handler, and the second pass starts from whatever the first one left.
    for (const QMessageBox::StandardButton answer : { QMessageBox::No, QMessageBox::Yes }) {
        SCOPED_TRACE(answer == QMessageBox::No ? "Ne" : "Ano");
        RunWatch watch;
        watchRun(watch);
        std::string asked;
        // Start values the handler must overwrite. If the question never came, question.done()
        // fails before these values are read.
        std::string summaryAsked = "-";
        bool barShownAsked = true;
        const kzev::test::WhenShown<QMessageBox> question([&](QMessageBox& box) {
            asked = box.text().toStdString();
            summaryAsked = summaryShown();
            barShownAsked = progress().isVisible();
            if (answer == QMessageBox::No) {
                saveShot(box, "hall_optimiser_question.png");
                saveShot(frame(), "hall_optimiser_asking.png");
            }
            kzev::test::answer(box, answer);
        });
        QElapsedTimer clock;
        clock.start();
        clickMenuItem(frame(), "Optimalizace rozmístění");
        // took covers the whole menu command, question included. A shown time of s seconds must
        // fit in it; for example, 2 s needs took ≥ 2000 ms. A clock still counting from the point
        // calculation, 2.1 s earlier, would fail.
        const qint64 took = clock.elapsed();
        watch.timer.stop();
        ASSERT_TRUE(question.done());
        EXPECT_NE(asked.find("Aktualizovat soustavu ?"), std::string::npos) << asked;

        EXPECT_EQ(summaryAsked, "") << "no candidate's figures while it asks";
        for (const std::string& shown : watch.summaries)
            EXPECT_EQ(shown, "") << "no candidate's figures while it searches";
        EXPECT_FALSE(barShownAsked) << "the search is over when it asks";
        for (const int s : watch.seconds)
            EXPECT_LE(s * 1000, took) << "the time shown is the command's own";
        // Once the command has ended, the progress bar is hidden and its text is empty.
        EXPECT_FALSE(progress().isVisible());
        EXPECT_EQ(progress().DisplayText(), "");

        // Answering Ne brings back the complete calculation's summary. Answering Ano takes the new
        // layout, leaves the results invalid and shows no summary.
        if (answer == QMessageBox::No) {
            EXPECT_EQ(summaryShown(), before) << "the complete calculation's figures come back";
        } else {
            EXPECT_EQ(summaryShown(), "") << "the layout taken is not calculated yet";
            EXPECT_EQ(hall().m_resultsValid, 0);
        }
    }
    QApplication::processEvents();
    saveShot(frame(), "hall_optimiser_taken.png");
}

TEST_F(HallDesignerGui, TheLampCountDesignShowsNoVariantAsResultAndClearsItsTime)
{
    calculate();
    select(tree().roomItem(0));
    const std::string before = summaryShown();
    ASSERT_FALSE(before.empty());
    QTest::qWait(2100);

    RunWatch watch;
    watchRun(watch);
    bool barShownInDialog = true;
    std::string summaryInDialog = "-";
    // The variants dialog is rejected. While it is open, the bar must already be hidden and the
    // plan must show the earlier summary, not an empty one.
    const kzev::test::WhenShown<CLampCountVariantsDialog> table([&](CLampCountVariantsDialog& dialog) {
        barShownInDialog = progress().isVisible();
        summaryInDialog = summaryShown();
        saveShot(dialog, "hall_lamp_count_design.png");
        dialog.reject();
    });
    QElapsedTimer clock;
    clock.start();
    clickMenuItem(frame(), "Návrh počtu svítidel");
    const qint64 took = clock.elapsed();
    watch.timer.stop();
    ASSERT_TRUE(table.done());
    for (const std::string& shown : watch.summaries)
        EXPECT_EQ(shown, "") << "no variant's figures while it computes";
    for (const int s : watch.seconds)
        EXPECT_LE(s * 1000, took) << "the time shown is the command's own";
    EXPECT_FALSE(barShownInDialog);
    // Unlike the optimiser's question, the variants dialog shows the complete calculation's
    // summary both during the dialog and after it.
    EXPECT_EQ(summaryInDialog, before);
    EXPECT_FALSE(progress().isVisible());
    EXPECT_EQ(progress().DisplayText(), "");
    EXPECT_EQ(summaryShown(), before);
    saveShot(frame(), "hall_lamp_count_done.png");
}

} // namespace
