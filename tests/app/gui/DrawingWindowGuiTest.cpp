// The drawing window, the CAD program of this system: opened from the File
// menu, found by the CAD detection, drawn into by command lines and by
// automation, points and polylines picked in it with the mouse, saved as DXF.

#include "app/gui/OfficeFrameTest.h"

#include "cad/CadConnection.h"
#include "cad/CadTextChannel.h"
#include "cad/DxfReadBack.h"
#include "cad/ForeignDrawing.h"
#include "cad/drawing/DrawingDxf.h"
#include "cad/ui/DrawingCadLink.h"
#include "cad/ui/DrawingCanvas.h"
#include "cad/ui/DrawingWindow.h"
#include "model/CadKind.h"
#include "platform/CadLink.h"

#include "support/EzdxfScript.h"
#include "support/SmallDisk.h"
#include "support/WorkbookFixture.h"
#include "support/gui/AnswerFileDialog.h"
#include "support/gui/WhenShown.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <numbers>

#include <cmath>
#include <unistd.h>

namespace kzev::test {
namespace {

class DrawingWindowGuiTest : public OfficeFrameTest {
protected:
    // Each test starts with the drawing window opened from the main frame's menu at a fixed size,
    // and the document's CAD detection must find it.
    void SetUp() override
    {
        OfficeFrameTest::SetUp();
        clickMenuItem(frame(), QStringLiteral("&Výkres"));
        // With the argument false, this call only looks up the window the menu opened.
        window = DrawingWindow::instance(false);
        ASSERT_NE(window, nullptr);
        window->resize(900, 650);
        QApplication::processEvents();
        ASSERT_EQ(doc().DetectCadApplication(), 1);
    }
    void TearDown() override
    {
        // The modified flag is cleared first, so closing treats the drawing as saved.
        if (DrawingWindow* open = DrawingWindow::instance(false)) {
            open->drawing().modified = false;
            open->close();
        }
    }

    /** Clicks the plan at a widget position once the event loop runs again (a pick is waiting then). */
    void clickLater(QPoint at, int delay = 0)
    {
        // The click is posted to run later, because the pick call that waits for it only returns
        // after it has been delivered through the event loop.
        QTimer::singleShot(delay, window, [this, at] { QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, at); });
    }

    /** Chooses `path` in the file dialog the menu item opens, typed as a person types it; false when no dialog took it. */
    bool chooseFile(const QString& menuItem, const std::filesystem::path& path)
    {
        bool answered = false;
        // The returned guard must stay alive across the menu click so the file dialog it opens is
        // answered.
        const auto answering = answerFileDialog(path.string(), answered);
        clickMenuItem(*window, menuItem);
        QApplication::processEvents();
        return answered;
    }

    DrawingDesktop desktop;
    DrawingAutomationRegistry automation;
    // Connects the test desktop and the automation registry as the CAD link for the lifetime of
    // the fixture; it is declared after both, so both exist when it is built.
    ScopedCadLink link { { &desktop, &automation } };
    DrawingWindow* window = nullptr;
};

TEST_F(DrawingWindowGuiTest, FileMenuOpensTheWindowThatDetectionFindsAsTheCadProgram)
{
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Výkres - ")));
    EXPECT_EQ(doc().m_cadKind, CadKindDrawing);
    EXPECT_EQ(doc().m_cadWnd, DrawingDesktop::kMain);
    EXPECT_EQ(acadProgramId(), "Kzev.Vykres");
    EXPECT_TRUE(doc().m_cadNote.empty());

    window->close();
    // Once the window is closed, detection no longer finds a CAD program.
    EXPECT_EQ(doc().DetectCadApplication(), 0);
}

TEST_F(DrawingWindowGuiTest, DirectDrawingFromTheMenuDrawsTheOfficeLuminairesIntoTheWindow)
{
    clickMenuItem(frame(), QStringLiteral("Přímé vykreslení do AutoCADu"));
    QApplication::processEvents();

    int blocks = 0;
    for (const DrawingEntity& e : window->drawing().entities()) {
        if (e.kind != DrawingEntityKind::Block)
            continue;
        ++blocks;
        EXPECT_EQ(e.layer, "ZEV_LUMINAIRES");
        // Every luminaire block has exactly two attributes.
        ASSERT_EQ(e.attributes.size(), 2u);
        // rfind from position 0 is a prefix test: the first attribute must begin with these
        // numbers.
        EXPECT_EQ(e.attributes[0].text.rfind("0 0 0 0 -50 -50 ", 0), 0u) << e.attributes[0].text;
    }
    EXPECT_GT(blocks, 0);
    // The menu command must have drawn without showing any message.
    EXPECT_TRUE(m_messages.shown.empty());
    window->canvas().zoomExtents();
    QApplication::processEvents();
    saveShot(*window, "drawing-window-office.png");
}

TEST_F(DrawingWindowGuiTest, CommandLinesAndAutomationCallsDrawTheRoomAndItsLuminaire)
{
    CadTextChannel channel;
    channel.m_nMode = doc().m_cadKind;
    channel.m_hMainWnd = doc().m_cadWnd;
    ASSERT_TRUE(channel.FindTextWindow());
    EXPECT_EQ(channel.m_strPrompt, "Příkaz: ");
    // Creates and sets the layer ZEV_LUMINAIRES; the final empty line ends the layer command, so
    // the prompt comes back.
    channel.SendToTextWindow("_-layer _n ZEV_LUMINAIRES\n_s ZEV_LUMINAIRES\n\n");
    ASSERT_EQ(channel.ReadCommandLine(channel.m_strPrompt), CadTextChannel::kPromptShown);
    // One line command with four segments, the last closed with _c, gives entities 0 to 3.
    channel.SendToTextWindow("_line 0,0,0 @6000,0 @0,4000 @-6000,0 _c\n");
    channel.SendToTextWindow("_-text 200,4200,0 250 0 Kancelář 1.01\n");

    {
        // Scoped so the connection is released before the drawing is checked.
        CadConnection connection({ CadObjectModel::AcadType, false, true });
        ASSERT_TRUE(connection.connected());
        ICadDocument& cad = *connection.document();
        for (const auto& [x, key] : { std::pair { 1500.0, "A1" }, std::pair { 4500.0, "A1" } }) {
            CadVariant at;
            CreatePointSafeArray(at, x, 2000.0, 2800.0);
            const CadObjectId block = cad.insertBlock(at, "DAD31", 50.0, 50.0, 50.0, 0.0);
            const auto attributes = cad.attributes(block);
            ASSERT_EQ(attributes.size(), 2u);
            // The same attribute texts as the menu's luminaires; the second attribute holds the
            // key A1.
            cad.setAttributeText(attributes[0], "0 0 0 0 -50 -50 1 1 12 345 6 78");
            cad.setAttributeText(attributes[1], key);
            cad.setAttributeHeight(attributes[1], 100.0);
            cad.update(attributes[1]);
        }
        cad.sendCommand("_redraw\n");
    }

    const auto& entities = window->drawing().entities();
    // 4 lines, 1 text and 2 blocks make 7 entities.
    ASSERT_EQ(entities.size(), 7u);
    // The closing segment ends at the start point (0, 0, 0).
    EXPECT_EQ(entities[3].points[1], (DrawingPoint { 0, 0, 0 }));
    EXPECT_EQ(entities[4].text, "Kancelář 1.01");
    EXPECT_EQ(entities[6].layer, "ZEV_LUMINAIRES");
    EXPECT_EQ(entities[6].attributes[1].text, "A1");

    window->canvas().zoomExtents();
    QApplication::processEvents();
    saveShot(*window, "drawing-window.png");

    // The process id in the name keeps parallel runs from sharing the file.
    const auto file = std::filesystem::temp_directory_path() / ("kzev-vykres-" + std::to_string(::getpid()) + ".dxf");
    ASSERT_TRUE(window->saveFile(file));
    std::string error;
    const auto back = readDrawingDxf(file, error);
    ASSERT_TRUE(back) << error;
    // Reading the saved file back gives the same 7 entities.
    EXPECT_EQ(back->entities().size(), 7u);
    const std::string listing = kzev::test::readWithEzdxf(file).output;
    // An independent reader, ezdxf, must report no errors and must list the attribute value A1.
    EXPECT_NE(listing.find("errors 0\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("POPIS=A1"), std::string::npos) << listing;
    std::filesystem::remove(file);
}

TEST_F(DrawingWindowGuiTest, PointsAndDistancesArePickedWithTheMouseAndEscCancels)
{
    CadConnection connection({ CadObjectModel::AcadType, false, true });
    ASSERT_TRUE(connection.connected());
    ICadDocument& cad = *connection.document();
    DrawingCanvas& canvas = window->canvas();
    const QPoint a(200, 150);
    const QPoint b(500, 350);

    clickLater(a);
    // The first point has no base point; the second gets the first as its base.
    const CadVariant first = cad.getPoint(CadVariant::omitted(), "Určete první bod:");
    clickLater(b);
    const CadVariant second = cad.getPoint(first, "Určete pravý bod:");
    double p[3] {};
    double q[3] {};
    ASSERT_EQ(VariantToPoint3d(p, first), kCadOk);
    ASSERT_EQ(VariantToPoint3d(q, second), kCadOk);
    // The expected points are the same widget positions converted by the canvas.
    const DrawingPoint expectedA = canvas.toDrawing(a);
    const DrawingPoint expectedB = canvas.toDrawing(b);
    EXPECT_DOUBLE_EQ(p[0], expectedA.x);
    EXPECT_DOUBLE_EQ(q[1], expectedB.y);

    clickLater(b);
    // A distance picked from the first point to b equals the plane distance between the two
    // returned points.
    EXPECT_NEAR(cad.getDistance(first, "Určete první bod:"), std::hypot(q[0] - p[0], q[1] - p[1]), 1e-9);

    // Esc pressed during a waiting pick makes the call throw instead of returning a point.
    QTimer::singleShot(0, window, [&canvas] { QTest::keyClick(&canvas, Qt::Key_Escape); });
    try {
        (void)cad.getPoint(CadVariant::omitted(), "Určete první bod:");
        ADD_FAILURE() << "a cancelled pick gave a point";
    } catch (const CadServerError& error) {
        // A cancelled pick gives error code 0 with status kCadException.
        EXPECT_EQ(error.code(), 0);
        EXPECT_EQ(error.status(), kCadException);
    }
}

TEST_F(DrawingWindowGuiTest, PolylineDrawnWithTheMouseGivesItsVertices)
{
    CadConnection connection({ CadObjectModel::AcadType, false, true });
    ASSERT_TRUE(connection.connected());
    ICadDocument& cad = *connection.document();
    DrawingCanvas& canvas = window->canvas();
    cad.sendCommand("_plinetype 1\n");
    cad.sendCommand("_pline\n");
    // While the polyline command runs, CMDACTIVE reads 1; Return after the three clicks ends it
    // and the variable goes back to 0.
    ASSERT_EQ(cad.systemVariable("CMDACTIVE"), 1);
    const std::vector<QPoint> corners { { 100, 100 }, { 400, 100 }, { 400, 300 } };
    for (const QPoint& corner : corners)
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, corner);
    QTest::keyClick(&canvas, Qt::Key_Return);
    EXPECT_EQ(cad.systemVariable("CMDACTIVE"), 0);

    const CadObjectId set = cad.addSelectionSet("ss1");
    // Selecting the last entity must give exactly the polyline just drawn.
    cad.select(set, kCadSelectLast, CadVariant::empty(), CadVariant::empty(), CadVariant::omitted(),
        CadVariant::omitted());
    ASSERT_EQ(cad.selectionCount(set), 1);
    const CadObjectId polyline = cad.selectionItem(set, 0);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        double vertex[2] {};
        ASSERT_EQ(VariantToPoint2d(vertex, cad.vertex(polyline, static_cast<std::int32_t>(i))), kCadOk);
        // Each vertex's x is the drawing x of the widget point clicked for it.
        EXPECT_DOUBLE_EQ(vertex[0], canvas.toDrawing(corners[i]).x) << i;
    }
    // Only vertices 0 to 2 exist, so index 3 throws.
    EXPECT_THROW((void)cad.vertex(polyline, 3), CadServerError);
}

// The box of the plan's dark pixels within the area; a null box when there are none.
QRect inkBox(const QImage& image, const QRect& area)
{
    // A default QRect is null, and uniting a null rectangle with another yields the other, so the
    // box grows from the first dark pixel.
    QRect box;
    // The area is clipped to the image so pixel reads stay in range.
    const QRect within = area & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Rows of the plan with a dark pixel, within the columns from..to.
std::pair<int, int> inkRows(const QImage& image, int from, int to)
{
    // Columns from to to − 1 over the whole height of the image.
    const QRect box = inkBox(image, QRect(QPoint(from, 0), QPoint(to - 1, image.height() - 1)));
    // With no ink, the pair is (height, −1), a top below the bottom.
    return box.isNull() ? std::pair { image.height(), -1 } : std::pair { box.top(), box.bottom() };
}

TEST_F(DrawingWindowGuiTest, ParagraphTextHangsFromItsBoxAndWrapsOneLineTextStandsOnItsBaseline)
{
    struct Case {
        const char* command;
        DrawingPoint at;
        double top;    // of the capitals, in text heights below the point
        double bottom; // of the capitals
    };
    // Capitals only: no accent above them, nothing below the baseline. Each in its own strip of the plan.
    const Case cases[] {
        { "_-mtext 0,0 _h 100 @600,400 ABC\r\r", { 0, 400, 0 }, 0.0, 1.0 },
        { "_-mtext 1000,-400 _h 100 @600,-400 ABC\r\r", { 1000, -400, 0 }, 0.0, 1.0 },
        { "_-mtext 2000,0 _j mc _h 100 @600,400 ABC\r\r", { 2300, 200, 0 }, -0.5, 0.5 },
        { "_-mtext 3000,0 _j bl _h 100 @600,400 ABC\r\r", { 3000, 0, 0 }, -1.0, 0.0 },
        { "_-text 4000,200,0 100 0 ABC\n", { 4000, 200, 0 }, -1.0, 0.0 },
        // Too wide for its box: the second word goes to a line 5/3 of the height lower.
        { "_-mtext 5000,0 _h 100 @400,400 ABC DEF\r\r", { 5000, 400, 0 }, 0.0, 1.0 + 5.0 / 3.0 },
    };
    CadTextChannel channel;
    channel.m_nMode = doc().m_cadKind;
    channel.m_hMainWnd = doc().m_cadWnd;
    ASSERT_TRUE(channel.FindTextWindow());
    for (const Case& c : cases)
        channel.SendToTextWindow(c.command);
    // Each command makes exactly one entity.
    ASSERT_EQ(window->drawing().entities().size(), std::size(cases));

    DrawingCanvas& canvas = window->canvas();
    canvas.zoomExtents();
    QApplication::processEvents();
    const QImage plan = canvas.grab().toImage();
    // The pixel span of 100 drawing units, the text height; it is negative because screen y grows
    // downward.
    const double height = canvas.toScreen({ 0, 100, 0 }).y() - canvas.toScreen({ 0, 0, 0 }).y();
    ASSERT_LT(height, -10.0) << "capitals too small to measure";
    for (const Case& c : cases) {
        const QPointF at = canvas.toScreen(c.at);
        // A strip 900 units wide about each case's point; the cases lie 1000 apart, so strips do
        // not overlap.
        const int left = static_cast<int>(canvas.toScreen({ c.at.x - 450, 0, 0 }).x());
        const int right = static_cast<int>(canvas.toScreen({ c.at.x + 450, 0, 0 }).x());
        const auto [top, bottom] = inkRows(plan, left, right);
        // c.top in text heights, multiplied by −height, which is positive, gives pixels below the
        // point; ink must fall within 2 pixels.
        EXPECT_NEAR(top, at.y() + c.top * -height, 2.0) << c.command;
        EXPECT_NEAR(bottom, at.y() + c.bottom * -height, 2.0) << c.command;
    }
    saveShot(*window, "drawing-window-texts.png");
}

TEST_F(DrawingWindowGuiTest, CommandWaitingForTheUserTimesOutWithItsMessage)
{
    CadTextChannel channel;
    channel.m_nMode = doc().m_cadKind;
    channel.m_hMainWnd = doc().m_cadWnd;
    // Polling every 50 ms with a limit of 300 ms makes the wait short; _ID then waits for a point
    // that never comes.
    channel.m_nPollMs = 50;
    channel.m_promptLimit = std::chrono::milliseconds(300);
    ASSERT_TRUE(channel.FindTextWindow());
    channel.SendToTextWindow("_ID\n");

    EXPECT_EQ(channel.ReadCommandLine(channel.m_strPrompt), CadTextChannel::kTimedOut);
    ASSERT_FALSE(m_messages.shown.empty());
    EXPECT_NE(m_messages.shown.back().text.find("nedokončil příkaz"), std::string::npos);
    // After the timeout the channel refuses to send, so the line is never drawn.
    EXPECT_FALSE(channel.SendToTextWindow("_line 0,0 1,1\n\n"));
    EXPECT_TRUE(window->drawing().entities().empty());
}

TEST_F(DrawingWindowGuiTest, CommandLineTakesEachEnterAsOneAnswer)
{
    auto* line = window->findChild<QLineEdit*>(QStringLiteral("commandLine"));
    auto* prompt = window->findChild<QLabel*>(QStringLiteral("prompt"));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(prompt, nullptr);
    line->setFocus();
    // Types one answer, presses Return and returns the prompt then shown.
    const auto answer = [&](const char* typed) {
        QTest::keyClicks(line, QString::fromUtf8(typed));
        QTest::keyClick(line, Qt::Key_Return);
        return prompt->text().toStdString();
    };
    const std::string idle = "Příkaz: ";
    const std::string layerOption = "Zadejte volbu [Nová/Nastavit/Vytvořit]:";
    // Each answer on its own line, the prompt it gets next.
    const std::vector<std::pair<const char*, std::string>> steps {
        { "_-layer", layerOption },
        { "_n", "Jméno hladiny:" },
        { "ZEV_NOVA", layerOption },
        { "_s", "Jméno hladiny:" },
        { "ZEV_NOVA", layerOption },
        { "", idle },
        { "_-insert", "Jméno bloku:" },
        { "DAD31", "Bod vložení nebo [Měřítko]:" },
        { "_s", "Měřítko:" },
        { "50", "Bod vložení nebo [Měřítko]:" },
        { "1000,2000", "Úhel otočení <0>:" },
        { "0", "Hodnota atributu SVITIDLO:" },
        { "1001", idle },
        { "_rotate", "Vyberte objekty:" },
        { "_l", "Vyberte objekty:" },
        { "", "Základní bod:" },
        { "1000,2000", "Úhel otočení:" },
        { "90", idle },
    };
    // The line shows the running command's name before its prompt.
    for (const auto& [typed, next] : steps) {
        const std::string shown = answer(typed);
        // The idle prompt must match exactly; every other prompt must end with the expected one
        // after a space, because the running command's name stands before it.
        EXPECT_TRUE(next == idle ? shown == idle : shown.ends_with(" " + next)) << "after \"" << typed << "\": " << shown;
    }
    // Home in the plan shows the whole drawing.
    QTest::keyClick(&window->canvas(), Qt::Key_Home);
    QApplication::processEvents();
    saveShot(*window, "drawing-window-command-line.png");

    const auto& entities = window->drawing().entities();
    // The whole session makes only the one block; it is inserted at scale 50 at (1000, 2000),
    // turned 90 degrees, on the new layer.
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].layer, "ZEV_NOVA");
    EXPECT_EQ(entities[0].scale[0], 50.0);
    EXPECT_EQ(entities[0].points[0], (DrawingPoint { 1000.0, 2000.0, 0.0 }));
    EXPECT_NEAR(entities[0].rotation, std::numbers::pi / 2.0, 1e-12);
    EXPECT_EQ(entities[0].attributes[0].text, "1001");
    // No line of the processor's history may contain Neznámý.
    for (const std::string& said : window->processor().history())
        EXPECT_EQ(said.find("Neznámý"), std::string::npos) << said;
}

TEST_F(DrawingWindowGuiTest, AFileThatIsNoDxfDrawingIsSaidAndThePreviousDrawingStays)
{
    const TempFolder folder;
    const auto drawn = folder.path() / "kancelar.dxf";
    const auto notes = folder.path() / "poznamky.dxf";
    CadDrawing drawing;
    DrawingEntity line;
    line.points = { { 0.0, 0.0, 0.0 }, { 100.0, 0.0, 0.0 } };
    drawing.add(line);
    ASSERT_TRUE(writeDrawingDxf(drawing, drawn));
    // A text file with the .dxf extension, which the reader must refuse.
    std::ofstream(notes, std::ios::binary) << "Svítidla v kanceláři 1.01 vyměnit.\n";
    // The valid drawing is opened first, so there is a previous drawing to keep.
    ASSERT_TRUE(window->openFile(drawn));

    EXPECT_TRUE(chooseFile(QStringLiteral("&Otevřít..."), notes));
    ASSERT_EQ(m_messages.shown.size(), 1u);
    // Exactly one message, naming the refused file.
    EXPECT_NE(m_messages.shown[0].text.find(notes.string() + " není čitelný výkres DXF"), std::string::npos)
        << m_messages.shown[0].text;
    // The window still holds the previous drawing and its file name.
    EXPECT_EQ(window->drawing().fileName, drawn.string());
    EXPECT_EQ(window->drawing().entities().size(), 1u);
}

TEST_F(DrawingWindowGuiTest, LargeDrawingShowsProgressAndEscLeavesThePreviousOneOpen)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kzev-velky-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto small = folder / "maly.dxf";
    const auto large = folder / "velky.dxf";
    {
        CadDrawing drawing;
        DrawingEntity line;
        line.points = { { 0.0, 0.0, 0.0 }, { 100.0, 0.0, 0.0 } };
        drawing.add(line);
        ASSERT_TRUE(writeDrawingDxf(drawing, small));
        // Lines enough that reading takes a good while on any machine.
        std::FILE* out = std::fopen(large.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("0\nSECTION\n2\nENTITIES\n", out);
        for (int i = 0; i < 400000; ++i)
            std::fprintf(out, "0\nLINE\n8\n0\n10\n%d\n20\n0\n30\n0\n11\n%d\n21\n10\n31\n0\n", i, i);
        std::fputs("0\nENDSEC\n0\nEOF\n", out);
        std::fclose(out);
    }
    ASSERT_TRUE(window->openFile(small));
    QApplication::processEvents();

    bool answered = false;
    // Kept alive until the menu click below, so the file dialog is answered with the large file.
    const auto answering = answerFileDialog(large.string(), answered);
    bool stoppedWhileShown = false;
    const WhenShown<QProgressDialog> escape([&](QProgressDialog& progress) {
        saveShot(progress, "drawing-window-reading.png");
        // True only if the dialog appeared before reading finished; then Esc stops the reading.
        stoppedWhileShown = progress.value() < progress.maximum();
        QTest::keyClick(&progress, Qt::Key_Escape);
    });
    clickMenuItem(*window, QStringLiteral("&Otevřít..."));
    QApplication::processEvents();

    EXPECT_TRUE(answered);
    EXPECT_TRUE(escape.done());
    EXPECT_TRUE(stoppedWhileShown);
    // The interrupted read leaves the small drawing open; the status bar tells of it, and no
    // message box is shown.
    ASSERT_EQ(window->drawing().entities().size(), 1u);
    EXPECT_EQ(window->drawing().fileName, small.string());
    EXPECT_TRUE(window->statusBar()->currentMessage().contains(QStringLiteral("přerušeno")));
    EXPECT_TRUE(m_messages.shown.empty()) << (m_messages.shown.empty() ? "" : m_messages.shown[0].text);
    std::filesystem::remove_all(folder);
}

// Whether the plan has ink within a couple of pixels of a point.
bool inkNear(const QImage& image, QPointF at)
{
    // A 5 by 5 pixel square around the rounded point; valid() skips pixels outside the image.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = static_cast<int>(std::lround(at.x())) + dx;
            const int y = static_cast<int>(std::lround(at.y())) + dy;
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128)
                return true;
        }
    return false;
}

TEST_F(DrawingWindowGuiTest, ABlockFromAnotherProgramIsDrawnFromItsDefinition)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kzev-bloky-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "stul.dxf";
    // ezdxf writes a block of a rectangle, a line and a circle, inserted scaled (2, 1.5) and turned 30 degrees,
    // and lists where it places them.
    const std::vector<std::string> placed = ezdxfScript("blocks", file);
    ASSERT_EQ(placed.size(), 3u);

    ASSERT_TRUE(chooseFile(QStringLiteral("&Otevřít..."), file));
    // The block reference is the drawing's only entity.
    ASSERT_EQ(window->drawing().entities().size(), 1u);

    DrawingCanvas& canvas = window->canvas();
    canvas.zoomExtents();
    QApplication::processEvents();
    const QImage plan = canvas.grab().toImage();
    saveShot(*window, "drawing-window-block.png");

    // The rectangle's sides, halfway along, and the line's middle.
    std::vector<DrawingPoint> corners;
    // The first line lists the rectangle's corners after the prefix POLYLINE 1, as x,y pairs.
    std::istringstream rectangle(placed[0].substr(std::string("POLYLINE 1 ").size()));
    for (std::string pair; rectangle >> pair;) {
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(pair.c_str(), "%lf,%lf", &x, &y), 2) << pair;
        corners.push_back({ x, y, 0.0 });
    }
    ASSERT_EQ(corners.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const DrawingPoint& a = corners[k];
        // Modulo 4 joins the last corner back to the first, closing the rectangle.
        const DrawingPoint& b = corners[(k + 1) % 4];
        EXPECT_TRUE(inkNear(plan, canvas.toScreen({ (a.x + b.x) / 2, (a.y + b.y) / 2, 0.0 }))) << "side " << k;
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(placed[1].c_str(), "LINE %lf %lf %lf %lf", &x1, &y1, &x2, &y2), 4);
    EXPECT_TRUE(inkNear(plan, canvas.toScreen({ (x1 + x2) / 2, (y1 + y2) / 2, 0.0 })));
    // The circle, scaled unevenly: ink at the ends of ezdxf's ellipse's axes, none at its centre.
    double cx = 0, cy = 0, mx = 0, my = 0, ratio = 0;
    ASSERT_EQ(std::sscanf(placed[2].c_str(), "ELLIPSE %lf %lf %lf %lf %lf", &cx, &cy, &mx, &my, &ratio), 5);
    for (const double sign : { -1.0, 1.0 }) {
        EXPECT_TRUE(inkNear(plan, canvas.toScreen({ cx + sign * mx, cy + sign * my, 0.0 })));
        // The minor axis is the major axis turned by a right angle and scaled by ratio: (−my, mx)
        // times ratio.
        EXPECT_TRUE(inkNear(plan, canvas.toScreen({ cx - sign * my * ratio, cy + sign * mx * ratio, 0.0 })));
    }
    // An ellipse drawn as an outline leaves its centre blank.
    EXPECT_FALSE(inkNear(plan, canvas.toScreen({ cx, cy, 0.0 })));
    std::filesystem::remove_all(folder);
}

std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

TEST_F(DrawingWindowGuiTest, AForeignDrawingKeepsItsArcsAndNamesWhatItLosesBeforeItIsSavedOverItsFile)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kzev-cizi-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "pudorys.dxf";
    writeForeignDrawing(file);
    const std::string original = contentOf(file);

    ASSERT_TRUE(chooseFile(QStringLiteral("&Otevřít..."), file));
    // The opening names what the window leaves out.
    ASSERT_EQ(m_messages.shown.size(), 1u);
    // The message on opening counts each kind of object the window drops.
    EXPECT_EQ(m_messages.shown[0].text,
        "Výkres pudorys.dxf obsahuje objekty, které okno Výkres neuchová: HATCH (1), SPLINE (1).\n"
        "Při uložení výkresu se ztratí.");
    EXPECT_EQ(m_messages.shown[0].icon, MessageIcon::Warning);

    DrawingCanvas& canvas = window->canvas();
    canvas.zoomExtents();
    QApplication::processEvents();
    const QImage plan = canvas.grab().toImage();
    saveShot(*window, "drawing-window-arc-circle.png");
    // The arc at its middle (75 degrees), the circle at its left and right, nothing at the circle's centre.
    const double middle = 75.0 * std::numbers::pi / 180.0;
    // A point on the arc about (100, 200) with radius 50, at 75 degrees.
    EXPECT_TRUE(inkNear(plan, canvas.toScreen({ 100.0 + 50.0 * std::cos(middle), 200.0 + 50.0 * std::sin(middle), 0.0 })));
    // The circle is centred at (300, 200) with radius 25, so its left and right points are at x
    // 275 and 325.
    EXPECT_TRUE(inkNear(plan, canvas.toScreen({ 275.0, 200.0, 0.0 })));
    EXPECT_TRUE(inkNear(plan, canvas.toScreen({ 325.0, 200.0, 0.0 })));
    EXPECT_FALSE(inkNear(plan, canvas.toScreen({ 300.0, 200.0, 0.0 })));

    // Saving over the file warns first; "No" leaves the file as it was.
    m_messages.answers = { MessageAnswer::No };
    clickMenuItem(*window, QStringLiteral("&Uložit"));
    QApplication::processEvents();
    ASSERT_EQ(m_messages.shown.size(), 2u);
    EXPECT_EQ(m_messages.shown[1].text, "Soubor " + file.string()
            + " obsahuje objekty, které okno Výkres neuchovalo: HATCH (1), SPLINE (1).\n"
              "Uložením přes tento soubor se ztratí. Přesto uložit?");
    EXPECT_EQ(m_messages.shown[1].buttons, MessageButtons::YesNo);
    // Answering No leaves the file byte for byte as it was.
    EXPECT_EQ(contentOf(file), original);

    // "Yes" saves it, with its arc, circle and the block's definition and text, and nothing is left to warn of.
    m_messages.answers = { MessageAnswer::Yes };
    clickMenuItem(*window, QStringLiteral("&Uložit"));
    QApplication::processEvents();
    // The question asked again before this save is the third message.
    ASSERT_EQ(m_messages.shown.size(), 3u);
    const std::string saved = contentOf(file);
    EXPECT_NE(saved, original);
    for (const char* entity : { "\nARC\n", "\nCIRCLE\n", "\nATTDEF\n", "\nTEXT\n" })
        EXPECT_NE(saved.find(entity), std::string::npos) << entity;
    std::string error;
    const std::optional<CadDrawing> back = readDrawingDxf(file, error);
    ASSERT_TRUE(back) << error;
    // Two entities read back with an arc value: the arc and the circle.
    EXPECT_EQ(std::ranges::count_if(back->entities(), [](const DrawingEntity& e) { return e.arc.has_value(); }), 2);
    clickMenuItem(*window, QStringLiteral("&Uložit"));
    QApplication::processEvents();
    // The file now holds only what the window keeps, so a further save asks nothing and the count
    // stays at 3.
    EXPECT_EQ(m_messages.shown.size(), 3u);
    std::filesystem::remove_all(folder);
}

TEST_F(DrawingWindowGuiTest, SavingElsewhereFirstStillAsksBeforeTheFileReadIsSavedOver)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kzev-jinam-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "pudorys.dxf";
    const auto copy = folder / "kopie.dxf";
    writeForeignDrawing(file);
    const std::string original = contentOf(file);
    ASSERT_TRUE(chooseFile(QStringLiteral("&Otevřít..."), file));
    ASSERT_EQ(m_messages.shown.size(), 1u);

    // A copy elsewhere is no loss to the file read: no question.
    ASSERT_TRUE(chooseFile(QStringLiteral("Uložit &jako..."), copy));
    // Saving to another name asks nothing, because the opened file loses nothing.
    EXPECT_EQ(m_messages.shown.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(copy));

    // Back over the file read: the file dialog's own question answered, the program asks too, and "No"
    // leaves the file as it was.
    m_messages.answers = { MessageAnswer::No };
    // The QMessageBox answered Yes here is a different box from the program's question, which
    // takes the queued No.
    const WhenShown<QMessageBox> replace([](QMessageBox& box) { answer(box, QMessageBox::Yes); });
    ASSERT_TRUE(chooseFile(QStringLiteral("Uložit &jako..."), file));
    EXPECT_TRUE(replace.done());
    ASSERT_EQ(m_messages.shown.size(), 2u);
    EXPECT_EQ(m_messages.shown[1].text, "Soubor " + file.string()
            + " obsahuje objekty, které okno Výkres neuchovalo: HATCH (1), SPLINE (1).\n"
              "Uložením přes tento soubor se ztratí. Přesto uložit?");
    // The program's No stops the save even though the replace box was answered Yes.
    EXPECT_EQ(contentOf(file), original);
    std::filesystem::remove_all(folder);
}

TEST_F(DrawingWindowGuiTest, AnArcAndACircleTurnedOnTheCommandLineAreSavedAsAnArcAndACircle)
{
    const TempFolder folder;
    const auto file = folder.path() / "oblouk.dxf";
    const auto saved = folder.path() / "otoceny.dxf";
    // One arc with centre (30, 20), radius 10, from 10 to 100 degrees, and one circle with centre
    // (60, 0), radius 5.
    std::ofstream(file) << "0\nSECTION\n2\nENTITIES\n"
                           "0\nARC\n8\n0\n10\n30\n20\n20\n30\n0\n40\n10\n50\n10\n51\n100\n"
                           "0\nCIRCLE\n8\n0\n10\n60\n20\n0\n30\n0\n40\n5\n0\nENDSEC\n0\nEOF\n";
    ASSERT_TRUE(window->openFile(file));

    auto* line = window->findChild<QLineEdit*>(QStringLiteral("commandLine"));
    ASSERT_NE(line, nullptr);
    line->setFocus();
    // Rotate, select all, end the selection with an empty answer, base point 0,0, angle 30.
    for (const char* typed : { "_rotate", "_all", "", "0,0", "30" }) {
        QTest::keyClicks(line, QString::fromUtf8(typed));
        QTest::keyClick(line, Qt::Key_Return);
    }
    QTest::keyClick(&window->canvas(), Qt::Key_Home);
    QApplication::processEvents();
    saveShot(*window, "drawing-window-turned-arc.png");

    ASSERT_TRUE(chooseFile(QStringLiteral("Uložit &jako..."), saved));
    // Turned 30 degrees about the origin: (30, 20) to (15.9808, 32.3205), 10 to 100 degrees to 40 to 130;
    // (60, 0) to (51.9615, 30).
    EXPECT_EQ(ezdxfScript("kept", saved),
        (std::vector<std::string> { "errors 0", "fixes 0", "ARC 0 15.9808 32.3205 0.0000 10.0000 40.0000 130.0000",
            "CIRCLE 0 51.9615 30.0000 0.0000 5.0000" }));
}

// A layer typed in Czech on the command line is saved, by the menu and by _dxfout alike, in the code page the file
// names, and ezdxf reads its name.
TEST_F(DrawingWindowGuiTest, ALayerMadeOnTheCommandLineIsReadByEzdxfUnderItsCzechName)
{
    const TempFolder folder;
    const auto saved = folder.path() / "hladina.dxf";
    const auto exported = folder.path() / "vystup.dxf";
    auto* line = window->findChild<QLineEdit*>(QStringLiteral("commandLine"));
    ASSERT_NE(line, nullptr);
    // The empty answers end the layer command, the line command and the export; one _line through
    // three points gives two LINE entities.
    for (const std::string& typed : { std::string("_-layer"), std::string("_m"), std::string("Světla_čž"), std::string(),
             std::string("_line 0,0 4000,0 4000,3000"), std::string(), std::string("_-text 200,3200,0 250 0 Světla_čž"),
             std::string("._dxfout"), exported.string(), std::string() }) {
        typeInto(line, QString::fromStdString(typed));
        QTest::keyClick(line, Qt::Key_Return);
    }
    QTest::keyClick(&window->canvas(), Qt::Key_Home);
    QApplication::processEvents();
    saveShot(*window, "drawing-window-czech-layer.png");
    ASSERT_TRUE(chooseFile(QStringLiteral("Uložit &jako..."), saved));

    // The file saved from the menu and the one written by _dxfout must list the same names.
    for (const auto& file : { saved, exported })
        EXPECT_EQ(ezdxfScript("names", file),
            (std::vector<std::string> { "errors 0", "LAYER Světla_čž CONTINUOUS", "LINE Světla_čž BYLAYER",
                "LINE Světla_čž BYLAYER", "TEXT Světla_čž Standard 200.0000 3200.0000 0.0000 Světla_čž" }))
            << file;
}

TEST_F(DrawingWindowGuiTest, AttributesAreDrawnWhereTheyStand)
{
    const TempFolder folder;
    const auto file = folder.path() / "atributy.dxf";
    // The script writes the test file and lists nothing.
    ASSERT_EQ(ezdxfScript("attributes", file), std::vector<std::string> {});
    ASSERT_TRUE(window->openFile(file));
    DrawingCanvas& canvas = window->canvas();
    canvas.zoomExtents();
    QApplication::processEvents();
    const QImage plan = canvas.grab().toImage();
    saveShot(*window, "drawing-window-attributes.png");
    // "B3", 3 units high at (-47.5, 1.5) turned 200 degrees: its letters lie along that direction, below it
    // as seen, not right of the symbol where the attributes used to be put.
    const double a = 200.0 * std::numbers::pi / 180.0;
    // Maps coordinates along and across the text, in units, turned by a about (−47.5, 1.5), to
    // screen points.
    const auto along = [&](double u, double v) {
        return canvas.toScreen({ -47.5 + u * std::cos(a) - v * std::sin(a), 1.5 + u * std::sin(a) + v * std::cos(a), 0.0 });
    };
    bool ink = false;
    // Samples along the text line at mid-height, v = 1.5 of a 3-unit height; ink at any sample
    // passes.
    for (double u = 0.3; u < 3.5; u += 0.2)
        ink = ink || inkNear(plan, along(u, 1.5));
    EXPECT_TRUE(ink);
}

TEST_F(DrawingWindowGuiTest, ADoorsSwingIsDrawnAsItsArcAndACrossingWindowClickedThroughItTakesTheDoor)
{
    const TempFolder folder;
    const auto file = folder.path() / "dvere.dxf";
    ASSERT_EQ(ezdxfScript("door", file), std::vector<std::string> {});
    ASSERT_TRUE(chooseFile(QStringLiteral("&Otevřít..."), file));
    EXPECT_TRUE(m_messages.shown.empty()) << (m_messages.shown.empty() ? "" : m_messages.shown[0].text);
    ASSERT_EQ(window->drawing().entities().size(), 3u);

    DrawingCanvas& canvas = window->canvas();
    canvas.zoomExtents();
    QApplication::processEvents();
    const QImage plan = canvas.grab().toImage();
    saveShot(*window, "drawing-window-door-array.png");
    // The swing at 45 degrees on its radius of 900, not its chord from (900, 0) to (0, 900).
    const double r = 900.0 / std::numbers::sqrt2;
    EXPECT_TRUE(inkNear(plan, canvas.toScreen({ r, r, 0.0 })));
    EXPECT_FALSE(inkNear(plan, canvas.toScreen({ 450.0, 450.0, 0.0 })));
    // The last of the six columns: (1200 + 2 * 300, 0 + 200), its lower side halfway along.
    EXPECT_TRUE(inkNear(plan, canvas.toScreen({ 1850.0, 200.0, 0.0 })));

    // A crossing window clicked across the swing, clear of the chord, erases the door alone.
    auto* line = window->findChild<QLineEdit*>(QStringLiteral("commandLine"));
    ASSERT_NE(line, nullptr);
    line->setFocus();
    for (const char* typed : { "_erase", "_c" }) {
        QTest::keyClicks(line, QString::fromUtf8(typed));
        QTest::keyClick(line, Qt::Key_Return);
    }
    // The window from (560, 560) to (700, 700) holds the swing's point at about (636, 636); its
    // smallest x + y is 1120, past the chord's x + y = 900, so the chord is not crossed.
    for (const DrawingPoint corner : { DrawingPoint { 560.0, 560.0, 0.0 }, DrawingPoint { 700.0, 700.0, 0.0 } })
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.toScreen(corner).toPoint());
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    const auto& left = window->drawing().entities();
    // The door is gone; a line and a block remain, in that order.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].kind, DrawingEntityKind::Line);
    EXPECT_EQ(left[1].kind, DrawingEntityKind::Block);
}


TEST_F(DrawingWindowGuiTest, SpecialCodesArePaintedAsTheLettersTheyStandForAndKeptAsTheFileGaveThem)
{
    struct Row {
        const char* stored;
        // The same as letters, as a file in code page 1250 holds them (⌀ and Ω, which it lacks, as \U+XXXX).
        const char* letters;
    };
    const Row rows[] {
        { "%%c12", "\\U+230012" },
        { "45%%d", "45\xB0" },
        { "%%p0,5", "\xB1"
                    "0,5" },
        { "100%%%", "100%" },
        { "\\M+183B6 1", "\\U+03A9 1" },
        { "%%uPOD%%u", "POD" },
    };
    constexpr double kHeight = 150.0;
    constexpr double kRow = 400.0;
    constexpr double kLetters = 2000.0;
    const auto folder = std::filesystem::temp_directory_path() / ("kzev-kody-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "kody.dxf";
    {
        std::ofstream out(file, std::ios::binary);
        // The header gives version AC1015 and code page ANSI_1250; the frame polyline is written
        // first.
        out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1250\n0\nENDSEC\n"
               "0\nSECTION\n2\nENTITIES\n"
               "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n-200\n20\n-3000\n10\n4000\n20\n-3000\n10\n4000\n20\n400\n10\n-200\n20\n400\n";
        const auto text = [&](double x, double y, const char* said) {
            out << "0\nTEXT\n8\n0\n10\n" << x << "\n20\n" << y << "\n30\n0\n40\n" << kHeight << "\n1\n" << said << "\n";
        };
        for (std::size_t k = 0; k < std::size(rows); ++k) {
            // The stored codes at x 0 and their letters at x 2000, each row 400 units lower than
            // the one before.
            text(0.0, -kRow * static_cast<double>(k), rows[k].stored);
            text(kLetters, -kRow * static_cast<double>(k), rows[k].letters);
        }
        // A paragraph text of two lines hanging from its top left.
        const auto paragraph = [&](double x, const char* said) {
            out << "0\nMTEXT\n8\n0\n10\n" << x << "\n20\n" << -kRow * std::size(rows) << "\n30\n0\n40\n" << kHeight
                << "\n71\n1\n1\n" << said << "\n";
        };
        paragraph(0.0, "%%C8\\P%%D");
        paragraph(kLetters, "\\U+23008\\P\xB0");
        out << "0\nENDSEC\n0\nEOF\n";
    }

    ASSERT_TRUE(chooseFile(QStringLiteral("&Otevřít..."), file));
    const auto& entities = window->drawing().entities();
    // The frame, two texts per row and two paragraphs: 2 × 6 + 3 = 15.
    ASSERT_EQ(entities.size(), 2 * std::size(rows) + 3);
    // The drawing keeps them as the file gave them.
    for (std::size_t k = 0; k < std::size(rows); ++k)
        EXPECT_EQ(entities[1 + 2 * k].text, rows[k].stored);
    // The paragraph break \P is kept as a newline.
    EXPECT_EQ(entities[1 + 2 * std::size(rows)].text, "%%C8\n%%D");

    DrawingCanvas& canvas = window->canvas();
    canvas.zoomExtents();
    QApplication::processEvents();
    const QImage plan = canvas.grab().toImage();
    saveShot(*window, "drawing-window-special-codes.png");
    // Each row's strip of the plan: the codes' ink is as wide as the letters'.
    const auto strip = [&](double top, double bottom, double from) {
        const int y0 = static_cast<int>(canvas.toScreen({ 0, top, 0 }).y());
        const int y1 = static_cast<int>(canvas.toScreen({ 0, bottom, 0 }).y());
        const int x0 = static_cast<int>(canvas.toScreen({ from - 100.0, 0, 0 }).x());
        // A column from 100 before the text's x to 150 short of the next column.
        const int x1 = static_cast<int>(canvas.toScreen({ from + kLetters - 150.0, 0, 0 }).x());
        return inkBox(plan, QRect(QPoint(x0, y0), QPoint(x1, y1))).width();
    };
    for (std::size_t k = 0; k <= std::size(rows); ++k) {
        const double baseline = -kRow * static_cast<double>(k);
        // The paragraph text hangs from its point, two lines deep.
        const double top = k < std::size(rows) ? baseline + kHeight * 1.5 : baseline + kHeight * 0.5;
        const double bottom = k < std::size(rows) ? baseline - kHeight * 0.5 : baseline - kHeight * 3.2;
        const int codes = strip(top, bottom, 0.0);
        const int letters = strip(top, bottom, kLetters);
        EXPECT_GT(letters, 10) << k;
        // The codes' ink must be as wide as the letters' within 2 pixels.
        EXPECT_NEAR(codes, letters, 2) << (k < std::size(rows) ? rows[k].stored : "%%C8\\P%%D");
    }
    std::filesystem::remove_all(folder);
}

TEST_F(DrawingWindowGuiTest, AParagraphsFormatCodesArePaintedAsWhatTheyFormatAndKeptAsStored)
{
    // The codes, and the same paragraph as the letters they show (code page 1250 bytes: "Tučně").
    const char* coded = "{\\fArial|b1|i0|c238|p34;Tu\xE8n\xEC} \\H1x;a \\S1/2;\\P\\C1;\\Lz\\l";
    const char* plain = "Tu\xE8n\xEC a 1/2\\Pz";
    constexpr double kHeight = 150.0;
    constexpr double kLetters = 2000.0;
    const auto folder = std::filesystem::temp_directory_path() / ("kzev-format-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "format.dxf";
    {
        std::ofstream out(file, std::ios::binary);
        out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1250\n0\nENDSEC\n"
               "0\nSECTION\n2\nENTITIES\n"
               "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n-200\n20\n-700\n10\n4000\n20\n-700\n10\n4000\n20\n400\n10\n-200\n20\n400\n";
        for (const auto& [x, said] : { std::pair { 0.0, coded }, std::pair { kLetters, plain } })
            out << "0\nMTEXT\n8\n0\n10\n" << x << "\n20\n0\n30\n0\n40\n" << kHeight << "\n71\n1\n1\n" << said << "\n";
        out << "0\nENDSEC\n0\nEOF\n";
    }
    ASSERT_TRUE(chooseFile(QStringLiteral("&Otevřít..."), file));
    const auto& entities = window->drawing().entities();
    ASSERT_EQ(entities.size(), 3u);
    // Read in code page 1250, the bytes are kept as the letters they stand for, \P becomes a
    // newline, and every other format code stays as stored.
    EXPECT_EQ(entities[1].text, "{\\fArial|b1|i0|c238|p34;Tučně} \\H1x;a \\S1/2;\n\\C1;\\Lz\\l");

    DrawingCanvas& canvas = window->canvas();
    canvas.zoomExtents();
    QApplication::processEvents();
    const QImage plan = canvas.grab().toImage();
    saveShot(*window, "drawing-window-format-codes.png");
    // One strip for both paragraphs, from half a height above their point to 3.2 heights below.
    const int y0 = static_cast<int>(canvas.toScreen({ 0, kHeight * 0.5, 0 }).y());
    const int y1 = static_cast<int>(canvas.toScreen({ 0, -kHeight * 3.2, 0 }).y());
    const auto width = [&](double from) {
        const int x0 = static_cast<int>(canvas.toScreen({ from - 100.0, 0, 0 }).x());
        const int x1 = static_cast<int>(canvas.toScreen({ from + kLetters - 150.0, 0, 0 }).x());
        return inkBox(plan, QRect(QPoint(x0, y0), QPoint(x1, y1))).width();
    };
    EXPECT_GT(width(kLetters), 10);
    // Painted, the codes take the same width as the plain letters, within 2 pixels.
    EXPECT_NEAR(width(0.0), width(kLetters), 2);
    std::filesystem::remove_all(folder);
}

// A 1251 drawing's Cyrillic text and a Greek one typed on the command line are saved as R2007 in UTF-8, which the
// window says; a text longer than any file holds in a line is refused with the reason, the file left as last saved.
TEST_F(DrawingWindowGuiTest, ASaveInAnotherVersionIsToldAndATextNoFileHoldsIsRefused)
{
    const TempFolder folder;
    const auto file = folder.path() / "azbuka.dxf";
    std::string cyrillic; // а to я in code page 1251, 1,000 of them
    for (int k = 0; k < 1000; ++k)
        cyrillic += static_cast<char>(0xE0 + k % 32);
    std::ofstream(file, std::ios::binary)
        << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1251\n0\nENDSEC\n"
           "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n2.5\n1\n"
        << cyrillic << "\n0\nENDSEC\n0\nEOF\n";
    ASSERT_TRUE(window->openFile(file));
    auto* line = window->findChild<QLineEdit*>(QStringLiteral("commandLine"));
    ASSERT_NE(line, nullptr);
    QString greek;
    for (int k = 0; k < 400; ++k)
        greek += QChar(0x03B1 + k % 24);
    typeInto(line, QStringLiteral("_-text 0,-10,0 2.5 0 ") + greek);
    QTest::keyClick(line, Qt::Key_Return);
    clickMenuItem(*window, QStringLiteral("&Uložit"));
    QApplication::processEvents();
    EXPECT_TRUE(m_messages.shown.empty());
    // The Greek text makes the save change version and encoding, and the status bar names both,
    // the new and the old.
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(),
        "Výkres je uložen do souboru azbuka.dxf jako DXF R2007, texty v kódování UTF-8 "
        "(dosud DXF R2000, texty v kódování ANSI_1251).");
    QTest::keyClick(&window->canvas(), Qt::Key_Home);
    QApplication::processEvents();
    saveShot(*window, "drawing-window-saved-as-r2007.png");
    const std::string saved = contentOf(file);
    std::string error;
    const std::optional<CadDrawing> back = readDrawingDxf(file, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->entities().size(), 2u);
    // The Greek text reads back exactly as typed.
    EXPECT_EQ(back->entities()[1].text, greek.toStdString());

    // 2,100 letters hold no line of a DXF file in any code page.
    typeInto(line, QStringLiteral("_-text 0,-20,0 2.5 0 ") + QString(2100, u'x'));
    QTest::keyClick(line, Qt::Key_Return);
    clickMenuItem(*window, QStringLiteral("&Uložit"));
    QApplication::processEvents();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text.rfind("Výkres nelze uložit do souboru " + file.string() + ":", 0), 0u)
        << m_messages.shown[0].text;
    EXPECT_EQ(m_messages.shown[0].icon, MessageIcon::Warning);
    // The refused save leaves the file as the last save wrote it, and the drawing stays modified.
    EXPECT_EQ(contentOf(file), saved);
    EXPECT_TRUE(window->drawing().modified);
}


// A disk that fills while the drawing is saved: the message names the file and why, and the file keeps what it held.
TEST_F(DrawingWindowGuiTest, ASaveOntoAFullDiskIsToldAndLeavesTheFileWhole)
{
    const TempFolder folder;
    const auto small = folder.path() / "maly";
    std::filesystem::create_directories(small);
    const SmallDisk disk(small);
    // Mounting needs rights the test may lack; only EPERM skips the test, and any other failure
    // fails it.
    if (!disk.mounted() && disk.error() == EPERM)
        GTEST_SKIP() << "no right to mount a small disk here";
    ASSERT_TRUE(disk.mounted()) << std::strerror(disk.error());
    const auto file = small / "plan.dxf";
    std::ofstream(file, std::ios::binary)
        << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n0\n31\n0\n0\nENDSEC\n0\nEOF\n";
    const std::string before = contentOf(file);
    ASSERT_TRUE(window->openFile(file));
    auto* line = window->findChild<QLineEdit*>(QStringLiteral("commandLine"));
    ASSERT_NE(line, nullptr);
    typeInto(line, QStringLiteral("_-text 0,-10,0 2.5 0 Sklad"));
    QTest::keyClick(line, Qt::Key_Return);
    // The disk is filled after the edit, so the save is the first write to run out of space.
    disk.fill();

    clickMenuItem(*window, QStringLiteral("&Uložit"));
    QApplication::processEvents();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text,
        "Výkres nelze uložit do souboru " + file.string() + ".\nNa disku není dost volného místa.");
    // The failed save leaves the file's earlier content whole, and the drawing stays modified.
    EXPECT_EQ(contentOf(file), before);
    EXPECT_TRUE(window->drawing().modified);
}

} // namespace
} // namespace kzev::test
