// The office calculated without inter-reflection: its UGR observers have no
// background, and the floor view writes their values as not computed.

#include "support/FakeServices.h"

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "calc/ResultShading.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "model/ResultValues.h"
#include "platform/ProfileStore.h"
#include "view/CKzevView.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>

// Each run builds its own app and fake services and loads the shipped office project; 3D drawing
// is switched off and point labels on, so the plan draws observer values as labels.
TEST(GlareNotComputedView, ObserversWithoutBackgroundShowADashNeverZero)
{
    // The in-memory store is installed before InitInstance, so the app starts from an empty
    // profile rather than one kept on the machine.
    kzev::installProfileStore(std::make_unique<kzev::MemoryProfileStore>());
    kzev::test::FakeServices services;
    const std::filesystem::path office = std::filesystem::path(KZEV_SOURCE_DIR) / "data" / "Vzor-kancelar.kzv";
    CKzevApp app;
    ASSERT_TRUE(app.InitInstance({ "--nologo", QString::fromStdString(office.string()) }, false));
    CMainFrame& frame = *app.frame();
    CKzevDoc& document = *kzev::theDocument();
    document.m_saveBeforeCalc = 0;
    CRoom& room = document.m_rooms.at(0);
    room.m_reflectedComponent = 0;
    room.m_viewSettings.m_draw3D = 0;
    room.m_viewSettings.m_pointLabels = 1;
    room.m_viewSettings.m_showIlluminance = 0; // the observers alone
    room.m_viewSettings.m_showUgr = 1;
    services.view.selected = 0;
    frame.resize(1100, 800);
    frame.show();

    // The command runs synchronously, because valid results are required as soon as it returns.
    ASSERT_TRUE(frame.sendCommand(32834));
    ASSERT_EQ(room.m_resultsValid, 1);
    // The third area must carry quantity code 89, so the checks below read that area and no other.
    const CWorkSystem& observers = room.m_workSystems.at(2);
    ASSERT_EQ(observers.m_quantityCode, 89);
    EXPECT_EQ(kzev::formatResultValue(observers), "\u2013");
    const std::vector<kzev::ValueLabel> labels = kzev::pointValueLabels(kzev::AreaResults::of(room, observers).value());
    // An empty label list would let the loop pass without checking anything, so at least one label
    // is required first.
    ASSERT_FALSE(labels.empty());
    for (const kzev::ValueLabel& label : labels)
        EXPECT_EQ(label.text, "\u2013");

    // The layout request, refresh and event processing let the view repaint before the plan is
    // grabbed; the saved picture is only for looking at, and the test requires just that it was
    // written.
    frame.view().requestLayout();
    frame.view().refreshView(0, 1);
    QApplication::processEvents();
    EXPECT_TRUE(frame.kzevView()->grabPlan().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/ugr-not-computed.png")));
}
