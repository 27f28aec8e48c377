#pragma once

#include <cstdint>
#include <span>

namespace kzev {

/** Stores now as the start time of the calculation whose elapsed time the progress bar shows. */
void startCalcClock();

/**
 * Shows the time elapsed since startCalcClock in the progress bar's text
 * ("Čas výpočtu :hh:mm:ss  - %d%%"); nothing before the clock was started.
 */
void showCalcTime();

/**
 * The progress hook the point passes call for every point: refreshes the
 * elapsed time, but only when the shown second has changed.
 */
void reportCalcProgress();

/**
 * Starts the clock and shows the bar at 0 of the steps (at most the 32-bit
 * range), in the calculation's colours, with the elapsed time.
 */
void beginCalcProgress(std::int64_t steps);

/** Hides the bar, empties its text and stops the clock, so that nothing of the run stays shown. */
void endCalcProgress();

/** Raises the run's step counter by one and moves the progress bar to it. */
void advanceCalcStep(std::int32_t& step);

/**
 * From the step counter's value step on, each step moves the bar by the given number of positions instead
 * of one: a run whose passes' rows cost different amounts shares the bar by the work they do.
 */
void setCalcStepSize(std::int32_t step, double positions);

/**
 * From the step counter's value step on, step i moves the bar by positions[i] (a pass whose rows cost each its own
 * amount); the steps after the list move it by their mean.
 */
void setCalcStepWeights(std::int32_t step, std::span<const double> positions);

/** Puts the step size back to one position, so that whoever drives the bar next counts its own steps. */
void resetCalcStepSize();

} // namespace kzev
