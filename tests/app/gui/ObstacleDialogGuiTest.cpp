// The obstacle system dialog reached by a double click on an obstacle system
// of the project tree and by the Properties menu item, edited with the keys
// and the mouse on the shipped hall project.

#include "support/FakeServices.h"
#include "support/gui/UserInput.h"
#include "support/gui/WhenShown.h"

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "app/openers/ObstacleDialogOpener.h"
#include "dialogs/obstacles/CObstacleDialog.h"
#include "model/CKzevDoc.h"
#include "platform/ProfileStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using kzev::test::click;
using kzev::test::clickBox;
using kzev::test::clickButton;
using kzev::test::typeInto;

class ObstacleDialogGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        kzev::installProfileStore(std::make_unique<kzev::MemoryProfileStore>());
        // The hall project is read from the source tree's data folder, so the tests run against
        // the project as it is shipped, not a copy; `KZEV_SOURCE_DIR` must be defined at build
        // time.
        const std::filesystem::path hall = std::filesystem::path(KZEV_SOURCE_DIR) / "data" / "Vzor-hala.kzv";
        ASSERT_TRUE(m_app.InitInstance({ "--nologo", QString::fromStdString(hall.string()) }, false));
        m_app.frame()->resize(1100, 800);
        m_app.frame()->show();
        QApplication::processEvents();
        // The flag is cleared only after the frame is shown. Any later `IsModified()` check
        // therefore measures the test's own edits, which the Storno test relies on when it expects
        // false.
        doc().SetModifiedFlag(false);
    }

    CKzevDoc& doc() { return *kzev::theDocument(); }
    // The first obstacle system of the first room, looked up again on every call so that it
    // reflects what OK wrote back. `at()` throws if the hall has no room or no obstacle system.
    CXSystem& racks() { return doc().m_rooms.at(0).m_obstacleSystems.at(0); }

    /** Clicks the tree item with that text, double-clicking it when asked. */
    QTreeWidgetItem* clickItem(const QString& text, bool twice)
    {
        // `MatchStartsWith` lets "Regály" still find the item after a test renamed it to "Regály
        // sklad". The first match in tree order is taken, and nullptr comes back when nothing
        // matches, which every caller asserts against.
        CProjectTree* tree = m_app.frame()->projectTree();
        const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
        if (items.isEmpty())
            return nullptr;
        QTreeWidgetItem* item = items.front();
        // The item is scrolled into view first, because `visualItemRect()` of an item outside the
        // viewport would put the click off the visible tree.
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        if (twice)
            kzev::test::doubleClick(tree->viewport(), at);
        else
            click(tree->viewport(), at);
        return item;
    }

    template <class T>
    T* field(CObstacleDialog* dialog, const char* name)
    {
        // The lookup is by object name and type together, so a name that exists under another
        // widget type also gives nullptr. Callers pick `QWidget` when the type differs from field
        // to field.
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }

    // Members are constructed in declaration order, so the fake services exist before the
    // application starts and outlive it on teardown.
    kzev::test::FakeServices m_services;
    CKzevApp m_app;
};

TEST_F(ObstacleDialogGui, DoubleClickOpensTheSystemAndOkWritesBoxesAndColour)
{
    QTreeWidgetItem* item = clickItem(QStringLiteral("Regály"), true);
    ASSERT_NE(item, nullptr);
    CObstacleDialog* dialog = kzev::openObstacleDialog();
    ASSERT_NE(dialog, nullptr);
    // While the modal obstacle dialog is open, the frame's menu bar is disabled. It is enabled
    // again once OK or Storno closes the dialog, as the later checks confirm.
    EXPECT_FALSE(m_app.frame()->menuBar()->isEnabled()) << "the bars wait for the dialog";
    EXPECT_EQ(field<QLineEdit>(dialog, "lengthX")->text(), QStringLiteral("12000"));
    EXPECT_FALSE(field<QLineEdit>(dialog, "lengthY")->isEnabled()) << "an axis-aligned box";
    // The racks stand in a row along Y: the pitch is shown where it points.
    EXPECT_TRUE(field<QCheckBox>(dialog, "generalPitch")->isChecked());
    EXPECT_EQ(field<QLineEdit>(dialog, "pitch1Y")->text(), QStringLiteral("3500"));
    EXPECT_TRUE(field<QLineEdit>(dialog, "pitch1Y")->isEnabled());
    kzev::test::saveShot(*dialog, "obstacle_dialog.png");

    typeInto(field<QLineEdit>(dialog, "name"), QStringLiteral("Regály sklad"));
    typeInto(field<QLineEdit>(dialog, "heightZ"), QStringLiteral("2400"));
    typeInto(field<QLineEdit>(dialog, "count2"), QStringLiteral("3"));
    typeInto(field<QComboBox>(dialog, "transmittance")->lineEdit(), QStringLiteral("0,25"));
    // The position moves up by the length step, 50 mm.
    const double y = racks().m_origin.y;
    clickButton(field<QToolButton>(dialog, "stepYPlus"));
    EXPECT_EQ(field<QLineEdit>(dialog, "positionY")->text().toDouble(), (y + 0.05) * 1000.0);

    QColor offered;
    // The colour dialog is modal, so the choice is made from the shown-handler: it records the
    // colour offered, sets a new one and accepts before `clickButton` returns.
    const kzev::test::WhenShown<QColorDialog> colourChoice([&offered](QColorDialog& shown) {
        auto* colours = &shown;
        offered = colours->currentColor();
        colours->setCurrentColor(QColor(0xC0, 0x40, 0x20));
        kzev::test::saveShot(*colours, "obstacle_colour.png");
        colours->accept();
    });
    clickButton(field<QPushButton>(dialog, "colour"));
    EXPECT_TRUE(offered.isValid());
    clickButton(field<QPushButton>(dialog, "ok"));

    EXPECT_EQ(kzev::openObstacleDialog(), nullptr);
    EXPECT_EQ(racks().m_name, "Regály sklad");
    EXPECT_DOUBLE_EQ(racks().m_edgeC.z, 2.4);
    EXPECT_EQ(racks().m_count2, 3);
    EXPECT_DOUBLE_EQ(racks().m_transmittance, 0.25);
    EXPECT_DOUBLE_EQ(racks().m_origin.y, y + 0.05);
    // The stored colour keeps red in the low byte. RGB C0,40,20 therefore reads 0x20 << 16 | 0x40
    // << 8 | 0xC0 = 0x2040C0.
    EXPECT_EQ(racks().m_colour, 0x2040C0u);
    // The tree item keeps its pointer across the edit, and OK renames it in place.
    EXPECT_EQ(item->text(0), QStringLiteral("Regály sklad"));
    EXPECT_TRUE(m_app.frame()->menuBar()->isEnabled());
    EXPECT_TRUE(doc().IsModified());
}

TEST_F(ObstacleDialogGui, OkWithOnlyTheNameChangedKeepsEveryFigureExactly)
{
    // Figures the fields show rounded: a third of a millimetre, three decimals of a fraction.
    CXSystem& x = racks();
    // A third of a millimetre is 1/3000 m. A field showing whole millimetres cannot carry it, so
    // parsing the field text back on OK would move the value.
    x.m_origin.x += 1.0 / 3000.0;
    x.m_edgeA.x += 1.0 / 3000.0;
    x.m_edgeC.z += 2.0 / 3000.0;
    x.m_spacing1.y += 1.0 / 3000.0;
    x.m_reflectance = 0.333;
    x.m_transmittance = 0.126;
    const CXSystem before = x;
    ASSERT_NE(clickItem(QStringLiteral("Regály"), true), nullptr);
    CObstacleDialog* dialog = kzev::openObstacleDialog();
    ASSERT_NE(dialog, nullptr);
    typeInto(field<QLineEdit>(dialog, "name"), QStringLiteral("Regály B"));
    kzev::test::saveShot(*dialog, "obstacle_dialog_name_only.png");
    clickButton(field<QPushButton>(dialog, "ok"));
    ASSERT_EQ(kzev::openObstacleDialog(), nullptr);

    const CXSystem& after = racks();
    EXPECT_EQ(after.m_name, "Regály B");
    // The vectors are compared within 1e-12, far below the 0.333 mm offsets. This catches any
    // rounding through the fields, while the two fractions below are compared exactly.
    const std::pair<CVector, CVector> vectors[] = { { before.m_origin, after.m_origin },
        { before.m_edgeA, after.m_edgeA }, { before.m_edgeB, after.m_edgeB }, { before.m_edgeC, after.m_edgeC },
        { before.m_spacing1, after.m_spacing1 }, { before.m_spacing2, after.m_spacing2 } };
    for (const auto& [was, is] : vectors) {
        EXPECT_NEAR(is.x, was.x, 1e-12);
        EXPECT_NEAR(is.y, was.y, 1e-12);
        EXPECT_NEAR(is.z, was.z, 1e-12);
    }
    EXPECT_EQ(after.m_reflectance, 0.333);
    EXPECT_EQ(after.m_transmittance, 0.126);
}

TEST_F(ObstacleDialogGui, PropertiesMenuOpensItAndStornoKeepsTheSystem)
{
    // A single click only selects the item; the Properties menu then opens the dialog for that
    // selection.
    ASSERT_NE(clickItem(QStringLiteral("Stroje"), false), nullptr);
    kzev::test::clickMenuItem(*m_app.frame(), QStringLiteral("V&lastnosti"));
    CObstacleDialog* dialog = kzev::openObstacleDialog();
    ASSERT_NE(dialog, nullptr);
    // The snapshot is taken with the dialog already open. The equality check after Storno thus
    // covers everything the dialog could write.
    const CXSystem before = doc().m_rooms.at(0).m_obstacleSystems.at(1);

    // Unticking the axis-aligned box opens every edge component.
    clickBox(field<QCheckBox>(dialog, "rectangular"));
    EXPECT_TRUE(field<QLineEdit>(dialog, "lengthY")->isEnabled());
    typeInto(field<QLineEdit>(dialog, "lengthY"), QStringLiteral("500"));
    clickButton(field<QPushButton>(dialog, "cancel"));

    EXPECT_EQ(kzev::openObstacleDialog(), nullptr);
    EXPECT_EQ(doc().m_rooms.at(0).m_obstacleSystems.at(1), before);
    EXPECT_FALSE(doc().IsModified());
    EXPECT_TRUE(m_app.frame()->menuBar()->isEnabled());
}

TEST_F(ObstacleDialogGui, TooManyObstaclesAreRefusedWithTheDialogKept)
{
    ASSERT_NE(clickItem(QStringLiteral("Regály"), true), nullptr);
    CObstacleDialog* dialog = kzev::openObstacleDialog();
    ASSERT_NE(dialog, nullptr);
    // The obstacle count limit is 10000 per direction, as the range message of the last test
    // states, so 20000 is refused.
    typeInto(field<QLineEdit>(dialog, "count1"), QStringLiteral("20000"));
    clickButton(field<QPushButton>(dialog, "ok"));
    ASSERT_FALSE(m_services.messageBox.shown.empty());
    // The same dialog object stays open after the refusal, and the refused count is not written to
    // the system.
    EXPECT_EQ(kzev::openObstacleDialog(), dialog);
    EXPECT_NE(racks().m_count1, 20000);
    // Escape closes the dialog like Storno does.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(kzev::openObstacleDialog(), nullptr);
}

TEST_F(ObstacleDialogGui, AStoredFigureOutsideItsRangeIsRefusedOnOkUntilSetRight)
{
    // As a project file may hold them: a reflectance or a transmittance of 1.5, a count below nothing.
    struct Case {
        const char* name;
        void (*store)(CXSystem&);
        const char* shown;
        const char* message;
        const char* badTyped;
        const char* goodTyped;
        bool (*taken)(const CXSystem&);
    };
    const Case cases[] = {
        { "reflectance", [](CXSystem& x) { x.m_reflectance = 1.5; }, "1.50",
            "Průměrná odraznost musí být číslo od 0 do 1 !", "1,2", "0,35",
            [](const CXSystem& x) { return x.m_reflectance == 0.35; } },
        { "transmittance", [](CXSystem& x) { x.m_transmittance = 1.5; }, "1.50",
            "Průměrná propustnost musí být číslo od 0 do 1 !", "1,2", "0,35",
            [](const CXSystem& x) { return x.m_transmittance == 0.35; } },
        { "count1", [](CXSystem& x) { x.m_count1 = -2; }, "-2",
            "Počet ve směru rozteče 1 musí být celé číslo od 0 do 10000 !", "20000", "4",
            [](const CXSystem& x) { return x.m_count1 == 4; } },
    };
    // The cases run in turn on the same system. Each ends by storing its good value, so the next
    // case starts with only its own figure out of range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.store(racks());
        ASSERT_NE(clickItem(QStringLiteral("Regály"), true), nullptr);
        CObstacleDialog* dialog = kzev::openObstacleDialog();
        ASSERT_NE(dialog, nullptr);
        QWidget* shown = field<QWidget>(dialog, c.name);
        auto* combo = qobject_cast<QComboBox*>(shown);
        // Reflectance and transmittance are editable combo boxes whose text sits in their line
        // edit, while count1 is a plain line edit. Either way, typing goes to `edit`.
        QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(shown);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        typeInto(field<QLineEdit>(dialog, "name"), QStringLiteral("Regály C"));
        // The number of messages shown so far is the base. The stored value adds one message and
        // the typed bad value adds a second, while the accepted good value adds none.
        const std::size_t before = m_services.messageBox.shown.size();
        clickButton(field<QPushButton>(dialog, "ok"));
        ASSERT_EQ(m_services.messageBox.shown.size(), before + 1);
        EXPECT_EQ(m_services.messageBox.shown.back().text, c.message);
        EXPECT_EQ(kzev::openObstacleDialog(), dialog) << "the dialog stays open";
        // Focus may land on the combo box itself or on its inner line edit; both count as the
        // refused field.
        EXPECT_TRUE(dialog->focusWidget() == shown || dialog->focusWidget() == edit) << "back to the field";
        EXPECT_EQ(field<QLineEdit>(dialog, "name")->text(), QStringLiteral("Regály C")) << "nothing typed is lost";
        kzev::test::saveShot(*dialog, (std::string("obstacle_") + c.name + "_refused.png").c_str());
        // Typed out of range it is refused alike; set right, the dialog is taken.
        typeInto(edit, QString::fromUtf8(c.badTyped));
        clickButton(field<QPushButton>(dialog, "ok"));
        ASSERT_EQ(m_services.messageBox.shown.size(), before + 2);
        EXPECT_EQ(m_services.messageBox.shown.back().text, c.message);
        EXPECT_EQ(kzev::openObstacleDialog(), dialog);
        typeInto(edit, QString::fromUtf8(c.goodTyped));
        clickButton(field<QPushButton>(dialog, "ok"));
        EXPECT_EQ(kzev::openObstacleDialog(), nullptr);
        EXPECT_EQ(m_services.messageBox.shown.size(), before + 2);
        EXPECT_TRUE(c.taken(racks()));
        EXPECT_EQ(racks().m_name, "Regály C");
    }
}

TEST_F(ObstacleDialogGui, ARasterOpensAsARasterAndCountsFromItsPitches)
{
    CProjectTree* tree = m_app.frame()->projectTree();
    // The room item must be current, because "Nový rastr" adds the raster to the selected room, at
    // the end of its obstacle systems.
    click(tree->viewport(), tree->visualItemRect(tree->roomItem(0)).center());
    kzev::test::clickMenuItem(*m_app.frame(), QStringLiteral("Nový &rastr"));
    const std::vector<CXSystem>& systems = doc().m_rooms.at(0).m_obstacleSystems;
    // The new system is marked as a raster by `m_extra1 == 1`. That greys out reflectance, the box
    // tick box and the edge lengths.
    ASSERT_EQ(systems.back().m_extra1, 1);
    ASSERT_NE(clickItem(QString::fromStdString(systems.back().m_name), true), nullptr);
    CObstacleDialog* dialog = kzev::openObstacleDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rastr"));
    EXPECT_FALSE(field<QComboBox>(dialog, "reflectance")->isEnabled());
    EXPECT_FALSE(field<QCheckBox>(dialog, "rectangular")->isEnabled());
    EXPECT_FALSE(field<QLineEdit>(dialog, "lengthX")->isEnabled()) << "a raster is its pitches alone";
    kzev::test::saveShot(*dialog, "obstacle_raster.png");

    // Pitches of 0.6 m over the hall give its counts.
    typeInto(field<QLineEdit>(dialog, "pitch1X"), QStringLiteral("600"));
    typeInto(field<QLineEdit>(dialog, "pitch2Y"), QStringLiteral("600"));
    clickButton(field<QPushButton>(dialog, "byPitch"));
    const CRoom& hall = doc().m_rooms.at(0);
    // Each count is the room dimension over the pitch, truncated. For example, a 20 m length gives
    // 20 / 0.6 = 33.3, shown as 33.
    EXPECT_EQ(field<QLineEdit>(dialog, "count1")->text().toInt(), static_cast<int>(hall.m_length / 0.6));
    EXPECT_EQ(field<QLineEdit>(dialog, "count2")->text().toInt(), static_cast<int>(hall.m_width / 0.6));
    clickButton(field<QPushButton>(dialog, "ok"));
    EXPECT_EQ(systems.back().m_count1, static_cast<int>(hall.m_length / 0.6));
    // The 600 mm typed into pitch2Y is stored as 0.6 m in the second spacing's Y.
    EXPECT_DOUBLE_EQ(systems.back().m_spacing2.y, 0.6);
}

} // namespace
