// Printing the samples: the report of the office (File › Export › Export do
// PDF clicked through the menus) and of the hall has the pages the counting
// pass predicted, the title, every room on the page its contents entry names,
// every area's summary line, and the page header on every page after the
// first; File › Print preview opens the preview of the same report.

#include "support/FakeServices.h"
#include "support/gui/PdfText.h"
#include "support/gui/SmallDisk.h"
#include "support/gui/UserInput.h"
#include "support/gui/WhenShown.h"
#include "data/DataFolder.h"

#include "app/bars/CGradientProgressCtrl.h"
#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/ShellOpen.h"
#include "app/bars/CProgressStatusBar.h"
#include "app/tree/CProjectTree.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "dialogs/rooms/RoomSheet.h"
#include "platform/Archive.h"
#include "platform/Codepage1250.h"
#include "platform/FileIo.h"
#include "platform/ProfileStore.h"
#include "platform/TextUtil.h"
#include "model/ResultSummary.h"
#include "print/ui/ReportPass.h"
#include "print/ui/SheetComposer.h"
#include "view/CKzevView.h"
#include "view/PlanView.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QToolBar>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

namespace {

constexpr int kExportPdf = 32941;
constexpr int kExportHtml = 32862;
constexpr int kPrintPreview = 57609;

/** Hands the counting to the report composer and keeps what it counted. */
class CountingComposer final : public kzev::IPageComposer {
public:
    explicit CountingComposer(kzev::SheetComposer& inner)
        : m_inner(inner)
    {
    }
    void prepareRoom(int roomIndex) override { m_inner.prepareRoom(roomIndex); }
    int ComposePage(kzev::IDrawSurface& surface, kzev::PrintInfo& info, int counting) override
    {
        const int pages = m_inner.ComposePage(surface, info, counting);
        if (counting == 1)
            counted = pages;
        return pages;
    }
    int counted = 0;

private:
    kzev::SheetComposer& m_inner;
};

using kzev::test::pdfPages;
using kzev::test::pdfText;
using kzev::test::savePage;

bool holds(const QString& text, const std::string& wanted) { return kzev::test::holdsWords(text, wanted); }


class PrintCommands : public ::testing::Test {
protected:
    /** Presses Ctrl+P in the main window; the print dialog that comes is answered so. */
    void printWithCtrlP(const std::function<void(QPrintDialog&)>& answer)
    {
        CMainFrame& frame = *m_app.frame();
        const kzev::test::WhenShown<QPrintDialog> answering(answer);
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(answering.done()) << "no print dialog came";
    }

    /** Opens a copy of the sample (in the folder when given) and calculates it, as the user would before printing. */
    void open(const char* sample, bool relative = false, const std::filesystem::path& into = {})
    {
        kzev::installProfileStore(std::make_unique<kzev::MemoryProfileStore>());
        if (!m_dataFolder.empty())
            kzev::profileStore().setString("Main", "PathData", m_dataFolder.string());
        m_folder = std::filesystem::path(KZEV_BINARY_DIR) / "print_commands_test";
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_project = (into.empty() ? m_folder : into) / sample;
        std::filesystem::copy_file(std::filesystem::path(KZEV_SOURCE_DIR) / "data" / sample, m_project);
        // As typed on the command line in the folder the program runs in, when relative.
        const std::filesystem::path named
            = relative ? m_project.lexically_relative(std::filesystem::current_path()) : m_project;
        ASSERT_TRUE(m_app.InitInstance({ "--nologo", QString::fromStdString(named.string()) }, false));
        CMainFrame& frame = *m_app.frame();
        kzev::theDocument()->m_saveBeforeCalc = 0;
        frame.resize(1200, 850);
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        for (std::size_t room = 0; room < kzev::theDocument()->m_rooms.size(); ++room) {
            selectRoom(static_cast<int>(room));
            ASSERT_TRUE(frame.sendCommand(32834));
            ASSERT_EQ(kzev::theDocument()->m_rooms.at(room).m_resultsValid, 1) << "room " << room;
        }
    }

    void selectRoom(int room);

    /**
     * File › Export › Export do PDF, or do HTML, into the named file of the test's folder; returns its path.
     * The name is typed until the dialog takes it: the dialog may select a file of the folder after the
     * name was typed, and Return would then write over that one.
     */
    std::filesystem::path exportAs(int command, const QString& name, const char* extension)
    {
        const std::filesystem::path file = m_folder / (name.toStdString() + extension);
        const QString wanted = name + QString::fromLatin1(extension);
        chooseThroughMenu<QFileDialog>(command, [&wanted, &name](QFileDialog& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!field)
                return;
            const bool taken = kzev::test::waitFor([&] {
                if (dialog.selectedFiles().value(0).endsWith(wanted))
                    return true;
                kzev::test::focusField(field);
                field->selectAll();
                QTest::keyClicks(field, name);
                return false;
            });
            EXPECT_TRUE(taken) << "the save dialog never took " << wanted.toStdString();
            if (taken)
                QTest::keyClick(field, Qt::Key_Return);
        });
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        return file;
    }

    /** Opens the project again as the first of the recent ones: File, then its item. */
    void openRecent()
    {
        m_app.AddToRecentFileList(m_project.string());
        // The recent items are made anew as the menu shows.
        ASSERT_NO_FATAL_FAILURE(kzev::test::clickShownMenuItem(*m_app.frame(), QStringLiteral("&Soubor"),
            QStringLiteral("&1 ") + QString::fromStdString(m_project.filename().string())));
        ASSERT_EQ(kzev::theDocument()->GetPathName(), m_project);
    }

    /** Clicks the command through the File menu; the answer runs when its dialog shows. */
    template <typename Dialog>
    void chooseThroughMenu(int command, const std::function<void(Dialog&)>& answer)
    {
        CMainFrame& frame = *m_app.frame();
        const kzev::test::WhenShown<Dialog> answering(answer);
        kzev::test::clickMenuItem(frame, frame.commandAction(command), QStringLiteral("&Soubor"));
        EXPECT_TRUE(answering.done()) << "no dialog came";
    }


    /** Prints the report into the file through the view's hooks and returns the pages the counting pass predicted. */
    int printCounted(const std::filesystem::path& pdf, kzev::SheetComposer*& keep)
    {
        CMainFrame& frame = *m_app.frame();
        CKzevDoc& doc = *kzev::theDocument();
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        m_sheet = std::make_unique<kzev::SheetComposer>(*frame.kzevView(),
            [&doc] { return CMainFrame::roomsInTreeOrder(nullptr, doc); });
        keep = m_sheet.get();
        CountingComposer spy(*m_sheet);
        frame.kzevView()->setPageComposer(&spy);
        const bool printed = frame.kzevView()->printDocument(printer);
        frame.kzevView()->setPageComposer(nullptr);
        return printed ? spy.counted : -1;
    }

    /** The report as a client receives it: counted pages, title, rooms where the contents say, summary lines, headers. */
    void checkReport(const std::filesystem::path& pdf, int counted, const kzev::SheetComposer& sheet)
    {
        const CKzevDoc& doc = *kzev::theDocument();
        const int pages = pdfPages(pdf);
        EXPECT_EQ(pages, counted);
        const QString text = pdfText(pdf);
        ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) read nothing";
        const char* title = doc.m_projectType == 2 ? "Výpočet umělého osvětlení dle ČSN 36 0400"
                                                   : "Výpočet umělého osvětlení dle ČSN EN 12464-1";
        EXPECT_TRUE(holds(pdfText(pdf, 1), title));
        EXPECT_FALSE(holds(pdfText(pdf, 1), "Stránka 1")) << "the title page has no header";
        for (int page = 2; page <= pages; ++page)
            EXPECT_TRUE(holds(pdfText(pdf, page), "Stránka " + std::to_string(page))) << "page " << page;

        // Every contents entry: listed on the contents page, and its title on the page it names.
        const QString contents = pdfText(pdf, 2);
        EXPECT_TRUE(holds(contents, "Obsah"));
        ASSERT_EQ(sheet.contentsTitles().size(), sheet.contentsPages().size());
        for (std::size_t k = 0; k < sheet.contentsTitles().size(); ++k) {
            const std::string& title = sheet.contentsTitles()[k];
            const int page = sheet.contentsPages()[k];
            EXPECT_TRUE(holds(contents, title + " " + std::to_string(page))) << title;
            EXPECT_TRUE(holds(pdfText(pdf, page), title)) << title << " on page " << page;
        }
        std::size_t rooms = 0;
        for (const CRoom& room : doc.m_rooms) {
            EXPECT_TRUE(holds(text, room.m_name)) << room.m_name;
            ++rooms;
            for (const CWorkSystem& area : room.m_workSystems) {
                if (area.m_excluded == 1 && room.m_modes.size() <= 1)
                    continue;
                const std::string line
                    = kzev::resultSummaryLine(kzev::AreaResults::of(room, area).value(), doc.m_projectType);
                EXPECT_FALSE(line.empty()) << area.m_name << " was calculated";
                EXPECT_TRUE(holds(text, line)) << line;
                // The mean of the table is the calculation's own figure.
                EXPECT_TRUE(holds(text, kzev::formatC("Střední hodnota %8.1lf", kzev::storedSummaryFigures(area).mean)))
                    << area.m_name;
            }
        }
        EXPECT_GE(sheet.contentsTitles().size(), rooms) << "every room has its entry";
    }

    kzev::test::FakeServices m_services;
    CKzevApp m_app;
    std::unique_ptr<kzev::SheetComposer> m_sheet;
    std::filesystem::path m_folder;
    std::filesystem::path m_project;
    /** The data folder the program is started over; none: the one it finds. */
    std::filesystem::path m_dataFolder;
};

void PrintCommands::selectRoom(int room)
{
    CProjectTree* tree = m_app.frame()->projectTree();
    ASSERT_NE(tree, nullptr);
    // A click on the selected item would start renaming it.
    if (tree->selectedRoom() == room)
        return;
    QTreeWidgetItem* item = tree->roomItem(room);
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    const QRect box = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    ASSERT_EQ(tree->selectedRoom(), room);
}

TEST_F(PrintCommands, PdfExportOfTheOfficeHoldsTheCountedPagesRoomsAndSummaryLines)
{
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv"));
    CKzevDoc& doc = *kzev::theDocument();
    kzev::SheetComposer* sheet = nullptr;
    const int counted = printCounted(m_folder / "counted.pdf", sheet);
    ASSERT_GE(counted, 4); // title page, contents with the legend, the room, its plans

    // The user's way: File › Export › Export do PDF, a name typed without extension.
    doc.SetModifiedFlag(false);
    ASSERT_NO_FATAL_FAILURE(chooseThroughMenu<QFileDialog>(kExportPdf, [](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("zprava"));
        QTest::keyClick(name, Qt::Key_Return);
    }));
    const std::filesystem::path pdf = m_folder / "zprava.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_FALSE(doc.IsModified()) << "printing changes nothing the user would save";
    checkReport(pdf, counted, *sheet);
    const QString text = pdfText(pdf);
    for (const char* wanted : { "Použitá svítidla", "Udržovací činitel", "Rozmístění výpočetních bodů",
             "Rozmístění svítidel", "Rovnoměrnost Emin/Em", "Rovnoměrnost Emin/Emax" })
        EXPECT_TRUE(holds(text, wanted)) << wanted;
    EXPECT_FALSE(text.contains(QStringLiteral("nan"))) << "no figure prints as not a number";
    // The office's views were never named: its plan pages are titled by what they show.
    EXPECT_FALSE(holds(text, "Pojmenovaný pohled")) << "a default view name is no title";
    EXPECT_TRUE(holds(text, "Udržovaná osvětlenost v kontrolních bodech"));
    savePage(pdf, sheet->contentsPages().back(), "print_office_room");
    savePage(pdf, counted, "print_office_plan");
    savePage(pdf, 2, "print_office_contents");
}

TEST_F(PrintCommands, PrintWithoutAPrinterProposesTheProjectsPdfAndWritesTheReport)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the dialog prints to it, not into a file";
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv"));
    const std::filesystem::path pdf = m_folder / "Vzor-kancelar.pdf";
    QString proposed;
    ASSERT_NO_FATAL_FAILURE(chooseThroughMenu<QPrintDialog>(57607, [&proposed](QPrintDialog& dialog) {
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            if (edit->isVisible() && edit->text().endsWith(QStringLiteral(".pdf")))
                proposed = edit->text();
        }
        kzev::test::saveShot(dialog, "print_dialog.png");
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            kzev::test::clickButton(buttons->button(QDialogButtonBox::Ok));
    }));
    // Beside the project, named after it, rather than a bare folder.
    EXPECT_EQ(proposed.toStdString(), pdf.string());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GE(pdfPages(pdf), 4);
    EXPECT_TRUE(holds(pdfText(pdf, 1), "Výpočet umělého osvětlení dle ČSN EN 12464-1"));
}

/** Works in the folder for as long as it lives, as a program started there does. */
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : m_before(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_before); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path m_before;
};

TEST_F(PrintCommands, CtrlPWithoutAPrinterWritesThePdfOfAProjectOpenedByARelativePathAndAFailedPrintSaysSo)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the dialog prints to it, not into a file";
    // `kzev print_commands_test/Vzor-kancelar.kzv` typed in the build folder.
    const WorkingFolder working(KZEV_BINARY_DIR);
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv", true));
    const std::filesystem::path pdf = m_folder / "Vzor-kancelar.pdf";
    const auto clickPrint = [](QPrintDialog& dialog) {
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            kzev::test::clickButton(buttons->button(QDialogButtonBox::Ok));
    };
    ASSERT_NO_FATAL_FAILURE(printWithCtrlP(clickPrint));
    ASSERT_TRUE(std::filesystem::exists(pdf)) << "the report's PDF beside the project";
    EXPECT_GE(pdfPages(pdf), 4);
    EXPECT_TRUE(holds(pdfText(pdf, 1), "Výpočet umělého osvětlení dle ČSN EN 12464-1"));
    EXPECT_TRUE(m_services.messageBox.shown.empty());

    // The file the dialog agreed to overwrite turns into a folder before the pages come: the print fails, and says so.
    ASSERT_NO_FATAL_FAILURE(printWithCtrlP([&](QPrintDialog& dialog) {
        const kzev::test::WhenShown<QMessageBox> overwrite([&](QMessageBox& question) {
            std::filesystem::remove(pdf);
            std::filesystem::create_directory(pdf);
            kzev::test::answer(question, QMessageBox::Yes);
        });
        clickPrint(dialog);
        EXPECT_TRUE(overwrite.done()) << "the dialog asked nothing before writing over the report";
    }));
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    // A folder at the name: the file cannot be opened for writing.
    EXPECT_TRUE(m_services.messageBox.shown.front().text.starts_with(
        "Nelze otevřít soubor " + pdf.string() + " pro zápis ! (existuje složka ?)"))
        << m_services.messageBox.shown.front().text;
    EXPECT_EQ(kzev::theDocument()->m_calcRunning, 0) << "the project is free again";
}

using kzev::test::bytesOf;
using kzev::test::SmallDisk;

TEST_F(PrintCommands, CtrlPOntoADiskThatFillsSaysSoAndLeavesTheOlderPdfWhole)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the dialog prints to it, not into a file";
    // The office (43 KB) and an older report of 8 KB on a 64 KiB disk: the new report does not fit.
    const std::filesystem::path disk = std::filesystem::path(KZEV_BINARY_DIR) / "print_full_disk";
    const SmallDisk small(disk, "64k");
    if (!small.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (mounting needs root)";
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv", false, disk));
    const std::filesystem::path pdf = disk / "Vzor-kancelar.pdf";
    {
        std::ofstream older(pdf, std::ios::binary);
        older << "%PDF-1.4\n% the report printed last week\n" << std::string(8000, 'x') << "\n%%EOF\n";
    }
    const std::vector<char> before = bytesOf(pdf);
    CMainFrame& frame = *m_app.frame();
    {
        const kzev::test::WhenShown<QPrintDialog> answering([](QPrintDialog& dialog) {
            const kzev::test::WhenShown<QMessageBox> overwrite(
                [](QMessageBox& question) { kzev::test::answer(question, QMessageBox::Yes); });
            if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
                kzev::test::clickButton(buttons->button(QDialogButtonBox::Ok));
        });
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(answering.done()) << "no print dialog came";
    }
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u) << "the failed print says nothing";
    // The file opened and the disk filled: a write that failed, and why, not a file that cannot be opened.
    EXPECT_EQ(m_services.messageBox.shown.front().text,
        "Soubor " + pdf.string() + " se nepodařilo zapsat !\nNa disku není dost volného místa.");
    EXPECT_TRUE(bytesOf(pdf) == before) << "the older report was cut: " << bytesOf(pdf).size() << " bytes left";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(disk))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string> { "Vzor-kancelar.kzv", "Vzor-kancelar.pdf" })) << "a temporary file stays";
    EXPECT_EQ(kzev::theDocument()->m_calcRunning, 0) << "the project is free again";
}

TEST_F(PrintCommands, PrintDialogKnowsTheLastPageAndPrintsOnlyTheChosenRange)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the dialog prints to it, not into a file";
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv"));
    kzev::SheetComposer* sheet = nullptr;
    const int counted = printCounted(m_folder / "whole.pdf", sheet);
    ASSERT_GE(counted, 4);
    const std::filesystem::path pdf = m_folder / "Vzor-kancelar.pdf";
    int offered = 0;
    ASSERT_NO_FATAL_FAILURE(chooseThroughMenu<QPrintDialog>(57607, [&offered](QPrintDialog& dialog) {
        auto* range = dialog.findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = dialog.findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = dialog.findChild<QSpinBox*>(QStringLiteral("to"));
        if (!range || !from || !to)
            return;
        offered = to->maximum();
        // "Strany od 2 do 3", typed as a person would.
        QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(6, range->height() / 2));
        for (const auto& [box, page] : { std::pair { from, "2" }, std::pair { to, "3" } }) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromLatin1(page));
            QTest::keyClick(box, Qt::Key_Tab);
        }
        kzev::test::saveShot(dialog, "print_dialog_range.png");
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            kzev::test::clickButton(buttons->button(QDialogButtonBox::Ok));
    }));
    EXPECT_EQ(offered, counted) << "the dialog's range ends at the report's last page";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    ASSERT_EQ(pdfPages(pdf), 2);
    EXPECT_TRUE(holds(pdfText(pdf, 1), "Stránka 2"));
    EXPECT_TRUE(holds(pdfText(pdf, 1), "Obsah")) << "page 2 of the report is its contents";
    EXPECT_TRUE(holds(pdfText(pdf, 2), "Stránka 3"));
    EXPECT_EQ(pdfText(pdf, 2), pdfText(m_folder / "whole.pdf", 3)) << "the page prints as in the whole report";
}

/** Lets window events through like the program's own pump; watches each time, and does the deed once its moment has come. */
class MomentPump final : public kzev::IMessagePump {
public:
    void pump() override
    {
        QCoreApplication::processEvents();
        if (watch)
            watch();
        if (deed && moment && moment()) {
            const std::function<void()> once = std::move(deed);
            deed = nullptr;
            once();
            QCoreApplication::processEvents();
        }
    }
    std::function<void()> watch;
    std::function<bool()> moment;
    std::function<void()> deed;
};

TEST_F(PrintCommands, PdfExportCountsItsPagesOnTheProgressBarAndTheStopButtonEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv"));
    CMainFrame& frame = *m_app.frame();
    kzev::SheetComposer* sheet = nullptr;
    const int counted = printCounted(m_folder / "counted.pdf", sheet);
    ASSERT_GE(counted, 4);
    MomentPump pump;
    const kzev::ScopedServices scope(kzev::Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });
    CGradientProgressCtrl& bar = *frame.progressStatusBar()->GetProgressCtrl();
    QWidget* stop = frame.toolBar(187)->widgetForAction(frame.commandAction(32852));
    ASSERT_NE(stop, nullptr);
    const auto exportAs = [&](const char* name) {
        chooseThroughMenu<QFileDialog>(kExportPdf, [name](QFileDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return;
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(name));
            QTest::keyClick(edit, Qt::Key_Return);
        });
    };

    // The bar goes through the pages while the window answers, and is gone afterwards.
    int shownPages = 0;
    bool stopOffered = false;
    pump.watch = [&] {
        if (bar.isVisible())
            shownPages = std::max(shownPages, bar.GetPos());
        stopOffered = stopOffered || stop->isEnabled();
    };
    ASSERT_NO_FATAL_FAILURE(exportAs("cela"));
    EXPECT_EQ(shownPages, counted);
    EXPECT_TRUE(stopOffered) << "the stop button is there while the pages are drawn";
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(pdfPages(m_folder / "cela.pdf"), counted);

    // The stop button, clicked after the second page, ends the export and leaves no half report.
    pump.watch = nullptr;
    pump.moment = [&] { return bar.isVisible() && bar.GetPos() >= 2; };
    pump.deed = [&] {
        kzev::test::saveShot(frame, "print_progress.png");
        QTest::mouseClick(stop, Qt::LeftButton);
    };
    ASSERT_NO_FATAL_FAILURE(exportAs("zastavena"));
    EXPECT_FALSE(pump.deed) << "the moment came";
    EXPECT_FALSE(std::filesystem::exists(m_folder / "zastavena.pdf"));
    EXPECT_TRUE(m_services.messageBox.shown.empty());
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(kzev::theDocument()->m_calcRunning, 0) << "the project is free again";
    frame.updateToolbarCommands();
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(frame.commandAction(kExportPdf)->isEnabled());
}

TEST_F(PrintCommands, CtrlPOnALargeGridPrintsTheChosenPagesAsInTheWholeReportAndItsStopEndsThePrint)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the dialog prints to it, not into a file";
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv"));
    CMainFrame& frame = *m_app.frame();
    CKzevDoc& doc = *kzev::theDocument();
    // The office's first area as a fine grid of 120 x 160 points over the same floor, its values printed.
    CWorkSystem& area = doc.m_rooms.front().m_workSystems.front();
    area.m_step1 = (static_cast<double>(area.m_count1) / 120.0) * area.m_step1;
    area.m_step2 = (static_cast<double>(area.m_count2) / 160.0) * area.m_step2;
    area.m_count1 = 120;
    area.m_count2 = 160;
    area.m_points = kzev::emptyGrid(120 * 160);
    doc.m_rooms.front().m_resultsValid = 0;
    doc.m_printPointTabs = 1;
    ASSERT_TRUE(frame.sendCommand(32834));
    ASSERT_EQ(doc.m_rooms.front().m_resultsValid, 1);
    kzev::SheetComposer* sheet = nullptr;
    const int counted = printCounted(m_folder / "whole.pdf", sheet);
    ASSERT_GE(counted, 40) << "the grid takes many pages";
    const int chosen = counted / 2;

    const std::filesystem::path pdf = m_folder / "Vzor-kancelar.pdf";
    const auto clickPrint = [](QPrintDialog& dialog) {
        // Printing over the report printed before is agreed to.
        const kzev::test::WhenShown<QMessageBox> overwrite(
            [](QMessageBox& question) { kzev::test::answer(question, QMessageBox::Yes); });
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            kzev::test::clickButton(buttons->button(QDialogButtonBox::Ok));
    };

    // Three pages from the middle of the grid, typed into the dialog's range.
    int offered = 0;
    ASSERT_NO_FATAL_FAILURE(printWithCtrlP([&](QPrintDialog& dialog) {
        auto* range = dialog.findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = dialog.findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = dialog.findChild<QSpinBox*>(QStringLiteral("to"));
        if (!range || !from || !to)
            return;
        offered = to->maximum();
        QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(6, range->height() / 2));
        for (const auto& [box, page] : { std::pair { from, chosen }, std::pair { to, chosen + 2 } }) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::number(page));
            QTest::keyClick(box, Qt::Key_Tab);
        }
        clickPrint(dialog);
    }));
    EXPECT_EQ(offered, counted) << "the pages were counted before the dialog";
    ASSERT_EQ(pdfPages(pdf), 3);
    for (int k = 0; k < 3; ++k) {
        const QString page = pdfText(pdf, k + 1);
        EXPECT_TRUE(holds(page, "Stránka " + std::to_string(chosen + k)));
        EXPECT_EQ(page, pdfText(m_folder / "whole.pdf", chosen + k)) << "page " << chosen + k << " prints as in the whole report";
    }
    const std::vector<char> printed = kzev::test::bytesOf(pdf);

    // The whole report again, stopped by the stop button after its second page: nothing more is drawn
    // and the report printed before stays as it was.
    MomentPump pump;
    const kzev::ScopedServices scope(kzev::Services { nullptr, nullptr, nullptr, &pump, nullptr, nullptr });
    CGradientProgressCtrl& bar = *frame.progressStatusBar()->GetProgressCtrl();
    QWidget* stop = frame.toolBar(187)->widgetForAction(frame.commandAction(32852));
    ASSERT_NE(stop, nullptr);
    int shownPages = 0;
    pump.watch = [&] {
        if (bar.isVisible())
            shownPages = std::max(shownPages, bar.GetPos());
    };
    pump.moment = [&] { return bar.isVisible() && bar.GetPos() >= 2; };
    pump.deed = [&] { QTest::mouseClick(stop, Qt::LeftButton); };
    ASSERT_NO_FATAL_FAILURE(printWithCtrlP(clickPrint));
    EXPECT_FALSE(pump.deed) << "the moment came";
    EXPECT_LE(shownPages, 3) << "the print went on after the stop";
    EXPECT_TRUE(kzev::test::bytesOf(pdf) == printed) << "the stopped print wrote over the report";
    EXPECT_TRUE(m_services.messageBox.shown.empty());
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(doc.m_calcRunning, 0) << "the project is free again";
}

TEST_F(PrintCommands, ReportOfTheHallHoldsTheCountedPagesRoomsAndSummaryLines)
{
    ASSERT_NO_FATAL_FAILURE(open("Vzor-hala.kzv"));
    kzev::SheetComposer* sheet = nullptr;
    const std::filesystem::path pdf = m_folder / "hala.pdf";
    const int counted = printCounted(pdf, sheet);
    ASSERT_GE(counted, 4);
    checkReport(pdf, counted, *sheet);
    savePage(pdf, counted, "print_hall_plan");
}

TEST_F(PrintCommands, ReportOfTheRoadHoldsItsLaneWidthAndLuminanceLines)
{
    ASSERT_NO_FATAL_FAILURE(open("Vzor-silnice.kzv"));
    ASSERT_EQ(kzev::theDocument()->m_projectType, 2);
    kzev::SheetComposer* sheet = nullptr;
    const std::filesystem::path pdf = m_folder / "silnice.pdf";
    const int counted = printCounted(pdf, sheet);
    ASSERT_GE(counted, 4);
    checkReport(pdf, counted, *sheet);
    const CRoom& road = kzev::theDocument()->m_rooms.front();
    ASSERT_FALSE(road.m_workSystems.empty());
    // A lane is three point spacings across the first field.
    const double lane = 3.0 * road.m_workSystems.front().m_step2.Length();
    EXPECT_TRUE(holds(pdfText(pdf), kzev::formatC("Šířka pruhu %1.0lf mm", lane * 1000.0))) << lane;
    EXPECT_TRUE(holds(pdfText(pdf), "Jas vozovky v kontrolních bodech"));
    // The lanes, whose threshold increment nothing computes, print a dash in its place, never 0.0.
    EXPECT_TRUE(holds(pdfText(pdf), "TIMax: \u2013 Z:"));
    EXPECT_FALSE(holds(pdfText(pdf), "TIMax: 0.0"));
    savePage(pdf, sheet->contentsPages().back(), "print_road_room");

    // Each field's plan shows the field, not the whole road, at a round scale its title names.
    const QRegularExpression scaled(QRegularExpression::escape(QString::fromStdString(kzev::reportRoomLabel(road)))
        + QStringLiteral(", 1:(\\d+)"));
    std::size_t fieldPlans = 0;
    for (int page = 1; page <= counted; ++page) {
        const QRegularExpressionMatch match = scaled.match(pdfText(pdf, page));
        if (!match.hasMatch())
            continue;
        const int scale = match.captured(1).toInt();
        EXPECT_EQ(kzev::roundScaleAtLeast(scale), scale) << "page " << page;
        if (++fieldPlans == 1)
            savePage(pdf, page, "print_road_field_plan");
    }
    std::size_t fields = 0;
    for (const CWorkSystem& area : road.m_workSystems)
        fields += area.m_viewSettings.m_print == 1;
    EXPECT_GE(fieldPlans, fields);
}

TEST_F(PrintCommands, PrintWithoutColoursDrawsThePlanBlack)
{
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv"));
    // The office's plan has red isolines and coloured extreme values: none is left without colours.
    for (const int colour : { 1, 0 }) {
        kzev::theDocument()->m_printColor = colour;
        kzev::SheetComposer* sheet = nullptr;
        const std::filesystem::path pdf = m_folder / "barvy.pdf";
        const int pages = printCounted(pdf, sheet);
        ASSERT_GE(pages, 1);
        const std::filesystem::path png = m_folder / "plan";
        QProcess::execute(QStringLiteral("pdftoppm"), { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
            QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(pages), QStringLiteral("-l"),
            QString::number(pages), QString::fromStdString(pdf.string()), QString::fromStdString(png.string()) });
        const QImage page(QString::fromStdString(png.string() + ".png"));
        ASSERT_FALSE(page.isNull());
        int coloured = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                coloured += std::max({ c.red(), c.green(), c.blue() }) - std::min({ c.red(), c.green(), c.blue() }) > 80;
            }
        }
        if (colour == 1)
            EXPECT_GT(coloured, 0);
        else
            EXPECT_EQ(coloured, 0);
    }
}

TEST_F(PrintCommands, PrintPreviewOpensFromTheFileMenu)
{
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv"));
    bool shown = false;
    ASSERT_NO_FATAL_FAILURE(chooseThroughMenu<QPrintPreviewDialog>(kPrintPreview, [&](QPrintPreviewDialog& dialog) {
        shown = true;
        QTest::qWait(300);
        kzev::test::saveShot(dialog, "print_preview.png");
        dialog.reject();
    }));
    EXPECT_TRUE(shown);
}

} // namespace

namespace {

/** The HTML report's text in UTF-8, its tags taken out and white space made single spaces. */
QString htmlText(const std::filesystem::path& file)
{
    const std::vector<std::uint8_t> bytes = kzev::readWholeFile(file);
    const QString text = QString::fromStdString(kzev::cp1250ToUtf8(std::string(bytes.begin(), bytes.end())));
    return kzev::test::flatText(QString(text).replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" ")));
}

} // namespace

TEST_F(PrintCommands, AReopenedOfficePrintsTheReflectanceReductionItsFiguresWereComputedWith)
{
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv"));
    CMainFrame& frame = *m_app.frame();
    // The desktop is not asked to show the reports.
    struct QuietDesktop {
        kzev::ShellOpenFunction kept = std::exchange(kzev::shellOpen(),
            [](const std::filesystem::path&) { return kzev::ShellOpenResult { true, {}, false }; });
        ~QuietDesktop() { kzev::shellOpen() = kept; }
    } quiet;
    const CRoom& office = kzev::theDocument()->m_rooms.at(0);
    ASSERT_EQ(office.m_maintenanceFactorMode, 1);
    ASSERT_EQ(office.m_cleanlinessClass, 2);
    ASSERT_EQ(office.m_surfaceRenewalInterval, 36);
    // A clean room's line of the data folder's maintenance table: P 0.90, T 18 months, renewed every 36 months.
    const std::string reduction
        = "Snížení odraznosti znečištěním " + kzev::formatC("%1.3lf", 0.90 + 0.10 * std::exp(-36.0 / 18.0));
    ASSERT_EQ(reduction, "Snížení odraznosti znečištěním 0.914");

    const std::filesystem::path pdfRun = exportAs(kExportPdf, QStringLiteral("vypocet"), ".pdf");
    const std::filesystem::path htmlRun = exportAs(kExportHtml, QStringLiteral("vypocet"), ".htm");
    kzev::test::clickMenuItem(frame, QStringLiteral("&Uložit"));
    ASSERT_FALSE(kzev::theDocument()->IsModified());
    // Opened again from the list of recent files, and printed without a run.
    ASSERT_NO_FATAL_FAILURE(openRecent());
    ASSERT_EQ(kzev::theDocument()->m_rooms.size(), 1u);
    EXPECT_EQ(kzev::theDocument()->m_rooms[0].m_resultsValid, 1) << "the file keeps the figures";
    const std::filesystem::path pdfOpened = exportAs(kExportPdf, QStringLiteral("otevreno"), ".pdf");
    const std::filesystem::path htmlOpened = exportAs(kExportHtml, QStringLiteral("otevreno"), ".htm");

    const auto expectAlike = [&reduction](const QString& afterRun, const QString& afterOpen, const char* what) {
        ASSERT_FALSE(afterRun.isEmpty()) << what;
        EXPECT_TRUE(holds(afterRun, reduction)) << what << " after the run";
        EXPECT_TRUE(holds(afterOpen, reduction)) << what << " opened again";
        EXPECT_FALSE(holds(afterOpen, "Snížení odraznosti znečištěním 0.800")) << what;
        // Every row printed after the run is printed alike by the project opened again.
        EXPECT_EQ(afterRun.toStdString(), afterOpen.toStdString()) << what;
    };
    expectAlike(pdfText(pdfRun), pdfText(pdfOpened), "the PDF");
    expectAlike(htmlText(htmlRun), htmlText(htmlOpened), "the HTML report");
}

namespace {

/** The desktop is not asked to show the reports. */
struct QuietDesktop {
    kzev::ShellOpenFunction kept = std::exchange(kzev::shellOpen(),
        [](const std::filesystem::path&) { return kzev::ShellOpenResult { true, {}, false }; });
    QuietDesktop() = default;
    QuietDesktop(const QuietDesktop&) = delete;
    QuietDesktop& operator=(const QuietDesktop&) = delete;
    ~QuietDesktop() { kzev::shellOpen() = kept; }
};

/** The room as its file keeps it. */
std::vector<std::uint8_t> storedRoom(CRoom room)
{
    kzev::Archive ar = kzev::Archive::forStoring();
    room.Serialize(ar);
    return ar.takeBytes();
}

const char* const kReduction = "Snížení odraznosti znečištěním";

/** The maintenance factor and reflectance reduction a report prints, in their order (the PDF's rows, the HTML's cells). */
QStringList maintenanceRows(const QString& text)
{
    static const QRegularExpression rows(QStringLiteral("(Udržovací činitel přímé složky|Snížení odraznosti "
                                                        "znečištěním)[^0-9\u2013]{0,80}?([0-9]\\.[0-9]{3}|\u2013)"));
    QStringList found;
    for (auto match = rows.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch row = match.next();
        found << row.captured(1) + QStringLiteral(" ") + row.captured(2);
    }
    return found;
}

} // namespace

TEST_F(PrintCommands, ATableChangedWithoutARunLeavesNoFigurePrintedBesideAReductionOfAnotherTable)
{
    // The program started over a data folder of the test's own, whose table the test changes.
    m_dataFolder = std::filesystem::path(KZEV_BINARY_DIR) / "print_commands_data";
    std::filesystem::remove_all(m_dataFolder);
    std::filesystem::create_directories(m_dataFolder);
    kzev::test::copyDataFolder(kzev::test::shippedData(), m_dataFolder);
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv"));
    const QuietDesktop quiet;
    // Saved and opened again: the file cannot say what its run read, and the table is changed after the opening.
    kzev::test::clickMenuItem(*m_app.frame(), QStringLiteral("&Uložit"));
    ASSERT_NO_FATAL_FAILURE(openRecent());
    const CRoom& office = kzev::theDocument()->m_rooms.at(0);
    ASSERT_EQ(office.m_resultsValid, 1);
    ASSERT_EQ(office.m_cleanlinessClass, 2);
    const std::string mean
        = kzev::formatC("Střední hodnota %8.1lf", kzev::storedSummaryFigures(office.m_workSystems.at(0)).mean);
    ASSERT_TRUE(holds(pdfText(exportAs(kExportPdf, QStringLiteral("vypocet"), ".pdf")), mean));

    // The clean class's residual share 0.90 made 0.50: a run would soil the surfaces by 0.5 + 0.5 e^-2 = 0.568.
    const std::filesystem::path table = m_dataFolder / "ZEV_Z.dat";
    std::vector<std::uint8_t> bytes = kzev::readWholeFile(table);
    std::string text(bytes.begin(), bytes.end());
    const std::size_t at = text.find("\n2,0.90,18.0");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 13, "\n2,0.50,18.0");
    std::ofstream(table, std::ios::binary | std::ios::trunc) << text;

    const QString pdf = pdfText(exportAs(kExportPdf, QStringLiteral("zmena"), ".pdf"));
    const QString html = htmlText(exportAs(kExportHtml, QStringLiteral("zmena"), ".htm"));
    ASSERT_FALSE(pdf.isEmpty());
    for (const QString& report : { pdf, html }) {
        EXPECT_FALSE(holds(report, std::string(kReduction) + " 0.568"));
        EXPECT_TRUE(holds(report, std::string(kReduction) + " 0.914")) << "the run's own reduction";
    }
    EXPECT_FALSE(holds(pdf, mean)) << "figures of the table that is gone";
    EXPECT_FALSE(kzev::roomFiguresCurrent(office));
}

TEST_F(PrintCommands, ReportsAfterACleanlinessClassChangedPrintOneFactorAndReductionAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(open("Vzor-kancelar.kzv"));
    const QuietDesktop quiet;
    CKzevDoc& doc = *kzev::theDocument();
    // "Údržba" › "4 špinavé" in the room sheet, taken with OK, and no run.
    kzev::RoomSheet sheet(doc, 0);
    ASSERT_TRUE(sheet.valid());
    sheet.values.cleanliness = 3;
    ASSERT_EQ(sheet.ok([] { return false; }), kzev::RoomSheet::Result::Accepted);
    const std::vector<std::uint8_t> before = storedRoom(doc.m_rooms.at(0));
    doc.SetModifiedFlag(false);

    const QString first = pdfText(exportAs(kExportPdf, QStringLiteral("prvni"), ".pdf"));
    const QString html = htmlText(exportAs(kExportHtml, QStringLiteral("zprava"), ".htm"));
    const QString second = pdfText(exportAs(kExportPdf, QStringLiteral("druha"), ".pdf"));

    const QStringList rows = maintenanceRows(first);
    ASSERT_EQ(rows.size(), 2) << rows.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(maintenanceRows(html), rows);
    EXPECT_EQ(maintenanceRows(second), rows);
    // The factor and reduction of the figures shown, or no figure shown.
    const CRoom& office = doc.m_rooms.at(0);
    ASSERT_EQ(office.m_lampSystems.size(), 1u);
    if (kzev::roomFiguresCurrent(office)) {
        EXPECT_EQ(rows.at(0).toStdString(),
            kzev::formatC("Udržovací činitel přímé složky %1.3lf", office.m_lampSystems.at(0).m_maintenanceFactor));
        EXPECT_EQ(rows.at(1).toStdString(), kzev::formatC("%s %1.3lf", kReduction, office.m_reflectanceReductionInUse));
    }
    EXPECT_EQ(storedRoom(office), before) << "a report wrote into the project";
    EXPECT_FALSE(doc.IsModified());
}
