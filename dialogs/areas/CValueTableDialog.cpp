/*
 * Shows an area's values in an editable grid whose first row and first column are fixed headings,
 * and follows each cell edit through the grid's notify handler. When an edit begins, the cell's
 * text is remembered; when it ends, endEdit either marks the table edited or puts the remembered
 * text back and notes a refusal in m_refusals. A lone refusal is said at once, and a pasted
 * block's refusals are said once at its end. Closing by the close box or Esc goes through
 * storeIfWanted, which asks before writing the grid into the area.
 */
#include "dialogs/areas/CValueTableDialog.h"

#include "dialogs/areas/VisualTaskSession.h"
#include "grid/CGridCtrl.h"
#include "grid/GridWidget.h"
#include "model/CWorkSystem.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <optional>

#include <QCloseEvent>
#include <QVBoxLayout>

CValueTableDialog::CValueTableDialog(CWorkSystem& area, QWidget* parent)
    : QDialog(parent)
    , m_area(area)
    , m_grid(new kzev::GridWidget(this))
{
    setWindowTitle(QStringLiteral("Tabulka hodnot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    resize(640, 420);

    CGridCtrl& grid = m_grid->grid();
    grid.SetControlId(kGridId);
    // BeginLabelEdit and EndLabelEdit pair up: m_begunText holds the text from the begin
    // notification, so the end can compare with it or restore it.
    grid.SetNotifyHandler([this](kzev::GridNotification& note) {
        switch (note.code) {
        case kzev::gvn::BeginLabelEdit: m_begunText = m_grid->grid().GetItemText(note.row, note.col); break;
        case kzev::gvn::EndLabelEdit: endEdit(note.row, note.col); break;
        // A pasted block says what its cells refused once, at its end.
        case kzev::gvn::EndBlockEdit: m_refusals.report(); break;
        default: break;
        }
    });
    const std::vector<std::vector<std::string>> cells = kzev::valueTableCells(area);
    // An area with no cells leaves the grid empty and never made editable.
    if (cells.empty())
        return;
    grid.SetEditable(true);
    grid.SetRowCount(static_cast<int>(cells.size()));
    grid.SetColumnCount(static_cast<int>(cells[0].size()));
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < cells[r].size(); ++c)
            grid.SetItemText(static_cast<int>(r), static_cast<int>(c), cells[r][c]);
    }
    grid.AutoSizeColumns();
}

void CValueTableDialog::endEdit(int row, int col)
{
    CGridCtrl& grid = m_grid->grid();
    const std::string text = grid.GetItemText(row, col);
    // Unchanged text is no edit: it is neither checked nor counted toward m_edited.
    if (text == m_begunText)
        return;
    if (const std::optional<std::string> rule = kzev::givenValueRefusal(text)) {
        grid.SetItemText(row, col, m_begunText);
        grid.RedrawCell(row, col);
        // The refused cell's place is named by its column heading in row 0 and its row heading in
        // column 0.
        m_refusals.add(kzev::formatC(kzev::loadString(65380).c_str(), grid.GetItemText(0, col).c_str(),
                           grid.GetItemText(row, 0).c_str()),
            text, *rule);
        // Outside a block edit the refusal is said at once; inside one it waits for EndBlockEdit.
        if (grid.GetBlockEdit() == 0)
            m_refusals.report();
        return;
    }
    m_edited = true;
}

bool CValueTableDialog::storeIfWanted()
{
    if (!m_edited)
        return false;
    const kzev::MessageAnswer answer = kzev::services().messageBox->show(
        kzev::loadString(62036), kzev::MessageIcon::Information, kzev::MessageButtons::YesNo);
    if (answer != kzev::MessageAnswer::Yes)
        return false;
    const CGridCtrl& grid = m_grid->grid();
    // Cells are read back through the grid by row and column, so refused cells store the text they
    // were restored to.
    kzev::storeValueTable(m_area, [&grid](int row, int column) { return grid.GetItemText(row, column); });
    m_edited = false;
    return true;
}

void CValueTableDialog::closeEvent(QCloseEvent* event)
{
    // The result is set before done, so Accepted means the values were stored.
    setResult(storeIfWanted() ? QDialog::Accepted : QDialog::Rejected);
    event->accept();
    done(result());
}

void CValueTableDialog::reject()
{
    // Esc is the close box too: typed values are offered for keeping, never dropped unasked.
    done(storeIfWanted() ? QDialog::Accepted : QDialog::Rejected);
}
