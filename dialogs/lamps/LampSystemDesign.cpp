/*
 * Backs the design page of the lamp-system sheet. It shows the working copy of one lamp system as
 * texts, reads the texts back, and recomputes the grid, orientation, luminaire count or
 * illuminance from them. A change enters through OnFieldChanged, write or a button handler. Each
 * handler opens a ChangeScope, calls ApplyToDocument and PushUndo, edits the working copy, then
 * calls RebuildLuminaires and RefreshAfterEdit, which pushes the copy into the document again. The
 * handlers share m_reactToEdits (which Quiet turns off while the page writes its own texts), the
 * change depth and undo flag, m_layoutNote and the lumen target. OnSetActive fills the texts
 * before anything reads them, and OnKillActive reads them back.
 */
#include "dialogs/lamps/LampSystemDesign.h"

#include "calc/CalcCatalogue.h"
#include "calc/LimitingLuminance.h"
#include "calc/LumenMethod.h"
#include "calc/MaintenanceFactor.h"
#include "dialogs/RangeMessage.h"
#include "model/CKzevDoc.h"
#include "model/DerivedLampSystems.h"
#include "model/RegularLayout.h"
#include "platform/AppFolders.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/TypedNumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kzev {

namespace {


// String-table ids of the formats and messages that the page loads through loadString. The angle
// and vector formats are used by angleText and vectorText.
constexpr int kAngleFormat = 61463;  // "%1.0lf"
constexpr int kVectorFormat = 61465; // "%1.3lf"
constexpr int kBadPitch = 61475;
constexpr int kRoomTooSmall = 61471;
constexpr int kCountPastGridId = 65236; // "„%s“: soustava pojme nejvýše %ld svítidel, ..."
constexpr int kLaidOutNote = 65210; // "Rozmístěno %d svítidel: Em %1.1lf lx; požadováno %1.0lf lx (%1.0lf svítidel)"
constexpr int kLumenCountPastGridId = 65237; // "„%s“: soustava pojme nejvýše %ld svítidel !"
constexpr int kCountCutNote = 65238; // "Em %1.0lf lx by vyžadovala %1.0lf svítidel; soustava pojme nejvýše %ld: Em %1.1lf lx"

// Renders an angle in the string-table format. readAngle passes this rendering of the stored
// value, together with the value itself, to readShownNumber.
std::string angleText(double degrees)
{
    return formatC(loadString(kAngleFormat).c_str(), degrees);
}

// Em is read as any number is: "1e5" is a hundred thousand lux and "750,5" keeps its half.
constexpr NumberRange kEmRange { 0.0, std::numeric_limits<double>::max() };

// Em is shown with one decimal. readEm renders the stored Em with this format and hands that text
// to readShownNumber along with the field text.
std::string emText(double em)
{
    return formatC("%1.1lf", em);
}

// Renders one component of the optical or C0 axis in the string-table vector format.
std::string vectorText(double component)
{
    return formatC(loadString(kVectorFormat).c_str(), component);
}

// Axis 0 selects x, 1 selects y, and any other value selects z. It returns a reference so that
// callers can write the component in place. For example, onPitchEdit passes the field's offset
// from the first field of its pitch vector.
double& component(CVector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

/** The change under way: the undo step is taken once for the outermost change. */
class ChangeScope {
public:
    // Each handler deepens the change. Nested handlers, such as the LumenChain called by
    // OnLayoutByCounts, run at depth 2 or more, where PushUndo skips once the outermost change has
    // taken its step.
    ChangeScope(int& depth, bool& undoTaken)
        : m_depth(depth)
        , m_undoTaken(undoTaken)
    {
        ++m_depth;
    }
    /** The outermost change also drops what the page said about the change before it. */
    ChangeScope(int& depth, bool& undoTaken, std::string& note)
        : ChangeScope(depth, undoTaken)
    {
        // Only the outermost change clears the note. A note that an inner LumenChain writes during
        // the same change therefore survives until the next user change.
        if (m_depth == 1)
            note.clear();
    }
    ~ChangeScope()
    {
        // When the outermost change ends, the flag resets, so the next user change takes its own
        // undo step.
        if (--m_depth == 0)
            m_undoTaken = false;
    }
    // The scope holds references and undoes its increment in the destructor, so a copy would
    // decrement the depth twice.
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    int& m_depth;
    bool& m_undoTaken;
};

/** Holds the page's reaction to edits off while texts are written by the page itself. */
class Quiet {
public:
    // Saves the previous value rather than assuming true, so that nested Quiet scopes leave
    // reaction off until the outermost one ends.
    explicit Quiet(bool& react)
        : m_react(react)
        , m_was(react)
    {
        m_react = false;
    }
    ~Quiet() { m_react = m_was; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    bool& m_react;
    bool m_was;
};

// The position and pitch fields with the figures they show.
std::array<std::pair<DesignField, double*>, 9> lengthFields(CLampSystem& w)
{
    return { { { DesignField::OriginX, &w.m_origin.x }, { DesignField::OriginY, &w.m_origin.y },
        { DesignField::OriginZ, &w.m_origin.z }, { DesignField::Pitch1X, &w.m_pitch1.x },
        { DesignField::Pitch1Y, &w.m_pitch1.y }, { DesignField::Pitch1Z, &w.m_pitch1.z },
        { DesignField::Pitch2X, &w.m_pitch2.x }, { DesignField::Pitch2Y, &w.m_pitch2.y },
        { DesignField::Pitch2Z, &w.m_pitch2.z } } };
}

/** The field as the page labels it: its row and its column. */
std::string caption(DesignField field)
{
    // Indexed by the enum value, so the captions follow DesignField's order: the position, pitch
    // 1, count 1, pitch 2, count 2, angles, axes, Em, count, luminaire and lamp.
    static constexpr std::array<const char*, kDesignFieldCount> kCaptions { "Souřadnice X", "Souřadnice Y",
        "Souřadnice Z", "Rozteč 1 X", "Rozteč 1 Y", "Rozteč 1 Z", "Počet ve směru rozteče 1", "Rozteč 2 X",
        "Rozteč 2 Y", "Rozteč 2 Z", "Počet ve směru rozteče 2", "Naklonění", "Natočení", "Otočení", "Optická osa X",
        "Optická osa Y", "Optická osa Z", "Osa C0 X", "Osa C0 Y", "Osa C0 Z", "Em [lx]", "Počet svítidel",
        "Svítidlo", "Zdroj" };
    // The caption names the field in range messages built by rangeRefusal.
    return kCaptions[static_cast<std::size_t>(field)];
}

} // namespace

// Every field starts enabled until applyEnabling runs. applyEnabling is reached through the
// check-box handlers that OnSetActive calls.
LampSystemDesign::LampSystemDesign(const LampSheetContext& context, DesignHooks hooks)
    : m_context(context)
    , m_hooks(std::move(hooks))
{
    m_enabled.fill(true);
}

// Each flag is read straight from the working copy, so a handler that changes the copy changes
// what these report.
bool LampSystemDesign::centreOnLayout() const { return m_context.working->m_centreOnLayout != 0; }
bool LampSystemDesign::generalOrientation() const { return m_context.working->m_generalOrientation != 0; }
bool LampSystemDesign::generalPitch() const { return m_context.working->m_generalPitch != 0; }
// Only the value 1 counts as non-regular. RebuildLuminaires and applyEnabling make the same test.
bool LampSystemDesign::nonRegular() const { return m_context.working->m_nonRegular == 1; }
int LampSystemDesign::axisMode() const { return m_context.working->m_axisEntry; }

// Returns null when there is no document or the room index lies outside its rooms. Every handler
// that needs the room returns early on null.
CRoom* LampSystemDesign::room() const
{
    CKzevDoc* doc = m_context.doc;
    if (!doc || m_context.room < 0 || static_cast<std::size_t>(m_context.room) >= doc->m_rooms.size())
        return nullptr;
    return &doc->m_rooms[static_cast<std::size_t>(m_context.room)];
}

// The document formats lengths for display. Every length field is shown through this, and its text
// is read back by readShownLength.
std::string LampSystemDesign::showLength(double metres) const
{
    return m_context.doc->FormatLength(metres);
}

// Yields nullopt when the field text is not a length. The stored value and its rendering go along
// with the text, and millimetres apply when the document's unit flag is 1.
std::optional<double> LampSystemDesign::shownLength(DesignField field, double stored) const
{
    return readShownLength(text(field), showLength(stored), stored, m_context.doc->m_unitMm == 1);
}

// A text that does not read keeps the stored value rather than overwriting it.
double LampSystemDesign::readLength(DesignField field, double stored) const
{
    // A text that is no length (or one beyond reach) would carry nonsense into every position: the field keeps its value.
    return shownLength(field, stored).value_or(stored);
}

// Em reads within kEmRange, so a negative illuminance yields nullopt.
std::optional<double> LampSystemDesign::readEm(const std::string& typed) const
{
    const double stored = m_context.working->m_em;
    return readShownNumber(typed, emText(stored), stored, kEmRange);
}

// An angle text that does not read, or that lies outside kAnyAngle, leaves the stored angle.
double LampSystemDesign::readAngle(DesignField field, double stored) const
{
    return readShownNumber(text(field), angleText(stored), stored, kAnyAngle).value_or(stored);
}

// Example: with "0" or "-5" typed, the count becomes 1. With the other row showing 4, a very large
// count is cut to kMaxLuminaires / 4.
std::int32_t LampSystemDesign::readCount(DesignField field) const
{
    // A row count below one would leave a system without luminaires; with the other row's
    // count the grid stays within what a project file may hold, so that it opens again.
    return static_cast<std::int32_t>(std::clamp(StrToLong(text(field)), 1L, mostInRow(field)));
}

// Uses integer division by the other row, and is never below 1, even when the other row alone
// reaches kMaxLuminaires.
long LampSystemDesign::mostInRow(DesignField field) const
{
    return std::max(1L, static_cast<long>(CLampSystem::kMaxLuminaires / otherRowCount(field)));
}

// Reads the other row's text, not its stored count, so the limit follows what is typed now. A
// value below 1 counts as 1, which keeps mostInRow from dividing by zero.
long LampSystemDesign::otherRowCount(DesignField field) const
{
    return std::max(1L, StrToLong(text(field == DesignField::Count1 ? DesignField::Count2 : DesignField::Count1)));
}

// Unlike show, a write made while the page reacts runs the field's handler as if the text were
// typed. Inside a Quiet scope it only shows the text.
void LampSystemDesign::write(DesignField field, const std::string& value)
{
    show(field, value);
    if (m_reactToEdits)
        dispatch(field);
}

// The Rotation field shows m_turn and the Spin field shows m_rotation. The handlers read them back
// in the same pairing.
void LampSystemDesign::showAngles()
{
    const CLampSystem& w = *m_context.working;
    show(DesignField::Tilt, angleText(w.m_tilt));
    show(DesignField::Rotation, angleText(w.m_turn));
    show(DesignField::Spin, angleText(w.m_rotation));
}

void LampSystemDesign::showAxes()
{
    const CLampSystem& w = *m_context.working;
    showAxes(w.m_origin, w.m_opticalAxis, w.m_c0Axis);
}

// UpdateSelectedLuminaireFields also uses this overload to show one luminaire of a non-regular
// system.
void LampSystemDesign::showAxes(const CVector& position, const CVector& opticalAxis, const CVector& c0Axis)
{
    // In aim-point mode the optical axis is shown as the point it aims at.
    if (m_context.working->m_axisEntry == 2) {
        const CVector aim = position + opticalAxis;
        show(DesignField::AxisX, showLength(aim.x));
        show(DesignField::AxisY, showLength(aim.y));
        show(DesignField::AxisZ, showLength(aim.z));
    } else {
        show(DesignField::AxisX, vectorText(opticalAxis.x));
        show(DesignField::AxisY, vectorText(opticalAxis.y));
        show(DesignField::AxisZ, vectorText(opticalAxis.z));
    }
    show(DesignField::C0X, vectorText(c0Axis.x));
    show(DesignField::C0Y, vectorText(c0Axis.y));
    show(DesignField::C0Z, vectorText(c0Axis.z));
}

// ---- the page's life ----------------------------------------------------------------

void LampSystemDesign::OnSetActive()
{
    // Refills every field from the working copy. The three check handlers at the end then call
    // applyEnabling, which sets what is editable.
    CLampSystem& w = *m_context.working;
    CRoom* r = room();
    show(DesignField::Luminaire, w.m_luminaireName);
    show(DesignField::Lamp, w.m_lampName);
    // The note from an earlier change does not carry over to a fresh showing of the page.
    m_layoutNote.clear();
    // While quiet, the field writes below and the check handlers' writes only show texts and
    // dispatch nothing.
    const Quiet quiet(m_reactToEdits);
    m_controls.undo = m_context.doc->m_undo.canUndo();
    show(DesignField::LumenCount, formatC("%ld", static_cast<long>(w.m_numberOfLuminaires)));
    show(DesignField::Em, emText(w.m_em));
    show(DesignField::Count1, formatC("%ld", static_cast<long>(w.m_count1)));
    show(DesignField::Count2, formatC("%ld", static_cast<long>(w.m_count2)));
    // A mounting height of at most 1 mm is taken from the room's height.
    if (w.m_mountingHeight <= 0.001 && r)
        w.m_mountingHeight = r->m_height;
    // This step comes after the height step, so a negative origin height takes the mounting height
    // that was just settled.
    if (w.m_origin.z < 0.0)
        w.m_origin.z = w.m_mountingHeight;
    showAngles();
    show(DesignField::OriginX, showLength(w.m_origin.x));
    show(DesignField::OriginY, showLength(w.m_origin.y));
    show(DesignField::OriginZ, showLength(w.m_origin.z));
    show(DesignField::Pitch1X, showLength(w.m_pitch1.x));
    show(DesignField::Pitch1Y, showLength(w.m_pitch1.y));
    show(DesignField::Pitch1Z, showLength(w.m_pitch1.z));
    show(DesignField::Pitch2X, showLength(w.m_pitch2.x));
    show(DesignField::Pitch2Y, showLength(w.m_pitch2.y));
    show(DesignField::Pitch2Z, showLength(w.m_pitch2.z));
    showAxes();
    // Non-regular is applied first, then general pitch, then general orientation. When orientation
    // is off, the last call also clears the general-pitch flag and shows 0 in the tilt and
    // rotation fields.
    OnNonRegular(w.m_nonRegular == 1);
    OnGeneralPitch(w.m_generalPitch != 0);
    OnGeneralOrientation(w.m_generalOrientation != 0);
}

// Leaving the page reads its texts back and rebuilds the luminaires before pushing. No undo step
// is taken here.
void LampSystemDesign::OnKillActive()
{
    ReadPageFields();
    RebuildLuminaires();
    if (m_context.push)
        m_context.push();
    if (m_hooks.refreshView)
        m_hooks.refreshView();
}

// Only enabled fields are read, so disabled fields keep their stored values. Angles and axes are
// not read here; their own handlers read them.
void LampSystemDesign::ReadPageFields()
{
    CLampSystem& w = *m_context.working;
    const auto open = [this](DesignField field) { return enabled(field); };
    if (open(DesignField::LumenCount))
        w.m_numberOfLuminaires = static_cast<std::int32_t>(StrToLong(text(DesignField::LumenCount)));
    if (open(DesignField::Em))
        w.m_em = readEm(text(DesignField::Em)).value_or(w.m_em);
    for (const auto& [field, value] : lengthFields(w)) {
        if (open(field))
            *value = readLength(field, *value);
    }
    if (open(DesignField::Count1))
        w.m_count1 = readCount(DesignField::Count1);
    if (open(DesignField::Count2))
        w.m_count2 = readCount(DesignField::Count2);
}

// Called before PushUndo in each handler. The undo step then holds any text typed earlier that no
// change had taken up yet.
void LampSystemDesign::ApplyToDocument()
{
    ReadPageFields();
    if (m_context.push)
        m_context.push();
}

// Outside any change (depth 0), every call pushes a step and leaves the flag false. Inside a
// change, only the first call pushes.
void LampSystemDesign::PushUndo()
{
    CRoom* r = room();
    if (!r || (m_changeDepth > 0 && m_undoTaken))
        return;
    m_context.doc->PushUndo(*r);
    m_undoTaken = m_changeDepth > 0;
    m_controls.undo = true;
}

// In a non-regular system, only the selected luminaire takes the origin and axes, and an
// out-of-range selection changes nothing. A regular system is rebuilt as a grid, with at least one
// mode even for a room with none.
void LampSystemDesign::RebuildLuminaires()
{
    CLampSystem& w = *m_context.working;
    if (w.m_nonRegular == 1) {
        if (w.m_selectedLuminaire >= 0 && static_cast<std::size_t>(w.m_selectedLuminaire) < w.m_luminaires.size()) {
            COneLampSystem& one = w.m_luminaires[static_cast<std::size_t>(w.m_selectedLuminaire)];
            one.m_position = w.m_origin;
            one.m_c0Axis = w.m_c0Axis;
            one.m_opticalAxis = w.m_opticalAxis;
        }
        return;
    }
    const CRoom* r = room();
    rebuildRegularLuminaires(w, r && !r->m_modes.empty() ? r->m_modes.size() : 1);
}

// OnUndo passes 0, so restoring a step does not run the rederive hook.
void LampSystemDesign::RefreshAfterEdit(int rederive)
{
    // The document follows the working copy after every change, not only before the next one.
    if (m_context.push)
        m_context.push();
    if (rederive == 1 && m_hooks.rederive)
        m_hooks.rederive();
    if (m_hooks.refreshView)
        m_hooks.refreshView();
}

// ---- the lumen method -----------------------------------------------------------------

bool LampSystemDesign::LumenChain(int mode, LumenEntry entry)
{
    // Mode 0 derives Em from the luminaire count and mode 1 derives the count from Em. A false
    // return leaves the fields as they were. Callers that ignore the return value rely on that.
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    CRoom* r = room();
    if (!r)
        return false;
    ApplyToDocument();
    PushUndo();
    // Stays false until the lumen method succeeds, so OnDistribute builds its note only from a
    // completed run.
    m_lumenDone = false;
    // A count typed or asked for by itself is no longer the answer to an earlier target.
    if (mode == 0 && m_changeDepth == 1)
        m_lumenTarget.reset();
    // A count past what a system holds never reaches the method (the field refuses it).
    if (mode == 0)
        w.m_numberOfLuminaires = static_cast<std::int32_t>(
            std::min(StrToLong(text(DesignField::LumenCount)), static_cast<long>(CLampSystem::kMaxLuminaires)));
    else
        w.m_em = readEm(text(DesignField::Em)).value_or(w.m_em);
    // In mode 0 this is the Em held before the count is applied. In mode 1 it is the typed Em. It
    // feeds the cut note and m_lumenTarget.
    const double target = w.m_em;
    // The origin height is read from its field, and the mounting height follows it.
    w.m_origin.z = readLength(DesignField::OriginZ, w.m_origin.z);
    w.m_mountingHeight = w.m_origin.z;
    CKzevDoc& doc = *m_context.doc;
    // Both the luminaire and the lamp must resolve. Otherwise the chain ends with no result and
    // shows nothing.
    if (!doc.ResolveLuminaire(w, 1) || !doc.ResolveLamp(w, 1))
        return false;
    // The catalogue is built over the document's luminaire and lamp lists and serves both
    // calculations below.
    const CalcCatalogue catalogue(doc.m_luminaires, doc.m_lamps);
    const std::string dataFolder = appFolders().PathData;
    // The maintenance factor is calculated first. A failure stops the chain before the lumen
    // method runs.
    if (!calcMaintenanceFactor(*r, w, catalogue, dataFolder, static_cast<ProjectType>(doc.m_projectType)))
        return false;
    // detail receives the method's estimate of the count, which only mode 1 reads.
    LumenMethodDetail detail;
    if (!calcLumenMethod(w, *r, mode == 0 ? LumenMethodMode::EmFromCount : LumenMethodMode::CountFromEm, catalogue,
            dataFolder, &detail))
        return false;
    // In mode 1 the estimate may pass kMaxLuminaires. In that case the count is capped and Em is
    // calculated back from the capped count.
    if (mode == 1) {
        // The whole estimate, which may pass what the count field holds.
        const double needed = detail.count;
        // An illuminance that needs more luminaires than a system holds gets the most it holds, and the page says so.
        if (needed > static_cast<double>(CLampSystem::kMaxLuminaires)) {
            // Example: an Em needing 1.5 times kMaxLuminaires luminaires sets the count to
            // kMaxLuminaires. The note then gives the target, the estimate, the cap and the Em
            // that the cap reaches.
            w.m_numberOfLuminaires = static_cast<std::int32_t>(CLampSystem::kMaxLuminaires);
            if (!calcLumenMethod(w, *r, LumenMethodMode::EmFromCount, catalogue, dataFolder))
                return false;
            m_layoutNote = formatC(loadString(kCountCutNote).c_str(), target, needed,
                static_cast<long>(CLampSystem::kMaxLuminaires), w.m_em);
        }
        // Records the target Em, the estimate and the count shown. OnDistribute compares the shown
        // count with the count it lays out.
        m_lumenTarget = LumenTarget { target, needed, w.m_numberOfLuminaires };
    }
    // This is set only after the count is final, including the capped case.
    m_lumenDone = true;
    // The new result is shown before the glare check, so that a check that cannot be made
    // never leaves the old texts to be read back over the result.
    {
        // Shown quietly, because a write that dispatched would run LumenChain again. The field
        // being edited keeps its typed text.
        const Quiet quiet(m_reactToEdits);
        if (entry != LumenEntry::EmEdit)
            show(DesignField::Em, emText(w.m_em));
        if (entry != LumenEntry::CountEdit)
            show(DesignField::LumenCount, formatC("%ld", static_cast<long>(w.m_numberOfLuminaires)));
    }
    // The glare check runs on a copy of the room, and its result is the chain's result.
    const CRoom copy = *r;
    return calcGlareLimitingLuminance(doc, copy, w);
}

void LampSystemDesign::OnEmButton()
{
    // The Em button runs mode 0, which calculates Em from the count in its field.
    LumenChain(0, LumenEntry::Button);
}

void LampSystemDesign::OnCountButton()
{
    // The count button runs mode 1, which calculates the count needed for the typed Em.
    LumenChain(1, LumenEntry::Button);
}

// ---- layouts ------------------------------------------------------------------------------

void LampSystemDesign::OnDistribute()
{
    // One scope covers the nested OnLayoutByCounts and its LumenChain, so the whole layout is a
    // single undo step.
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    const CRoom* r = room();
    if (!r)
        return;
    const double a = r->m_length;
    const double b = r->m_width;
    // A room under 1 mm in either direction is refused before any undo step or write.
    if (a < 0.001 || b < 0.001) {
        messageBoxId(kRoomTooSmall, MessageIcon::Error);
        return;
    }
    // The step holds the layout before any of it is written, so that one "Zpět" gives it back.
    ApplyToDocument();
    PushUndo();
    // The count the layout starts from, clamped between 1 and kMaxLuminaires.
    const long n
        = std::clamp(StrToLong(text(DesignField::LumenCount)), 1L, static_cast<long>(CLampSystem::kMaxLuminaires));
    // The rows are split in the room's proportion. Example: n = 12 in a 6 by 4 room gives
    // sqrt(12·4/6) ≈ 2.83, which rounds to 3, and sqrt(12·6/4) ≈ 4.24, which rounds to 4, so 4 × 3
    // = 12. A square room with n = 10 gives 3 × 3 = 9.
    const auto m2 = static_cast<std::int32_t>(std::max(1.0, std::floor(std::sqrt(n * b / a) + 0.5)));
    // Rounding both rows up may pass the largest grid; the rows along X give way.
    const auto m1 = static_cast<std::int32_t>(std::min(std::max(1.0, std::floor(std::sqrt(n * a / b) + 0.5)),
        static_cast<double>(std::max<std::int64_t>(1, CLampSystem::kMaxLuminaires / m2))));
    {
        // While quiet, OnLayoutByCounts's writes only show texts. Its inner LumenChain still
        // recalculates Em for m1·m2 luminaires at depth 2.
        const Quiet quiet(m_reactToEdits);
        show(DesignField::LumenCount, formatC("%d", m1 * m2));
        show(DesignField::Count1, formatC("%d", m1));
        show(DesignField::Count2, formatC("%d", m2));
        w.m_count1 = m1;
        w.m_count2 = m2;
        w.m_mountingHeight = w.m_origin.z;
        OnLayoutByCounts();
    }
    // After a layout, general pitch is off, so only Pitch1X, Pitch2Y and the counts stay editable.
    OnGeneralPitch(false);
    // The rows cannot always hold what the lumen method asked for: the page says what the laid-out count gives.
    if (m_lumenTarget && m_lumenDone && m_lumenTarget->shown == n) {
        m_layoutNote = formatC(loadString(kLaidOutNote).c_str(), w.m_count1 * w.m_count2, w.m_em, m_lumenTarget->em,
            m_lumenTarget->count);
    }
}

void LampSystemDesign::OnLayoutByCounts()
{
    // Reached from the layout button or from OnDistribute. From OnDistribute it runs at depth 2
    // and takes no undo step of its own.
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    const CRoom* r = room();
    if (!r)
        return;
    ApplyToDocument();
    PushUndo();
    // Both counts are clamped to 1 and to what the other row allows, so m1·m2 stays within
    // kMaxLuminaires.
    const std::int32_t m1 = readCount(DesignField::Count1);
    const std::int32_t m2 = readCount(DesignField::Count2);
    // Rows along count 1 are spread over the room's length and rows along count 2 over its width.
    // Each starts from its origin field and follows the centre flag.
    const AxisLayout x = layOutAxisByCount(r->m_length, m1, readLength(DesignField::OriginX, w.m_origin.x), centreOnLayout());
    const AxisLayout y = layOutAxisByCount(r->m_width, m2, readLength(DesignField::OriginY, w.m_origin.y), centreOnLayout());
    // While the page reacts, each write runs its field's handler inside this change, so no further
    // undo step is taken.
    write(DesignField::Pitch1X, showLength(x.pitch));
    write(DesignField::Pitch2Y, showLength(y.pitch));
    write(DesignField::OriginX, showLength(x.origin));
    write(DesignField::OriginY, showLength(y.origin));
    write(DesignField::LumenCount, formatC("%d", m1 * m2));
    // Em is recalculated for the count just laid out.
    LumenChain(0, LumenEntry::Button);
    // ReadPageFields takes the rounded texts. The lines that follow restore the exact values.
    ReadPageFields();
    // The exact layout is kept, not the rounding of its texts.
    w.m_pitch1.x = x.pitch;
    w.m_pitch2.y = y.pitch;
    w.m_origin.x = x.origin;
    w.m_origin.y = y.origin;
    w.m_count1 = m1;
    w.m_count2 = m2;
    {
        // The rows show what is laid out, also where a typed count was out of range.
        const Quiet quiet(m_reactToEdits);
        // The row texts are replaced by the counts actually laid out.
        show(DesignField::Count1, formatC("%d", m1));
        show(DesignField::Count2, formatC("%d", m2));
    }
    // The grid is rebuilt, and the document and view follow it.
    RebuildLuminaires();
    RefreshAfterEdit(1);
}

void LampSystemDesign::OnLayoutByPitches()
{
    // Like OnLayoutByCounts, but each axis takes its count from the pitch and the room's size.
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    const CRoom* r = room();
    if (!r)
        return;
    ApplyToDocument();
    PushUndo();
    const AxisLayout x = layOutAxisByPitch(r->m_length, readLength(DesignField::Pitch1X, w.m_pitch1.x),
        readLength(DesignField::OriginX, w.m_origin.x), centreOnLayout());
    // A rejected pitch is reported, and the layout goes on with the values the axis layout
    // returned.
    if (x.pitchRejected)
        messageBoxId(kBadPitch, MessageIcon::Question);
    // The width axis is laid out from the Y component of pitch 2.
    const AxisLayout y = layOutAxisByPitch(r->m_width, readLength(DesignField::Pitch2Y, w.m_pitch2.y),
        readLength(DesignField::OriginY, w.m_origin.y), centreOnLayout());
    if (y.pitchRejected)
        messageBoxId(kBadPitch, MessageIcon::Question);
    // Pitches so small that the grid would outgrow a project file lay nothing out.
    if (std::int64_t { x.count } * std::int64_t { y.count } > CLampSystem::kMaxLuminaires) {
        messageBoxId(kBadPitch, MessageIcon::Question);
        return;
    }
    write(DesignField::Count1, formatC("%d", x.count));
    write(DesignField::Count2, formatC("%d", y.count));
    write(DesignField::OriginX, showLength(x.origin));
    write(DesignField::OriginY, showLength(y.origin));
    write(DesignField::LumenCount, formatC("%d", x.count * y.count));
    LumenChain(0, LumenEntry::Button);
    ReadPageFields();
    // The exact origins and counts replace what ReadPageFields took from the rounded texts.
    w.m_origin.x = x.origin;
    w.m_origin.y = y.origin;
    w.m_count1 = x.count;
    w.m_count2 = y.count;
    RebuildLuminaires();
    RefreshAfterEdit(1);
}

void LampSystemDesign::OnCentre()
{
    // Acts only while the page reacts, so a call made inside a Quiet scope changes nothing.
    if (!m_reactToEdits)
        return;
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    const CRoom* r = room();
    if (!r)
        return;
    ApplyToDocument();
    PushUndo();
    ReadPageFields();
    // The grid's extent along X is (count2 − 1)·pitch2.x + (count1 − 1)·pitch1.x, and the origin
    // leaves equal margins. Example: length 6, three rows at pitch 2 and no pitch-2 X give an
    // extent of 4 and an origin of 1, so luminaires stand at 1, 3 and 5.
    const double x = (r->m_length - ((w.m_count2 - 1) * w.m_pitch2.x + (w.m_count1 - 1) * w.m_pitch1.x)) / 2.0;
    const double y = (r->m_width - ((w.m_count2 - 1) * w.m_pitch2.y + (w.m_count1 - 1) * w.m_pitch1.y)) / 2.0;
    write(DesignField::OriginX, showLength(x));
    write(DesignField::OriginY, showLength(y));
    w.m_origin.x = x;
    w.m_origin.y = y;
    RebuildLuminaires();
    RefreshAfterEdit(1);
}

// ---- field edits ----------------------------------------------------------------------------

void LampSystemDesign::OnFieldChanged(DesignField field, const std::string& value)
{
    // Luminaire and lamp texts, and any text written while the page is quiet, are only shown.
    if (!m_reactToEdits || field == DesignField::Luminaire || field == DesignField::Lamp) {
        show(field, value);
        return;
    }
    // The undo step is the state before the typed text, which the handler's own write-back would include.
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    // Applied before the new text is shown, so the document, and with it the undo step, holds the
    // state before this edit.
    ApplyToDocument();
    PushUndo();
    show(field, value);
    // The handler reads the new text from the field.
    dispatch(field);
}

// The first enabled field whose text does not read: Em first, then the lengths in lengthFields
// order. Counts and angles are not checked here.
std::optional<std::pair<DesignField, std::string>> LampSystemDesign::outOfRange() const
{
    // Without a working copy or a document, nothing is reported.
    if (!m_context.working || !m_context.doc)
        return std::nullopt;
    CLampSystem& w = *m_context.working;
    const auto refused = [this](DesignField field) { return std::optional(std::pair(field, rangeRefusal(field))); };
    if (enabled(DesignField::Em) && !readEm(text(DesignField::Em)))
        return refused(DesignField::Em);
    for (const auto& [field, stored] : lengthFields(w)) {
        if (enabled(field) && !shownLength(field, *stored))
            return refused(field);
    }
    return std::nullopt;
}

// An empty result accepts the typed text. Text equal to what the field already shows is always
// accepted.
std::string LampSystemDesign::refusal(DesignField field, const std::string& typed) const
{
    if (typed == text(field))
        return {};
    // Lengths and aim coordinates read in millimetres when the document's unit flag is 1.
    const bool millimetres = m_context.doc && m_context.doc->m_unitMm == 1;
    bool reads = true;
    switch (field) {
    case DesignField::OriginX:
    case DesignField::OriginY:
    case DesignField::OriginZ:
    case DesignField::Pitch1X:
    case DesignField::Pitch1Y:
    case DesignField::Pitch1Z:
    case DesignField::Pitch2X:
    case DesignField::Pitch2Y:
    // Each length field accepts any text that reads as a length in the current unit.
    case DesignField::Pitch2Z: reads = readTypedLength(typed, millimetres).has_value(); break;
    case DesignField::AxisX:
    case DesignField::AxisY:
    case DesignField::AxisZ:
        // With an aim point the axis fields are its coordinates.
        reads = m_context.working && m_context.working->m_axisEntry == 2 ? readTypedLength(typed, millimetres).has_value()
                                                                         : readTypedNumber(typed).has_value();
        break;
    case DesignField::Count1:
    // Example: with the other row at 4, any count above kMaxLuminaires / 4 gets the message naming
    // the typed text, the cap, the other row and the most allowed. A count below 1, or one that
    // does not read, gets the range message.
    case DesignField::Count2: {
        // A row count keeps the grid within what a project file holds; past it the field keeps its count.
        const std::optional<long> count
            = readTypedWhole(typed, std::numeric_limits<long>::min(), std::numeric_limits<long>::max());
        const long most = mostInRow(field);
        if (count && *count > most) {
            return formatC(loadString(kCountPastGridId).c_str(), typed.c_str(),
                static_cast<long>(CLampSystem::kMaxLuminaires), otherRowCount(field), most);
        }
        reads = count && *count >= 1;
        break;
    }
    // A count above kMaxLuminaires gets its own message, and the field keeps its count.
    case DesignField::LumenCount: {
        // A count past what a system holds is refused as the rows' counts are; the field keeps its count.
        const std::optional<long> count
            = readTypedWhole(typed, std::numeric_limits<long>::min(), std::numeric_limits<long>::max());
        if (count && *count > CLampSystem::kMaxLuminaires)
            return formatC(loadString(kLumenCountPastGridId).c_str(), typed.c_str(),
                static_cast<long>(CLampSystem::kMaxLuminaires));
        reads = count.has_value();
        break;
    }
    // Em text is judged as readEm judges it.
    case DesignField::Em: reads = readEm(typed).has_value(); break;
    case DesignField::Tilt:
    case DesignField::Rotation:
    // Tilt, rotation and spin must read as numbers within kAnyAngle.
    case DesignField::Spin: reads = readTypedNumber(typed, kAnyAngle).has_value(); break;
    case DesignField::C0X:
    case DesignField::C0Y:
    // C0 components must read as plain numbers.
    case DesignField::C0Z: reads = readTypedNumber(typed).has_value(); break;
    // The luminaire and lamp fields are never edited through the page, so any text is accepted.
    case DesignField::Luminaire:
    case DesignField::Lamp: break;
    }
    return reads ? std::string() : rangeRefusal(field);
}

// The range message shown for a refused field. Lengths are given in mm with a factor of 1000 when
// the document's unit flag is 1, and in m otherwise.
std::string LampSystemDesign::rangeRefusal(DesignField field) const
{
    const bool millimetres = m_context.doc && m_context.doc->m_unitMm == 1;
    const auto length = [&] {
        return rangeMessage(caption(field), kAnyLength, millimetres ? " mm" : " m", millimetres ? 1000.0 : 1.0);
    };
    switch (field) {
    case DesignField::OriginX:
    case DesignField::OriginY:
    case DesignField::OriginZ:
    case DesignField::Pitch1X:
    case DesignField::Pitch1Y:
    case DesignField::Pitch1Z:
    case DesignField::Pitch2X:
    case DesignField::Pitch2Y:
    case DesignField::Pitch2Z: return length();
    case DesignField::AxisX:
    case DesignField::AxisY:
    case DesignField::AxisZ:
        // In aim-point mode the axis fields are lengths. Otherwise they take any finite number.
        return m_context.working && m_context.working->m_axisEntry == 2 ? length()
                                                                        : rangeMessage(caption(field), kAnyFinite);
    case DesignField::Count1:
    case DesignField::Count2: {
        // Row counts run from 1 to what the other row's text allows.
        return wholeRangeMessage(caption(field), 1, mostInRow(field));
    }
    case DesignField::LumenCount:
        return wholeRangeMessage(caption(field), 1, static_cast<long>(CLampSystem::kMaxLuminaires));
    case DesignField::Em: return rangeMessage(caption(field), kEmRange);
    case DesignField::Tilt:
    case DesignField::Rotation:
    case DesignField::Spin: return rangeMessage(caption(field), kAnyAngle);
    case DesignField::C0X:
    case DesignField::C0Y:
    case DesignField::C0Z:
    case DesignField::Luminaire:
    case DesignField::Lamp: break;
    }
    // C0 components, and any field without a case of its own, fall back to the finite-number
    // range.
    return rangeMessage(caption(field), kAnyFinite);
}

// An Em edit runs LumenChain in mode 1, which calculates the count. A count edit runs it in mode
// 0, which calculates Em.
void LampSystemDesign::dispatch(DesignField field)
{
    switch (field) {
    case DesignField::OriginX:
    case DesignField::OriginY:
    case DesignField::OriginZ: onOriginEdit(field); break;
    case DesignField::Pitch1X:
    case DesignField::Pitch1Y:
    case DesignField::Pitch1Z:
    case DesignField::Pitch2X:
    case DesignField::Pitch2Y:
    case DesignField::Pitch2Z: onPitchEdit(field); break;
    case DesignField::Count1:
    case DesignField::Count2: onCountEdit(field); break;
    case DesignField::Tilt: onTiltOrRotationEdit(true); break;
    case DesignField::Rotation: onTiltOrRotationEdit(false); break;
    case DesignField::Spin: onSpinEdit(); break;
    case DesignField::AxisX:
    case DesignField::AxisY:
    case DesignField::AxisZ: onAxisEdit(field); break;
    case DesignField::C0X:
    case DesignField::C0Y:
    case DesignField::C0Z: onC0Edit(field); break;
    case DesignField::Em: LumenChain(1, LumenEntry::EmEdit); break;
    case DesignField::LumenCount: LumenChain(0, LumenEntry::CountEdit); break;
    case DesignField::Luminaire:
    case DesignField::Lamp: break;
    }
}

void LampSystemDesign::onOriginEdit(DesignField field)
{
    // ReadPageFields reads all enabled fields, the edited origin component among them.
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    ApplyToDocument();
    PushUndo();
    ReadPageFields();
    RebuildLuminaires();
    RefreshAfterEdit(1);
    (void)field; // ReadPageFields has taken the edited component with the others
}

void LampSystemDesign::onPitchEdit(DesignField field)
{
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    ApplyToDocument();
    PushUndo();
    // Pitch 1 fields precede Pitch2X in the enum, so an edited field's offset from its vector's X
    // field selects the component. Example: Pitch2Y − Pitch2X = 1, which selects y.
    const int first = static_cast<int>(field) < static_cast<int>(DesignField::Pitch2X)
        ? static_cast<int>(DesignField::Pitch1X)
        : static_cast<int>(DesignField::Pitch2X);
    CVector& pitch = first == static_cast<int>(DesignField::Pitch1X) ? w.m_pitch1 : w.m_pitch2;
    double& value = component(pitch, static_cast<int>(field) - first);
    // A text that does not read keeps the stored component.
    value = readLength(field, value);
    RebuildLuminaires();
    RefreshAfterEdit(1);
}

void LampSystemDesign::onCountEdit(DesignField edited)
{
    // No undo step is taken here directly. It comes from the LumenChain that the LumenCount write
    // below runs when the page reacts.
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    // A count cut down to the largest grid shows what was taken, before the other row is read against it.
    const std::int32_t count = readCount(edited);
    if (StrToLong(text(edited)) > count)
        show(edited, formatC("%ld", static_cast<long>(count)));
    const DesignField other = edited == DesignField::Count1 ? DesignField::Count2 : DesignField::Count1;
    // The other row is read against the edited row's text as now shown.
    const std::int32_t otherCount = readCount(other);
    w.m_count1 = edited == DesignField::Count1 ? count : otherCount;
    w.m_count2 = edited == DesignField::Count1 ? otherCount : count;
    // The total always equals the product of the two rows.
    w.m_numberOfLuminaires = w.m_count1 * w.m_count2;
    write(DesignField::LumenCount, formatC("%ld", static_cast<long>(w.m_numberOfLuminaires)));
    RebuildLuminaires();
    RefreshAfterEdit(1);
}

void LampSystemDesign::onTiltOrRotationEdit(bool tiltEdited)
{
    // Tilt and rotation share this handler. The flag says which one was typed.
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    ApplyToDocument();
    PushUndo();
    ReadPageFields();
    // The three angles are read from their texts. A text that does not read keeps the stored
    // angle.
    const double t = readAngle(DesignField::Tilt, w.m_tilt);
    const double r = readAngle(DesignField::Rotation, w.m_turn);
    const double s = readAngle(DesignField::Spin, w.m_rotation);
    // A luminaire tilted out of the vertical for the first time turns the way its C0 pointed.
    const double rotation = tiltEdited && std::abs(w.m_tilt) < 0.1 && std::abs(t) > 0.1 ? s : r;
    w.m_tilt = t;
    w.m_turn = rotation;
    w.m_rotation = s;
    // The optical and C0 axes are recalculated from the three angles.
    AxisAtAngleAroundHeading(w.m_tilt, w.m_turn, w.m_rotation, w.m_opticalAxis, w.m_c0Axis);
    // A valid selected luminaire takes the new axes too.
    if (w.m_selectedLuminaire >= 0 && static_cast<std::size_t>(w.m_selectedLuminaire) < w.m_luminaires.size()) {
        COneLampSystem& one = w.m_luminaires[static_cast<std::size_t>(w.m_selectedLuminaire)];
        one.m_opticalAxis = w.m_opticalAxis;
        one.m_c0Axis = w.m_c0Axis;
    }
    {
        const Quiet quiet(m_reactToEdits);
        showAxes();
        // The field that was typed keeps its text. Only the other angle and the spin are
        // rewritten.
        if (tiltEdited)
            show(DesignField::Rotation, angleText(w.m_turn));
        else
            show(DesignField::Tilt, angleText(w.m_tilt));
        show(DesignField::Spin, angleText(w.m_rotation));
    }
    RebuildLuminaires();
    RefreshAfterEdit(1);
}

void LampSystemDesign::onSpinEdit()
{
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    ApplyToDocument();
    PushUndo();
    ReadPageFields();
    // All three angles are read, so the axes and angles agree after the spin.
    w.m_rotation = readAngle(DesignField::Spin, w.m_rotation);
    w.m_turn = readAngle(DesignField::Rotation, w.m_turn);
    w.m_tilt = readAngle(DesignField::Tilt, w.m_tilt);
    // C0 is placed in the plane perpendicular to the optical axis, at the spin angle from e1. e1 =
    // a × (a.x, a.y, −a.z) is horizontal, so spin 0 gives a horizontal C0.
    const double c = std::cos(DegToRad(w.m_rotation));
    const double s = std::sin(DegToRad(w.m_rotation));
    const CVector& a = w.m_opticalAxis;
    CVector v;
    // This branch handles an optical axis that is not vertical.
    if (std::abs(a.x) >= 0.0001 || std::abs(a.y) >= 0.0001) {
        // An almost horizontal axis uses the vertical direction instead of its mirror image in z,
        // because that mirror would be nearly parallel to the axis.
        const CVector across = std::abs(a.z) >= 0.0001 ? CVector { a.x, a.y, -a.z } : CVector { 0.0, 0.0, 1.0 };
        const CVector e1 = CrossProduct(a, across).Normalized();
        const CVector e2 = CrossProduct(e1, a).Normalized();
        v = 100.0 * (c * e1 + s * e2);
    } else {
        // For a vertical optical axis the spin is taken from the X axis. Example: spin 90 gives C0
        // = (0, 1, 0).
        v = CVector { c, s, 0.0 };
    }
    // Stored at unit length. The alignment buttons store length 100.
    w.m_c0Axis = v.Normalized();
    {
        const Quiet quiet(m_reactToEdits);
        showAxes();
    }
    RebuildLuminaires();
    RefreshAfterEdit(1);
}

// Recalculates the three angles from the stored axes and shows them, without reacting to the
// writes.
void LampSystemDesign::anglesFromAxes()
{
    CLampSystem& w = *m_context.working;
    DirectionToAngles(w.m_opticalAxis, w.m_c0Axis, w.m_tilt, w.m_turn, w.m_rotation);
    const Quiet quiet(m_reactToEdits);
    showAngles();
}

void LampSystemDesign::onAxisEdit(DesignField field)
{
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    ApplyToDocument();
    PushUndo();
    ReadPageFields();
    const int axis = static_cast<int>(field) - static_cast<int>(DesignField::AxisX);
    // In aim-point mode the typed coordinate minus the origin gives the axis component. Example:
    // origin height 2.8 and aim height 0 give an axis z of −2.8.
    if (w.m_axisEntry == 2) {
        double& value = component(w.m_opticalAxis, axis);
        if (const std::optional<double> aim = readTypedLength(text(field), m_context.doc->m_unitMm == 1))
            value = *aim - component(w.m_origin, axis);
    } else {
        double& value = component(w.m_opticalAxis, axis);
        // A text that does not read keeps the component.
        value = typedNumberOr(text(field), value);
    }
    // C0 is realigned to the new axis with spin 90. The nested scope takes no second undo step.
    // The angles are then derived from the axes.
    OnC90Horizontal();
    anglesFromAxes();
}

void LampSystemDesign::onC0Edit(DesignField field)
{
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    ApplyToDocument();
    PushUndo();
    ReadPageFields();
    // The edited C0 component is written in place. A text that does not read keeps it.
    double& c0 = component(w.m_c0Axis, static_cast<int>(field) - static_cast<int>(DesignField::C0X));
    c0 = typedNumberOr(text(field), c0);
    RebuildLuminaires();
    RefreshAfterEdit(1);
    // The angles are derived after the refresh, from the axes as stored.
    anglesFromAxes();
}

// ---- orientation buttons --------------------------------------------------------------------

void LampSystemDesign::OnC0Horizontal()
{
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    const CVector& a = w.m_opticalAxis;
    // With no optical axis, nothing changes and no undo step is taken.
    if (a.Length() < 1e-7)
        return;
    ApplyToDocument();
    PushUndo();
    CVector v;
    // For a vertical axis, C0 is set only when general orientation is on.
    if (std::abs(a.x) < 1e-7 && std::abs(a.y) < 1e-7) {
        if (w.m_generalOrientation == 0)
            return;
        v = CVector { 100.0, 0.0, 0.0 };
    } else {
        // a × (a.x, a.y, −a.z) is horizontal and perpendicular to the axis, so C0 lies horizontal
        // and the spin is 0.
        const CVector across = std::abs(a.z) < 0.0001 ? CVector { 0.0, 0.0, 1.0 } : CVector { a.x, a.y, -a.z };
        v = CrossProduct(a, across);
    }
    w.m_c0Axis = 100.0 * v.Normalized();
    w.m_rotation = 0.0;
    {
        const Quiet quiet(m_reactToEdits);
        showAxes();
        show(DesignField::Spin, "0");
    }
    RebuildLuminaires();
    RefreshAfterEdit(1);
}

void LampSystemDesign::OnC90Horizontal()
{
    // One change, so the realignment is one undo step.
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    ApplyToDocument();
    PushUndo();
    UpdateAxisVectors(0);
}

// With keepPage 1, the texts are only shown: nothing is rebuilt, and m_reactToEdits is left false
// for the caller to restore.
void LampSystemDesign::UpdateAxisVectors(int keepPage)
{
    CLampSystem& w = *m_context.working;
    const CVector& a = w.m_opticalAxis;
    if (a.Length() < 1e-5)
        return;
    // Spin 90 puts C90 horizontal. C0 then lies in the vertical plane through the optical axis.
    w.m_rotation = 90.0;
    if (std::abs(a.x) >= 1e-5 || std::abs(a.y) >= 1e-5) {
        const CVector v = std::abs(a.z) >= 0.0001 ? CVector { a.x, a.y, -a.z } : CVector { 0.0, 0.0, 1.0 };
        // t = v × a is horizontal and perpendicular to the axis, and u = a × t lies in the axis's
        // vertical plane, perpendicular to it.
        const CVector t = CrossProduct(v, a);
        const CVector u = CrossProduct(a, t);
        w.m_c0Axis = 100.0 * u.Normalized();
    } else {
        // For a vertical axis, C0 is taken at 90 degrees from X, which is about (0, 100, 0).
        w.m_c0Axis = CVector { 100.0 * std::cos(DegToRad(90.0)), 100.0 * std::sin(DegToRad(90.0)), 0.0 };
    }
    // Reaction is switched off directly, not through Quiet. With keepPage other than 1 it is set
    // true afterwards, whatever it was before.
    m_reactToEdits = false;
    showAxes();
    show(DesignField::Spin, "90");
    if (keepPage != 1) {
        RebuildLuminaires();
        m_reactToEdits = true;
        RefreshAfterEdit(1);
    }
}

void LampSystemDesign::OnSpinStep(int direction)
{
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    ApplyToDocument();
    PushUndo();
    {
        const Quiet quiet(m_reactToEdits);
        ReadPageFields();
        // Wraps once. Example: 350 + 15 = 365 becomes 5, and 0 − 15 becomes 345.
        double spin = readAngle(DesignField::Spin, w.m_rotation) + direction * m_context.doc->m_angIncrement;
        if (spin >= 360.0)
            spin -= 360.0;
        if (spin < 0.0)
            spin += 360.0;
        w.m_rotation = spin;
        show(DesignField::Spin, angleText(spin));
    }
    // onSpinEdit reads the spin text just shown and derives C0 from it within the same change.
    onSpinEdit();
}

// ---- check boxes and radios --------------------------------------------------------------------

void LampSystemDesign::OnCentreCheck(bool checked)
{
    // Only the flag is stored. It takes effect at the next layout, which passes it to the axis
    // layouts.
    m_context.working->m_centreOnLayout = checked ? 1 : 0;
}

void LampSystemDesign::OnGeneralPitch(bool checked)
{
    m_context.working->m_generalPitch = checked ? 1 : 0;
    applyEnabling();
}

void LampSystemDesign::OnGeneralOrientation(bool checked)
{
    CLampSystem& w = *m_context.working;
    w.m_generalOrientation = checked ? 1 : 0;
    // Turning general orientation on re-applies the axis mode, which also checks the mode and sets
    // what is enabled.
    if (checked) {
        OnAxisMode(w.m_axisEntry);
        return;
    }
    // Both angles back to 0 are one change of the user's, one undo step.
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    // Turning it off also turns off general pitch. When the page reacts, the two writes run
    // onTiltOrRotationEdit twice under this one scope.
    OnGeneralPitch(false);
    applyEnabling();
    write(DesignField::Tilt, "0");
    write(DesignField::Rotation, "0");
}

void LampSystemDesign::OnNonRegular(bool checked)
{
    // The hook runs only when the flag flips, so OnSetActive's call with the stored value does not
    // run it.
    const bool changed = (m_context.working->m_nonRegular == 1) != checked;
    m_context.working->m_nonRegular = checked ? 1 : 0;
    applyEnabling();
    if (changed && m_hooks.nonRegularChanged)
        m_hooks.nonRegularChanged();
}

void LampSystemDesign::OnAxisMode(int mode)
{
    // Any mode outside 1 to 3 becomes 1, the angle mode.
    m_context.working->m_axisEntry = mode >= 1 && mode <= 3 ? mode : 1;
    applyEnabling();
}

void LampSystemDesign::applyEnabling()
{
    const CLampSystem& w = *m_context.working;
    // In a regular grid the main pitch components and the counts are open. The other pitch
    // components open only with general pitch as well.
    const bool regular = w.m_nonRegular != 1;
    const bool general = w.m_generalOrientation != 0;
    const bool byAngles = w.m_axisEntry == 1;
    const bool pitchOpen = regular && w.m_generalPitch != 0;
    for (DesignField f : { DesignField::Pitch1X, DesignField::Pitch2Y, DesignField::Count1, DesignField::Count2 })
        m_enabled[index(f)] = regular;
    for (DesignField f : { DesignField::Pitch1Y, DesignField::Pitch1Z, DesignField::Pitch2X, DesignField::Pitch2Z })
        m_enabled[index(f)] = pitchOpen;
    // The axis and C0 fields are open under general orientation when the axis is not entered by
    // angles. Tilt and rotation are open under general orientation when it is.
    for (DesignField f : { DesignField::AxisX, DesignField::AxisY, DesignField::AxisZ, DesignField::C0X,
             DesignField::C0Y, DesignField::C0Z })
        m_enabled[index(f)] = general && !byAngles;
    for (DesignField f : { DesignField::Tilt, DesignField::Rotation })
        m_enabled[index(f)] = general && byAngles;
    // Spin stays open without general orientation, or when angles are entered.
    m_enabled[index(DesignField::Spin)] = !general || byAngles;
    // The luminaire and lamp fields are shown but never editable.
    m_enabled[index(DesignField::Luminaire)] = false;
    m_enabled[index(DesignField::Lamp)] = false;
    m_controls.axisRadios = general;
    m_controls.alignButtons = general;
    m_controls.centreButton = regular;
    m_controls.generalPitchCheck = regular;
    m_controls.layoutButtons = regular;
    // Luminaires are added and removed only in a non-regular system.
    m_controls.addRemove = !regular;
}

// ---- undo ---------------------------------------------------------------------------------------

void LampSystemDesign::OnUndo()
{
    CRoom* r = room();
    CKzevDoc& doc = *m_context.doc;
    // With no room or an empty undo stack, the undo control is disabled.
    if (!r || !doc.m_undo.canUndo()) {
        m_controls.undo = false;
        return;
    }
    // A running calculation reads the room's lamp systems: the step stays on the stack for later.
    if (!m_context.restore || doc.m_calcRunning == 1)
        return;
    // A null step changes nothing.
    const CUndoData* step = doc.m_undo.stepBack();
    if (!step)
        return;
    // The sheet gives the room the step: the room's results are out of date, and the sheet counts the change.
    m_context.restore(step->m_lampSystems);
    // The page is refilled from the restored working copy before the view refreshes.
    OnSetActive();
    // Passing 0 means the rederive hook is not run for a restored step.
    RefreshAfterEdit(0);
}

// ---- moves in steps and single luminaires ------------------------------------------------------

namespace {

// Axis 0 selects the X field. Any other axis selects Y.
DesignField originField(int axis)
{
    return axis == 0 ? DesignField::OriginX : DesignField::OriginY;
}

} // namespace

void LampSystemDesign::OnStepMove(int axis, int direction)
{
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    ApplyToDocument();
    PushUndo();
    ReadPageFields();
    double& coordinate = component(w.m_origin, axis);
    // The origin moves by the document's length increment in the given direction.
    coordinate += direction * m_context.doc->m_dimIncrement;
    // The edit's own handling lays the luminaires out and refreshes; the stored value stays exact.
    write(originField(axis), showLength(coordinate));
    RebuildLuminaires();
    RefreshAfterEdit(1);
}

void LampSystemDesign::OnAimKeepingMove(int axis, int direction)
{
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    ApplyToDocument();
    PushUndo();
    ReadPageFields();
    COneLampSystem aimed;
    aimed.m_position = w.m_origin;
    aimed.m_opticalAxis = w.m_opticalAxis;
    aimed.m_c0Axis = w.m_c0Axis;
    // The point where the current aim meets the floor, taken before the origin moves.
    const CVector floorPoint = intersectLineWithFloor(aimed);
    component(w.m_origin, axis) += direction * m_context.doc->m_dimIncrement;
    // The axis turns back towards that floor point. Example: from (2, 2, 3) aiming straight down,
    // a move of +0.5 in x gives an axis along (−0.5, 0, −3). If the point coincides with the new
    // origin, the axis is kept.
    const CVector towards = floorPoint - w.m_origin;
    if (towards.Length() > 1e-9)
        w.m_opticalAxis = 100.0 * towards.Normalized();
    if (w.m_selectedLuminaire >= 0 && static_cast<std::size_t>(w.m_selectedLuminaire) < w.m_luminaires.size())
        w.m_luminaires[static_cast<std::size_t>(w.m_selectedLuminaire)].m_opticalAxis = w.m_opticalAxis;
    {
        const Quiet quiet(m_reactToEdits);
        show(originField(axis), showLength(component(w.m_origin, axis)));
        showAxes();
        // UpdateAxisVectors sets spin 90 and realigns C0 without rebuilding, because this method
        // rebuilds after it.
        UpdateAxisVectors(1);
        UpdateSelectedLuminaireFields();
    }
    // Reaction is forced on, whatever the Quiet scope restored.
    m_reactToEdits = true;
    RebuildLuminaires();
    RefreshAfterEdit(1);
}

void LampSystemDesign::OnWalk(int direction)
{
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    CLampSystem& w = *m_context.working;
    ApplyToDocument();
    PushUndo();
    const auto count = static_cast<int>(w.m_luminaires.size());
    if (w.m_nonRegular != 1 || count == 0)
        return;
    // The selection wraps. Example: with 5 luminaires, 4 + 1 becomes 0 and 0 − 1 becomes 4.
    int next = w.m_selectedLuminaire + direction;
    if (next >= count)
        next = 0;
    if (next < 0)
        next = count - 1;
    w.m_selectedLuminaire = next;
    const COneLampSystem& one = w.m_luminaires[static_cast<std::size_t>(next)];
    w.m_c0Axis = one.m_c0Axis;
    w.m_opticalAxis = one.m_opticalAxis;
    // The origin and axes take the selected luminaire's values, so that the fields edit that
    // luminaire.
    w.m_origin = one.m_position;
    {
        const Quiet quiet(m_reactToEdits);
        show(DesignField::OriginX, showLength(one.m_position.x));
        show(DesignField::OriginY, showLength(one.m_position.y));
        show(DesignField::OriginZ, showLength(one.m_position.z));
        UpdateSelectedLuminaireFields();
    }
    RefreshAfterEdit(1);
}

void LampSystemDesign::UpdateSelectedLuminaireFields()
{
    CLampSystem& w = *m_context.working;
    if (w.m_selectedLuminaire < 0 || static_cast<std::size_t>(w.m_selectedLuminaire) >= w.m_luminaires.size())
        return;
    const COneLampSystem& one = w.m_luminaires[static_cast<std::size_t>(w.m_selectedLuminaire)];
    showAxes(one.m_position, one.m_opticalAxis, one.m_c0Axis);
    // The stored angles follow the texts, so that reading them back changes nothing.
    if (std::abs(one.m_opticalAxis.x) >= 1e-7 || std::abs(one.m_opticalAxis.y) >= 1e-7) {
        DirectionToAngles(one.m_opticalAxis, one.m_c0Axis, w.m_tilt, w.m_turn, w.m_rotation);
    } else {
        w.m_tilt = 0.0;
        w.m_turn = 0.0;
        w.m_rotation = AngleBetween(one.m_c0Axis, CVector { 1.0, 0.0, 0.0 });
    }
    // The angle texts are shown quietly by the callers, matching the stored angles.
    showAngles();
}

void LampSystemDesign::OnAddLuminaire()
{
    CLampSystem& w = *m_context.working;
    // Applies only in a non-regular system that already has a luminaire to copy.
    if (w.m_nonRegular != 1 || w.m_luminaires.empty())
        return;
    const ChangeScope change(m_changeDepth, m_undoTaken, m_layoutNote);
    // A selection outside the list is clamped, so the copy always comes from an existing
    // luminaire.
    const int selected = std::clamp(w.m_selectedLuminaire, 0, static_cast<int>(w.m_luminaires.size()) - 1);
    const COneLampSystem copy = w.m_luminaires[static_cast<std::size_t>(selected)];
    w.m_luminaires.push_back(copy);
    // The copy is appended and selected. The count follows the list's size.
    w.m_selectedLuminaire = static_cast<std::int32_t>(w.m_luminaires.size()) - 1;
    w.m_numberOfLuminaires = static_cast<std::int32_t>(w.m_luminaires.size());
    // The count field's own handling writes back, takes the undo step and sizes by the lumen method.
    write(DesignField::LumenCount, formatC("%d", w.m_numberOfLuminaires));
    RefreshAfterEdit(1);
}

void LampSystemDesign::OnRemoveLuminaire()
{
    CLampSystem& w = *m_context.working;
    // At least one luminaire always stays.
    if (w.m_nonRegular != 1 || w.m_luminaires.size() <= 1)
        return;
    const int selected = std::clamp(w.m_selectedLuminaire, 0, static_cast<int>(w.m_luminaires.size()) - 1);
    w.m_luminaires.erase(w.m_luminaires.begin() + selected);
    // Removing the last luminaire selects the new last one. Example: with 3 luminaires and index 2
    // removed, index 1 is selected.
    if (w.m_selectedLuminaire >= static_cast<int>(w.m_luminaires.size()))
        w.m_selectedLuminaire = static_cast<std::int32_t>(w.m_luminaires.size()) - 1;
    const COneLampSystem& one = w.m_luminaires[static_cast<std::size_t>(w.m_selectedLuminaire)];
    w.m_origin = one.m_position;
    w.m_c0Axis = one.m_c0Axis;
    w.m_opticalAxis = one.m_opticalAxis;
    w.m_numberOfLuminaires = static_cast<std::int32_t>(w.m_luminaires.size());
    // The texts are refilled from the working copy, which now holds the selected luminaire's
    // position and axes.
    OnSetActive();
}

} // namespace kzev
