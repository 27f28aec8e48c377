// The selection page's window: its controls, their layout and wiring, the
// picture area and the enlarging of the luminaire list.

#include "catalogue/ui/CLampSelectDialog.h"

#include "catalogue/IntensityCurve.h"
#include "catalogue/ui/CPictureButton.h"
#include "catalogue/ui/CPictureDialog.h"
#include "catalogue/ui/PictureDrawing.h"
#include "grid/GridWidget.h"
#include "model/CKzevDoc.h"
#include "platform/StringTable.h"
#include "platform/qt/QtPainterSurface.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both grids have seven columns, and the heading arrays in SetupGrids are sized by this.
constexpr int kGridColumns = 7;

// Gives each control its id as its object name.
template <typename T>
T* named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QTreeWidget* makeTree(QWidget* parent, int id)
{
    auto* tree = named(new QTreeWidget(parent), id);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setMinimumWidth(250);
    // Long maker names scroll sideways rather than being cut.
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    return tree;
}

// SetControlId makes the grid's notifications carry the id that onGridNotify dispatches on.
kzev::GridWidget* makeGrid(QWidget* parent, int id)
{
    auto* grid = named(new kzev::GridWidget(parent), id);
    grid->grid().SetControlId(id);
    grid->grid().SetEditable(false);
    grid->grid().SetListMode(true);
    grid->grid().SetSingleRowSelection(true);
    return grid;
}

} // namespace

CLampSelectDialog::CLampSelectDialog(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Výběr svítidla a světelného zdroje"));
    buildControls();
}

CLampSelectDialog::~CLampSelectDialog() = default;

void CLampSelectDialog::buildControls()
{
    m_luminaireLabel = new QLabel(QStringLiteral("&Svítidlo"), this);
    m_lampLabel = new QLabel(QStringLiteral("Světelný &zdroj"), this);
    m_luminaireTree = makeTree(this, kLuminaireTreeId);
    m_lampTree = makeTree(this, kLampTreeId);
    m_luminaireGrid = makeGrid(this, kLuminaireGridId);
    m_lampGrid = makeGrid(this, kLampGridId);
    m_luminaireLabel->setBuddy(m_luminaireTree);
    m_lampLabel->setBuddy(m_lampTree);
    m_filter = named(new QLineEdit(this), kFilterEditId);
    m_filter->setPlaceholderText(QStringLiteral("Typ nebo název"));
    // Lets eventFilter catch Enter in the filter box.
    m_filter->installEventFilter(this);
    m_filterButton = named(new QPushButton(QStringLiteral("Filtrovat"), this), kFilterButtonId);
    m_search = named(new QPushButton(QStringLiteral("Hledat"), this), kSearchButtonId);
    m_enlargeList = named(new QPushButton(this), kEnlargeListId);
    m_enlargeList->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    m_enlargeList->setToolTip(QStringLiteral("Zvětšit seznam svítidel"));
    m_lampFilter = named(new QCheckBox(QStringLiteral("Filtrovat zdroje"), this), kLampFilterCheckId);
    auto* fluxLabel = named(new QLabel(QStringLiteral("Sv.tok"), this), 1143);
    m_flux = named(new QLineEdit(this), kFluxEditId);
    m_flux->setMaximumWidth(90);
    fluxLabel->setBuddy(m_flux);
    auto* lumenLabel = named(new QLabel(QStringLiteral("lm"), this), 1144);
    m_ownFlux = named(new QCheckBox(QStringLiteral("Tok zadat"), this), kOwnFluxCheckId);
    m_used = named(new QPushButton(QStringLiteral("Použitá"), this), kUsedButtonId);
    m_picture = new CPictureButton(this);
    // The picture button paints itself through drawPicture, so it redraws whenever update() is
    // called.
    m_picture->setDrawer([this](QPainter& painter, const QRect& rect) { drawPicture(painter, rect); });
    m_toggleCurve = named(new QPushButton(this), kToggleCurveId);
    m_toggleCurve->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_toggleCurve->setToolTip(QStringLiteral("Křivka svítivosti / fotografie"));
    m_enlargePicture = named(new QPushButton(this), kEnlargePictureId);
    m_enlargePicture->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    m_enlargePicture->setToolTip(QStringLiteral("Zvětšit fotografii"));
    // Keeps these buttons from becoming the default button when focused, so Enter is not taken by
    // whichever button last had focus.
    for (QPushButton* button : { m_filterButton, m_search, m_enlargeList, m_used, m_toggleCurve, m_enlargePicture })
        button->setAutoDefault(false);

    // Row 0 holds the luminaire label and the filter row. Row 1 holds the tree, the grid and the
    // picture column. Row 2 holds the lamp label and options, and row 3 the lamp tree and grid,
    // both spanning columns 1 and 2. Column 1 takes the spare width, and rows 1 and 3 share the
    // spare height 3:2.
    auto* layout = new QGridLayout(this);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filter, 1);
    filterRow->addWidget(m_filterButton);
    filterRow->addWidget(m_search);
    filterRow->addWidget(m_enlargeList);
    layout->addWidget(m_luminaireLabel, 0, 0);
    layout->addLayout(filterRow, 0, 1);
    layout->addWidget(m_luminaireTree, 1, 0);
    layout->addWidget(m_luminaireGrid, 1, 1);
    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(m_picture, 1);
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addStretch(1);
    pictureButtons->addWidget(m_toggleCurve);
    pictureButtons->addWidget(m_enlargePicture);
    pictureColumn->addLayout(pictureButtons);
    layout->addLayout(pictureColumn, 1, 2);
    auto* lampRow = new QHBoxLayout;
    lampRow->addWidget(m_lampFilter);
    lampRow->addStretch(1);
    lampRow->addWidget(fluxLabel);
    lampRow->addWidget(m_flux);
    lampRow->addWidget(lumenLabel);
    lampRow->addWidget(m_ownFlux);
    lampRow->addSpacing(12);
    lampRow->addWidget(m_used);
    layout->addWidget(m_lampLabel, 2, 0);
    layout->addLayout(lampRow, 2, 1, 1, 2);
    layout->addWidget(m_lampTree, 3, 0);
    layout->addWidget(m_lampGrid, 3, 1, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 3);
    layout->setRowStretch(3, 2);

    // Holds every control except the luminaire grid, so hiding them all leaves the grid alone in
    // the layout.
    m_hiddenWhenEnlarged = { m_luminaireTree, m_lampTree, m_lampGrid, m_picture, m_filterButton, m_filter,
        m_lampFilter, m_enlargeList, m_luminaireLabel, m_lampLabel, fluxLabel, lumenLabel, m_ownFlux, m_flux, m_used,
        m_search, m_toggleCurve, m_enlargePicture };

    connect(m_luminaireTree, &QTreeWidget::itemSelectionChanged, this, [this] { OnLuminaireGroupSelChanged(); });
    connect(m_lampTree, &QTreeWidget::itemSelectionChanged, this, [this] { FillLampGrid(); });
    connect(m_filterButton, &QPushButton::clicked, this, [this] { OnFilter(); });
    connect(m_search, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(m_ownFlux, &QCheckBox::clicked, this, [this] { OnOwnFlux(); });
    connect(m_used, &QPushButton::clicked, this, [this] { OnUsedLuminaires(); });
    connect(m_enlargeList, &QPushButton::clicked, this, [this] { OnEnlargeList(); });
    connect(m_enlargePicture, &QPushButton::clicked, this, [this] { OnEnlargePicture(); });
    connect(m_toggleCurve, &QPushButton::clicked, this, [this] { OnToggleCurvePhoto(); });
    connect(m_picture, &CPictureButton::doubleClicked, this, [this] { OnToggleCurvePhoto(); });
    // Both grids share one handler, which tells them apart by the notification's control id.
    m_luminaireGrid->grid().SetNotifyHandler([this](kzev::GridNotification& note) { onGridNotify(note); });
    m_lampGrid->grid().SetNotifyHandler([this](kzev::GridNotification& note) { onGridNotify(note); });
}

// Takes the lamp filter from the document and the flux from the working data, and clears the
// filter text. A null document or working data leaves those controls as they were.
void CLampSelectDialog::setContext(const kzev::LampSheetContext& context)
{
    m_context = context;
    if (CKzevDoc* doc = m_context.doc) {
        m_lampFilter->setChecked(doc->m_powerLampFilter != 0);
        m_filter->clear();
    }
    if (m_context.working) {
        showFlux(m_context.working->m_lampFlux);
        m_ownFlux->setChecked(m_context.working->m_ownFlux != 0);
    }
    updatePictureButtons();
}

// Each grid gets one fixed heading row and a fixed first column. A row count of 1 leaves only the
// headings until rows are filled. A heading id of 0 has no string, so the seventh lamp column is
// headed "Ra".
void CLampSelectDialog::SetupGrids()
{
    const std::array<int, kGridColumns> luminaireHeadings { 61922, 61923, 61928, 61929, 61927, 61873, 61891 };
    const std::array<int, kGridColumns> lampHeadings { 61922, 61923, 61924, 61925, 61926, 61703, 0 };
    const auto setup = [](kzev::GridWidget* widget, const std::array<int, kGridColumns>& headings) {
        CGridCtrl& grid = widget->grid();
        grid.SetColumnCount(kGridColumns);
        grid.SetRowCount(1);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int col = 0; col < kGridColumns; ++col)
            grid.SetItemText(0, col, headings[col] != 0 ? kzev::loadString(headings[col]) : std::string("Ra"));
        grid.AutoSizeColumns();
    };
    setup(m_luminaireGrid, luminaireHeadings);
    setup(m_lampGrid, lampHeadings);
}

// The luminaire grid reacts to click and double click with the row. The lamp grid reacts only to
// click.
void CLampSelectDialog::onGridNotify(const kzev::GridNotification& note)
{
    if (note.controlId == kLuminaireGridId) {
        if (note.code == kzev::gvn::Click)
            OnLuminaireGridClick(note.row);
        else if (note.code == kzev::gvn::DblClick)
            OnLuminaireGridDblClk(note.row);
    } else if (note.controlId == kLampGridId && note.code == kzev::gvn::Click) {
        OnLampGridClick();
    }
}

bool CLampSelectDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the filter runs the filter and goes no further (not to the sheet's OK).
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnFilter();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Draws nothing until a luminaire is shown and a document is set. A switch value of 1 draws the
// curve over the whole rect; any other value draws the photo fitted one pixel inside the rect.
void CLampSelectDialog::drawPicture(QPainter& painter, const QRect& rect)
{
    if (!m_shown || !m_context.doc)
        return;
    if (m_context.doc->m_selectionPageSwitch == 1) {
        painter.setRenderHint(QPainter::Antialiasing);
        kzev::QtPainterSurface surface(painter);
        surface.selectPen(kzev::Pen { kzev::PenStyle::Solid, 0, kzev::rgb(96, 96, 96) });
        kzev::DrawIntensityCurve(surface, rect.left(), rect.top(), rect.width(), rect.height(), *m_shown);
        return;
    }
    kzev::drawPictureFitted(painter, kzev::readLuminairePicture(m_picturePath), rect.adjusted(1, 1, -1, -1));
}

void CLampSelectDialog::updatePictureButtons()
{
    // Without a document the area counts as showing the curve, so the photo cannot be enlarged.
    const bool curve = !m_context.doc || m_context.doc->m_selectionPageSwitch == 1;
    m_enlargePicture->setEnabled(!curve);
}

void CLampSelectDialog::OnToggleCurvePhoto()
{
    if (!m_context.doc)
        return;
    // Any value other than 1 becomes 1, and 1 becomes 0.
    m_context.doc->m_selectionPageSwitch = m_context.doc->m_selectionPageSwitch != 1 ? 1 : 0;
    updatePictureButtons();
    m_picture->update();
}

void CLampSelectDialog::OnEnlargePicture()
{
    CPictureDialog dialog(m_picturePath, this);
    dialog.exec();
}

// The list stays enlarged until the luminaire grid is double-clicked, because
// OnLuminaireGridDblClk is the only place that shows the controls again.
void CLampSelectDialog::OnEnlargeList()
{
    for (QWidget* widget : m_hiddenWhenEnlarged)
        widget->hide();
    m_enlarged = true;
}

void CLampSelectDialog::OnLuminaireGridDblClk(int row)
{
    // A double click outside enlarged mode does nothing here.
    if (!m_enlarged)
        return;
    m_enlarged = false;
    for (QWidget* widget : m_hiddenWhenEnlarged)
        widget->show();
    // Row 0 is the heading row, so only data rows are scrolled into view.
    if (row >= 1)
        m_luminaireGrid->grid().EnsureVisible(row, 0);
}
