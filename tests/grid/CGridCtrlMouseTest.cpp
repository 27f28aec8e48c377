/*
 * Tests CGridCtrl's mouse handling against a FakeGridWindow: single and repeated clicks, Shift and
 * Ctrl clicks, right clicks, the wheel, row-border resizing, and how each way of choosing a cell
 * sets the focus, the selection and where a paste lands. The fixture fills the texts, makes the
 * grid editable, attaches the window and the notification log, and detaches the window again on
 * teardown. Points are found from GetCellRect, so tests follow the cell geometry instead of fixed
 * pixels.
 */
#include "grid/CGridCtrl.h"

#include "GridTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kzev;

namespace {

/** 20 rows of 16 pixels, 8 columns of 40, one heading row and column, in a 200 x 100 window. */
class MouseGrid : public ::testing::Test {
protected:
    MouseGrid() : grid(20, 8, 1, 1), window(200, 100)
    {
        test::fillTexts(grid);
        grid.SetEditable(true);
        grid.SetModified(false);
        grid.AttachWindow(&window);
        log.attach(grid);
    }
    // Members are destroyed after this body and the window before the grid, so detaching here
    // keeps the grid from holding a pointer to a destroyed window.
    ~MouseGrid() override { grid.AttachWindow(nullptr); }

    GridPoint centre(int row, int col) const
    {
        GridRect rect;
        // EXPECT is used because a gtest ASSERT cannot return from a function that returns a
        // value.
        EXPECT_TRUE(grid.GetCellRect(row, col, rect));
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    void click(GridPoint at)
    {
        // A press and a release at the same point, with no move between them.
        grid.OnLButtonDown({}, at);
        grid.OnLButtonUp({}, at);
    }

    CGridCtrl grid;
    test::FakeGridWindow window;
    test::NotificationLog log;
};

} // namespace

TEST_F(MouseGrid, SecondClickEditsTheFocusCellUnlessThePointerMovedBetween)
{
    // The first click only focuses the cell. A second click on the already focused cell opens its
    // editor.
    click(centre(2, 2));
    EXPECT_FALSE(grid.IsItemEditing(2, 2));
    click(centre(2, 2));
    EXPECT_TRUE(grid.IsItemEditing(2, 2));
    // Ending with Escape keeps the old text, so the cell is not marked modified.
    grid.OnEndInPlaceEdit(2, 2, "2,2", vk::Escape);
    EXPECT_FALSE(grid.IsItemEditing(2, 2));
    EXPECT_FALSE(grid.GetModified(2, 2));

    // A move between press and release cancels the edit; the pressed cell stays selected and focused.
    const GridPoint at = centre(2, 2);
    grid.OnLButtonDown({}, at);
    grid.OnMouseMove({}, {at.x + 1, at.y});
    grid.OnLButtonUp({}, {at.x + 1, at.y});
    EXPECT_FALSE(grid.IsItemEditing(2, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), (CellRange{2, 2, 2, 2}));
    EXPECT_EQ(grid.GetFocusCell(), CellId(2, 2));
}

TEST_F(MouseGrid, ShiftAndCtrlClicksExtendAndAddToTheSelection)
{
    // Click and Shift+click make rows 1 to 3 times columns 1 to 2, which is 6 cells. Ctrl+click on
    // (5,4) adds one more, making 7.
    click(centre(1, 1));
    grid.OnLButtonDown({true, false}, centre(3, 2));
    grid.OnLButtonUp({true, false}, centre(3, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), (CellRange{1, 1, 3, 2}));

    grid.OnLButtonDown({false, true}, centre(5, 4));
    grid.OnLButtonUp({false, true}, centre(5, 4));
    EXPECT_EQ(grid.GetSelectedCount(), 7);
    // Ctrl on a selected cell takes it out again.
    grid.OnLButtonDown({false, true}, centre(2, 2));
    grid.OnLButtonUp({false, true}, centre(2, 2));
    EXPECT_FALSE(grid.IsCellSelected(2, 2));
    EXPECT_EQ(grid.GetSelectedCount(), 6);
}

TEST_F(MouseGrid, RightClickOnAHeadingFocusesTheFirstBodyCellOfItsLine)
{
    // A right click on column 3's heading moves the focus to body row 1. A right click outside any
    // cell still notifies, with (-1, -1).
    grid.OnRButtonUp({}, centre(0, 3));
    EXPECT_EQ(grid.GetFocusCell(), CellId(1, 3));
    EXPECT_EQ(log.entries.back(), (test::NotificationLog::Entry{gvn::RClick, 1, 3}));
    grid.OnRButtonUp({}, {-1, -1});
    EXPECT_EQ(log.entries.back(), (test::NotificationLog::Entry{gvn::RClick, -1, -1}));
}

TEST_F(MouseGrid, WheelNotchScrollsThreeLines)
{
    // One notch of -120 scrolls three 16-pixel rows down, to 48. A half notch of 60 goes back one
    // row, to 32. A full notch up would be -16, but the position stops at 0.
    grid.OnMouseWheel({}, -120, {});
    EXPECT_EQ(grid.GetScrollPos32(CGridCtrl::kVert), 3 * 16);
    grid.OnMouseWheel({}, 60, {});
    EXPECT_EQ(grid.GetScrollPos32(CGridCtrl::kVert), 2 * 16);
    grid.OnMouseWheel({}, 120, {});
    EXPECT_EQ(grid.GetScrollPos32(CGridCtrl::kVert), 0);
}

TEST_F(MouseGrid, RowBordersAreOnlyActiveWhenRowResizingIsAllowed)
{
    GridRect heading;
    ASSERT_TRUE(grid.GetCellRect(2, 0, heading));
    // A point on the bottom edge of row 2's heading cell, 10 pixels into the heading column.
    const GridPoint border{10, heading.bottom};
    grid.OnMouseMove({}, border);
    EXPECT_EQ(grid.GetMouseMode(), mouse::Nothing);

    grid.SetRowResize(true);
    grid.OnMouseMove({}, border);
    EXPECT_EQ(grid.GetMouseMode(), mouse::OverRowDivide);
    grid.OnLButtonDown({}, border);
    EXPECT_EQ(grid.GetMouseMode(), mouse::SizingRow);
    // Releasing 30 pixels below the row's top sets its height to 30.
    grid.OnLButtonUp({}, {10, heading.top + 30});
    EXPECT_EQ(grid.GetRowHeight(2), 30);
}

TEST_F(MouseGrid, EveryWayOfChoosingACellPutsTheFocusAndTheSelectionOnItAndThePasteStartsThere)
{
    const KeyModifiers shift{true, false};
    struct Case {
        const char* name;
        bool dragAndDrop;
        std::function<void()> act;
        CellId focus;
        CellRange selected;
    };
    // Each case starts from a 2 by 2 block at rows 2 to 3 and columns 1 to 2, with the focus on
    // (3,2). A Shift+click on (2,2) keeps the anchor (2,1), which gives (2,1) to (2,2). A right
    // click inside the block keeps it and only moves the focus. Down from (3,2) goes to (4,2).
    const std::vector<Case> cases{
        {"click inside the block", false, [this] { click(centre(2, 2)); }, {2, 2}, {2, 2, 2, 2}},
        {"Shift+click inside the block", false,
            [this, shift] {
                grid.OnLButtonDown(shift, centre(2, 2));
                grid.OnLButtonUp(shift, centre(2, 2));
            },
            {2, 2}, {2, 1, 2, 2}},
        {"Shift+click inside the block that could be dragged", true,
            [this, shift] {
                grid.OnLButtonDown(shift, centre(2, 2));
                grid.OnLButtonUp(shift, centre(2, 2));
            },
            {2, 2}, {2, 1, 2, 2}},
        {"right click outside the block", false, [this] { grid.OnRButtonUp({}, centre(5, 4)); },
            {5, 4}, {5, 4, 5, 4}},
        {"right click inside the block", false, [this] { grid.OnRButtonUp({}, centre(2, 1)); },
            {2, 1}, {2, 1, 3, 2}},
        {"Down with the pointer resting on a column border", false,
            [this] {
                GridRect heading;
                ASSERT_TRUE(grid.GetCellRect(0, 2, heading));
                grid.OnMouseMove({}, {heading.right - 1, heading.top + 2});
                ASSERT_EQ(grid.GetMouseMode(), mouse::OverColDivide);
                grid.OnKeyDown(vk::Down, {});
            },
            {4, 2}, {4, 2, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores every text, because the previous case's paste changed some of them.
        test::fillTexts(grid);
        grid.EnableDragAndDrop(c.dragAndDrop);
        // Puts the pointer over a cell so each case starts away from any border.
        grid.OnMouseMove({}, centre(2, 1));
        // A block of two by two chosen with a click and a Shift+click leaves the focus on its lower right.
        click(centre(2, 1));
        grid.OnLButtonDown(shift, centre(3, 2));
        grid.OnLButtonUp(shift, centre(3, 2));
        ASSERT_EQ(grid.GetFocusCell(), CellId(3, 2));
        grid.OnEditCopy();

        c.act();
        EXPECT_EQ(grid.GetFocusCell(), c.focus);
        EXPECT_EQ(grid.GetSelectedCellRange(), c.selected);
        EXPECT_EQ(grid.GetSelectedCount(), (c.selected.maxRow - c.selected.minRow + 1) * (c.selected.maxCol - c.selected.minCol + 1));

        // The block lands from the top-left cell shown selected and changes no other cell.
        window.clipboard = "a\tb\nc\td";
        // With no cell data on the clipboard, only the plain text is pasted.
        window.clipboardCells.reset();
        EXPECT_TRUE(grid.CanPaste());
        grid.OnEditPaste();
        const CellId start(c.selected.minRow, c.selected.minCol);
        // Walks every body cell. A cell at offset (r, k) from the selection's top left gets the
        // letter 'a' + 2r + k, so (1, 0) gets 'c'. Every other cell keeps its "row,col" text.
        for (int row = 1; row < grid.GetRowCount(); ++row)
            for (int col = 1; col < grid.GetColumnCount(); ++col) {
                const int r = row - start.row;
                const int k = col - start.col;
                const bool pasted = r >= 0 && r < 2 && k >= 0 && k < 2;
                const std::string expected = pasted ? std::string(1, static_cast<char>('a' + 2 * r + k))
                                                    : std::to_string(row) + "," + std::to_string(col);
                EXPECT_EQ(grid.GetItemText(row, col), expected) << "cell " << row << ", " << col;
            }
    }
}

TEST_F(MouseGrid, APressInsideABlockThatCanBeDraggedFocusesThePressedCellAndAReleaseClearsBoth)
{
    // With drag and drop on, a press inside the selected block is treated differently from a plain
    // press.
    grid.EnableDragAndDrop(true);
    click(centre(2, 1));
    grid.OnLButtonDown({true, false}, centre(3, 2));
    grid.OnLButtonUp({true, false}, centre(3, 2));
    // Held, the block stays selected to be dragged and the focus stands where it was pressed.
    grid.OnLButtonDown({}, centre(2, 2));
    EXPECT_EQ(grid.GetFocusCell(), CellId(2, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), (CellRange{2, 1, 3, 2}));
    // Let go without a drag, nothing is selected and nothing has the focus, so nothing is pasted anywhere.
    grid.OnLButtonUp({}, centre(2, 2));
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_FALSE(grid.IsValid(grid.GetFocusCell()));
    window.clipboard = "a";
    EXPECT_FALSE(grid.CanPaste());
}
