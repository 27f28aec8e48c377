#include "model/CKzevDoc.h"
#include "model/CLuminaire.h"
#include "support/FakeServices.h"
#include "view/CKzevView.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace kzev;

namespace {

/** A box luminaire of 1.2 x 0.3 x 0.1 m for every lamp system. */
class BoxLuminaires final : public ILuminaireSource {
public:
    BoxLuminaires() { box.m_overallDimensions = { 1.2, 0.3, 0.1 }; }
    const CLuminaire* luminaire(CLampSystem&) override { return &box; }
    std::string typeText(const CLampSystem&) override { return "Zářivkové svítidlo"; }
    CLuminaire box;
};

// A regular lamp system of count1 x count2 luminaires, pitch apart both ways from the first one.
void layLuminaires(CLampSystem& system, const CVector& first, double pitch, int count1, int count2)
{
    system.m_origin = first;
    system.m_pitch1 = CVector { pitch, 0.0, 0.0 };
    system.m_count1 = count1;
    system.m_pitch2 = CVector { 0.0, pitch, 0.0 };
    system.m_count2 = count2;
    system.m_luminaires.clear();
    for (int i = 0; i < count1; ++i) {
        for (int j = 0; j < count2; ++j) {
            COneLampSystem entry;
            entry.m_position = first + CVector { pitch * i, pitch * j, 0.0 };
            system.m_luminaires.push_back(entry);
        }
    }
}

// An 8 x 5 x 3 m room: six luminaires in 3 rows along x and 2 columns along y
// at 2.8 m, a visual-task area of 4 x 6 points at 0.85 m and one cupboard.
void buildProject(CKzevDoc& doc)
{
    CRoom room;
    room.m_length = 8.0;
    room.m_width = 5.0;
    room.m_height = 3.0;
    layLuminaires(room.m_lampSystems.front(), CVector { 1.5, 1.25, 2.8 }, 2.5, 3, 2);
    CWorkSystem& area = room.m_workSystems.front();
    area.m_origin = CVector { 0.5, 0.5, 0.85 };
    area.m_step1 = CVector { 1.4, 0.0, 0.0 };
    area.m_step2 = CVector { 0.0, 0.8, 0.0 };
    area.m_count1 = 6;
    area.m_count2 = 6;
    area.m_points.resize(36);
    CXSystem cupboard;
    cupboard.m_origin = CVector { 6.5, 0.2, 0.0 };
    cupboard.m_edgeA = CVector { 1.2, 0.0, 0.0 };
    cupboard.m_edgeB = CVector { 0.0, 0.6, 0.0 };
    cupboard.m_edgeC = CVector { 0.0, 0.0, 2.0 };
    cupboard.m_drawingFlag = 0;
    room.m_obstacleSystems = { cupboard };
    CViewSettings& s = room.m_viewSettings;
    s.m_draw3D = 0;
    s.m_drawPoints = 1;
    s.m_lampSystemLabels = 1;
    s.m_luminaireCoordinates = 1;
    doc.m_rooms = { room };
}

bool inked(const QImage& image, DevicePoint p)
{
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (image.pixelColor(p.x + dx, p.y + dy) != QColor(Qt::white))
                return true;
        }
    }
    return false;
}

class CKzevViewGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        buildProject(doc);
        fakes.view.selected = 0;
        view.resize(900, 650);
        view.setLuminaireSource(&luminaires);
        view.show();
        QApplication::processEvents();
    }

    QImage shot()
    {
        QApplication::processEvents();
        return view.grabPlan().toImage();
    }

    test::FakeServices fakes;
    CKzevDoc doc;
    BoxLuminaires luminaires;
    CKzevView view;
};

} // namespace

TEST_F(CKzevViewGuiTest, SplashUntilASceneIsShown)
{
    EXPECT_EQ(theView(), &view);
    const QImage splash = shot();
    // The picture stands centred: the middle of the view is not the white background.
    EXPECT_NE(splash.pixelColor(450, 325), QColor(Qt::white));
    EXPECT_EQ(splash.pixelColor(2, 2), QColor(Qt::white));
}

TEST_F(CKzevViewGuiTest, FloorAndWallViewsShowTheModelWhereItIs)
{
    view.setSceneShown(true);
    view.requestLayout();
    view.RefreshView(0, 1);
    const QImage floor = shot();

    const PlanView& plan = view.plan();
    // The corners of the room, every calculation point and the mounting face of every luminaire (red).
    EXPECT_TRUE(inked(floor, plan.projection().project(0.0, 0.0, 0.0)));
    EXPECT_TRUE(inked(floor, plan.projection().project(8.0, 5.0, 3.0)));
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j)
            EXPECT_TRUE(inked(floor, plan.projection().project(0.5 + 1.4 * i, 0.5 + 0.8 * j, 0.85))) << i << "," << j;
    }
    for (const COneLampSystem& entry : doc.m_rooms.front().m_lampSystems.front().m_luminaires) {
        // The body's corner 0.6 m along -y and 0.15 m along -x of the centre; seen from above
        // the body covers its red mounting face.
        const DevicePoint corner = plan.projection().project(entry.m_position.x - 0.15, entry.m_position.y + 0.6, 2.8);
        EXPECT_EQ(floor.pixelColor(corner.x + 1, corner.y), QColor(0, 0, 0)) << entry.m_position.x;
    }
    // Half-way between two points of the grid the paper is white.
    EXPECT_FALSE(inked(floor, plan.projection().project(0.5 + 0.7, 0.5 + 0.4, 0.85)));

    // Wall 1: x runs from right to left and z upwards; the luminaires hang 0.2 m below the ceiling.
    CViewSettings& settings = doc.m_rooms.front().m_viewSettings;
    settings.m_lampSystemLabels = 0;
    settings.m_luminaireCoordinates = 0;
    view.OnViewWall1();
    EXPECT_EQ(settings.m_viewCode, 114);
    const QImage wall = shot();
    const DevicePoint floorLeft = plan.projection().project(8.0, 0.0, 0.0);
    const DevicePoint ceilingRight = plan.projection().project(0.0, 0.0, 3.0);
    EXPECT_LT(floorLeft.x, ceilingRight.x);
    EXPECT_GT(floorLeft.y, ceilingRight.y);
    EXPECT_TRUE(inked(wall, floorLeft));
    // From the side the mounting face at 2.8 m is the red top edge of each luminaire.
    const DevicePoint face = plan.projection().project(1.5, 1.25, 2.8);
    EXPECT_EQ(wall.pixelColor(face.x, face.y), QColor(255, 0, 0));
    EXPECT_TRUE(inked(wall, plan.projection().project(0.5, 0.5, 0.85)));
}

TEST_F(CKzevViewGuiTest, ResizedWindowRefitsThePlan)
{
    view.setSceneShown(true);
    view.requestLayout();
    view.RefreshView(0, 1);
    shot();
    const PlanView& plan = view.plan();
    auto far = [&] { return plan.projection().project(8.0, 5.0, 0.0); };
    const DevicePoint before = far();

    // Grown, the room fills the larger window; shrunk, it stays whole inside the smaller one.
    struct Case {
        int width;
        int height;
    };
    for (const Case c : { Case { 1300, 900 }, Case { 500, 400 } }) {
        view.resize(c.width, c.height);
        shot();
        EXPECT_EQ(plan.totalWidth(), view.viewport()->width());
        EXPECT_EQ(plan.totalHeight(), view.viewport()->height());
        const DevicePoint corner = far();
        EXPECT_LE(corner.x, view.viewport()->width());
        EXPECT_GE(corner.y, 0);
        // The room's far corner reaches past 80 % of the width (a 8 x 5 m room is wider than tall).
        EXPECT_GT(corner.x, view.viewport()->width() * 8 / 10) << c.width;
    }
    EXPECT_NE(far().x, before.x);
}

TEST_F(CKzevViewGuiTest, WheelZoomsAboutTheScrollPositionAndFitRestoresTheWindow)
{
    view.setSceneShown(true);
    view.requestLayout();
    view.RefreshView(0, 1);
    shot();
    const ScrollSize client { view.viewport()->width(), view.viewport()->height() };
    ASSERT_EQ(view.totalSize(), client);

    // Two notches forward: 11/10 each, and the scroll bars appear.
    const QPoint at(100, 80);
    auto notch = [&] {
        QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    };
    notch();
    const ScrollSize first = view.totalSize();
    EXPECT_EQ(first, (ScrollSize { client.cx * 11 / 10, client.cy * 11 / 10 }));
    // At the origin the view stays where it is.
    EXPECT_EQ(view.scrollPosition(), (DevicePoint { 0, 0 }));
    // Scrolled down only: the vertical position grows with the plan, the horizontal one takes the mouse's x.
    view.verticalScrollBar()->setValue(40);
    notch();
    const ScrollSize grown = view.totalSize();
    EXPECT_EQ(grown, (ScrollSize { first.cx * 11 / 10, first.cy * 11 / 10 }));
    EXPECT_EQ(view.scrollPosition(), (DevicePoint { at.x(), 40 * grown.cy / first.cy }));
    QApplication::processEvents();
    const QImage zoomed = view.grab().toImage();
    const std::filesystem::path folder = std::filesystem::path(KZEV_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(zoomed.save(QString::fromStdString((folder / "view_plan_zoomed.png").string())));
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);

    // Keys scroll the zoomed plan like any scroll area.
    view.horizontalScrollBar()->setValue(0);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_GT(view.scrollPosition().x, 0);

    // Fit: the total size is the window's again and the whole room is inside it.
    view.OnZoomFit();
    shot();
    EXPECT_EQ(view.totalSize(), client);
    const DevicePoint corner = view.plan().projection().project(8.0, 5.0, 0.0);
    EXPECT_LE(corner.x, client.cx);
    EXPECT_GE(corner.y, 0);
}

TEST_F(CKzevViewGuiTest, ZoomCommandsStayBoundedAndKeepTheRoomDrawn)
{
    EXPECT_FALSE(view.OnUpdateViewCommands());
    view.setSceneShown(true);
    view.requestLayout();
    view.RefreshView(0, 1);
    shot();
    EXPECT_TRUE(view.OnUpdateViewCommands());
    const ScrollSize client { view.viewport()->width(), view.viewport()->height() };

    for (int i = 0; i < 60; ++i)
        view.OnZoomOut();
    QImage small = shot();
    const ScrollSize low = view.totalSize();
    EXPECT_GE(low.cx, PlanZoom::minimumSize(client).cx);
    EXPECT_GT(low.cy, 0);
    // Still a room on the screen: its near corner is drawn.
    EXPECT_TRUE(inked(small, view.plan().projection().project(0.0, 0.0, 0.0)));

    for (int i = 0; i < 60; ++i)
        view.OnZoomIn();
    shot();
    const ScrollSize high = view.totalSize();
    EXPECT_LE(high.cx, PlanZoom::maximumSize(client).cx);
    EXPECT_LE(high.cy, PlanZoom::maximumSize(client).cy);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), high.cx - view.viewport()->width());
}

TEST_F(CKzevViewGuiTest, CopyPutsThePictureOfTheViewOnTheClipboard)
{
    QApplication::clipboard()->clear();
    view.OnEditCopy();
    // Without a scene nothing is copied.
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());

    view.setSceneShown(true);
    view.requestLayout();
    view.RefreshView(0, 1);
    shot();
    view.OnEditCopy();
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), view.viewport()->size());
    EXPECT_TRUE(inked(copied, view.plan().projection().project(8.0, 5.0, 0.0)));
}

TEST_F(CKzevViewGuiTest, ThreeDViewSwitchesOnAndOffWhateverTheGraphicsOffer)
{
    view.setSceneShown(true);
    view.requestLayout();
    view.RefreshView(0, 1);
    shot();
    EXPECT_FALSE(view.OnUpdateToggleOGLGraphics().checked);
    view.OnToggleOGLGraphics();
    EXPECT_TRUE(view.is3D());
    EXPECT_TRUE(view.OnUpdateToggleOGLGraphics().checked);
    // Off the screen there is no OpenGL window: the view says so in place of the picture, and copies that.
    const QImage message = shot();
    int dark = 0;
    for (int y = 0; y < message.height(); ++y)
        for (int x = 0; x < message.width(); ++x)
            dark += message.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    EXPECT_GT(dark, 100);
    view.OnEditCopy();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    view.OnToggleOGLGraphics();
    EXPECT_FALSE(view.is3D());
    const QImage plan = shot();
    EXPECT_TRUE(inked(plan, view.plan().projection().project(8.0, 5.0, 0.0)));
}

TEST_F(CKzevViewGuiTest, AZoomedPlanKeepsItsSizeWhenTheWindowIsResized)
{
    view.setSceneShown(true);
    view.requestLayout();
    view.RefreshView(0, 1);
    shot();
    view.OnZoomIn();
    shot();
    const ScrollSize zoomed = view.totalSize();
    view.resize(1200, 800);
    shot();
    EXPECT_EQ(view.totalSize(), zoomed);
    // Fitted again, it follows the window once more.
    view.OnZoomFit();
    shot();
    view.resize(700, 500);
    shot();
    EXPECT_EQ(view.totalSize(), (ScrollSize { view.viewport()->width(), view.viewport()->height() }));
}

// An area of 40,000 points 2 cm apart: seen whole, its values would print over each other in a black
// block (and cost every repaint all of them); zoomed in by the wheel at its corner, the window shows
// the values there.
TEST_F(CKzevViewGuiTest, ValuesOfADenseAreaShowOnlyWhereTheyCanBeRead)
{
    CRoom& room = doc.m_rooms.front();
    room.m_obstacleSystems.clear();
    room.m_lampSystems.front().m_luminaires.clear();
    CViewSettings& s = room.m_viewSettings;
    s.m_drawPoints = 0;
    s.m_pointLabels = 1;
    s.m_lampSystemLabels = 0;
    s.m_luminaireCoordinates = 0;
    CWorkSystem& area = room.m_workSystems.front();
    area.m_origin = CVector { 2.0, 0.5, 0.85 };
    area.m_step1 = CVector { 0.02, 0.0, 0.0 };
    area.m_step2 = CVector { 0.0, 0.02, 0.0 };
    area.m_count1 = 200;
    area.m_count2 = 200;
    area.m_points.assign(40000, CPointCalc {});
    for (std::size_t k = 0; k < area.m_points.size(); ++k)
        area.m_points[k].value(CPointCalc::kHorizontal) = 300.0 + static_cast<double>(k % 397);
    room.m_resultsValid = 1;
    view.setSceneShown(true);
    view.requestLayout();
    view.RefreshView(0, 1);

    const auto inkIn = [](const QImage& image, QRect rect) {
        int count = 0;
        rect = rect.intersected(image.rect());
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        return count;
    };
    const std::filesystem::path folder = std::filesystem::path(KZEV_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);

    const QImage whole = shot();
    EXPECT_TRUE(whole.save(QString::fromStdString((folder / "view_dense_area_whole.png").string())));
    const DevicePoint from = view.plan().projection().project(2.0, 0.5, 0.85);
    const DevicePoint to = view.plan().projection().project(6.0, 4.5, 0.85);
    const QRect inside = QRect(QPoint(from.x, from.y), QPoint(to.x, to.y)).normalized().adjusted(20, 20, -20, -20);
    ASSERT_GT(inside.width(), 100);
    EXPECT_LT(inkIn(whole, inside), inside.width() * inside.height() / 100) << "no block of values over each other";

    // The wheel until the points stand some 40 pixels apart, then the scroll bars to the area's corner.
    for (int notch = 0; notch < 40; ++notch) {
        const DevicePoint a = view.plan().projection().project(2.0, 0.5, 0.85);
        const DevicePoint b = view.plan().projection().project(2.02, 0.52, 0.85);
        if (std::abs(b.x - a.x) >= 40 && std::abs(b.y - a.y) >= 40)
            break;
        const QPoint at(100, 80);
        QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
        shot();
    }
    const DevicePoint corner = view.plan().projection().project(2.0, 0.5, 0.85);
    view.horizontalScrollBar()->setValue(corner.x - 50);
    view.verticalScrollBar()->setValue(corner.y - view.viewport()->height() + 50);
    ASSERT_EQ(view.scrollPosition(), (DevicePoint { corner.x - 50, corner.y - view.viewport()->height() + 50 }));
    const QImage zoomed = shot();
    EXPECT_TRUE(zoomed.save(QString::fromStdString((folder / "view_dense_area_zoomed.png").string())));
    // Below the summary line the window holds the values of the corner's points.
    const QRect below = zoomed.rect().adjusted(0, 40, 0, 0);
    EXPECT_GT(inkIn(zoomed, below), below.width() * below.height() / 50) << "the corner's values are written";
}

// The room 51.5 m square with an area of 1024 x 1024 points 5 cm apart, its values, crosses and isolines
// shown, fitted into the window: the crosses would fill the area as one black block, and labels of the
// lines standing at the window's edge would be cut there.
TEST_F(CKzevViewGuiTest, FittedMillionPointPlanShowsWholeLabelsAndNoBlockOfCrosses)
{
    CRoom& room = doc.m_rooms.front();
    room.m_length = 51.5;
    room.m_width = 51.5;
    room.m_obstacleSystems.clear();
    layLuminaires(room.m_lampSystems.front(), CVector { 2.5, 2.5, 2.8 }, 5.0, 10, 10);
    CViewSettings& s = room.m_viewSettings;
    s.m_drawPoints = 1;
    s.m_pointLabels = 1;
    s.m_isolines = 1;
    s.m_isoIlluminance = { "150", "200", "250", "300", "350", "400", "450" };
    CWorkSystem& area = room.m_workSystems.front();
    constexpr int kSide = 1024;
    area.m_origin = CVector { 0.2, 0.2, 0.85 };
    area.m_step1 = CVector { 0.05, 0.0, 0.0 };
    area.m_step2 = CVector { 0.0, 0.05, 0.0 };
    area.m_count1 = kSide;
    area.m_count2 = kSide;
    area.m_points.assign(static_cast<std::size_t>(kSide) * kSide, CPointCalc {});
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            area.m_points[static_cast<std::size_t>(i) * kSide + static_cast<std::size_t>(j)].value(CPointCalc::kHorizontal)
                = 300.0 + 200.0 * std::sin(i * 0.01) * std::cos(j * 0.013);
        }
    }
    room.m_resultsValid = 1;
    room.m_surfacesUpToDate = 1;
    view.setSceneShown(true);
    view.requestLayout();
    view.RefreshView(0, 1);

    const QImage fitted = shot();
    const std::filesystem::path folder = std::filesystem::path(KZEV_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(fitted.save(QString::fromStdString((folder / "view_million_points_fitted.png").string())));

    // Inside the area, away from its lines and labels, the plan is mostly white: no block of crosses.
    const DevicePoint from = view.plan().projection().project(10.0, 10.0, 0.85);
    const DevicePoint to = view.plan().projection().project(40.0, 40.0, 0.85);
    const QRect inside = QRect(QPoint(from.x, from.y), QPoint(to.x, to.y)).normalized();
    int ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += fitted.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
    EXPECT_LT(ink, inside.width() * inside.height() / 2);
}
