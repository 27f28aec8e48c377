// Focus, selection and keyboard of the grid.
#include "grid/CGridCtrl.h"

#include "grid/IGridWindow.h"

#include <algorithm>

using namespace kzev;

// Puts the column in the high 32 bits and the row in the low 32 bits, so (row 3, col 2) gives (2
// << 32) | 3; a negative index wraps through the uint32_t cast, so -1 becomes 0xFFFFFFFF.
std::uint64_t CGridCtrl::SelectionKey(int row, int col)
{
    // Row and column get 32 bits each, so large grids never mix up two cells.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32) | static_cast<std::uint32_t>(row);
}

bool CGridCtrl::IsCellSelected(int row, int col) const
{
    if (!m_bEnableSelection || !IsValid(row, col))
        return false;
    // In virtual mode the answer comes from m_SelectedCellMap, looked up by SelectionKey, and not
    // from the cell's state bits.
    if (m_bVirtualMode)
        return m_SelectedCellMap.contains(SelectionKey(row, col));
    return (GetItemState(row, col) & gvis::Selected) != 0;
}

bool CGridCtrl::IsCellEditable(int row, int col) const
{
    return m_bEditable && IsValid(row, col) && (GetItemState(row, col) & gvis::ReadOnly) == 0;
}

void CGridCtrl::EnableSelection(bool enable)
{
    // The clearing call has to run while selection is still enabled, because SetSelectedRange
    // returns at once when m_bEnableSelection is false.
    if (!enable)
        SetSelectedRange(-1, -1, -1, -1);
    m_bEnableSelection = enable;
}

// ---- focus --------------------------------------------------------------------------

void CGridCtrl::RedrawHeadings(CellId cell, CellId other)
{
    // Repaints the fixed heading cells of the row and column that cell lies in, and only for the
    // axis on which cell and other differ, so moving within one column leaves the column headings
    // alone.
    if (!m_bTrackFocusCell)
        return;
    if (cell.col != other.col)
        for (int row = 0; row < m_nFixedRows; ++row)
            RedrawCell(row, cell.col);
    if (cell.row != other.row)
        for (int col = 0; col < m_nFixedCols; ++col)
            RedrawCell(cell.row, col);
}

CellId CGridCtrl::SetFocusCell(int row, int col)
{
    // The comparison uses the unclamped request, before fixed rows and columns are skipped below.
    if (CellId(row, col) == m_idCurrentCell)
        return m_idCurrentCell;

    const CellId previous = m_idCurrentCell;
    // A -1 coordinate passes through as "no cell"; any other value is raised past the fixed area,
    // so with 2 fixed rows a request for row 0 lands on row 2.
    if (row != -1)
        row = std::max(row, m_nFixedRows);
    if (col != -1)
        col = std::max(col, m_nFixedCols);
    const CellId cell(row, col);
    // The focus is updated before either notification goes out, so a SelChanging or SelChanged
    // handler that reads the focus already sees the new cell.
    m_idCurrentCell = cell;

    if (IsValid(previous)) {
        SendMessageToParent(previous.row, previous.col, gvn::SelChanging);
        SetItemState(previous.row, previous.col, GetItemState(previous.row, previous.col) & ~gvis::Focused);
        RedrawCell(previous.row, previous.col);
        RedrawHeadings(previous, cell);
    }
    if (IsValid(cell)) {
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | gvis::Focused);
        RedrawCell(cell.row, cell.col);
        RedrawHeadings(cell, previous);
        SendMessageToParent(cell.row, cell.col, gvn::SelChanged);
    }
    // Returns the cell that had the focus before the call, which may be invalid.
    return previous;
}

// ---- selection ----------------------------------------------------------------------

void CGridCtrl::SetSelectedRange(const CellRange& range, bool forceRepaint, bool select)
{
    SetSelectedRange(range.minRow, range.minCol, range.maxRow, range.maxCol, forceRepaint, select);
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool, bool select)
{
    if (!m_bEnableSelection)
        return;
    // Qt repaints only from paint events, so a forced repaint is an invalidation too.
    const auto raise = [](int bound, int fixedCount) { return bound >= 0 ? std::max(bound, fixedCount) : bound; };
    // Negative bounds stay as they are (meaning no range), and non-negative ones are raised past
    // the fixed area: with 1 fixed column, minCol 0 becomes 1.
    minRow = raise(minRow, m_nFixedRows);
    maxRow = raise(maxRow, m_nFixedRows);
    minCol = raise(minCol, m_nFixedCols);
    maxCol = raise(maxCol, m_nFixedCols);
    const CellRange range{minRow, minCol, maxRow, maxCol};

    if (select) {
        // The loop walks a copy because it erases invalid entries from m_SelectedCellMap as it
        // goes.
        const auto selected = m_SelectedCellMap;
        for (const auto& [key, cell] : selected) {
            if (IsValid(cell)) {
                SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~gvis::Selected);
                // Cells inside the new range get no repaint here, because the loop below finds
                // their Selected bit cleared, sets it again and repaints them then.
                if (!range.contains(cell.row, cell.col))
                    RedrawCell(cell.row, cell.col);
            } else {
                m_SelectedCellMap.erase(key);
            }
        }
        // Outside single-row list mode, a call with all four bounds set brings back every valid
        // cell in m_PrevSelectedCellMap as well; a minRow below 0 ends the call right after the
        // deselection.
        if (!(m_bListMode && m_bSingleRowSelection)) {
            if (minRow < 0)
                return;
            if (minCol >= 0 && maxRow >= 0 && maxCol >= 0) {
                for (const auto& [key, cell] : m_PrevSelectedCellMap) {
                    if (!IsValid(cell))
                        continue;
                    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | gvis::Selected);
                    RedrawCell(cell.row, cell.col);
                }
            }
        }
    }

    if (!IsValid(range))
        return;
    // Only cells whose Selected bit differs from select are written and repainted, so repeating
    // the same range causes no repaints.
    for (int row = minRow; row <= maxRow; ++row)
        for (int col = minCol; col <= maxCol; ++col) {
            const std::uint32_t state = GetItemState(row, col);
            const bool isSelected = (state & gvis::Selected) != 0;
            if (select == isSelected)
                continue;
            SetItemState(row, col, select ? state | gvis::Selected : state & ~gvis::Selected);
            RedrawCell(row, col);
        }
}

void CGridCtrl::ResetSelectedRange()
{
    // Empties the kept selection so later range selections do not bring it back, then deselects
    // everything and removes the focus.
    m_PrevSelectedCellMap.clear();
    SetSelectedRange(-1, -1, -1, -1, false, true);
    SetFocusCell(-1, -1);
}

void CGridCtrl::SelectAllCells()
{
    if (!m_bEnableSelection)
        return;
    // Spans every non-fixed cell, from the first non-fixed row and column to the last row and
    // column.
    SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1, false, true);
}

void CGridCtrl::SelectColumns(CellId cell, bool forceRepaint, bool select)
{
    if (!m_bEnableSelection || !IsValid(cell) || cell.col < m_nFixedCols)
        return;
    // Otherwise the columns run from the anchor's column to the given one in either order: anchor
    // column 5 and cell column 2 select columns 2 to 5 over all non-fixed rows.
    if (m_bSingleColSelection)
        SetSelectedRange(m_nFixedRows, cell.col, m_nRows - 1, cell.col, forceRepaint, select);
    else
        SetSelectedRange(m_nFixedRows, std::min(m_SelectionStartCell.col, cell.col), m_nRows - 1,
            std::max(m_SelectionStartCell.col, cell.col), forceRepaint, select);
}

void CGridCtrl::SelectRows(CellId cell, bool forceRepaint, bool select)
{
    if (!m_bEnableSelection || !IsValid(cell) || cell.row < m_nFixedRows)
        return;
    // Single-row list mode selects only the given row; otherwise the rows from the anchor to the
    // cell are selected across all non-fixed columns.
    if (m_bListMode && m_bSingleRowSelection)
        SetSelectedRange(cell.row, m_nFixedCols, cell.row, m_nCols - 1, forceRepaint, select);
    else
        SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), m_nFixedCols,
            std::max(m_SelectionStartCell.row, cell.row), m_nCols - 1, forceRepaint, select);
}

void CGridCtrl::SelectCells(CellId cell, bool forceRepaint, bool select)
{
    if (!m_bEnableSelection || !IsValid(cell) || cell.row < m_nFixedRows || cell.col < m_nFixedCols)
        return;
    // The rectangle has the anchor and the cell as opposite corners: anchor (4,1) and cell (2,3)
    // select rows 2 to 4 and columns 1 to 3.
    const CellId start = m_SelectionStartCell;
    SetSelectedRange(std::min(start.row, cell.row), std::min(start.col, cell.col), std::max(start.row, cell.row),
        std::max(start.col, cell.col), forceRepaint, select);
}

void CGridCtrl::OnSelecting(CellId cell)
{
    if (!m_bEnableSelection)
        return;
    // The current mouse mode decides how far the selection reaches; modes that are not selection
    // modes change nothing.
    switch (m_MouseMode) {
    case mouse::SelectAll:
        SelectAllCells();
        break;
    case mouse::SelectCol:
        SelectColumns(cell, false, true);
        break;
    case mouse::SelectRow:
        SelectRows(cell, false, true);
        break;
    case mouse::SelectCells:
        SelectCells(cell, false, true);
        break;
    default:
        break;
    }
}

CellRange CGridCtrl::GetSelectedCellRange() const
{
    // With nothing selected the result has min above max, so CellRange::isValid is false;
    // otherwise it is the bounding box of every selected cell.
    if (m_SelectedCellMap.empty())
        return {m_nRows, m_nCols, -1, -1};
    CellRange range{m_nRows, m_nCols, -1, -1};
    for (const auto& [key, cell] : m_SelectedCellMap) {
        range.minRow = std::min(range.minRow, cell.row);
        range.minCol = std::min(range.minCol, cell.col);
        range.maxRow = std::max(range.maxRow, cell.row);
        range.maxCol = std::max(range.maxCol, cell.col);
    }
    return range;
}

// ---- keyboard -----------------------------------------------------------------------

bool CGridCtrl::MouseIsBusy() const
{
    // Counts as busy while the left button is down or while the mouse mode is one of the selection
    // modes, SelectAll to SelectCells.
    return m_bLMouseButtonDown || (m_MouseMode >= mouse::SelectAll && m_MouseMode <= mouse::SelectCells);
}

// Returns true when the key was consumed, and false to let it go elsewhere; nothing is handled
// while there is no valid focus cell.
bool CGridCtrl::OnKeyDown(unsigned key, KeyModifiers modifiers)
{
    if (!IsValid(m_idCurrentCell))
        return false;

    if (modifiers.ctrl) {
        switch (key) {
        case vk::Insert:
        case 'C':
            OnEditCopy();
            return true;
        case 'A':
            OnEditSelectAll();
            return true;
        case 'V':
            OnEditPaste();
            return true;
        case 'X':
            OnEditCut();
            return true;
        default:
            break;
        }
    }
    if (modifiers.shift && key == vk::Insert) {
        OnEditPaste();
        return true;
    }

    const CellId focus = m_idCurrentCell;
    CellId next = focus;
    bool wrapped = false;
    const bool backTab = key == vk::Tab && modifiers.shift;
    switch (key) {
    case vk::Delete:
        // Read-only cells keep their text, but the key is still consumed; clearing is wrapped in
        // Begin and End label-edit notifications like an edit.
        if (IsCellEditable(focus.row, focus.col)) {
            SendMessageToParent(focus.row, focus.col, gvn::BeginLabelEdit);
            SetItemText(focus.row, focus.col, std::string());
            SetModified(true, focus.row, focus.col);
            SendMessageToParent(focus.row, focus.col, gvn::EndLabelEdit);
            RedrawCell(focus.row, focus.col);
        }
        return true;
    case vk::Down: {
        // Skips rows of zero height; if only hidden rows lie below, the focus stays where it is.
        int row = focus.row + 1;
        while (row < m_nRows && GetRowHeight(row) == 0)
            ++row;
        if (row < m_nRows)
            next.row = row;
        break;
    }
    case vk::Up: {
        int row = focus.row - 1;
        while (row >= m_nFixedRows && GetRowHeight(row) == 0)
            --row;
        if (row >= m_nFixedRows)
            next.row = row;
        break;
    }
    case vk::Right:
    case vk::Tab:
    case vk::Left:
        // Right and forward Tab look for the next column of nonzero width; at the end only Tab
        // wraps to the first non-fixed column of the next row, and on the last row it returns
        // false.
        if (key == vk::Right || (key == vk::Tab && !backTab)) {
            int col = focus.col + 1;
            while (col < m_nCols && GetColumnWidth(col) == 0)
                ++col;
            if (col < m_nCols) {
                next.col = col;
            } else if (key == vk::Tab) {
                if (focus.row >= m_nRows - 1)
                    return false; // the last cell hands Tab on to the dialog
                next = CellId(focus.row + 1, m_nFixedCols);
                wrapped = true;
            }
        } else {
            int col = focus.col - 1;
            while (col >= m_nFixedCols && GetColumnWidth(col) == 0)
                --col;
            if (col >= m_nFixedCols) {
                next.col = col;
            } else if (backTab) {
                // Back-Tab on the first non-fixed row returns false; on any later row it wraps to
                // the last column of the previous row.
                if (focus.row <= m_nFixedRows)
                    return false;
                next = CellId(focus.row - 1, m_nCols - 1);
                wrapped = true;
            }
        }
        break;
    case vk::Next: {
        const int before = GetTopleftNonFixedCell().row;
        OnVScroll(ScrollCode::PageDown);
        const int moved = GetTopleftNonFixedCell().row - before;
        // The focus moves by as many rows as the view scrolled: a top row going from 10 to 30
        // takes focus row 15 to 35, capped at the last row; if nothing scrolled it jumps to the
        // last row.
        next.row = moved != 0 ? std::min(focus.row + moved, m_nRows - 1) : m_nRows - 1;
        break;
    }
    case vk::Prior: {
        const int before = GetTopleftNonFixedCell().row;
        OnVScroll(ScrollCode::PageUp);
        const int moved = GetTopleftNonFixedCell().row - before;
        // Mirrors Page Down: it moves by the scrolled distance, floored at the first non-fixed
        // row, or goes straight there when the view did not move.
        next.row = moved != 0 ? std::max(focus.row + moved, m_nFixedRows) : m_nFixedRows;
        break;
    }
    case vk::Home: {
        // Ctrl+Home also goes to the first non-fixed row; the column search stops at the last
        // column even if every column is hidden, and the row then steps down past hidden rows.
        if (modifiers.ctrl) {
            OnVScroll(ScrollCode::Top);
            next.row = m_nFixedRows;
        }
        OnHScroll(ScrollCode::Top);
        int col = m_nFixedCols;
        while (col < m_nCols - 1 && GetColumnWidth(col) == 0)
            ++col;
        next.col = col;
        while (next.row < m_nRows - 1 && GetRowHeight(next.row) == 0)
            ++next.row;
        break;
    }
    case vk::End: {
        // Mirrors Home: Ctrl goes to the last row, then hidden columns and rows are skipped toward
        // the fixed area without entering it.
        if (modifiers.ctrl) {
            OnVScroll(ScrollCode::Bottom);
            next.row = m_nRows - 1;
        }
        OnHScroll(ScrollCode::Bottom);
        int col = m_nCols - 1;
        while (col > m_nFixedCols && GetColumnWidth(col) == 0)
            --col;
        next.col = col;
        while (next.row > m_nFixedRows && GetRowHeight(next.row) == 0)
            --next.row;
        break;
    }
    case vk::F2:
        // F2 starts the in-place editor on the focus cell, passing vk::LButton as the start key.
        OnEditCell(focus.row, focus.col, GridPoint{-1, -1}, EditStart::byKey(vk::LButton));
        return true;
    default:
        return false;
    }

    // A key that could not move the focus is still consumed.
    if (next == focus)
        return true;

    // The selection follows the key unless the mouse is at work (the auto-scroll's keys come while it
    // selects); a pointer merely resting on a border must not leave it behind the focus.
    if (!MouseIsBusy()) {
        // The mouse mode is switched for a moment so OnSelecting extends the selection as a drag
        // would (rows in list mode, cells otherwise), then restored.
        const int mode = m_MouseMode;
        m_PrevSelectedCellMap.clear();
        m_MouseMode = m_bListMode ? mouse::SelectRow : mouse::SelectCells;
        // Shift keeps the anchor, so Shift+Down twice from (3,2) selects rows 3 to 5; plain keys
        // and Tab move the anchor to the new cell.
        if (!modifiers.shift || key == vk::Tab)
            m_SelectionStartCell = next;
        OnSelecting(next);
        m_MouseMode = mode;
    }
    SetFocusCell(next);

    // A move out of view first scrolls one line in the key's direction; a wrapped Tab also jumps
    // the horizontal scroll to its start, or to its limit for Back-Tab.
    if (!IsCellVisible(next.row, next.col)) {
        switch (key) {
        case vk::Tab:
            if (backTab) {
                if (wrapped) {
                    OnVScroll(ScrollCode::LineUp);
                    SetScrollPos32(kHorz, GetScrollLimit(kHorz));
                } else {
                    OnHScroll(ScrollCode::LineUp);
                }
            } else if (wrapped) {
                OnVScroll(ScrollCode::LineDown);
                SetScrollPos32(kHorz, 0);
            } else {
                OnHScroll(ScrollCode::LineDown);
            }
            break;
        case vk::Right:
            OnHScroll(ScrollCode::LineDown);
            break;
        case vk::Left:
            OnHScroll(ScrollCode::LineUp);
            break;
        case vk::Down:
            OnVScroll(ScrollCode::LineDown);
            break;
        case vk::Up:
            OnVScroll(ScrollCode::LineUp);
            break;
        default:
            break;
        }
        EnsureVisible(next.row, next.col);
        Refresh();
    }
    EnsureVisible(next.row, next.col);
    return true;
}

bool CGridCtrl::OnChar(unsigned character, KeyModifiers modifiers)
{
    // Characters typed with Ctrl, while the mouse is busy, or Escape are not handled and do not
    // open the editor.
    if (modifiers.ctrl || MouseIsBusy() || character == vk::Escape)
        return false;
    // With m_bHandleTabKey set, a Tab character is left unhandled here.
    if (character == vk::Tab && m_bHandleTabKey)
        return false;
    // Control characters (Tab) open the editor as their key does; the others are typed into it.
    const EditStart start = character < 0x20 ? EditStart::byKey(character) : EditStart::byCharacter(character);
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, GridPoint{-1, -1}, start);
    return true;
}

void CGridCtrl::OnEndInPlaceEdit(int row, int col, const std::string& text, unsigned lastKey, KeyModifiers modifiers)
{
    // Commits the text and notifies the owner before any move, so the next cell's edit starts only
    // after this one is stored.
    OnEndEditCell(row, col, text);
    SendMessageToParent(row, col, gvn::EndLabelEdit);
    switch (lastKey) {
    case vk::Tab:
    case vk::Prior:
    case vk::Next:
    case vk::End:
    case vk::Home:
    case vk::Left:
    case vk::Up:
    case vk::Right:
    case vk::Down:
        // Navigation keys that ended the edit move the focus and reopen the editor there; if
        // OnKeyDown cannot move (Down on the last row), the editor reopens on the same cell.
        OnKeyDown(lastKey, modifiers);
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, GridPoint{-1, -1}, EditStart::byKey(lastKey));
        break;
    default:
        break;
    }
}

// ---- auto-scroll and cursor ---------------------------------------------------------------

void CGridCtrl::OnTimer(unsigned id, GridPoint cursor)
{
    // Only the auto-scroll timer is handled, and only while a window is attached.
    if (id != kAutoScrollTimer || m_pWindow == nullptr)
        return;
    const GridRect client = GetClientRect();
    const int fixedHeight = GetFixedRowHeight();
    const int fixedWidth = GetFixedColumnWidth();
    // The pointer is clamped into the client area so the cell picked at the edge lies inside:
    // cursor.y = bottom + 20 at x 50 moves down one row and extends the selection to the cell
    // under (50, bottom).
    const int x = std::clamp(cursor.x, 0, client.right);
    const int y = std::clamp(cursor.y, 0, client.bottom);

    if (cursor.y > client.bottom) {
        OnKeyDown(vk::Down, {});
        OnSelecting(GetCellFromPt({x, client.bottom}, true));
    } else if (cursor.y < fixedHeight) {
        OnKeyDown(vk::Up, {});
        OnSelecting(GetCellFromPt({x, fixedHeight + 1}, true));
    }
    // Horizontal and vertical are checked separately, so a pointer past a corner scrolls both ways
    // in one tick.
    if (cursor.x > client.right) {
        OnKeyDown(vk::Right, {});
        OnSelecting(GetCellFromPt({client.right, y}, true));
    } else if (cursor.x < fixedWidth) {
        OnKeyDown(vk::Left, {});
        OnSelecting(GetCellFromPt({fixedWidth + 1, y}, true));
    }
}

GridCursor CGridCtrl::OnSetCursor(GridPoint point) const
{
    const GridRect client = GetClientRect();
    // Points outside the client area leave the cursor as it is; divider hover modes ask for resize
    // shapes.
    if (point.x < 0 || point.y < 0 || point.x >= client.right || point.y >= client.bottom)
        return GridCursor::Unchanged;
    switch (m_MouseMode) {
    case mouse::OverRowDivide:
        return GridCursor::SizeNS;
    case mouse::OverColDivide:
        return GridCursor::SizeWE;
    case mouse::Dragging:
        return GridCursor::Unchanged;
    default:
        break;
    }
    // Outside virtual mode the cell under the point picks the cursor; when there is no such cell,
    // or in virtual mode, the arrow is used.
    if (!m_bVirtualMode) {
        const CellId cell = GetCellFromPt(point, true);
        if (CGridCellBase* gridCell = GetCell(cell.row, cell.col))
            return gridCell->OnSetCursor();
    }
    return GridCursor::Arrow;
}
