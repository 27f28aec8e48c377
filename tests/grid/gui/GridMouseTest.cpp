/*
 * Drives the Qt grid widget with mouse, key, drag and drop events sent straight to its viewport,
 * and then checks the CGridCtrl model: the selection, the focus cell, column widths, the in-place
 * editor, the title tip, the clipboard and where a paste lands. The GridDialog fixture builds a
 * shown window holding a 30 x 6 editable grid with known texts. Its helpers turn a cell into the
 * viewport point at its centre through GetCellRect, so every event hits a known cell. Each test
 * builds its own dialog, but the application clipboard and the static drag hook are shared between
 * tests. Some tests save screenshots into the current directory.
 */
#include "grid/CInPlaceEdit.h"
#include "grid/CTitleTip.h"
#include "grid/GridWidget.h"
#include "grid/text/CellBlock.h"
#include "support/gui/EventWait.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kzev;

namespace {

/** A dialog with one editable grid of 30 x 6 cells under one heading row and column. */
class GridDialog {
public:
    // Builds the window, fills the grid, then shows, activates and focuses it so keys sent to the
    // widget reach the grid; the final processEvents lets the show finish before the tests ask for
    // cell rectangles.
    GridDialog()
    {
        window.setWindowTitle(QStringLiteral("Soustava svítidel – souřadnice"));
        auto* layout = new QVBoxLayout(&window);
        widget = new GridWidget(&window);
        layout->addWidget(widget);
        // At 460 x 260 only some of the 30 rows fit, which the scrolling test depends on when it
        // asserts that the vertical scroll bar is shown.
        window.resize(460, 260);
        CGridCtrl& model = grid();
        model.SetRowCount(30);
        model.SetColumnCount(6);
        model.SetFixedRowCount(1);
        model.SetFixedColumnCount(1);
        model.SetEditable(true);
        model.SetItemText(0, 0, "Č.");
        const char* headings[] = {"X [m]", "Y [m]", "Z [m]", "Natočení [°]", "Svítidlo"};
        for (int col = 1; col < 6; ++col)
            model.SetItemText(0, col, headings[col - 1]);
        for (int row = 1; row < 30; ++row) {
            model.SetItemText(row, 0, std::to_string(row));
            // Column 1 holds "row,25" and column 2 holds "2*row,5": row 3 gives "3,25" and "6,5".
            // The expected texts in the tests, such as "6,5" at (3, 2) and the copied block
            // "1,25\t2,5\n2,25\t4,5", follow from these two lines.
            model.SetItemText(row, 1, std::to_string(row) + ",25");
            model.SetItemText(row, 2, std::to_string(2 * row) + ",5");
            model.SetItemText(row, 3, "2,8");
            model.SetItemText(row, 4, "0");
            model.SetItemText(row, 5, "MODUS LLX 236 AL");
        }
        // Data columns start 70 pixels wide; the border test relies on column 1 staying at 70 and
        // on the fitted column 5 growing past it.
        for (int col = 0; col < 6; ++col)
            model.SetColumnWidth(col, col == 0 ? 40 : 70);
        window.show();
        QApplication::setActiveWindow(&window);
        widget->setFocus();
        QApplication::processEvents();
    }

    // The model lives inside the widget; the tests drive it through events and read the results
    // back from it.
    CGridCtrl& grid() { return widget->grid(); }
    QWidget* viewport() { return widget->viewport(); }

    /** The centre of a cell in viewport coordinates. */
    QPoint centre(int row, int col)
    {
        // A cell without a rectangle fails the test through EXPECT_TRUE, but a point is still
        // returned from whatever rect holds.
        GridRect rect;
        EXPECT_TRUE(grid().GetCellRect(row, col, rect));
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // button is the button that changed and held is the set of buttons down after the event.
    // sendEvent delivers synchronously, so the grid's reaction can be checked as soon as the call
    // returns.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, at, viewport()->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(viewport(), &event);
    }
    void press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    // A move with the left button held is a drag; the same move with no button held is only a
    // hover.
    void dragTo(QPoint at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void hover(QPoint at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void release(QPoint at) { mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // Press and release at the same point with no pause between them.
    void click(QPoint at)
    {
        press(at);
        release(at);
    }

    QWidget window;
    GridWidget* widget = nullptr;
};

// Sends a press and a release without modifiers; text is the character the key produces.
void key(QWidget* target, int code, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

void type(QWidget* target, const QString& text)
{
    // Key code 0 with a text makes each character count only by its text, as typed characters do.
    for (const QChar c : text)
        key(target, 0, QString(c));
}


} // namespace

// The selection is the rectangle between the pressed cell and the last cell dragged over: rows 2
// to 4 by columns 2 to 3, so 3 x 2 = 6 cells, and the focus ends on the last cell, (4, 3).
TEST(GridMouse, DraggingOverCellsSelectsTheirRectangle)
{
    GridDialog dialog;
    dialog.press(dialog.centre(2, 2));
    dialog.dragTo(dialog.centre(3, 3));
    dialog.dragTo(dialog.centre(4, 3));
    dialog.release(dialog.centre(4, 3));

    EXPECT_EQ(dialog.grid().GetSelectedCellRange(), (CellRange{2, 2, 4, 3}));
    EXPECT_EQ(dialog.grid().GetSelectedCount(), 6);
    EXPECT_EQ(dialog.grid().GetFocusCell(), CellId(4, 3));

    // A click on a column heading selects the column.
    dialog.click(dialog.centre(0, 5));
    // Rows 1 to 29 only: the fixed heading row 0 is not part of the column's selection.
    EXPECT_EQ(dialog.grid().GetSelectedCellRange(), (CellRange{1, 5, 29, 5}));
}

// The border is the right edge of column 2's heading, at y 5 inside the fixed row. Hovering there
// switches the mouse mode and the cursor, a drag shows the tracking line, and the release sets the
// width.
TEST(GridMouse, ColumnBorderIsDraggedAndDoubleClickedToFit)
{
    GridDialog dialog;
    CGridCtrl& grid = dialog.grid();
    GridRect heading;
    ASSERT_TRUE(grid.GetCellRect(0, 2, heading));
    const QPoint border(heading.right, 5);

    dialog.hover(border);
    EXPECT_EQ(grid.GetMouseMode(), mouse::OverColDivide);
    EXPECT_EQ(dialog.viewport()->cursor().shape(), Qt::SizeHorCursor);
    dialog.press(border);
    dialog.dragTo(border + QPoint(20, 0));
    EXPECT_FALSE(grid.GetTrackingLine().isEmpty());
    // Released at the column's left edge plus 110, so the new width is 110, measured from the
    // column's start and not from the press point.
    dialog.release(QPoint(heading.left + 110, 5));
    EXPECT_EQ(grid.GetColumnWidth(2), 110);
    EXPECT_TRUE(grid.GetTrackingLine().isEmpty());
    EXPECT_EQ(grid.GetColumnWidth(1), 70);

    // Dragged left of the column's start, the column is hidden, not given a negative width.
    ASSERT_TRUE(grid.GetCellRect(0, 3, heading));
    dialog.hover(QPoint(heading.right, 5));
    dialog.press(QPoint(heading.right, 5));
    // A release 30 pixels left of the column's start ends with a width of 0.
    dialog.release(QPoint(heading.left - 30, 5));
    EXPECT_EQ(grid.GetColumnWidth(3), 0);

    // A double click on the border right of "Svítidlo" fits the column to its longest text.
    ASSERT_TRUE(grid.GetCellRect(0, 5, heading));
    const QPoint last(heading.right, 5);
    dialog.hover(last);
    // The double click is followed by its release, as a real one would be. The fitted width equals
    // the measured extent of row 1's text, which every data row of column 5 shares.
    dialog.mouse(QEvent::MouseButtonDblClick, last, Qt::LeftButton, Qt::LeftButton);
    dialog.release(last);
    const int fitted = grid.GetColumnWidth(5);
    EXPECT_EQ(fitted, grid.GetCellExtent(1, 5, grid.GetTextMeasure()).cx);
    EXPECT_GT(fitted, 70);
}

TEST(GridMouse, CellIsEditedInPlaceAndEscapeCancels)
{
    GridDialog dialog;
    CGridCtrl& grid = dialog.grid();
    // Clears the modified flags left by the texts the constructor set, so the checks below see
    // only what editing changes.
    grid.SetModified(false);

    // The first click makes the cell current, the second opens the editor on it.
    dialog.click(dialog.centre(3, 2));
    ASSERT_EQ(grid.GetFocusCell(), CellId(3, 2));
    EXPECT_EQ(dialog.widget->inPlaceEditor(), nullptr);
    dialog.click(dialog.centre(3, 2));
    CInPlaceEdit* editor = dialog.widget->inPlaceEditor();
    ASSERT_NE(editor, nullptr);
    // The editor opens on the cell's text, "6,5" (2 x 3 followed by ",5"), and the typed "77" goes
    // after it.
    EXPECT_EQ(editor->text(), QStringLiteral("6,5"));
    EXPECT_TRUE(grid.IsItemEditing(3, 2));

    type(editor, QStringLiteral("77"));
    EXPECT_EQ(editor->text(), QStringLiteral("6,577"));
    // Escape throws the edit away: the text stays "6,5" and the cell is not marked modified.
    key(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(dialog.widget->inPlaceEditor(), nullptr);
    EXPECT_EQ(grid.GetItemText(3, 2), "6,5");
    EXPECT_FALSE(grid.GetModified(3, 2));
    EXPECT_FALSE(grid.IsItemEditing(3, 2));

    // Typing on the current cell replaces its text; Enter keeps it.
    key(dialog.widget, Qt::Key_7, QStringLiteral("7"));
    editor = dialog.widget->inPlaceEditor();
    ASSERT_NE(editor, nullptr);
    type(editor, QStringLiteral(",5"));
    key(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetItemText(3, 2), "7,5");
    EXPECT_TRUE(grid.GetModified(3, 2));

    // Opened by F2, the arrows move the caret; Ctrl with an arrow ends the edit. Typing widens the editor.
    key(dialog.widget, Qt::Key_F2);
    editor = dialog.widget->inPlaceEditor();
    ASSERT_NE(editor, nullptr);
    const int cellWidth = editor->width();
    key(editor, Qt::Key_Left);
    EXPECT_EQ(dialog.widget->inPlaceEditor(), editor);
    EXPECT_EQ(editor->cursorPosition(), 2);
    type(editor, QStringLiteral(" a text far longer than the cell is wide"));
    EXPECT_GT(editor->width(), cellWidth);
    // The wider editor still ends inside the viewport.
    EXPECT_LE(editor->geometry().right(), dialog.viewport()->width());
    QKeyEvent ctrlRight(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    QApplication::sendEvent(editor, &ctrlRight);
    QApplication::processEvents();
    // Ctrl+Right stores the text, moves the focus to the next column and opens an editor there,
    // which the assertion below expects and Escape then closes.
    EXPECT_EQ(grid.GetFocusCell(), CellId(3, 3));
    EXPECT_EQ(grid.GetItemText(3, 2), "7, a text far longer than the cell is wide5");
    editor = dialog.widget->inPlaceEditor();
    ASSERT_NE(editor, nullptr);
    key(editor, Qt::Key_Escape);
    QApplication::processEvents();
    // Puts the focus back on (3, 2) so F2 edits that cell again.
    dialog.click(dialog.centre(3, 2));

    // Tab ends the edit and goes on editing the next cell with its text selected.
    key(dialog.widget, Qt::Key_F2);
    editor = dialog.widget->inPlaceEditor();
    ASSERT_NE(editor, nullptr);
    key(editor, Qt::Key_Tab);
    QApplication::processEvents();
    editor = dialog.widget->inPlaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(grid.GetFocusCell(), CellId(3, 3));
    // The editor opened by Tab on (3, 3) has that cell's whole text, "2,8", selected.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("2,8"));
    key(editor, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST(GridMouse, AnyPrintableFirstCharacterOpensTheEditorWithIt)
{
    // The characters whose codes are those of PageUp ... Down among them.
    for (const QString& typed : { QStringLiteral("(5"), QStringLiteral("!1"), QStringLiteral("\"x"),
             QStringLiteral("#2"), QStringLiteral("$3"), QStringLiteral("%4"), QStringLiteral("&6"),
             QStringLiteral("'7"), QStringLiteral("a(") }) {
        // A fresh dialog for each string keeps texts and editors from one case out of the next.
        SCOPED_TRACE(typed.toStdString());
        GridDialog dialog;
        dialog.click(dialog.centre(3, 2));
        ASSERT_EQ(dialog.grid().GetFocusCell(), CellId(3, 2));
        // Each key goes where the focus is: the first to the grid, the rest to the editor it opened.
        for (const QChar c : typed)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        ASSERT_NE(dialog.widget->inPlaceEditor(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The stored text is the whole typed string, so the first character reached the editor as
        // text and none of the later ones closed it.
        EXPECT_EQ(dialog.grid().GetItemText(3, 2), typed.toStdString());
        EXPECT_EQ(dialog.grid().GetFocusCell().col, 2) << "no character moved the focus";
    }
}

TEST(GridMouse, HoldingTheButtonBelowTheGridScrollsAndExtendsTheSelection)
{
    GridDialog dialog;
    CGridCtrl& grid = dialog.grid();
    ASSERT_TRUE(grid.IsScrollBarShown(CGridCtrl::kVert));
    // A point in column 1, 30 pixels below the viewport's bottom edge.
    const QPoint below(dialog.centre(2, 1).x(), dialog.viewport()->height() + 30);
    dialog.press(dialog.centre(2, 1));
    // Holding the button outside the grid starts the scroll timer, which waitFor polls for until
    // the grid has scrolled.
    dialog.dragTo(below);
    // The timer's ticks scroll one row each; a loaded machine may deliver them late.
    EXPECT_TRUE(kzev::test::waitFor([&grid] { return grid.GetScrollPos32(CGridCtrl::kVert) > 0; }));
    // Position and selection are read before the release, while the selection still follows the
    // scrolling.
    const int scrolled = grid.GetScrollPos32(CGridCtrl::kVert);
    const CellRange range = grid.GetSelectedCellRange();
    dialog.release(below);

    EXPECT_GT(scrolled, 0);
    // The widget's scroll bar shows the grid's own scroll position.
    EXPECT_EQ(dialog.widget->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(range.minRow, 2);
    // The selection stays anchored at row 2 in column 1 and reaches below the top visible row, so
    // it grew with the scrolling.
    EXPECT_GT(range.maxRow, grid.GetVisibleNonFixedCellRange().minRow);
    EXPECT_EQ(range.minCol, 1);
    EXPECT_EQ(range.maxCol, 1);

    // The timer stops with the release: ticks it would have sent find nothing more to scroll.
    QTest::qWait(100);
    EXPECT_EQ(grid.GetScrollPos32(CGridCtrl::kVert), scrolled);
}

TEST(GridMouse, SelectedBlockIsDraggedToAnotherPlace)
{
    GridDialog dialog;
    CGridCtrl& grid = dialog.grid();
    // With drag and drop on, a press inside the selection and a short move start a drag of the
    // block instead of a new selection.
    grid.EnableDragAndDrop(true);
    dialog.press(dialog.centre(1, 1));
    dialog.dragTo(dialog.centre(2, 2));
    dialog.release(dialog.centre(2, 2));
    ASSERT_EQ(grid.GetSelectedCellRange(), (CellRange{1, 1, 2, 2}));

    // The desktop's drag loop is played by events sent to the grid, as they would arrive
    // while the pointer moves over it with the dragged text and lets go at row 5, column 3.
    const QPoint target = dialog.centre(5, 3);
    // setDragLoop replaces the desktop's drag loop with this lambda. It enters at the block, moves
    // over (5, 3), checks the cell under the pointer and its drop highlight, and drops only if the
    // move was accepted, returning the action the drop chose.
    GridWidget::setDragLoop([&](QDrag& drag) {
        QDragEnterEvent enter(dialog.centre(2, 2), Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(dialog.viewport(), &enter);
        QDragMoveEvent over(target, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.viewport(), &over);
        EXPECT_EQ(grid.GetLastDragOverCell(), CellId(5, 3));
        EXPECT_TRUE((grid.GetItemState(5, 3) & gvis::DropHilited) != 0);
        if (!over.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(target, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.viewport(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    });
    dialog.press(dialog.centre(1, 1));
    // A move of 8 by 4 pixels from the press starts the drag.
    dialog.dragTo(dialog.centre(1, 1) + QPoint(8, 4));
    // The hook is static, so it is cleared here to keep it away from later tests.
    GridWidget::setDragLoop({});
    dialog.release(target);

    // The block's top left cell lands on the drop cell: (1, 1) "1,25" goes to (5, 3), (1, 2) "2,5"
    // to (5, 4), (2, 1) "2,25" to (6, 3) and (2, 2) "4,5" to (6, 4).
    EXPECT_EQ(grid.GetItemText(5, 3), "1,25");
    EXPECT_EQ(grid.GetItemText(5, 4), "2,5");
    EXPECT_EQ(grid.GetItemText(6, 3), "2,25");
    EXPECT_EQ(grid.GetItemText(6, 4), "4,5");
    // Moved, not copied: the source cells are empty.
    EXPECT_EQ(grid.GetItemText(1, 1), "");
    EXPECT_EQ(grid.GetItemText(2, 2), "");
    // The drop highlight is cleared once the drop is over.
    EXPECT_FALSE((grid.GetItemState(5, 3) & gvis::DropHilited) != 0);
}

TEST(GridMouse, ScreenshotShowsTheEditorAndTheTitleTip)
{
    GridDialog dialog;
    CGridCtrl& grid = dialog.grid();
    // A text far too long for a 70 pixel column, so the cell shows it cut off.
    grid.SetItemText(4, 5, "MODUS LLX 236 AL s mřížkou, bílý lak, elektronický předřadník");
    dialog.click(dialog.centre(2, 3));
    // Leaves an editor open on (2, 3) holding "3,15" so the screenshot shows it beside the tip.
    key(dialog.widget, Qt::Key_3, QStringLiteral("3"));
    CInPlaceEdit* editor = dialog.widget->inPlaceEditor();
    ASSERT_NE(editor, nullptr);
    type(editor, QStringLiteral(",15"));

    // Resting on a cut-off text shows the tip; a text that fits shows none.
    dialog.hover(dialog.centre(5, 2));
    // Cell (5, 2) holds "10,5", which fits, so either no tip exists yet or it is hidden.
    EXPECT_TRUE(dialog.widget->titleTip() == nullptr || !dialog.widget->titleTip()->isVisible());
    dialog.hover(dialog.centre(4, 5));
    CTitleTip* tip = dialog.widget->titleTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_TRUE(tip->shownText().contains(QStringLiteral("elektronický předřadník")));

    QApplication::processEvents();
    // The tip is a window of its own and may reach past the dialog: both go on one picture.
    const QRect dialogArea(dialog.window.mapToGlobal(QPoint(0, 0)), dialog.window.size());
    const QRect tipArea(tip->mapToGlobal(QPoint(0, 0)), tip->size());
    // The picture covers both windows; the grey fill shows wherever neither covers it, and each
    // grab is painted at its offset from the area's top left.
    const QRect area = dialogArea.united(tipArea);
    QPixmap picture(area.size());
    picture.fill(QColor(90, 90, 90));
    {
        QPainter painter(&picture);
        painter.drawPixmap(dialogArea.topLeft() - area.topLeft(), dialog.window.grab());
        painter.drawPixmap(tipArea.topLeft() - area.topLeft(), tip->grab());
    }
    const QString path = QDir::current().filePath(QStringLiteral("grid_editor_tip.png"));
    EXPECT_TRUE(picture.save(path));

    // Moving off the cell hides the tip.
    dialog.hover(dialog.centre(1, 1));
    // Moving off the cell hides the tip; Escape then closes the editor left open above.
    EXPECT_FALSE(tip->isVisible());
    key(editor, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST(GridMouse, KeysAndTheContextMenuCopyAndPasteThroughTheClipboard)
{
    GridDialog dialog;
    CGridCtrl& grid = dialog.grid();
    dialog.press(dialog.centre(1, 1));
    dialog.dragTo(dialog.centre(2, 2));
    dialog.release(dialog.centre(2, 2));

    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(dialog.widget, &copy);
    // Columns are separated by tabs and rows by newlines, in the order of the selected block.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1,25\t2,5\n2,25\t4,5"));

    // The menu's commands follow their update handlers: nothing to paste onto a read-only cell.
    dialog.click(dialog.centre(7, 4));
    // Read-only is set after the click, so the focus cell (7, 4) stays editable and paste is
    // offered.
    grid.SetItemState(8, 4, grid.GetItemState(8, 4) | gvis::ReadOnly);
    QMenu menu;
    dialog.widget->fillContextMenu(menu);
    const QList<QAction*> actions = menu.actions();
    // The tests pick commands by position: index 1 is copy and index 2 is paste.
    ASSERT_EQ(actions.size(), 7);
    EXPECT_TRUE(actions[2]->isEnabled()); // paste
    actions[2]->trigger();
    EXPECT_EQ(grid.GetItemText(7, 4), "1,25");
    EXPECT_EQ(grid.GetItemText(7, 5), "2,5");
    // The block is pasted from (7, 4) over rows 7 to 8 and columns 4 to 5, except the read-only
    // cell (8, 4), which keeps "0".
    EXPECT_EQ(grid.GetItemText(8, 4), "0");
    EXPECT_EQ(grid.GetItemText(8, 5), "4,5");

    dialog.click(dialog.centre(8, 4));
    QMenu readOnly;
    dialog.widget->fillContextMenu(readOnly);
    // With the focus on the read-only cell paste is disabled, while copy stays enabled.
    EXPECT_FALSE(readOnly.actions()[2]->isEnabled());
    EXPECT_TRUE(readOnly.actions()[1]->isEnabled()); // copy of the clicked cell
}

TEST(GridMouse, ABlockCopiedInOneWindowKeepsItsCellsTextsInAnother)
{
    GridDialog source;
    // Texts with a decimal point, so the two clipboard formats differ.
    source.grid().SetItemText(1, 1, "1.250");
    source.grid().SetItemText(1, 2, "2.500");
    source.press(source.centre(1, 1));
    source.dragTo(source.centre(2, 2));
    source.release(source.centre(2, 2));
    QTest::keyClick(source.widget, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // Other programs read the figures with the decimal comma; our cells go beside them.
    EXPECT_EQ(copied->text(), QStringLiteral("1,250\t2,500\n2,25\t4,5"));
    EXPECT_EQ(copied->data(QString::fromLatin1(kGridCellsFormat)), QByteArray("1.250\t2.500\n2,25\t4,5"));

    GridDialog target;
    target.window.move(source.window.geometry().topRight() + QPoint(20, 0));
    // Clicks column 1 of a row, pastes with Ctrl+V and returns the texts that landed in columns 1
    // and 2.
    const auto pasteAt = [&](int row) {
        target.click(target.centre(row, 1));
        QTest::keyClick(target.widget, Qt::Key_V, Qt::ControlModifier);
        return std::vector<std::string> { target.grid().GetItemText(row, 1), target.grid().GetItemText(row, 2) };
    };
    using Texts = std::vector<std::string>;
    // The target grid takes the cells' own texts, with their points, from kGridCellsFormat, and
    // the block's second row goes to row 4.
    EXPECT_EQ(pasteAt(3), (Texts { "1.250", "2.500" }));
    EXPECT_EQ(target.grid().GetItemText(4, 1), "2,25");

    // A block another Kzev copied: its cells come from the clipboard, not from this process's last copy.
    auto fromOther = std::make_unique<QMimeData>();
    fromOther->setText(QStringLiteral("1,02\t7,5"));
    fromOther->setData(QString::fromLatin1(kGridCellsFormat), QByteArray("1.02\t7.5"));
    // setMimeData takes ownership of the object, so the unique_ptr gives it up.
    QGuiApplication::clipboard()->setMimeData(fromOther.release());
    // When both formats are present, the cells format wins over the comma text.
    EXPECT_EQ(pasteAt(6), (Texts { "1.02", "7.5" }));

    // Text another program put there is pasted as it stands.
    QGuiApplication::clipboard()->setText(QStringLiteral("1,250\t2,501"));
    // Text without the cells format is pasted unchanged, commas included.
    EXPECT_EQ(pasteAt(8), (Texts { "1,250", "2,501" }));

    QApplication::processEvents();
    EXPECT_TRUE(target.window.grab().save(QDir::current().filePath(QStringLiteral("grid_clipboard_pasted.png"))));
}

TEST(GridMouse, ABlockPastedAfterAClickInsideItLandsFromTheClickedCell)
{
    GridDialog dialog;
    CGridCtrl& grid = dialog.grid();
    // A snapshot of every cell's text, fixed cells included, so a paste can be compared against
    // the whole grid.
    const auto texts = [&grid] {
        std::vector<std::vector<std::string>> all;
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            all.emplace_back();
            for (int col = 0; col < grid.GetColumnCount(); ++col)
                all.back().push_back(grid.GetItemText(row, col));
        }
        return all;
    };
    // Rows 2 and 3 of columns 1 and 2 chosen with a click and a Shift+click, copied.
    QTest::mouseClick(dialog.viewport(), Qt::LeftButton, {}, dialog.centre(2, 1));
    QTest::mouseClick(dialog.viewport(), Qt::LeftButton, Qt::ShiftModifier, dialog.centre(3, 2));
    QTest::keyClick(dialog.widget, Qt::Key_C, Qt::ControlModifier);
    const std::vector<std::vector<std::string>> before = texts();
    std::vector<std::vector<std::string>> expected = before;
    // The copied block moved one column to the right: (2, 2) expects the old (2, 1) and (2, 3) the
    // old (2, 2), in both rows.
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k)
            expected[2 + r][2 + k] = before[2 + r][1 + k];

    // A click on the block's upper right cell, then Ctrl+V: the block starts there, as the selection shows.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(dialog.viewport(), Qt::LeftButton, {}, dialog.centre(2, 2));
    EXPECT_EQ(grid.GetFocusCell(), CellId(2, 2));
    // The click leaves one selected cell, inside the copied block, and the paste starts from it.
    EXPECT_EQ(grid.GetSelectedCellRange(), (CellRange{2, 2, 2, 2}));
    QTest::keyClick(dialog.widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(texts(), expected);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.window.grab().save(QDir::current().filePath(QStringLiteral("grid_pasted_at_click.png"))));

    // Chosen from the menu of a right click outside the selection, it lands at the cell clicked.
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k)
            expected[6 + r][3 + k] = before[2 + r][1 + k];
    QTimer menuWatch;
    // The right click's menu runs inside the click, so this timer, polling every 10 ms, finds the
    // popup, clicks its enabled action whose text starts with "Vložit" and closes the menu if it
    // is still open.
    QObject::connect(&menuWatch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        menuWatch.stop();
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QStringLiteral("Vložit")) && action->isEnabled())
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        if (menu->isVisible())
            menu->close();
    });
    menuWatch.start(10);
    QTest::mouseClick(dialog.viewport(), Qt::RightButton, {}, dialog.centre(6, 3));
    // The right click outside the selection moves the focus there, and the paste starts from that
    // cell.
    EXPECT_EQ(grid.GetFocusCell(), CellId(6, 3));
    EXPECT_EQ(texts(), expected);
}

TEST(GridMouse, ABlockPastedAfterOtherWaysOfChoosingLandsWhereTheUserChose)
{
    // Each case gives how the target is chosen, how many times Ctrl+V is pressed and the cell
    // where the block must start.
    struct Case {
        const char* name;
        std::function<void(GridDialog&)> choose;
        int pastes;
        CellId start;
    };
    const auto ctrlV = [](GridDialog& d) { QTest::keyClick(d.widget, Qt::Key_V, Qt::ControlModifier); };
    // A click on the first cell and a Shift+press on the second select the rectangle between them.
    const auto block = [](GridDialog& d, CellId from, CellId to) {
        d.click(d.centre(from.row, from.col));
        d.press(d.centre(to.row, to.col), Qt::ShiftModifier);
        d.release(d.centre(to.row, to.col));
    };
    const std::vector<Case> cases{
        {"a block chosen, pasted twice", [&](GridDialog& d) { block(d, {5, 3}, {6, 4}); }, 2, {5, 3}},
        {"Shift+arrows, then a click inside",
            [&](GridDialog& d) {
                d.click(d.centre(5, 3));
                QTest::keyClick(d.widget, Qt::Key_Down, Qt::ShiftModifier);
                QTest::keyClick(d.widget, Qt::Key_Right, Qt::ShiftModifier);
                d.click(d.centre(6, 3));
            },
            1, {6, 3}},
        {"a drag from the focus cell over a block",
            [&](GridDialog& d) {
                block(d, {2, 1}, {6, 4});
                d.press(d.centre(6, 4));
                d.dragTo(d.centre(5, 4));
                d.dragTo(d.centre(5, 3));
                d.release(d.centre(5, 3));
            },
            1, {5, 3}},
        {"a cell added with Ctrl+click",
            [&](GridDialog& d) {
                d.click(d.centre(5, 3));
                d.press(d.centre(7, 4), Qt::ControlModifier);
                d.release(d.centre(7, 4));
            },
            1, {5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridDialog dialog;
        CGridCtrl& grid = dialog.grid();
        const auto texts = [&grid] {
            // One row of texts for each grid row, fixed rows included.
            std::vector<std::vector<std::string>> all(static_cast<std::size_t>(grid.GetRowCount()));
            for (int row = 0; row < grid.GetRowCount(); ++row)
                for (int col = 0; col < grid.GetColumnCount(); ++col)
                    all[static_cast<std::size_t>(row)].push_back(grid.GetItemText(row, col));
            return all;
        };
        // The block of rows 2 and 3, columns 1 and 2, copied.
        block(dialog, {2, 1}, {3, 2});
        QTest::keyClick(dialog.widget, Qt::Key_C, Qt::ControlModifier);
        const std::vector<std::vector<std::string>> before = texts();
        std::vector<std::vector<std::string>> expected = before;
        // Whatever the case, the 2 x 2 block from rows 2 to 3 and columns 1 to 2 is expected at
        // its start cell.
        for (std::size_t r = 0; r < 2; ++r)
            for (std::size_t k = 0; k < 2; ++k)
                expected[static_cast<std::size_t>(c.start.row) + r][static_cast<std::size_t>(c.start.col) + k] =
                    before[2 + r][1 + k];

        c.choose(dialog);
        for (int n = 0; n < c.pastes; ++n)
            ctrlV(dialog);
        EXPECT_EQ(texts(), expected);
    }
}

TEST(GridMouse, APressWhoseReleaseWentToAMessageLeavesThePointerAndTheKeysFree)
{
    // A press that ends an edit can raise a message; the release then goes to the message, not the grid.
    GridDialog dialog;
    CGridCtrl& grid = dialog.grid();
    // A press with no release, as when the release goes to a message box.
    dialog.press(dialog.centre(5, 3));
    // A move with no button held must not extend the selection from the pressed cell.
    dialog.hover(dialog.centre(7, 4));
    EXPECT_EQ(grid.GetSelectedCellRange(), (CellRange{5, 3, 5, 3}));
    EXPECT_EQ(grid.GetFocusCell(), CellId(5, 3));
    // Shift+Down extends from (5, 3) to (6, 3) and moves the focus there, so the key 7 opens the
    // editor on (6, 3).
    QTest::keyClick(dialog.widget, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetSelectedCellRange(), (CellRange{5, 3, 6, 3}));
    QTest::keyClick(dialog.widget, Qt::Key_7);
    EXPECT_TRUE(grid.IsItemEditing(6, 3));
}
