// The regular lamp-system page's logic on the shipped office: layouts by
// count, by pitch and by the lumen method, repeated showing and applying,
// and the undo.

#include "dialogs/lamps/LampSheetSession.h"
#include "dialogs/lamps/LampSystemDesign.h"
#include "model/CKzevDoc.h"
#include "model/DerivedLampSystems.h"
#include "platform/DataLocation.h"
#include "platform/ProfileStore.h"
#include "platform/TextUtil.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kzev::test {
namespace {

// The data folder under KZEV_SOURCE_DIR, which holds the office project and the data location's
// files.
std::filesystem::path shippedData()
{
    return std::filesystem::path(KZEV_SOURCE_DIR) / "data";
}

class OfficeDesign : public ::testing::Test {
protected:
    // Order matters here: the in-memory profile store is installed before the document opens, the
    // office opens from the shipped data, lengths switch to millimetres, and only then does the
    // session begin and the page read the working copy.
    OfficeDesign()
    {
        installProfileStore(std::make_unique<MemoryProfileStore>());
        EXPECT_TRUE(m_doc.OnOpenDocument(shippedData() / "Vzor-kancelar.kzv"));
        // With millimetres on, a length of 1 m shows as "1000".
        m_doc.m_unitMm = 1;
        EXPECT_TRUE(m_session.Begin());
        LampSheetContext context;
        context.doc = &m_doc;
        context.room = 0;
        context.lampSystem = 0;
        context.working = &m_session.working();
        // Pushes and undo restores from the page go through the session, so the document changes
        // just as it does on the session's own Push.
        context.push = [this] { m_session.Push(); };
        context.restore = [this](const std::vector<CLampSystem>& systems) { m_session.Restore(systems); };
        m_design = std::make_unique<LampSystemDesign>(context, DesignHooks {});
        // Fills the page's fields from the working copy; text() and enabled() read what this
        // produced.
        m_design->OnSetActive();
    }

    // The document's system 0, which sees the page's edits only once they are pushed.
    CLampSystem& system() { return m_doc.m_rooms[0].m_lampSystems[0]; }
    void type(DesignField field, const std::string& text) { m_design->OnFieldChanged(field, text); }

    /** The luminaires' positions of the document's lamp system, x and y in metres. */
    std::vector<std::pair<double, double>> positions()
    {
        std::vector<std::pair<double, double>> out;
        for (const COneLampSystem& one : system().m_luminaires)
            out.emplace_back(one.m_position.x, one.m_position.y);
        return out;
    }

    FakeServices m_services;
    // Declared before m_doc, so the data location is in place when the document is built and
    // opened; members are built in declaration order.
    ScopedDataLocation m_location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
    CKzevDoc m_doc;
    // Built after m_doc, to which it holds a reference.
    LampSheetSession m_session { m_doc, 0, 0 };
    std::unique_ptr<LampSystemDesign> m_design;
};

TEST_F(OfficeDesign, ShowsTheOfficeSystemInMillimetres)
{
    // The office's origin X of 1 m shows as "1000" and its pitch of 2 m as "2000", in a grid of 4
    // by 3 luminaires.
    EXPECT_EQ(m_design->text(DesignField::OriginX), "1000");
    EXPECT_EQ(m_design->text(DesignField::Pitch1X), "2000");
    EXPECT_EQ(m_design->text(DesignField::Count1), "4");
    EXPECT_EQ(m_design->text(DesignField::Count2), "3");
    EXPECT_FALSE(m_design->enabled(DesignField::Pitch1Y));
    EXPECT_TRUE(m_design->enabled(DesignField::Spin));
    // The Em shown is the lumen method's for the 12 luminaires shown: "Em [lx]" gives the same figure back.
    const std::string shown = m_design->text(DesignField::Em);
    // OnEmButton computes Em from the lumen count, so an unchanged string means the Em shown was
    // already the figure for 12 luminaires.
    m_design->OnEmButton();
    EXPECT_EQ(m_design->text(DesignField::LumenCount), "12");
    EXPECT_EQ(m_design->text(DesignField::Em), shown);
}

TEST_F(OfficeDesign, LayoutByCountsCentredAndFromTheOrigin)
{
    type(DesignField::Count1, "2");
    type(DesignField::Count2, "2");
    // Centred, 2 by 2 luminaires land at x 2 and 6 and at y 1.5 and 4.5: each sits in the middle
    // of a 4 by 3 m cell, which fits an 8 by 6 m floor, and the pitch shows 6 − 2 = 4 m.
    m_design->OnCentreCheck(true);
    m_design->OnLayoutByCounts();
    using P = std::pair<double, double>;
    EXPECT_EQ(positions(), (std::vector<P> { { 2.0, 1.5 }, { 2.0, 4.5 }, { 6.0, 1.5 }, { 6.0, 4.5 } }));
    EXPECT_EQ(m_design->text(DesignField::Pitch1X), "4000");
    // The lumen count follows the layout: 2 × 2 gives "4".
    EXPECT_EQ(m_design->text(DesignField::LumenCount), "4");

    m_design->OnCentreCheck(false);
    type(DesignField::OriginX, "1000");
    type(DesignField::OriginY, "1000");
    m_design->OnLayoutByCounts();
    // Not centred, the first luminaire sits at the typed origin (1, 1) and the others lie 7 m and
    // 5 m from it.
    EXPECT_EQ(positions(), (std::vector<P> { { 1.0, 1.0 }, { 1.0, 6.0 }, { 8.0, 1.0 }, { 8.0, 6.0 } }));
}

TEST_F(OfficeDesign, LayoutByPitchesAndABadPitch)
{
    // A pitch of 2.5 m across 8 m fits 3 luminaires at 1.5, 4.0 and 6.5, leaving 1.5 m on each
    // side; a pitch of 2 m down 6 m fits 3 at 1, 3 and 5.
    m_design->OnCentreCheck(true);
    type(DesignField::Pitch1X, "2500");
    type(DesignField::Pitch2Y, "2000");
    m_design->OnLayoutByPitches();
    EXPECT_EQ(system().m_count1, 3);
    EXPECT_EQ(system().m_count2, 3);
    ASSERT_EQ(system().m_luminaires.size(), 9u);
    EXPECT_DOUBLE_EQ(system().m_luminaires.front().m_position.x, 1.5);
    EXPECT_DOUBLE_EQ(system().m_luminaires.front().m_position.y, 1.0);
    EXPECT_DOUBLE_EQ(system().m_luminaires.back().m_position.x, 6.5);
    EXPECT_DOUBLE_EQ(system().m_luminaires.back().m_position.y, 5.0);
    EXPECT_TRUE(m_services.messageBox.shown.empty());

    // A zero pitch brings exactly one message, and the count is then expected to be 1.
    type(DesignField::Pitch1X, "0");
    m_design->OnLayoutByPitches();
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    EXPECT_EQ(m_services.messageBox.shown[0].text, "Chybná rozteč !");
    EXPECT_EQ(system().m_count1, 1);
}

TEST_F(OfficeDesign, DistributeSplitsTwelveIntoFourByThree)
{
    // Count1 is set to 1 first, so the split of 12 must come from OnDistribute and not from the
    // office's old counts.
    type(DesignField::Count1, "1");
    type(DesignField::LumenCount, "12");
    m_design->OnCentreCheck(true);
    m_design->OnDistribute();
    // Twelve split as 4 by 3 and centred on the 8 by 6 m floor lands at x 1, 3, 5, 7 and y 1, 3,
    // 5.
    EXPECT_EQ(system().m_count1, 4);
    EXPECT_EQ(system().m_count2, 3);
    EXPECT_EQ(m_design->text(DesignField::LumenCount), "12");
    ASSERT_EQ(system().m_luminaires.size(), 12u);
    EXPECT_DOUBLE_EQ(system().m_luminaires.front().m_position.x, 1.0);
    EXPECT_DOUBLE_EQ(system().m_luminaires.back().m_position.x, 7.0);
    EXPECT_DOUBLE_EQ(system().m_luminaires.back().m_position.y, 5.0);
}

TEST_F(OfficeDesign, DistributeIsUndoneInOneStep)
{
    // Thirty luminaires change the counts away from the office's 4 by 3, which leaves the undo
    // something to reverse.
    type(DesignField::LumenCount, "30");
    m_design->OnCentreCheck(true);
    const CLampSystem before = system();
    m_design->OnDistribute();
    ASSERT_NE(system().m_count1, before.m_count1);
    // The note stays empty because no Em target was set through the count button.
    EXPECT_TRUE(m_design->layoutNote().empty()) << "no target was asked of the lumen method";

    // One OnUndo reverses every field OnDistribute wrote, and the page's fields show the old
    // values again.
    m_design->OnUndo();
    EXPECT_EQ(system().m_count1, before.m_count1);
    EXPECT_EQ(system().m_count2, before.m_count2);
    EXPECT_EQ(system().m_pitch1, before.m_pitch1);
    EXPECT_EQ(system().m_pitch2, before.m_pitch2);
    EXPECT_EQ(system().m_origin, before.m_origin);
    EXPECT_EQ(system().m_luminaires.size(), before.m_luminaires.size());
    EXPECT_EQ(m_design->text(DesignField::Count1), std::to_string(before.m_count1));
    EXPECT_EQ(m_design->text(DesignField::Pitch1X), "2000");
}

TEST_F(OfficeDesign, CountFieldsShowWhatIsLaidOut)
{
    struct Case {
        const char* name;
        DesignField typed;
        const char* text;
        void (LampSystemDesign::*action)();
    };
    // Each case must leave at least one row, no more than kMaxLuminaires luminaires, exactly
    // count1 × count2 luminaires laid out, and fields that show those counts and their product.
    const Case cases[] = {
        { "a lumen count past the largest grid", DesignField::LumenCount, "70000", &LampSystemDesign::OnDistribute },
        { "the largest grid itself", DesignField::LumenCount, "65536", &LampSystemDesign::OnDistribute },
        { "a row of no luminaires", DesignField::Count1, "0", &LampSystemDesign::OnLayoutByCounts },
    };
    for (const Case& c : cases) {
        type(c.typed, c.text);
        (m_design.get()->*c.action)();
        const CLampSystem& laid = system();
        // Widened to 64 bits so that the product of two large counts cannot overflow before the
        // comparison.
        EXPECT_LE(std::int64_t { laid.m_count1 } * laid.m_count2, CLampSystem::kMaxLuminaires) << c.name;
        EXPECT_GE(laid.m_count1, 1) << c.name;
        EXPECT_EQ(laid.m_luminaires.size(), static_cast<std::size_t>(laid.m_count1) * laid.m_count2) << c.name;
        EXPECT_EQ(m_design->text(DesignField::Count1), std::to_string(laid.m_count1)) << c.name;
        EXPECT_EQ(m_design->text(DesignField::Count2), std::to_string(laid.m_count2)) << c.name;
        EXPECT_EQ(m_design->text(DesignField::LumenCount), std::to_string(laid.m_count1 * laid.m_count2)) << c.name;
    }
}

TEST_F(OfficeDesign, CountFromTheLumenMethodReachesTheTarget)
{
    // The count button takes the 750 lx target and sets the number of luminaires the lumen method
    // needs.
    type(DesignField::Em, "750");
    m_design->OnCountButton();
    const std::int32_t needed = system().m_numberOfLuminaires;
    ASSERT_GT(needed, 1);
    EXPECT_EQ(m_design->text(DesignField::LumenCount), std::to_string(needed));

    // Laid out as rows and columns and computed back, that many luminaires give at least the target.
    m_design->OnCentreCheck(true);
    m_design->OnDistribute();
    const std::int32_t laid = system().m_count1 * system().m_count2;
    // Rows and columns cannot always hold the needed count exactly, so one luminaire fewer than
    // needed is allowed.
    EXPECT_GE(laid, needed - 1);
    ASSERT_EQ(system().m_luminaires.size(), static_cast<std::size_t>(laid));
    // The rows may hold fewer than asked for; the page says what they give next to the target.
    EXPECT_EQ(m_design->layoutNote(),
        formatC("Rozmístěno %d svítidel: Em %1.1lf lx; požadováno 750 lx (%d svítidel)", laid, system().m_em, needed));
    // Typing the larger of the two counts computes Em again, which must reach the 750 lx target.
    type(DesignField::LumenCount, std::to_string(std::max(laid, needed)));
    EXPECT_GE(system().m_em, 750.0);
    EXPECT_EQ(m_design->text(DesignField::Em), formatC("%1.1lf", system().m_em));
    EXPECT_TRUE(m_services.messageBox.shown.empty());
}

TEST_F(OfficeDesign, HundredShowAndApplyCyclesChangeNothing)
{
    // The angles and lengths carry more decimals than the fields show, so any rounding through the
    // text would show as a difference after 100 cycles.
    CLampSystem& w = m_session.working();
    w.m_generalOrientation = 1;
    w.m_tilt = 12.345;
    w.m_turn = 33.3;
    w.m_rotation = 77.7;
    // The axes are derived from the three angles, so that angles and axes agree before the cycles
    // start.
    AxisAtAngleAroundHeading(w.m_tilt, w.m_turn, w.m_rotation, w.m_opticalAxis, w.m_c0Axis);
    w.m_origin.x = 1.23456;
    w.m_pitch1.x = 2.0004;
    w.m_em = 512.34;
    const CLampSystem before = w;
    // Each cycle fills the fields, writes them back and leaves the page; every value must come out
    // bit for bit the same.
    for (int i = 0; i < 100; ++i) {
        m_design->OnSetActive();
        m_design->ApplyToDocument();
        m_design->OnKillActive();
    }
    EXPECT_EQ(w.m_tilt, before.m_tilt);
    EXPECT_EQ(w.m_turn, before.m_turn);
    EXPECT_EQ(w.m_rotation, before.m_rotation);
    EXPECT_EQ(w.m_opticalAxis.x, before.m_opticalAxis.x);
    EXPECT_EQ(w.m_opticalAxis.z, before.m_opticalAxis.z);
    EXPECT_EQ(w.m_c0Axis.y, before.m_c0Axis.y);
    EXPECT_EQ(w.m_origin.x, before.m_origin.x);
    EXPECT_EQ(w.m_pitch1.x, before.m_pitch1.x);
    EXPECT_EQ(w.m_em, before.m_em);
    EXPECT_EQ(system().m_tilt, before.m_tilt);

    // Editing one angle keeps the others exact too.
    type(DesignField::Tilt, "20");
    // Only the typed angle changes; the other two keep their exact values and are not computed
    // again from the axes.
    EXPECT_EQ(w.m_tilt, 20.0);
    EXPECT_EQ(w.m_turn, before.m_turn);
    EXPECT_EQ(w.m_rotation, before.m_rotation);
}

TEST_F(OfficeDesign, UndoReturnsToTheStateBeforeTheLastChange)
{
    // The undo button is off before the first change.
    EXPECT_FALSE(m_design->controls().undo);
    type(DesignField::OriginX, "1500");
    type(DesignField::Pitch1X, "2500");
    m_design->OnCentreCheck(true);
    m_design->OnLayoutByCounts(); // one change, however many fields it writes
    // Three steps: the two typed fields and the layout, which counts as one step.
    EXPECT_EQ(m_doc.m_undo.size(), 3u);
    EXPECT_TRUE(m_design->controls().undo);
    const auto origin = [this] { return system().m_origin.x; };
    const auto pitch = [this] { return system().m_pitch1.x; };
    // The centred 4 by 3 layout put the first luminaire at 1 m with a 2 m pitch, overriding both
    // typed values.
    EXPECT_DOUBLE_EQ(origin(), 1.0);
    EXPECT_DOUBLE_EQ(pitch(), 2.0);

    // Each undo returns to the state before the latest change: first before the layout (origin
    // 1.5, pitch 2.5), then before the pitch edit (pitch 2.0), then before the origin edit (origin
    // 1.0).
    m_design->OnUndo();
    EXPECT_DOUBLE_EQ(origin(), 1.5);
    EXPECT_DOUBLE_EQ(pitch(), 2.5);
    EXPECT_EQ(m_design->text(DesignField::Pitch1X), "2500");
    m_design->OnUndo();
    EXPECT_DOUBLE_EQ(origin(), 1.5);
    EXPECT_DOUBLE_EQ(pitch(), 2.0);
    m_design->OnUndo();
    EXPECT_DOUBLE_EQ(origin(), 1.0);
    EXPECT_DOUBLE_EQ(m_session.working().m_origin.x, 1.0);
    EXPECT_FALSE(m_design->controls().undo);
    // An undo with no step left changes nothing.
    m_design->OnUndo();
    EXPECT_DOUBLE_EQ(origin(), 1.0);

    // Switching the general orientation off puts tilt and rotation back to 0 in one step.
    CLampSystem& w = m_session.working();
    m_design->OnGeneralOrientation(true);
    type(DesignField::Tilt, "20");
    const std::size_t steps = m_doc.m_undo.size();
    // Switching off writes several angles yet adds exactly one undo step, which the next undo
    // reverses.
    m_design->OnGeneralOrientation(false);
    EXPECT_EQ(w.m_tilt, 0.0);
    EXPECT_EQ(w.m_turn, 0.0);
    EXPECT_EQ(m_doc.m_undo.size(), steps + 1);
    m_design->OnUndo();
    EXPECT_EQ(system().m_tilt, 20.0);
}

TEST_F(OfficeDesign, ZpetAfterARunLeavesTheRoomsResultsOutOfDate)
{
    type(DesignField::OriginX, "3000");
    CRoom& room = m_doc.m_rooms[0];
    // A run computes the edited layout.
    room.m_resultsValid = 1;
    room.m_surfacesUpToDate = 1;
    m_design->OnUndo();
    EXPECT_DOUBLE_EQ(system().m_origin.x, 1.0);
    EXPECT_EQ(room.m_resultsValid, 0);
    EXPECT_EQ(room.m_surfacesUpToDate, 0);
}

TEST_F(OfficeDesign, OrientationButtonsAndSteps)
{
    // The general orientation is switched on for the orientation buttons that follow.
    m_design->OnGeneralOrientation(true);
    CLampSystem& w = m_session.working();
    // A straight-down axis: C90 || XY puts C0 along +Y with the spin 90, C0 || XY along +X with 0.
    m_design->OnC90Horizontal();
    EXPECT_NEAR(w.m_c0Axis.y, 100.0, 1e-3);
    EXPECT_EQ(m_design->text(DesignField::Spin), "90");
    m_design->OnC0Horizontal();
    EXPECT_NEAR(w.m_c0Axis.x, 100.0, 1e-9);
    EXPECT_EQ(m_design->text(DesignField::Spin), "0");

    const struct {
        const char* spin;
        int direction;
        const char* expected;
    } steps[] = { { "350", 1, "5" }, { "10", -1, "355" } };
    for (const auto& s : steps) {
        type(DesignField::Spin, s.spin);
        m_design->OnSpinStep(s.direction);
        EXPECT_EQ(m_design->text(DesignField::Spin), s.expected) << s.spin;
    }

    // Tilting a luminaire that hung straight down turns it the way its C0 pointed; then the rotation 90
    // aims it along +Y.
    type(DesignField::Tilt, "30");
    EXPECT_EQ(m_design->text(DesignField::Rotation), "355");
    type(DesignField::Rotation, "90");
    // Rotation 90 aims the tilted axis along +Y: with z kept at −100, y is 100 · tan 30° ≈ 57.735.
    EXPECT_NEAR(w.m_opticalAxis.x, 0.0, 1e-3);
    EXPECT_NEAR(w.m_opticalAxis.y, 57.735, 1e-2);
    EXPECT_NEAR(w.m_opticalAxis.z, -100.0, 1e-9);
    // The document's luminaire follows the working copy's axis.
    EXPECT_NEAR(system().m_luminaires.front().m_opticalAxis.y, 57.735, 1e-2);
}

TEST_F(OfficeDesign, StepMovesByTheLengthStep)
{
    // In millimetres with the default step, up turns Y 1000 into 1050.
    m_design->OnStepMove(1, 1);
    EXPECT_EQ(m_design->text(DesignField::OriginY), "1050");
    EXPECT_DOUBLE_EQ(system().m_origin.y, 1.05);
    EXPECT_DOUBLE_EQ(system().m_luminaires.front().m_position.y, 1.05);
    m_design->OnStepMove(0, -1);
    EXPECT_EQ(m_design->text(DesignField::OriginX), "950");
    EXPECT_DOUBLE_EQ(system().m_luminaires.front().m_position.x, 0.95);
    // Each move is one undo step.
    ASSERT_EQ(m_doc.m_undo.size(), 2U) << "one undo step a move";
}

TEST_F(OfficeDesign, AimKeepingMoveTurnsTheLuminaireToItsFloorPoint)
{
    CLampSystem& w = m_session.working();
    // Non-regular, so the move acts on the selected luminaire; OnSetActive then reads the axes set
    // below.
    m_design->OnNonRegular(true);
    w.m_origin = CVector { 2.0, 3.0, 3.0 };
    w.m_opticalAxis = CVector { 0.0, 0.0, -1.0 };
    w.m_c0Axis = CVector { 1.0, 0.0, 0.0 };
    m_design->OnSetActive();
    // A step of 0.05 m along X with the aim kept: the luminaire goes to x 2.05 and its axis points
    // back at the floor point (2, 3), along (−0.05, 0, −3) scaled to length 100.
    m_design->OnAimKeepingMove(0, 1);
    EXPECT_DOUBLE_EQ(w.m_origin.x, 2.05);
    const CVector expected = 100.0 * CVector { -0.05, 0.0, -3.0 }.Normalized();
    EXPECT_NEAR(w.m_opticalAxis.x, expected.x, 1e-9);
    EXPECT_NEAR(w.m_opticalAxis.z, expected.z, 1e-9);
    const COneLampSystem& moved = w.m_luminaires[static_cast<std::size_t>(w.m_selectedLuminaire)];
    EXPECT_DOUBLE_EQ(moved.m_position.x, 2.05);
    EXPECT_NEAR(intersectLineWithFloor(moved).x, 2.0, 1e-9);
    EXPECT_NEAR(intersectLineWithFloor(moved).y, 3.0, 1e-9);
}

TEST_F(OfficeDesign, WalkAddAndRemoveInANonRegularSystem)
{
    CLampSystem& w = m_session.working();
    // In a regular system a walk leaves the selection at 0.
    m_design->OnWalk(1);
    EXPECT_EQ(w.m_selectedLuminaire, 0) << "a regular system has no walk";
    m_design->OnNonRegular(true);
    const std::size_t count = w.m_luminaires.size();
    // Walking back from the first luminaire wraps to the last, and the origin field shows that
    // luminaire's X.
    m_design->OnWalk(-1);
    EXPECT_EQ(w.m_selectedLuminaire, static_cast<int>(count) - 1) << "below the first comes the last";
    EXPECT_EQ(m_design->text(DesignField::OriginX), m_doc.FormatLength(w.m_luminaires.back().m_position.x));
    m_design->OnWalk(1);
    EXPECT_EQ(w.m_selectedLuminaire, 0);

    // Adding appends a luminaire, selects it and raises the lumen count by one.
    m_design->OnAddLuminaire();
    ASSERT_EQ(w.m_luminaires.size(), count + 1);
    EXPECT_EQ(w.m_selectedLuminaire, static_cast<int>(count));
    EXPECT_EQ(m_design->text(DesignField::LumenCount), std::to_string(count + 1));
    // Removing the selected last luminaire selects the new last one.
    m_design->OnRemoveLuminaire();
    EXPECT_EQ(w.m_luminaires.size(), count);
    EXPECT_EQ(w.m_selectedLuminaire, static_cast<int>(count) - 1);
    // Down to a single luminaire, a remove must keep it.
    w.m_luminaires.resize(1);
    w.m_selectedLuminaire = 0;
    m_design->OnRemoveLuminaire();
    EXPECT_EQ(w.m_luminaires.size(), 1U) << "the last luminaire stays";
}

} // namespace
} // namespace kzev::test
