// The makers' databases as a user reaches them: the rebuild of the reference
// database from its toolbar button, the makers on the "Databáze" tab, the
// luminaire database dialog opened by a double click, and the database editor.

#include "support/FakeServices.h"
#include "support/OtherProgram.h"
#include "support/TeamUsers.h"
#include "support/gui/ShippedDataProgram.h"
#include "support/gui/UserInput.h"
#include "support/WorkbookFixture.h"

#include "app/bars/CInfoBar.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CWorkspaceBar.h"
#include "catalogue/ReferenceDatabase.h"
#include "catalogue/ui/CDatabaseTree.h"
#include "catalogue/ui/CLuminaireDatabaseDialog.h"
#include "catalogue/ui/MakerDatabaseEditor.h"
#include "grid/GridWidget.h"
#include "platform/FileIo.h"
#include "platform/FolderLock.h"
#include "platform/ProfileStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <pwd.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One recorded start: the program's path and the arguments it would have been given.
struct EditorStart {
    std::string program;
    std::vector<std::string> arguments;
};

/** Records the editor starts instead of starting programs. */
class FakeEditor {
public:
    // Saves the current hooks and then replaces three of them. A program is found as
    // /usr/bin/<name> while installed is true and as an empty string otherwise. Starts and desktop
    // openings are recorded and reported as successful.
    FakeEditor()
        : m_saved(kzev::databaseEditorHooks())
    {
        kzev::databaseEditorHooks().findProgram = [this](const std::string& name) {
            return installed ? "/usr/bin/" + name : std::string();
        };
        kzev::databaseEditorHooks().startProgram = [this](const std::string& program,
                                                       const std::vector<std::string>& arguments) {
            starts.push_back({ program, arguments });
            return true;
        };
        kzev::databaseEditorHooks().openWithDesktop = [this](const std::string& file) {
            desktop.push_back(file);
            return true;
        };
    }
    // Restores the saved hooks so that later tests get the hooks that were in place before.
    // Copying is deleted because the installed lambdas capture this object's address.
    ~FakeEditor() { kzev::databaseEditorHooks() = m_saved; }
    FakeEditor(const FakeEditor&) = delete;
    FakeEditor& operator=(const FakeEditor&) = delete;

    // The test can switch this off part way through to make the editor look missing.
    bool installed = true;
    std::vector<EditorStart> starts;
    std::vector<std::string> desktop;

private:
    kzev::DatabaseEditorHooks m_saved;
};

// Searches only the direct children, by column-0 text, and returns the first match. The result is
// null when the parent is null or no child matches.
QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

// Scrolls first so the item's centre lies inside the viewport. The click selects the item before
// the double click, and the events the double click sets off are processed before returning.
void doubleClickItem(QTreeWidget& tree, QTreeWidgetItem* item, Qt::MouseButton button)
{
    tree.scrollToItem(item);
    const QPoint at = tree.visualItemRect(item).center();
    QTest::mouseClick(tree.viewport(), button, Qt::NoModifier, at);
    QTest::mouseDClick(tree.viewport(), button, Qt::NoModifier, at);
    QApplication::processEvents();
}

// Collects the column's texts from the rows below the fixed rows, top to bottom; the result is
// empty when the grid has only fixed rows.
std::vector<std::string> columnTexts(const CGridCtrl& grid, int col)
{
    std::vector<std::string> texts;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        texts.push_back(grid.GetItemText(row, col));
    return texts;
}

} // namespace

TEST(DatabaseTreeGui, RebuildListMakersOpenTheDialogAndTheEditor)
{
    FakeEditor editor;
    kzev::test::ShippedDataProgram program;
    ASSERT_TRUE(program.start(1200, 800));
    const kzev::test::ShippedDataCopy& data = program.data();
    kzev::test::FakeServices& services = program.services();
    CMainFrame& frame = program.frame();

    // The rebuild from its toolbar button keeps the previous database as the backup.
    QToolBar* legends = frame.toolBar(239);
    ASSERT_NE(legends, nullptr);
    ASSERT_TRUE(legends->isVisible());
    // Refreshes the toolbar's enabled states so that the rebuild button's state is current before
    // it is checked.
    frame.updateToolbarCommands();
    QWidget* rebuild = legends->widgetForAction(frame.commandAction(32816));
    ASSERT_NE(rebuild, nullptr);
    ASSERT_TRUE(rebuild->isEnabled());
    // With the database removed, the first click must create it. The second click then finds an
    // existing database, which it keeps as the .bak file.
    fs::remove(data.path() / "ZEV-Odkazy.mdb");
    QTest::mouseClick(rebuild, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(services.messageBox.shown.empty());
    ASSERT_TRUE(fs::exists(data.path() / "ZEV-Odkazy.mdb"));
    QTest::mouseClick(rebuild, Qt::LeftButton);
    EXPECT_TRUE(fs::exists(data.path() / "ZEV-Odkazy.mdb.bak"));

    // The "Databáze" tab lists the sample makers under luminaires and lamps.
    auto* bar = qobject_cast<CWorkspaceBar*>(frame.workspaceBar());
    ASSERT_NE(bar, nullptr);
    QTabBar* tabs = bar->tabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    QApplication::processEvents();
    CDatabaseTree& tree = *bar->databaseTree();
    ASSERT_TRUE(tree.isVisible());
    // Exactly two branches, in this order: luminaires, then lamps.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    QTreeWidgetItem* luminaires = tree.topLevelItem(0);
    QTreeWidgetItem* lamps = tree.topLevelItem(1);
    EXPECT_EQ(luminaires->text(0).toStdString(), "Svítidla");
    EXPECT_EQ(lamps->text(0).toStdString(), "Světelné zdroje");
    const QString makerA = QStringLiteral("Vzorová svítidla A (anonymizovaná měření)");
    const QString makerB = QStringLiteral("Vzorová svítidla B (ukázkové soubory)");
    for (QTreeWidgetItem* branch : { luminaires, lamps }) {
        ASSERT_EQ(branch->childCount(), 2);
        // Each maker carries the same item data in both branches, so the branches are told apart
        // by their position, not by the maker's number.
        EXPECT_EQ(CDatabaseTree::dataOf(childNamed(branch, makerA)), 1001);
        EXPECT_EQ(CDatabaseTree::dataOf(childNamed(branch, makerB)), 1002);
    }

    kzev::test::saveShot(*bar, "database_tree.png");

    // A double click on a branch opens nothing.
    doubleClickItem(tree, luminaires, Qt::LeftButton);
    EXPECT_EQ(tree.openDialog(), nullptr);
    // The branch is expanded so its makers have rectangles the double click can hit.
    luminaires->setExpanded(true);

    // A double click on a luminaire maker opens the dialog on its workbook, with the bars disabled.
    doubleClickItem(tree, childNamed(luminaires, makerA), Qt::LeftButton);
    CLuminaireDatabaseDialog* dialog = tree.openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    const std::string workbook = (data.path() / "ZEV-1001.xls").string();
    EXPECT_EQ(dialog->workbook(), workbook);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Databáze svítidel " + workbook);
    // The menu bar and the workspace bar stay disabled for as long as the dialog is open; Escape
    // gives them back further down.
    EXPECT_FALSE(frame.menuBar()->isEnabled());
    EXPECT_FALSE(bar->isEnabled());
    const CGridCtrl& grid = dialog->luminaireGrid()->grid();
    EXPECT_EQ(grid.GetItemText(0, 0), "Typ");
    EXPECT_EQ(grid.GetItemText(0, 5), "RozmCelkové");
    // Ten rows in all, with the header in row 0.
    ASSERT_EQ(grid.GetRowCount(), 10);
    EXPECT_EQ(grid.GetItemData(2, 0), 2);
    EXPECT_EQ(grid.GetItemText(2, 3), "1x35.7W");

    // The filter keeps the luminaires whose type or name holds the text.
    auto* filter = dialog->findChild<QLineEdit*>(QString::number(CLuminaireDatabaseDialog::kFilterEditId));
    auto* filterButton = dialog->findChild<QPushButton*>(QString::number(CLuminaireDatabaseDialog::kFilterButtonId));
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filterButton, nullptr);
    QTest::mouseClick(filter, Qt::LeftButton);
    QTest::keyClicks(filter, "E_0");
    QTest::mouseClick(filterButton, Qt::LeftButton);
    // After filtering, eight rows remain, listed in grid order by the type column.
    EXPECT_EQ(columnTexts(grid, 0), (std::vector<std::string> { "sample_01", "sample_02", "sample_03", "sample_04",
                                        "sample_05", "sample_06", "sample_07", "sample_09" }));
    filter->clear();
    QTest::mouseClick(filterButton, Qt::LeftButton);
    // An empty filter applied again brings back every row.
    ASSERT_EQ(grid.GetRowCount(), 10);

    QApplication::processEvents();
    kzev::test::saveShot(*dialog, "luminaire_database_dialog.png");

    // "Editovat" opens the workbook in DB Browser for SQLite.
    auto* edit = dialog->findChild<QPushButton*>(QString::number(CLuminaireDatabaseDialog::kEditButtonId));
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Exactly one start, using the path that the fake gave for sqlitebrowser.
    ASSERT_EQ(editor.starts.size(), 1u);
    EXPECT_EQ(editor.starts[0].program, "/usr/bin/sqlitebrowser");
    EXPECT_EQ(editor.starts[0].arguments, (std::vector<std::string> { workbook }));
    // Without it, the user is told what to install.
    editor.installed = false;
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_EQ(services.messageBox.shown.size(), 1u);
    EXPECT_NE(services.messageBox.shown[0].text.find("sqlitebrowser"), std::string::npos);
    editor.installed = true;

    // Escape closes the dialog and gives the bars back.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(frame.menuBar()->isEnabled());
    EXPECT_TRUE(bar->isEnabled());

    // A lamp maker opens in the editor on its lamps; a right double click opens any maker's workbook.
    lamps->setExpanded(true);
    // A lamp maker goes straight to the editor rather than to the dialog, and the table argument
    // comes before the workbook.
    doubleClickItem(tree, childNamed(lamps, makerB), Qt::LeftButton);
    ASSERT_EQ(editor.starts.size(), 2u);
    EXPECT_EQ(editor.starts[1].arguments,
        (std::vector<std::string> { "-t", "Lamps$", (data.path() / "ZEV-1002.xls").string() }));
    doubleClickItem(tree, childNamed(luminaires, makerA), Qt::RightButton);
    ASSERT_EQ(editor.starts.size(), 3u);
    EXPECT_EQ(editor.starts[2].arguments, (std::vector<std::string> { workbook }));

    // The program may end while a dialog is open.
    doubleClickItem(tree, childNamed(luminaires, makerB), Qt::LeftButton);
    // The dialog is left open on purpose, and the program's teardown has to cope with it.
    ASSERT_NE(tree.openDialog(), nullptr);
    EXPECT_EQ(tree.openDialog()->luminaireGrid()->grid().GetRowCount(), 3);
}

TEST(DatabaseTreeGui, ARebuildWaitsForAnotherProgramsAndTheLogSaysWhoHoldsItUp)
{
    kzev::test::ShippedDataProgram program;
    ASSERT_TRUE(program.start(1200, 800));
    const kzev::test::ShippedDataCopy& data = program.data();
    CMainFrame& frame = program.frame();
    // Another program of this user's updates the reference database of the folder for longer than a moment.
    kzev::test::ChildWork other([&] {
        kzev::FolderLock lock(data.path());
        if (lock.tryTake() != kzev::FolderLock::Attempt::taken)
            return std::string("not taken");
        std::this_thread::sleep_for(std::chrono::seconds(4));
        return std::string("held");
    });
    // Polls every 10 ms, up to 500 times (about five seconds), until a lock holder is visible, so
    // that the click lands while the lock is held.
    for (int tries = 0; tries < 500 && !kzev::folderLockHolder(data.path()); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(kzev::folderLockHolder(data.path()).has_value());
    // The database's bytes as they were before the rebuild; the backup must equal them.
    const std::vector<std::uint8_t> old = kzev::readWholeFile(data.path() / "ZEV-Odkazy.mdb");

    frame.updateToolbarCommands();
    QWidget* rebuild = frame.toolBar(239)->widgetForAction(frame.commandAction(32816));
    ASSERT_NE(rebuild, nullptr);
    // The checks below expect the waiting and the rebuild to have finished by the time these calls
    // return.
    QTest::mouseClick(rebuild, Qt::LeftButton);
    QApplication::processEvents();

    EXPECT_EQ(other.answer(), "held");
    EXPECT_TRUE(program.services().messageBox.shown.empty());
    // getpwuid may return null, and then "?" stands for the user's name in the expected line. The
    // other side runs as the same user, so the line names this user.
    const passwd* me = ::getpwuid(::geteuid());
    const std::string log = frame.infoBar()->LogText();
    const std::string waiting = "Databázi odkazů \"" + (data.path() / "ZEV-Odkazy.mdb").string() + "\" právě obnovuje uživatel "
        + (me ? me->pw_name : "?") + "; čekám, až skončí.";
    EXPECT_NE(log.find(waiting), std::string::npos) << log;
    // O.K. is searched for only after the waiting line, so an earlier O.K. cannot satisfy the
    // check.
    EXPECT_NE(log.find("O.K.", log.find(waiting)), std::string::npos) << "rebuilt once the other ended";
    EXPECT_EQ(kzev::readWholeFile(data.path() / "ZEV-Odkazy.mdb.bak"), old);
    // The user scrolls the log back to the line.
    QPlainTextEdit* edit = frame.infoBar()->LogEdit();
    QScrollBar* scroll = edit->verticalScrollBar();
    // Presses Up at most 40 times and stops once the scroll bar is at the top or the block at the
    // viewport's top-left corner starts with the waiting line.
    for (int steps = 0; steps < 40 && scroll->value() > 0
         && !edit->cursorForPosition(QPoint(4, 4)).block().text().startsWith(QString::fromUtf8("Databázi odkazů"));
         ++steps)
        QTest::keyClick(scroll, Qt::Key_Up);
    QApplication::processEvents();
    kzev::test::saveShot(*frame.infoBar(), "reference_database_wait_log.png");
}

TEST(DatabaseEditor, ConfiguredCommandAndGenuineWorkbooks)
{
    kzev::test::FakeServices services;
    FakeEditor editor;
    kzev::test::TempFolder folder;
    // The workbook under data is the one the dialog tests open in the SQLite editor; the fixture
    // is a genuine Excel workbook.
    const std::string sqlite = (fs::path(KZEV_SOURCE_DIR) / "data" / "ZEV-1001.xls").string();
    const std::string genuine = (fs::path(KZEV_SOURCE_DIR) / "tests" / "fixtures" / "ZEV-0042.xls").string();
    auto profile = std::make_unique<kzev::MemoryProfileStore>();
    // The quotes keep the path with its space as one program name, and --open becomes that
    // program's own argument, as the expectations below show.
    profile->setString("Settings", kzev::kDatabaseEditorSetting, "\"/opt/my editor/run\" --open");
    kzev::installProfileStore(std::move(profile));

    // The command of the settings, with its own arguments, before the workbook.
    EXPECT_TRUE(kzev::startDatabaseEditor(sqlite));
    ASSERT_EQ(editor.starts.size(), 1u);
    EXPECT_EQ(editor.starts[0].program, "/opt/my editor/run");
    EXPECT_EQ(editor.starts[0].arguments, (std::vector<std::string> { "--open", sqlite }));

    // A genuine Excel workbook goes to the desktop's program for its kind.
    EXPECT_TRUE(kzev::startDatabaseEditor(genuine));
    EXPECT_EQ(editor.desktop, (std::vector<std::string> { genuine }));

    // A program that does not start is named with its parameter.
    kzev::databaseEditorHooks().startProgram = [](const std::string&, const std::vector<std::string>&) { return false; };
    EXPECT_FALSE(kzev::startDatabaseEditor(sqlite));
    ASSERT_EQ(services.messageBox.shown.size(), 1u);
    // The message quotes each argument separately.
    EXPECT_EQ(services.messageBox.shown[0].text,
        "Program /opt/my editor/run nelze spustit s parametrem \"--open\" \"" + sqlite + "\" !");
    // Installs an empty profile so that the editor setting does not carry over into later tests.
    kzev::installProfileStore(std::make_unique<kzev::MemoryProfileStore>());
}

TEST(DatabaseEditor, TheWorkbooksHeaderIsCheckedWithoutDroppingTheLockOfAnOpenWrite)
{
    kzev::test::FakeServices services;
    FakeEditor editor;
    kzev::test::TempFolder folder;
    const std::string workbook = folder.file("ZEV-1001.xls");
    fs::copy_file(fs::path(KZEV_SOURCE_DIR) / "data" / "ZEV-1001.xls", workbook);
    CData import;
    ASSERT_EQ(import.Open(workbook, "Excel 8.0", kzev::kOpenToWrite, 0), 1);
    // The import's open transaction holds the workbook's write lock while the editor is started.
    ASSERT_EQ(import.BeginTrans(), 1);

    EXPECT_TRUE(kzev::startDatabaseEditor(workbook));
    ASSERT_EQ(editor.starts.size(), 1u) << "opened in the editor as a database";
    // Another program's write must fail while the transaction is still open, so the header check
    // must not release the lock.
    EXPECT_FALSE(kzev::test::writtenByAnotherProgram(workbook, "CREATE TABLE jiny (x); COMMIT;"))
        << "the import's write lock still holds";
    ASSERT_EQ(import.CommitTrans(), 1);
    import.Close();
    // Once the transaction is committed and the workbook closed, another program can write to it.
    EXPECT_TRUE(kzev::test::writtenByAnotherProgram(workbook, "CREATE TABLE jiny (x); COMMIT;"));
}
