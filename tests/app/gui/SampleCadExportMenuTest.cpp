// The DXF and script exports reached as a user reaches them: File, Export, the
// item, the save dialog answered by typing a name. The office is calculated
// first so that its isolines go out too; the script is written while the
// program runs under the Czech locale.

#include "support/CzechLocale.h"
#include "support/FakeServices.h"
#include "support/gui/WhenShown.h"

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "model/CKzevDoc.h"
#include "platform/ProfileStore.h"
#include "platform/qt/QtMessageBox.h"
#include "view/CKzevView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

// Returns the first action whose text equals the given text exactly, mnemonic ampersand included,
// so callers pass "&Soubor" rather than "Soubor". It returns nullptr when no action matches, and
// openExportMenu then gives up.
QAction* actionNamed(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Reads the whole file in binary mode, so the DXF's "\n" line ends are compared exactly as
// written. If the file is missing, the stream yields nothing and the result is an empty string, so
// the content checks fail rather than throw.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the save dialog showed before the test answered it.
struct DialogSeen {
    // Set on the first tick that finds the dialog visible. A disabled item or a menu that would
    // not open leaves it false, which every test asserts on.
    bool shown = false;
    // Set when 500 ticks pass or the dialog has no "fileNameEdit" child; the dialog is then
    // rejected.
    bool gaveUp = false;
    // The name field's text before anything is typed, for example "Vzor-kancelar.dxf".
    QString proposedName;
    QString suffix;
    // All name filters joined with ";;"; a single filter comes back as itself, for example "DXF
    // soubory (*.dxf)".
    QString filter;
};

class SampleCadExportMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        kzev::installProfileStore(std::make_unique<kzev::MemoryProfileStore>());
        const std::filesystem::path office = std::filesystem::path(KZEV_SOURCE_DIR) / "data" / "Vzor-kancelar.kzv";
        ASSERT_TRUE(m_app.InitInstance({ "--nologo", QString::fromStdString(office.string()) }, false));
        m_scope = std::make_unique<kzev::ScopedServices>(
            kzev::Services { &m_log, nullptr, &m_messages, nullptr, &m_view, nullptr });
        m_view.selected = 0;
        // The process id in the folder name keeps runs in separate processes apart. TearDown
        // removes the folder again.
        m_folder = std::filesystem::temp_directory_path() / ("kzev-cad-menu-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_screenshots = QString::fromUtf8(KZEV_BINARY_DIR "/screenshots/");
        QDir().mkpath(m_screenshots);

        CMainFrame& frame = *m_app.frame();
        kzev::theDocument()->m_saveBeforeCalc = 0;
        frame.resize(1100, 800);
        frame.show();
        ASSERT_TRUE(frame.sendCommand(32834));
        // Luminaires and isolines are switched on in the first room's view settings before the
        // refresh. The DXF test looks for both the ZEV_LUMINAIRES and ZEV_IZO layers.
        CViewSettings& settings = kzev::theDocument()->m_rooms.at(0).m_viewSettings;
        settings.m_luminaires = 1;
        settings.m_isolines = 1;
        frame.view().refreshView(0, 1);
        QApplication::processEvents();
        // Cleared last, so a test sees only the log calls its own steps make.
        m_log.calls.clear();
    }
    void TearDown() override
    {
        // Leave no popup open and let the double-click time pass, so that the next test's first click is a click.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing inside TearDown.
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Opens File > Export with the mouse and returns the export submenu.
    QMenu* openExportMenu()
    {
        QMenuBar* bar = m_app.frame()->menuBar();
        QAction* file = actionNamed(bar->actions(), QStringLiteral("&Soubor"));
        if (!file)
            return nullptr;
        // Clicks the centre of the File entry; the menu that opens becomes the active popup read
        // on the next line.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        auto* fileMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* exportItem = fileMenu ? actionNamed(fileMenu->actions(), QStringLiteral("E&xport")) : nullptr;
        if (!exportItem || !exportItem->menu())
            return nullptr;
        // The pointer moves onto Export before clicking, as a hand would. If the submenu never
        // becomes visible, waitFor fails and the caller gets nullptr.
        QTest::mouseMove(fileMenu, fileMenu->actionGeometry(exportItem).center());
        QTest::mouseClick(fileMenu, Qt::LeftButton, {}, fileMenu->actionGeometry(exportItem).center());
        QMenu* exportMenu = exportItem->menu();
        return kzev::test::waitFor([exportMenu] { return exportMenu->isVisible(); }) ? exportMenu : nullptr;
    }

    // Clicks the command in the export menu and answers its save dialog with the typed name (Escape when empty).
    DialogSeen chooseExport(int commandId, const QString& typed, const QString& screenshot)
    {
        DialogSeen seen;
        QMenu* menu = openExportMenu();
        if (!menu)
            return seen;
        // The item is looked up through the frame by command id, not by its text. When it is
        // disabled, the export menu is closed and seen comes back with shown false.
        QAction* item = m_app.frame()->commandAction(commandId);
        if (!item->isEnabled()) {
            menu->close();
            return seen;
        }
        // Answers on the timer's ticks, as a person would: type the name, close the file-name completion when it
        // pops up, press Enter. The dialog is given up after ten seconds so that a fault cannot hang the suite.
        QTimer poll;
        // 20 ms ticks with a limit of 500 ticks give the ten seconds.
        poll.setInterval(20);
        int ticks = 0;
        bool answered = false;
        // The lambda captures seen, ticks, answered, typed and the timer by reference. This is
        // sound because the timer is a local that is destroyed when this function returns.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Before the dialog appears, ticks do nothing and are not counted. Once it has been
            // answered and is gone, the timer stops itself.
            if (!dialog || !dialog->isVisible()) {
                if (answered)
                    poll.stop();
                return;
            }
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (++ticks > 500 || !edit) {
                seen.gaveUp = true;
                dialog->reject();
                return;
            }
            // The first tick records what the dialog proposed and then types or escapes. Later
            // ticks close any completion popup, one per tick, and only then press Return.
            if (!answered) {
                answered = true;
                seen.shown = true;
                seen.proposedName = edit->text();
                seen.suffix = dialog->defaultSuffix();
                seen.filter = dialog->nameFilters().join(QStringLiteral(";;"));
                dialog->grab().save(screenshot);
                if (typed.isEmpty()) {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                    return;
                }
                // Selecting all first makes the typed path replace the proposed name instead of
                // being inserted into it.
                edit->selectAll();
                QTest::keyClicks(edit, typed);
                return;
            }
            if (QWidget* completion = QApplication::activePopupWidget()) {
                QTest::keyClick(completion, Qt::Key_Escape);
                return;
            }
            QTest::keyClick(edit, Qt::Key_Return);
        });
        poll.start();
        // The item is chosen with the keys, so that no mouse press is pending while its dialog runs.
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->isEnabled())
                QTest::keyClick(menu, Qt::Key_Down);
            if (action == item)
                break;
        }
        // Return is pressed only if the keys actually reached the item. Otherwise no dialog runs
        // and shown stays false.
        if (menu->activeAction() == item)
            QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(seen.gaveUp) << "the save dialog did not close";
        return seen;
    }

    CKzevApp m_app;
    kzev::test::RecordingLog m_log;
    kzev::test::ScriptedMessageBox m_messages;
    kzev::test::RecordingView m_view;
    // Declared after the fakes, so it is destroyed before m_view, m_messages and m_log, whose
    // addresses it holds.
    std::unique_ptr<kzev::ScopedServices> m_scope;
    std::filesystem::path m_folder;
    QString m_screenshots;
};

TEST_F(SampleCadExportMenu, DxfGoesToTheTypedFileWithItsExtensionAndIsReported)
{
    // The report of success comes in the program's own message box, seen as the user sees it.
    kzev::QtMessageBox shownBox(m_app.frame());
    m_scope.reset();
    m_scope = std::make_unique<kzev::ScopedServices>(
        kzev::Services { &m_log, nullptr, &shownBox, nullptr, &m_view, nullptr });
    QString reported;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The handler answers the box with Ok, so the modal box does not stop the test. report.wait()
    // then tells whether any box appeared at all.
    const kzev::test::WhenShown<QMessageBox> report([&](QMessageBox& box) {
        reported = box.text();
        icon = box.icon();
        box.grab().save(m_screenshots + QStringLiteral("cad-export-dxf-done.png"));
        kzev::test::answer(box, QMessageBox::Ok);
    });
    const QString typed = QString::fromStdString((m_folder / "kancelar").string());
    const DialogSeen seen = chooseExport(32857, typed, m_screenshots + QStringLiteral("cad-export-dxf-dialog.png"));
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(report.wait()) << "no message came";
    EXPECT_EQ(reported, QStringLiteral("Export proveden"));
    EXPECT_EQ(icon, QMessageBox::Information) << "a success is no warning";
    EXPECT_EQ(seen.proposedName, QStringLiteral("Vzor-kancelar.dxf"));
    EXPECT_EQ(seen.suffix, QStringLiteral("dxf"));
    EXPECT_EQ(seen.filter, QStringLiteral("DXF soubory (*.dxf)"));

    const std::string text = readFile(m_folder / "kancelar.dxf");
    // rfind with a start position of 0 can only match at the beginning, so comparing its result
    // with 0 tests that the text starts with the ENTITIES section.
    EXPECT_EQ(text.rfind("  0\nSECTION\n  2\nENTITIES\n", 0), 0u);
    EXPECT_NE(text.find("\nZEV_LUMINAIRES\n"), std::string::npos);
    EXPECT_NE(text.find("\nZEV_IZO\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("  0\nENDSEC\n  0\nEOF\n"));
}

TEST_F(SampleCadExportMenu, ScriptUnderCzechLocaleWritesDecimalPoints)
{
    kzev::test::CzechLocale czech;
    // The locale stays switched for the rest of the test body. Machines that lack it skip the test
    // instead of failing.
    if (!czech.active())
        GTEST_SKIP() << "Czech locale unavailable: " << czech.reason();
    const QString typed = QString::fromStdString((m_folder / "kancelar").string());
    const DialogSeen seen = chooseExport(32856, typed, m_screenshots + QStringLiteral("cad-export-script-dialog.png"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.proposedName, QStringLiteral("Vzor-kancelar.scr"));
    EXPECT_EQ(seen.suffix, QStringLiteral("scr"));

    std::istringstream lines(readFile(m_folder / "kancelar.scr"));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "_layer _n ZEV_LUMINAIRES _s ZEV_LUMINAIRES ");
    ASSERT_TRUE(std::getline(lines, line));
    // Coordinates are separated by commas, so each number must use a point with three decimals,
    // for example "1.250,3.000,2.850". A Czech decimal comma would make the line fail to match.
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(_-insert \S+ \d+\.\d{3},\d+\.\d{3},\d+\.\d{3} 100 100 \d+ )")))
        << line;
    // The script says nothing when it is written.
    EXPECT_TRUE(m_messages.shown.empty());
}

TEST_F(SampleCadExportMenu, CancelledDialogWritesNothingAndSaysNothing)
{
    // An empty name makes the timer press Escape instead of typing.
    const DialogSeen seen = chooseExport(32857, QString(), m_screenshots + QStringLiteral("cad-export-cancel.png"));
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
    EXPECT_TRUE(m_messages.shown.empty());
}

TEST_F(SampleCadExportMenu, ExportsNeedAShownScene)
{
    CMainFrame& frame = *m_app.frame();
    // updateCommandUi is called before each isEnabled read, so the state checked is the one
    // recomputed at that moment.
    for (const int id : { 32857, 32856 }) {
        frame.updateCommandUi(id);
        EXPECT_TRUE(frame.commandAction(id)->isEnabled()) << id;
    }
    frame.kzevView()->setSceneShown(false);
    for (const int id : { 32857, 32856 }) {
        frame.updateCommandUi(id);
        EXPECT_FALSE(frame.commandAction(id)->isEnabled()) << id;
    }
}

TEST_F(SampleCadExportMenu, UnwritableFolderIsReportedWithThePath)
{
    // The "chybi" subfolder is never created, so the file cannot be opened. The name already
    // carries ".dxf", and the expected message repeats this full path.
    const QString typed = QString::fromStdString((m_folder / "chybi" / "kancelar.dxf").string());
    const DialogSeen seen = chooseExport(32857, typed, m_screenshots + QStringLiteral("cad-export-unwritable.png"));
    ASSERT_TRUE(seen.shown);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text,
        "Nelze otevřít soubor " + (m_folder / "chybi" / "kancelar.dxf").string()
            + " pro zápis ! (existuje složka ?)");
}

} // namespace
