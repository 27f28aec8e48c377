/*
 * Holds a luminaire's intensity table as planes of gamma values, stored plane after plane, and
 * answers queries on it. InterpolateMeasured interpolates bilinearly within the stored angles, and
 * intensityAt first folds any C angle into the stored range by the symmetry code. integrateFlux
 * integrates the table over the sphere. ResampleToUniformGrid replaces uneven angle lists by even
 * ones, choosing steps that keep the measured angles, and fills them from the old table;
 * HalveCPlanes drops every second plane of a 1-degree full circle. Every index assumes the plane
 * count times the gamma count of intensities, so the angle lists and values must change together.
 */
#include "catalogue/PhotometricData.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kzev {

namespace {

// Angles closer than this count as equal in locate, in the open-circle test and in the closing gap
// of the flux.
constexpr double kAngleEps = 0.00001;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

/** Position of x in an ascending list: lower index and fraction towards the next. */
struct Interval {
    int lower = 0;
    int upper = 0;
    double fraction = 0.0;
};

// Ends are clamped, never extrapolated: x at or below the first angle gives fraction 0 on the
// first interval, x at or above the last gives fraction 1 on the last, and a list of one angle
// gives lower and upper 0. Example: angles 0, 10, 20 and x = 15 stop k at 1, giving 1, 2 and 0.5.
Interval locate(const std::vector<double>& angles, double x)
{
    const int n = static_cast<int>(angles.size());
    if (n < 2 || x <= angles.front())
        return {0, n < 2 ? 0 : 1, 0.0};
    if (x >= angles.back())
        return {n - 2, n - 1, 1.0};
    int k = 0;
    // k moves on while the next angle is at most x plus the tolerance, so an x within kAngleEps of
    // a listed angle starts its interval there; k + 2 < n keeps upper inside the list.
    while (k + 2 < n && angles[k + 1] - x <= kAngleEps)
        ++k;
    const double span = angles[k + 1] - angles[k];
    return {k, k + 1, span > 0.0 ? (x - angles[k]) / span : 0.0};
}

/** Integral of a piecewise-linear intensity of one plane times sin(gamma), gamma in radians. */
double planeIntegral(const std::vector<double>& gammas, const double* values)
{
    double sum = 0.0;
    for (std::size_t j = 0; j + 1 < gammas.size(); ++j) {
        const double a = gammas[j] * kDegToRad;
        const double b = gammas[j + 1] * kDegToRad;
        const double h = b - a;
        // Repeated or descending gammas add nothing instead of dividing by zero.
        if (h <= 0.0)
            continue;
        const double ia = values[j];
        const double ib = values[j + 1];
        // Exact for a linear intensity: integrating (ia + s(g - a)) sin g from a to b, with slope
        // s = (ib - ia) / h, gives ia(cos a - cos b) plus s(sin b - sin a - h cos b).
        sum += ia * (std::cos(a) - std::cos(b))
            + (ib - ia) / h * (std::sin(b) - std::sin(a) - h * std::cos(b));
    }
    return sum;
}

/**
 * The greatest step, in tenths of a degree, on which every listed angle and the end of the range
 * lie, counted from the origin; 0 when an angle is not a whole tenth.
 */
long tenthsHoldingAll(const std::vector<double>& angles, double origin, double last)
{
    long common = 0;
    auto hold = [&](double angle) {
        const double tenths = (angle - origin) * 10.0;
        const double whole = std::round(tenths);
        if (std::fabs(tenths - whole) > 1e-4 || std::fabs(whole) > 36000.0)
            return false;
        // gcd with 0 returns the other value, so an angle at the origin adds nothing. Example: 0,
        // 22.5, 45 with last 90 give tenths 0, 225, 450, 900 and a step of 225 tenths, 22.5
        // degrees.
        common = std::gcd(common, static_cast<long>(std::fabs(whole)));
        return true;
    };
    for (double angle : angles)
        if (!hold(angle))
            return 0;
    return hold(last) ? common : 0;
}

/**
 * Picks a uniform step for an angle list: the greatest one that holds every listed
 * angle, so that the file's own values stay at its own angles; when that is below
 * one degree (which gains nothing in the 1-degree table the luminaire is loaded
 * into), the smallest step found when it divides the range, else the largest usual
 * step below it that does.
 */
double uniformStep(const std::vector<double>& angles, double last, double smallest, bool alignFirst)
{
    const double first = angles.front();
    const long held = tenthsHoldingAll(angles, alignFirst ? 0.0 : first, last);
    if (held >= 10)
        return static_cast<double>(held) / 10.0;
    static const double kUsual[] = {90, 45, 30, 22.5, 20, 15, 10, 7.5, 5, 2.5, 2, 1};
    auto fits = [&](double d) {
        if (d < 1.0 - 1e-9)
            return false;
        if (std::fabs(d * 10.0 - std::round(d * 10.0)) > 1e-6)
            return false;
        const double count = (last - first) / d;
        if (std::fabs(count - std::round(count)) > 1e-4)
            return false;
        // With alignFirst the first angle must also lie on a multiple of d, so new gammas stay on
        // a grid counted from 0.
        return !alignFirst || std::fabs(first / d - std::round(first / d)) < 1e-4;
    };
    // Example: gammas every 0.5 degree share only 5 tenths, below 10; smallest 0.5 fails fits and
    // no usual step is at most 0.5, so the step becomes 1.0.
    if (fits(smallest))
        return smallest;
    for (double d : kUsual)
        if (d <= smallest + 1e-9 && fits(d))
            return d;
    return smallest < 1.0 ? 1.0 : smallest;
}

/** first, first + step, ... up to last (inclusive when reached within a small tolerance). */
std::vector<double> uniformList(double first, double last, double step)
{
    std::vector<double> list;
    if (step <= 0.0 || last <= first) {
        list.push_back(first);
        return list;
    }
    // The 1e-4 still lists a last angle missed by rounding; 0 to 360 by 15 gives 25 angles, both
    // ends included.
    const int count = static_cast<int>(std::floor((last - first) / step + 1e-4));
    for (int i = 0; i <= count; ++i)
        list.push_back(first + i * step);
    return list;
}

bool stepsUniform(const std::vector<double>& angles, double step)
{
    // Gaps may differ from step by up to 0.01 degree and still count as uniform.
    for (std::size_t i = 1; i < angles.size(); ++i)
        if (std::fabs(angles[i] - angles[i - 1] - step) > 0.01)
            return false;
    return true;
}

} // namespace

double PhotometricData::value(int plane, int gamma) const
{
    const std::size_t index = static_cast<std::size_t>(plane) * gammaAngles.size() + gamma;
    if (intensities.empty())
        return 0.0;
    // An index past the end gives the last value instead of reading outside the vector.
    return index < intensities.size() ? intensities[index] : intensities.back();
}

double PhotometricData::InterpolateMeasured(double c, double gamma) const
{
    if (planeAngles.empty() || gammaAngles.empty())
        return 0.0;
    const Interval g = locate(gammaAngles, gamma);
    auto onPlane = [&](int plane) {
        const double lo = value(plane, g.lower);
        return lo + (value(plane, g.upper) - lo) * g.fraction;
    };

    // A full circle closes from the last plane back to the first one turned by 360.
    const double first = planeAngles.front();
    const double last = planeAngles.back();
    // Only an open full circle needs this: beyond the last plane, up to first + 360, values run
    // between the last plane and plane 0. Example: planes 0 to 345 by 15 and c = 350 give t = 5 /
    // 15.
    if (symmetry == 0 && planeAngles.size() > 1 && last < first + 360.0 - kAngleEps) {
        if (c < first - kAngleEps)
            c += 360.0;
        if (c > last) {
            const double span = first + 360.0 - last;
            const double t = std::clamp((c - last) / span, 0.0, 1.0);
            const double i0 = onPlane(planeCount() - 1);
            return i0 + (onPlane(0) - i0) * t;
        }
    }
    const Interval p = locate(planeAngles, c);
    const double i0 = onPlane(p.lower);
    return i0 + (onPlane(p.upper) - i0) * p.fraction;
}

double PhotometricData::intensityAt(double c, double gamma) const
{
    if (gammaAngles.empty() || planeAngles.empty())
        return 0.0;
    // A gamma outside the measured range gives 0.
    if (gamma < gammaAngles.front() - kAngleEps || gamma > gammaAngles.back() + kAngleEps)
        return 0.0;
    c = std::fmod(c, 360.0);
    if (c < 0.0)
        c += 360.0;
    switch (symmetry) {
    // Rotational symmetry: one plane serves every C.
    case 1:
        c = planeAngles.front();
        break;
    case 2:
        // Mirrored about the C0-C180 plane.
        if (c > 180.0)
            c = 360.0 - c;
        break;
    case 3:
        // Mirror about the C90-C270 plane: I(c) = I(180 - c); stored as 270..450.
        if (c > 90.0 && c < 270.0)
            c = 180.0 - c;
        // Example: c = 120 becomes 60 and then 420; c = 300 stays, already inside 270..450.
        if (c < 0.0)
            c += 360.0;
        if (c < 270.0 - kAngleEps)
            c += 360.0;
        break;
    case 4:
        // Folded into one quadrant: c = 250 becomes 110, then 70.
        if (c > 180.0)
            c = 360.0 - c;
        if (c > 90.0)
            c = 180.0 - c;
        break;
    default:
        break;
    }
    if (planeAngles.size() == 1)
        c = planeAngles.front();
    return InterpolateMeasured(c, gamma);
}

bool PhotometricData::isUniform() const
{
    return stepsUniform(planeAngles, cStep) && stepsUniform(gammaAngles, gammaStep);
}

void PhotometricData::ResampleToUniformGrid()
{
    if (planeAngles.empty() || gammaAngles.empty())
        return;
    std::vector<double> newPlanes = planeAngles;
    if (planeAngles.size() > 1) {
        const double first = planeAngles.front();
        // For a full circle the list runs to first + 360; that closing plane is interpolated with
        // t = 1, so it repeats plane 0, and integrateFlux then finds no gap to close.
        const double last = symmetry == 0 ? first + 360.0 : planeAngles.back();
        // The current cStep is passed as the smallest step found, and it is replaced before the
        // list is built.
        cStep = uniformStep(planeAngles, last, cStep, false);
        newPlanes = uniformList(first, last, cStep);
    }
    std::vector<double> newGammas = gammaAngles;
    if (gammaAngles.size() > 1) {
        const double first = gammaAngles.front();
        const double last = gammaAngles.back();
        gammaStep = uniformStep(gammaAngles, last, gammaStep, true);
        newGammas = uniformList(first, last, gammaStep);
    }
    std::vector<double> newValues;
    newValues.reserve(newPlanes.size() * newGammas.size());
    // Values come from InterpolateMeasured on the old angle lists and intensities, so the members
    // are replaced only after this loop.
    for (double c : newPlanes)
        for (double g : newGammas)
            newValues.push_back(InterpolateMeasured(c, g));
    planeAngles = std::move(newPlanes);
    gammaAngles = std::move(newGammas);
    intensities = std::move(newValues);
}

void PhotometricData::HalveCPlanes()
{
    // Only a full circle at a 1-degree step is halved; any other table is left as it is.
    if (symmetry != 0 || std::fabs(cStep - 1.0) > 0.01)
        return;
    const std::size_t ng = gammaAngles.size();
    std::vector<double> kept;
    std::vector<double> keptAngles;
    // Keeps planes 0, 2, 4 and so on with their gamma rows, which makes the step 2 degrees.
    for (std::size_t p = 0; p < planeAngles.size(); p += 2) {
        keptAngles.push_back(planeAngles[p]);
        const auto begin = intensities.begin() + static_cast<std::ptrdiff_t>(p * ng);
        kept.insert(kept.end(), begin, begin + static_cast<std::ptrdiff_t>(ng));
    }
    planeAngles = std::move(keptAngles);
    intensities = std::move(kept);
    cStep = 2.0;
}

double PhotometricData::integratedFlux() const
{
    return integrateFlux(symmetry, planeAngles, gammaAngles, intensities);
}

double integrateFlux(int symmetry, const std::vector<double>& planeAngles,
    const std::vector<double>& gammaAngles, const std::vector<double>& intensities)
{
    const std::size_t ng = gammaAngles.size();
    const std::size_t np = planeAngles.size();
    // Too few values for the grid give 0 rather than reading past the vector.
    if (ng == 0 || np == 0 || intensities.size() < ng * np)
        return 0.0;
    std::vector<double> perPlane(np);
    for (std::size_t p = 0; p < np; ++p)
        perPlane[p] = planeIntegral(gammaAngles, intensities.data() + p * ng);
    // One plane stands for the whole circle: 2 pi times its integral.
    if (symmetry == 1 || np == 1)
        return 2.0 * 3.14159265358979323846 * perPlane[0];

    double sum = 0.0;
    // Trapezoid rule over C in radians; the result is intensity times steradians.
    for (std::size_t p = 0; p + 1 < np; ++p)
        sum += 0.5 * (perPlane[p] + perPlane[p + 1]) * (planeAngles[p + 1] - planeAngles[p]) * kDegToRad;
    if (symmetry == 0) {
        // A circle not already closed gets the span from the last plane back to the first; a
        // resampled grid ending at first + 360 has gap 0.
        const double gap = planeAngles.front() + 360.0 - planeAngles.back();
        if (gap > kAngleEps)
            sum += 0.5 * (perPlane[np - 1] + perPlane[0]) * gap * kDegToRad;
        return sum;
    }
    // Code 4 holds a quarter and counts four times; every other code reaching here counts twice.
    return symmetry == 4 ? 4.0 * sum : 2.0 * sum;
}

} // namespace kzev
