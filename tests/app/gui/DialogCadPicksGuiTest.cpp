// The CAD pick buttons of the property dialogs with the drawing window
// running: the visual-task area between two picked corners, the room's
// dimensions measured and its rectangle picked, an obstacle box and pitch
// picked, the used luminaires drawn as a table; Esc in the drawing changes
// nothing, and without a CAD program the buttons are not offered.

#include "DrawingFrameTest.h"
#include "support/gui/UserInput.h"
#include "support/gui/WhenShown.h"

#include "app/openers/AreaDialogOpener.h"
#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "app/openers/ObstacleDialogOpener.h"
#include "cad/ui/DrawingCanvas.h"
#include "dialogs/CCadPickButton.h"
#include "dialogs/CCadPickButton2.h"
#include "dialogs/areas/CVisualTaskDialog.h"
#include "dialogs/grids/CUsedLuminairesDialog.h"
#include "dialogs/obstacles/CObstacleDialog.h"
#include "dialogs/obstacles/CWallRowDialog.h"
#include "dialogs/rooms/CDialogRoom.h"
#include "dialogs/rooms/RoomPages.h"
#include "model/CKzevDoc.h"
#include "platform/ProfileStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using kzev::test::clickButton;
using kzev::test::typeInto;
using kzev::test::UserClick;
using kzev::test::UserEscape;
using kzev::test::whenOpen;

// Fixture for the CAD pick tests; the drawing in m_drawing answers each pick with the clicks and
// Esc presses listed in m_drawing.user, taken in order.
class DialogCadPicksGui : public kzev::test::DrawingFrameTest {
protected:
    /** Double-clicks the tree item whose text begins so, as a person opens its properties. */
    void doubleClickItem(const QString& text)
    {
        CProjectTree* tree = m_app.frame()->projectTree();
        // The match is recursive and by prefix, so nested items are found from the start of their
        // text alone; the first match is the one used.
        const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        tree->scrollToItem(items.front());
        const QPoint at = tree->visualItemRect(items.front()).center();
        // The single click makes the item current before the double click, as a person's first
        // press would.
        kzev::test::click(tree->viewport(), at);
        kzev::test::doubleClick(tree->viewport(), at);
    }

    /** Opens the room sheet from the tree and runs the step on its dimensions page. */
    template <class Step>
    void inRoomSheet(Step step)
    {
        // Set only inside the handler, so the assertion below fails if the sheet never opened or
        // the step was never reached.
        bool done = false;
        // The handler must be registered before the double click, because the sheet opens during
        // that click and the step runs while it is open; the step itself has to close the sheet
        // with ok or cancel.
        whenOpen<CDialogRoom>([&](CDialogRoom& sheet) {
            auto* tabs = sheet.findChild<QTabWidget*>();
            // The dimensions page is the first tab; it is brought forward so its buttons can be
            // shown, since Qt reports a widget on a hidden tab as not visible.
            tabs->setCurrentIndex(0);
            step(sheet, *sheet.findChild<CRoomDimesions*>());
            done = true;
        });
        CProjectTree* tree = m_app.frame()->projectTree();
        kzev::test::doubleClick(tree->viewport(), tree->visualItemRect(tree->roomItem(0)).center());
        ASSERT_TRUE(done);
    }

    // Each message the stubbed message box showed during the test is reported as a separate
    // failure carrying its text.
    void noMessages()
    {
        for (const auto& message : m_services.messageBox.shown)
            ADD_FAILURE() << message.text;
    }

};

TEST_F(DialogCadPicksGui, AreaGridIsFittedBetweenTwoPickedCorners)
{
    open("Vzor-kancelar.kzv");
    // The project works in millimetres, so the typed pitches and the expected field texts below
    // are millimetre values.
    ASSERT_EQ(doc().m_unitMm, 1);
    doubleClickItem(QStringLiteral("Zrakový úkol"));
    CVisualTaskDialog* dialog = kzev::openAreaDialog();
    ASSERT_NE(dialog, nullptr);
    CCadPickButton* pick = dialog->pickButton();
    ASSERT_TRUE(pick->isVisible());
    // Pitches of 1000 mm in both directions, which the pick uses to turn the picked extent into
    // counts.
    typeInto(field<QLineEdit>(*dialog, "step1X"), QStringLiteral("1000"));
    typeInto(field<QLineEdit>(*dialog, "step2Y"), QStringLiteral("1000"));

    // Esc at the second corner leaves the grid as it was.
    const QString count1 = field<QLineEdit>(*dialog, "count1")->text();
    const QString originX = field<QLineEdit>(*dialog, "originX")->text();
    // A first corner is clicked, then Esc at the second, so the pick is abandoned half way and the
    // counts and origin read above must stay as they were.
    m_drawing.user = { UserClick { 1000, 2000 }, UserEscape {} };
    clickButton(pick);
    EXPECT_EQ(field<QLineEdit>(*dialog, "count1")->text(), count1);
    EXPECT_EQ(field<QLineEdit>(*dialog, "originX")->text(), originX);

    // Corners taken right to left: 5 m by 3 m at 1 m pitches, half a pitch in from the lower left corner.
    m_drawing.user = { UserClick { 6000, 5000 }, UserClick { 1000, 2000 } };
    // Corners (6000, 5000) then (1000, 2000) span 5000 by 3000 mm, so at 1000 mm pitches the
    // counts are 5 and 3, and the first point lies half a pitch in, at (1500, 2500).
    clickButton(pick);
    EXPECT_EQ(field<QLineEdit>(*dialog, "count1")->text(), QStringLiteral("5"));
    EXPECT_EQ(field<QLineEdit>(*dialog, "count2")->text(), QStringLiteral("3"));
    // The room origin is in metres, while the dialog shows its origin in millimetres relative to
    // that origin; hence the subtraction of corner times 1000.
    const CVector corner = room().m_origin;
    EXPECT_EQ(field<QLineEdit>(*dialog, "originX")->text().toDouble(), 1500.0 - corner.x * 1000.0);
    EXPECT_EQ(field<QLineEdit>(*dialog, "originY")->text().toDouble(), 2500.0 - corner.y * 1000.0);
    kzev::test::saveShot(*dialog, "area_dialog_cad_pick.png");
    clickButton(field<QPushButton>(*dialog, "ok"));

    // Back in the model, in metres: the origin 1500 mm becomes 1.5, again relative to the room
    // origin.
    const CWorkSystem& area = room().m_workSystems.at(1);
    EXPECT_EQ(area.m_count1, 5);
    EXPECT_EQ(area.m_count2, 3);
    EXPECT_DOUBLE_EQ(area.m_origin.x, 1.5 - corner.x);
    EXPECT_DOUBLE_EQ(area.m_origin.y, 2.5 - corner.y);
    // 5 by 3 grid points give 15 points.
    EXPECT_EQ(area.m_points.size(), 15u);
    noMessages();
}

TEST_F(DialogCadPicksGui, RoomDimensionsAreMeasuredAndItsRectanglePicked)
{
    open("Vzor-kancelar.kzv");
    // Kept so the check at the end can show that the width of 5 m comes from the pick and was not
    // already there.
    const double width = room().m_width;
    inRoomSheet([&](CDialogRoom& sheet, CRoomDimesions& page) {
        // The three distance buttons, indices 0, 1 and 2, fill length, width and height in the
        // checks below.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(page.distanceButton(i)->isVisible());
        ASSERT_TRUE(page.cornersButton()->isVisible());
        // The height measured between two points of a section.
        m_drawing.user = { UserClick { 0, 0 }, UserClick { 0, 3200 } };
        // From (0, 0) to (0, 3200), a distance of 3200 mm written into the height field.
        clickButton(page.distanceButton(2));
        EXPECT_EQ(field<QLineEdit>(page, "height")->text(), QStringLiteral("3200"));
        // Esc while measuring the width keeps it.
        const QString typedWidth = field<QLineEdit>(page, "width")->text();
        m_drawing.user = { UserClick { 0, 0 }, UserEscape {} };
        clickButton(page.distanceButton(1));
        EXPECT_EQ(field<QLineEdit>(page, "width")->text(), typedWidth);
        // The rectangle from its upper right corner to its lower left one.
        m_drawing.user = { UserClick { 9000, 7000 }, UserClick { 1000, 2000 } };
        // Corners (9000, 7000) and (1000, 2000): length 9000 − 1000 = 8000, width 7000 − 2000 =
        // 5000, and the origin is the lower left corner, whichever corner is picked first.
        clickButton(page.cornersButton());
        EXPECT_EQ(field<QLineEdit>(page, "length")->text(), QStringLiteral("8000"));
        EXPECT_EQ(field<QLineEdit>(page, "width")->text(), QStringLiteral("5000"));
        EXPECT_EQ(field<QLineEdit>(page, "originX")->text(), QStringLiteral("1000"));
        EXPECT_EQ(field<QLineEdit>(page, "originY")->text(), QStringLiteral("2000"));
        // And the length measured along the drawing once more.
        m_drawing.user = { UserClick { 1000, 2000 }, UserClick { 8500, 2000 } };
        // From (1000, 2000) to (8500, 2000) measures 7500, which replaces the 8000 that the
        // rectangle pick gave.
        clickButton(page.distanceButton(0));
        EXPECT_EQ(field<QLineEdit>(page, "length")->text(), QStringLiteral("7500"));
        kzev::test::saveShot(sheet, "room_sheet_cad_picks.png");
        clickButton(field<QPushButton>(sheet, "ok"));
    });
    EXPECT_NE(width, 5.0);
    // The dialog's millimetres are stored in metres: 7500 mm becomes 7.5 and 3200 mm becomes 3.2.
    EXPECT_DOUBLE_EQ(room().m_length, 7.5);
    EXPECT_DOUBLE_EQ(room().m_width, 5.0);
    EXPECT_DOUBLE_EQ(room().m_height, 3.2);
    EXPECT_EQ(room().m_origin, CVector(1.0, 2.0, 0.0));
    // Picking in the drawing records the drawing's file name in the document.
    EXPECT_EQ(doc().m_dwgFile, m_drawing.drawing.fileName);
}

TEST_F(DialogCadPicksGui, ObstacleBoxAndPitchArePickedInTheDrawing)
{
    open("Vzor-hala.kzv");
    doubleClickItem(QStringLiteral("Regály"));
    CObstacleDialog* dialog = kzev::openObstacleDialog();
    ASSERT_NE(dialog, nullptr);
    for (int row = 0; row < CObstacleDialog::kRows; ++row)
        ASSERT_TRUE(dialog->pickButton(static_cast<CObstacleDialog::Row>(row))->isVisible()) << row;
    // A copy of the obstacle system before any pick, so the untouched first pitch can be compared
    // at the end.
    const CXSystem before = room().m_obstacleSystems.at(0);

    // Esc at the first corner: nothing changes, the project stays as it was.
    m_drawing.user = { UserEscape {} };
    // Esc as the only answer ends the pick at its first corner; the dialog's session reports no
    // change.
    clickButton(dialog->pickButton(CObstacleDialog::Position));
    EXPECT_FALSE(dialog->session().modified());

    // Both corners on the floor: the box stands as high as the hall.
    m_drawing.user = { UserClick { 5000, 1000 }, UserClick { 2000, 3000 } };
    // Corners (5000, 1000) and (2000, 3000) give a position at the smaller coordinates (2000,
    // 1000) and a box 3000 long in x and 2000 wide in y; both points lie on the floor, so the
    // height is taken from the room.
    clickButton(dialog->pickButton(CObstacleDialog::Position));
    const CVector corner = room().m_origin;
    EXPECT_EQ(field<QLineEdit>(*dialog, "positionX")->text().toDouble(), 2000.0 - corner.x * 1000.0);
    EXPECT_EQ(field<QLineEdit>(*dialog, "positionY")->text().toDouble(), 1000.0 - corner.y * 1000.0);
    EXPECT_EQ(field<QLineEdit>(*dialog, "lengthX")->text(), QStringLiteral("3000"));
    EXPECT_EQ(field<QLineEdit>(*dialog, "widthY")->text(), QStringLiteral("2000"));
    // The room height is in metres and the field is in millimetres.
    EXPECT_EQ(field<QLineEdit>(*dialog, "heightZ")->text().toDouble(), room().m_height * 1000.0);
    // The second pitch as the step from one rack to the next.
    m_drawing.user = { UserClick { 0, 0 }, UserClick { 4000, 0 } };
    // From (0, 0) to (4000, 0): a step of 4000 mm along x for the second pitch.
    clickButton(dialog->pickButton(CObstacleDialog::Pitch2));
    EXPECT_EQ(field<QLineEdit>(*dialog, "pitch2X")->text(), QStringLiteral("4000"));
    kzev::test::saveShot(*dialog, "obstacle_dialog_cad_picks.png");
    clickButton(field<QPushButton>(*dialog, "ok"));

    const CXSystem& racks = room().m_obstacleSystems.at(0);
    EXPECT_DOUBLE_EQ(racks.m_origin.x, 2.0 - corner.x);
    // The box edges, stored in metres: 3000 mm along x, 2000 mm along y, and the room height along
    // z.
    EXPECT_EQ(racks.m_edgeA, CVector(3.0, 0.0, 0.0));
    EXPECT_EQ(racks.m_edgeB, CVector(0.0, 2.0, 0.0));
    EXPECT_EQ(racks.m_edgeC, CVector(0.0, 0.0, room().m_height));
    EXPECT_EQ(racks.m_spacing2, CVector(4.0, 0.0, 0.0));
    // Only the second pitch was picked, so the first pitch must be unchanged.
    EXPECT_EQ(racks.m_spacing1, before.m_spacing1);
    EXPECT_TRUE(doc().IsModified());
    noMessages();
}

TEST_F(DialogCadPicksGui, UsedLuminairesAreDrawnAsATableAtThePickedCorner)
{
    open("Vzor-kancelar.kzv");
    std::string designation;
    // The handler runs when the legend dialog appears after the menu click below; it queues the
    // two corners and then clicks the pick button from inside the dialog.
    const kzev::test::WhenShown<CUsedLuminairesDialog> legend([&](CUsedLuminairesDialog& dialog) {
        ASSERT_TRUE(dialog.pickButton()->isVisible());
        kzev::test::saveShot(dialog, "used_luminaires_cad_pick.png");
        ASSERT_FALSE(dialog.table().LegendRows().empty());
        // Column 2 of the first legend row is the designation that the drawn table must contain.
        designation = dialog.table().LegendRows().front()[2];
        m_drawing.user = { UserClick { 3000, 2000 }, UserClick { 1000, 5000 } };
        clickButton(dialog.pickButton());
    });
    kzev::test::clickMenuItem(*m_app.frame(), QStringLiteral("Legenda použitých svítidel"));
    // The dialog runs its own event loop, so the test waits until the handler has finished.
    ASSERT_TRUE(kzev::test::waitFor([&legend] { return legend.done(); }));
    // h is the document's DXF scale, the unit the table's placement is measured in.
    const int h = doc().m_dxfScale;
    bool headed = false;
    bool named = false;
    int lines = 0;
    // Of the corners (3000, 2000) and (1000, 5000), the heading takes the smaller x and the larger
    // y, so the table's top left comes from the box and not from the order of the clicks.
    for (const kzev::DrawingEntity& entity : m_drawing.drawing.entities()) {
        EXPECT_EQ(entity.layer, "ZEV_LUMINAIRES");
        // The heading hangs from the top left of its box, 8 h above its first corner.
        headed = headed
            || (entity.text == "Označení" && entity.points.at(0) == kzev::DrawingPoint { 1000, 5000.0 + 6 * h - 3, 0 });
        // An empty designation would match any entity without text, so it does not count as found.
        named = named || (!designation.empty() && entity.text == designation);
        lines += entity.kind == kzev::DrawingEntityKind::Line ? 1 : 0;
    }
    EXPECT_TRUE(headed);
    EXPECT_TRUE(named) << designation;
    // At least 11 lines: 4 for the frame, 1 under the headings and 6 column rules.
    EXPECT_GE(lines, 4 + 1 + 6) << "the frame, the rule under the headings and the column rules";
    // The drawing is also rendered on its own canvas and saved as a picture.
    kzev::DrawingCanvas canvas(m_drawing.drawing, m_drawing.processor);
    canvas.resize(1400, 300);
    canvas.zoomExtents();
    kzev::test::saveShot(canvas, "used_luminaires_in_drawing.png");
    noMessages();
}

TEST_F(DialogCadPicksGui, WithoutACadProgramNoPickButtonIsOffered)
{
    // The only test that opens with the second argument false; every pick button below must stay
    // hidden.
    open("Vzor-hala.kzv", false);
    doubleClickItem(QStringLiteral("Regály"));
    CObstacleDialog* obstacles = kzev::openObstacleDialog();
    ASSERT_NE(obstacles, nullptr);
    for (int row = 0; row < CObstacleDialog::kRows; ++row)
        EXPECT_FALSE(obstacles->pickButton(static_cast<CObstacleDialog::Row>(row))->isVisible()) << row;
    clickButton(field<QPushButton>(*obstacles, "cancel"));

    // The first area of the room is found in the tree by its name and opened.
    const QList<QTreeWidgetItem*> areas = m_app.frame()->projectTree()->findItems(
        QString::fromStdString(room().m_workSystems.at(0).m_name), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_FALSE(areas.isEmpty());
    doubleClickItem(areas.front()->text(0));
    CVisualTaskDialog* area = kzev::openAreaDialog();
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->pickButton()->isVisible());
    clickButton(field<QPushButton>(*area, "cancel"));

    inRoomSheet([&](CDialogRoom& sheet, CRoomDimesions& page) {
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(page.distanceButton(i)->isVisible());
        EXPECT_FALSE(page.cornersButton()->isVisible());
        bool walls = false;
        // The wall row dialog opens from the room page's irregular button; its pick button is
        // checked, then the dialog is rejected.
        whenOpen<CWallRowDialog>([&walls](CWallRowDialog& dialog) {
            EXPECT_FALSE(dialog.pickButton()->isVisible());
            walls = true;
            dialog.reject();
        });
        clickButton(field<QPushButton>(page, "irregular"));
        EXPECT_TRUE(walls);
        clickButton(field<QPushButton>(sheet, "cancel"));
    });

    const kzev::test::WhenShown<CUsedLuminairesDialog> legend(
        [](CUsedLuminairesDialog& dialog) { EXPECT_FALSE(dialog.pickButton()->isVisible()); });
    kzev::test::clickMenuItem(*m_app.frame(), QStringLiteral("Legenda použitých svítidel"));
    ASSERT_TRUE(kzev::test::waitFor([&legend] { return legend.done(); }));
    // Every dialog was closed with cancel or rejected, so the document must remain unmodified.
    EXPECT_FALSE(doc().IsModified());
}

} // namespace
