#pragma once

class CRoom;
class CWorkSystem;

namespace kzev {

class CalcCatalogue;

/** How a threshold-increment calculation ended. */
enum class ThresholdIncrementOutcome {
    Stored,      ///< the area's threshold increment was written
    Stopped,     ///< the stop flag was seen; the area's result is left as it was
    NotComputed, ///< the room or area gives no basis for it; said in the log, result left as it was
};

/**
 * The threshold increment TI (per cent) of a road field: a driver's eye 1.5 m
 * high is set back 2.75 × (H − 1.5) m plus half a row step before each row of
 * the field (its points across the road; the rows follow one another along
 * the field's first step, however the field is turned in plan), coming from the field's luminance
 * observer's side as its driver does, on the
 * centre line of the lane (the line along the road through the field's
 * luminance observer, its camera), and looks 1 degree down the road. The
 * veiling luminance at the eye, Lv = 10 · Σ E · cos θ / θ² over the
 * luminaires seen between 1.5 and 60 degrees from the line of sight and not
 * above the car roof's screening plane (rising 20 degrees ahead of the eye),
 * gives TI = 65 · Lv / L^0.8 with L the field's average road luminance turned
 * back into the initial one (divided by the area's maintenance ratio) and
 * without the calculation uncertainty's margin. The largest TI over the rows
 * is stored.
 *
 * H is the mounting height of the installation lighting the field: of the
 * luminaires lit in the area's mode, those standing beside the field no
 * farther than it is wide, else the nearest beside it; of these, those
 * standing along the road no farther from the field than it is long (its
 * extent along its first step, half a step beyond its outer rows), else the
 * nearest along; the highest of them, whatever the order of the lamp
 * systems. A
 * luminaire elsewhere glares but sets no driver back. A regular lamp system's
 * row, its step along the road (whichever step that is, whatever its count
 * there) when that step has a length along the road, is continued by whole
 * pitches up to 500 m (along the road's axis) before and after the field;
 * each added luminaire repeats a field luminaire as it stands (place shifted
 * along the road, aim, switch, mode factors). A place is counted once: a
 * continued luminaire is placed only where no drawn luminaire and no other
 * system's continued luminaire stands, so a row cut into several systems, or
 * lengthened by a copy, glares as the one row it is; a continued luminaire
 * that would be dark takes no place. Luminaires are point
 * sources of their initial flux at their output in the area's mode; one
 * switched off or left dark there gives no glare.
 *
 * A room without lamp systems, a lit system whose origin's height is still
 * the placeholder, an average luminance of 0 or an unresolved lit system give a
 * line in the calculation log and no result; so does a field whose direction
 * cannot be told (RoadFieldGrid, in its room), whose line the run writes.
 */
ThresholdIncrementOutcome computeThresholdIncrement(const CRoom& room, CWorkSystem& area,
    const CalcCatalogue& catalogue);

} // namespace kzev
