/*
 * GridWidget carries Qt's events into CGridCtrl's handlers and implements IGridWindow, so the grid
 * reaches the desktop only through this widget. Keys pass through gridKey, and pointer positions
 * and modifiers pass through pointOf and modifiersOf before they reach the grid. Scroll-bar steps
 * and thumb drags become OnHScroll/OnVScroll calls, and m_syncing silences the bars' signals
 * whenever the widget moves the bars itself. Clipboard and drag data travel as plain text, plus
 * the grid's cells format where present, through mimeOf and blockOf. init attaches the window to
 * the grid last, and the destructor removes the editor and the tip before detaching it.
 */
#include "grid/GridWidget.h"

#include "grid/CInPlaceEdit.h"
#include "grid/CTitleTip.h"
#include "grid/GridPrinting.h"
#include "platform/StringTable.h"
#include "platform/qt/PrintOutput.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>

namespace kzev {

namespace {

/** Returns the grid's key code of a Qt key, 0 for keys the grid leaves alone. */
unsigned gridKey(int key)
{
    // Backtab shares Tab's code; keyPressEvent sets the shift flag for it, so the grid sees it as
    // Shift+Tab.
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vk::Tab;
    case Qt::Key_PageUp:
        return vk::Prior;
    case Qt::Key_PageDown:
        return vk::Next;
    case Qt::Key_End:
        return vk::End;
    case Qt::Key_Home:
        return vk::Home;
    case Qt::Key_Left:
        return vk::Left;
    case Qt::Key_Up:
        return vk::Up;
    case Qt::Key_Right:
        return vk::Right;
    case Qt::Key_Down:
        return vk::Down;
    case Qt::Key_Insert:
        return vk::Insert;
    case Qt::Key_Delete:
        return vk::Delete;
    case Qt::Key_F2:
        return vk::F2;
    case Qt::Key_Escape:
        return vk::Escape;
    default:
        // Letters share their codes with the upper-case characters.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return static_cast<unsigned>(key);
        // A 0 makes keyPressEvent skip OnKeyDown and try the key's text with OnChar instead.
        return 0;
    }
}

// Only Shift and Control reach the grid; Alt and every other modifier are dropped.
KeyModifiers modifiersOf(Qt::KeyboardModifiers modifiers)
{
    KeyModifiers result;
    result.shift = (modifiers & Qt::ShiftModifier) != 0;
    result.ctrl = (modifiers & Qt::ControlModifier) != 0;
    return result;
}

// The coordinates stay in the viewport's system, which is the one the grid works in.
GridPoint pointOf(const QPoint& point)
{
    return {point.x(), point.y()};
}

// The edit commands of the context menu: their texts in the string table.
constexpr int kIdsCut = 62812;
constexpr int kIdsCopy = 62813;
constexpr int kIdsPaste = 62814;
constexpr int kIdsSelectAll = 62815;
constexpr int kIdsPrint = 62816;

// One loop is shared by every GridWidget in the process; while it is empty, doDragDrop runs
// QDrag::exec itself.
GridWidget::DragLoop& dragLoop()
{
    static GridWidget::DragLoop loop;
    return loop;
}

// The text comes from the string table by id; the menu uses it as it comes back.
QString menuText(int id)
{
    return QString::fromStdString(loadString(id));
}

/** The block as the desktop carries it: its plain text, and its cells in our own format beside it. */
std::unique_ptr<QMimeData> mimeOf(const CellBlock& block)
{
    // Callers release the pointer to QClipboard or QDrag, which take ownership of the data.
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromStdString(block.text));
    // Blocks without cells, such as text from another program, carry only the plain text.
    if (block.cells)
        data->setData(QString::fromLatin1(kGridCellsFormat), QByteArray::fromStdString(*block.cells));
    return data;
}

/** The block the desktop's data holds: none without text; our cells where they are beside it. */
std::optional<CellBlock> blockOf(const QMimeData* data)
{
    // Data without text yields no block, even when our cells format is present.
    if (data == nullptr || !data->hasText())
        return std::nullopt;
    CellBlock block { data->text().toStdString(), std::nullopt };
    const QString format = QString::fromLatin1(kGridCellsFormat);
    if (data->hasFormat(format))
        block.cells = data->data(format).toStdString();
    return block;
}

} // namespace

// Delegates, so both constructors end in the same init.
GridWidget::GridWidget(QWidget* parent) : GridWidget(std::make_unique<CGridCtrl>(), parent) {}

GridWidget::GridWidget(std::unique_ptr<CGridCtrl> grid, QWidget* parent)
    : QAbstractScrollArea(parent), m_grid(std::move(grid))
{
    init();
}

GridWidget::~GridWidget()
{
    // The editor and the tip go before the grid they talk to.
    if (m_editor) {
        // m_editor is a QPointer, so it is null once Qt has deleted the editor; the check keeps it
        // from being deleted twice.
        m_editor->detach();
        delete m_editor.data();
    }
    delete m_titleTip;
    // The grid keeps no pointer to this window after it is gone; m_grid itself is destroyed after
    // this body, as a member.
    m_grid->AttachWindow(nullptr);
}

void GridWidget::init()
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Qt does not clear the viewport before painting, so OnDraw must fill every pixel of the
    // rectangle it is given.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Tracking delivers moves with no button held, which the grid needs for border cursors and
    // title tips.
    viewport()->setMouseTracking(true);
    // Both bars start hidden; showScrollBars turns them on when the grid decides they are needed.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // actionTriggered brings line, page and end steps; valueChanged brings thumb drags, which
    // onScrollValue forwards.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
        [this](int action) { onScrollAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
        [this](int action) { onScrollAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
        [this](int value) { onScrollValue(Qt::Horizontal, value); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this](int value) { onScrollValue(Qt::Vertical, value); });
    // Attaching comes last, so anything the grid does through the window finds the bars already
    // connected.
    m_grid->AttachWindow(this);
}

GridSize GridWidget::clientSize() const
{
    return {viewport()->width(), viewport()->height()};
}

int GridWidget::scrollBarExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void GridWidget::showScrollBars(bool horizontal, bool vertical)
{
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void GridWidget::syncScrollBars()
{
    // Setting range and value emits valueChanged; with m_syncing set, onScrollValue ignores it
    // instead of sending a ThumbTrack back to the grid.
    m_syncing = true;
    const auto sync = [this](QScrollBar* bar, int which) {
        bar->setRange(0, m_grid->GetScrollLimit(which));
        // A page of 0, for example on an empty grid, is raised to 1.
        bar->setPageStep(std::max(1, m_grid->GetScrollPage(which)));
        // Both bars step by the default cell's height.
        bar->setSingleStep(m_grid->GetDefaultCell(false, false)->GetHeight());
        bar->setValue(m_grid->GetScrollPos32(which));
    };
    sync(horizontalScrollBar(), CGridCtrl::kHorz);
    sync(verticalScrollBar(), CGridCtrl::kVert);
    m_syncing = false;
}

void GridWidget::invalidateRect(const GridRect& rect)
{
    // GridRect holds edges, so its width and height give QRect's size.
    viewport()->update(QRect(rect.left, rect.top, rect.width(), rect.height()));
}

void GridWidget::invalidateAll()
{
    viewport()->update();
}

QSize GridWidget::sizeHint() const
{
    // The size is the grid's virtual size plus the frame on both sides, capped at 800 by 600; a
    // virtual width of 1000 with a 1-pixel frame gives min(800, 1002) = 800.
    const int frame = 2 * frameWidth();
    return {std::min(800, m_grid->GetVirtualWidth() + frame), std::min(600, m_grid->GetVirtualHeight() + frame)};
}

void GridWidget::paintEvent(QPaintEvent* event)
{
    // Qt's backing store already buffers the window, so the grid paints straight into it.
    QPainter painter(viewport());
    const QRect area = event->rect();
    // The grid's rectangle has exclusive right and bottom edges: a QRect at x 10 with width 5
    // becomes left 10, right 15.
    m_grid->OnDraw(painter, {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
}

bool GridWidget::viewportEvent(QEvent* event)
{
    // OnSize may show or hide scroll bars, which resizes the viewport and sends a nested Resize;
    // m_inResize lets that nested event pass without calling OnSize again.
    if (event->type() == QEvent::Resize && !m_inResize) {
        m_inResize = true;
        m_grid->OnSize();
        m_inResize = false;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void GridWidget::changeEvent(QEvent* event)
{
    // The grid takes its colours from the new palette.
    if (event->type() == QEvent::PaletteChange)
        m_grid->OnSysColorChange(systemColours(palette()));
    QAbstractScrollArea::changeEvent(event);
}

void GridWidget::onScrollAction(Qt::Orientation orientation, int action)
{
    // Actions that the widget's own bar updates raise are dropped.
    if (m_syncing)
        return;
    ScrollCode code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = ScrollCode::LineDown;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = ScrollCode::LineUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = ScrollCode::PageDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = ScrollCode::PageUp;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = ScrollCode::Top;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = ScrollCode::Bottom;
        break;
    default:
        return; // a dragged thumb arrives as a value
    }
    const int which = orientation == Qt::Horizontal ? CGridCtrl::kHorz : CGridCtrl::kVert;
    if (which == CGridCtrl::kHorz)
        m_grid->OnHScroll(code);
    else
        m_grid->OnVScroll(code);
    // The grid steps by whole rows and columns; the bar lands where the grid did.
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // Setting the slider position inside the action handler replaces the step the bar would have
    // taken; m_syncing keeps the resulting valueChanged from reaching the grid as a thumb drag.
    m_syncing = true;
    bar->setSliderPosition(m_grid->GetScrollPos32(which));
    m_syncing = false;
}

void GridWidget::onScrollValue(Qt::Orientation orientation, int value)
{
    if (m_syncing)
        return;
    const int which = orientation == Qt::Horizontal ? CGridCtrl::kHorz : CGridCtrl::kVert;
    // A value the grid already holds, for instance after syncScrollBars, sends nothing.
    if (value == m_grid->GetScrollPos32(which))
        return;
    if (which == CGridCtrl::kHorz)
        m_grid->OnHScroll(ScrollCode::ThumbTrack, value);
    else
        m_grid->OnVScroll(ScrollCode::ThumbTrack, value);
}

// Overriding with an empty body keeps the base class from repainting the whole viewport on each
// bar change.
void GridWidget::scrollContentsBy(int, int)
{
    // The grid invalidates what its scrolling moved.
}

bool GridWidget::focusNextPrevChild(bool next)
{
    // Tab moves between cells while the grid handles it; keyPressEvent hands it on at the ends.
    if (m_grid->GetHandleTabKey())
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void GridWidget::keyPressEvent(QKeyEvent* event)
{
    // Any key press hides the title tip.
    hideTitleTip();
    KeyModifiers modifiers;
    modifiers.shift = (event->modifiers() & Qt::ShiftModifier) != 0 || event->key() == Qt::Key_Backtab;
    modifiers.ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const unsigned key = gridKey(event->key());

    // The grid gets the first chance; a key it handles goes no further.
    if (key != 0 && m_grid->OnKeyDown(key, modifiers)) {
        event->accept();
        return;
    }
    // A Tab the grid did not take moves the focus through the base class directly, since this
    // class's focusNextPrevChild refuses while the grid handles Tab; Ctrl+Tab falls through
    // instead.
    if (key == vk::Tab && !modifiers.ctrl) {
        QAbstractScrollArea::focusNextPrevChild(!modifiers.shift);
        event->accept();
        return;
    }
    const QString text = event->text();
    // Only the first character of printable text reaches OnChar.
    if (!text.isEmpty() && text.at(0).isPrint() && m_grid->OnChar(text.at(0).unicode(), modifiers)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}


// ---- the desktop pieces the grid reaches ----------------------------------------------------

void GridWidget::takeFocus()
{
    // The focus reason is always MouseFocusReason.
    setFocus(Qt::MouseFocusReason);
}

void GridWidget::setCursorShape(GridCursor cursor)
{
    switch (cursor) {
    case GridCursor::SizeNS:
        viewport()->setCursor(Qt::SizeVerCursor);
        break;
    case GridCursor::SizeWE:
        viewport()->setCursor(Qt::SizeHorCursor);
        break;
    case GridCursor::Arrow:
        viewport()->setCursor(Qt::ArrowCursor);
        break;
    case GridCursor::Unchanged:
        break;
    }
}

// The widget runs at most one timer; the id argument is ignored, and starting again kills the
// running timer first. The id returned is Qt's, or 0 when Qt started none.
unsigned GridWidget::startTimer(unsigned, int interval)
{
    if (m_timerId != 0)
        QObject::killTimer(m_timerId);
    m_timerId = QObject::startTimer(interval);
    return static_cast<unsigned>(m_timerId);
}

// The id is ignored here too; whichever timer runs is stopped.
void GridWidget::killTimer(unsigned)
{
    if (m_timerId != 0)
        QObject::killTimer(m_timerId);
    m_timerId = 0;
}

void GridWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // Every tick reaches the grid as kAutoScrollTimer, with the pointer's last place, which may
    // lie outside the viewport during a drag.
    m_grid->OnTimer(CGridCtrl::kAutoScrollTimer, pointOf(m_lastMouse));
}

void GridWidget::postCommand()
{
    // The queued call emits cellCommand only after the current event has returned.
    QMetaObject::invokeMethod(this, &GridWidget::cellCommand, Qt::QueuedConnection);
}

std::string GridWidget::ownerTitle() const
{
    // Ancestors with an empty title are skipped; with none titled, the result is an empty string.
    for (const QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget())
        if (!widget->windowTitle().isEmpty())
            return widget->windowTitle().toStdString();
    return {};
}

CInPlaceEdit* GridWidget::inPlaceEditor() const
{
    return m_editor.data();
}

IInPlaceEditor* GridWidget::openInPlaceEditor(const InPlaceEditRequest& request)
{
    // The old editor is detached from the grid at once, but deleteLater defers its deletion to the
    // event loop, so code still running inside it does not touch freed memory.
    if (m_editor) {
        m_editor->detach();
        m_editor->deleteLater();
    }
    // The editor is a child of the viewport, so Qt deletes it with the widget, and the QPointer
    // then reads null.
    m_editor = new CInPlaceEdit(viewport(), *m_grid, request);
    return m_editor.data();
}

void GridWidget::showTitleTip(const TitleTipRequest& request)
{
    // The tip is created on first use and reused afterwards.
    if (m_titleTip == nullptr)
        m_titleTip = new CTitleTip(viewport());
    m_titleTip->Show(request);
}

void GridWidget::hideTitleTip()
{
    if (m_titleTip != nullptr)
        m_titleTip->Hide();
}

bool GridWidget::setClipboardBlock(const CellBlock& block)
{
    QClipboard* board = QGuiApplication::clipboard();
    if (board == nullptr)
        return false;
    // release hands the data to the clipboard, which owns it from here on.
    board->setMimeData(mimeOf(block).release());
    return true;
}

std::optional<CellBlock> GridWidget::clipboardBlock() const
{
    const QClipboard* board = QGuiApplication::clipboard();
    // A missing clipboard is treated like one holding no text, so it yields no block.
    return blockOf(board != nullptr ? board->mimeData() : nullptr);
}

void GridWidget::setDragLoop(DragLoop loop)
{
    // The loop is static, so it changes the drag of every grid widget.
    dragLoop() = std::move(loop);
}

unsigned GridWidget::doDragDrop(const CellBlock& block)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeOf(block).release());
    const Qt::DropAction action =
        dragLoop() ? dragLoop()(*drag) : drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    drag->deleteLater();
    // Any other result, such as IgnoreAction, reports no effect.
    if (action == Qt::MoveAction)
        return dropeffect::Move;
    if (action == Qt::CopyAction)
        return dropeffect::Copy;
    return dropeffect::None;
}

// ---- mouse ------------------------------------------------------------------------------------

void GridWidget::mousePressEvent(QMouseEvent* event)
{
    hideTitleTip();
    // The position is kept for the timer's ticks.
    m_lastMouse = event->position().toPoint();
    // Only the left button reaches the grid on a press; the right one acts on release.
    if (event->button() == Qt::LeftButton)
        m_grid->OnLButtonDown(modifiersOf(event->modifiers()), pointOf(m_lastMouse));
    event->accept();
}

void GridWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_lastMouse = event->position().toPoint();
    // The tip hides once the pointer leaves its hover rectangle, whose right and bottom edges are
    // exclusive.
    if (m_titleTip != nullptr && m_titleTip->isVisible()) {
        const GridRect& hover = m_titleTip->hoverRect();
        if (m_lastMouse.x() < hover.left || m_lastMouse.x() >= hover.right || m_lastMouse.y() < hover.top
            || m_lastMouse.y() >= hover.bottom)
            m_titleTip->Hide();
    }
    const KeyModifiers modifiers = modifiersOf(event->modifiers());
    // A message raised by a press (an edit it ended was refused) takes the release: the press ends
    // here, or the pointer would go on selecting and the keys stay refused.
    if (m_grid->IsLeftButtonDown() && !event->buttons().testFlag(Qt::LeftButton))
        m_grid->OnLButtonUp(modifiers, pointOf(m_lastMouse));
    m_grid->OnMouseMove(modifiers, pointOf(m_lastMouse));
    event->accept();
}

void GridWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_lastMouse = event->position().toPoint();
    const KeyModifiers modifiers = modifiersOf(event->modifiers());
    if (event->button() == Qt::LeftButton) {
        m_grid->OnLButtonUp(modifiers, pointOf(m_lastMouse));
        // Letting the mouse go reports where the pointer rests, so the cursor follows a border again.
        m_grid->OnMouseMove(modifiers, pointOf(m_lastMouse));
    } else if (event->button() == Qt::RightButton) {
        // The grid sees the right release before the menu opens; exec blocks until the menu
        // closes.
        m_grid->OnRButtonUp(modifiers, pointOf(m_lastMouse));
        QMenu menu(this);
        fillContextMenu(menu);
        menu.exec(event->globalPosition().toPoint());
    }
    event->accept();
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    hideTitleTip();
    m_lastMouse = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_grid->OnLButtonDblClk(modifiersOf(event->modifiers()), pointOf(m_lastMouse));
    event->accept();
}

void GridWidget::wheelEvent(QWheelEvent* event)
{
    hideTitleTip();
    m_grid->OnMouseWheel(modifiersOf(event->modifiers()), event->angleDelta().y(), pointOf(event->position().toPoint()));
    event->accept();
}

void GridWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // A right release shows the menu itself; here only the keyboard's menu key.
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->accept();
        return;
    }
    QMenu menu(this);
    fillContextMenu(menu);
    // Opened from the keyboard, the menu appears at the position the event gives.
    menu.exec(event->globalPos());
}

void GridWidget::fillContextMenu(QMenu& menu)
{
    CGridCtrl& grid = *m_grid;
    // Each enabled state is read once, when the menu is built, not while it stays open.
    const auto add = [&](int id, bool enabled, auto handler) {
        QAction* action = menu.addAction(menuText(id));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, handler);
    };
    add(kIdsCut, grid.CanCut(), [this] { m_grid->OnEditCut(); });
    add(kIdsCopy, grid.CanCopy(), [this] { m_grid->OnEditCopy(); });
    add(kIdsPaste, grid.CanPaste(), [this] { m_grid->OnEditPaste(); });
    menu.addSeparator();
    add(kIdsSelectAll, grid.CanSelectAll(), [this] { m_grid->OnEditSelectAll(); });
    menu.addSeparator();
    // Printing needs at least one row and one column.
    add(kIdsPrint, grid.GetRowCount() > 0 && grid.GetColumnCount() > 0, [this] { printWithDialog(); });
}

void GridWidget::printWithDialog()
{
    // HighResolution makes the printer use the device's full resolution.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Printed into a file, the table is a PDF written as every file of the program is.
    if (const std::filesystem::path file = pdfFileOf(printer); !file.empty()) {
        PdfInMemory pdf(printer);
        // The file is written only when printGrid reports success; the result of save is
        // discarded.
        if (printGrid(*m_grid, pdf.device(), chosenPages(printer)))
            (void)pdf.save(file);
        return;
    }
    // Printing to a printer ignores printGrid's result.
    printGrid(*m_grid, printer);
}

// ---- drops ------------------------------------------------------------------------------------

void GridWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // The grid learns only whether the data holds text.
    const unsigned effect = m_grid->OnDragEnter(event->mimeData()->hasText(), modifiersOf(event->modifiers()),
        pointOf(event->position().toPoint()));
    // The drag stays welcome over the grid; each move decides whether a drop may happen there.
    event->setDropAction(effect == dropeffect::Copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void GridWidget::dragMoveEvent(QDragMoveEvent* event)
{
    const unsigned effect = m_grid->OnDragOver(event->mimeData()->hasText(), modifiersOf(event->modifiers()),
        pointOf(event->position().toPoint()));
    // An ignored move shows the no-drop cursor at this place.
    if (effect == dropeffect::None) {
        event->ignore();
        return;
    }
    event->setDropAction(effect == dropeffect::Copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void GridWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_grid->OnDragLeave();
    event->accept();
}

void GridWidget::dropEvent(QDropEvent* event)
{
    // Copy or move is decided by Control at the moment of the drop, not by the effect the grid
    // reported while moving.
    const bool copy = (event->modifiers() & Qt::ControlModifier) != 0;
    // Data without text arrives as no block, and the grid decides whether the drop succeeds; a
    // refused drop is ignored.
    if (!m_grid->OnDrop(blockOf(event->mimeData()), pointOf(event->position().toPoint()))) {
        event->ignore();
        return;
    }
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

} // namespace kzev
