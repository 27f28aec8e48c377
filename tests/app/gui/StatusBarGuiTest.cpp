/*
 * Drives the progress status bar and the information bar in a shown window and checks what the
 * user sees. It covers the progress control's visibility, text and placement over pane zero, and
 * the log edit's text against the text the bar holds. It also covers line wrapping, trimming to a
 * limit, batched edits per event-loop turn, the message history, and services that outlive a
 * destroyed window. BarsWindow builds the two bars as the frame does. Tests that go through
 * kzev::services() first create a BarServices on the bars for their scope. settle() runs pending
 * events before anything visible is checked.
 */
#include "app/bars/BarServices.h"
#include "app/bars/CGradientProgressCtrl.h"
#include "app/bars/CInfoBar.h"
#include "app/frame/CMainFrame.h"
#include "app/bars/CProgressStatusBar.h"
#include "platform/TextUtil.h"
#include "support/gui/UserInput.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

/** A window holding the two bars the way the frame does. */
class BarsWindow {
public:
    // The status bar is handed to the window, which takes ownership. The info bar is parented to
    // the window, so both bars are destroyed with it.
    BarsWindow()
        : statusBar(new CProgressStatusBar)
        , infoBar(new CInfoBar(&window))
    {
        window.setStatusBar(statusBar);
        statusBar->Create(CProgressStatusBar::ProgressControl, 0, -1);
        statusBar->SetIndicators({ 0, 4501 });
        window.addDockWidget(Qt::BottomDockWidgetArea, infoBar);
        window.resize(640, 360);
        window.show();
        // Runs the show and layout events so pane geometry exists before any test compares
        // rectangles.
        settle();
    }
    // Processes the events pending now. Deferred log edits and relayouts appear only after this.
    static void settle() { QApplication::processEvents(); }

    // Declared before the two bar pointers so it is constructed first. The info bar's initializer
    // passes its address.
    QMainWindow window;
    CProgressStatusBar* statusBar;
    CInfoBar* infoBar;
};

// Returns what the edit shows, with '\n' breaks. The held LogText uses "\r\n", so callers convert
// before comparing.
QString logShown(const CInfoBar& bar)
{
    return bar.LogEdit()->toPlainText();
}

} // namespace

TEST(StatusBarGuiTest, LogBarHasItsTitleAndTab)
{
    BarsWindow w;
    EXPECT_EQ(w.infoBar->windowTitle(), QString::fromUtf8("Informační oblast"));
    ASSERT_EQ(w.infoBar->TabWindow()->count(), 1);
    EXPECT_EQ(w.infoBar->TabWindow()->tabText(0), QString::fromUtf8("Výpočet"));
    EXPECT_EQ(w.infoBar->TabWindow()->tabPosition(), QTabWidget::South);
    EXPECT_GT(w.infoBar->LineCapacity(), 0);
}

// A short pass through the services, as the calculation drives them.
TEST(StatusBarGuiTest, CalculationShowsTimeProgressAndLogLines)
{
    BarsWindow w;
    // For this scope, services() routes log and progress calls to these two bars.
    kzev::BarServices bars(*w.statusBar, *w.infoBar);
    kzev::Services& s = kzev::services();
    CGradientProgressCtrl* progress = w.statusBar->GetProgressCtrl();
    ASSERT_NE(progress, nullptr);
    // The control stays hidden until a position within a range is set.
    EXPECT_FALSE(progress->isVisible());

    s.log->clear();
    s.log->addLine("Výpočet ... ");
    s.progress->setProgress(0, 5);
    s.progress->setText("%d%%", 0x100);
    s.progress->setGradient(0xFFC5AE, 0xFF0D80);
    for (int step = 1; step <= 5; ++step) {
        s.log->addLine(kzev::formatC("Výpočet místa úkolu %d - %s ...", step - 1, "Pracovní rovina"));
        s.log->addText(" hotovo");
        s.progress->setText(kzev::formatC("Čas výpočtu :00:00:%02d", step) + "  - %d%%", 0x100);
        // An upper bound of -1 keeps the range set by setProgress(0, 5) earlier.
        s.progress->setProgress(step, -1);
        BarsWindow::settle();
        if (step == 2) {
            EXPECT_TRUE(progress->isVisible());
            // At step 2 of the range 0 to 5 the position is 2/5 = 40 per cent. That fills the %d
            // and gives "... 02  - 40%".
            EXPECT_EQ(progress->DisplayText(), "Čas výpočtu :00:00:02  - 40%");
            // The control sits exactly on pane zero's item rectangle.
            EXPECT_EQ(progress->geometry(), w.statusBar->GetItemRect(0));
            if (const char* dir = std::getenv("KZEV_SCREENSHOT_DIR"))
                w.statusBar->grab().save(QString::fromUtf8(dir) + QStringLiteral("/statusbar.png"));
        }
    }
    EXPECT_EQ(progress->GetPos(), 5);
    // A position of -1 hides the control, which the check below confirms.
    s.progress->setProgress(-1, -1);
    s.progress->setStatusText("Kzev připraven");
    s.log->addLine("O.K.");
    BarsWindow::settle();

    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(w.statusBar->GetPaneText(0), "Kzev připraven");
    const QString shown = logShown(*w.infoBar);
    // clear() leaves the log empty, and each addLine starts with a line break, hence the leading
    // "\n". addText continues the current line.
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("\nVýpočet ... \nVýpočet místa úkolu 0 - Pracovní rovina ... hotovo")))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("hotovo\nO.K."))) << shown.toStdString();
    // The edit's text must equal the held text once "\r\n" becomes "\n".
    EXPECT_EQ(shown.toStdString(), QString::fromStdString(w.infoBar->LogText()).replace("\r\n", "\n").toStdString());
}

TEST(StatusBarGuiTest, BounceLinesStayInsideThePane)
{
    BarsWindow w;
    kzev::BarServices bars(*w.statusBar, *w.infoBar);
    kzev::Services& s = kzev::services();
    s.log->clear();
    s.log->addLine("  Výpočet odražené složky ...");
    for (int bounce = 1; bounce <= 3; ++bounce) {
        s.log->addLine(kzev::formatC("  Odraz %d ... ", bounce));
        for (int surface = 0; surface < 60; ++surface)
            s.log->addText(kzev::formatC("Plocha %d: ", surface));
    }
    BarsWindow::settle();
    const QPlainTextEdit& edit = *w.infoBar->LogEdit();
    const QStringList lines = edit.toPlainText().split(QLatin1Char('\n'));
    // Four addLine calls alone give five lines, counting the leading break. More than six means
    // the 180 appended surface texts were broken onto further lines.
    ASSERT_GT(lines.size(), 6) << "the bounces' surfaces were spread over lines";
    // Usable width is the viewport less the document margin on both sides. Every line's advance
    // must fit inside it.
    const int room = edit.viewport()->width() - 2 * static_cast<int>(edit.document()->documentMargin());
    for (const QString& line : lines)
        EXPECT_LE(edit.fontMetrics().horizontalAdvance(line), room) << line.toStdString();
    EXPECT_EQ(edit.horizontalScrollBar()->maximum(), 0) << "nothing to scroll to the right";
    kzev::test::saveShot(w.window, "log_bounce_lines.png");
}

// A full log drops its oldest lines from the window's top and keeps the newest, as the text it holds says.
TEST(StatusBarGuiTest, FullLogShowsItsNewestLinesBounded)
{
    QMainWindow window;
    // The second argument is the character limit that the checks at the end hold the log to.
    auto* bar = new CInfoBar(&window, 400);
    window.addDockWidget(Qt::BottomDockWidgetArea, bar);
    window.resize(640, 360);
    window.show();
    BarsWindow::settle();
    // 300 lines of about 40 characters each far exceed 400, so the oldest lines must be dropped.
    for (int n = 0; n < 300; ++n) {
        bar->AddLine(kzev::formatC("Plocha %d : Stěna - přímá složka ... ", n));
        if (n % 50 == 7)
            bar->AddText("hotovo");
    }
    BarsWindow::settle();
    const QString shown = logShown(*bar);
    // Characters, a line break counting two, as the limit counts them.
    const qsizetype held = QString::fromStdString(bar->LogText()).size();
    // Held text below the limit but above 300 means lines were dropped only until the rest fit.
    EXPECT_LT(held, 400);
    EXPECT_GT(held, 300) << "only the lines that make room go";
    EXPECT_FALSE(shown.contains(QStringLiteral("Plocha 0 ")));
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8("Plocha 299 : Stěna - přímá složka ... "))) << shown.toStdString();
    EXPECT_EQ(shown.toStdString(), QString::fromStdString(bar->LogText()).replace("\r\n", "\n").toStdString());
}

// Every line went into the edit as it came: the largest hall's 180,000 surface lines held the window half a minute.
// The edit now takes the lines written between two turns of the event loop in one edit, and shows what it always
// showed: the newest lines, scrolled to, the user's to scroll back and copy.
TEST(StatusBarGuiTest, ManyLinesReachTheLogInOneEditPerTurnOfTheEventLoop)
{
    BarsWindow w;
    kzev::BarServices bars(*w.statusBar, *w.infoBar);
    kzev::Services& s = kzev::services();
    QPlainTextEdit& edit = *w.infoBar->LogEdit();
    int edits = 0;
    // Each contentsChange of the document counts as one edit reaching the log.
    QObject::connect(edit.document(), &QTextDocument::contentsChange, [&edits] { ++edits; });

    // Three lines a surface, as the run writes them; the window is served every 1,000 surfaces.
    constexpr int kSurfaces = 10'000;
    constexpr int kServedEvery = 1'000;
    s.log->clear();
    s.log->addLine("Výpočet ... ");
    for (int k = 0; k < kSurfaces; ++k) {
        s.log->addLine(kzev::formatC("Výpočet plochy %d - Překážka 3 - stěna %d ...", k, k % 6 + 1));
        s.log->addLine("  Nulování ...");
        s.log->addLine("  Výpočet přímé složky ...");
        if ((k + 1) % kServedEvery == 0)
            QApplication::processEvents();
    }
    BarsWindow::settle();

    // There are ten processEvents calls in the loop plus the final settle, giving 11 turns. At
    // most two edits per turn allows 22.
    EXPECT_LE(edits, 2 * (kSurfaces / kServedEvery + 1)) << "30,001 lines in one edit per turn";
    const QString held = QString::fromStdString(w.infoBar->LogText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(edit.toPlainText(), held);
    // The last surface is k = 9999. 9999 % 6 is 3, so the wall number is 3 + 1 = 4.
    EXPECT_TRUE(held.endsWith(QString::fromUtf8("Výpočet plochy 9999 - Překážka 3 - stěna 4 ...\n  Nulování ...\n"
                                                "  Výpočet přímé složky ...")));
    // After the batched edits the view is scrolled to the bottom.
    EXPECT_EQ(edit.verticalScrollBar()->value(), edit.verticalScrollBar()->maximum()) << "the newest line in sight";
    kzev::test::saveShot(w.window, "log_many_lines.png");

    // The user goes to the oldest line the log holds and copies the whole log.
    edit.setFocus();
    // Ctrl+Home moves the cursor to the start, scrolling to the top. Ctrl+A then Ctrl+C copy the
    // whole log.
    QTest::keyClick(&edit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(edit.verticalScrollBar()->value(), 0);
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), held);
}

TEST(StatusBarGuiTest, HiddenProgressComesBackWithItsRangeAndFollowsPaneZero)
{
    BarsWindow w;
    CGradientProgressCtrl* progress = w.statusBar->GetProgressCtrl();
    w.statusBar->SetProgress(10, 40);
    // A position of -1 hides the control but keeps the upper bound 40.
    w.statusBar->SetProgress(-1, 40);
    EXPECT_FALSE(progress->isVisible());
    // An upper bound of -1 reuses the stored 40, so the control reappears at 20 of 40.
    w.statusBar->SetProgress(20, -1);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->bar().upper(), 40);
    EXPECT_EQ(progress->GetPos(), 20);

    // Widening the window widens pane zero, and the control must follow its new rectangle.
    w.window.resize(900, 400);
    BarsWindow::settle();
    EXPECT_EQ(progress->geometry(), w.statusBar->GetItemRect(0));
    EXPECT_GT(progress->width(), 300);
}

TEST(StatusBarGuiTest, MessageHistoryNeedsItsButtons)
{
    BarsWindow w;
    w.statusBar->SetPaneText(0, "Kzev připraven");
    w.statusBar->AddMessage("první");
    // Without the MessageButtons flag, a queued message is not displayed, and pane zero keeps its
    // text.
    EXPECT_FALSE(w.statusBar->UpdateMessageDisplay());
    EXPECT_EQ(w.statusBar->GetPaneText(0), "Kzev připraven");

    // Recreated with message buttons, added messages now take pane zero, the first one shown.
    ASSERT_TRUE(w.statusBar->Create(CProgressStatusBar::ProgressControl | CProgressStatusBar::MessageButtons, 0, 0));
    auto* first = w.statusBar->AddMessage("první");
    w.statusBar->AddMessage("druhá");
    EXPECT_EQ(w.statusBar->GetPaneText(0), "první");
    w.statusBar->ShowNextMessage();
    EXPECT_EQ(w.statusBar->GetPaneText(0), "druhá");
    // Removing a message other than the one shown leaves the display unchanged.
    w.statusBar->RemoveMessage(first);
    EXPECT_EQ(w.statusBar->GetPaneText(0), "druhá");
    w.statusBar->RemoveAllMessages();
    // With no messages left, pane zero shows "Ready", not the text it held before the messages.
    EXPECT_EQ(w.statusBar->GetPaneText(0), "Ready");
}

TEST(StatusBarGuiTest, ServicesStopAtAGoneBarAndUninstall)
{
    auto w = std::make_unique<BarsWindow>();
    {
        kzev::BarServices bars(*w->statusBar, *w->infoBar);
        EXPECT_EQ(kzev::services().log, static_cast<kzev::ICalcLog*>(&bars));
        // The bars are destroyed while BarServices still lives. The two calls below must go
        // nowhere rather than reach them.
        w.reset();
        kzev::services().log->addLine("nikam");
        kzev::services().progress->setProgress(1, 2);
    }
    // After BarServices leaves scope, services() still offers a log.
    EXPECT_NE(kzev::services().log, nullptr);
}

// The frame's own bars carry the services while it lives.
TEST(StatusBarGuiTest, FrameBarsShowTheCalculation)
{
    // No BarServices is created here, and the frame's own bars receive the service calls below.
    CMainFrame frame;
    frame.resize(900, 600);
    frame.show();
    BarsWindow::settle();
    kzev::Services& s = kzev::services();
    s.log->clear();
    s.log->addLine("Výpočet ... ");
    s.log->addLine("Režim 1... ");
    s.progress->setGradient(0xFFC5AE, 0xFF0D80);
    s.progress->setProgress(0, 5);
    s.progress->setText("Čas výpočtu :00:00:03  - %d%%", 0x100);
    s.progress->setProgress(2, -1);
    BarsWindow::settle();

    CGradientProgressCtrl* progress = frame.progressStatusBar()->GetProgressCtrl();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->DisplayText(), "Čas výpočtu :00:00:03  - 40%");
    EXPECT_EQ(progress->geometry(), frame.progressStatusBar()->GetItemRect(0));
    // The log shows only the two lines written after clear(), each preceded by its break.
    EXPECT_EQ(frame.infoBar()->LogEdit()->toPlainText(), QString::fromUtf8("\nVýpočet ... \nRežim 1... "));
    if (const char* dir = std::getenv("KZEV_SCREENSHOT_DIR"))
        frame.progressStatusBar()->grab().save(QString::fromUtf8(dir) + QStringLiteral("/statusbar.png"));
}
