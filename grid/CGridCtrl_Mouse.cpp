// The pointer side of the grid: selecting by click and drag, resizing rows and columns by
// their borders, auto-sizing by a double click there, auto-scroll and the wheel.
#include "grid/CGridCtrl.h"

#include "grid/IGridWindow.h"

#include <algorithm>
#include <cstdlib>

using namespace kzev;

namespace {

// The rectangle is half-open: a point on the right or bottom edge is outside. With left 0 and
// right 100, x 100 does not count as inside.
bool contains(const GridRect& rect, GridPoint point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

// Gives the point relative to the cell's top-left corner. With origin (40,20) and point (55,27)
// the result is (15,7). An unknown origin gives {}.
GridPoint CGridCtrl::GetPointClicked(int row, int col, GridPoint point) const
{
    GridPoint origin;
    if (!GetCellOrigin(row, col, origin))
        return {};
    return {point.x - origin.x, point.y - origin.y};
}

// An empty rectangle hides the line. OnLButtonUp passes {} for this.
void CGridCtrl::MoveTrackingLine(GridRect line)
{
    // The line is painted over the cells; both its old and its new place are repainted.
    if (m_pWindow != nullptr && !m_trackLine.isEmpty())
        m_pWindow->invalidateRect(m_trackLine);
    m_trackLine = line;
    if (m_pWindow != nullptr && !m_trackLine.isEmpty())
        m_pWindow->invalidateRect(m_trackLine);
}

// ---- move ---------------------------------------------------------------------------------

void CGridCtrl::OnMouseMove(KeyModifiers, GridPoint point)
{
    const GridRect client = GetClientRect();
    // Only a drag may follow the pointer outside the client area.
    if (m_MouseMode != mouse::Dragging && !contains(client, point))
        return;

    // A button is held and a press mode is active. What happens depends on the mode chosen in
    // OnLButtonDown.
    if (m_bLMouseButtonDown && m_MouseMode != mouse::Nothing) {
        // Where nothing can be dragged, a press on the focus cell that moves is no edit: it selects
        // from that cell as a press on any other cell does, and leaves neither selection nor focus empty.
        if (m_MouseMode == mouse::PrepareEdit && !m_bAllowDragAndDrop) {
            m_PrevSelectedCellMap.clear();
            // The same modes and the same timer as a plain press in OnLButtonDown, started from
            // the press cell.
            m_MouseMode = m_bListMode ? mouse::SelectRow : mouse::SelectCells;
            OnSelecting(m_LeftClickDownCell);
            if (m_pWindow != nullptr)
                m_nTimerID = m_pWindow->startTimer(kAutoScrollTimer, m_nAutoScrollInterval);
        }
        if (IsValid(m_LeftClickDownCell)) {
            switch (m_MouseMode) {
            case mouse::SelectAll:
                break;
            case mouse::SelectCol:
            case mouse::SelectRow:
            case mouse::SelectCells: {
                const CellId cell = GetCellFromPt(point, true);
                if (!IsValid(cell))
                    return;
                // Moving inside the current cell changes nothing. The focus follows only into body
                // cells, unless whole rows or columns are being selected.
                if (!(cell == m_idCurrentCell)) {
                    OnSelecting(cell);
                    if ((cell.row >= m_nFixedRows && cell.col >= m_nFixedCols) || m_MouseMode == mouse::SelectCol
                        || m_MouseMode == mouse::SelectRow)
                        SetFocusCell(cell);
                }
                break;
            }
            case mouse::SizingRow:
                // The line is 2 pixels thick and can't rise above the row's start. With
                // m_resizeStart 80 and pointer y 60, it covers 80 to 82.
                MoveTrackingLine({0, std::max(point.y, m_resizeStart), client.right, std::max(point.y, m_resizeStart) + 2});
                break;
            case mouse::SizingCol:
                MoveTrackingLine({std::max(point.x, m_resizeStart), 0, std::max(point.x, m_resizeStart) + 2, client.bottom});
                break;
            // Moving after a press on the focus cell or a selected cell starts a drag. PrepareEdit
            // reaches this case only when dragging is allowed, because the block above converts it
            // otherwise.
            case mouse::PrepareEdit:
            case mouse::PrepareDrag:
                m_MouseMode = mouse::PrepareDrag;
                OnBeginDrag();
                break;
            default:
                break;
            }
        }
        m_LastMousePoint = point;
        return;
    }

    // No button held: the cursor follows the borders.
    const int before = m_MouseMode;
    if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
        m_MouseMode = mouse::OverColDivide;
        if (before != m_MouseMode && m_pWindow != nullptr)
            m_pWindow->setCursorShape(GridCursor::SizeWE);
    } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
        m_MouseMode = mouse::OverRowDivide;
        if (before != m_MouseMode && m_pWindow != nullptr)
            m_pWindow->setCursorShape(GridCursor::SizeNS);
    } else if (m_MouseMode != mouse::Nothing) {
        m_MouseMode = mouse::Nothing;
        if (m_pWindow != nullptr)
            m_pWindow->setCursorShape(GridCursor::Arrow);
    }
    // Over a border, hover handling and title tips are skipped.
    if (m_MouseMode != mouse::Nothing) {
        m_LastMousePoint = point;
        return;
    }

    // In virtual mode without title tips, no cell is asked about hover at all.
    if (!(m_bVirtualMode && !m_bTitleTips)) {
        const CellId id = GetCellFromPt(point, true);
        CGridCellBase* cell = GetCell(id.row, id.col);
        if (cell != nullptr)
            cell->OnMouseOver();
        GridRect rect;
        if (m_bTitleTips && cell != nullptr && m_pWindow != nullptr && !cell->GetTipText().empty()
            && !cell->IsEditing() && GetCellRect(id.row, id.col, rect)) {
            TitleTipRequest tip;
            // Both rectangles are widened by one pixel to the right and at the bottom. A cell at
            // (10,10,50,30) gives the hover rectangle (10,10,51,31).
            tip.hoverRect = {rect.left, rect.top, rect.right + 1, rect.bottom + 1};
            GridRect textRect = rect;
            // No tip is shown unless the cell supplies a text rectangle.
            if (cell->GetTipTextRect(textRect)) {
                tip.titleRect = {textRect.left, textRect.top, textRect.right + 1, textRect.bottom + 1};
                tip.text = cell->GetTipText();
                if (const GridFont* font = cell->GetFont())
                    tip.font = *font;
                tip.textClr = m_crTTipFgClr;
                tip.backClr = m_crTTipBackClr;
                m_pWindow->showTitleTip(tip);
            }
        }
    }
    m_LastMousePoint = point;
}

// ---- press --------------------------------------------------------------------------------

int CGridCtrl::ResizedLine(bool column, GridPoint point) const
{
    // Finds which row or column a border press resizes, starting from the line that was clicked. A
    // press within m_nResizeCaptureRange of the line's start belongs to the line before it. With
    // margin 3 and x two pixels into column 5, column 4 is resized.
    const int margin = m_nResizeCaptureRange;
    const auto size = [&](int index) { return column ? GetColumnWidth(index) : GetRowHeight(index); };
    const CellId down = m_LeftClickDownCell;
    int index = column ? down.col : down.row;
    const int last = (column ? m_nCols : m_nRows) - 1;
    GridRect visible;
    // Only the visible rectangle is used here; the returned range is not needed.
    static_cast<void>(GetVisibleNonFixedCellRange(&visible));
    // A last line too narrow to grab is taken at the end of the visible cells.
    if (size(last) < margin && std::abs((column ? point.x - visible.right : point.y - visible.bottom)) < margin)
        index = last;
    GridPoint start;
    const bool atStart = GetCellOrigin(column ? down.row : index, column ? index : down.col, start)
        && (column ? point.x - start.x : point.y - start.y) <= margin;
    // The narrow last line picked above keeps its own index even near its start.
    if (atStart && index > 0 && (index != last || size(last) >= margin))
        --index;
    // Unless hidden lines may be unhidden this way, the index steps back over zero-size lines, so
    // the drag resizes the visible line before them.
    if (!(column ? m_bHiddenColUnhide : m_bHiddenRowUnhide))
        while (index > 0 && size(index) == 0)
            --index;
    return index;
}

void CGridCtrl::OnLButtonDown(KeyModifiers modifiers, GridPoint point)
{
    if (m_pWindow != nullptr)
        m_pWindow->takeFocus();
    m_LeftClickDownPoint = point;
    m_bLMouseButtonDown = true;
    m_LeftClickDownCell = GetCellFromPt(point, true);
    if (!IsValid(m_LeftClickDownCell))
        return;

    // Shift keeps the existing anchor, or anchors at the current focus when there is none. Any
    // other press anchors at the pressed cell.
    if (modifiers.shift) {
        if (!IsValid(m_SelectionStartCell))
            m_SelectionStartCell = m_idCurrentCell;
    } else {
        m_SelectionStartCell = m_LeftClickDownCell;
    }

    // An open edit is closed before the cell sees the click.
    EndEditing();
    if (CGridCellBase* cell = GetCell(m_LeftClickDownCell.row, m_LeftClickDownCell.col))
        cell->OnClickDown(GetPointClicked(m_LeftClickDownCell.row, m_LeftClickDownCell.col, point));

    // A press on the focus cell changes no selection. On an editable cell the release starts
    // editing, and a move starts a drag.
    if (m_LeftClickDownCell == m_idCurrentCell) {
        if (IsCellEditable(m_LeftClickDownCell.row, m_LeftClickDownCell.col))
            m_MouseMode = mouse::PrepareEdit;
        return;
    }

    // A press on an unselected cell moves the focus into the body area. With one fixed row, a
    // press at (0,3) focuses (1,3). A press on a divider leaves the focus where it was.
    if (!IsCellSelected(m_LeftClickDownCell.row, m_LeftClickDownCell.col)) {
        if (m_MouseMode != mouse::OverColDivide && m_MouseMode != mouse::OverRowDivide) {
            SetFocusCell(-1, -1);
            // Without body cells there is no cell to focus.
            if (m_nRows > m_nFixedRows && m_nCols > m_nFixedCols)
                SetFocusCell(std::max(m_LeftClickDownCell.row, m_nFixedRows),
                    std::max(m_LeftClickDownCell.col, m_nFixedCols));
        }
    } else if (modifiers.ctrl) {
        // Ctrl on a selected cell takes it (or its rows) out of the selection.
        SetFocusCell(m_LeftClickDownCell);
        if (m_bListMode)
            SelectRows(m_LeftClickDownCell, true, false);
        else
            SelectCells(m_LeftClickDownCell, true, false);
        return;
    } else {
        // A press on a selected cell takes the focus as on any other cell: what is pasted, deleted
        // or typed next starts where the user clicked. Shift shrinks the selection there; only a
        // plain press may begin a drag.
        SetFocusCell(m_LeftClickDownCell);
        if (m_bAllowDragAndDrop && !modifiers.shift)
            m_MouseMode = mouse::PrepareDrag;
    }

    // No hover mode was set, so the border under the press point is checked here.
    if (m_MouseMode == mouse::Nothing) {
        if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
            m_MouseMode = mouse::OverColDivide;
            if (m_pWindow != nullptr)
                m_pWindow->setCursorShape(GridCursor::SizeWE);
        } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
            m_MouseMode = mouse::OverRowDivide;
            if (m_pWindow != nullptr)
                m_pWindow->setCursorShape(GridCursor::SizeNS);
        }
    }

    const GridRect client = GetClientRect();
    switch (m_MouseMode) {
    case mouse::OverColDivide: {
        m_MouseMode = mouse::SizingCol;
        // The grabbed line replaces the press cell's index, and m_resizeStart becomes that line's
        // start, or 0 when it is unknown.
        m_LeftClickDownCell.col = ResizedLine(true, point);
        GridPoint start;
        m_resizeStart = GetCellOrigin(m_LeftClickDownCell.row, m_LeftClickDownCell.col, start) ? start.x : 0;
        // The border can't be dragged left of the column's start.
        const int x = std::max(point.x, m_resizeStart);
        MoveTrackingLine({x, 0, x + 2, client.bottom});
        break;
    }
    case mouse::OverRowDivide: {
        m_MouseMode = mouse::SizingRow;
        m_LeftClickDownCell.row = ResizedLine(false, point);
        GridPoint start;
        m_resizeStart = GetCellOrigin(m_LeftClickDownCell.row, m_LeftClickDownCell.col, start) ? start.y : 0;
        const int y = std::max(point.y, m_resizeStart);
        MoveTrackingLine({0, y, client.right, y + 2});
        break;
    }
    // Whether this becomes a drag or a click is decided by the next move or the release.
    case mouse::PrepareDrag:
        break;
    default:
        // With Ctrl held the old selection is kept, so the new selection adds to it.
        m_PrevSelectedCellMap.clear();
        if (modifiers.ctrl)
            m_PrevSelectedCellMap = m_SelectedCellMap;
        // Presses on fixed rows or columns go to their handlers. Any other press starts a
        // selection, with auto-scroll.
        if (m_LeftClickDownCell.row < m_nFixedRows) {
            OnFixedRowClick(m_LeftClickDownCell);
        } else if (m_LeftClickDownCell.col < m_nFixedCols) {
            OnFixedColumnClick(m_LeftClickDownCell);
        } else {
            m_MouseMode = m_bListMode ? mouse::SelectRow : mouse::SelectCells;
            OnSelecting(m_LeftClickDownCell);
            if (m_pWindow != nullptr)
                m_nTimerID = m_pWindow->startTimer(kAutoScrollTimer, m_nAutoScrollInterval);
        }
        break;
    }
    m_LastMousePoint = point;
}

void CGridCtrl::OnFixedRowClick(CellId cell)
{
    if (!IsValid(cell))
        return;
    if (m_bSortOnClick) {
        // A click on the sorted column reverses the order, and any other column sorts ascending.
        // If column 2 is ascending, clicking it gives descending, and clicking column 3 gives
        // ascending.
        const bool ascending = cell.col == m_nSortColumn ? !m_bAscending : true;
        SortTextItems(cell.col, ascending);
        Refresh();
    }
    if (m_bFixedRowSelection) {
        // The corner cell selects everything, and any other heading selects its column.
        m_MouseMode = cell.col < m_nFixedCols ? mouse::SelectAll : mouse::SelectCol;
        OnSelecting(cell);
    }
}

void CGridCtrl::OnFixedColumnClick(CellId cell)
{
    if (!IsValid(cell) || !m_bFixedColumnSelection)
        return;
    // The corner cell selects everything, and any other fixed-column cell selects its row.
    m_MouseMode = cell.row < m_nFixedRows ? mouse::SelectAll : mouse::SelectRow;
    OnSelecting(cell);
}

// ---- release ------------------------------------------------------------------------------

void CGridCtrl::OnLButtonUp(KeyModifiers, GridPoint point)
{
    m_bLMouseButtonDown = false;
    // A release always stops auto-scroll.
    if (m_nTimerID != 0 && m_pWindow != nullptr)
        m_pWindow->killTimer(m_nTimerID);
    m_nTimerID = 0;

    const CellId focus = m_idCurrentCell;
    // The cell's OnClick goes to the focus cell, while the parent hears of the cell that was
    // pressed.
    const auto clickFocus = [&] {
        if (CGridCellBase* cell = GetCell(focus.row, focus.col))
            cell->OnClick(GetPointClicked(focus.row, focus.col, point));
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, gvn::Click);
    };

    switch (m_MouseMode) {
    // A release on the focus cell without a move opens the editor there.
    case mouse::PrepareEdit:
        m_MouseMode = mouse::Nothing;
        OnEditCell(focus.row, focus.col, GetPointClicked(focus.row, focus.col, point), EditStart::byKey(vk::LButton));
        break;
    // A press on a selected cell that never moved ends as a click, and the selected range is
    // reset.
    case mouse::PrepareDrag:
        clickFocus();
        ResetSelectedRange();
        break;
    case mouse::SizingCol:
    case mouse::SizingRow: {
        MoveTrackingLine({});
        const bool column = m_MouseMode == mouse::SizingCol;
        GridPoint start;
        // The size is applied only if the pointer moved. It runs from the line's start to the
        // release point, with a floor of 0 when hiding is allowed and 1 otherwise. With start.x
        // 100 and release x 95, the width becomes 1, or 0 if hiding is allowed.
        if (!(point == m_LeftClickDownPoint) && !(point == GridPoint{})
            && GetCellOrigin(m_LeftClickDownCell.row, m_LeftClickDownCell.col, start)) {
            const int minimum = (column ? m_bAllowColHide : m_bAllowRowHide) ? 0 : 1;
            if (column)
                SetColumnWidth(m_LeftClickDownCell.col, std::max(point.x - start.x, minimum));
            else
                SetRowHeight(m_LeftClickDownCell.row, std::max(point.y - start.y, minimum));
            // The scroll ranges depend on the line sizes, so they are reset before repainting.
            ResetScrollBars();
            Refresh();
        }
        break;
    }
    default:
        clickFocus();
        break;
    }

    // Every release ends the mouse mode and restores the arrow cursor. A command is posted only
    // when the press landed on a cell.
    m_MouseMode = mouse::Nothing;
    if (m_pWindow != nullptr) {
        m_pWindow->setCursorShape(GridCursor::Arrow);
        if (IsValid(m_LeftClickDownCell))
            m_pWindow->postCommand();
    }
}

void CGridCtrl::OnLButtonDblClk(KeyModifiers, GridPoint point)
{
    const CellId cell = GetCellFromPt(point, true);
    if (!IsValid(cell))
        return;
    const int margin = m_nResizeCaptureRange;
    GridPoint start;

    // A double click on a border auto-sizes the line before it. Near the start of column 4, column
    // 3 is sized, or column 2 if column 3 is hidden. Unlike ResizedLine, hidden lines are always
    // passed over here.
    if (m_MouseMode == mouse::OverColDivide || m_MouseMode == mouse::OverRowDivide) {
        // The border at a line's start belongs to the line before it; hidden lines are passed over.
        const bool column = m_MouseMode == mouse::OverColDivide;
        const auto size = [&](int index) { return column ? GetColumnWidth(index) : GetRowHeight(index); };
        int index = column ? cell.col : cell.row;
        if (GetCellOrigin(cell.row, cell.col, start) && (column ? point.x - start.x : point.y - start.y) <= margin
            && index > 0)
            --index;
        while (index > 0 && size(index) == 0)
            --index;
        if (column)
            AutoSizeColumn(index, m_nAutoSizeColumnStyle);
        else
            AutoSizeRow(index);
        Refresh();
        return;
    }
    // A double click in any other active mode does nothing.
    if (m_MouseMode != mouse::Nothing)
        return;

    // The point is taken relative to the cell of the first press, not the cell that was
    // double-clicked.
    const GridPoint clicked = GetPointClicked(m_LeftClickDownCell.row, m_LeftClickDownCell.col, point);
    // Body cells open their editor. In list mode the fixed-column cells of body rows do so too.
    if (cell.row >= m_nFixedRows && cell.col >= m_nFixedCols && IsValid(m_LeftClickDownCell))
        OnEditCell(cell.row, cell.col, clicked, EditStart::byKey(vk::LButton));
    else if (m_bListMode && cell.row >= m_nFixedRows && cell.col < m_nFixedCols)
        OnEditCell(cell.row, cell.col, clicked, EditStart::byKey(vk::LButton));
    if (CGridCellBase* gridCell = GetCell(cell.row, cell.col))
        gridCell->OnDblClick(clicked);
    SendMessageToParent(cell.row, cell.col, gvn::DblClick);
}

void CGridCtrl::OnRButtonUp(KeyModifiers, GridPoint point)
{
    EndEditing();
    const CellId cell = GetCellFromPt(point, true);
    // A click outside any cell is reported with -1,-1.
    if (!IsValid(cell)) {
        SendMessageToParent(-1, -1, gvn::RClick);
        return;
    }
    SetFocusCell(-1, -1);
    // The focus is moved into the body area, as a left press does.
    SetFocusCell(std::max(cell.row, m_nFixedRows), std::max(cell.col, m_nFixedCols));
    const CellId focus = m_idCurrentCell;
    // Outside the selection the cell becomes it, so that the menu's commands act on the cell pointed at.
    if (IsValid(focus) && !IsCellSelected(focus.row, focus.col)) {
        m_PrevSelectedCellMap.clear();
        // The cell becomes the anchor, so a later Shift-press extends from it.
        m_SelectionStartCell = focus;
        if (m_bListMode)
            SelectRows(focus);
        else
            SelectCells(focus);
    }
    if (CGridCellBase* gridCell = GetCell(focus.row, focus.col))
        gridCell->OnRClick(GetPointClicked(focus.row, focus.col, point));
    SendMessageToParent(focus.row, focus.col, gvn::RClick);
}

void CGridCtrl::OnMouseWheel(KeyModifiers, int delta, GridPoint)
{
    // The all-ones value selects page scrolling. Otherwise, with 3 lines per step, a delta of 120
    // gives 3 LineUp and -240 gives 6 LineDown. Integer division makes a delta of 60 with 1 line
    // scroll nothing.
    if (m_nWheelScrollLines != 0xFFFFFFFFu) {
        const int lines = delta * static_cast<int>(m_nWheelScrollLines) / 120;
        for (int i = 0; i < lines; ++i)
            OnVScroll(ScrollCode::LineUp);
        for (int i = 0; i < -lines; ++i)
            OnVScroll(ScrollCode::LineDown);
    } else {
        // One page per 120 of delta, so a delta of -120 gives one PageDown.
        const int pages = delta / 120;
        for (int i = 0; i < pages; ++i)
            OnVScroll(ScrollCode::PageUp);
        for (int i = 0; i < -pages; ++i)
            OnVScroll(ScrollCode::PageDown);
    }
}
