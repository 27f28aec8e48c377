// The lamp-system sheet on the shipped office, reached from the project tree
// and driven by clicks: another luminaire chosen in its grid, then OK.

#include "support/FakeServices.h"
#include "support/gui/GridInput.h"
#include "support/gui/OfficeLampSheet.h"
#include "support/gui/UserInput.h"

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "catalogue/ui/CLampSelectDialog.h"
#include "catalogue/ui/CPictureButton.h"
#include "dialogs/lamps/CDialogLamps.h"
#include "grid/GridWidget.h"
#include "model/CKzevDoc.h"
#include "platform/ProfileStore.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kzev::test::clickCell;
using kzev::test::selectedRecord;

using kzev::test::click;
using kzev::test::clickButton;
using kzev::test::doubleClick;

/** The first row of the grid whose item data is the record. */
int rowOfRecord(const CGridCtrl& grid, long record)
{
    // Scans only the rows below the fixed header rows, so a header is never matched and the first
    // data row holding the record wins, even if a later row holds it too.
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        if (grid.GetItemData(row, 0) == record)
            return row;
    }
    // -1 means no data row holds the record; the caller asserts a positive row before clicking, so
    // a missing record stops the test there.
    return -1;
}

/** Gives the office's first lamp system its own flux, as a file may hold it. */
void giveOwnFlux(CKzevDoc& document, double lumens)
{
    CLampSystem& system = document.m_rooms.at(0).m_lampSystems.at(0);
    // With this flag at 1 the tests below expect the flux field on the selection page to be
    // enabled and to show this figure.
    system.m_ownFlux = 1;
    system.m_lampFlux = lumens;
}

QLineEdit* fluxField(const CDialogLamps& sheet)
{
    // The field is found by object name, the decimal text of kFluxEditId; callers assert the
    // result is not null before using it.
    return sheet.selectionPage()->findChild<QLineEdit*>(QString::number(CLampSelectDialog::kFluxEditId));
}

} // namespace

TEST(LampSheetGui, OfficeLampSystemGetsAnotherLuminaireByClicks)
{
    // The profile the application reads is installed in memory before InitInstance, which is the
    // first call that could read it.
    kzev::installProfileStore(std::make_unique<kzev::MemoryProfileStore>());
    kzev::test::FakeServices services;
    const std::filesystem::path office = std::filesystem::path(KZEV_SOURCE_DIR) / "data" / "Vzor-kancelar.kzv";
    CKzevApp app;
    ASSERT_TRUE(app.InitInstance({ "--nologo", QString::fromStdString(office.string()) }, false));
    CMainFrame& frame = *app.frame();
    CKzevDoc& document = *kzev::theDocument();
    // The frame is sized, shown and given one event pass so the tree has visible item rectangles
    // for the clicks below.
    frame.resize(1100, 800);
    frame.show();
    QApplication::processEvents();
    // Kept as a copy, not a reference, so the figures from before OK stay to compare with the
    // model after OK.
    const CLampSystem before = document.m_rooms.at(0).m_lampSystems.at(0);
    ASSERT_EQ(before.m_luminaireDatabase, 1001);
    ASSERT_EQ(before.m_luminaireRecord, 2);

    // A double click on the lamp system in the project tree opens its sheet.
    CProjectTree& tree = *frame.projectTree();
    QTreeWidgetItem* lampFolder = tree.folderItem(0, kzev::TreeItemKind::LampFolder);
    ASSERT_NE(lampFolder, nullptr);
    QTreeWidgetItem* lampItem = lampFolder->child(0);
    ASSERT_NE(lampItem, nullptr);
    tree.scrollToItem(lampItem);
    const QPoint itemCentre = tree.visualItemRect(lampItem).center();
    // The single click selects the item, then the double click at the same point opens the sheet.
    click(tree.viewport(), itemCentre);
    doubleClick(tree.viewport(), itemCentre);
    QApplication::processEvents();
    auto* sheet = qobject_cast<CDialogLamps*>(frame.m_pLampSheet);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    // The menu bar stays disabled while the sheet is open; after OK the test checks it is enabled
    // again.
    EXPECT_FALSE(frame.menuBar()->isEnabled());
    EXPECT_EQ(sheet->windowTitle().toStdString(), "Soustava svítidel - " + before.m_name);

    // It opens on the lamp system's luminaire and lamp.
    CLampSelectDialog& page = *sheet->selectionPage();
    EXPECT_EQ(page.currentMaker(), 1001);
    EXPECT_EQ(selectedRecord(page.luminaireGrid()->grid()), 2);
    EXPECT_EQ(selectedRecord(page.lampGrid()->grid()), 2);
    ASSERT_NE(page.shownLuminaire(), nullptr);
    EXPECT_EQ(page.shownLuminaire()->m_type, "sample_02");
    ASSERT_EQ(page.luminaireTree()->selectedItems().size(), 1);
    EXPECT_EQ(page.luminaireTree()->selectedItems().front()->text(0).toStdString(), "Interiérová svítidla");

    // A click on another luminaire shows its curve and selects its lamp.
    const int row = rowOfRecord(page.luminaireGrid()->grid(), 4);
    ASSERT_GT(row, 0);
    clickCell(*page.luminaireGrid(), row, 1);
    ASSERT_NE(page.shownLuminaire(), nullptr);
    EXPECT_EQ(page.shownLuminaire()->m_type, "sample_04");
    EXPECT_EQ(selectedRecord(page.lampGrid()->grid()), 4);
    // Repainted at once so the screenshot shows the newly chosen luminaire.
    page.pictureButton()->repaint();

    kzev::test::saveShot(*sheet, "lamp_sheet_selection.png");

    // OK keeps the choice in the model; the frame, the tree and the view take over again.
    QPushButton* ok = sheet->buttons()->button(QDialogButtonBox::Ok);
    click(ok, ok->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(frame.m_pLampSheet, nullptr);
    // Closing clears both the frame's pointer and the sheet the class reports as open.
    EXPECT_EQ(CDialogLamps::openSheet(), nullptr);
    const CLampSystem& after = document.m_rooms.at(0).m_lampSystems.at(0);
    EXPECT_EQ(after.m_luminaireDatabase, 1001);
    EXPECT_EQ(after.m_luminaireRecord, 4);
    EXPECT_EQ(after.m_lampRecord, 4);
    EXPECT_DOUBLE_EQ(after.m_lampFlux, 2376.0);
    ASSERT_GE(after.m_luminaireIndex, 0);
    // The index is checked non-negative first, as the cast to size_t would otherwise turn -1 into
    // a huge index.
    EXPECT_EQ(document.m_luminaires.at(static_cast<std::size_t>(after.m_luminaireIndex)).m_type, "sample_04");
    // rfind from position 0 is a prefix test: the name must begin with "sample_04,".
    EXPECT_EQ(after.m_luminaireName.rfind("sample_04,", 0), 0u) << after.m_luminaireName;
    // Only the luminaire changes; the placed positions keep their count.
    EXPECT_EQ(after.m_luminaires.size(), before.m_luminaires.size());
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.m_rooms.at(0).m_resultsValid, 0);
    EXPECT_TRUE(frame.menuBar()->isEnabled());
    // Fetched again from the tree, not the earlier lampItem, and checked to carry the system's
    // name and be the current item.
    QTreeWidgetItem* shown = tree.folderItem(0, kzev::TreeItemKind::LampFolder)->child(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(0).toStdString(), after.m_name);
    EXPECT_EQ(tree.currentItem(), shown);
}

TEST(LampSheetGui, AnOwnFluxNobodyEditsKeepsItsExactFigureThroughOk)
{
    kzev::test::FakeServices services;
    CKzevApp app;
    // The hook edits the document before the sheet opens, so the sheet starts from a stored own
    // flux.
    CDialogLamps* sheet = kzev::test::openOfficeLampSheet(app, [](CKzevDoc& d) { giveOwnFlux(d, 1234.5); });
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->tabs()->currentIndex(), 0);
    QLineEdit* flux = fluxField(*sheet);
    ASSERT_NE(flux, nullptr);
    EXPECT_TRUE(flux->isEnabled());
    // 1234.5 shown in whole lumens is four characters, so the field holds a rounded figure.
    EXPECT_EQ(flux->text().size(), 4) << "shown in whole lumens: " << flux->text().toStdString();

    clickButton(sheet->buttons()->button(QDialogButtonBox::Ok));
    ASSERT_EQ(app.frame()->m_pLampSheet, nullptr);
    const CLampSystem& after = kzev::theDocument()->m_rooms.at(0).m_lampSystems.at(0);
    EXPECT_EQ(after.m_ownFlux, 1);
    // EXPECT_EQ, not DOUBLE_EQ: OK must keep 1234.5 exactly, not the rounded text the field
    // showed.
    EXPECT_EQ(after.m_lampFlux, 1234.5);
}

TEST(LampSheetGui, AnOwnFluxBelowNothingOrNoNumberIsRefusedOnOkUntilSetRight)
{
    kzev::test::FakeServices services;
    kzev::test::ScriptedMessageBox messages;
    const kzev::ScopedServices scope { kzev::Services { nullptr, nullptr, &messages, nullptr, nullptr, nullptr } };
    CKzevApp app;
    CDialogLamps* sheet = kzev::test::openOfficeLampSheet(app, [](CKzevDoc& d) { giveOwnFlux(d, -5.0); });
    ASSERT_NE(sheet, nullptr);
    QLineEdit* flux = fluxField(*sheet);
    ASSERT_NE(flux, nullptr);
    // The stored -5 is shown as it is, not cut to 0; the refusal waits for OK.
    EXPECT_EQ(flux->text(), QStringLiteral("-5"));

    // As stored: OK waits, the sheet stays on the page with the field to mend.
    clickButton(sheet->buttons()->button(QDialogButtonBox::Ok));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.back().text, "Světelný tok zdroje musí být číslo od 0 lm výše (zadáno „-5“) !");
    EXPECT_EQ(app.frame()->m_pLampSheet, sheet) << "the sheet stays open";
    EXPECT_EQ(sheet->selectionPage()->focusWidget(), flux) << "back to the field";
    kzev::test::saveShot(*sheet, "lamp_sheet_stored_flux_refused.png");
    QTabBar* tabs = sheet->tabs()->tabBar();
    // Switching tabs while the field is refused keeps the page and shows the refusal a second
    // time.
    click(tabs, tabs->tabRect(1).center());
    EXPECT_EQ(sheet->tabs()->currentIndex(), 0) << "nor is the page left for another";
    ASSERT_EQ(messages.shown.size(), 2u);

    // Typed, a text that is no number is refused alike.
    kzev::test::typeInto(flux, QStringLiteral("abc"));
    clickButton(sheet->buttons()->button(QDialogButtonBox::Ok));
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown.back().text, "Světelný tok zdroje musí být číslo od 0 lm výše (zadáno „abc“) !");
    EXPECT_EQ(app.frame()->m_pLampSheet, sheet);

    // A decimal comma is read as the decimal point: "1500,5" is 1500.5 lm.
    kzev::test::typeInto(flux, QStringLiteral("1500,5"));
    clickButton(sheet->buttons()->button(QDialogButtonBox::Ok));
    EXPECT_EQ(app.frame()->m_pLampSheet, nullptr);
    // Still three messages: the accepted figure raised no warning.
    EXPECT_EQ(messages.shown.size(), 3u);
    EXPECT_DOUBLE_EQ(kzev::theDocument()->m_rooms.at(0).m_lampSystems.at(0).m_lampFlux, 1500.5);
}
