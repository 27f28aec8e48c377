// Dragging selected cells out as text and dropping text onto editable cells.
#include "grid/CGridCtrl.h"

#include "grid/IGridWindow.h"

using namespace kzev;

namespace {

// Ctrl held asks for a copy, and any other drop asks for a move. OnBeginDrag clears the source
// cells when the window reports that a move happened.
unsigned effectFor(KeyModifiers modifiers)
{
    return modifiers.ctrl ? dropeffect::Copy : dropeffect::Move;
}

} // namespace

// The block is copied before the drag is announced, so an invalid selection starts no drag. The
// auto-scroll timer and the held-button flag are cleared before the window runs the drag.
void CGridCtrl::OnBeginDrag()
{
    if (!m_bAllowDragAndDrop || m_pWindow == nullptr)
        return;
    const std::optional<CellBlock> block = CopyTextFromGrid();
    if (!block)
        return;
    const CellRange range = GetSelectedCellRange();
    SendMessageToParent(range.minRow, range.minCol, gvn::BeginDrag);
    m_MouseMode = mouse::Dragging;
    // From here on the press counts as ended, so a later OnMouseMove no longer takes its
    // held-button branch.
    m_bLMouseButtonDown = false;
    if (m_nTimerID != 0)
        m_pWindow->killTimer(m_nTimerID);
    m_nTimerID = 0;
    const unsigned effect = m_pWindow->doDragDrop(*block);
    // Only a result that includes Move empties the dragged cells, through CutSelectedText over the
    // cells that are still selected.
    if ((effect & dropeffect::Move) != 0)
        CutSelectedText();
}

// A point that lies on no cell gives a default CellId, which the callers treat as no drop target.
CellId CGridCtrl::DropCell(GridPoint point) const
{
    const CellId cell = GetCellFromPt(point, false);
    return IsValid(cell) ? cell : CellId();
}

void CGridCtrl::SetDropHighlight(CellId cell, bool on)
{
    if (!IsValid(cell))
        return;
    const std::uint32_t state = GetItemState(cell.row, cell.col);
    SetItemState(cell.row, cell.col, on ? state | gvis::DropHilited : state & ~gvis::DropHilited);
    RedrawCell(cell.row, cell.col);
}

unsigned CGridCtrl::OnDragEnter(bool hasText, KeyModifiers modifiers, GridPoint point)
{
    if (!m_bAllowDragAndDrop || !hasText)
        return dropeffect::None;
    // The cell is remembered so that OnDragOver and OnDragLeave can later take its highlight off.
    m_LastDragOverCell = DropCell(point);
    if (!IsValid(m_LastDragOverCell) || !IsCellEditable(m_LastDragOverCell.row, m_LastDragOverCell.col))
        return dropeffect::None;
    SetDropHighlight(m_LastDragOverCell, true);
    return effectFor(modifiers);
}

unsigned CGridCtrl::OnDragOver(bool hasText, KeyModifiers modifiers, GridPoint point)
{
    if (!m_bAllowDragAndDrop || !m_bEditable || !hasText)
        return dropeffect::None;
    const CellId cell = DropCell(point);
    // Leaving the cells removes the old highlight and forgets the cell, so the next cell entered
    // is treated as new.
    if (!IsValid(cell)) {
        OnDragLeave();
        m_LastDragOverCell = CellId();
        return dropeffect::None;
    }
    if (!IsCellEditable(cell.row, cell.col))
        return dropeffect::None;
    // Only a change of cell repaints anything: the old cell loses its highlight and the new cell
    // gains it.
    if (!(cell == m_LastDragOverCell)) {
        SetDropHighlight(m_LastDragOverCell, false);
        m_LastDragOverCell = cell;
        SetDropHighlight(cell, true);
    }
    return effectFor(modifiers);
}

void CGridCtrl::OnDragLeave()
{
    SetDropHighlight(m_LastDragOverCell, false);
}

bool CGridCtrl::OnDrop(const std::optional<CellBlock>& block, GridPoint)
{
    // A drop ends the drag mode whether or not it is accepted.
    m_MouseMode = mouse::Nothing;
    // The target is the last cell that OnDragOver accepted, not the point passed in.
    if (!m_bAllowDragAndDrop || !IsCellEditable(m_LastDragOverCell.row, m_LastDragOverCell.col))
        return false;
    OnDragLeave();
    if (!block)
        return false;
    return PasteTextToGrid(m_LastDragOverCell.row, m_LastDragOverCell.col, *block);
}
