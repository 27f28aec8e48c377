// A designer's first step with a real maker's photometry: an EULUMDAT and an
// IES file imported through the luminaire database dialog, the reference
// database rebuilt, the imported luminaire chosen on the lamp-system sheet
// and the office calculated with it; the file's watts seen in the grids, the
// report and an exported EULUMDAT file as the file gives them.

#include "support/FakeServices.h"
#include "support/gui/AnswerFileDialog.h"
#include "support/gui/ShippedDataProgram.h"
#include "support/gui/GridInput.h"
#include "support/gui/UserInput.h"

#include "app/frame/CMainFrame.h"
#include "app/frame/ShellOpen.h"
#include "app/tree/CProjectTree.h"
#include "app/tree/CWorkspaceBar.h"
#include "catalogue/EulumdatReader.h"
#include "catalogue/ui/CDatabaseTree.h"
#include "catalogue/ui/CLampSelectDialog.h"
#include "catalogue/ui/CLuminaireDatabaseDialog.h"
#include "dialogs/lamps/CDialogLamps.h"
#include "grid/GridWidget.h"
#include "model/CKzevDoc.h"
#include "platform/FileIo.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using kzev::test::clickCell;
using kzev::test::selectedRecord;

namespace fs = std::filesystem;
using kzev::test::click;
using kzev::test::doubleClick;

QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

void clickItem(QTreeWidget& tree, QTreeWidgetItem* item, bool twice = false)
{
    ASSERT_NE(item, nullptr);
    tree.scrollToItem(item);
    const QPoint at = tree.visualItemRect(item).center();
    if (twice)
        doubleClick(tree.viewport(), at);
    else
        click(tree.viewport(), at);
    QApplication::processEvents();
}


/** Opens a branch as a person does with the keys: the branch clicked, then the right arrow. */
void expand(QTreeWidget& tree, QTreeWidgetItem* item)
{
    clickItem(tree, item);
    QTest::keyClick(&tree, Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_TRUE(item->isExpanded()) << item->text(0).toStdString();
}

/** The maker's branch at the top of the tree, opened; null when the tree has no such maker. */
QTreeWidgetItem* expandedMaker(QTreeWidget& tree, const char* name)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* maker = tree.topLevelItem(i);
        if (maker->text(0) != QString::fromUtf8(name))
            continue;
        if (!maker->isExpanded())
            expand(tree, maker);
        return maker;
    }
    return nullptr;
}

int rowOfType(const CGridCtrl& grid, const std::string& type)
{
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        if (grid.GetItemText(row, 0) == type)
            return row;
    }
    return -1;
}


/** Clicks the button of a frame command where a person finds it, on its toolbar. */
void clickToolbarCommand(CMainFrame& frame, int toolbar, int command)
{
    QToolBar* bar = frame.toolBar(toolbar);
    ASSERT_NE(bar, nullptr);
    frame.updateToolbarCommands();
    QWidget* button = bar->widgetForAction(frame.commandAction(command));
    ASSERT_NE(button, nullptr) << command;
    ASSERT_TRUE(button->isVisible()) << command;
    ASSERT_TRUE(button->isEnabled()) << command;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

int toolbarOf(CMainFrame& frame, int command)
{
    for (const int id : CMainFrame::kToolbarIds) {
        QToolBar* bar = frame.toolBar(id);
        if (bar && bar->widgetForAction(frame.commandAction(command)))
            return id;
    }
    return -1;
}

constexpr const char* kSampleMakerA = "Vzorová svítidla A (anonymizovaná měření)";

/** The workspace bar with its tab clicked ("Projekt" 0, "Databáze" 1); null when the frame has none. */
CWorkspaceBar* showWorkspaceTab(CMainFrame& frame, int tab)
{
    auto* bar = qobject_cast<CWorkspaceBar*>(frame.workspaceBar());
    if (!bar)
        return nullptr;
    QTabBar* tabs = bar->tabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
    QApplication::processEvents();
    return bar;
}

/** "Databáze": a double click on the first sample maker opens its luminaire database. */
CLuminaireDatabaseDialog* openSampleMakerA(CMainFrame& frame)
{
    CWorkspaceBar* bar = showWorkspaceTab(frame, 1);
    if (!bar)
        return nullptr;
    CDatabaseTree& databases = *bar->databaseTree();
    QTreeWidgetItem* luminaireMakers = databases.topLevelItem(0);
    if (!luminaireMakers)
        return nullptr;
    expand(databases, luminaireMakers);
    clickItem(databases, childNamed(luminaireMakers, QString::fromUtf8(kSampleMakerA)), true);
    return databases.openDialog();
}

/** The lamp system's sheet from the project tree, on the "Projekt" tab. */
CDialogLamps* openFirstLampSheet(CMainFrame& frame)
{
    CWorkspaceBar* bar = showWorkspaceTab(frame, 0);
    if (!bar)
        return nullptr;
    CProjectTree& tree = *frame.projectTree();
    QTreeWidgetItem* lampFolder = tree.folderItem(0, kzev::TreeItemKind::LampFolder);
    if (!lampFolder || lampFolder->childCount() == 0)
        return nullptr;
    clickItem(tree, lampFolder->child(0), true);
    return qobject_cast<CDialogLamps*>(frame.m_pLampSheet);
}

/** The row of the selected record, -1 when none is selected. */
int selectedRow(const CGridCtrl& grid)
{
    const kzev::CellRange range = grid.GetSelectedCellRange();
    return range.minRow >= grid.GetFixedRowCount() && range.minRow < grid.GetRowCount() ? range.minRow : -1;
}

} // namespace

TEST(ImportedLuminaireGui, ImportedFilesAreChosenOnTheLampSheetAndCalculated)
{
    kzev::test::ShippedDataProgram program;
    ASSERT_TRUE(program.start(2400, 900));
    const kzev::test::ShippedDataCopy& data = program.data();
    kzev::test::FakeServices& services = program.services();
    CMainFrame& frame = program.frame();
    CKzevDoc& document = *kzev::theDocument();
    document.m_saveBeforeCalc = 0;
    // The frame's bars took over the log and the message boxes; the test reads its own.
    kzev::test::RecordingLog log;
    kzev::ScopedServices scope(kzev::Services { &log, nullptr, &services.messageBox, nullptr, nullptr, nullptr });

    CLuminaireDatabaseDialog* dialog = openSampleMakerA(frame);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    const CGridCtrl& grid = dialog->luminaireGrid()->grid();
    const int before = grid.GetRowCount();

    // A category the maintenance table does not know is refused before any file is asked for.
    auto* category = dialog->findChild<QLineEdit*>(QString::number(CLuminaireDatabaseDialog::kCategoryEditId));
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->text().toStdString(), "2");
    kzev::test::typeInto(category, QStringLiteral("9"));
    bool asked = false;
    {
        const auto answering = kzev::test::answerFileDialog(data.file("none.ldt"), asked);
        kzev::test::clickButton(
            dialog->findChild<QPushButton*>(QString::number(CLuminaireDatabaseDialog::kImportLdtButtonId)));
    }
    EXPECT_FALSE(asked);
    ASSERT_EQ(services.messageBox.shown.size(), 1u);
    EXPECT_EQ(services.messageBox.shown[0].text,
        "Kategorie údržby „9“ není v tabulce údržby ZEV_Z.dat: platí celé číslo 1 až 6. Nic nebylo importováno.");
    EXPECT_EQ(grid.GetRowCount(), before);

    // Category 3, then one file of each kind through its button.
    kzev::test::typeInto(category, QStringLiteral("3"));
    const fs::path photometry = fs::path(KZEV_SHARED_DIR) / "photometry";
    const struct {
        int button;
        fs::path file;
        std::string type;
    } imports[] = {
        { CLuminaireDatabaseDialog::kImportLdtButtonId, photometry / "ldt" / "rs_wiki-batwing.ldt", "" },
        { CLuminaireDatabaseDialog::kImportIesButtonId, photometry / "ies" / "rab_1.ies", "" },
    };
    std::vector<std::string> importedTypes;
    for (const auto& import : imports) {
        // A missing file would leave the file dialog's own "not found" box waiting for a person.
        ASSERT_TRUE(fs::exists(import.file)) << import.file;
        bool answered = false;
        const auto answering = kzev::test::answerFileDialog(import.file.string(), answered);
        kzev::test::clickButton(dialog->findChild<QPushButton*>(QString::number(import.button)));
        EXPECT_TRUE(answered) << import.file;
        ASSERT_EQ(grid.GetRowCount(), before + static_cast<int>(importedTypes.size()) + 1) << import.file;
        importedTypes.push_back(grid.GetItemText(grid.GetRowCount() - 1, 0));
    }
    EXPECT_EQ(services.messageBox.shown.size(), 1u);
    // The log names the category and the defaults written.
    EXPECT_EQ(std::count_if(log.calls.begin(), log.calls.end(),
                  [](const std::string& line) { return line.find("kategorie údržby 3, krytí IP20") != std::string::npos; }),
        2);
    kzev::test::saveShot(*dialog, "luminaire_database_import.png");
    QTest::keyClick(dialog, Qt::Key_Escape);
    QApplication::processEvents();

    // The rebuild of the reference database by its toolbar button.
    clickToolbarCommand(frame, toolbarOf(frame, 32816), 32816);
    EXPECT_EQ(services.messageBox.shown.size(), 1u);

    for (const std::string& type : importedTypes) {
        SCOPED_TRACE(type);
        CDialogLamps* sheet = openFirstLampSheet(frame);
        ASSERT_NE(sheet, nullptr);
        CLampSelectDialog& page = *sheet->selectionPage();

        // The imported group is named after the files' makers.
        QTreeWidget& luminaires = *page.luminaireTree();
        QTreeWidgetItem* maker = expandedMaker(luminaires, kSampleMakerA);
        ASSERT_NE(maker, nullptr);
        QTreeWidgetItem* group = childNamed(maker, QStringLiteral("Wikipedia Beam Angle Demo, RAB LIGHTING INC."));
        ASSERT_NE(group, nullptr) << "the groups are: " << [&] {
            std::string texts;
            for (int i = 0; i < maker->childCount(); ++i)
                texts += maker->child(i)->text(0).toStdString() + "; ";
            return texts;
        }();
        clickItem(luminaires, group);
        const int row = rowOfType(page.luminaireGrid()->grid(), type);
        ASSERT_GT(row, 0);
        clickCell(*page.luminaireGrid(), row, 1);
        ASSERT_NE(page.shownLuminaire(), nullptr);
        EXPECT_EQ(page.shownLuminaire()->m_type, type);
        EXPECT_EQ(page.shownLuminaire()->m_maintenanceCategory, 3);
        // The luminaire's own lamp is chosen with it.
        EXPECT_GT(selectedRecord(page.lampGrid()->grid()), 0);
        if (type == importedTypes.front())
            kzev::test::saveShot(*sheet, "lamp_sheet_imported_group.png");
        QPushButton* ok = sheet->buttons()->button(QDialogButtonBox::Ok);
        click(ok, ok->rect().center());
        QApplication::processEvents();
        ASSERT_EQ(frame.m_pLampSheet, nullptr);
        const CLampSystem& system = document.m_rooms.at(0).m_lampSystems.at(0);
        ASSERT_GE(system.m_luminaireIndex, 0);
        EXPECT_EQ(document.m_luminaires.at(static_cast<std::size_t>(system.m_luminaireIndex)).m_type, type);

        // The calculation from its toolbar button ends with "O.K." and values on the work plane.
        log.calls.clear();
        clickToolbarCommand(frame, toolbarOf(frame, 32834), 32834);
        ASSERT_FALSE(log.calls.empty());
        EXPECT_EQ(log.calls.back(), "line:O.K.");
        EXPECT_EQ(services.messageBox.shown.size(), 1u) << services.messageBox.shown.back().text;
        const CRoom& room = document.m_rooms.at(0);
        EXPECT_EQ(room.m_resultsValid, 1);
        EXPECT_GT(room.m_lampSystems.at(0).m_maintenanceFactor, 0.0);
        EXPECT_LT(room.m_lampSystems.at(0).m_maintenanceFactor, 1.0);
        EXPECT_GT(room.m_workSystems.at(0).m_avg[CWorkSystem::kSlotHorizontal], 0.0);
    }
}

TEST(ImportedLuminaireGui, AnIesFilesInputWattsKeepTheirDecimalsInTheGridsTheReportAndTheExport)
{
    kzev::test::ShippedDataProgram program;
    ASSERT_TRUE(program.start(2400, 900));
    const kzev::test::ShippedDataCopy& data = program.data();
    kzev::test::FakeServices& services = program.services();
    CMainFrame& frame = program.frame();
    CKzevDoc& document = *kzev::theDocument();
    // The written report is not handed to a desktop program.
    struct KeptOpener {
        kzev::ShellOpenFunction previous = kzev::shellOpen();
        ~KeptOpener() { kzev::shellOpen() = previous; }
    } keptOpener;
    kzev::shellOpen() = [](const fs::path&) { return kzev::ShellOpenResult { true, std::string() }; };

    // A maker's IES file whose input watts are 59.7916 instead of 69.6, for one lamp instead of 192.
    std::ifstream original(fs::path(KZEV_SHARED_DIR) / "photometry" / "ies" / "rab_1.ies", std::ios::binary);
    std::stringstream text;
    text << original.rdbuf();
    std::string ies = text.str();
    const std::string lampLine = "\n1 1 69.6";
    const std::size_t at = ies.find(lampLine);
    ASSERT_NE(at, std::string::npos);
    ies.replace(at, lampLine.size(), "\n1 1 59.7916");
    // One lamp of them all, so that the luminaire's watts are the lamp's.
    const std::string lampsLine = "\n192 -1 ";
    const std::size_t lampsAt = ies.find(lampsLine);
    ASSERT_NE(lampsAt, std::string::npos);
    ies.replace(lampsAt, lampsLine.size(), "\n1 -1 ");
    const fs::path iesFile = data.file("watts.ies");
    std::ofstream(iesFile, std::ios::binary) << ies;

    CLuminaireDatabaseDialog* dialog = openSampleMakerA(frame);
    ASSERT_NE(dialog, nullptr);
    const CGridCtrl& grid = dialog->luminaireGrid()->grid();
    const int before = grid.GetRowCount();
    {
        bool answered = false;
        const auto answering = kzev::test::answerFileDialog(iesFile.string(), answered);
        kzev::test::clickButton(
            dialog->findChild<QPushButton*>(QString::number(CLuminaireDatabaseDialog::kImportIesButtonId)));
        EXPECT_TRUE(answered);
    }
    ASSERT_EQ(grid.GetRowCount(), before + 1);
    const int imported = grid.GetRowCount() - 1;
    const std::string type = grid.GetItemText(imported, 0);
    EXPECT_EQ(grid.GetItemText(imported, 3), "1x59.7916W");
    kzev::test::saveShot(*dialog, "luminaire_database_lamp_watts.png");

    // Exported to EULUMDAT and read back: the watts in the wattage, the lamp's line the file's lamp
    // type within the format's 40 characters.
    clickCell(*dialog->luminaireGrid(), imported, 1);
    const fs::path exported = data.path() / "watts.ldt";
    {
        bool answered = false;
        const auto answering = kzev::test::answerFileDialog(exported.string(), answered);
        kzev::test::clickButton(
            dialog->findChild<QPushButton*>(QString::number(CLuminaireDatabaseDialog::kExportLdtButtonId)));
        EXPECT_TRUE(answered);
    }
    const kzev::PhotometricData back = kzev::EulumdatReader::read(exported);
    EXPECT_DOUBLE_EQ(back.totalWattage, 59.7916);
    EXPECT_EQ(back.lampType, std::string("ONE HUNDRED NINETY-TWO WHITE LIGHT EMITTING DIODES (LEDS).").substr(0, 40));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QApplication::processEvents();
    clickToolbarCommand(frame, toolbarOf(frame, 32816), 32816);

    // Chosen on the lamp sheet: its own lamp shows the file's watts in the lamp grid.
    CDialogLamps* sheet = openFirstLampSheet(frame);
    ASSERT_NE(sheet, nullptr);
    CLampSelectDialog& page = *sheet->selectionPage();
    QTreeWidget& luminaires = *page.luminaireTree();
    QTreeWidgetItem* maker = expandedMaker(luminaires, kSampleMakerA);
    ASSERT_NE(maker, nullptr);
    clickItem(luminaires, childNamed(maker, QStringLiteral("RAB LIGHTING INC.")));
    const int row = rowOfType(page.luminaireGrid()->grid(), type);
    ASSERT_GT(row, 0);
    clickCell(*page.luminaireGrid(), row, 1);
    const CGridCtrl& lamps = page.lampGrid()->grid();
    const int lampRow = selectedRow(lamps);
    ASSERT_GT(lampRow, 0);
    EXPECT_EQ(lamps.GetItemText(0, 2), "Výkon");
    EXPECT_EQ(lamps.GetItemText(lampRow, 2), "59.7916W");
    kzev::test::saveShot(*sheet, "lamp_sheet_lamp_watts.png");
    QPushButton* ok = sheet->buttons()->button(QDialogButtonBox::Ok);
    click(ok, ok->rect().center());
    QApplication::processEvents();
    ASSERT_EQ(frame.m_pLampSheet, nullptr);
    // The lamp system's description of its lamp, shown on its design page and in the report's legend.
    const CLampSystem& system = document.m_rooms.at(0).m_lampSystems.at(0);
    EXPECT_NE(system.m_lampName.find(",59.7916W,"), std::string::npos) << system.m_lampName;

    // The report's used lamps give the file's watts.
    const fs::path report = data.path() / "watts.htm";
    {
        bool answered = false;
        const auto answering = kzev::test::answerFileDialog(report.string(), answered);
        kzev::test::clickMenuItem(frame, frame.commandAction(32862));
        EXPECT_TRUE(answered);
    }
    ASSERT_TRUE(fs::exists(report));
    const std::vector<std::uint8_t> bytes = kzev::readWholeFile(report);
    const std::string html(bytes.begin(), bytes.end());
    EXPECT_NE(html.find(">59.7916<"), std::string::npos);
    EXPECT_TRUE(services.messageBox.shown.empty()) << services.messageBox.shown.front().text;
}
