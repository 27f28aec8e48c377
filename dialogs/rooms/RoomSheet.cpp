/*
 * Edits one room of the document through text copies of its fields. The constructor formats the
 * room into `values` and keeps a snapshot (`m_opened`, `m_openedHeight`). `ok()` first checks
 * every field in use against the room's current value. Only then does `store()` write the fields
 * back, and `ok()` uses the figures and texts from before and after to decide whether results are
 * invalidated. It then applies a chosen requirement and moves luminaires after a height change.
 * The `readShown*` helpers give back the kept value while a field still shows its own formatting,
 * so an untouched field never drifts by rounding.
 */
#include "dialogs/rooms/RoomSheet.h"

#include "model/AreaGrid.h"
#include "model/CKzevDoc.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/TypedNumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace kzev {

namespace {

// The same format both fills a field and, through `readShown*`, recognises a field that is still
// unedited: two decimals for reflectances and reliability, three for the entered factor and the
// reflectance reduction.
constexpr const char* kReflectanceFormat = "%1.2lf";
constexpr const char* kReliabilityFormat = "%1.2lf";
constexpr const char* kFactorFormat = "%1.3lf";

std::string reflectanceText(double value) { return formatC(kReflectanceFormat, value); }

// Bounds handed to `readShownNumber`: a reflectance runs from 0 to 0.99, and the three maintenance
// fractions run from 0 to 1.
constexpr NumberRange kReflectanceRange { 0.0, 0.99 };
constexpr NumberRange kFractionRange { 0.0, 1.0 };

// A field that still shows its value gives the value, not the rounding of its text: checked and stored alike.
std::optional<double> shownReflectance(const std::string& text, double kept)
{
    return readShownNumber(text, reflectanceText(kept), kept, kReflectanceRange);
}

// The format comes in because the fractions differ in digits. A kept 0.8 shows as "0.800" for the
// maintenance factor, so that exact text yields 0.8 itself rather than a reparsed value.
std::optional<double> shownFraction(const std::string& text, const char* format, double kept)
{
    return readShownNumber(text, formatC(format, kept), kept, kFractionRange);
}

// The room's values behind the fields of the pages, in the fields' order.
std::array<double*, 3> sizeOf(CRoom& room) { return { &room.m_length, &room.m_width, &room.m_height }; }
// Pointers into the room let `ok()` and `store()` walk the fields by index alongside the text
// arrays of `RoomSheetValues`, so these orders must match the arrays' documented order.
std::array<double*, 3> originOf(CRoom& room) { return { &room.m_origin.x, &room.m_origin.y, &room.m_origin.z }; }
// Six pointers in page order: ceiling, walls 1 to 4, floor.
std::array<double*, 6> reflectancesOf(CRoom& room)
{
    return { &room.m_ceilingReflectance, &room.m_wallReflectances[0], &room.m_wallReflectances[1],
        &room.m_wallReflectances[2], &room.m_wallReflectances[3], &room.m_floorReflectance };
}

// Ties a fraction's text, its display format, its room member and the `MaintenanceFieldsInUse`
// flag that decides whether `ok()` checks it; the maintenance factor and the reflectance reduction
// share `enteredFactors`.
struct FractionField {
    std::string RoomSheetValues::*text;
    const char* format;
    double CRoom::*value;
    bool MaintenanceFieldsInUse::*inUse;
};
constexpr std::array<FractionField, 3> kFractions { {
    { &RoomSheetValues::reliability, kReliabilityFormat, &CRoom::m_functionalReliability,
        &MaintenanceFieldsInUse::reliability },
    { &RoomSheetValues::maintenanceFactor, kFactorFormat, &CRoom::m_enteredMaintenanceFactor,
        &MaintenanceFieldsInUse::enteredFactors },
    { &RoomSheetValues::reflectanceReduction, kFactorFormat, &CRoom::m_reflectanceReduction,
        &MaintenanceFieldsInUse::enteredFactors },
} };

// The figures OK writes from the pages' numbers. One read from a file outside its range becomes the figure its
// field shows: a change, though no text was edited.
std::vector<double> figuresOf(CRoom& room)
{
    // Fifteen figures in a fixed order: three sizes, three origin coordinates, six reflectances,
    // three fractions. It is taken before and after `store()`, so both vectors line up element by
    // element.
    std::vector<double> figures;
    const auto add = [&figures](const auto& fields) {
        for (const double* field : fields)
            figures.push_back(*field);
    };
    add(sizeOf(room));
    add(originOf(room));
    add(reflectancesOf(room));
    for (const FractionField& field : kFractions)
        figures.push_back(room.*field.value);
    return figures;
}

// The four-iterator `std::equal` also answers false if the lengths differ.
bool sameFigures(const std::vector<double>& a, const std::vector<double>& b)
{
    // A figure that is no number, kept as it was, is no change.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); });
}

// String-table id of the interval message, loaded in `message()`.
constexpr int kBadIntervalId = 65344;

// An interval of lamp replacement, cleaning or renewal: a whole number from nothing up.
std::optional<std::int32_t> readInterval(const std::string& text)
{
    // Bounded to 0 through the `int32_t` maximum, so narrowing the `long` cannot change the value.
    const std::optional<long> whole = readTypedWhole(text, 0, std::numeric_limits<std::int32_t>::max());
    return whole ? std::optional(static_cast<std::int32_t>(*whole)) : std::nullopt;
}

} // namespace

// factorMode 1 is "entered" and replacementMode 1 is "group". The fields follow the struct's
// order: intervals, replacementInterval, reliability, enteredFactors. For example, (0, 1) gives
// {true, true, false, false}, while factorMode 1 with any replacementMode gives only
// enteredFactors.
MaintenanceFieldsInUse maintenanceFieldsInUse(int factorMode, int replacementMode)
{
    const bool byStandard = factorMode != 1;
    const bool group = replacementMode == 1;
    return { byStandard, byStandard && group, byStandard && !group, !byStandard };
}

// Outdoors the glare limit goes to the GR limit, indoors to the UGR limit.
void applyStandardRequirement(CRoom& room, const StandardRequirement& requirement, bool outdoor)
{
    const auto apply = [&](CViewSettings& settings) {
        settings.m_illuminanceLimit = requirement.illuminance;
        (outdoor ? settings.m_grLimit : settings.m_ugrLimit) = requirement.glareLimit;
    };
    // Writes the name, the room's view settings, every lamp system's `m_em` and every work
    // system's view settings.
    room.m_requirement = requirement.name;
    apply(room.m_viewSettings);
    for (CLampSystem& system : room.m_lampSystems)
        system.m_em = requirement.illuminance;
    for (CWorkSystem& area : room.m_workSystems)
        apply(area.m_viewSettings);
}

RoomSheet::RoomSheet(CKzevDoc& doc, int room)
    : m_doc(doc)
    , m_room(room)
{
    // An index outside the document leaves `m_valid` false and `values` at their defaults; `ok()`
    // then accepts without touching the document.
    if (room < 0 || static_cast<std::size_t>(room) >= doc.m_rooms.size())
        return;
    m_valid = true;
    const CRoom& r = doc.m_rooms[static_cast<std::size_t>(room)];
    RoomSheetValues& v = values;
    v.name = r.m_name;
    v.number = r.m_number;
    v.requirement = r.m_requirement;
    v.size = { lengthText(r.m_length), lengthText(r.m_width), lengthText(r.m_height) };
    v.origin = { lengthText(r.m_origin.x), lengthText(r.m_origin.y), lengthText(r.m_origin.z) };
    v.reflectances = { reflectanceText(r.m_ceilingReflectance), reflectanceText(r.m_wallReflectances[0]),
        reflectanceText(r.m_wallReflectances[1]), reflectanceText(r.m_wallReflectances[2]),
        reflectanceText(r.m_wallReflectances[3]), reflectanceText(r.m_floorReflectance) };
    // The cast to `long` matches "%ld"; the cleaning and renewal intervals go through "%d".
    v.replacementInterval = formatC("%ld", static_cast<long>(r.m_lampReplacementInterval));
    v.cleaningInterval = formatC("%d", r.m_cleaningInterval);
    v.renewalInterval = formatC("%d", r.m_surfaceRenewalInterval);
    v.reliability = formatC(kReliabilityFormat, r.m_functionalReliability);
    v.maintenanceFactor = formatC(kFactorFormat, r.m_enteredMaintenanceFactor);
    v.reflectanceReduction = formatC(kFactorFormat, r.m_reflectanceReduction);
    // Stored modes are 1-based, with 2 meaning entered or group. Any other stored value shows as
    // radio 0, and `store()` writes index + 1, so such a value becomes 1 on OK.
    v.factorMode = r.m_maintenanceFactorMode == 2 ? 1 : 0;
    v.replacementMode = r.m_lampReplacement == 2 ? 1 : 0;
    // Clamped to 1..5, then made 0-based: a stored class of 7 shows as index 4, and OK writes 5.
    v.cleanliness = std::clamp(r.m_cleanlinessClass, 1, 5) - 1;
    // The opened height feeds `applyHeightChange`; the snapshot of `values` tells `ok()` whether
    // any text or choice was edited.
    m_openedHeight = r.m_height;
    m_opened = v;
}

// Project type 1 is outdoor.
bool RoomSheet::outdoor() const { return m_doc.m_projectType == 1; }

std::string RoomSheet::requirementWorkbook() const
{
    return outdoor() ? kOutdoorRequirements : kIndoorRequirements;
}

// The room is untouched here; only `ok()` applies the choice.
void RoomSheet::chooseRequirement(const StandardRequirement& requirement)
{
    m_chosen = requirement;
    values.requirement = requirement.name;
}

std::string RoomSheet::lengthText(double metres) const
{
    return m_doc.FormatLength(metres);
}

std::optional<double> RoomSheet::shownLength(const std::string& text, double kept) const
{
    // `m_unitMm == 1` tells `readShownLength` that the text is in millimetres rather than metres.
    return readShownLength(text, lengthText(kept), kept, m_doc.m_unitMm == 1);
}

std::string RoomSheet::message(Result result)
{
    switch (result) {
    case Result::BadReflectance:
        return "Chybná hodnota odraznosti !";
    case Result::BadDimension:
        return "Délka, šířka a výška místnosti musí být kladné !";
    case Result::NotANumber:
        return "Rozměry a souřadnice místnosti musí být zadány platným číslem !";
    case Result::BadFraction:
        return "Funkční spolehlivost, udržovací činitel a snížení odraznosti musí být čísla od 0 do 1 !";
    case Result::BadInterval:
        return loadString(kBadIntervalId);
    case Result::Accepted:
        break;
    }
    // Accepted, the only case that breaks out of the switch, yields an empty message.
    return {};
}

RoomSheet::Result RoomSheet::ok(const std::function<bool()>& askMoveLuminaires)
{
    // An invalid sheet accepts without writing anything or marking the project modified.
    if (!m_valid)
        return Result::Accepted;
    const RoomSheetValues& v = values;
    CRoom& room = m_doc.m_rooms[static_cast<std::size_t>(m_room)];
    // Everything is checked before anything is written: a refused OK leaves the room whole.
    // A text that is no number is told as such, not as a length of the wrong sign.
    const auto lengthRefused = [&](const std::string& text, double kept, bool positive) -> std::optional<Result> {
        const std::optional<double> metres = shownLength(text, kept);
        if (!metres)
            return readTypedNumber(text) ? Result::BadDimension : Result::NotANumber;
        // Only length, width and height must be positive; origin coordinates may be zero or
        // negative.
        if (positive && *metres <= 0.0)
            return Result::BadDimension;
        return std::nullopt;
    };
    // Checks run in order: sizes, origin, reflectances, fractions, intervals. The first refusal is
    // returned and nothing is written.
    for (std::size_t k = 0; k < v.size.size(); ++k) {
        if (const auto refused = lengthRefused(v.size[k], *sizeOf(room)[k], true))
            return *refused;
    }
    for (std::size_t k = 0; k < v.origin.size(); ++k) {
        if (const auto refused = lengthRefused(v.origin[k], *originOf(room)[k], false))
            return *refused;
    }
    for (std::size_t k = 0; k < v.reflectances.size(); ++k) {
        if (!shownReflectance(v.reflectances[k], *reflectancesOf(room)[k]))
            return Result::BadReflectance;
    }
    // A greyed field is neither the user's to mend nor used: it keeps its value, whatever it holds.
    const MaintenanceFieldsInUse inUse = maintenanceFieldsInUse(v.factorMode, v.replacementMode);
    for (const FractionField& field : kFractions) {
        if (inUse.*field.inUse && !shownFraction(v.*field.text, field.format, room.*field.value))
            return Result::BadFraction;
    }
    // The replacement interval counts only with group replacement by the standard; cleaning and
    // renewal count whenever the factor is by the standard.
    const std::pair<const std::string*, bool> intervals[] = { { &v.replacementInterval, inUse.replacementInterval },
        { &v.cleaningInterval, inUse.intervals }, { &v.renewalInterval, inUse.intervals } };
    for (const auto& [text, used] : intervals) {
        if (used && !readInterval(*text))
            return Result::BadInterval;
    }
    // Both snapshots must come before `store()`: the figures for change detection, the extents for
    // `followRoomSize`.
    const std::vector<double> figures = figuresOf(room);
    const RoomExtents before = extentsOf(room);
    store(room);
    // Edited texts count as a change, and so does a figure altered without any text edit, such as
    // an out-of-range stored value read back as the value its field shows. A newly chosen
    // requirement also alters `values.requirement` and counts.
    const bool changed = !(values == m_opened) || !sameFigures(figures, figuresOf(room));
    followRoomSize(room, before);
    // The requirement waits for OK like every other field, so Storno leaves the room whole.
    if (m_chosen) {
        applyStandardRequirement(room, *m_chosen, outdoor());
        room.m_requirement = v.requirement;
    }
    // Happens before `applyHeightChange`, which may invalidate again after moving luminaires.
    if (changed)
        room.InvalidateResults();
    applyHeightChange(room, askMoveLuminaires);
    // Set on every accepted OK of a valid sheet, even when nothing changed.
    m_doc.SetModifiedFlag();
    return Result::Accepted;
}

void RoomSheet::store(CRoom& room) const
{
    const RoomSheetValues& v = values;
    // ok() has checked the lengths, reflectances, fractions and intervals in use with these same readings; one
    // greyed that does not read keeps its value.
    const auto take = [](double& value, std::optional<double> read) { value = read.value_or(value); };
    for (std::size_t k = 0; k < v.size.size(); ++k)
        take(*sizeOf(room)[k], shownLength(v.size[k], *sizeOf(room)[k]));
    for (std::size_t k = 0; k < v.origin.size(); ++k)
        take(*originOf(room)[k], shownLength(v.origin[k], *originOf(room)[k]));
    room.m_name = v.name;
    room.m_number = v.number;
    room.m_requirement = v.requirement;
    for (std::size_t k = 0; k < v.reflectances.size(); ++k)
        take(*reflectancesOf(room)[k], shownReflectance(v.reflectances[k], *reflectancesOf(room)[k]));
    // An interval that does not read, possible only for one not in use, keeps the room's value.
    const auto interval = [](const std::string& text, std::int32_t kept) { return readInterval(text).value_or(kept); };
    room.m_lampReplacementInterval = interval(v.replacementInterval, room.m_lampReplacementInterval);
    room.m_cleaningInterval = interval(v.cleaningInterval, room.m_cleaningInterval);
    room.m_surfaceRenewalInterval = interval(v.renewalInterval, room.m_surfaceRenewalInterval);
    for (const FractionField& field : kFractions)
        take(room.*field.value, shownFraction(v.*field.text, field.format, room.*field.value));
    // Back to the room's 1-based modes and class.
    room.m_maintenanceFactorMode = v.factorMode + 1;
    room.m_lampReplacement = v.replacementMode + 1;
    room.m_cleanlinessClass = v.cleanliness + 1;
}

void RoomSheet::applyHeightChange(CRoom& room, const std::function<bool()>& askMoveLuminaires) const
{
    // Measured from the height at opening; under 0.01 nothing moves. For example, 3.000 to 3.005
    // is ignored, while 3.00 to 3.20 gives d = 0.20.
    const double d = room.m_height - m_openedHeight;
    if (std::fabs(d) < 0.01)
        return;
    // The question comes once, at the first system with a luminaire (index ≥ 0). A missing
    // callback or a no returns before any system is moved. With no such system nothing is asked or
    // invalidated.
    bool asked = false;
    for (CLampSystem& system : room.m_lampSystems) {
        if (system.m_luminaireIndex < 0)
            continue;
        if (!asked) {
            asked = true;
            if (!askMoveLuminaires || !askMoveLuminaires())
                return;
        }
        // A negative z means "at the mounting height" and follows it by itself.
        if (system.m_origin.z >= 0.0)
            system.m_origin.z += d;
        // The mounting height and every luminaire position shift by the same d.
        system.m_mountingHeight += d;
        for (COneLampSystem& luminaire : system.m_luminaires)
            luminaire.m_position.z += d;
    }
    // Results are invalidated only when luminaires were moved.
    if (asked)
        room.InvalidateResults();
}

} // namespace kzev
