// Copy, cut and paste of cell texts as plain text (a tab between columns, a line feed between rows),
// with the cells' own texts beside it.
#include "grid/CGridCtrl.h"

#include "grid/IGridWindow.h"
#include "grid/text/GridTextBlock.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace kzev;

namespace {

/**
 * The text a pasted field writes: the copied cell's own text where the block carries it, so that
 * a text such as a room's number "1.02" lands as it was wherever it goes; otherwise the field, or
 * the cell's own text where the field is that text as a copy writes it.
 */
std::string pastedText(const std::optional<CellTexts>& copied, std::size_t line, std::size_t field,
    std::string_view text, std::string_view own)
{
    if (copied && line < copied->size() && field < (*copied)[line].size()) {
        const std::string& source = (*copied)[line][field];
        if (pastedCellText(text, source) == source)
            return source;
    }
    return pastedCellText(text, own);
}

} // namespace

std::optional<CellBlock> CGridCtrl::CopyTextFromGrid() const
{
    const CellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return std::nullopt;
    if (m_bVirtualMode)
        SendCacheHintToParent(range);

    CellTexts cells;
    for (int row = range.minRow; row <= range.maxRow; ++row) {
        if (GetRowHeight(row) == 0)
            continue;
        cells.emplace_back();
        for (int col = range.minCol; col <= range.maxCol; ++col) {
            // Unselected cells of a ragged selection keep their place as empty fields.
            if (GetColumnWidth(col) != 0)
                cells.back().push_back(IsCellSelected(row, col) ? GetItemText(row, col) : std::string());
        }
    }

    if (m_bVirtualMode)
        SendCacheHintToParent({});
    return copiedBlock(cells);
}

namespace {

/** Marks the cells' edits as one block while it lives. */
class BlockEdit {
public:
    BlockEdit(int& current, int& count)
        : m_current(current)
    {
        m_current = ++count;
    }
    ~BlockEdit() { m_current = 0; }
    BlockEdit(const BlockEdit&) = delete;
    BlockEdit& operator=(const BlockEdit&) = delete;

private:
    int& m_current;
};

} // namespace

bool CGridCtrl::PasteTextToGrid(int startRow, int startCol, const CellBlock& pasted)
{
    if (!IsCellEditable(startRow, startCol))
        return false;
    const BlockEdit block(m_nBlockEdit, m_nBlockEdits);
    const std::optional<CellTexts> copied = copiedCells(pasted);

    int rowOffset = 0;
    std::size_t lineIndex = 0;
    for (const std::string_view line : textBlockLines(pasted.text)) {
        const std::size_t thisLine = lineIndex++;
        while (startRow + rowOffset < m_nRows && GetRowHeight(startRow + rowOffset) == 0)
            ++rowOffset;
        const int row = startRow + rowOffset;
        ++rowOffset;
        if (row >= m_nRows)
            break;
        int colOffset = 0;
        std::size_t fieldIndex = 0;
        for (const std::string_view field : textBlockFields(line)) {
            const std::size_t thisField = fieldIndex++;
            while (startCol + colOffset < m_nCols && GetColumnWidth(startCol + colOffset) == 0)
                ++colOffset;
            const int col = startCol + colOffset;
            ++colOffset;
            if (col >= m_nCols)
                break;
            // Headings and read-only cells keep their texts; the block keeps its shape around them.
            if (row < m_nFixedRows || col < m_nFixedCols || !IsCellEditable(row, col))
                continue;
            SendMessageToParent(row, col, gvn::BeginLabelEdit);
            SetItemText(row, col, pastedText(copied, thisLine, thisField, field, GetItemText(row, col)));
            SetModified(true, row, col);
            SendMessageToParent(row, col, gvn::EndLabelEdit);
            SetItemState(row, col, GetItemState(row, col) & ~gvis::Selected);
        }
    }
    // Said while the block is still current, so that its owner can tell what the block refused in one go.
    SendMessageToParent(startRow, startCol, gvn::EndBlockEdit);
    Refresh();
    return true;
}

void CGridCtrl::CutSelectedText()
{
    if (!m_bEditable)
        return;
    const BlockEdit block(m_nBlockEdit, m_nBlockEdits);
    const auto selected = m_SelectedCellMap;
    for (const auto& [key, cell] : selected) {
        if (!IsCellEditable(cell.row, cell.col) || GetCell(cell.row, cell.col) == nullptr
            || GetRowHeight(cell.row) == 0 || GetColumnWidth(cell.col) == 0)
            continue;
        SendMessageToParent(cell.row, cell.col, gvn::BeginLabelEdit);
        SetItemText(cell.row, cell.col, std::string());
        SetModified(true, cell.row, cell.col);
        SendMessageToParent(cell.row, cell.col, gvn::EndLabelEdit);
    }
    SendMessageToParent(-1, -1, gvn::EndBlockEdit);
    Refresh();
}

void CGridCtrl::OnEditCopy()
{
    if (const std::optional<CellBlock> block = CopyTextFromGrid(); block && m_pWindow != nullptr)
        m_pWindow->setClipboardBlock(*block);
}

void CGridCtrl::OnEditCut()
{
    if (!m_bEditable)
        return;
    const std::optional<CellBlock> block = CopyTextFromGrid();
    if (!block || m_pWindow == nullptr || !m_pWindow->setClipboardBlock(*block))
        return;
    CutSelectedText();
}

CellId CGridCtrl::PasteStartCell() const
{
    // As in a spreadsheet, a block pasted over a selection starts at its top-left cell, wherever the
    // selection was begun from; it changes the cells it covers and no other. Without a focus there is
    // no cell the user chose.
    const CellId focus = m_idCurrentCell;
    const CellRange selected = GetSelectedCellRange();
    if (IsValid(focus) && IsValid(selected) && selected.contains(focus.row, focus.col))
        return {std::max(selected.minRow, m_nFixedRows), std::max(selected.minCol, m_nFixedCols)};
    return focus;
}

void CGridCtrl::OnEditPaste()
{
    if (!m_bEditable || m_pWindow == nullptr)
        return;
    const CellId cell = PasteStartCell();
    if (!IsValid(cell))
        return;
    // The pasted cells leave the selection; the focus stays where the block began, so that the
    // next paste lands there again and not at a corner the user chose the block from.
    if (const std::optional<CellBlock> block = m_pWindow->clipboardBlock();
        block && PasteTextToGrid(cell.row, cell.col, *block))
        SetFocusCell(cell);
}

bool CGridCtrl::CanCopy() const
{
    return IsValid(GetSelectedCellRange());
}

bool CGridCtrl::CanCut() const
{
    return m_bEditable && CanCopy();
}

bool CGridCtrl::CanPaste() const
{
    const CellId cell = PasteStartCell();
    return IsCellEditable(cell.row, cell.col) && m_pWindow != nullptr && m_pWindow->clipboardBlock().has_value();
}
