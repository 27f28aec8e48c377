// The visual-task area dialog reached by a double click on an area of the
// project tree, edited with the keyboard and the mouse, and its table of values.

#include "support/FakeServices.h"
#include "support/gui/UserInput.h"
#include "support/gui/WhenShown.h"

#include "app/openers/AreaDialogOpener.h"
#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "dialogs/areas/CValueTableDialog.h"
#include "dialogs/areas/CVisualTaskDialog.h"
#include "grid/CGridCtrl.h"
#include "grid/CInPlaceEdit.h"
#include "grid/GridWidget.h"
#include "model/CKzevDoc.h"
#include "model/ProjectObjects.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/ProfileStore.h"
#include "platform/RecordingSurface.h"
#include "platform/qt/QtMessageBox.h"
#include "view/CKzevView.h"
#include "view/PlanView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using kzev::test::saveShot;

/** The middle of a cell of the table, where a person clicks it. */
QPoint cellCentre(const CGridCtrl& cells, int row, int col)
{
    // The centre is the integer midpoint of the cell's rectangle. The tests send it as a click
    // position to the grid's viewport.
    kzev::GridRect rect;
    cells.GetCellRect(row, col, rect);
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

/** Whether the table of values has at least two rows of three points below and beside its headings. */
bool holdsTwoRowsOfThree(const CGridCtrl& cells)
{
    // Row 0 and column 0 hold the headings, so 3 rows and 4 columns leave two body rows of three
    // cells. ADD_FAILURE is used because an ASSERT cannot return a bool. Callers give up on false.
    if (cells.GetRowCount() >= 3 && cells.GetColumnCount() >= 4)
        return true;
    ADD_FAILURE() << "a table of " << cells.GetRowCount() << " rows and " << cells.GetColumnCount() << " columns";
    return false;
}

// Each test starts a fresh application on a shipped sample. m_services records the texts of the
// message boxes the tests inspect. By declaration order, m_services is constructed before m_app
// and destroyed after it.
class AreaDialogGui : public ::testing::Test {
protected:
    /** The shipped sample the window opens. */
    virtual std::string sampleName() const { return "Vzor-kancelar.kzv"; }

    void SetUp() override
    {
        // Settings are read from and written to an in-memory store for the whole test instead of
        // the stored profile.
        kzev::installProfileStore(std::make_unique<kzev::MemoryProfileStore>());
        const std::filesystem::path sample = std::filesystem::path(KZEV_SOURCE_DIR) / "data" / sampleName();
        // A failed start aborts the test before any of its steps run.
        ASSERT_TRUE(m_app.InitInstance({ "--nologo", QString::fromStdString(sample.string()) }, false));
        m_app.frame()->show();
    }

    /** Double-clicks the tree item with that text, as a person opens its properties. */
    QTreeWidgetItem* doubleClickItem(const QString& text, Qt::MatchFlags match = Qt::MatchStartsWith)
    {
        CProjectTree* tree = m_app.frame()->projectTree();
        // MatchRecursive also finds items nested under rooms. When several items match, the first
        // one is taken.
        const QList<QTreeWidgetItem*> items = tree->findItems(text, match | Qt::MatchRecursive);
        if (items.isEmpty())
            return nullptr;
        QTreeWidgetItem* item = items.front();
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        // The single click makes the item current before the double click opens it.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        return item;
    }

    // The tests take the area that the tree item "Zrakový úkol" opens to be the second work system
    // of the first room. at() throws if the sample holds fewer.
    CWorkSystem& desk() { return kzev::theDocument()->m_rooms.at(0).m_workSystems.at(1); }

    kzev::test::FakeServices m_services;
    CKzevApp m_app;
};

TEST_F(AreaDialogGui, DoubleClickOpensTheAreaAndOkWritesIt)
{
    QTreeWidgetItem* item = doubleClickItem(QStringLiteral("Zrakový úkol"));
    ASSERT_NE(item, nullptr);
    CVisualTaskDialog* dialog = kzev::openAreaDialog();
    ASSERT_NE(dialog, nullptr);
    // The frame's menu bar stays disabled while the dialog is open and is enabled again once it
    // closes.
    EXPECT_FALSE(m_app.frame()->menuBar()->isEnabled()) << "the bars wait for the dialog";
    saveShot(*dialog, "area_dialog.png");

    auto* name = dialog->findChild<QLineEdit*>("name");
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Stul A"));
    auto* count = dialog->findChild<QLineEdit*>("count1");
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("6"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);

    EXPECT_EQ(kzev::openAreaDialog(), nullptr);
    EXPECT_EQ(desk().m_name, "Stul A");
    EXPECT_EQ(desk().m_count1, 6);
    // The grid holds count1 × count2 points, so setting count1 to 6 resizes the points to 6 ×
    // count2.
    EXPECT_EQ(desk().m_points.size(), static_cast<std::size_t>(6 * desk().m_count2));
    EXPECT_EQ(item->text(0), QStringLiteral("Stul A"));
    EXPECT_TRUE(m_app.frame()->menuBar()->isEnabled());
    EXPECT_TRUE(kzev::theDocument()->IsModified());
}

TEST_F(AreaDialogGui, EscapeKeepsTheAreaAndATooLargeCountIsRefused)
{
    ASSERT_NE(doubleClickItem(QStringLiteral("Zrakový úkol")), nullptr);
    CVisualTaskDialog* dialog = kzev::openAreaDialog();
    ASSERT_NE(dialog, nullptr);
    // The copy taken before editing lets Escape be checked against the whole area, field by field.
    const CWorkSystem before = desk();
    auto* count = dialog->findChild<QLineEdit*>("count2");
    count->selectAll();
    // 1024 is one above the largest count the message names, so OK must refuse it and keep the
    // dialog open.
    QTest::keyClicks(count, QStringLiteral("1024"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    ASSERT_FALSE(m_services.messageBox.shown.empty());
    EXPECT_EQ(m_services.messageBox.shown.back().text, "Maximální počet bodů v řadě 1023 !");
    EXPECT_EQ(kzev::openAreaDialog(), dialog) << "the dialog stays open";
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(kzev::openAreaDialog(), nullptr);
    EXPECT_EQ(desk(), before);
    EXPECT_TRUE(m_app.frame()->menuBar()->isEnabled());
}

TEST_F(AreaDialogGui, ViewingDirectionsBeyondOneADegreeAreRefused)
{
    ASSERT_NE(doubleClickItem(QStringLiteral("Zrakový úkol")), nullptr);
    CVisualTaskDialog* dialog = kzev::openAreaDialog();
    ASSERT_NE(dialog, nullptr);
    const CWorkSystem before = desk();
    // The observer's directions are open to edit for a glare quantity.
    auto* quantity = dialog->findChild<QComboBox*>("quantity");
    // The quantity is reached by pressing Down, as a user would. The loop only moves down from the
    // current entry.
    const int ugr = quantity->findData(89);
    ASSERT_GE(ugr, 0);
    quantity->setFocus();
    while (quantity->currentIndex() < ugr)
        QTest::keyClick(quantity, Qt::Key_Down);
    auto* count = dialog->findChild<QLineEdit*>("directionCount");
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(count->isEnabled());
    count->selectAll();
    // Eleven digits exceed the range of int as well as 0 to 360. Both are reported with the same
    // message.
    QTest::keyClicks(count, QStringLiteral("99999999999"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    ASSERT_FALSE(m_services.messageBox.shown.empty());
    EXPECT_EQ(m_services.messageBox.shown.back().text, "Počet směrů pohledu musí být 0 až 360 !");
    EXPECT_EQ(kzev::openAreaDialog(), dialog) << "the dialog stays open";
    count->selectAll();
    // 360 itself is accepted, so the upper bound is inclusive.
    QTest::keyClicks(count, QStringLiteral("360"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    EXPECT_EQ(kzev::openAreaDialog(), nullptr);
    EXPECT_EQ(desk().m_directionCount, 360);
    EXPECT_EQ(desk().m_name, before.m_name);
}

TEST_F(AreaDialogGui, ALengthThatIsNoNumberIsNamedAndTheFieldShowsItsValueAgain)
{
    // With this setting, a length typed in the field is stored as it stands, so "0,5" below
    // becomes 0.5.
    kzev::theDocument()->m_unitMm = 0;
    ASSERT_NE(doubleClickItem(QStringLiteral("Zrakový úkol")), nullptr);
    CVisualTaskDialog* dialog = kzev::openAreaDialog();
    ASSERT_NE(dialog, nullptr);
    const CWorkSystem before = desk();
    auto* originX = dialog->findChild<QLineEdit*>("originX");
    ASSERT_NE(originX, nullptr);
    struct Case {
        const char* typed;
        const char* message;
    };
    // "1e999" overflows a double and must be refused rather than stored as infinity. "abc" is no
    // number at all.
    for (const Case& c : { Case { "1e999", "„1e999“ není platné číslo v rozsahu pole !" },
             Case { "abc", "„abc“ není platné číslo v rozsahu pole !" } }) {
        SCOPED_TRACE(c.typed);
        originX->selectAll();
        QTest::keyClicks(originX, QString::fromUtf8(c.typed));
        // The list is cleared so that each case can check for exactly one message.
        m_services.messageBox.shown.clear();
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
        ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
        EXPECT_EQ(m_services.messageBox.shown.back().text, c.message);
        EXPECT_EQ(kzev::openAreaDialog(), dialog) << "the dialog stays open";
        // Typed key by key, no part of "1e999" (not "1" nor "1e9") is taken; the field shows what is held.
        EXPECT_DOUBLE_EQ(dialog->session().working().m_origin.x, before.m_origin.x);
        // The refused text is replaced by the held value, formatted with three decimals.
        EXPECT_EQ(originX->text().toStdString(), kzev::formatC("%1.3lf", before.m_origin.x));
        EXPECT_EQ(desk(), before) << "nothing reached the room";
    }
    saveShot(*dialog, "area_dialog_refused_number.png");

    // A decimal comma is a decimal point.
    originX->selectAll();
    QTest::keyClicks(originX, QStringLiteral("0,5"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    EXPECT_EQ(kzev::openAreaDialog(), nullptr);
    EXPECT_DOUBLE_EQ(desk().m_origin.x, 0.5);
}

TEST_F(AreaDialogGui, AStoredReflectanceAboveOneIsRefusedOnOkAsWhenTyped)
{
    // As a project file may hold it, shown "1.50".
    desk().m_reflectance = 1.5;
    ASSERT_NE(doubleClickItem(QStringLiteral("Zrakový úkol")), nullptr);
    CVisualTaskDialog* dialog = kzev::openAreaDialog();
    ASSERT_NE(dialog, nullptr);
    auto* reflectance = dialog->findChild<QComboBox*>("reflectance");
    ASSERT_NE(reflectance, nullptr);
    EXPECT_EQ(reflectance->currentText(), QStringLiteral("1.50"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    EXPECT_EQ(m_services.messageBox.shown.back().text, "„1.50“ není platné číslo v rozsahu pole !");
    EXPECT_EQ(kzev::openAreaDialog(), dialog) << "the dialog stays open";
    EXPECT_EQ(desk().m_reflectance, 1.5);
    saveShot(*dialog, "area_dialog_stored_reflectance_refused.png");

    // The count stays at one, so the corrected value is taken without a second message.
    kzev::test::typeInto(reflectance->lineEdit(), QStringLiteral("0,5"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    EXPECT_EQ(kzev::openAreaDialog(), nullptr);
    EXPECT_EQ(m_services.messageBox.shown.size(), 1u);
    EXPECT_DOUBLE_EQ(desk().m_reflectance, 0.5);
}

TEST_F(AreaDialogGui, TheCopyMovedInTheDialogIsDrawnWithoutTheFiguresComputedWhereItStood)
{
    CKzevDoc& doc = *kzev::theDocument();
    // The command must leave the first room's results valid before the dialog opens.
    doc.m_saveBeforeCalc = 0;
    doc.m_unitMm = 0;
    m_app.frame()->resize(1100, 800);
    ASSERT_TRUE(m_app.frame()->sendCommand(32834));
    ASSERT_EQ(doc.m_rooms.at(0).m_resultsValid, 1);
    ASSERT_NE(doubleClickItem(QStringLiteral("Zrakový úkol")), nullptr);
    CVisualTaskDialog* dialog = kzev::openAreaDialog();
    ASSERT_NE(dialog, nullptr);
    const CWorkSystem computed = desk();

    // How many texts the plan writes at the desk's points, shifted by dx metres along x.
    kzev::PlanView& plan = m_app.frame()->kzevView()->plan();
    // A recorded text counts only when its device position equals a point's projected position
    // exactly. Each point is moved by dx along x before projecting.
    const auto textsAtDesk = [&](double dx) {
        kzev::RecordingSurface surface;
        plan.drawPlan(surface, 1000, 700);
        int count = 0;
        for (std::int32_t i = 0; i < computed.m_count1; ++i)
            for (std::int32_t j = 0; j < computed.m_count2; ++j) {
                const CVector p = computed.PointPosition(i, j);
                const kzev::DevicePoint at = plan.projection().project(p.x + dx, p.y, p.z);
                for (const kzev::RecordedText& text : surface.texts())
                    count += text.at.x == at.x && text.at.y == at.y ? 1 : 0;
            }
        return count;
    };
    // Opened and not changed, the copy is the computed area: its values stand at its points.
    EXPECT_EQ(textsAtDesk(0.0), static_cast<int>(computed.m_points.size()));

    // Moved by 2 m, it stands where nothing was computed: no values there, nor left behind where it was.
    auto* originX = dialog->findChild<QLineEdit*>("originX");
    ASSERT_NE(originX, nullptr);
    // Leaving the field commits the text into the session's working copy, as the next assertion
    // checks.
    kzev::test::typeAndLeave(originX, QString::fromStdString(kzev::formatC("%1.3lf", computed.m_origin.x + 2.0)));
    ASSERT_DOUBLE_EQ(dialog->session().working().m_origin.x, computed.m_origin.x + 2.0);
    EXPECT_EQ(textsAtDesk(2.0), 0);
    EXPECT_EQ(textsAtDesk(0.0), 0);
    // Nor isolines: the copy has no figures to trace them from.
    EXPECT_FALSE(plan.areaResults(1, dialog->session().working()));
    QApplication::processEvents();
    saveShot(*m_app.frame(), "area_dialog_moved_copy.png");

    // Moved back, it is the computed area again.
    kzev::test::typeAndLeave(originX, QString::fromStdString(kzev::formatC("%1.3lf", computed.m_origin.x)));
    EXPECT_EQ(textsAtDesk(0.0), static_cast<int>(computed.m_points.size()));
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Escape discards the move, so the stored area still equals the computed one.
    EXPECT_EQ(desk(), computed);
}

TEST_F(AreaDialogGui, GivenValuesAreTypedIntoTheTable)
{
    ASSERT_NE(doubleClickItem(QStringLiteral("Zrakový úkol")), nullptr);
    CVisualTaskDialog* dialog = kzev::openAreaDialog();
    ASSERT_NE(dialog, nullptr);
    auto* quantity = dialog->findChild<QComboBox*>("quantity");
    // The edit button must be enabled once the quantity with code 168 is chosen.
    const int given = quantity->findData(168);
    ASSERT_GE(given, 0);
    quantity->setFocus();
    while (quantity->currentIndex() < given)
        QTest::keyClick(quantity, Qt::Key_Down);
    QPushButton* edit = dialog->findChild<QPushButton*>("edit");
    ASSERT_TRUE(edit->isEnabled());

    bool typed = false;
    // The callback drives the value table when it appears. It returns early when a cell rectangle
    // or the in-place editor is missing, so the flag shows whether every step ran.
    const kzev::test::WhenShown<CValueTableDialog> valueTable([&](CValueTableDialog& shown) {
        auto* table = &shown;
        kzev::GridWidget& grid = table->gridWidget();
        saveShot(*table, "area_value_table.png");
        // The top-left body cell: the first point of the top row.
        kzev::GridRect cell;
        if (!grid.grid().GetCellRect(1, 1, cell))
            return;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
            QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        // Typing on the current cell opens its editor with the key; Enter keeps the text.
        QTest::keyClick(&grid, Qt::Key_1);
        CInPlaceEdit* editor = grid.inPlaceEditor();
        if (!editor)
            return;
        QTest::keyClicks(editor, QStringLiteral(",5"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(table, Qt::Key_Escape);
        typed = true;
    });
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_TRUE(typed);
    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    const CWorkSystem& area = desk();
    EXPECT_EQ(area.m_quantityCode, 168);
    // Points are stored column by column, with the table's top row at the last index of each
    // column: index = (col − 1) × count2 + (count2 − row). For row 1, column 1 this gives count2 −
    // 1, for example 2 when count2 is 3.
    const std::size_t topLeft = static_cast<std::size_t>(area.m_count2 - 1);
    ASSERT_LT(topLeft, area.m_points.size());
    // The key "1" opened the editor, and ",5" followed it, so the cell read "1,5", which is stored
    // as 1.5.
    EXPECT_DOUBLE_EQ(area.m_points[topLeft].value(CPointCalc::kGiven), 1.5);
}

TEST_F(AreaDialogGui, ABlockOfTheValueTableCopiedAndPastedBackKeepsTheGivenValues)
{
    // Given values with more decimals than the table shows, negative ones among them.
    CWorkSystem& stored = desk();
    stored.m_quantityCode = 168;
    for (std::size_t k = 0; k < stored.m_points.size(); ++k)
        stored.m_points[k].value(CPointCalc::kGiven) = (k % 2 == 0 ? 1.0 : -1.0) * (100.0 + 1.2345 * static_cast<double>(k));
    std::vector<double> before;
    for (const CPointCalc& point : stored.m_points)
        before.push_back(point.value(CPointCalc::kGiven));
    ASSERT_NE(doubleClickItem(QStringLiteral("Zrakový úkol")), nullptr);
    CVisualTaskDialog* dialog = kzev::openAreaDialog();
    ASSERT_NE(dialog, nullptr);
    QPushButton* edit = dialog->findChild<QPushButton*>("edit");
    ASSERT_TRUE(edit->isEnabled());

    QString copied;
    bool closed = false;
    const kzev::test::WhenShown<CValueTableDialog> valueTable([&](CValueTableDialog& table) {
        kzev::GridWidget& grid = table.gridWidget();
        CGridCtrl& cells = grid.grid();
        if (!holdsTwoRowsOfThree(cells))
            return;
        const auto centre = [&cells](int row, int col) { return cellCentre(cells, row, col); };
        // Two rows of three cells chosen with a click and a Shift+click, copied and pasted over themselves.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(2, 3));
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
        QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        saveShot(table, "area_value_table_pasted_back.png");
        QTest::keyClick(&table, Qt::Key_Escape);
        closed = true;
    });
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(closed);
    // The copied block writes its numbers with a decimal comma.
    EXPECT_TRUE(copied.contains(QLatin1Char(','))) << copied.toStdString();
    EXPECT_TRUE(m_services.messageBox.shown.empty()) << "a block pasted back changes nothing, so nothing is asked";
    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    std::vector<double> after;
    for (const CPointCalc& point : desk().m_points)
        after.push_back(point.value(CPointCalc::kGiven));
    EXPECT_EQ(after, before);
}

TEST_F(AreaDialogGui, CellsOfTheValueTableThatAPasteRefusesAreNamedInOneMessage)
{
    ASSERT_NE(doubleClickItem(QStringLiteral("Zrakový úkol")), nullptr);
    CVisualTaskDialog* dialog = kzev::openAreaDialog();
    ASSERT_NE(dialog, nullptr);
    auto* quantity = dialog->findChild<QComboBox*>("quantity");
    const int given = quantity->findData(168);
    ASSERT_GE(given, 0);
    quantity->setFocus();
    while (quantity->currentIndex() < given)
        QTest::keyClick(quantity, Qt::Key_Down);
    QPushButton* edit = dialog->findChild<QPushButton*>("edit");
    ASSERT_TRUE(edit->isEnabled());

    kzev::QtMessageBox shownBox(dialog);
    // A real message box parented to the dialog replaces the fake one, so a QMessageBox appears
    // that WhenShown can answer. The other services are left null for this scope.
    const kzev::ScopedServices scope(kzev::Services { nullptr, nullptr, &shownBox, nullptr, nullptr, nullptr });
    std::vector<std::string> said;
    std::string expected;
    std::vector<std::string> before;
    std::vector<std::string> after;
    bool kept = false;
    // The first four cells are the 2 × 2 block the paste covers. Cell (1, 3) is the third cell
    // selected, which lies outside the block.
    const std::vector<std::pair<int, int>> watched { { 1, 1 }, { 1, 2 }, { 2, 1 }, { 2, 2 }, { 1, 3 } };
    const kzev::test::WhenShown<CValueTableDialog> valueTable([&](CValueTableDialog& table) {
        kzev::GridWidget& grid = table.gridWidget();
        CGridCtrl& cells = grid.grid();
        if (!holdsTwoRowsOfThree(cells))
            return;
        const auto centre = [&cells](int row, int col) { return cellCentre(cells, row, col); };
        for (const auto& [row, col] : watched)
            before.push_back(cells.GetItemText(row, col));
        // Each refused cell is named by its column heading in row 0 and its row heading in column
        // 0. "abc" lands at (1, 2) and "1e300" at (2, 1), so row 1 is named first. 1e300 lies
        // outside ±1e9.
        const std::string rule = " – Zadaná hodnota musí být číslo od -1000000000 do 1000000000 !";
        expected = "Tyto hodnoty nebyly převzaty, buňky ukazují hodnoty předchozí:\nX " + cells.GetItemText(0, 2) + " mm, Y "
            + cells.GetItemText(1, 0) + " mm: „abc“" + rule + "\nX " + cells.GetItemText(0, 1) + " mm, Y "
            + cells.GetItemText(2, 0) + " mm: „1e300“" + rule;
        // Three cells of the top row chosen with a click and a Shift+click, and a block of two by two
        // pasted: a number, a word, 1e300 and a figure with a decimal comma.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(1, 3));
        // The clipboard block is two by two, larger than the one-row selection in height and
        // smaller in width. The paste follows the block from (1, 1), not the selection's shape.
        QApplication::clipboard()->setText(QStringLiteral("12\tabc\n1e300\t2,5"));
        const kzev::test::WhenShown<QMessageBox> message([&](QMessageBox& box) {
            said.push_back(box.text().toStdString());
            saveShot(box, "area_value_table_paste_refused.png");
            kzev::test::answer(box, QMessageBox::Ok);
        });
        QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
        // If no message box appears, the test stops here and reports what the first cell holds.
        if (!message.wait()) {
            ADD_FAILURE() << "no message came; the first cell holds " << cells.GetItemText(1, 1);
            return;
        }
        for (const auto& [row, col] : watched)
            after.push_back(cells.GetItemText(row, col));
        saveShot(table, "area_value_table_pasted.png");
        // Closed with Esc, the values taken are kept on Yes.
        const kzev::test::WhenShown<QMessageBox> keep([](QMessageBox& box) { kzev::test::answer(box, QMessageBox::Yes); });
        QTest::keyClick(&table, Qt::Key_Escape);
        kept = keep.wait();
    });
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(kept);
    ASSERT_EQ(said.size(), 1u) << "one message for the block";
    EXPECT_EQ(said[0], expected);
    ASSERT_EQ(after.size(), watched.size());
    // The block's two taken cells changed; its refused cells show what they held, and the third cell selected is untouched.
    EXPECT_EQ(after, (std::vector<std::string> { "12", before[1], before[2], "2,5", before[4] }));

    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    const CWorkSystem& area = desk();
    const auto point = [&area](int row, int col) {
        // The same column-by-column index as above, from the table's row and column.
        const std::size_t k = static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(area.m_count2)
            + static_cast<std::size_t>(area.m_count2 - row);
        return area.m_points.at(k).value(CPointCalc::kGiven);
    };
    EXPECT_DOUBLE_EQ(point(1, 1), 12.0);
    EXPECT_DOUBLE_EQ(point(2, 2), 2.5);
    // Refused cells keep their earlier values, which the test checks only as lying within ±1e9.
    for (const double value : { point(1, 2), point(2, 1), point(1, 3) })
        EXPECT_LT(std::abs(value), 1e9) << "no refused figure reached a point";
}

TEST_F(AreaDialogGui, ABlockPastedAfterAClickInsideItIsStoredFromTheClickedCellOnYes)
{
    CWorkSystem& stored = desk();
    stored.m_quantityCode = 168;
    for (std::size_t k = 0; k < stored.m_points.size(); ++k)
        stored.m_points[k].value(CPointCalc::kGiven) = 100.0 + static_cast<double>(k);
    const auto point = [this](int row, int col) -> double& {
        CWorkSystem& area = desk();
        const std::size_t k = static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(area.m_count2)
            + static_cast<std::size_t>(area.m_count2 - row);
        return area.m_points.at(k).value(CPointCalc::kGiven);
    };
    ASSERT_NE(doubleClickItem(QStringLiteral("Zrakový úkol")), nullptr);
    CVisualTaskDialog* dialog = kzev::openAreaDialog();
    ASSERT_NE(dialog, nullptr);
    QPushButton* edit = dialog->findChild<QPushButton*>("edit");
    ASSERT_TRUE(edit->isEnabled());

    kzev::QtMessageBox shownBox(dialog);
    const kzev::ScopedServices scope(kzev::Services { nullptr, nullptr, &shownBox, nullptr, nullptr, nullptr });
    std::string asked;
    bool kept = false;
    const kzev::test::WhenShown<CValueTableDialog> valueTable([&](CValueTableDialog& table) {
        kzev::GridWidget& grid = table.gridWidget();
        CGridCtrl& cells = grid.grid();
        if (!holdsTwoRowsOfThree(cells))
            return;
        const auto centre = [&cells](int row, int col) { return cellCentre(cells, row, col); };
        // Two rows of two cells chosen with a click and a Shift+click and copied; a click on the block's
        // upper right cell, then Ctrl+V.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(2, 2));
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        // The wait keeps the next click from being read together with the earlier ones as a double
        // click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // The paste starts at the clicked cell (1, 2), inside the copied block, not at the block's
        // first cell.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(1, 2));
        QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        saveShot(table, "area_value_table_pasted_at_click.png");
        const kzev::test::WhenShown<QMessageBox> keep([&](QMessageBox& box) {
            asked = box.text().toStdString();
            saveShot(box, "area_value_table_keep_changes.png");
            kzev::test::answer(box, QMessageBox::Yes);
        });
        QTest::keyClick(&table, Qt::Key_Escape);
        kept = keep.wait();
    });
    // The expectation is read before the table opens. The block from rows 1–2, columns 1–2 moves
    // one column right to columns 2–3. Cell (1, 2) therefore takes the old value of (1, 1), read
    // before the paste overwrote it. This needs at least three columns, which holdsTwoRowsOfThree
    // checks.
    std::vector<std::vector<double>> expected;
    const int rows = desk().m_count2;
    const int cols = static_cast<int>(desk().m_points.size()) / rows;
    for (int row = 1; row <= rows; ++row) {
        expected.emplace_back();
        for (int col = 1; col <= cols; ++col)
            expected.back().push_back(point(row, col));
    }
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k)
            expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(1 + k)] = point(1 + r, 1 + k);
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(kept);
    // The question asked on Escape must be the string table's text 62036.
    EXPECT_EQ(asked, kzev::loadString(62036));
    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    // The four cells from the clicked one on took the block; no other point changed.
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= cols; ++col)
            EXPECT_EQ(point(row, col), expected[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)])
                << "row " << row << ", column " << col;
}

} // namespace

// The same tests run on the road sample, which holds several modes and fields off whole
// millimetres.
class AreaDialogRoadGui : public AreaDialogGui {
protected:
    std::string sampleName() const override { return "Vzor-silnice.kzv"; }
};

TEST_F(AreaDialogRoadGui, OkKeepsEveryLengthNotEditedExactly)
{
    CKzevDoc& doc = *kzev::theDocument();
    const CRoom& room = doc.m_rooms.at(0);
    // A night mode beside the day's, as a designer adds one.
    ASSERT_TRUE(kzev::newMode(doc, 0, 0));
    ASSERT_GE(room.m_modes.size(), 2u);

    // A field whose grid its texts show rounded: a step or origin off the whole millimetre.
    const auto offTheMillimetre = [](double metres) {
        const double mm = metres * 1000.0;
        return std::abs(mm - std::round(mm)) > 1e-3;
    };
    // index stays at size() until a field is found. The outer loop stops at the first field found.
    std::size_t index = room.m_workSystems.size();
    for (std::size_t i = 0; i < room.m_workSystems.size() && index == room.m_workSystems.size(); ++i) {
        const CWorkSystem& a = room.m_workSystems[i];
        for (const CVector& v : { a.m_origin, a.m_step1, a.m_step2 })
            if (offTheMillimetre(v.x) || offTheMillimetre(v.y) || offTheMillimetre(v.z))
                index = i;
    }
    ASSERT_LT(index, room.m_workSystems.size()) << "the sample holds a field laid out on a step of no whole millimetre";
    const QString name = QString::fromStdString(room.m_workSystems[index].m_name);
    const auto open = [&]() -> CVisualTaskDialog* {
        // The exact match keeps a field whose name only begins with this one from being opened
        // instead.
        return doubleClickItem(name, Qt::MatchExactly) ? kzev::openAreaDialog() : nullptr;
    };

    // OK with nothing changed, then with only the mode changed: the grid stays where it was.
    for (const bool changeMode : { false, true }) {
        SCOPED_TRACE(changeMode ? "mode changed" : "nothing changed");
        const CWorkSystem before = room.m_workSystems[index];
        CVisualTaskDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        auto* mode = dialog->findChild<QComboBox*>("mode");
        ASSERT_NE(mode, nullptr);
        if (changeMode) {
            ASSERT_TRUE(mode->isEnabled());
            mode->setFocus();
            // The key is Down unless the current entry is the last one, then Up, so the index
            // always changes.
            QTest::keyClick(mode, mode->currentIndex() + 1 < mode->count() ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(mode->currentIndex(), before.m_modeIndex);
            saveShot(*dialog, "area_dialog_road_mode.png");
        }
        const int chosen = mode->currentIndex();
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
        ASSERT_EQ(kzev::openAreaDialog(), nullptr) << "OK closed the dialog";
        const CWorkSystem& after = room.m_workSystems[index];
        EXPECT_EQ(after.m_modeIndex, chosen);
        for (const auto& [was, is] : { std::pair { before.m_origin, after.m_origin },
                 std::pair { before.m_step1, after.m_step1 }, std::pair { before.m_step2, after.m_step2 } }) {
            // The 1e-9 tolerance fails if OK rounds a length to the millimetres its field shows.
            EXPECT_NEAR(is.x, was.x, 1e-9);
            EXPECT_NEAR(is.y, was.y, 1e-9);
            EXPECT_NEAR(is.z, was.z, 1e-9);
        }
        EXPECT_EQ(after.m_count1, before.m_count1);
        EXPECT_EQ(after.m_count2, before.m_count2);
        // The reflectance must come back exactly, not from its shown text.
        EXPECT_EQ(after.m_reflectance, before.m_reflectance);
    }
}
