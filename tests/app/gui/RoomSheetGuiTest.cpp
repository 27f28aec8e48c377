// The room property sheet reached by a double click on a room of the project
// tree, its pages walked through and edited with the keyboard.

#include "support/FakeServices.h"
#include "support/gui/UserInput.h"

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "catalogue/ui/CStandardDialog.h"
#include "catalogue/ui/FindTextDialog.h"
#include "grid/GridWidget.h"
#include "dialogs/rooms/CDialogRoom.h"
#include "model/CKzevDoc.h"
#include "platform/ProfileStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using kzev::test::saveShot;
using kzev::test::typeInto;

namespace {

// The cell is scrolled into view first, because its rect is used as a point on the viewport. For
// example, a rect of 100..180 by 40..60 is clicked at (140, 50). A false GetCellRect ends only
// this helper.
void clickCell(kzev::GridWidget& widget, int row, int col)
{
    widget.grid().EnsureVisible(row, col);
    kzev::GridRect rect;
    ASSERT_TRUE(widget.grid().GetCellRect(row, col, rect));
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
}

// page is the index of a tab in the first QTabWidget of the sheet. The screenshots name 0
// dimensions, 1 reflectances and 2 maintenance.
void showPage(CDialogRoom& dialog, int page)
{
    QTabBar* bar = dialog.findChild<QTabWidget*>()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

// Every test loads the sample office, marks room 0's results valid and clears the modified flag.
// This lets a test tell whether the sheet's OK invalidated results and marked the document.
class RoomSheetGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        kzev::installProfileStore(std::make_unique<kzev::MemoryProfileStore>());
        const std::filesystem::path office = std::filesystem::path(KZEV_SOURCE_DIR) / "data" / "Vzor-kancelar.kzv";
        ASSERT_TRUE(m_app.InitInstance({ "--nologo", QString::fromStdString(office.string()) }, false));
        m_app.frame()->show();
        // Set to 1 here so that tests can see OK reset it to 0, while Escape leaves it at 1.
        room().m_resultsValid = 1;
        kzev::theDocument()->SetModifiedFlag(false);
    }

    /** Double-clicks the first room of the tree; the sheet it opens is driven by the step. */
    bool openSheet(const std::function<void(CDialogRoom&)>& step)
    {
        // ran is only read after the double click returns, so the step must have run inside the
        // sheet's modal loop. False means no CDialogRoom was the active modal widget when the
        // timer fired.
        bool ran = false;
        // Queued with a zero timer before the double click, so it fires from the event loop that
        // the modal sheet runs. A sheet the step leaves visible is rejected, which lets the double
        // click return.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CDialogRoom*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ran = true;
            step(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        CProjectTree* tree = m_app.frame()->projectTree();
        QTreeWidgetItem* item = tree->topLevelItem(0);
        const QPoint at = tree->visualItemRect(item).center();
        // A single click selects the item before the double click at the same point.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        return ran;
    }

    CRoom& room() { return kzev::theDocument()->m_rooms.at(0); }
    void chooseByFinding(CStandardDialog& table, const std::string& name);

    kzev::test::FakeServices m_services;
    CKzevApp m_app;
};

TEST_F(RoomSheetGui, DoubleClickOpensTheSheetAndOkWritesTheRoom)
{
    const double width = room().m_width;
    ASSERT_TRUE(openSheet([](CDialogRoom& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vlastnosti místnosti"));
        showPage(dialog, 0);
        saveShot(dialog, "room_sheet_dimensions.png");
        showPage(dialog, 1);
        saveShot(dialog, "room_sheet_reflectances.png");
        typeInto(dialog.findChild<QComboBox*>("ceiling")->lineEdit(), QStringLiteral("0,8"));
        showPage(dialog, 2);
        saveShot(dialog, "room_sheet_maintenance.png");
        // Computed by the standard: the figures the calculation takes, not the entered ones (class 2, 36 months).
        const QLabel* figures = dialog.findChild<QLabel*>("figures");
        ASSERT_NE(figures, nullptr);
        EXPECT_TRUE(figures->text().contains(QStringLiteral("Snížení odraznosti znečištěním: 0.914")))
            << figures->text().toStdString();
        EXPECT_FALSE(figures->text().contains(QStringLiteral(": 0.800"))) << figures->text().toStdString();
        // The entered-factor radio enables the factor field and greys the cleaning interval. The
        // figures label follows the typed factor at once: 0,72 shows as 0.720.
        kzev::test::clickBox(dialog.findChild<QAbstractButton*>("factorMode1"));
        EXPECT_TRUE(dialog.findChild<QLineEdit*>("factor")->isEnabled());
        EXPECT_FALSE(dialog.findChild<QComboBox*>("cleaningInterval")->isEnabled());
        typeInto(dialog.findChild<QLineEdit*>("factor"), QStringLiteral("0,72"));
        EXPECT_TRUE(figures->text().contains(QStringLiteral(": 0.720"))) << figures->text().toStdString();
        saveShot(dialog, "room_sheet_maintenance_entered.png");
        showPage(dialog, 0);
        typeInto(dialog.findChild<QLineEdit*>("name"), QStringLiteral("Zasedačka"));
        // Length is typed in millimetres and stored in metres: 12000 becomes 12.0.
        typeInto(dialog.findChild<QLineEdit*>("length"), QStringLiteral("12000"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(room().m_name, "Zasedačka");
    EXPECT_DOUBLE_EQ(room().m_length, 12.0);
    EXPECT_DOUBLE_EQ(room().m_width, width);
    // The ceiling reflectance, typed with a decimal comma as 0,8, is stored as 0.8.
    EXPECT_DOUBLE_EQ(room().m_ceilingReflectance, 0.8);
    // Clicking the button named factorMode1 leaves mode 2 in the room.
    EXPECT_EQ(room().m_maintenanceFactorMode, 2);
    EXPECT_DOUBLE_EQ(room().m_enteredMaintenanceFactor, 0.72);
    // What was not edited stays as it was.
    EXPECT_EQ(room().m_cleanlinessClass, 2);
    EXPECT_EQ(room().m_surfaceRenewalInterval, 36);
    EXPECT_DOUBLE_EQ(room().m_functionalReliability, 1.0);
    // OK turns the 1 set in SetUp back to 0 and marks the document modified.
    EXPECT_EQ(room().m_resultsValid, 0);
    EXPECT_TRUE(kzev::theDocument()->IsModified());
    EXPECT_TRUE(m_app.frame()->projectTree()->topLevelItem(0)->text(0).endsWith(QStringLiteral("Zasedačka")));
}

TEST_F(RoomSheetGui, OkWithOnlyTheNameChangedKeepsEveryFigureExactly)
{
    // Figures the sheet shows rounded: a third of a millimetre, more decimals than a field shows.
    room().m_width += 1.0 / 3000.0;
    room().m_origin.y += 1.0 / 3000.0;
    room().m_wallReflectances[1] = 0.333;
    room().m_functionalReliability = 0.955;
    room().m_enteredMaintenanceFactor = 0.7234;
    room().m_reflectanceReduction = 0.8765;
    // A full copy taken after the odd values are set. The checks use EXPECT_EQ, not DOUBLE_EQ, so
    // even a last-bit change from parsing rounded field text back would fail.
    const CRoom before = room();
    ASSERT_TRUE(openSheet([](CDialogRoom& dialog) {
        showPage(dialog, 0);
        typeInto(dialog.findChild<QLineEdit*>("name"), QStringLiteral("Kancelář B"));
        saveShot(dialog, "room_sheet_name_only.png");
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(room().m_name, "Kancelář B");
    EXPECT_EQ(room().m_length, before.m_length);
    EXPECT_EQ(room().m_width, before.m_width);
    EXPECT_EQ(room().m_height, before.m_height);
    EXPECT_EQ(room().m_origin, before.m_origin);
    EXPECT_EQ(room().m_wallReflectances, before.m_wallReflectances);
    EXPECT_EQ(room().m_functionalReliability, 0.955);
    EXPECT_EQ(room().m_enteredMaintenanceFactor, 0.7234);
    EXPECT_EQ(room().m_reflectanceReduction, 0.8765);
    EXPECT_EQ(room().m_workSystems, before.m_workSystems);
}

TEST_F(RoomSheetGui, AWrongReflectanceKeepsTheSheetOpenAndEscapeChangesNothing)
{
    const std::string name = room().m_name;
    const double length = room().m_length;
    // this is captured for m_services, which records the messages shown.
    ASSERT_TRUE(openSheet([this](CDialogRoom& dialog) {
        showPage(dialog, 0);
        typeInto(dialog.findChild<QLineEdit*>("name"), QStringLiteral("Jiná"));
        typeInto(dialog.findChild<QLineEdit*>("length"), QStringLiteral("20000"));
        showPage(dialog, 1);
        // A floor reflectance of 1,2 is above one. OK must show the message and keep the sheet
        // open, with the name and length typed earlier still unwritten.
        typeInto(dialog.findChild<QComboBox*>("floor")->lineEdit(), QStringLiteral("1,2"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        ASSERT_FALSE(m_services.messageBox.shown.empty());
        EXPECT_EQ(m_services.messageBox.shown.back().text, "Chybná hodnota odraznosti !");
        EXPECT_TRUE(dialog.isVisible()) << "the sheet stays open";
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(room().m_name, name);
    EXPECT_DOUBLE_EQ(room().m_length, length);
    // After the refusal and Escape, the results flag, name, length and modified flag are all as
    // SetUp left them.
    EXPECT_EQ(room().m_resultsValid, 1);
    EXPECT_FALSE(kzev::theDocument()->IsModified());
    // Unlike the room's figures, the page index is kept even when the sheet is closed with Escape.
    EXPECT_EQ(room().m_activePage, 1) << "the sheet reopens on the page it closed on";
}

TEST_F(RoomSheetGui, AnEnteredMaintenanceFactorOutsideZeroToOneIsRefusedWithAMessage)
{
    const double factor = room().m_enteredMaintenanceFactor;
    const double length = room().m_length;
    ASSERT_TRUE(openSheet([this](CDialogRoom& dialog) {
        // A factor above one, and a text that is no number at all: each says why and the sheet stays.
        struct Case {
            int page;
            const char* field;
            const char* typed;
            const char* message;
        };
        // 1e999 lies beyond the range of double and must give the same range message as 1,5. A
        // non-numeric length gives the dimensions message.
        const Case cases[] = {
            { 2, "factor", "1,5",
                "Funkční spolehlivost, udržovací činitel a snížení odraznosti musí být čísla od 0 do 1 !" },
            { 2, "factor", "1e999",
                "Funkční spolehlivost, udržovací činitel a snížení odraznosti musí být čísla od 0 do 1 !" },
            { 0, "length", "abc", "Rozměry a souřadnice místnosti musí být zadány platným číslem !" },
        };
        // The factor field is enabled only in entered mode, so factorMode1 is clicked once before
        // the cases.
        showPage(dialog, 2);
        kzev::test::clickBox(dialog.findChild<QAbstractButton*>("factorMode1"));
        for (const Case& c : cases) {
            showPage(dialog, c.page);
            QLineEdit* edit = dialog.findChild<QLineEdit*>(c.field);
            // Each case types the old text back afterwards, so the next OK is refused only for its
            // own field.
            const QString before = edit->text();
            typeInto(edit, QString::fromUtf8(c.typed));
            // Comparing against this count proves that each OK shows exactly one new message.
            const std::size_t shown = m_services.messageBox.shown.size();
            QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
            ASSERT_EQ(m_services.messageBox.shown.size(), shown + 1) << c.typed;
            EXPECT_EQ(m_services.messageBox.shown.back().text, c.message) << c.typed;
            EXPECT_TRUE(dialog.isVisible()) << c.typed;
            if (c.page == 2)
                saveShot(dialog, "room_sheet_maintenance_refused.png");
            typeInto(edit, before);
        }
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    // Escape after the refusals leaves the factor and length as they were before the sheet opened.
    EXPECT_DOUBLE_EQ(room().m_enteredMaintenanceFactor, factor);
    EXPECT_DOUBLE_EQ(room().m_length, length);
    EXPECT_EQ(room().m_resultsValid, 1);
}

TEST_F(RoomSheetGui, AStoredFactorOutsideItsRangeShownAndNotEditedIsRefusedAsWhenTyped)
{
    // As a project file may hold it: the entered factor 1.5, in use.
    room().m_maintenanceFactorMode = 2;
    room().m_enteredMaintenanceFactor = 1.5;
    const std::string name = room().m_name;
    ASSERT_TRUE(openSheet([this](CDialogRoom& dialog) {
        showPage(dialog, 0);
        typeInto(dialog.findChild<QLineEdit*>("name"), QStringLiteral("Kancelář C"));
        showPage(dialog, 2);
        QLineEdit* factor = dialog.findChild<QLineEdit*>("factor");
        ASSERT_TRUE(factor->isEnabled());
        // The stored 1.5 is shown with three decimals and a decimal point.
        EXPECT_EQ(factor->text(), QStringLiteral("1.500"));
        // Only the name was typed, yet OK still checks the shown factor and refuses it.
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        ASSERT_FALSE(m_services.messageBox.shown.empty());
        EXPECT_EQ(m_services.messageBox.shown.back().text,
            "Funkční spolehlivost, udržovací činitel a snížení odraznosti musí být čísla od 0 do 1 !");
        EXPECT_TRUE(dialog.isVisible()) << "the sheet stays open";
        saveShot(dialog, "room_sheet_stored_factor_refused.png");
        // Set right, the sheet is taken.
        typeInto(factor, QStringLiteral("0,8"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(room().m_name, "Kancelář C");
    EXPECT_DOUBLE_EQ(room().m_enteredMaintenanceFactor, 0.8);
}

TEST_F(RoomSheetGui, AGreyedFieldHoldingAFigureOutOfRangeLetsOkThroughAndKeepsIt)
{
    // As an old project may hold them: an entered factor and a replacement interval the ways chosen do not use.
    room().m_maintenanceFactorMode = 1;
    // Mode 1 and lamp replacement 1 grey the factor and replacement-interval fields, as checked
    // below. OK then passes without checking their stored out-of-range values, and those values
    // stay in the room.
    room().m_lampReplacement = 1;
    room().m_enteredMaintenanceFactor = 1.5;
    room().m_lampReplacementInterval = -1;
    const std::size_t shown = m_services.messageBox.shown.size();
    ASSERT_TRUE(openSheet([](CDialogRoom& dialog) {
        showPage(dialog, 0);
        typeInto(dialog.findChild<QLineEdit*>("name"), QStringLiteral("Kancelář D"));
        showPage(dialog, 2);
        EXPECT_FALSE(dialog.findChild<QLineEdit*>("factor")->isEnabled());
        EXPECT_FALSE(dialog.findChild<QLineEdit*>("replacementInterval")->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible()) << "nothing the user could mend holds the sheet";
    }));
    // Compared with the count taken before the sheet opened, so not a single message may have been
    // shown.
    EXPECT_EQ(m_services.messageBox.shown.size(), shown);
    EXPECT_EQ(room().m_name, "Kancelář D");
    EXPECT_DOUBLE_EQ(room().m_enteredMaintenanceFactor, 1.5);
    EXPECT_EQ(room().m_lampReplacementInterval, -1);
}

TEST_F(RoomSheetGui, AStoredIntervalBelowNothingIsRefusedAsWhenTyped)
{
    // As a project file may hold it: a cleaning interval of -6 months, shown "-6".
    room().m_cleaningInterval = -6;
    ASSERT_TRUE(openSheet([this](CDialogRoom& dialog) {
        showPage(dialog, 2);
        auto* interval = dialog.findChild<QComboBox*>("cleaningInterval");
        ASSERT_TRUE(interval->isEnabled());
        // The stored -6 is shown as it is in the editable combo, and OK refuses it just as it
        // would refuse typed text.
        EXPECT_EQ(interval->currentText(), QStringLiteral("-6"));
        const char* message = "Intervaly výměny zdrojů, čištění svítidel a obnovy povrchů musí být celá čísla od 0 !";
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        ASSERT_FALSE(m_services.messageBox.shown.empty());
        EXPECT_EQ(m_services.messageBox.shown.back().text, message);
        EXPECT_TRUE(dialog.isVisible()) << "the sheet stays open";
        saveShot(dialog, "room_sheet_stored_interval_refused.png");
        // Typed, a text that is no whole number is refused alike; set right, the sheet is taken.
        const std::size_t shown = m_services.messageBox.shown.size();
        typeInto(interval->lineEdit(), QStringLiteral("6,5"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        ASSERT_EQ(m_services.messageBox.shown.size(), shown + 1);
        EXPECT_EQ(m_services.messageBox.shown.back().text, message);
        EXPECT_TRUE(dialog.isVisible());
        // A whole number from 0 up is taken, and the room stores 12.
        typeInto(interval->lineEdit(), QStringLiteral("12"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(room().m_cleaningInterval, 12);
}

} // namespace

/** Finds the row by a word of its name with Ctrl+F, picks it with a click and confirms with OK. */
void RoomSheetGui::chooseByFinding(CStandardDialog& table, const std::string& name)
{
    // Checks the table first: more than 20 rows, with row 0 holding headers, so the found row must
    // be above 0. It then finds by text, chooses column 2 of the found row and confirms.
    EXPECT_EQ(table.windowTitle(), QStringLiteral("Norma"));
    CGridCtrl& grid = table.gridWidget().grid();
    ASSERT_GT(grid.GetRowCount(), 20);
    EXPECT_EQ(grid.GetItemText(0, 4), "Em [lx]");

    // OK without a chosen row does nothing.
    QTest::mouseClick(table.okButton(), Qt::LeftButton);
    ASSERT_TRUE(table.isVisible());

    // Makes the table the active window and focuses the grid, so the Ctrl+F key press reaches the
    // grid.
    QApplication::setActiveWindow(&table);
    table.gridWidget().setFocus();
    QTest::keyClick(&table.gridWidget(), Qt::Key_F, Qt::ControlModifier);
    kzev::FindTextDialog* find = table.findDialog();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isVisible());
    typeInto(find->textEdit(), QStringLiteral("technické"));
    saveShot(*find, "standard_find.png");
    QTest::mouseClick(find->findNextButton(), Qt::LeftButton);
    // Find next moves the grid's focus cell, and its row is taken as the found row.
    const int row = grid.GetFocusCell().row;
    ASSERT_GT(row, 0);
    EXPECT_EQ(grid.GetItemText(row, 0), name);

    // The same text again finds nothing further down.
    QTest::mouseClick(find->findNextButton(), Qt::LeftButton);
    ASSERT_FALSE(m_services.messageBox.shown.empty());
    EXPECT_EQ(m_services.messageBox.shown.back().text, "Text <technické> nenalezen !");
    // findDialog() is expected to be null once pending events have run after the not-found
    // message.
    QApplication::processEvents();
    EXPECT_EQ(table.findDialog(), nullptr);

    // Clicks column 2 of the found row to choose it before OK.
    clickCell(table.gridWidget(), row, 2);
    saveShot(table, "standard_requirements.png");
    QTest::mouseClick(table.okButton(), Qt::LeftButton);
    EXPECT_FALSE(table.isVisible());
}

TEST_F(RoomSheetGui, NormaPicksARowOfTheRequirementTableFoundByText)
{
    const std::string name = "Kanceláře: technické kreslení";
    const std::string before = room().m_requirement;
    bool tableSeen = false;
    ASSERT_TRUE(openSheet([&](CDialogRoom& dialog) {
        showPage(dialog, 0);
        // A nested zero timer is queued before the Norma button click, so it runs inside the
        // table's modal loop. If chooseByFinding leaves the table open, the timer rejects it so
        // the click can return.
        QTimer::singleShot(0, [&] {
            auto* table = qobject_cast<CStandardDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(table, nullptr);
            tableSeen = true;
            chooseByFinding(*table, name);
            if (table->isVisible())
                table->reject();
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>("standard"), Qt::LeftButton);
        // tableSeen stays false when no CStandardDialog was the active modal widget.
        ASSERT_TRUE(tableSeen);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("requirement")->text().toStdString(), name);
        EXPECT_EQ(room().m_requirement, before) << "the room waits for OK";
        QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(room().m_requirement, name);
    // After OK, the chosen row's figures reach the room: a 750 illuminance limit and a 16 UGR
    // limit. The loops require the same in every lamp system and every area, and they pass
    // unchecked when a list is empty.
    EXPECT_EQ(room().m_viewSettings.m_illuminanceLimit, 750.0);
    EXPECT_EQ(room().m_viewSettings.m_ugrLimit, 16.0);
    for (const CLampSystem& system : room().m_lampSystems)
        EXPECT_EQ(system.m_em, 750.0);
    for (const CWorkSystem& area : room().m_workSystems)
        EXPECT_EQ(area.m_viewSettings.m_ugrLimit, 16.0);
    EXPECT_TRUE(kzev::theDocument()->IsModified());
}
