/*
 * Unit tests for PhotometricData. Each test builds a small intensity table with grid and then
 * checks one behaviour: bilinear interpolation, closing of the full C circle, resampling of uneven
 * angles, halving of one-degree plane sets, mirroring by symmetry code or flux integration. Every
 * table is filled from a closed-form function of C and gamma, so the expected value in any
 * direction is that function at the direction or at its stored equivalent. Tests that resample set
 * cStep and gammaStep first, because ResampleToUniformGrid and HalveCPlanes read and rewrite those
 * fields along with the angle lists.
 */
#include "catalogue/PhotometricData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kzev;

namespace {

// Used only for the closed-form flux integrals at the end.
constexpr double kPi = 3.14159265358979323846;

// Intensities are pushed plane by plane with gamma varying fastest, so the value for plane i and
// gamma j sits at index i * gammas.size() + j.
PhotometricData grid(int symmetry, std::vector<double> planes, std::vector<double> gammas,
    double (*intensity)(double, double))
{
    PhotometricData data;
    data.symmetry = symmetry;
    data.planeAngles = std::move(planes);
    data.gammaAngles = std::move(gammas);
    for (double c : data.planeAngles)
        for (double g : data.gammaAngles)
            data.intensities.push_back(intensity(c, g));
    return data;
}

// The last angle is included: the 1e-9 slack keeps it when repeated addition lands a hair above
// it, so steps(0, 345, 15) gives 24 angles and steps(0, 360, 1) gives 361.
std::vector<double> steps(double first, double last, double step)
{
    std::vector<double> list;
    for (double a = first; a <= last + 1e-9; a += step)
        list.push_back(a);
    return list;
}

// Linear in both angles, so bilinear interpolation reproduces it exactly, e.g. planar(25, 55) = 50
// + 165 + 1 = 216.
double planar(double c, double g) { return 2.0 * c + 3.0 * g + 1.0; }

} // namespace

TEST(PhotometricDataTest, InterpolatesBilinearlyBetweenMeasuredAngles)
{
    // A function linear in C and in gamma is reproduced exactly between the samples.
    const PhotometricData data = grid(0, {0.0, 10.0, 40.0}, {0.0, 20.0, 90.0}, planar);
    // C 25 lies between planes 10 and 40, and gamma 55 lies between 20 and 90, so both
    // interpolation weights are fractional and unequal.
    EXPECT_DOUBLE_EQ(data.InterpolateMeasured(25.0, 55.0), planar(25.0, 55.0));
    // A measured node, where the interpolation must return that sample alone.
    EXPECT_DOUBLE_EQ(data.InterpolateMeasured(10.0, 20.0), planar(10.0, 20.0));
    // The last plane and the last gamma: the far corner, where the cell lookup must not step past
    // the end of the lists.
    EXPECT_DOUBLE_EQ(data.InterpolateMeasured(40.0, 90.0), planar(40.0, 90.0));
}

TEST(PhotometricDataTest, FullCircleClosesFromLastPlaneToFirst)
{
    // Because the value equals C, the result shows which planes were blended; symmetry 0 means the
    // four planes cover the full circle.
    const PhotometricData data = grid(0, {0.0, 90.0, 180.0, 270.0}, {0.0, 90.0},
        [](double c, double) { return c; });
    // Halfway between C270 (270) and C360 = C0 (0).
    EXPECT_DOUBLE_EQ(data.InterpolateMeasured(315.0, 0.0), 135.0);
    // At C360 the result is C0's value 0, not C270's 270 and not an extrapolation past it.
    EXPECT_DOUBLE_EQ(data.InterpolateMeasured(360.0, 0.0), 0.0);
}

TEST(PhotometricDataTest, ResamplesUnevenPlanesOntoTheSmallestStep)
{
    // The gap from 20 to 40 is twice the others, so the planes are not uniform and the smallest
    // step is 10.
    PhotometricData data = grid(2, {0.0, 10.0, 20.0, 40.0}, {0.0, 45.0, 90.0}, planar);
    data.cStep = 10.0;
    data.gammaStep = 45.0;
    ASSERT_FALSE(data.isUniform());
    // The new plane at 30 comes from 20 and 40; because planar is linear, value(3, 1) must equal
    // planar(30, 45) = 60 + 135 + 1 = 196.
    data.ResampleToUniformGrid();
    EXPECT_EQ(data.planeAngles, (std::vector<double>{0.0, 10.0, 20.0, 30.0, 40.0}));
    EXPECT_DOUBLE_EQ(data.cStep, 10.0);
    EXPECT_DOUBLE_EQ(data.value(3, 1), planar(30.0, 45.0));
}

TEST(PhotometricDataTest, ResamplingStartsFromTheFirstMeasuredAngle)
{
    // An up-light measured from gamma 90 only: the grid runs 90..180, not 0..90.
    PhotometricData data = grid(1, {0.0}, {90.0, 100.0, 130.0, 180.0}, planar);
    // With a single plane, the whole circle is its step.
    data.cStep = 360.0;
    data.gammaStep = 10.0;
    // Gammas 90, 100, 130, 180 at step 10 become 90, 100, …, 180, ten angles. Index 3 is gamma
    // 120, between the measured 100 and 130, so it gives planar(0, 120) = 361 only through exact
    // interpolation.
    data.ResampleToUniformGrid();
    EXPECT_DOUBLE_EQ(data.gammaAngles.front(), 90.0);
    EXPECT_DOUBLE_EQ(data.gammaAngles.back(), 180.0);
    ASSERT_EQ(data.gammaCount(), 10);
    EXPECT_DOUBLE_EQ(data.value(0, 3), planar(0.0, 120.0));
}

// Uneven angles are laid on the greatest step that holds every one of them, so that the file's own
// values stay at its own angles; when only a step below one degree would, a usual step dividing the
// range is taken as before.
TEST(PhotometricDataTest, UnevenAnglesAreLaidOnAStepThatHoldsEveryOne)
{
    // Curved in both angles, so an interpolated value differs from the function; the measured
    // values come back unchanged only where the new grid contains the measured angles themselves.
    const auto curved = [](double c, double g) { return 1000.0 + c * c - g * g * g / 100.0; };
    // cStep and gammaStep are the steps expected after resampling; holdsAll says whether every
    // measured angle must lie on the new grid.
    const struct {
        const char* name;
        int symmetry;
        std::vector<double> planes;
        std::vector<double> gammas;
        double cStep;
        double gammaStep;
        bool holdsAll;
    } cases[] = {
        // Smallest step 4, which misses 41 and 45: 1 holds them all.
        { "planes 41 and 45", 2, { 0.0, 41.0, 45.0, 90.0, 135.0, 180.0 }, { 0.0, 90.0 }, 1.0, 90.0, true },
        { "gammas 5 and 12", 1, { 0.0 }, { 0.0, 5.0, 12.0 }, 4.0, 1.0, true },
        // Smallest step 20, which does not divide 90: 5 holds 20 and 45.
        { "planes 20 and 45", 4, { 0.0, 20.0, 45.0, 90.0 }, { 0.0, 12.5, 25.0, 37.5, 50.0, 100.0 }, 5.0, 12.5, true },
        // Only 0.5 holds 2.5 and 6: 2, a usual step dividing the range.
        { "gammas 2.5 and 6", 1, { 0.0 }, { 0.0, 2.5, 6.0 }, 4.0, 2.0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhotometricData data = grid(c.symmetry, c.planes, c.gammas, curved);
        // Every case starts from steps 4 and 2.5, and the expected steps show what resampling
        // derives from the angles. For example, gammas 0, 5, 12 have gaps 5 and 7 and end on gamma
        // step 1.
        data.cStep = 4.0;
        data.gammaStep = 2.5;
        data.ResampleToUniformGrid();
        EXPECT_DOUBLE_EQ(data.cStep, c.cStep);
        EXPECT_DOUBLE_EQ(data.gammaStep, c.gammaStep);
        // In every case the last measured gamma stays the last angle of the grid.
        EXPECT_DOUBLE_EQ(data.gammaAngles.back(), c.gammas.back());
        // With step 2 there is no angle at 2.5, so this case checks only the steps and the end.
        if (!c.holdsAll)
            continue;
        // std::find compares exactly, so each measured angle must appear as an exact grid value,
        // and the value there must be the function's own.
        for (std::size_t p = 0; p < c.planes.size(); ++p) {
            const auto plane = std::find(data.planeAngles.begin(), data.planeAngles.end(), c.planes[p]);
            ASSERT_NE(plane, data.planeAngles.end()) << c.planes[p];
            for (double g : c.gammas) {
                const auto gamma = std::find(data.gammaAngles.begin(), data.gammaAngles.end(), g);
                ASSERT_NE(gamma, data.gammaAngles.end()) << g;
                EXPECT_DOUBLE_EQ(data.value(static_cast<int>(plane - data.planeAngles.begin()),
                                     static_cast<int>(gamma - data.gammaAngles.begin())),
                    curved(c.planes[p], g)) << c.planes[p] << " " << g;
            }
        }
    }
}

TEST(PhotometricDataTest, FullCircleIsClosedWithAPlaneAt360)
{
    PhotometricData data = grid(0, steps(0.0, 345.0, 15.0), {0.0, 90.0}, planar);
    data.cStep = 15.0;
    data.gammaStep = 90.0;
    // Resampling adds a plane at 360 that carries C0's values, giving 25 planes, so a direction
    // between 345 and 360 has a plane on each side.
    data.ResampleToUniformGrid();
    ASSERT_EQ(data.planeCount(), 25);
    EXPECT_DOUBLE_EQ(data.planeAngles.back(), 360.0);
    EXPECT_DOUBLE_EQ(data.value(24, 1), data.value(0, 1));
}

TEST(PhotometricDataTest, HalvesFullCircleOneDegreeTables)
{
    PhotometricData data = grid(0, steps(0.0, 360.0, 1.0), {0.0, 90.0}, planar);
    data.cStep = 1.0;
    data.gammaStep = 90.0;
    // Keeping every second plane gives 0, 2, …, 360, which is 360 / 2 + 1 = 181 planes. Each is a
    // measured plane, so value(1, 1) is exactly planar(2, 90) = 275.
    data.HalveCPlanes();
    EXPECT_DOUBLE_EQ(data.cStep, 2.0);
    ASSERT_EQ(data.planeCount(), 181);
    EXPECT_DOUBLE_EQ(data.planeAngles[1], 2.0);
    EXPECT_DOUBLE_EQ(data.value(1, 1), planar(2.0, 90.0));
}

TEST(PhotometricDataTest, SymmetryCodesMirrorByTheirPublicMeaning)
{
    // Each degree of C adds 1 while gamma adds only g / 100, so the result shows which stored
    // plane it came from.
    auto f = [](double c, double g) { return 1000.0 + c + g / 100.0; };
    struct Case {
        const char* name;
        int symmetry;
        std::vector<double> planes;
        double direction;
        double storedEquivalent;
    };
    // storedEquivalent is the plane label under which the direction is stored. Code 3 stores
    // 270..450, so 120 mirrors across C90-C270 to 60 (label 420), 30 stays as label 390, and 180
    // mirrors to 0 (label 360). Code 2 maps 300 to 360 - 300 = 60, and code 4 maps 210 to 210 -
    // 180 = 30.
    const Case cases[] = {
        {"code 2 mirrors C0-C180", 2, steps(0.0, 180.0, 15.0), 300.0, 60.0},
        {"code 3 mirrors C90-C270", 3, steps(270.0, 450.0, 15.0), 120.0, 420.0},
        {"code 3 keeps the stored half", 3, steps(270.0, 450.0, 15.0), 30.0, 390.0},
        {"code 3 at C180 reads C0", 3, steps(270.0, 450.0, 15.0), 180.0, 360.0},
        {"code 4 mirrors both", 4, steps(0.0, 90.0, 15.0), 210.0, 30.0},
        {"code 0 stores all", 0, steps(0.0, 345.0, 15.0), 210.0, 210.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhotometricData data;
        data.symmetry = c.symmetry;
        data.planeAngles = c.planes;
        data.gammaAngles = {0.0, 30.0, 90.0};
        for (double p : c.planes)
            for (double g : data.gammaAngles)
                data.intensities.push_back(f(p, g));
        // f(420) differs from f(60), so a code 3 value must also be read from the plane labelled
        // above 360.
        EXPECT_DOUBLE_EQ(data.intensityAt(c.direction, 30.0), f(c.storedEquivalent, 30.0));
    }
}

// Each symmetry code gets only the planes it stores, so integrateFlux must count the mirrored
// parts to reach the whole sphere.
TEST(PhotometricDataTest, IntegratesKnownDistributionsForEverySymmetry)
{
    // A uniform sphere of 1000/(4 pi) cd gives 1000 lm; I0 cos(gamma) below gives pi I0.
    const double uniform = 1000.0 / (4.0 * kPi);
    struct Case {
        int symmetry;
        std::vector<double> planes;
    };
    const Case cases[] = {
        {0, steps(0.0, 345.0, 15.0)},
        {1, {0.0}},
        {2, steps(0.0, 180.0, 10.0)},
        {3, steps(270.0, 450.0, 10.0)},
        {4, steps(0.0, 90.0, 15.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symmetry);
        const auto all = steps(0.0, 180.0, 5.0);
        // Every plane, at every gamma 0..180 in 5-degree steps, holds the same intensity.
        std::vector<double> values(c.planes.size() * all.size(), uniform);
        EXPECT_NEAR(integrateFlux(c.symmetry, c.planes, all, values), 1000.0, 1e-9);

        // Linear pieces of cos over 2.5-degree steps: the error is below 0.02 %.
        const auto lower = steps(0.0, 90.0, 2.5);
        // Gammas end at 90, so nothing is given above the horizontal; 100 cos(gamma) over the
        // lower half sphere integrates to 2 pi × 100 × 1/2 = 100 pi, about 314.16.
        std::vector<double> cosine;
        for (std::size_t p = 0; p < c.planes.size(); ++p)
            for (double g : lower)
                cosine.push_back(100.0 * std::cos(g * kPi / 180.0));
        EXPECT_NEAR(integrateFlux(c.symmetry, c.planes, lower, cosine), 100.0 * kPi, 100.0 * kPi * 2e-4);
    }
}
