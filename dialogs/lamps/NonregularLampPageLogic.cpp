/*
 * Runs the non-regular lamp-system page: a grid with one row per luminaire of the sheet's working
 * copy, holding its position, three angles and one dimming factor per mode of the room.
 * OnSetActive rebuilds the grid from the working copy. Grid notifications pass through
 * OnGridNotify to the begin- and end-edit handlers, which read cells back into luminaires, take
 * one undo step per edit or pasted block, then store the working copy, re-derive bound systems and
 * refresh the view. Adding, removing and moving luminaires change the working copy and the other
 * systems of its family together. Texts that cannot be read are gathered in m_refusals and
 * reported either at once or at the end of a block.
 */
#include "dialogs/lamps/NonregularLampPageLogic.h"

#include "dialogs/RangeMessage.h"
#include "grid/CGridCtrl.h"
#include "grid/GridTypes.h"
#include "model/CKzevDoc.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/TypedNumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace kzev {

namespace {

// Identifiers of strings taken through loadString: column headings, number formats and message
// templates.
constexpr int kNumberHeading = 61998;
constexpr int kTiltHeading = 61792;
constexpr int kTurnHeading = 61791;
constexpr int kSpinHeading = 61790;
constexpr int kAngleFormat = 61493;  // "%1.1lf"
constexpr int kFactorFormat = 61462; // "%1.2lf"
constexpr int kCountFormat = 61464;  // "%ld"
constexpr int kFactorRefusedId = 65231;
constexpr int kLuminaireCellId = 65378; // "Svítidlo %d, %s"

// A luminaire's factor in a mode is its dimming level: off, full or in between.
constexpr NumberRange kFactorRange { 0.0, 1.0 };

// One decimal place, so a shown angle can differ from the stored one by up to 0.05 degrees. The
// shown-number readers compare a cell against exactly this text.
std::string angleText(double degrees)
{
    return formatC(loadString(kAngleFormat).c_str(), degrees);
}

// Two decimal places: a stored 0.333 shows as "0.33".
std::string factorText(double factor)
{
    return formatC(loadString(kFactorFormat).c_str(), factor);
}

// A factor cell read back: while it shows the luminaire's own factor, that factor and not its rounding.
std::optional<double> readFactor(const std::string& text, double stored)
{
    // A text equal to factorText(stored) gives back the stored factor, so "0.33" reads as 0.333.
    // Any other text is read against kFactorRange, and nothing comes back when it does not read.
    return readShownNumber(text, factorText(stored), stored, kFactorRange);
}

bool inRange(int index, std::size_t size)
{
    // Negative indices are rejected before the cast, so -1 (no selection, no source) never wraps
    // to a huge unsigned index.
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

} // namespace

NonregularLampPageLogic::NonregularLampPageLogic(const LampSheetContext& context, CGridCtrl& grid, NonregularHooks hooks)
    : m_context(context)
    , m_grid(grid)
    , m_hooks(std::move(hooks))
{
}

// Null when there is no document or when the context's room index lies outside the document's
// rooms. Every caller tests for this.
CRoom* NonregularLampPageLogic::room() const
{
    CKzevDoc* doc = m_context.doc;
    if (!doc || !inRange(m_context.room, doc->m_rooms.size()))
        return nullptr;
    return &doc->m_rooms[static_cast<std::size_t>(m_context.room)];
}

// Null for an index outside the room's systems, so callers can probe an index they were given,
// such as the one the user picks in OnMoveToOther.
CLampSystem* NonregularLampPageLogic::systemOfRoom(int index) const
{
    CRoom* r = room();
    if (!r || !inRange(index, r->m_lampSystems.size()))
        return nullptr;
    return &r->m_lampSystems[static_cast<std::size_t>(index)];
}

// Gives the indices of the room's systems whose m_sourceSystem equals source, in room order. A
// negative source yields an empty list.
std::vector<int> NonregularLampPageLogic::derivedFrom(int source) const
{
    std::vector<int> derived;
    if (const CRoom* r = room()) {
        for (std::size_t i = 0; i < r->m_lampSystems.size(); ++i) {
            if (source >= 0 && r->m_lampSystems[i].m_sourceSystem == source)
                derived.push_back(static_cast<int>(i));
        }
    }
    return derived;
}

// The family is the source first, then the systems derived from it. A derived working copy names
// its own source; otherwise the edited system is the source when others derive from it. Example:
// source 2 with systems 4 and 5 bound gives {2, 4, 5}. It is empty when neither case holds or the
// source index is invalid.
std::vector<int> NonregularLampPageLogic::family() const
{
    const CLampSystem* edited = m_context.working;
    int source = -1;
    if (edited && edited->m_sourceSystem >= 0)
        source = edited->m_sourceSystem;
    else if (!derivedFrom(m_context.lampSystem).empty())
        source = m_context.lampSystem;
    if (source < 0 || !systemOfRoom(source))
        return {};
    std::vector<int> members { source };
    // The i != source test keeps a system that names itself as source from being listed twice.
    for (int i : derivedFrom(source)) {
        if (i != source)
            members.push_back(i);
    }
    return members;
}

// Requires m_context.doc to be set. The length is formatted in the document's unit.
std::string NonregularLampPageLogic::lengthText(double metres) const
{
    return m_context.doc->FormatLength(metres);
}

// Row 0 holds the headings and column 0 the luminaire number. Columns 1–3 hold the position, 4–6
// the angles derived from the axes, and the factors follow. Factors beyond the grid's column count
// are left out.
void NonregularLampPageLogic::showLuminaireRow(int row, const COneLampSystem& luminaire)
{
    m_grid.SetItemText(row, 1, lengthText(luminaire.m_position.x));
    m_grid.SetItemText(row, 2, lengthText(luminaire.m_position.y));
    m_grid.SetItemText(row, 3, lengthText(luminaire.m_position.z));
    double tilt = 0.0;
    double turn = 0.0;
    double spin = 0.0;
    DirectionToAngles(luminaire.m_opticalAxis, luminaire.m_c0Axis, tilt, turn, spin);
    m_grid.SetItemText(row, 4, angleText(tilt));
    m_grid.SetItemText(row, 5, angleText(turn));
    m_grid.SetItemText(row, 6, angleText(spin));
    const int columns = m_grid.GetColumnCount();
    for (std::size_t k = 0; k < luminaire.m_modeFactors.size() && kFirstFactorColumn + static_cast<int>(k) < columns; ++k)
        m_grid.SetItemText(row, kFirstFactorColumn + static_cast<int>(k), factorText(luminaire.m_modeFactors[k]));
}

// Only luminaire rows (1 and up) are selected. A -1 from a failed InsertRow, or the heading row,
// is ignored.
void NonregularLampPageLogic::selectRow(int row)
{
    if (row < 1 || row >= m_grid.GetRowCount())
        return;
    m_grid.AutoSizeColumns();
    m_grid.EnsureVisible(row, 1);
    m_grid.SetSelectedRange(row, 1, row, 1);
    m_grid.SetFocusCell(row, 1);
    m_grid.Refresh();
}

// ---- the page's life ------------------------------------------------------------------

void NonregularLampPageLogic::OnSetActive()
{
    // InsertRow and row selection during the fill can send SelChanged. OnSelectionChanged returns
    // while m_filling is set, so filling moves and turns nothing.
    m_filling = true;
    m_grid.SetEditable(true);
    m_grid.EnableSelection(true);
    m_grid.SetSingleColSelection(false);
    m_grid.SetSingleRowSelection(false);
    m_grid.DeleteAllItems();
    const CRoom* r = room();
    // One factor column per mode of the room; without a room there are none.
    const std::size_t modes = r ? r->m_modes.size() : 0;
    m_grid.SetColumnCount(kFirstFactorColumn + static_cast<int>(modes));
    m_grid.SetRowCount(1);
    m_grid.SetFixedRowCount(1);
    m_grid.SetFixedColumnCount(1);
    m_grid.SetItemText(0, 0, loadString(kNumberHeading));
    m_grid.SetItemText(0, 1, "X");
    m_grid.SetItemText(0, 2, "Y");
    m_grid.SetItemText(0, 3, "Z");
    m_grid.SetItemText(0, 4, loadString(kTiltHeading));
    m_grid.SetItemText(0, 5, loadString(kTurnHeading));
    m_grid.SetItemText(0, 6, loadString(kSpinHeading));
    for (std::size_t k = 0; k < modes; ++k)
        m_grid.SetItemText(0, kFirstFactorColumn + static_cast<int>(k), r->m_modes[k].m_name);

    CLampSystem* w = m_context.working;
    if (w) {
        const std::string countFormat = loadString(kCountFormat);
        for (std::size_t i = 0; i < w->m_luminaires.size(); ++i) {
            COneLampSystem& one = w->m_luminaires[i];
            // A negative row means the insert failed; the loop stops and later luminaires get no
            // row.
            const int row = m_grid.InsertRow(formatC(countFormat.c_str(), static_cast<long>(i + 1)));
            if (row < 0)
                break;
            // The system-level axes and angles follow the selected luminaire.
            if (static_cast<int>(i) == w->m_selectedLuminaire) {
                w->m_opticalAxis = one.m_opticalAxis;
                w->m_c0Axis = one.m_c0Axis;
                DirectionToAngles(one.m_opticalAxis, one.m_c0Axis, w->m_tilt, w->m_turn, w->m_rotation);
            }
            // The page shows a factor for every mode; a luminaire never loses one here.
            if (one.m_modeFactors.size() < modes)
                one.m_modeFactors.resize(modes, 0.0);
            showLuminaireRow(row, one);
        }
        // A selection outside the luminaires falls to the last one. Example: selected 7 with 3
        // luminaires becomes 2, and grid row 3 is selected.
        if (!inRange(w->m_selectedLuminaire, w->m_luminaires.size()))
            w->m_selectedLuminaire = w->m_luminaires.empty() ? 0 : static_cast<int>(w->m_luminaires.size()) - 1;
        selectRow(w->m_selectedLuminaire + 1);
    }
    m_grid.AutoSizeColumns();
    m_filling = false;
    // Called after m_filling is cleared, so the view shows the finished fill.
    if (m_hooks.refreshView)
        m_hooks.refreshView();
}

// The top row of the grid selection, less the heading row, names the luminaire. Its position
// becomes the origin and its axes and angles are copied. Nothing changes when the selection is not
// on a luminaire row.
void NonregularLampPageLogic::takeSelectedAsCurrent()
{
    CLampSystem* w = m_context.working;
    if (!w)
        return;
    const kzev::CellRange range = m_grid.GetSelectedCellRange();
    const int i = range.minRow - 1;
    if (!inRange(i, w->m_luminaires.size()))
        return;
    const COneLampSystem& one = w->m_luminaires[static_cast<std::size_t>(i)];
    w->m_selectedLuminaire = i;
    w->m_origin = one.m_position;
    w->m_opticalAxis = one.m_opticalAxis;
    w->m_c0Axis = one.m_c0Axis;
    DirectionToAngles(w->m_opticalAxis, w->m_c0Axis, w->m_tilt, w->m_turn, w->m_rotation);
}

void NonregularLampPageLogic::OnKillActive()
{
    // Done before storing, so the stored system carries the origin and axes of the luminaire
    // selected in the grid.
    takeSelectedAsCurrent();
    StoreLampSystem();
    if (m_hooks.refreshView)
        m_hooks.refreshView();
}

// Checks factor cells only, row by row and column by column, bounded by both the grid rows and the
// luminaires. The first cell that does not read is refused, selected and focused, and true keeps
// the user on the page.
bool NonregularLampPageLogic::refusesToLeave()
{
    const CLampSystem* w = m_context.working;
    if (!w)
        return false;
    const int rows = std::min(m_grid.GetRowCount() - 1, static_cast<int>(w->m_luminaires.size()));
    for (int row = 1; row <= rows; ++row) {
        const std::vector<double>& factors = w->m_luminaires[static_cast<std::size_t>(row - 1)].m_modeFactors;
        for (int col = kFirstFactorColumn; col < m_grid.GetColumnCount() && inRange(col - kFirstFactorColumn, factors.size()); ++col) {
            const double stored = factors[static_cast<std::size_t>(col - kFirstFactorColumn)];
            const std::string text = m_grid.GetItemText(row, col);
            if (readFactor(text, stored))
                continue;
            refuseFactor(row, col, text);
            m_grid.EnsureVisible(row, col);
            m_grid.SetSelectedRange(row, col, row, col);
            m_grid.SetFocusCell(row, col);
            m_grid.Refresh();
            return true;
        }
    }
    return false;
}

// Hands over to the context's push callback; nothing happens when none is set.
void NonregularLampPageLogic::StoreLampSystem()
{
    if (m_context.push)
        m_context.push();
}

// Records the whole room in the document's undo. room() is non-null only when the document is, so
// the call on doc is reached only with a document.
void NonregularLampPageLogic::pushUndo()
{
    if (CRoom* r = room())
        m_context.doc->PushUndo(*r);
}

void NonregularLampPageLogic::rederive(int source)
{
    if (m_hooks.rederive)
        m_hooks.rederive(source);
}

void NonregularLampPageLogic::refresh()
{
    if (m_hooks.refreshView)
        m_hooks.refreshView();
}

// OnAdd, OnRemove, OnMoveToOther and OnUndo return without change while this holds.
bool NonregularLampPageLogic::calculating() const
{
    // A running calculation reads the room's lamp systems: no other system is touched meanwhile.
    return m_context.doc && m_context.doc->m_calcRunning == 1;
}

bool NonregularLampPageLogic::canUndo() const
{
    return m_context.doc && m_context.doc->m_undo.canUndo();
}

// Needs another system in the room and a working copy that is not derived from a source.
bool NonregularLampPageLogic::canMoveToOther() const
{
    const CRoom* r = room();
    return r && r->m_lampSystems.size() > 1 && m_context.working && m_context.working->m_sourceSystem < 0;
}

// ---- the grid ---------------------------------------------------------------------------------

void NonregularLampPageLogic::OnGridNotify(GridNotification& notification)
{
    switch (notification.code) {
    case gvn::SelChanged: OnSelectionChanged(notification.row); break;
    case gvn::BeginLabelEdit: OnBeginEdit(notification.row, notification.col); break;
    case gvn::EndLabelEdit: OnEndEdit(notification.row, notification.col); break;
    // Refusals gathered during a pasted block are reported once, when the block ends.
    case gvn::EndBlockEdit: m_refusals.report(); break;
    default: break;
    }
}

void NonregularLampPageLogic::OnSelectionChanged(int row)
{
    CLampSystem* w = m_context.working;
    // Ignored while filling and for the heading row. Choosing the row already selected does
    // nothing, not even a refresh.
    if (m_filling || !w || row < 1 || row >= m_grid.GetRowCount())
        return;
    const int i = row - 1;
    if (i == w->m_selectedLuminaire)
        return;
    w->m_selectedLuminaire = i;
    if (inRange(i, w->m_luminaires.size())) {
        // The row's luminaire itself, not the rounding of its cells: choosing a row moves and turns nothing.
        const COneLampSystem& one = w->m_luminaires[static_cast<std::size_t>(i)];
        w->m_origin = one.m_position;
        w->m_opticalAxis = one.m_opticalAxis;
        w->m_c0Axis = one.m_c0Axis;
        DirectionToAngles(one.m_opticalAxis, one.m_c0Axis, w->m_tilt, w->m_turn, w->m_rotation);
    }
    refresh();
}

void NonregularLampPageLogic::OnBeginEdit(int row, int col)
{
    // What the cell held tells at the end whether the editor changed anything.
    m_begun = CellId(row, col);
    // Also remembers the top-left cell of the selection as the edit row and column, each only when
    // it lies inside the grid.
    m_begunText = m_grid.IsValid(row, col) ? m_grid.GetItemText(row, col) : std::string();
    const kzev::CellRange range = m_grid.GetSelectedCellRange();
    if (range.minRow >= 0 && range.minRow < m_grid.GetRowCount())
        m_editRow = range.minRow;
    if (range.minCol >= 0 && range.minCol < m_grid.GetColumnCount())
        m_editColumn = range.minCol;
}

void NonregularLampPageLogic::OnEndEdit(int row, int col)
{
    CLampSystem* w = m_context.working;
    // The heading row and the number column hold no luminaire values.
    if (!w || row < 1 || row >= m_grid.GetRowCount() || col < 1 || col >= m_grid.GetColumnCount())
        return;
    const std::string text = m_grid.GetItemText(row, col);
    // True when the editor closes on the cell it opened with and the text is unchanged.
    const bool retyped = m_begun == CellId(row, col) && text == m_begunText;
    m_begun = CellId(-1, -1);
    // A typed value goes to every selected row of its column; a pasted block changes its own cells and no other.
    const int block = m_grid.GetBlockEdit();
    std::vector<int> rows;
    for (int r = 1; r < m_grid.GetRowCount(); ++r) {
        // The edited row always; when not pasting, also every other row whose cell in this column
        // is selected. Example: rows 2, 3 and 5 selected while editing row 3 gives {2, 3, 5}, in
        // row order.
        if (r == row || (block == 0 && m_grid.IsCellSelected(r, col)))
            rows.push_back(r);
    }
    // An editor left as it opened (Enter opens one on the next cell) gives the selected cells nothing new.
    const bool othersHoldIt = std::all_of(rows.begin(), rows.end(), [&](int r) { return m_grid.GetItemText(r, col) == text; });
    if (retyped && othersHoldIt)
        return;
    // A factor text is checked before anything is written, so a refused factor changes no row.
    // Positions and angles are checked row by row inside ApplyCellToLuminaire.
    if (col >= kFirstFactorColumn && !readTypedNumber(text, kFactorRange)) {
        refuseFactor(row, col, text);
        return;
    }
    // Kept to compare against after the writes; an edit that changes no luminaire takes no undo
    // step.
    const std::vector<COneLampSystem> before = w->m_luminaires;
    for (const int r : rows) {
        m_grid.SetItemText(r, col, text);
        ApplyCellToLuminaire(r - 1, col);
        m_grid.RedrawCell(r, col);
    }
    // A block says what it refused once, at its end.
    if (block == 0)
        m_refusals.report();
    // The topmost edited row becomes the selected luminaire.
    if (!rows.empty() && inRange(rows.front() - 1, w->m_luminaires.size()))
        w->m_selectedLuminaire = rows.front() - 1;
    // A text that reads as the value the luminaire had ("0,5" for 0.50) changes nothing and takes no step.
    if (w->m_luminaires == before)
        return;
    // The undo step holds the room as it was before the edit, which the working copy reaches only
    // below; the cells of one pasted block make one step.
    if (block == 0 || block != m_undoBlock)
        pushUndo();
    // Remembered so that the next cell of the same pasted block skips the undo step.
    m_undoBlock = block;
    StoreLampSystem();
    rederive(-1);
    refresh();
}

// Reads the cell of grid row i+1 into luminaire i by column. Returns true when the luminaire takes
// the value, false on a refusal or a column that maps to nothing. A refusal shows the luminaire's
// row again.
bool NonregularLampPageLogic::ApplyCellToLuminaire(int i, int col)
{
    CLampSystem* w = m_context.working;
    if (!w || !inRange(i, w->m_luminaires.size()))
        return false;
    const int row = i + 1;
    COneLampSystem& one = w->m_luminaires[static_cast<std::size_t>(i)];
    // A cell read back once: while it shows the luminaire's own value, that value and not its rounding.
    const auto shownNumber = [&](int column, double stored, const std::string& shown, NumberRange range) {
        return readShownNumber(m_grid.GetItemText(row, column), shown, stored, range);
    };
    const auto refuse = [&] {
        // A text that is no number, or one out of range, is no position, angle or factor: the row shows the luminaire again.
        noteRefused(row, col, m_grid.GetItemText(row, col));
        showLuminaireRow(row, one);
        m_grid.RedrawCell(row, col);
        return false;
    };
    if (col >= 1 && col <= 3) {
        double& position = col == 1 ? one.m_position.x : col == 2 ? one.m_position.y : one.m_position.z;
        // The unit flag is true for millimetres (m_unitMm == 1). The text is compared with
        // lengthText(position), so an untouched cell gives back the exact stored coordinate.
        const std::optional<double> value = readShownLength(
            m_grid.GetItemText(row, col), lengthText(position), position, m_context.doc->m_unitMm == 1);
        if (!value)
            return refuse();
        // The working copy's origin follows the edited coordinate, so the system-level position
        // tracks the last edited luminaire.
        double& origin = col == 1 ? w->m_origin.x : col == 2 ? w->m_origin.y : w->m_origin.z;
        position = *value;
        origin = *value;
        // The cell reads as its neighbours do, whatever way the length was typed.
        m_grid.SetItemText(row, col, lengthText(*value));
        return true;
    }
    if (col >= 4 && col <= 6) {
        // The two angles not edited are the luminaire's own while their cells still show them.
        std::array<double, 3> held {};
        DirectionToAngles(one.m_opticalAxis, one.m_c0Axis, held[0], held[1], held[2]);
        std::array<std::optional<double>, 3> read {};
        for (std::size_t k = 0; k < read.size(); ++k)
            read[k] = shownNumber(4 + static_cast<int>(k), held[k], angleText(held[k]), kAnyAngle);
        if (!read[static_cast<std::size_t>(col - 4)])
            return refuse();
        const double tilt = read[0].value_or(held[0]);
        double turn = read[1].value_or(held[1]);
        const double spin = read[2].value_or(held[2]);
        // A luminaire tilted out of the vertical for the first time turns the way its C0 pointed.
        if (col == 4 && std::abs(w->m_tilt) < 0.1 && std::abs(tilt) > 0.1) {
            turn = spin;
            m_grid.SetItemText(row, 5, angleText(spin));
        }
        m_grid.SetItemText(row, col, angleText(col == 4 ? tilt : col == 5 ? turn : spin));
        // Rebuilds both axes of the luminaire from the three angles. The working copy then takes
        // the same axes and angles.
        AxisAtAngleAroundHeading(tilt, turn, spin, one.m_opticalAxis, one.m_c0Axis);
        w->m_opticalAxis = one.m_opticalAxis;
        w->m_c0Axis = one.m_c0Axis;
        w->m_tilt = tilt;
        w->m_turn = turn;
        w->m_rotation = spin;
        return true;
    }
    // A factor column the luminaire has no factor for falls through to false.
    const int factor = col - kFirstFactorColumn;
    if (factor >= 0 && inRange(factor, one.m_modeFactors.size())) {
        double& taken = one.m_modeFactors[static_cast<std::size_t>(factor)];
        const std::optional<double> value = readFactor(m_grid.GetItemText(row, col), taken);
        if (!value)
            return refuse();
        taken = *value;
        m_grid.SetItemText(row, col, factorText(taken));
        return true;
    }
    return false;
}

// The row is shown again first, so the cell goes back to the stored value. The message then either
// goes out at once or, inside a pasted block, joins the block's refusals.
void NonregularLampPageLogic::refuseFactor(int row, int col, const std::string& typed)
{
    CLampSystem* w = m_context.working;
    if (w && inRange(row - 1, w->m_luminaires.size())) {
        showLuminaireRow(row, w->m_luminaires[static_cast<std::size_t>(row - 1)]);
        m_grid.RedrawCell(row, col);
    }
    // A pasted block says it with its other refused cells, at its end.
    if (m_grid.GetBlockEdit() != 0) {
        noteRefused(row, col, typed);
        return;
    }
    (void)services().messageBox->show(factorRefusal(col, typed), MessageIcon::Warning, MessageButtons::Ok);
}

// The mode name is empty when the column maps to no mode. The typed text is cut by utf8Prefix to
// 40, and "…" is added when it was shortened.
std::string NonregularLampPageLogic::factorRefusal(int col, const std::string& given) const
{
    const CRoom* r = room();
    const int mode = col - kFirstFactorColumn;
    const std::string modeName = r && inRange(mode, r->m_modes.size()) ? r->m_modes[static_cast<std::size_t>(mode)].m_name : std::string();
    // A stale clipboard may hold a whole page: the message quotes its beginning.
    const std::string start = utf8Prefix(given, 40);
    const std::string quoted = start.size() < given.size() ? start + "…" : given;
    return formatC(loadString(kFactorRefusedId).c_str(), modeName.c_str(), quoted.c_str());
}

// The range message depends on the column: lengths with a " mm" suffix and a factor of 1000, or "
// m" and 1; then angles; otherwise factors. Each entry is labelled with the luminaire's number and
// the column heading; factor cells also carry the factorRefusal text.
void NonregularLampPageLogic::noteRefused(int row, int col, const std::string& given)
{
    const std::string heading = m_grid.GetItemText(0, col);
    const bool millimetres = m_context.doc && m_context.doc->m_unitMm == 1;
    std::string rule;
    if (col >= 1 && col <= 3)
        rule = rangeMessage(heading, kAnyLength, millimetres ? " mm" : " m", millimetres ? 1000.0 : 1.0);
    else if (col >= 4 && col <= 6)
        rule = rangeMessage(heading, kAnyAngle);
    else
        rule = rangeMessage(heading, kFactorRange);
    m_refusals.add(formatC(loadString(kLuminaireCellId).c_str(), row, heading.c_str()), given, std::move(rule),
        col >= kFirstFactorColumn ? factorRefusal(col, given) : std::string());
}

// ---- adding, removing and moving luminaires ------------------------------------------------------

void NonregularLampPageLogic::OnAdd()
{
    // A luminaire must exist to be copied.
    CLampSystem* w = m_context.working;
    if (!w || w->m_luminaires.empty() || calculating())
        return;
    // The working copy is stored before the undo step, so the step records the room with all
    // earlier edits.
    StoreLampSystem();
    pushUndo();
    // A selection out of range is clamped, so the copy always comes from an existing luminaire.
    const int selected = std::clamp(w->m_selectedLuminaire, 0, static_cast<int>(w->m_luminaires.size()) - 1);
    const COneLampSystem copy = w->m_luminaires[static_cast<std::size_t>(selected)];
    const auto n = static_cast<int>(w->m_luminaires.size());
    w->m_luminaires.push_back(copy);
    w->m_selectedLuminaire = n;
    const int row = m_grid.InsertRow(formatC(loadString(kCountFormat).c_str(), static_cast<long>(n + 1)));
    if (row >= 0)
        showLuminaireRow(row, copy);
    selectRow(row);
    // Family indices come from the room's own list, so systemOfRoom is non-null for each member.
    for (int member : family()) {
        if (member != m_context.lampSystem)
            systemOfRoom(member)->m_luminaires.push_back(copy);
    }
    // The edited system's own document copy takes the luminaire with the working copy.
    StoreLampSystem();
    rederive(-1);
    refresh();
}

// Requires a working copy with at least two luminaires, which both callers check, so one remains
// after the erase. Example: 3 luminaires with 2 selected erases index 2 and selects 1. Returns the
// erased index for the family. The angles are left for OnSetActive to recompute.
int NonregularLampPageLogic::removeSelected()
{
    CLampSystem& w = *m_context.working;
    const int d = std::clamp(w.m_selectedLuminaire, 0, static_cast<int>(w.m_luminaires.size()) - 1);
    w.m_luminaires.erase(w.m_luminaires.begin() + d);
    if (w.m_selectedLuminaire >= static_cast<int>(w.m_luminaires.size()))
        w.m_selectedLuminaire = static_cast<int>(w.m_luminaires.size()) - 1;
    const COneLampSystem& selected = w.m_luminaires[static_cast<std::size_t>(w.m_selectedLuminaire)];
    w.m_origin = selected.m_position;
    w.m_c0Axis = selected.m_c0Axis;
    w.m_opticalAxis = selected.m_opticalAxis;
    return d;
}

void NonregularLampPageLogic::OnRemove()
{
    CLampSystem* w = m_context.working;
    if (!w || w->m_luminaires.size() <= 1 || calculating())
        return;
    StoreLampSystem();
    pushUndo();
    const int d = removeSelected();
    // A member loses the luminaire at the same index only when it has one there and keeps at least
    // one afterwards.
    for (int member : family()) {
        CLampSystem* system = systemOfRoom(member);
        if (member != m_context.lampSystem && inRange(d, system->m_luminaires.size()) && system->m_luminaires.size() > 1)
            system->m_luminaires.erase(system->m_luminaires.begin() + d);
    }
    StoreLampSystem();
    rederive(-1);
    // Refills the grid because the row numbers after the removed luminaire shift.
    OnSetActive();
}

void NonregularLampPageLogic::OnMoveToOther()
{
    CLampSystem* w = m_context.working;
    if (!w || w->m_luminaires.size() <= 1 || !canMoveToOther() || calculating())
        return;
    StoreLampSystem();
    pushUndo();
    // The undo step is already taken when the user is asked; a cancel, the same system or an
    // invalid index changes nothing further.
    const std::optional<int> chosen = m_hooks.pickOtherSystem ? m_hooks.pickOtherSystem() : std::nullopt;
    if (!chosen || *chosen == m_context.lampSystem || !systemOfRoom(*chosen))
        return;
    const int target = *chosen;
    const COneLampSystem moved = w->m_luminaires[static_cast<std::size_t>(
        std::clamp(w->m_selectedLuminaire, 0, static_cast<int>(w->m_luminaires.size()) - 1))];
    const int d = removeSelected();
    // The source loses the luminaire in the document too, so that no way out leaves it in both systems.
    StoreLampSystem();
    CLampSystem& t = *systemOfRoom(target);
    t.m_luminaires.push_back(moved);
    // The target becomes non-regular, since a single added luminaire leaves no regular grid.
    t.m_nonRegular = 1;
    // Systems derived from the edited one drop the luminaire at the same index, under the same
    // rule as in OnRemove.
    for (int derived : derivedFrom(m_context.lampSystem)) {
        CLampSystem* system = systemOfRoom(derived);
        if (inRange(d, system->m_luminaires.size()) && system->m_luminaires.size() > 1)
            system->m_luminaires.erase(system->m_luminaires.begin() + d);
    }
    rederive(-1);
    const std::vector<int> boundToTarget = derivedFrom(target);
    for (int derived : boundToTarget)
        systemOfRoom(derived)->m_luminaires.push_back(moved);
    // Systems bound to the target get the moved luminaire and are rebuilt from the target when
    // there are any.
    rederive(boundToTarget.empty() ? -1 : target);
    OnSetActive();
}

void NonregularLampPageLogic::OnUndo()
{
    CRoom* r = room();
    CKzevDoc* doc = m_context.doc;
    if (!r || !doc || !m_context.restore || !doc->m_undo.canUndo() || calculating())
        return;
    // Nothing happens when the undo yields no step.
    const CUndoData* step = doc->m_undo.stepBack();
    if (!step)
        return;
    // The sheet gives the room the step: the room's results are out of date, and the sheet counts the change.
    m_context.restore(step->m_lampSystems);
    // Refills the grid from the working copy as restored.
    OnSetActive();
}

} // namespace kzev
