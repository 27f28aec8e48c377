#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CRoom;
class CWorkSystem;

namespace kzev {

class AreaResults;

/** Returns the display name of a quantity code; codes without a name of their own read "Horizontální". */
[[nodiscard]] std::string GetQuantityName(std::int32_t code);

/** Whether the calculation keeps the figures and point values of the code; the others are the horizontal illuminance. */
[[nodiscard]] bool keepsStoredFigures(std::int32_t code);

/** The four kinds of point results, each with its own tables. */
enum class ResultKind { Illuminance, RoadLuminance, Ugr, Gr };

/** Returns the kind of results of a quantity code: every code but 141, 89 and 161 is an illuminance. */
[[nodiscard]] ResultKind resultKindOf(std::int32_t code);

/** Minimum, mean and maximum of an area for its quantity code. */
struct SummaryFigures {
    double minimum = 0.0;
    double mean = 0.0;
    double maximum = 0.0;
};

/**
 * Returns the area's stored figures for its quantity code: the GR figures for
 * 161, the block of the code's summary slot for the others, and for the
 * luminance of a diffuse surface (166, 167) the normal illuminance times the
 * area's reflectance / pi.
 */
[[nodiscard]] SummaryFigures storedSummaryFigures(const CWorkSystem& area);

/**
 * Returns the figures the summary line shows: the stored summary of the codes
 * that keep their own, the luminance of a diffuse surface from its normal
 * illuminance, and for the horizontal illuminance a recount of the points
 * with the area's daylight options as they are now (points in obstacles left
 * out; the mean of no point is not a number).
 */
[[nodiscard]] SummaryFigures summaryFigures(const CWorkSystem& area);

/**
 * Returns the area whose summary the room shows: the selected one when there
 * is one, else the first that belongs to the mode (or, in a room of one mode,
 * is not switched off) and whose quantity its own view settings show, else
 * the last area; null for a room without areas.
 */
[[nodiscard]] const CWorkSystem* summaryArea(const CRoom& room, int selectedArea, int mode);

/**
 * Returns the one-line result summary of the area (minimum, mean, maximum,
 * uniformity and the quantity's own figures), or an empty text when its
 * figures give no line. projectType 1 (outdoor spaces) adds the upward light
 * ratio of the room.
 */
[[nodiscard]] std::string resultSummaryLine(const AreaResults& results, std::int32_t projectType);

/**
 * Returns the uniformity the area's summary line gives: a road field's U0 as
 * the calculation left it; minimum over maximum for given values and with
 * daylight added; minimum over mean for the rest; none for a glare area or
 * where the divisor is no figure. The rooms legend and the printed table of a
 * road field take it from here, so that they say what the line says.
 */
[[nodiscard]] std::optional<double> summaryUniformity(const AreaResults& results);

/** One figure of a summary line: its label as the line names it ("U0=Lmin/Lm") and its text ("0.60", "–"). */
struct LabelledFigure {
    std::string label;
    std::string text;
};

/** A road field's own figures with their labels and texts exactly as its summary line gives them. */
struct RoadFigures {
    LabelledFigure u0;
    LabelledFigure ul;
    LabelledFigure ti; ///< "–" where nothing computed the threshold increment
    LabelledFigure z;
};

/** Returns the road field's U0, Ul, TI and Z as its summary line writes them, for reports that list them apart. */
[[nodiscard]] RoadFigures roadFigures(const AreaResults& results);

/** The same with the figures of summaryFigures worked out once by the caller. */
[[nodiscard]] std::string resultSummaryLine(
    const AreaResults& results, std::int32_t projectType, const SummaryFigures& figures);

} // namespace kzev
