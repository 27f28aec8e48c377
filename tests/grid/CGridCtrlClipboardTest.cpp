#include "grid/CGridCtrl.h"

#include "GridTestSupport.h"

#include "platform/TextUtil.h"
#include "platform/TypedNumber.h"

#include <gtest/gtest.h>

using namespace kzev;

namespace {

/** 6 rows and 5 columns with one heading row and column, "r,c" texts, in a window. */
class ClipboardGrid : public ::testing::Test {
protected:
    ClipboardGrid() : grid(6, 5, 1, 1), window(400, 200)
    {
        test::fillTexts(grid);
        grid.SetEditable(true);
        grid.AttachWindow(&window);
        log.attach(grid);
    }
    ~ClipboardGrid() override { grid.AttachWindow(nullptr); }

    std::vector<std::string> row(int r) const
    {
        std::vector<std::string> texts;
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            texts.push_back(grid.GetItemText(r, c));
        return texts;
    }

    /** The text the grid copies of its selection, none without one. */
    std::optional<std::string> copiedText() const
    {
        const std::optional<CellBlock> block = grid.CopyTextFromGrid();
        return block ? std::optional<std::string>(block->text) : std::nullopt;
    }

    CGridCtrl grid;
    test::FakeGridWindow window;
    test::NotificationLog log;
};

} // namespace

TEST_F(ClipboardGrid, CopyGivesTheSelectedBlockWithoutTheHeadings)
{
    // A range reaching into the headings is raised to the body.
    grid.SetSelectedRange(0, 0, 2, 3);
    EXPECT_EQ(copiedText(), "1,1\t1,2\t1,3\n2,1\t2,2\t2,3");

    // A hidden column goes with its separator; an unselected cell keeps its place empty.
    grid.SetColumnWidth(2, 0);
    grid.SetItemState(2, 3, grid.GetItemState(2, 3) & ~gvis::Selected);
    EXPECT_EQ(copiedText(), "1,1\t1,3\n2,1\t");

    grid.SetSelectedRange(4, 4, 4, 4);
    EXPECT_EQ(copiedText(), "4,4");

    grid.SetSelectedRange(-1, -1, -1, -1);
    EXPECT_FALSE(copiedText().has_value());
    window.clipboard = "kept";
    grid.OnEditCopy();
    EXPECT_EQ(window.clipboard, "kept");
}

TEST_F(ClipboardGrid, NumbersGoOnTheClipboardWithTheDecimalCommaAndPasteBack)
{
    struct Case {
        const char* shown;
        const char* copied;
    };
    const std::vector<Case> cases { { "1.500", "1,500" }, { "-0.25", "-0,25" }, { "1500", "1500" }, { "2,5", "2,5" },
        { "Sv. 1.2a", "Sv. 1.2a" }, { "1.2.2007", "1.2.2007" }, { ".5", ".5" }, { "", "" } };
    for (const Case& c : cases) {
        grid.SetItemText(1, 1, c.shown);
        grid.SetSelectedRange(1, 1, 1, 1);
        EXPECT_EQ(copiedText(), c.copied) << c.shown;
    }
    // A copied row pastes into another row as the texts it held; the same figures from elsewhere keep their comma.
    grid.SetItemText(1, 1, "1.500");
    grid.SetItemText(1, 2, "-0.25");
    grid.SetSelectedRange(1, 1, 1, 2);
    const std::optional<CellBlock> row1 = grid.CopyTextFromGrid();
    ASSERT_TRUE(row1.has_value());
    ASSERT_TRUE(grid.PasteTextToGrid(2, 1, *row1));
    EXPECT_EQ(grid.GetItemText(2, 1), "1.500");
    EXPECT_EQ(grid.GetItemText(2, 2), "-0.25");
    ASSERT_TRUE(grid.PasteTextToGrid(3, 1, "1,500\t-0,26"));
    EXPECT_EQ(grid.GetItemText(3, 1), "1,500");
    EXPECT_EQ(grid.GetItemText(3, 2), "-0,26");
}

TEST_F(ClipboardGrid, RaggedBlockIsPastedAtTheFocusCell)
{
    grid.SetFocusCell(3, 2);
    window.clipboard = "a\tb\tc\td\r\n e \r\n\nx\ty\n";
    log.entries.clear();
    grid.OnEditPaste();
    // Fields beyond the last column and lines beyond the last row are dropped; an empty line is a row.
    EXPECT_EQ(row(3), (std::vector<std::string>{"R3", "3,1", "a", "b", "c"}));
    EXPECT_EQ(row(4), (std::vector<std::string>{"R4", "4,1", "e", "4,3", "4,4"}));
    EXPECT_EQ(row(5), (std::vector<std::string>{"R5", "5,1", "5,2", "5,3", "5,4"}));
    EXPECT_TRUE(grid.GetModified(3, 4));
    EXPECT_EQ(log.entries.front(), (test::NotificationLog::Entry{gvn::BeginLabelEdit, 3, 2}));
    EXPECT_EQ(log.entries[1], (test::NotificationLog::Entry{gvn::EndLabelEdit, 3, 2}));
}

TEST_F(ClipboardGrid, PasteSkipsHiddenReadOnlyAndHeadingCells)
{
    grid.SetRowHeight(2, 0);
    grid.SetItemState(3, 3, grid.GetItemState(3, 3) | gvis::ReadOnly);
    EXPECT_TRUE(grid.PasteTextToGrid(1, 2, "a\tb\tc\nd\te\tf"));
    EXPECT_EQ(row(1), (std::vector<std::string>{"R1", "1,1", "a", "b", "c"}));
    EXPECT_EQ(grid.GetItemText(2, 2), "2,2");
    // The read-only cell keeps its text; the block keeps its shape around it.
    EXPECT_EQ(row(3), (std::vector<std::string>{"R3", "3,1", "d", "3,3", "f"}));

    // A paste can't start on a read-only cell, nor in a grid that is not editable.
    EXPECT_FALSE(grid.PasteTextToGrid(3, 3, "z"));
    grid.SetEditable(false);
    EXPECT_FALSE(grid.PasteTextToGrid(4, 1, "z"));
    EXPECT_EQ(grid.GetItemText(4, 1), "4,1");
}

TEST_F(ClipboardGrid, NumbersWithADecimalCommaPasteBackAsTheyWereCopied)
{
    grid.SetItemText(1, 1, "12,5");
    grid.SetItemText(1, 2, "0,75");
    grid.SetItemText(1, 3, "Osram, 36 W");
    grid.SetSelectedRange(1, 1, 1, 3);
    grid.OnEditCopy();
    ASSERT_EQ(window.clipboard, "12,5\t0,75\tOsram, 36 W");

    grid.SetFocusCell(4, 1);
    grid.OnEditPaste();
    EXPECT_EQ(row(4), (std::vector<std::string>{"R4", "12,5", "0,75", "Osram, 36 W", "4,4"}));
}

TEST_F(ClipboardGrid, AFigureCopiedAndPastedBackReadsAsTheValueItShows)
{
    struct Case {
        const char* name;
        const char* format;
        double stored;
        bool length; ///< shown in millimetres, read back as metres
    };
    const Case cases[] = {
        { "metres", "%1.3lf", 1.2345, false },
        { "metresShownWhole", "%1.3lf", 2.0004, false },
        { "negativeMetres", "%1.3lf", -0.0015, false },
        { "millimetres", "%1.0lf", 35.0 / 12.0, true },
        { "angle", "%1.1lf", 12.34, false },
        { "negativeAngle", "%1.1lf", -30.06, false },
        { "factor", "%1.2lf", 0.333, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = formatC(c.format, c.length ? c.stored * 1000.0 : c.stored);
        grid.SetItemText(1, 1, shown);
        grid.SetSelectedRange(1, 1, 1, 1);
        grid.SetFocusCell(1, 1);
        grid.OnEditCopy();
        grid.OnEditPaste();
        const std::string pasted = grid.GetItemText(1, 1);
        EXPECT_EQ(pasted, shown);
        const std::optional<double> read = c.length ? readShownLength(pasted, shown, c.stored, true)
                                                    : readShownNumber(pasted, shown, c.stored);
        EXPECT_EQ(read, c.stored) << shown << " pasted back as " << pasted;
    }
    // Another figure is the figure pasted.
    grid.SetItemText(1, 2, "1.234");
    ASSERT_TRUE(grid.PasteTextToGrid(1, 2, "1,235"));
    EXPECT_EQ(readShownNumber(grid.GetItemText(1, 2), "1.234", 1.2345), 1.235);
    // A room's number is a text: "1.02" copied as "1,02" pastes back as "1.02".
    grid.SetItemText(1, 3, "1.02");
    grid.SetSelectedRange(1, 3, 1, 3);
    grid.SetFocusCell(1, 3);
    grid.OnEditCopy();
    grid.OnEditPaste();
    EXPECT_EQ(grid.GetItemText(1, 3), "1.02");
}

TEST_F(ClipboardGrid, ABlockPastedElsewhereWritesTheTextsItsCellsHeld)
{
    // A room's number is a text and a figure is what it shows: both land as they were, not with the copy's comma.
    grid.SetItemText(1, 1, "1.02");
    grid.SetItemText(1, 2, "2.500");
    grid.SetItemText(1, 3, "Osram, 36 W");
    grid.SetSelectedRange(1, 1, 1, 3);
    grid.OnEditCopy();
    ASSERT_EQ(window.clipboard, "1,02\t2,500\tOsram, 36 W");
    grid.SetSelectedRange(4, 2, 4, 2);
    grid.SetFocusCell(4, 2);
    grid.OnEditPaste();
    EXPECT_EQ(row(4), (std::vector<std::string>{"R4", "4,1", "1.02", "2.500", "Osram, 36 W"}));

    // Into another grid as well.
    CGridCtrl other(3, 4, 1, 1);
    test::FakeGridWindow otherWindow(400, 200);
    other.SetEditable(true);
    other.AttachWindow(&otherWindow);
    otherWindow.clipboard = window.clipboard;
    otherWindow.clipboardCells = window.clipboardCells;
    other.SetFocusCell(1, 1);
    other.OnEditPaste();
    EXPECT_EQ(other.GetItemText(1, 1), "1.02");
    EXPECT_EQ(other.GetItemText(1, 2), "2.500");
    other.AttachWindow(nullptr);

    // Text another program put on the clipboard is pasted as it stands.
    window.clipboard = "1,02\t2,501";
    grid.SetFocusCell(5, 1);
    grid.SetSelectedRange(5, 1, 5, 1);
    grid.OnEditPaste();
    EXPECT_EQ(grid.GetItemText(5, 1), "1,02");
    EXPECT_EQ(grid.GetItemText(5, 2), "2,501");
}

TEST_F(ClipboardGrid, CutEmptiesTheEditableSelectedCells)
{
    grid.SetItemState(2, 2, grid.GetItemState(2, 2) | gvis::ReadOnly);
    grid.SetSelectedRange(1, 1, 2, 2);
    EXPECT_TRUE(grid.CanCut());
    grid.OnEditCut();
    EXPECT_EQ(window.clipboard, "1,1\t1,2\n2,1\t2,2");
    EXPECT_EQ(grid.GetItemText(1, 1), "");
    EXPECT_EQ(grid.GetItemText(2, 1), "");
    EXPECT_EQ(grid.GetItemText(2, 2), "2,2");

    // Not editable: cut and paste are refused, copy still works.
    grid.SetEditable(false);
    grid.SetFocusCell(3, 3);
    EXPECT_FALSE(grid.CanCut());
    EXPECT_FALSE(grid.CanPaste());
    EXPECT_TRUE(grid.CanCopy());
}

TEST_F(ClipboardGrid, ABlockPastedOverALargerSelectionChangesItsOwnCellsFromTheSelectionsTopLeft)
{
    // Rows 1 to 3 (or 1 to 5) of column 2 selected from the bottom up, so the focus stands on the last row.
    for (const int last : { 3, 5 }) {
        test::fillTexts(grid);
        grid.SetSelectedRange(1, 2, last, 2);
        grid.SetFocusCell(last, 2);
        window.clipboard = "7000\n8000";
        log.entries.clear();
        grid.OnEditPaste();
        SCOPED_TRACE(last);
        EXPECT_EQ(grid.GetItemText(1, 2), "7000");
        EXPECT_EQ(grid.GetItemText(2, 2), "8000");
        for (int r = 3; r <= 5; ++r)
            EXPECT_EQ(grid.GetItemText(r, 2), std::to_string(r) + ",2") << "row " << r;
        // The owner hears of each cell, then of the block's end while the block is still current, then
        // of the focus taken to where the block began.
        ASSERT_EQ(log.entries.size(), 7u);
        EXPECT_EQ(log.entries[4], (test::NotificationLog::Entry { gvn::EndBlockEdit, 1, 2 }));
        EXPECT_EQ(log.entries[5], (test::NotificationLog::Entry { gvn::SelChanging, last, 2 }));
        EXPECT_EQ(log.entries[6], (test::NotificationLog::Entry { gvn::SelChanged, 1, 2 }));
        EXPECT_EQ(grid.GetFocusCell(), CellId(1, 2));
    }
    // A focus outside the selection is where the block goes, as before.
    test::fillTexts(grid);
    grid.SetSelectedRange(1, 1, 2, 1);
    grid.SetFocusCell(4, 3);
    grid.OnEditPaste();
    EXPECT_EQ(grid.GetItemText(4, 3), "7000");
    EXPECT_EQ(grid.GetItemText(1, 1), "1,1");
}
