/*
 * Drives the shared progress bar for a calculation with two pieces of file-scope state. The first
 * is a steady clock whose elapsed time is written into the bar's label. The second is a step scale
 * that maps the caller's integer step counter to a bar position. beginCalcProgress sets the clock
 * and range, and advanceCalcStep moves the bar after each step. The set functions rescale the
 * steps that follow, and endCalcProgress clears the bar, the scale and the clock.
 */
#include "calc/CalcProgress.h"

#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kzev {

namespace {

constexpr int kCalcTimeId = 61726;
constexpr std::uint32_t kPercentStyle = 0x100;
constexpr std::uint32_t kGradientFrom = 0xFFC5AE; // red 174, green 197, blue 255
constexpr std::uint32_t kGradientTo = 0xFF0D80;   // red 128, green 13, blue 255

using Clock = std::chrono::steady_clock;
std::optional<Clock::time_point> g_start;
// -1 means no second has been shown yet, so the first report after a restart always redraws.
std::int64_t g_shownSeconds = -1;

// Where the bar stood at the step the current step size took effect.
struct StepScale {
    std::int32_t firstStep = 0;
    double firstPosition = 0.0;
    double size = 1.0;
    // The bar's rise after each of the first steps when they weigh each its own, from 0.
    std::vector<double> rises;
    // Example: with firstStep 10, firstPosition 100, rises {0, 2, 5} and size 2.5, step 11 gives
    // 102 and step 14 gives 100 + 5 + 2 × 2.5 = 110; a step before firstStep extrapolates
    // backwards by size.
    [[nodiscard]] double position(std::int32_t step) const
    {
        const std::int64_t k = static_cast<std::int64_t>(step) - firstStep;
        if (rises.empty() || k < 0)
            return firstPosition + static_cast<double>(k) * size;
        const auto listed = static_cast<std::int64_t>(rises.size()) - 1;
        return firstPosition + rises[static_cast<std::size_t>(std::min(k, listed))]
            + static_cast<double>(std::max<std::int64_t>(k - listed, 0)) * size;
    }
    // True only for the default scale, where the bar position equals the step itself, so
    // advanceCalcStep can pass the step on without rounding or clamping.
    [[nodiscard]] bool unit() const { return size == 1.0 && firstPosition == firstStep && rises.empty(); }
};
StepScale g_scale;
// Upper bound for scaled positions; it stays 0 until beginCalcProgress, so a scaled step before
// then lands at 0.
int g_range = 0;

std::int64_t elapsedSeconds()
{
    // Dereferences the start time; the callers in this file reach it only once g_start holds a
    // value.
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - *g_start).count();
}

void showSeconds(std::int64_t s)
{
    g_shownSeconds = s;
    // Hours wrap at 24: 3725 s shows 1, 2, 5, and 90000 s shows 1, 0, 0.
    const int hours = static_cast<int>((s / 3600) % 24);
    const int minutes = static_cast<int>((s / 60) % 60);
    const int seconds = static_cast<int>(s % 60);
    std::string text = formatC(loadString(kCalcTimeId).c_str(), hours, minutes, seconds);
    // The bar fills in its own percentage for the placeholder.
    text += "  - %d%%";
    services().progress->setText(text, kPercentStyle);
}

} // namespace

void startCalcClock()
{
    g_start = Clock::now();
    g_shownSeconds = -1;
}

void showCalcTime()
{
    if (g_start)
        showSeconds(elapsedSeconds());
}

void reportCalcProgress()
{
    if (!g_start)
        return;
    const std::int64_t s = elapsedSeconds();
    // Skips redrawing within the same whole second, so frequent calls cost only a clock read.
    if (s != g_shownSeconds)
        showSeconds(s);
}

void beginCalcProgress(std::int64_t steps)
{
    IProgress& progress = *services().progress;
    startCalcClock();
    g_scale = StepScale {};
    // Clamped to 0 through the 32-bit maximum so the int range handed to the bar can neither
    // overflow nor go negative.
    g_range = static_cast<int>(std::clamp<std::int64_t>(steps, 0, std::numeric_limits<std::int32_t>::max()));
    progress.setProgress(0, g_range);
    progress.setText("%d%%", kPercentStyle);
    progress.setGradient(kGradientFrom, kGradientTo);
    showCalcTime();
    progress.setProgress(0, -1);
}

void endCalcProgress()
{
    IProgress& progress = *services().progress;
    progress.setProgress(-1, -1);
    progress.setText(std::string(), 0);
    // Without this, a scale left by this run would map the next user's steps.
    resetCalcStepSize();
    g_start.reset();
    g_shownSeconds = -1;
}

void advanceCalcStep(std::int32_t& step)
{
    ++step;
    if (g_scale.unit()) {
        services().progress->setProgress(step, -1);
        return;
    }
    // Clamped to 0 through g_range and then rounded, so fractional sizes or weights that overshoot
    // cannot move the bar outside its range.
    const double position = std::clamp(g_scale.position(step), 0.0, static_cast<double>(std::max(g_range, 0)));
    services().progress->setProgress(static_cast<int>(std::lround(position)), -1);
}

void resetCalcStepSize()
{
    g_scale = StepScale {};
}

void setCalcStepSize(std::int32_t step, double positions)
{
    // The new scale starts where the old one places step, so changing the size never makes the bar
    // jump; negative sizes count as 0.
    g_scale = StepScale { step, g_scale.position(step), std::max(positions, 0.0), {} };
}

void setCalcStepWeights(std::int32_t step, std::span<const double> positions)
{
    StepScale scale { step, g_scale.position(step), 0.0, {} };
    scale.rises.reserve(positions.size() + 1);
    scale.rises.push_back(0.0);
    for (const double weight : positions)
        scale.rises.push_back(scale.rises.back() + std::max(weight, 0.0));
    if (!positions.empty())
        scale.size = scale.rises.back() / static_cast<double>(positions.size());
    g_scale = std::move(scale);
}

} // namespace kzev
