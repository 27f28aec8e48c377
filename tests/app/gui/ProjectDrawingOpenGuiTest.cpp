// "Otevřít" in the project's properties with no drawing window open: the
// drawing window, the CAD program of this system, opens with the drawing the
// project names, whichever of the two object models is tried first.

#include "app/gui/OfficeFrameTest.h"

#include "cad/drawing/CadDrawing.h"
#include "cad/drawing/DrawingDxf.h"
#include "cad/ui/DrawingCadLink.h"
#include "cad/ui/DrawingWindow.h"
#include "dialogs/project/CProjectDialog.h"
#include "model/CKzevDoc.h"
#include "platform/CadLink.h"
#include "platform/qt/QtMessageBox.h"

#include "support/WorkbookFixture.h"
#include "support/gui/WhenShown.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <fstream>

namespace kzev::test {
namespace {

// Fixture over OfficeFrameTest that installs a CAD link built on a drawing desktop and an
// automation registry, writes a two-line DXF into a temporary folder, and closes any drawing
// window both before and after each test.
class ProjectDrawingOpenGui : public OfficeFrameTest {
protected:
    void SetUp() override
    {
        OfficeFrameTest::SetUp();
        // Closed first so a window left by another test cannot answer the instance(false) checks
        // that follow.
        closeDrawingWindow();
        // Nothing detected yet in this run: the id of the AutoCAD-type model is still its first one.
        acadProgramId() = "BricscadApp.AcadApplication";
        // Both ids are set in every SetUp because they are returned by reference, so each test
        // starts from the same pair whatever an earlier test left in them.
        icadProgramId() = "Icad.Application";
        // Two line entities, one along x from 0 to 8000 and one from (8000, 0) up to (8000, 6000);
        // the open test expects exactly these 2 entities back in the window.
        CadDrawing drawing;
        DrawingEntity wall;
        wall.points = { { 0.0, 0.0, 0.0 }, { 8000.0, 0.0, 0.0 } };
        drawing.add(wall);
        DrawingEntity side;
        side.points = { { 8000.0, 0.0, 0.0 }, { 8000.0, 6000.0, 0.0 } };
        drawing.add(side);
        // The name holds blanks and non-ASCII letters, and the window title is later searched for
        // it.
        m_drawing = m_folder.path() / "Kancelář 1.01.dxf";
        ASSERT_TRUE(writeDrawingDxf(drawing, m_drawing));
    }
    void TearDown() override { closeDrawingWindow(); }

    static void closeDrawingWindow()
    {
        // instance(false) is used throughout as a query that yields null when no window exists;
        // the drawing is marked unmodified before close(), and pending events are processed so the
        // close has taken effect before callers look again.
        if (DrawingWindow* open = DrawingWindow::instance(false)) {
            open->drawing().modified = false;
            open->close();
            QApplication::processEvents();
        }
    }

    /** Names the drawing in "Vlastnosti projektu", presses "Otevřít" and leaves the dialog with Esc. */
    void openNamedDrawing(const std::string& named)
    {
        select(tree().roomItem(0));
        // The callback runs when the project dialog appears; done() reports whether it ran, and
        // the ASSERT below fails the test if the menu never brought the dialog up.
        const WhenShown<CProjectDialog> deed([&](CProjectDialog& dialog) {
            typeInto(dialog.edit(1008), QString::fromStdString(named));
            clickButton(dialog.button(1220)); // "Otevřít"
            // Lets what Otevřít started run while the dialog is still up, before Esc leaves it
            // without OK.
            QApplication::processEvents();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        clickMenuItem(frame(), "&Vlastnosti projektu");
        ASSERT_TRUE(deed.done());
    }

    // The program's own CAD link, as it installs it at start-up.
    DrawingDesktop m_desktop;
    DrawingAutomationRegistry m_automation;
    // Members are built in declaration order, so m_desktop and m_automation exist before m_link
    // takes their addresses and are destroyed after it.
    ScopedCadLink m_link { { &m_desktop, &m_automation } };
    TempFolder m_folder;
    std::filesystem::path m_drawing;
};

TEST_F(ProjectDrawingOpenGui, OtevritOpensTheDrawingWindowWithTheProjectsDrawing)
{
    // The same open runs twice, once with the check box named "1222" clear and once with it
    // ticked, and both passes must end in the same window.
    for (const bool preferAutocad : { false, true }) {
        SCOPED_TRACE(preferAutocad ? "Preferovat AutoCAD" : "IntelliCAD first");
        // Each pass starts with no drawing window and no messages, so the second pass cannot pass
        // on what the first left behind.
        closeDrawingWindow();
        ASSERT_EQ(DrawingWindow::instance(false), nullptr);
        m_messages.shown.clear();
        select(tree().roomItem(0));

        bool openedWhileAsked = false;
        const WhenShown<CProjectDialog> deed([&](CProjectDialog& dialog) {
            auto* prefer = dialog.findChild<QCheckBox*>(QStringLiteral("1222"));
            ASSERT_NE(prefer, nullptr);
            // Clicked only when it differs, so the box ends at preferAutocad whatever state the
            // dialog opened with.
            if (prefer->isChecked() != preferAutocad)
                clickBox(prefer);
            typeInto(dialog.edit(1008), QString::fromStdString(m_drawing.string()));
            clickButton(dialog.button(1220)); // "Otevřít"
            QApplication::processEvents();
            // Read inside the callback, while the dialog is still shown, so the window must open
            // on Otevřít itself and not after the dialog closes.
            openedWhileAsked = DrawingWindow::instance(false) != nullptr;
            if (!preferAutocad)
                saveShot(dialog, "project-properties-drawing.png");
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        clickMenuItem(frame(), "&Vlastnosti projektu");
        ASSERT_TRUE(deed.done());

        // gtest evaluates the streamed text only when the expectation fails, so front() is read
        // only when a message exists.
        EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.front().text;
        EXPECT_TRUE(openedWhileAsked);
        DrawingWindow* window = DrawingWindow::instance(false);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->drawing().fileName, m_drawing.string());
        EXPECT_EQ(window->drawing().entities().size(), 2u);
        EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("Kancelář 1.01.dxf")))
            << window->windowTitle().toStdString();
        // Once open, the CAD detection finds it as the CAD program.
        EXPECT_EQ(doc().DetectCadApplication(), 1);
        if (!preferAutocad) {
            QApplication::processEvents();
            saveShot(*window, "drawing-window-opened-from-project.png");
        }
    }
}

TEST_F(ProjectDrawingOpenGui, AMissingDrawingIsSaidOnceNotForEachModel)
{
    const std::string missing = (m_folder.path() / "Není.dxf").string();
    openNamedDrawing(missing);

    // Exactly one message, though two object models exist, and its text names the full path.
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, "Soubor výkresu " + missing + " neexistuje.");
    EXPECT_EQ(DrawingWindow::instance(false), nullptr) << "no empty drawing window";
}

TEST_F(ProjectDrawingOpenGui, ADrawingThatCannotBeReadIsSaidWithItsReason)
{
    const std::filesystem::path folder = m_folder.path() / "Výkresy";
    // The folder exists, so the named path is present but is not a file.
    std::filesystem::create_directories(folder);
    struct Case {
        std::filesystem::path named;
        std::string message;
    };
    const Case cases[] = {
        { folder, folder.string() + " není soubor výkresu, ale složka nebo jiný objekt." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.string());
        // Each case starts with no window and no messages, so the count of 1 belongs to that case
        // alone.
        closeDrawingWindow();
        m_messages.shown.clear();
        openNamedDrawing(c.named.string());
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_EQ(m_messages.shown[0].text, c.message);
        EXPECT_EQ(DrawingWindow::instance(false), nullptr) << "no empty drawing window";
    }
}

TEST_F(ProjectDrawingOpenGui, AFileThatIsNoDxfDrawingIsSaidWithItsReasonAndLeavesNoEmptyWindow)
{
    const std::filesystem::path notes = m_folder.path() / "Poznámky k osvětlení.dxf";
    // A short text with the .dxf ending, so only its content can show that it is no drawing.
    std::ofstream(notes, std::ios::binary) << "Zápis z porady\nSvítidla v kanceláři 1.01 vyměnit za LED.\n";
    QtMessageBox shownBox;
    // Only the message box slot is filled, with a QtMessageBox, so the message shows as a real
    // QMessageBox that the WhenShown below can catch and answer.
    const ScopedServices scope(Services { nullptr, nullptr, &shownBox, nullptr, nullptr, nullptr });
    std::vector<std::string> said;
    bool drawingWindowBehind = false;
    const WhenShown<QMessageBox> message([&](QMessageBox& box) {
        said.push_back(box.text().toStdString());
        // Taken while the message is up: a drawing window existing at that moment would be an
        // empty one opened for the file.
        drawingWindowBehind = DrawingWindow::instance(false) != nullptr;
        saveShot(box, "project-drawing-not-dxf.png");
        kzev::test::answer(box, QMessageBox::Ok);
    });
    openNamedDrawing(notes.string());

    ASSERT_EQ(said.size(), 1u) << "said once, for both object models";
    EXPECT_EQ(said[0],
        "Výkres se v grafickém editoru nepodařilo otevřít.\nSoubor " + notes.string()
            + " není čitelný výkres DXF: nenašel se v něm žádný oddíl výkresu DXF. Jde nejspíš o jiný druh souboru, "
              "nebo je soubor poškozený.");
    EXPECT_FALSE(drawingWindowBehind) << "the drawing window started for the file is not left empty behind the message";
    EXPECT_EQ(DrawingWindow::instance(false), nullptr) << "no empty drawing window";
}

TEST_F(ProjectDrawingOpenGui, NoDrawingNamedIsSaidAndOpensNothing)
{
    for (const QString& field : { QString(), QStringLiteral("   ") }) {
        SCOPED_TRACE("field \"" + field.toStdString() + "\"");
        closeDrawingWindow();
        m_messages.shown.clear();
        select(tree().roomItem(0));
        const WhenShown<CProjectDialog> deed([&](CProjectDialog& dialog) {
            QLineEdit* drawing = dialog.edit(1008);
            typeInto(drawing, field);
            // Delete at the cursor must leave the text exactly as typed: empty, or three blanks.
            QTest::keyClick(drawing, Qt::Key_Delete);
            EXPECT_EQ(drawing->text(), field);
            clickButton(dialog.button(1220)); // "Otevřít"
            QApplication::processEvents();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        clickMenuItem(frame(), "&Vlastnosti projektu");
        ASSERT_TRUE(deed.done());

        ASSERT_EQ(m_messages.shown.size(), 1u);
        // The same text for the empty and the blank field, so blanks count as no drawing named.
        EXPECT_EQ(m_messages.shown[0].text,
            "Není zadán žádný soubor výkresu: vyplňte pole „Dwg soubor“ nebo ho vyberte tlačítkem „...“.");
        EXPECT_EQ(DrawingWindow::instance(false), nullptr) << "no empty drawing window";
    }
}

} // namespace
} // namespace kzev::test
