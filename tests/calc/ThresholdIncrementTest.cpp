#include "calc/ThresholdIncrement.h"
#include "model/DerivedLampSystems.h"
#include "model/RegularLayout.h"
#include "support/CalcTestSupport.h"
#include "support/FakeServices.h"
#include "support/HandVeiling.h"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kzev::test {
namespace {

constexpr double kPeak = 20000.0; // cd of the Lambertian luminaires, straight down
constexpr double kHeight = 10.0;
constexpr double kLaneY = 1.75; // the lane's centre line
constexpr double kLaneWidth = 3.5;

// One row of luminaires along x at the mounting height, and a road field
// under it whose rows cover one pitch.
struct Installation {
    double pitch = 30.0;
    int count = 3;
    int rows = 10;
    int switchedOff = -1; // index of a field luminaire switched off, or none
    double firstX = 0.0;
    bool fromFarEdge = false; // the points across listed from the lane's far edge
    double turn = 0.0;        // degrees the whole road is turned about the vertical through x = y = 0
};

// The plan turned by `degrees` about the vertical through x = y = 0.
CVector turned(const CVector& v, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return { v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z };
}

struct TiScene {
    CalcScene scene { lambertian(kPeak) };

    explicit TiScene(const Installation& in, double averageLuminance = 1.5, double z = 0.9)
    {
        CLampSystem& system = scene.addLuminaire({ in.firstX, 0.0, kHeight });
        system.m_origin = turned({ in.firstX, 0.0, kHeight }, in.turn);
        system.m_pitch1 = turned({ in.pitch, 0.0, 0.0 }, in.turn);
        system.m_c0Axis = turned(system.m_c0Axis, in.turn);
        system.m_count1 = in.count;
        system.m_count2 = 1;
        layOutRegularLuminaires(system, 1);
        if (in.switchedOff >= 0)
            system.m_luminaires[static_cast<std::size_t>(in.switchedOff)].m_switchedOff = 1;
        const double step = (in.pitch > 0.0 ? in.pitch : 30.0) / in.rows;
        // Three lines of points across the lane, a sixth of it from either edge; the luminance observer
        // 60 m before the field on the lane's centre line.
        const double across = in.fromFarEdge ? -kLaneWidth / 3.0 : kLaneWidth / 3.0;
        CWorkSystem& area = scene.addArea(turned({ in.firstX + step / 2.0, kLaneY - across, 0.0 }, in.turn),
            turned({ step, 0.0, 0.0 }, in.turn), turned({ 0.0, across, 0.0 }, in.turn), in.rows, 3);
        area.m_cameraPosition = turned({ in.firstX - 60.0, kLaneY, 1.5 }, in.turn);
        area.m_avg[CWorkSystem::kSlotRoadLuminance] = averageLuminance;
        area.m_maintenanceRatio = z;
        area.m_tiFlag = 1;
    }

    CWorkSystem& area() { return scene.room.m_workSystems[0]; }
    ThresholdIncrementOutcome run() { return computeThresholdIncrement(scene.room, area(), scene.catalogue); }
};

// TI from first principles: the driver's eye 1.5 m high on the lane's centre line, 2.75·(H − 1.5) m and
// half a row step before each row of the installation's field, looking 1° down the road; each luminaire
// given (Lambertian, kPeak straight down) adds E·cos θ / θ² (θ in degrees, between 1.5° and 60°) to the
// veiling luminance Lv / 10, unless the car's roof hides it (seen more than 20° above the horizontal, in
// the vertical plane along the road); TI = 65·Lv / L^0.8 with L the initial average luminance.
double tiOfLuminaires(const Installation& in, const std::vector<CVector>& luminaires, double averageLuminance, double z,
    double mountingHeight = kHeight)
{
    const double luminance = averageLuminance / z;
    const double step = (in.pitch > 0.0 ? in.pitch : 30.0) / in.rows;
    double tiMax = 0.0;
    for (int r = 0; r < in.rows; ++r) {
        const double rowX = in.firstX + step / 2.0 + r * step;
        const CVector eye { rowX - 2.75 * (mountingHeight - 1.5) - step / 2.0, kLaneY, 1.5 };
        tiMax = std::max(tiMax, 65.0 * handVeiling(eye, luminaires, kPeak) / std::pow(luminance, 0.8));
    }
    return tiMax;
}

// TI by hand of the installation's row continued up to 500 m beyond the field on both sides (each
// luminaire beyond lit as the field's one it repeats), with luminaires standing elsewhere as drawn and the
// driver set back by the mounting height given.
double independentTi(const Installation& in, double averageLuminance, double z,
    const std::vector<CVector>& elsewhere = {}, double mountingHeight = kHeight)
{
    std::vector<double> xs;
    const double lastX = in.firstX + (in.count - 1) * in.pitch;
    const int beyond = in.pitch > 0.0 ? static_cast<int>(500.0 / in.pitch) : 0;
    for (int k = -beyond; k < in.count + beyond; ++k) {
        const double x = in.firstX + k * in.pitch;
        // The row beyond repeats the field's luminaires, the one switched off too.
        const int repeated = ((k % in.count) + in.count) % in.count;
        if (repeated != in.switchedOff && x >= in.firstX - 500.0 - 1e-9 && x <= lastX + 500.0 + 1e-9)
            xs.push_back(x);
    }
    std::vector<CVector> luminaires;
    for (const double x : xs)
        luminaires.push_back({ x, 0.0, kHeight });
    luminaires.insert(luminaires.end(), elsewhere.begin(), elsewhere.end());
    return tiOfLuminaires(in, luminaires, averageLuminance, z, mountingHeight);
}

TEST(ThresholdIncrement, SingleRowMatchesTheVeilingLuminanceSummedToFiveHundredMetres)
{
    struct Case {
        const char* name;
        Installation installation;
    };
    const Case cases[] = {
        { "pitch 25: 40 luminaires more, 500 m earlier", { 25.0, 3, 10, -1, 0.0 } },
        { "pitch 30: whole pitches, field luminaires in place", { 30.0, 4, 10, -1, 12.0 } },
        { "pitch 37, a field luminaire switched off", { 37.0, 3, 8, 1, -5.0 } },
        { "one row of points", { 30.0, 3, 1, -1, 0.0 } },
        { "no pitch along the road: not continued", { 0.0, 1, 10, -1, 0.0 } },
        { "one luminaire with a pitch of 25: 20 pitches either way", { 25.0, 1, 10, -1, 0.0 } },
        { "points across listed from the far edge", { 30.0, 3, 10, -1, 0.0, true } },
        // The driver drives along the field, his eye on its observer's line, the road continued along it.
        { "the road turned by 30 degrees", { 30.0, 3, 10, -1, 0.0, false, 30.0 } },
        { "the road turned by -40 degrees, listed from the far edge", { 25.0, 3, 10, -1, 5.0, true, -40.0 } },
    };
    for (const Case& c : cases) {
        FakeServices fakes;
        TiScene ti(c.installation);
        ASSERT_EQ(ti.run(), ThresholdIncrementOutcome::Stored) << c.name;
        const double expected = independentTi(c.installation, 1.5, 0.9);
        EXPECT_GT(expected, 1.0) << c.name;
        // The intensity table is sampled at whole degrees and pi is 3.141592 in the pass: 2e-4 relative.
        EXPECT_NEAR(ti.area().m_thresholdIncrement, expected, expected * 2e-4) << c.name;
        EXPECT_TRUE(fakes.log.calls.empty()) << c.name;
    }
}

// The driver is set back by the installation that lights the field (30 m long and 3.5 m wide, reaching from the
// row's luminaire at x 0 to the one at x 30, the row standing over its near edge): of the luminaires beside it no
// farther than it is wide and along the road no farther than it is long, the highest. Luminaires elsewhere glare as
// they stand (by hand, each one seen), and set nobody back.
TEST(ThresholdIncrement, TheDriverIsSetBackByTheInstallationThatLightsTheField)
{
    struct Case {
        const char* name;
        std::vector<CVector> elsewhere;
        double mountingHeight;
        bool unseen; // by the driver: every figure is the row's own
    };
    const Case cases[] = {
        { "a 25 m luminaire lit 2 km behind the driver", { { -2000.0, kLaneY, 25.0 } }, kHeight, true },
        { "a 12 m mast 100 m beside the field", { { 15.0, 100.0, 12.0 } }, kHeight, true },
        { "a 12 m mast 400 m beside the field", { { 15.0, 400.0, 12.0 } }, kHeight, true },
        { "a 12 m mast 100 m beside the road 300 m ahead, seen", { { 300.0, 100.0, 12.0 } }, kHeight, false },
        { "a 12 m luminaire 5 m beside the field, the row nearer", { { 15.0, -5.0, 12.0 } }, kHeight, false },
        { "a 12 m luminaire 2 m past the field's end", { { 32.0, kLaneWidth, 12.0 } }, 12.0, false },
        { "a 12 m luminaire 35 m past the field's end", { { 65.0, kLaneWidth, 12.0 } }, kHeight, false },
        { "12 m luminaires opposite over the far edge: the higher",
            { { 0.0, kLaneWidth, 12.0 }, { 30.0, kLaneWidth, 12.0 } }, 12.0, false },
        { "a 12 m luminaire over the field's far end", { { 30.0, kLaneWidth, 12.0 } }, 12.0, false },
        { "an 8 m luminaire over the field's middle: the higher row", { { 15.0, kLaneY, 8.0 } }, kHeight, false },
        { "12 m luminaires opposite over the next lane: the higher",
            { { 0.0, 6.5, 12.0 }, { 30.0, 6.5, 12.0 } }, 12.0, false },
        { "4 m luminaires opposite over the next lane: the higher row",
            { { 0.0, 6.5, 4.0 }, { 30.0, 6.5, 4.0 } }, kHeight, false },
        { "a 12 m mast 30 m beside the field", { { 15.0, kLaneWidth + 30.0, 12.0 } }, kHeight, false },
        { "a 12 m mast 50 m beside the field", { { 15.0, -50.0, 12.0 } }, kHeight, false },
        { "a 25 m luminaire lit 2 km ahead", { { 2030.0, kLaneY, 25.0 } }, kHeight, false },
    };
    const Installation row {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices fakes;
        TiScene ti(row);
        for (const CVector& at : c.elsewhere)
            ti.scene.addLuminaire(at).m_origin = at;
        ASSERT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
        const double expected = independentTi(row, 1.5, 0.9, c.elsewhere, c.mountingHeight);
        EXPECT_GT(expected, 1.0);
        EXPECT_NEAR(ti.area().m_thresholdIncrement, expected, expected * 2e-4);
        if (c.unseen) {
            EXPECT_NEAR(ti.area().m_thresholdIncrement, independentTi(row, 1.5, 0.9), expected * 2e-4);
        }
        EXPECT_TRUE(fakes.log.calls.empty()) << ::testing::PrintToString(fakes.log.calls);
    }
}

// A field 6 m long (x 0 to 6, two rows) with no luminaire standing at it: the row of 10 m stands at x 10 + 30 k.
// The driver is set back by the luminaires nearest it along the road that light it, not by a mast beside it.
TEST(ThresholdIncrement, AFieldWithNoLuminaireAtItTakesTheNearestAlongTheRoad)
{
    struct Case {
        const char* name;
        CVector elsewhere;
        double mountingHeight;
    };
    const Case cases[] = {
        { "the row's luminaire 4 m past the field; a 12 m one 20 m before it", { -20.0, 0.0, 12.0 }, kHeight },
        { "a 12 m luminaire 2 m past the field, beyond its far edge", { 8.0, kLaneWidth + 2.0, 12.0 }, 12.0 },
        { "a 12 m mast level with the field 40 m beside it", { 3.0, -40.0, 12.0 }, kHeight },
        { "a 1 m bollard at the field, the row's luminaire 4 m past it", { 3.0, 0.0, 1.0 }, kHeight },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices fakes;
        TiScene ti(Installation { 30.0, 3, 10, -1, 10.0 });
        ti.area().m_origin.x = 1.5;
        ti.area().m_count1 = 2;
        ti.area().m_points.resize(6);
        ti.area().m_cameraPosition.x = -60.0;
        ti.scene.addLuminaire(c.elsewhere).m_origin = c.elsewhere;
        ASSERT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
        // By hand: the row at x 10, 40, 70 continued 16 pitches either way, the field's two rows 3 m apart.
        std::vector<CVector> luminaires { c.elsewhere };
        for (int k = -16; k < 3 + 16; ++k)
            luminaires.push_back({ 10.0 + 30.0 * k, 0.0, kHeight });
        const double expected
            = tiOfLuminaires(Installation { 6.0, 1, 2, -1, 0.0 }, luminaires, 1.5, 0.9, c.mountingHeight);
        EXPECT_GT(expected, 1.0);
        EXPECT_NEAR(ti.area().m_thresholdIncrement, expected, expected * 2e-4);
        EXPECT_TRUE(fakes.log.calls.empty()) << ::testing::PrintToString(fakes.log.calls);
    }
}

// The installation's luminaires, at y 0 and, for two sides, 7 m across, continued 16 whole pitches of 30 m
// either way: as the row beyond the field stands by hand.
std::vector<CVector> continuedRows(int along, int sides, double movedAcross = 0.0, int moved = -1)
{
    std::vector<CVector> luminaires;
    for (int k = -16; k < along + 16; ++k) {
        const int repeated = ((k % along) + along) % along;
        for (int side = 0; side < sides; ++side)
            luminaires.push_back({ 30.0 * k, 7.0 * side + (repeated == moved ? movedAcross : 0.0), kHeight });
    }
    return luminaires;
}

// The same luminaires, the steps of their regular system listed either way: the row is continued along
// the step that runs along the road, the other step's luminaires repeated beside it.
TEST(ThresholdIncrement, TheRowIsContinuedAlongWhicheverStepRunsAlongTheRoad)
{
    struct Case {
        const char* name;
        int along;
        int sides;
    };
    const Case cases[] = { { "one side, 7 along", 7, 1 }, { "two sides, 2 along", 2, 2 },
        { "two sides, 7 along", 7, 2 } };
    for (const Case& c : cases) {
        for (const bool alongFirst : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (alongFirst ? ", along the first step" : ", along the second step"));
            FakeServices fakes;
            const Installation in { 30.0, c.along, 10, -1, 0.0 };
            TiScene ti(in);
            CLampSystem& system = ti.scene.room.m_lampSystems[0];
            const CVector along { 30.0, 0.0, 0.0 };
            // One side has no step across: that pitch is left at nothing, as the design page leaves it.
            const CVector across = c.sides > 1 ? CVector { 0.0, 7.0, 0.0 } : CVector { 0.0, 0.0, 0.0 };
            system.m_pitch1 = alongFirst ? along : across;
            system.m_pitch2 = alongFirst ? across : along;
            system.m_count1 = alongFirst ? c.along : c.sides;
            system.m_count2 = alongFirst ? c.sides : c.along;
            layOutRegularLuminaires(system, 1);
            ASSERT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
            const double expected = tiOfLuminaires(in, continuedRows(c.along, c.sides), 1.5, 0.9);
            EXPECT_NEAR(ti.area().m_thresholdIncrement, expected, expected * 2e-4);
        }
    }
}

// The installation's row of six as regular systems of `each` luminaires laid one after another along the row,
// all with the row's pitch, and `copies` - 1 copies of the whole pasted after it, each shifted by the row's length.
std::vector<CLampSystem> rowCut(const CLampSystem& model, const Installation& in, int each, int copies)
{
    std::vector<CLampSystem> systems;
    for (int copy = 0; copy < copies; ++copy) {
        for (int first = 0; first < in.count; first += each) {
            CLampSystem system = model;
            system.m_origin = { in.firstX + in.pitch * (first + copy * in.count), 0.0, kHeight };
            system.m_count1 = each;
            layOutRegularLuminaires(system, 1);
            systems.push_back(system);
        }
    }
    return systems;
}

// However the row is described, each place along the road glares once: beyond the field a continued luminaire
// stands only where no drawn one and no other continued one stands.
TEST(ThresholdIncrement, TheSameRowGivesOneTiHoweverItIsCutIntoSystemsOrLengthened)
{
    struct Case {
        const char* name;
        int each;   // luminaires of each system along the row
        int copies; // the row and its pasted copies
    };
    const Case cases[] = { { "one system of six", 6, 1 }, { "two systems of three", 3, 1 },
        { "three systems of two", 2, 1 }, { "six one-luminaire systems with the pitch", 1, 1 },
        { "one system of six and a pasted copy after it", 6, 2 }, { "three systems of two, pasted after", 2, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices fakes;
        const Installation in { 30.0, 6, 10, -1, 0.0 };
        TiScene ti(in);
        CRoom& room = ti.scene.room;
        room.m_lampSystems = rowCut(room.m_lampSystems[0], in, c.each, c.copies);
        ASSERT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
        // By hand: the one row of all the luminaires drawn, continued 16 pitches either way.
        const Installation whole { 30.0, 6 * c.copies, 10, -1, 0.0 };
        const double expected = independentTi(whole, 1.5, 0.9);
        EXPECT_NEAR(ti.area().m_thresholdIncrement, expected, expected * 2e-4);
    }
}

// Two systems on the same poles (a head of each on every pole): beyond the field each pole keeps both heads,
// so with the road's luminance given the veiling luminance, and TI with it, is twice the one row's.
TEST(ThresholdIncrement, HeadsDrawnTwiceOnOnePoleAreContinuedTwice)
{
    FakeServices fakes;
    const Installation in { 30.0, 3, 10, -1, 0.0 };
    TiScene ti(in);
    CRoom& room = ti.scene.room;
    room.m_lampSystems.push_back(room.m_lampSystems[0]);
    ASSERT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
    const double expected = 2.0 * independentTi(in, 1.5, 0.9);
    EXPECT_NEAR(ti.area().m_thresholdIncrement, expected, expected * 2e-4);
}

// The luminaires turned 90 degrees about their optical axes, once by the system's C0 axis with the layout
// rebuilt, once by each luminaire's own: the row beyond glares as the field's luminaires it repeats.
TEST(ThresholdIncrement, AddedLuminairesAreAimedAsTheOnesTheyRepeat)
{
    FakeServices fakes;
    const auto thresholdIncrement = [](int turn) {
        TiScene ti(Installation { 30.0, 3, 10, -1, 0.0 });
        // Brighter towards C0 than towards C180: the turn shows.
        ti.scene.luminaires[0] = tabulatedLuminaire(
            [](double c, double gamma) {
                return gamma < 90.0 ? kPeak * std::cos(DegToRad(gamma)) * (1.0 + 0.5 * std::cos(DegToRad(c))) : 0.0;
            },
            0.0, 0.0);
        CLampSystem& system = ti.scene.room.m_lampSystems[0];
        const CVector c0 = system.m_c0Axis;
        const CVector turned { -c0.y, c0.x, c0.z };
        if (turn == 1) {
            system.m_c0Axis = turned;
            layOutRegularLuminaires(system, 1);
        } else if (turn == 2) {
            for (COneLampSystem& one : system.m_luminaires)
                one.m_c0Axis = turned;
        }
        EXPECT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
        return ti.area().m_thresholdIncrement;
    };
    const double byTheSystem = thresholdIncrement(1);
    EXPECT_GT(std::fabs(byTheSystem - thresholdIncrement(0)), 0.01 * byTheSystem) << "the turn matters";
    EXPECT_NEAR(thresholdIncrement(2), byTheSystem, byTheSystem * 1e-12);
}

// A field luminaire moved 2 m across the road off its place in the layout: the ones repeating it stand so too.
TEST(ThresholdIncrement, AddedLuminairesStandWhereTheOnesTheyRepeatStand)
{
    FakeServices fakes;
    const Installation in { 30.0, 3, 10, -1, 0.0 };
    TiScene ti(in);
    ti.scene.room.m_lampSystems[0].m_luminaires[1].m_position.y = -2.0;
    ASSERT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
    const double expected = tiOfLuminaires(in, continuedRows(3, 1, -2.0, 1), 1.5, 0.9);
    EXPECT_NEAR(ti.area().m_thresholdIncrement, expected, expected * 2e-4);
    EXPECT_GT(std::fabs(expected - independentTi(in, 1.5, 0.9)), 1e-3 * expected) << "the move matters";
}

TEST(ThresholdIncrement, LuminairesGlareAtTheirOutputInTheAreasMode)
{
    FakeServices fakes;
    const Installation in { 30.0, 3, 10, -1, 0.0 };
    TiScene ti(in);
    ti.scene.room.m_modes.resize(2);
    for (COneLampSystem& one : ti.scene.room.m_lampSystems[0].m_luminaires)
        one.m_modeFactors = { 1.0, 0.5 };
    ti.area().m_modeIndex = 1;
    ASSERT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
    // The same road luminance given: half the veiling luminance, the row beyond the field dimmed alike.
    const double expected = 0.5 * independentTi(in, 1.5, 0.9);
    EXPECT_NEAR(ti.area().m_thresholdIncrement, expected, expected * 2e-4);
}

// Mirrors without regard to the luminaire's symmetry: the luminaires here are turned alike whatever way they face.
struct NoSymmetry final : LuminaireSymmetrySource {
    [[nodiscard]] std::size_t luminaireCount() const override { return 0; }
    [[nodiscard]] std::int32_t symmetryCode(std::size_t) const override { return 0; }
};

// One luminaire of the field dark: switched off on its own, or by its factor in the area's mode. The same
// lighting gives the same TI, for the row itself and for a row derived from it across the road.
TEST(ThresholdIncrement, ALuminaireSwitchedOffOnItsOwnGlaresAsLittleAsOneItsModeDarkens)
{
    struct Case {
        const char* name;
        bool derived; // the dark luminaire is one of a row mirrored across the road from the first
    };
    for (const Case& c : { Case { "a regular row", false }, Case { "a row derived across the road", true } }) {
        SCOPED_TRACE(c.name);
        FakeServices fakes;
        const auto thresholdIncrement = [&](bool ownSwitch) {
            TiScene ti(Installation { 37.0, 3, 8, -1, -5.0 });
            CRoom& room = ti.scene.room;
            room.m_modes.resize(2);
            if (c.derived) {
                room.m_lampSystems.push_back(deriveLampSystemMirrorX(room.m_lampSystems[0],
                    { 0.0, kLaneY + kLaneWidth, 0.0 }, static_cast<std::int32_t>(BindingType::mirrorX),
                    NoSymmetry {}));
                room.m_lampSystems.back().m_sourceSystem = 0;
            }
            for (CLampSystem& system : room.m_lampSystems)
                system.FitModeFactors(2);
            COneLampSystem& dark = room.m_lampSystems.back().m_luminaires[1];
            if (ownSwitch)
                dark.m_switchedOff = 1;
            else
                dark.m_modeFactors[1] = 0.0;
            ti.area().m_modeIndex = 1;
            EXPECT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
            return ti.area().m_thresholdIncrement;
        };
        const double byMode = thresholdIncrement(false);
        EXPECT_GT(byMode, 1.0);
        EXPECT_NEAR(thresholdIncrement(true), byMode, byMode * 1e-12);
    }
}

TEST(ThresholdIncrement, CalculationUncertaintyChangesNoThresholdIncrement)
{
    // A 10 % margin lowers the road luminance the road pass gives, not the luminaires' glare.
    FakeServices fakes;
    const Installation in;
    TiScene ti(in, 1.5 * 0.9);
    ti.scene.room.m_lampSystems[0].m_uncertaintyFactor = 0.9;
    ASSERT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
    const double expected = independentTi(in, 1.5, 0.9);
    EXPECT_NEAR(ti.area().m_thresholdIncrement, expected, expected * 2e-4);
}

TEST(ThresholdIncrement, LineOfSightIsStoredAsTheAreaViewingDirection)
{
    FakeServices fakes;
    TiScene ti(Installation {});
    // A driver towards -x comes from beyond the field's far end, where his luminance observer stands.
    ti.area().m_drivingDirection = 0;
    ti.area().m_cameraPosition.x = 30.0 + 60.0;
    ASSERT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
    const CVector& w = ti.area().m_viewDirection;
    EXPECT_NEAR(w.x, -std::cos(std::numbers::pi / 180.0), 1e-6);
    EXPECT_EQ(w.y, 0.0);
    EXPECT_NEAR(w.z, -std::sin(std::numbers::pi / 180.0), 1e-6);
}

TEST(ThresholdIncrement, DriverTowardsMinusXStandsBeforeTheFieldInHisOwnDirection)
{
    FakeServices fakes;
    const Installation forward { 30.0, 3, 10, -1, 0.0 };
    TiScene ahead(forward);
    ASSERT_EQ(ahead.run(), ThresholdIncrementOutcome::Stored);

    // The same road mirrored in x and driven the other way sees the same glare.
    const double lastX = forward.firstX + (forward.count - 1) * forward.pitch;
    TiScene mirrored(Installation { forward.pitch, forward.count, forward.rows, -1, -lastX });
    const double step = forward.pitch / forward.rows;
    const double lastRow = forward.firstX + step / 2.0 + (forward.rows - 1) * step;
    mirrored.area().m_origin.x = -lastRow;
    mirrored.area().m_drivingDirection = 0;
    mirrored.area().m_cameraPosition.x = -ahead.area().m_cameraPosition.x;
    ASSERT_EQ(mirrored.run(), ThresholdIncrementOutcome::Stored);
    EXPECT_GT(ahead.area().m_thresholdIncrement, 1.0);
    EXPECT_NEAR(mirrored.area().m_thresholdIncrement, ahead.area().m_thresholdIncrement,
        ahead.area().m_thresholdIncrement * 1e-9);
}

TEST(ThresholdIncrement, AllLuminairesSwitchedOffGiveZero)
{
    FakeServices fakes;
    TiScene ti(Installation { 30.0, 3, 10, -1, 0.0 });
    CLampSystem& system = ti.scene.room.m_lampSystems[0];
    system.m_nonRegular = 1;
    for (COneLampSystem& one : system.m_luminaires)
        one.m_switchedOff = 1;
    ti.area().m_thresholdIncrement = 5.0;
    ASSERT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
    EXPECT_EQ(ti.area().m_thresholdIncrement, 0.0);
}

TEST(ThresholdIncrement, WithoutABasisItSaysWhyAndLeavesTheResult)
{
    struct Case {
        const char* name;
        std::function<void(TiScene&)> arrange;
        std::string line;
    };
    const Case cases[] = {
        { "no lamp system", [](TiScene& ti) { ti.scene.room.m_lampSystems.clear(); },
            "line:  Prahový přírůstek TI plochy Vozovka nelze vypočítat: místnost nemá žádnou soustavu svítidel." },
        { "average luminance 0", [](TiScene& ti) { ti.area().m_avg[CWorkSystem::kSlotRoadLuminance] = 0.0; },
            "line:  Prahový přírůstek TI plochy Vozovka nelze vypočítat: průměrný jas vozovky je 0." },
        { "placeholder origin", [](TiScene& ti) { ti.scene.room.m_lampSystems[0].m_origin.z = -1.0; },
            "line:  Prahový přírůstek TI plochy Vozovka nelze vypočítat: soustava svítidel Stožáry nemá zadanou "
            "výšku (souřadnice z je záporná)." },
        { "unresolved luminaire", [](TiScene& ti) { ti.scene.room.m_lampSystems[0].m_luminaireIndex = -1; },
            "line:  Prahový přírůstek TI plochy Vozovka nelze vypočítat: soustava svítidel Stožáry nemá načtené "
            "svítidlo nebo zdroj." },
    };
    for (const Case& c : cases) {
        FakeServices fakes;
        TiScene ti(Installation {});
        ti.area().m_name = "Vozovka";
        ti.scene.room.m_lampSystems[0].m_name = "Stožáry";
        c.arrange(ti);
        EXPECT_EQ(ti.run(), ThresholdIncrementOutcome::NotComputed) << c.name;
        EXPECT_EQ(ti.area().m_thresholdIncrement, 0.0) << c.name;
        EXPECT_EQ(fakes.log.calls, std::vector<std::string> { c.line }) << c.name;
    }
}

TEST(ThresholdIncrement, StopFlagLeavesTheResult)
{
    FakeServices fakes;
    fakes.pump.stopAfter = 5;
    TiScene ti(Installation {});
    ti.area().m_thresholdIncrement = 0.0;
    EXPECT_EQ(ti.run(), ThresholdIncrementOutcome::Stopped);
    EXPECT_EQ(ti.area().m_thresholdIncrement, 0.0);
}

TEST(ThresholdIncrement, ResultDoesNotDependOnTheNumberOfThreads)
{
    // Short pitches continued 500 m either way and many rows: the rows are shared out. The field, one pitch
    // long, is still longer than the lane is wide.
    FakeServices fakes;
    const auto run = [](std::size_t threads) {
        const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        Installation in;
        in.pitch = 3.7;
        in.count = 23;
        in.rows = 150;
        TiScene ti(in);
        EXPECT_EQ(ti.run(), ThresholdIncrementOutcome::Stored);
        return ti.area().m_thresholdIncrement;
    };
    const double one = run(1);
    EXPECT_GT(one, 0.0);
    EXPECT_EQ(run(8), one) << "every row is summed whole, in one order";
}

} // namespace
} // namespace kzev::test
