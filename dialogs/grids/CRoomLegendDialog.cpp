/*
 * Shows the document's room legend in an editable grid with a header row. Each finished cell edit
 * is written straight into the document. The table can also be copied to the clipboard or drawn
 * into a CAD drawing. Each data row keeps its room and area indices as item data in its first two
 * cells, and edits find the model objects through those. Copying and drawing both read the grid's
 * current texts through gridRows, together with the headers kept at opening. The window's place
 * and size are stored in the document when the dialog closes and restored at the next opening.
 */
#include "dialogs/grids/CRoomLegendDialog.h"

#include "dialogs/CCadPickButton.h"
#include "grid/CGridCtrl.h"
#include "grid/GridWidget.h"
#include "model/CKzevDoc.h"
#include "platform/Clipboard.h"
#include "platform/StringTable.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kGridControl = 1211;
constexpr int kCancelTextId = 61458;

} // namespace

CRoomLegendDialog::CRoomLegendDialog(CKzevDoc& doc, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_grid(new kzev::GridWidget(this))
    , m_copy(new QPushButton(this))
    , m_pick(new CCadPickButton(this))
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Legenda místností"));
    m_grid->setObjectName(QString::number(kGridControl));
    m_grid->grid().SetControlId(kGridControl);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QString::fromStdString(kzev::loadString(kCancelTextId)), this);
    ok->setObjectName(QStringLiteral("1"));
    cancel->setObjectName(QStringLiteral("2"));
    m_pick->setObjectName(QStringLiteral("1156"));
    m_copy->setObjectName(QStringLiteral("1157"));
    m_copy->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_copy->setToolTip(QStringLiteral("Kopírovat do schránky"));
    // With auto-default off, Enter while the copy button has focus still goes to OK, the default
    // button.
    m_copy->setAutoDefault(false);
    m_pick->setToolTip(QStringLiteral("Vykreslit legendu do výkresu CAD"));
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : { static_cast<QPushButton*>(m_copy), static_cast<QPushButton*>(m_pick), cancel, ok })
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_copy, &QPushButton::clicked, this, [this] { OnCopyTable(); });
    connect(m_pick, &QPushButton::clicked, this, [this] { OnDrawInCad(); });
    // Only end-of-edit notifications are acted on, and every other grid notification is ignored.
    m_grid->grid().SetNotifyHandler([this](kzev::GridNotification& notification) {
        if (notification.code == kzev::gvn::EndLabelEdit)
            OnGridEndLabelEdit(notification.row, notification.col);
    });
    // Filling runs last, once the grid and every connection exist.
    OnInitDialog();
}

CRoomLegendDialog::~CRoomLegendDialog() = default;

void CRoomLegendDialog::OnInitDialog()
{
    (void)m_pick->attach(m_doc);
    CGridCtrl& grid = m_grid->grid();
    grid.SetColumnCount(kzev::kRoomLegendColumns);
    // The grid starts with just the fixed header row, and InsertRow appends each data row below
    // it.
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    grid.SetEditable(true);
    const std::vector<kzev::RoomLegendRow> rows = kzev::roomLegendRows(m_doc);
    m_headers = kzev::roomLegendHeaders(rows);
    for (int c = 0; c < kzev::kRoomLegendColumns; ++c)
        grid.SetItemText(0, c, m_headers[static_cast<std::size_t>(c)]);
    for (const kzev::RoomLegendRow& row : rows) {
        // A negative index from InsertRow stops the fill, and the rows inserted so far stay.
        const int r = grid.InsertRow(row.cells[0]);
        if (r < 0)
            break;
        for (int c = 1; c < kzev::kRoomLegendColumns; ++c)
            grid.SetItemText(r, c, row.cells[static_cast<std::size_t>(c)]);
        // The model objects are found through these, never through the row number.
        grid.SetItemData(r, 0, row.room);
        grid.SetItemData(r, 1, row.area);
    }
    grid.AutoSizeColumns();
    grid.Refresh();
    // The width fits the content plus 40, kept within 560..1400. For example, a virtual width of
    // 1500 gives 1400, and one of 300 gives 560.
    resize(std::clamp(grid.GetVirtualWidth() + 40, 560, 1400), 380);
    // A saved place is used only if both coordinates are positive, and a saved size only together
    // with it.
    if (m_doc.m_lxRoomsLegendDialog > 0 && m_doc.m_lyRoomsLegendDialog > 0) {
        move(m_doc.m_lxRoomsLegendDialog, m_doc.m_lyRoomsLegendDialog);
        if (m_doc.m_lsxRoomsLegendDialog > 0 && m_doc.m_lsyRoomsLegendDialog > 0)
            resize(m_doc.m_lsxRoomsLegendDialog, m_doc.m_lsyRoomsLegendDialog);
    }
}

void CRoomLegendDialog::OnGridEndLabelEdit(int row, int column)
{
    // The cell the edit ended in, as the grid reports it: the selection may have moved on meanwhile.
    const CGridCtrl& grid = m_grid->grid();
    // Edits in the header row or outside the grid are ignored.
    if (row < grid.GetFixedRowCount() || row >= grid.GetRowCount() || column < 0)
        return;
    // Room and area come from the row's item data, so sorting or inserting rows cannot point the
    // edit at another room.
    kzev::applyRoomLegendEdit(
        m_doc, grid.GetItemData(row, 0), grid.GetItemData(row, 1), column, grid.GetItemText(row, column));
}

std::vector<kzev::RoomLegendCells> CRoomLegendDialog::gridRows() const
{
    const CGridCtrl& grid = m_grid->grid();
    std::vector<kzev::RoomLegendCells> rows;
    // Only data rows are returned, since the headers travel separately in m_headers.
    for (int r = grid.GetFixedRowCount(); r < grid.GetRowCount(); ++r) {
        kzev::RoomLegendCells cells;
        for (int c = 0; c < kzev::kRoomLegendColumns; ++c)
            cells[static_cast<std::size_t>(c)] = grid.GetItemText(r, c);
        rows.push_back(std::move(cells));
    }
    return rows;
}

void CRoomLegendDialog::OnCopyTable()
{
    (void)kzev::clipboard().setText(kzev::roomLegendCopyText(m_headers, gridRows()));
}

void CRoomLegendDialog::OnDrawInCad()
{
    (void)kzev::drawRoomLegend(m_doc, m_pick->picker(), m_headers, gridRows());
}

void CRoomLegendDialog::done(int result)
{
    // The frame's corner is stored because move() places the frame, so the reopened dialog lands
    // in the same spot. The size is the client size that resize() expects.
    const QRect frame = frameGeometry();
    m_doc.m_lxRoomsLegendDialog = frame.left();
    m_doc.m_lyRoomsLegendDialog = frame.top();
    m_doc.m_lsxRoomsLegendDialog = width();
    m_doc.m_lsyRoomsLegendDialog = height();
    QDialog::done(result);
}
