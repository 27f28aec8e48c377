#pragma once

#include "model/CVector.h"

#include <cstdint>
#include <vector>

class CRoom;
class CWorkSystem;

namespace kzev {

class CalcCatalogue;

/** A luminaire a mode lights, as the work of a direct pass depends on it. */
struct WorkLuminaire {
    CVector position;
    double length = 0.0; ///< luminous length, m; 0 while the luminaire is not resolved
    double width = 0.0;
};

/** The luminaires the mode lights, with their luminous sizes once the catalogue holds them. */
[[nodiscard]] std::vector<WorkLuminaire> workLuminaires(
    const CRoom& room, std::int32_t mode, const CalcCatalogue& catalogue);

/**
 * The part sources the direct pass works out for one point of the grid, on
 * the mean over the grid: per luminaire, the parts it is cut into at the
 * point's distance, times, for a calculation surface, the samples its
 * element is averaged by at that distance. Found on a few hundred point ×
 * luminaire pairs of a large grid, spread over its points and luminaires.
 */
[[nodiscard]] double directSourcesPerPoint(
    const CWorkSystem& grid, const std::vector<WorkLuminaire>& luminaires, double divisionRatio);

/** The luminaires a mode lights in square cells of the plan, so that those near a point are found at once. */
class LuminaireCells {
public:
    explicit LuminaireCells(std::vector<WorkLuminaire> luminaires);
    [[nodiscard]] const std::vector<WorkLuminaire>& luminaires() const { return m_luminaires; }
    /** The luminaires within a few metres of p (those whose part sources are dear there), by index. */
    void near(const CVector& p, std::vector<std::size_t>& found) const;

private:
    [[nodiscard]] std::size_t cellOf(double offset) const;
    [[nodiscard]] std::size_t cellAt(const CVector& p) const;

    std::vector<WorkLuminaire> m_luminaires;
    CVector m_low { 0.0, 0.0, 0.0 };
    double m_side = 0.0;
    std::size_t m_columns = 0;
    std::size_t m_rows = 0;
    std::vector<std::size_t> m_first;
    std::vector<std::size_t> m_members;
};

/**
 * The part sources the direct pass works out for each row of a calculation
 * surface, as it averages its elements (for another grid, its points): at up
 * to eight points spread along the row, those of the luminaires within a few
 * metres, where a point's work lies, counted as the pass cuts them, and the
 * others' from a sample of them.
 */
[[nodiscard]] std::vector<double> directSourcesByRow(
    const CWorkSystem& grid, const LuminaireCells& luminaires, double divisionRatio);

/**
 * What a unit of each step's work costs on one thread, in seconds, as the benches named beside each figure in
 * PassWork.cpp measured it: a run gives each step the share of the bar that its count of work times its cost is of
 * the whole run's, so that the bar moves about evenly through the run.
 */
struct PassCosts {
    double areaPartSource = 0.0;    ///< a part source of an area's direct pass
    double surfacePartSource = 0.0; ///< a part source of the calculation surfaces' direct pass
    double elementPair = 0.0;       ///< an element pair of a bounce between the surfaces
    double reflectedPair = 0.0;     ///< an element's light reflected to a point of an area
    double luminaireDirection = 0.0; ///< a luminaire seen from a point in one glare direction, or for road luminance
    double preparedPoint = 0.0;     ///< a point or element of the room's grids, laid out, counted and marked first (on one thread, weighed as the passes' threads' worth)
};

/** The costs in the room, whose modes' surfaces hold at most the given number of elements. */
[[nodiscard]] PassCosts passCosts(const CRoom& room, double elements);

/**
 * How much more an exchange between two elements, or an element's light
 * reflected to a point, costs for the obstacles in the room: each boxes in
 * the way to be looked for, the first few adding most (a bundle's search
 * ends at a box that stops it). 1 in a room without obstacles.
 */
[[nodiscard]] double visibilityCost(const CRoom& room);

} // namespace kzev
