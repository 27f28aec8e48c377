// The catalogue sheet of a luminaire as the user reaches it: " Katalogový
// list " of the luminaire database dialog, enabled once a luminaire row is
// selected, opens the print preview of the one-page sheet; the same sheet
// printed into a PDF file carries the name, the description and the table.

#include "support/gui/ShippedDataProgram.h"
#include "support/gui/UserInput.h"
#include "support/gui/WhenShown.h"

#include "app/frame/CMainFrame.h"
#include "app/tree/CWorkspaceBar.h"
#include "catalogue/ui/CDatabaseTree.h"
#include "catalogue/ui/CLuminaireDatabaseDialog.h"
#include "grid/GridWidget.h"
#include "print/ui/SheetComposer.h"
#include "view/CKzevView.h"
#include "support/gui/PdfText.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

} // namespace

// Follows the user's path from the workspace bar's second tab, through a double click on the first
// maker of the first branch, to the dialog's sheet button. It checks the sheet in the preview and
// in a PDF printed while that preview is up.
TEST(CatalogueSheet, ButtonOfTheDatabaseDialogPreviewsTheSelectedLuminairesSheet)
{
    kzev::test::ShippedDataProgram program;
    // Returns false when the program cannot be brought up at the given size; the assertion then
    // ends the test.
    ASSERT_TRUE(program.start(1200, 800));
    const kzev::test::ShippedDataCopy& data = program.data();
    CMainFrame& frame = program.frame();

    auto* bar = qobject_cast<CWorkspaceBar*>(frame.workspaceBar());
    ASSERT_NE(bar, nullptr);
    QTabBar* tabs = bar->tabs()->tabBar();
    // Tab index 1 is clicked at the centre of its rectangle so that the database tree becomes the
    // visible page.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    CDatabaseTree& tree = *bar->databaseTree();
    // The first maker under the first top-level branch; it is null when that branch has no
    // children.
    QTreeWidgetItem* maker = tree.topLevelItem(0)->child(0);
    ASSERT_NE(maker, nullptr);
    // The branch is expanded before scrolling because a child of a collapsed branch has no visible
    // rectangle to click.
    tree.topLevelItem(0)->setExpanded(true);
    tree.scrollToItem(maker);
    const QPoint at = tree.visualItemRect(maker).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The single click selects the maker, and the double click at the same point opens the dialog.
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    CLuminaireDatabaseDialog* dialog = tree.openDialog();
    ASSERT_NE(dialog, nullptr);
    // The button is found by its object name, which is its id written as a number.
    auto* sheet = dialog->findChild<QPushButton*>(QString::number(CLuminaireDatabaseDialog::kCatalogueSheetButtonId));
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isEnabled()) << "no luminaire is selected yet";

    // The second luminaire's row clicked.
    CGridCtrl& grid = dialog->luminaireGrid()->grid();
    ASSERT_GE(grid.GetRowCount(), 3);
    // Column 1 is preferred and column 0 is the fallback when it is empty; this name must later
    // follow the title on the printed sheet.
    const std::string name = grid.GetItemText(2, 1).empty() ? grid.GetItemText(2, 0) : grid.GetItemText(2, 1);
    kzev::GridRect cell;
    ASSERT_TRUE(grid.GetCellRect(2, 1, cell));
    // The click goes to the cell's centre, (left + right) / 2 and (top + bottom) / 2, in the grid
    // viewport's coordinates.
    QTest::mouseClick(dialog->luminaireGrid()->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    ASSERT_TRUE(sheet->isEnabled());

    // The preview shows while the view prints the sheet; the same sheet goes into a PDF file.
    const fs::path shots = fs::path(KZEV_BINARY_DIR) / "screenshots";
    fs::create_directories(shots);
    const fs::path pdf = data.path() / "sheet.pdf";
    bool previewed = false;
    // The check of previewed after the click relies on this callback running before the click
    // returns.
    const kzev::test::WhenShown<QPrintPreviewDialog> previewing([&](QPrintPreviewDialog& shown) {
        auto* preview = &shown;
        previewed = true;
        kzev::test::saveShot(*preview, "catalogue_sheet_preview.png");
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        EXPECT_TRUE(frame.kzevView()->catalogueSheet());
        // The composer is a local of this callback, so the view is given it only for this print
        // and is reset to null before the callback ends.
        kzev::SheetComposer composer(*frame.kzevView(), {});
        frame.kzevView()->setPageComposer(&composer);
        EXPECT_TRUE(frame.kzevView()->printDocument(printer));
        frame.kzevView()->setPageComposer(nullptr);
        // Rejecting the preview closes it, which lets the click on the sheet button return.
        preview->reject();
    });
    QTest::mouseClick(sheet, Qt::LeftButton);
    EXPECT_TRUE(previewed);
    EXPECT_FALSE(frame.kzevView()->catalogueSheet()) << "the project prints again after the preview";

    const QString info = kzev::test::programOutput(QStringLiteral("pdfinfo"), { QString::fromStdString(pdf.string()) });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
    // The -layout option keeps the table's columns on their lines, and "-" sends the text to
    // standard output. The title pattern allows any run of spaces between the label and the name.
    const QString text = kzev::test::programOutput(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), QString::fromStdString(pdf.string()), QStringLiteral("-") });
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromStdString("KATALOGOVÝ LIST SVÍTIDLA: +" + name))))
        << text.toStdString();
    for (const char* wanted : { "IP20", "Účinnost", "Hodnoty svítivosti I [cd/klm] a L [cd/m2/klm]", "Úhel", "C0", "180" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted;
    // Renders the single page at 70 dpi into one PNG file named after the prefix; the result is
    // not checked.
    QProcess::execute(QStringLiteral("pdftoppm"), { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
        QStringLiteral("-singlefile"), QString::fromStdString(pdf.string()),
        QString::fromStdString((shots / "catalogue_sheet").string()) });

    // Closing the dialog ends the catalogue sheet for good.
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Lets the dialog's close be handled before the view's state is read.
    QApplication::processEvents();
    EXPECT_FALSE(frame.kzevView()->catalogueSheet());
}
