// The luminaire database dialog on a copy of a sample maker: photometric files
// imported and a luminaire exported through its buttons and file dialogs.

#include "../PhotometryFixtures.h"
#include "catalogue/EulumdatReader.h"
#include "catalogue/ui/CLuminaireDatabaseDialog.h"
#include "grid/GridWidget.h"
#include "platform/Codepage1250.h"
#include "platform/DataLocation.h"
#include "support/FakeServices.h"
#include "support/WorkbookFixture.h"
#include "support/gui/AnswerFileDialog.h"
#include "support/gui/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

void clickButton(QWidget& dialog, int id)
{
    auto* button = dialog.findChild<QPushButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

void clickCell(CLuminaireDatabaseDialog& dialog, int row, int column)
{
    kzev::GridRect cell;
    ASSERT_TRUE(dialog.luminaireGrid()->grid().GetCellRect(row, column, cell));
    QTest::mouseClick(dialog.luminaireGrid()->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
}

} // namespace

TEST(LuminaireDatabaseDialog, ImportsFilesAndExportsTheSelectedLuminaire)
{
    kzev::test::FakeServices services;
    kzev::test::TempFolder folder;
    const fs::path workbook = folder.path() / "ZEV-1002.xls";
    fs::copy_file(fs::path(KZEV_SOURCE_DIR) / "data" / "ZEV-1002.xls", workbook);
    kzev::ScopedDataLocation location { kzev::DataLocation { folder.path().string(), "ZEV-", "Excel 8.0" } };
    std::vector<int> bars;

    auto* dialog = new CLuminaireDatabaseDialog(
        workbook.string(), 1002, "Vzorová svítidla B", [&bars](int disable) { bars.push_back(disable); });
    dialog->show();
    QApplication::processEvents();
    EXPECT_EQ(bars, std::vector<int> { 1 });
    const CGridCtrl& grid = dialog->luminaireGrid()->grid();
    ASSERT_EQ(grid.GetRowCount(), 3);

    // Each import adds a luminaire to the workbook and to the list.
    const fs::path photometry = fs::path(KZEV_SHARED_DIR) / "photometry";
    const struct {
        int button;
        fs::path file;
    } imports[] = {
        { CLuminaireDatabaseDialog::kImportLdtButtonId, photometry / "ldt" / "ugr_sample_03.ldt" },
        { CLuminaireDatabaseDialog::kImportIesButtonId, photometry / "ies" / "rab_1.ies" },
    };
    int rows = grid.GetRowCount();
    for (const auto& import : imports) {
        // A missing file would leave the file dialog's own "not found" box waiting for a person.
        ASSERT_TRUE(fs::exists(import.file)) << import.file;
        bool answered = false;
        const auto answering = kzev::test::answerFileDialog(import.file.string(), answered);
        clickButton(*dialog, import.button);
        EXPECT_TRUE(answered) << import.file;
        EXPECT_EQ(grid.GetRowCount(), ++rows) << import.file;
    }
    EXPECT_TRUE(services.messageBox.shown.empty());
    EXPECT_GT(grid.GetItemData(rows - 1, 0), grid.GetItemData(rows - 2, 0));

    // The selected luminaire is exported under the chosen name, the maker's name first.
    clickCell(*dialog, 1, 1);
    const fs::path exported = folder.path() / "road.ldt";
    bool answered = false;
    const auto answering = kzev::test::answerFileDialog(exported.string(), answered);
    clickButton(*dialog, CLuminaireDatabaseDialog::kExportLdtButtonId);
    EXPECT_TRUE(answered);
    std::ifstream in(exported);
    std::string firstLine;
    ASSERT_TRUE(std::getline(in, firstLine));
    EXPECT_EQ(firstLine.rfind("Vzorov", 0), 0u) << firstLine;

    // Escape closes the dialog and enables the bars again.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(bars, (std::vector<int> { 1, 0 }));
}

/** The dialog on a copy of the sample maker 1002, whose buttons import and export through their file dialogs. */
class SampleMakerDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy_file(fs::path(KZEV_SOURCE_DIR) / "data" / "ZEV-1002.xls", workbook);
        dialog = new CLuminaireDatabaseDialog(workbook.string(), 1002, "Vzorová svítidla B", [](int) {});
        dialog->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        QTest::keyClick(dialog, Qt::Key_Escape);
        QApplication::processEvents();
    }

    [[nodiscard]] const CGridCtrl& grid() const { return dialog->luminaireGrid()->grid(); }

    /** Writes the file and imports it through "Import LDT". */
    void importFile(const kzev::test::LdtFixture& ldt, const std::string& name)
    {
        const fs::path file = folder.path() / name;
        // In code page 1250, as makers' tools write it.
        std::ofstream(file, std::ios::binary) << kzev::utf8ToCp1250(ldt.text());
        bool answered = false;
        const auto answering = kzev::test::answerFileDialog(file.string(), answered);
        clickButton(*dialog, CLuminaireDatabaseDialog::kImportLdtButtonId);
        EXPECT_TRUE(answered);
    }

    /** Exports the selected luminaire through "Export LDT" into the folder's file of that name. */
    fs::path exportSelected(const std::string& name)
    {
        const fs::path exported = folder.path() / name;
        bool answered = false;
        const auto answering = kzev::test::answerFileDialog(exported.string(), answered);
        clickButton(*dialog, CLuminaireDatabaseDialog::kExportLdtButtonId);
        EXPECT_TRUE(answered);
        return exported;
    }

    kzev::test::FakeServices services;
    kzev::test::TempFolder folder;
    fs::path workbook = folder.path() / "ZEV-1002.xls";
    kzev::ScopedDataLocation location { kzev::DataLocation { folder.path().string(), "ZEV-", "Excel 8.0" } };
    CLuminaireDatabaseDialog* dialog = nullptr;
};

// A file of three lamps and 2.5-degree gammas, imported and exported through the dialog's buttons,
// comes back with its lamps' flux and watts and its own intensities at its own angles.
TEST_F(SampleMakerDialog, AnImportedFileIsExportedAsItWasImported)
{
    const int rows = grid().GetRowCount();
    kzev::test::LdtFixture ldt;
    ldt.lamps = 3;
    ldt.flux = 500.0;
    ldt.watts = 10.0;
    ldt.gammas.clear();
    ldt.values.clear();
    for (int j = 0; j <= 36; ++j) {
        ldt.gammas.push_back(2.5 * j);
        // One decimal, as makers give them; far from straight between whole degrees.
        ldt.values.push_back(std::round(20002.0 * std::pow(std::cos(2.5 * j * 3.14159265358979 / 180.0), 8.0)) / 10.0);
    }
    importFile(ldt, "three.ldt");
    ASSERT_EQ(grid().GetRowCount(), rows + 1);

    clickCell(*dialog, rows, 1);
    const fs::path exported = exportSelected("back.ldt");
    EXPECT_TRUE(services.messageBox.shown.empty());
    const kzev::PhotometricData back = kzev::EulumdatReader::read(exported);
    EXPECT_EQ(back.lampCount, 3);
    EXPECT_DOUBLE_EQ(back.lampFlux, 500.0);
    EXPECT_DOUBLE_EQ(back.totalWattage, 10.0);
    EXPECT_EQ(back.gammaAngles, ldt.gammas);
    EXPECT_EQ(back.intensities, ldt.values);
}

// A light output ratio with many decimals is listed to its hundredth, as makers give it, and exported so.
TEST_F(SampleMakerDialog, ALightOutputRatioWithManyDecimalsIsListedAndExportedToItsHundredth)
{
    const int rows = grid().GetRowCount();
    kzev::test::LdtFixture ldt;
    ldt.name = "Panel s mikroprizmatem";
    ldt.lightOutputRatio = 79.949179;
    importFile(ldt, "ratio.ldt");
    ASSERT_EQ(grid().GetRowCount(), rows + 1);
    EXPECT_EQ(grid().GetItemText(rows, 4), "79.95%");
    clickCell(*dialog, rows, 1);
    kzev::test::saveShot(*dialog, "luminaire-database-ratio-rounded.png");

    const fs::path exported = exportSelected("ratio-out.ldt");
    EXPECT_TRUE(services.messageBox.shown.empty());
    std::ifstream in(exported, std::ios::binary);
    std::string line;
    for (int i = 0; i < 23 && std::getline(in, line); ++i) {
    }
    EXPECT_EQ(line, "79.95\r");
}

// A luminaire whose name and lamp type are longer than the format's fields is exported through the
// button within them, and the log names what was cut and what the catalogue keeps whole.
TEST_F(SampleMakerDialog, AnExportNamesTheTextsItCutToTheFormatsFields)
{
    const int rows = grid().GetRowCount();
    kzev::test::LdtFixture ldt;
    ldt.name = "Přisazené svítidlo s opálovým krytem a nouzovým modulem pro chodby a schodiště, 4000 K";
    ldt.lampType = "LED modul 4000 K, Ra 80, 3500 lm, s předřadníkem";
    importFile(ldt, "long.ldt");
    ASSERT_EQ(grid().GetRowCount(), rows + 1);
    clickCell(*dialog, rows, 1);
    kzev::test::saveShot(*dialog, "luminaire-database-long-name.png");

    services.log.calls.clear();
    const fs::path exported = exportSelected("long-out.ldt");
    EXPECT_TRUE(services.messageBox.shown.empty());
    const std::string cutName = "line:Export " + exported.string()
        + ": název svítidla má v souboru EULUMDAT nejvýše 78 znaků, zapsáno „"
        + "Přisazené svítidlo s opálovým krytem a nouzovým modulem pro chodby a schodiště" + "“ (katalog drží celé „"
        + ldt.name + "“).";
    const std::string cutLamp = "line:Export " + exported.string()
        + ": typ zdrojů má v souboru EULUMDAT nejvýše 40 znaků, zapsáno „LED modul 4000 K, Ra 80, 3500 lm, s před"
        + "“ (katalog drží celé „" + ldt.lampType + "“).";
    EXPECT_EQ(services.log.calls, (std::vector<std::string> { cutName, cutLamp }));
}

// Three luminaires of one number exported at once without "Číslovat": each gets a file of its own, the later
// ones numbered past a file the folder held before, which stays, and the log says where each went.
TEST_F(SampleMakerDialog, LuminairesOfOneNumberExportedAtOnceKeepEveryFile)
{
    const int rows = grid().GetRowCount();
    const std::vector<std::string> names { "Prvni", "Druhe", "Treti" };
    for (const std::string& name : names) {
        kzev::test::LdtFixture ldt;
        ldt.number = "L-7";
        ldt.name = name;
        importFile(ldt, name + ".ldt");
    }
    ASSERT_EQ(grid().GetRowCount(), rows + 3);
    const fs::path before = folder.path() / "L-7_2.ldt";
    std::ofstream(before) << "drive\n";

    QCheckBox* numbered = kzev::test::checkBoxWithText(*dialog, QStringLiteral("Číslovat"));
    ASSERT_NE(numbered, nullptr);
    kzev::test::clickBox(numbered);
    ASSERT_FALSE(numbered->isChecked());
    // The first of them clicked, the other two taken in with Shift and the arrow down.
    clickCell(*dialog, rows, 1);
    QTest::keyClick(dialog->luminaireGrid(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(dialog->luminaireGrid(), Qt::Key_Down, Qt::ShiftModifier);
    services.log.calls.clear();
    const fs::path first = exportSelected("L-7.ldt");
    EXPECT_TRUE(services.messageBox.shown.empty());

    const fs::path files[] { first, folder.path() / "L-7_3.ldt", folder.path() / "L-7_4.ldt" };
    for (std::size_t k = 0; k < names.size(); ++k) {
        ASSERT_TRUE(fs::exists(files[k])) << files[k];
        EXPECT_EQ(kzev::EulumdatReader::read(files[k]).luminaireName, names[k]) << files[k];
    }
    std::ifstream kept(before);
    std::string line;
    EXPECT_TRUE(std::getline(kept, line) && line == "drive") << line;
    EXPECT_EQ(services.log.calls,
        (std::vector<std::string> {
            "line:Export: svítidlo L-7 z řádku " + std::to_string(rows + 1) + " by přepsalo soubor L-7.ldt zapsaný týmž "
                "exportem, zapsáno do " + files[1].string() + ".",
            "line:Export: svítidlo L-7 z řádku " + std::to_string(rows + 2) + " by přepsalo soubor L-7.ldt zapsaný týmž "
                "exportem, zapsáno do " + files[2].string() + "." }));
}
