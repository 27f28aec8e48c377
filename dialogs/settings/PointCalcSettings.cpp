/*
 * Converts a room's and its document's point-calculation settings to and from the texts and
 * switches of a settings page. fillPointCalc formats the stored figures, in the document's length
 * unit, and pointCalcLists supplies the drop-down items. refusedPointCalc checks the number fields
 * before the page is left. storePointCalc parses the texts back, keeping the stored figure
 * wherever a field still shows exactly what fillPointCalc wrote, so an untouched field never
 * changes by rounding. It then decides how far the room's results are invalidated;
 * confirmReflectionOff is the question the page asks before the reflected component is switched
 * off.
 */
#include "dialogs/settings/PointCalcSettings.h"

#include "dialogs/RangeMessage.h"
#include "model/CKzevDoc.h"
#include "model/ModelLimits.h"
#include "model/ResultValues.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/TypedNumber.h"

#include <algorithm>
#include <cmath>

namespace kzev {

namespace {

constexpr int kWholeFormatId = 61463;   // "%1.0lf"
constexpr int kOneDecimalId = 61493;    // "%1.1lf"
constexpr int kReflectionOffQuestionId = 63920;
constexpr double kUndivided = 1e-6;

// The same formatted text is used both to fill a field and, in shownNumber, to recognise a field
// the user has not changed, so the two must match exactly.
std::string formatWith(int id, double value) { return formatC(loadString(id).c_str(), value); }

// Lengths of the page are never below nothing.
constexpr NumberRange kLengthRange { 0.0, kLongestTypedLength };
// A figure outside its range reads as nothing; refusedPointCalc reports such a field with the same
// range in its message.
constexpr NumberRange kRatioRange { 0.0, 1.0e6 };
constexpr NumberRange kAngleStepRange { 0.0, 360.0 };
constexpr NumberRange kUncertaintyRange { 0.0, 100.0 };

// Millimetre figures of a list of lengths, shown in the document's unit.
std::vector<std::string> lengthItems(std::initializer_list<int> millimetres, std::int32_t unitMm)
{
    std::vector<std::string> items;
    // Stored lengths are in metres (refusedPointCalc scales them by 1000 for millimetres), so each
    // figure is converted first, e.g. 500 becomes 0.5 before formatLength shows it as the
    // document's unit wants.
    for (const int mm : millimetres)
        items.push_back(formatLength(mm * 0.001, unitMm));
    return items;
}

std::vector<std::string> plainItems(std::initializer_list<const char*> texts) { return { texts.begin(), texts.end() }; }

// The comparison is strict, so a difference exactly equal to the tolerance counts as no change.
bool differs(double a, double b, double tolerance) { return std::fabs(a - b) > tolerance; }

// A field whose text still shows the stored figure gives the figure, not the rounding of its text.
std::optional<double> shownLength(const std::string& text, double stored, std::int32_t unit)
{
    // The text is compared with what formatLength would show for the stored figure; unit 1 is
    // millimetres, as refusedPointCalc's unit name shows.
    return readShownLength(text, formatLength(stored, unit), stored, unit == 1, kLengthRange);
}

std::optional<double> shownNumber(const std::string& text, int formatId, double stored, NumberRange range)
{
    return readShownNumber(text, formatWith(formatId, stored), stored, range);
}

double shownNumberOr(const std::string& text, int formatId, double stored, NumberRange range)
{
    return shownNumber(text, formatId, stored, range).value_or(stored);
}

std::optional<std::int32_t> typedIterations(const std::string& text)
{
    // Unlike the other number fields, the iteration count has no stored figure to prefer: the text
    // is read as a whole number between 0 and kMaxReflectionIterations, or not at all.
    const std::optional<long> whole = readTypedWhole(text, 0, kMaxReflectionIterations);
    return whole ? std::optional(static_cast<std::int32_t>(*whole)) : std::nullopt;
}

} // namespace

// Every field's check runs before the loop, and the first failing entry in array order is
// reported. The elementary size has no entry because storePointCalc turns any unreadable text
// there into 0, meaning undivided. An empty minimum size passes because it is what fillPointCalc
// shows for no minimum.
std::optional<PointCalcRefusal> refusedPointCalc(const CKzevDoc& doc, const CRoom& room, const PointCalcValues& v)
{
    const std::int32_t unit = doc.m_unitMm;
    const char* unitName = unit == 1 ? " mm" : " m";
    // The ranges hold metres, so with millimetres the message shows them multiplied by 1000, e.g.
    // a bound of 2 m as 2000 mm.
    const double scale = unit == 1 ? 1000.0 : 1.0;
    const struct {
        PointCalcField field;
        bool taken;
        std::string message;
    } fields[] = {
        { PointCalcField::DivisionRatio,
            shownNumber(v.divisionRatio, kWholeFormatId, room.m_divisionRatio, kRatioRange).has_value(),
            rangeMessage("Dělící poměr bodového zdroje", kRatioRange) },
        { PointCalcField::MinimumSize,
            v.minimumSize.empty() || shownLength(v.minimumSize, room.m_minimumSurfaceSize, unit).has_value(),
            rangeMessage("Minimální rozměr plochy", kLengthRange, unitName, scale) },
        { PointCalcField::Iterations, typedIterations(v.iterations).has_value(),
            wholeRangeMessage("Počet iterací - odrazů", 0, kMaxReflectionIterations) },
        { PointCalcField::LengthStep, shownLength(v.lengthStep, doc.m_dimIncrement, unit).has_value(),
            rangeMessage("Krok délky", kLengthRange, unitName, scale) },
        { PointCalcField::AngleStep,
            shownNumber(v.angleStep, kWholeFormatId, doc.m_angIncrement, kAngleStepRange).has_value(),
            rangeMessage("Krok úhlu", kAngleStepRange) },
        { PointCalcField::CylinderStep,
            shownNumber(v.cylinderStep, kWholeFormatId, doc.m_cylIncrement, kAngleStepRange).has_value(),
            rangeMessage("Krok válcového svítidla", kAngleStepRange) },
        { PointCalcField::Uncertainty,
            shownNumber(v.uncertainty, kOneDecimalId, room.m_uncertainty, kUncertaintyRange).has_value(),
            rangeMessage("Nejistota výpočtu [%]", kUncertaintyRange) },
    };
    // Returns at the first field that was not taken; nullopt means storePointCalc may run.
    for (const auto& f : fields) {
        if (!f.taken)
            return PointCalcRefusal { f.field, f.message };
    }
    return std::nullopt;
}

PointCalcLists pointCalcLists(std::int32_t unitMm)
{
    PointCalcLists lists;
    lists.divisionRatio = plainItems({ "3", "5", "7", "10", "15" });
    lists.elementarySize = lengthItems({ 200, 300, 500, 700, 1000, 2000, 3000, 5000, 10000 }, unitMm);
    // The no-division text is placed first; storePointCalc reads it as no length and stores 0.
    lists.elementarySize.insert(lists.elementarySize.begin(), kNoDivisionText);
    lists.minimumSize = lengthItems({ 10, 20, 50, 100, 200 }, unitMm);
    lists.iterations = plainItems({ "1", "2", "3", "4", "5", "7" });
    lists.lengthStep = lengthItems({ 10, 20, 25, 50, 100, 200 }, unitMm);
    lists.angleStep = plainItems({ "10", "15", "30", "45", "60", "90" });
    // The cylinder step offers the same angle items.
    lists.cylinderStep = lists.angleStep;
    return lists;
}

// A size at or below kUndivided is shown as not divided: an elementary size of 0 becomes
// kNoDivisionText, which storePointCalc turns back into 0, and a minimum of 0 becomes an empty
// text.
PointCalcValues fillPointCalc(const CKzevDoc& doc, const CRoom& room)
{
    const std::int32_t unit = doc.m_unitMm;
    PointCalcValues v;
    v.computeIlluminance = room.m_computeIlluminance;
    v.computeGr = room.m_computeGr;
    v.computeRoadLuminance = room.m_computeRoadLuminance;
    v.reflectedComponent = room.m_reflectedComponent;
    // UGR is offered only with the reflected component.
    v.computeUgr = room.m_reflectedComponent == 1 ? room.m_computeUgr : 0;
    v.wallReflections = room.m_wallReflections;
    v.testPoints = doc.m_testPoints;
    v.divisionRatio = formatWith(kWholeFormatId, room.m_divisionRatio);
    v.elementarySize = room.m_elementarySurfaceSize > kUndivided ? formatLength(room.m_elementarySurfaceSize, unit)
                                                                 : std::string(kNoDivisionText);
    v.minimumSize = room.m_minimumSurfaceSize > kUndivided ? formatLength(room.m_minimumSurfaceSize, unit) : "";
    // Written as a plain whole number so that typedIterations reads the same value back.
    v.iterations = formatC("%ld", static_cast<long>(room.m_iterations));
    v.lengthStep = formatLength(doc.m_dimIncrement, unit);
    v.angleStep = formatWith(kWholeFormatId, doc.m_angIncrement);
    v.cylinderStep = formatWith(kWholeFormatId, doc.m_cylIncrement);
    v.immediateCalc = doc.m_immediateCalc;
    v.saveBeforeCalc = doc.m_saveBeforeCalc;
    v.uncertainty = formatWith(kOneDecimalId, room.m_uncertainty);
    v.printUncertainty = doc.m_printUncer;
    return v;
}

bool confirmReflectionOff(const CRoom& room)
{
    // Only a mode that already holds calculated surfaces has something to lose.
    const bool anySurfaces
        = std::ranges::any_of(room.m_modes, [](const CLampState& mode) { return !mode.m_surfaces.empty(); });
    if (!anySurfaces)
        return true;
    // Any answer other than Yes, including a dismissed box, refuses the switch.
    return services().messageBox->show(loadString(kReflectionOffQuestionId), MessageIcon::Question,
               MessageButtons::YesNo)
        == MessageAnswer::Yes;
}

// Two flags grade each change. surfacesChanged, for division, iterations, reflections and
// uncertainty, calls InvalidateResults; resultsChanged, for test points and the calculated
// quantities, only clears m_resultsValid. Either one marks the document modified.
void storePointCalc(CKzevDoc& doc, CRoom& room, const PointCalcValues& v)
{
    const std::int32_t unit = doc.m_unitMm;
    bool resultsChanged = false;
    bool surfacesChanged = false;

    if (v.testPoints != doc.m_testPoints)
        resultsChanged = true;
    doc.m_testPoints = v.testPoints;

    // A text that reads no length ("<Nedělit>" among them) leaves the surfaces undivided; every
    // other unreadable field keeps what it held.
    const double elementary = shownLength(v.elementarySize, room.m_elementarySurfaceSize, unit).value_or(0.0);
    const double minimum
        = shownLength(v.minimumSize, room.m_minimumSurfaceSize, unit).value_or(room.m_minimumSurfaceSize);
    const double ratio = shownNumberOr(v.divisionRatio, kWholeFormatId, room.m_divisionRatio, kRatioRange);
    const std::int32_t iterations32 = typedIterations(v.iterations).value_or(room.m_iterations);
    // The 1e-5 tolerance keeps a figure read back from its text from counting as a change.
    surfacesChanged = surfacesChanged || differs(elementary, room.m_elementarySurfaceSize, 1e-5)
        || differs(minimum, room.m_minimumSurfaceSize, 1e-5) || differs(ratio, room.m_divisionRatio, 1e-5)
        || iterations32 != room.m_iterations;
    room.m_elementarySurfaceSize = elementary;
    room.m_minimumSurfaceSize = minimum;
    room.m_divisionRatio = ratio;
    room.m_iterations = iterations32;

    // UGR is stored as 0 whenever the reflected component is not 1, the same rule fillPointCalc
    // uses when it fills the page.
    const std::int32_t ugr = v.reflectedComponent == 1 ? v.computeUgr : 0;
    resultsChanged = resultsChanged || v.computeIlluminance != room.m_computeIlluminance
        || ugr != room.m_computeUgr || v.computeGr != room.m_computeGr
        || v.computeRoadLuminance != room.m_computeRoadLuminance;
    room.m_computeIlluminance = v.computeIlluminance;
    room.m_computeUgr = ugr;
    room.m_computeGr = v.computeGr;
    room.m_computeRoadLuminance = v.computeRoadLuminance;

    if (v.reflectedComponent != room.m_reflectedComponent) {
        // Without reflections the surfaces of the modes and their results mean nothing any more.
        if (v.reflectedComponent != 1) {
            for (CLampState& mode : room.m_modes)
                mode.m_surfaces.clear();
        }
        // Switching the component on also counts, since no reflected surfaces exist yet.
        surfacesChanged = true;
    }
    room.m_reflectedComponent = v.reflectedComponent;

    if (v.wallReflections != room.m_wallReflections)
        surfacesChanged = true;
    room.m_wallReflections = v.wallReflections;

    // Changes to the steps and options below set neither flag, so on their own they leave the
    // document unmarked.
    doc.m_dimIncrement = shownLength(v.lengthStep, doc.m_dimIncrement, unit).value_or(doc.m_dimIncrement);
    doc.m_angIncrement = shownNumberOr(v.angleStep, kWholeFormatId, doc.m_angIncrement, kAngleStepRange);
    doc.m_cylIncrement = shownNumberOr(v.cylinderStep, kWholeFormatId, doc.m_cylIncrement, kAngleStepRange);
    doc.m_immediateCalc = v.immediateCalc;
    doc.m_saveBeforeCalc = v.saveBeforeCalc;
    doc.m_printUncer = v.printUncertainty;

    const double uncertainty = shownNumberOr(v.uncertainty, kOneDecimalId, room.m_uncertainty, kUncertaintyRange);
    // A difference of at most 0.001 counts as none, e.g. 5.0 read back as 5.0004 stays unchanged.
    if (differs(uncertainty, room.m_uncertainty, 0.001))
        surfacesChanged = true;
    room.m_uncertainty = uncertainty;

    // The surface change takes precedence, and InvalidateResults is called instead of only
    // clearing m_resultsValid.
    if (surfacesChanged) {
        room.InvalidateResults();
        doc.SetModifiedFlag();
    } else if (resultsChanged) {
        room.m_resultsValid = 0;
        doc.SetModifiedFlag();
    }
}

} // namespace kzev
