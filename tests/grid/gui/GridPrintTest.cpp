/*
 * Prints grids into PDF files with printGrid and the grid's printing calls, then reads the files
 * back with the pdftotext tool to check that each cell appears once, that every page carries the
 * title, the headings and its page number, and that a row taller than a page gets pages of its
 * own. The last test runs the print command of the right-click menu through the Qt print dialog
 * onto a small mounted disk. It checks the message shown, the older PDF left byte for byte as it
 * was and that no temporary file remains. Without pdftotext the first test fails with a message;
 * with a printer installed or no tmpfs mountable the last test is skipped.
 */
#include "grid/GridPrinting.h"
#include "grid/GridWidget.h"
#include "support/FakeServices.h"
#include "support/gui/SmallDisk.h"
#include "support/gui/UserInput.h"
#include "support/gui/WhenShown.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace kzev;

namespace {

/** The text of a PDF file as pdftotext reads it; empty when it can't be read. */
QString pdfText(const QString& path)
{
    QProcess process;
    // With -layout the output keeps the page layout, and "-" sends it to standard output; each
    // page ends with a form feed, which the tests count.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A timeout after 30 s, a failed start or a non-zero exit all give an empty string.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::string cellText(int row, int col)
{
    char text[16];
    // Row 7, column 3 gives "R007C3"; rows stay three digits up to 999, so the text fits the 16
    // bytes and is unique for each cell.
    std::snprintf(text, sizeof text, "R%03dC%d", row, col);
    return text;
}

} // namespace

TEST(GridPrint, PdfOfA200RowGridHoldsEveryCellOnce)
{
    QWidget dialog;
    dialog.setWindowTitle(QStringLiteral("Souřadnice svítidel"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* widget = new GridWidget(&dialog);
    layout->addWidget(widget);
    CGridCtrl& grid = widget->grid();
    grid.SetRowCount(201);
    grid.SetColumnCount(5);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetItemText(0, 0, "Č.");
    for (int col = 1; col < 5; ++col)
        grid.SetItemText(0, col, "Sloupec " + std::to_string(col));
    for (int row = 1; row < 201; ++row) {
        grid.SetItemText(row, 0, std::to_string(row));
        for (int col = 1; col < 5; ++col)
            grid.SetItemText(row, col, cellText(row, col));
    }
    // Sized to their texts so no cell token is cut off in the print.
    grid.AutoSizeColumns();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = QDir::current().filePath(QStringLiteral("grid200.pdf"));
    printer.setOutputFileName(path);
    ASSERT_TRUE(printGrid(grid, printer));

    const QString text = pdfText(path);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) could not read " << path.toStdString();
    std::map<std::string, int> seen;
    const QRegularExpression token(QStringLiteral("R\\d{3}C\\d"));
    for (auto it = token.globalMatch(text); it.hasNext();)
        ++seen[it.next().captured().toStdString()];
    // Looking up a missing token with operator[] inserts a zero, so these lookups also give seen
    // an entry for each of the 200 x 4 expected cells.
    for (int row = 1; row < 201; ++row)
        for (int col = 1; col < 5; ++col)
            EXPECT_EQ(seen[cellText(row, col)], 1) << cellText(row, col);
    // Exactly 800 entries means no token outside the expected cells was printed.
    EXPECT_EQ(seen.size(), 800u);

    // Several pages, each with the dialog's title, the headings and its page number.
    const int pages = static_cast<int>(text.count(QChar('\f')));
    EXPECT_GT(pages, 1);
    // The window title set above must appear once on each page, like the last heading.
    EXPECT_EQ(text.count(QStringLiteral("Souřadnice svítidel")), pages);
    EXPECT_EQ(text.count(QStringLiteral("Sloupec 4")), pages);
    EXPECT_TRUE(text.contains(QStringLiteral("Page 2 of %1").arg(pages)));
}

TEST(GridPrint, RowTallerThanAPageIsPrintedOverPagesOfItsOwn)
{
    QWidget dialog;
    auto* widget = new GridWidget(&dialog);
    CGridCtrl& grid = widget->grid();
    grid.SetRowCount(4);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    grid.SetItemText(1, 1, "before");
    grid.SetItemText(2, 1, "tall");
    grid.SetItemText(3, 1, "after");

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = QDir::current().filePath(QStringLiteral("grid_tall_row.pdf"));
    printer.setOutputFileName(path);
    // The narrow grid gives a short page; the middle row is three pages high.
    QPainter painter(&printer);
    GridPrintInfo info;
    grid.OnBeginPrinting(painter, info);
    const int pageHeight = grid.GetPageLayout().rowPageHeight;
    grid.OnEndPrinting(painter, info);
    painter.end();
    ASSERT_GT(pageHeight, 0);
    // Two and a half pages: with a page height of 1000 the row gets 2500, so it spans three pages
    // and the rows before and after take one each, five in all.
    grid.SetRowHeight(2, 2 * pageHeight + pageHeight / 2);
    ASSERT_TRUE(printGrid(grid, printer));

    const QString text = pdfText(path);
    const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 5);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("before")));
    // The tall row's text is printed on only one of the pages it spans.
    EXPECT_EQ(text.count(QStringLiteral("tall")), 1);
    EXPECT_TRUE(pages[4].contains(QStringLiteral("after")));
    EXPECT_TRUE(pages[4].contains(QStringLiteral("Page 5 of 5")));
}

TEST(GridPrint, PrintIntoAFileOnAFullDiskSaysSoAndLeavesTheOlderPdfWhole)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the dialog prints to it, not into a file";
    test::FakeServices services;
    // An older table of 8 KB on a 12 KiB disk: the new one does not fit.
    const std::filesystem::path disk = std::filesystem::path(KZEV_BINARY_DIR) / "grid_full_disk";
    // A 12 KiB tmpfs holding an older file of about 8 KB, so a new PDF of 100 rows does not fit
    // beside it.
    const test::SmallDisk small(disk, "12k");
    if (!small.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (mounting needs root)";
    const std::filesystem::path pdf = disk / "tabulka.pdf";
    {
        std::ofstream older(pdf, std::ios::binary);
        older << "%PDF-1.4\n% the table printed last week\n" << std::string(8000, 'x') << "\n%%EOF\n";
    }
    // The older file's bytes, kept to prove the failed print left them whole.
    const std::vector<char> before = test::bytesOf(pdf);
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* widget = new GridWidget(&dialog);
    layout->addWidget(widget);
    CGridCtrl& grid = widget->grid();
    grid.SetRowCount(101);
    grid.SetColumnCount(5);
    grid.SetFixedRowCount(1);
    for (int row = 1; row < 101; ++row) {
        for (int col = 0; col < 5; ++col)
            grid.SetItemText(row, col, cellText(row, col));
    }
    dialog.show();

    // "Tisk tabulky..." of the right-click menu, into the file typed in the print dialog.
    QMenu menu;
    widget->fillContextMenu(menu);
    // The print command is the last action of the menu.
    QAction* print = menu.actions().back();
    ASSERT_TRUE(print->isEnabled());
    {
        // Runs when the print dialog is shown: it types the PDF's path into the dialog's
        // "filename" field, answers Yes to the overwrite question that may follow, and presses OK.
        const test::WhenShown<QPrintDialog> answering([&](QPrintDialog& asked) {
            QLineEdit* file = asked.findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!file || !file->isVisible()) {
                ADD_FAILURE() << "the print dialog offers no file";
                return;
            }
            file->selectAll();
            QTest::keyClicks(file, QString::fromStdString(pdf.string()));
            const test::WhenShown<QMessageBox> overwrite(
                [](QMessageBox& question) { test::answer(question, QMessageBox::Yes); });
            if (auto* buttons = asked.findChild<QDialogButtonBox*>())
                test::clickButton(buttons->button(QDialogButtonBox::Ok));
        });
        print->trigger();
        ASSERT_TRUE(answering.done()) << "no print dialog came";
    }
    // Message boxes go through the fake services, which record them instead of showing them.
    ASSERT_EQ(services.messageBox.shown.size(), 1u) << "the failed print says nothing";
    EXPECT_EQ(services.messageBox.shown.front().text,
        "Soubor " + pdf.string() + " se nepodařilo zapsat !\nNa disku není dost volného místa.");
    EXPECT_TRUE(test::bytesOf(pdf) == before) << "the older table was cut: " << test::bytesOf(pdf).size() << " bytes";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(disk))
        left.push_back(entry.path().filename().string());
    // Only the older file may be left on the disk.
    EXPECT_EQ(left, std::vector<std::string> { "tabulka.pdf" }) << "a temporary file stays";
}
