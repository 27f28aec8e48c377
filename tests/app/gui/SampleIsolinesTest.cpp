// The shipped office project calculated through the frame's start command and
// shown on the floor view with isolines and point values, saved as a picture.

#include "support/FakeServices.h"
#include "support/gui/EventWait.h"

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "calc/IsolineGrid.h"
#include "calc/IsolineTracer.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "platform/ProfileStore.h"
#include "view/CKzevView.h"
#include "view/PlanZoom.h"

#include <QApplication>
#include <QImage>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

int countPixels(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

bool nearColour(const QImage& image, kzev::DevicePoint p, const QColor& colour)
{
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            const QPoint at(p.x + dx, p.y + dy);
            if (image.valid(at) && image.pixelColor(at) == colour)
                return true;
        }
    }
    return false;
}

// Chooses "Oddálit" from the view's menu, opened by a right click on the plan as a person does.
void zoomOutFromTheViewMenu(CMainFrame& frame, CKzevView& view)
{
    QWidget* viewport = view.viewport();
    const QPoint at = viewport->rect().center();
    QContextMenuEvent press(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &press);
    QMenu* menu = frame.menu(92);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(kzev::test::waitFor([menu] { return menu->isVisible(); })) << "the view's menu opens";
    QAction* zoomOut = frame.commandAction(32884);
    ASSERT_TRUE(menu->actions().contains(zoomOut)) << "the view's menu offers Oddálit";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(zoomOut).center());
    ASSERT_TRUE(kzev::test::waitFor([menu] { return !menu->isVisible(); })) << "the view's menu closes";
}

// The plan as the viewport shows it now, after the view settings changed.
QImage shownPlan(CMainFrame& frame, CKzevView& view)
{
    frame.view().refreshView(0, 1);
    view.viewport()->repaint();
    return view.grabPlan().toImage();
}

bool blank(QColor c) { return c == QColor(Qt::white); }
// Text is written black, its edges smoothed in greys; the isolines are coloured.
bool grey(QColor c) { return c.red() == c.green() && c.green() == c.blue() && !blank(c); }

} // namespace

// The shipped office opened in the frame, shown on its floor view without isolines and values, and calculated.
class SampleIsolines : public testing::Test {
protected:
    void SetUp() override
    {
        kzev::installProfileStore(std::make_unique<kzev::MemoryProfileStore>());
        const std::filesystem::path office = std::filesystem::path(KZEV_SOURCE_DIR) / "data" / "Vzor-kancelar.kzv";
        ASSERT_TRUE(app.InitInstance({ "--nologo", QString::fromStdString(office.string()) }, false));
        kzev::theDocument()->m_saveBeforeCalc = 0;
        CViewSettings& shown = settings();
        shown.m_draw3D = 0;
        shown.m_luminaires = 1;
        shown.m_isolines = 0;
        shown.m_pointLabels = 0;
        services.view.selected = 0;
        frame().resize(1100, 800);
        frame().show();
        ASSERT_TRUE(frame().sendCommand(32834));
        ASSERT_EQ(room().m_resultsValid, 1);
    }

    CMainFrame& frame() { return *app.frame(); }
    CKzevView& view() { return *frame().kzevView(); }
    CRoom& room() { return kzev::theDocument()->m_rooms.at(0); }
    CViewSettings& settings() { return room().m_viewSettings; }

    kzev::test::FakeServices services;
    CKzevApp app;
};

TEST_F(SampleIsolines, OfficeFloorViewShowsLabelledIsolinesAndValuesAfterACalculation)
{
    CMainFrame& frame = this->frame();
    CKzevView& view = this->view();
    CRoom& room = this->room();
    CViewSettings& settings = this->settings();
    frame.view().requestLayout();
    frame.view().refreshView(0, 1);
    QApplication::processEvents();
    const QImage plain = view.grabPlan().toImage();

    settings.m_isolines = 1;
    settings.m_pointLabels = 1;
    frame.view().refreshView(0, 1);
    QApplication::processEvents();
    const QImage shown = view.grabPlan().toImage();
    ASSERT_TRUE(shown.save(QStringLiteral("/tmp/isolines.png")));

    // The office is lit above its 500 lx limit everywhere: its isolines (600 to 1000 lx) are red.
    const QColor below(0, 255, 0);
    const QColor above(255, 0, 0);
    EXPECT_GT(countPixels(shown, above), countPixels(plain, above) + 300);
    // The minimum (566 lx in the corners) is written green.
    EXPECT_GT(countPixels(shown, below), countPixels(plain, below));

    // The lines of the task area's traced levels lie in the picture in their pens' colours.
    const CWorkSystem& area = room.m_workSystems.at(0);
    kzev::IsolineGrid grid;
    grid.load(kzev::AreaResults::of(room, area).value());
    const kzev::ViewProjection& projection = view.plan().projection();
    int segments = 0;
    int found = 0;
    for (const std::string& text : area.m_viewSettings.m_isoIlluminance) {
        const double level = kzev::isolineLevelValue(text);
        if (kzev::isolinePenFor(level, area.m_viewSettings.m_illuminanceLimit) == kzev::IsolinePen::AtLimit)
            continue;
        const QColor pen = level < area.m_viewSettings.m_illuminanceLimit ? below : above;
        for (const kzev::Isoline& line : kzev::traceIsolines(grid, level)) {
            for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
                const CVector mid = grid.roomPoint(0.5 * (line.points[k].u + line.points[k + 1].u),
                    0.5 * (line.points[k].v + line.points[k + 1].v));
                const kzev::DevicePoint p = projection.project(mid.x, mid.y, mid.z);
                ++segments;
                found += nearColour(shown, p, pen) ? 1 : 0;
            }
        }
    }
    ASSERT_GT(segments, 10);
    // Labels may cover a few segments.
    EXPECT_GT(found, segments * 3 / 4);
}

// Zoomed out with the view menu's "Oddálit" as far as the plan goes, the summary line breaks into rows over the small plan;
// the labels of the isolines stay clear of them, as the picture shows.
TEST_F(SampleIsolines, ZoomedOutAsFarAsItGoesTheLabelsLeaveTheSummaryClear)
{
    // The project's face is "Arial", which each machine gives its own metrics: with Arial's the rows cover the whole
    // tiny plan and rightly leave the lines unlabelled. In DejaVu Sans, which every machine of the suite has, they
    // leave the plan room for labels beside them.
    kzev::theDocument()->m_logFont.faceName = "DejaVu Sans";
    settings().m_isolines = 1;
    CKzevView& view = this->view();
    // Laid out over the window first, as shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    frame().view().refreshView(0, 1);
    const kzev::ScrollSize client { view.viewport()->width(), view.viewport()->height() };
    ASSERT_TRUE(kzev::test::waitFor([&] { return view.plan().totalSize() == client; })) << "the plan is shown";
    kzev::ScrollSize before;
    for (int step = 0; step < 40 && view.plan().totalSize() != before; ++step) {
        before = view.plan().totalSize();
        ASSERT_NO_FATAL_FAILURE(zoomOutFromTheViewMenu(frame(), view));
    }
    ASSERT_EQ(view.plan().totalSize(), before) << "zoomed out as far as it goes";
    ASSERT_LT(view.plan().totalSize().cx, 2 * kzev::PlanZoom::minimumSize(client).cx);
    const QImage shown = shownPlan(frame(), view);
    const std::filesystem::path shots = std::filesystem::path(KZEV_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    ASSERT_TRUE(shown.save(QString::fromStdString((shots / "plan_coarsest_zoom_summary.png").string())));
    // The summary's rows reach down past the plan's top and the lines are drawn under them.
    EXPECT_GT(countPixels(shown, QColor(255, 0, 0)), 0);

    // The same plan without the isolines, then without results: what the first adds are the lines and their labels,
    // what the second takes away is the summary.
    settings().m_isolines = 0;
    const QImage unlined = shownPlan(frame(), view);
    room().InvalidateResults();
    const QImage unsummed = shownPlan(frame(), view);
    ASSERT_EQ(unlined.size(), shown.size());
    ASSERT_EQ(unsummed.size(), shown.size());
    int labelPixels = 0;
    int summaryPixels = 0;
    int covered = 0;
    QPoint firstCovered;
    for (int y = 0; y < shown.height(); ++y) {
        // The stretch of this pixel row the summary's letters cover.
        int first = shown.width();
        int last = -1;
        for (int x = 0; x < shown.width(); ++x) {
            if (!blank(unlined.pixelColor(x, y)) && unlined.pixelColor(x, y) != unsummed.pixelColor(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
                ++summaryPixels;
            }
        }
        for (int x = 0; x < shown.width(); ++x) {
            const QColor now = shown.pixelColor(x, y);
            if (now == unlined.pixelColor(x, y) || !grey(now))
                continue;
            ++labelPixels;
            if (x >= first && x <= last && covered++ == 0)
                firstCovered = QPoint(x, y);
        }
    }
    EXPECT_EQ(covered, 0) << "labels among the summary's letters, the first at " << firstCovered.x() << ", "
                          << firstCovered.y();
    EXPECT_GT(summaryPixels, 100) << "the summary is written";
    EXPECT_GT(labelPixels, 10) << "the lines are labelled";
}
