// The regular design page of the lamp-system sheet on the shipped office:
// reached by its tab, counts typed and laid out by a click, then OK.

#include "support/FakeServices.h"
#include "support/gui/OfficeLampSheet.h"
#include "support/gui/UserInput.h"

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "calc/CalcCatalogue.h"
#include "calc/LumenMethod.h"
#include "dialogs/lamps/CDialogLamps.h"
#include "dialogs/lamps/CLampSystemDialog.h"
#include "model/CKzevDoc.h"
#include "platform/AppFolders.h"
#include "platform/ProfileStore.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using kzev::test::click;
using kzev::test::openOfficeLampSheet;
using kzev::test::clickButton;
using kzev::test::typeInto;

namespace {

/** The same sheet with its design page shown, its tab clicked. */
CDialogLamps* openOfficeDesignPage(CKzevApp& app, void (*asStored)(CKzevDoc&) = nullptr,
    const std::filesystem::path& office = kzev::test::shippedOffice())
{
    CDialogLamps* sheet = openOfficeLampSheet(app, asStored, office);
    if (!sheet)
        return nullptr;
    QTabBar* tabs = sheet->tabs()->tabBar();
    click(tabs, tabs->tabRect(1).center());
    return sheet;
}

} // namespace

/** The design page open on the office, with the messages it shows recorded and answered. */
class LampDesignPageMessagesGui : public testing::Test {
protected:
    void SetUp() override
    {
        m_sheet = openOfficeDesignPage(app);
        ASSERT_NE(m_sheet, nullptr);
    }

    kzev::test::FakeServices services;
    kzev::test::ScriptedMessageBox messages;
    const kzev::ScopedServices scope { kzev::Services { nullptr, nullptr, &messages, nullptr, nullptr, nullptr } };
    CKzevApp app;
    CDialogLamps* m_sheet = nullptr;
};

TEST(LampDesignPageGui, OfficeLaidOutByCountsOnTheDesignPage)
{
    kzev::test::FakeServices services;
    CKzevApp app;
    CDialogLamps* sheet = openOfficeLampSheet(app);
    ASSERT_NE(sheet, nullptr);
    CMainFrame& frame = *app.frame();
    CKzevDoc& document = *kzev::theDocument();
    QApplication::processEvents();

    // The tab of the design page.
    QTabBar* tabs = sheet->tabs()->tabBar();
    ASSERT_EQ(tabs->count(), 2);
    click(tabs, tabs->tabRect(1).center());
    ASSERT_EQ(sheet->tabs()->currentIndex(), 1);
    CLampSystemDialog& page = *sheet->regularPage();
    EXPECT_EQ(page.field(kzev::DesignField::Count1)->text(), QStringLiteral("4"));
    EXPECT_FALSE(page.field(kzev::DesignField::Luminaire)->text().isEmpty());

    kzev::test::typeAndLeave(page.field(kzev::DesignField::Count1), QStringLiteral("5"));
    // The view and the document follow the typed count at once.
    EXPECT_EQ(sheet->session().working().m_luminaires.size(), 15u);
    EXPECT_EQ(document.m_rooms[0].m_lampSystems[0].m_luminaires.size(), 15u);
    clickButton(page.button(QStringLiteral("Dle &počtů")));
    EXPECT_EQ(page.field(kzev::DesignField::Pitch1X)->text(), QStringLiteral("1600"));
    EXPECT_EQ(page.field(kzev::DesignField::OriginX)->text(), QStringLiteral("800"));
    EXPECT_EQ(page.field(kzev::DesignField::LumenCount)->text(), QStringLiteral("15"));
    EXPECT_TRUE(page.button(QStringLiteral("&Zpět"))->isEnabled());

    kzev::test::saveShot(*sheet, "lamp_sheet_design.png");

    QPushButton* ok = sheet->buttons()->button(QDialogButtonBox::Ok);
    clickButton(ok);
    EXPECT_EQ(frame.m_pLampSheet, nullptr);
    const CLampSystem& after = document.m_rooms[0].m_lampSystems[0];
    EXPECT_EQ(after.m_count1, 5);
    EXPECT_EQ(after.m_pageState, 1);
    ASSERT_EQ(after.m_luminaires.size(), 15u);
    EXPECT_DOUBLE_EQ(after.m_luminaires.front().m_position.x, 0.8);
    EXPECT_DOUBLE_EQ(after.m_luminaires.back().m_position.x, 7.2);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(LampDesignPageMessagesGui, GridsLargerThanAProjectHoldsAreNotLaidOut)
{
    CDialogLamps* sheet = m_sheet;
    CKzevDoc& document = *kzev::theDocument();
    CLampSystemDialog& page = *sheet->regularPage();
    ASSERT_EQ(page.field(kzev::DesignField::Count2)->text(), QStringLiteral("3"));

    // A count typed past the largest grid used to be cut down to it without a word: now the field keeps
    // its count and the user is told why.
    kzev::test::typeAndLeave(page.field(kzev::DesignField::Count2), QStringLiteral("256"));
    ASSERT_EQ(sheet->session().working().m_count2, 256);
    struct Row {
        const char* typed;
        const char* message;
    };
    const Row rows[] = {
        { "300", "„300“: soustava pojme nejvýše 65536 svítidel, k 256 v druhém směru nejvýše 256 !" },
        { "100000", "„100000“: soustava pojme nejvýše 65536 svítidel, k 256 v druhém směru nejvýše 256 !" },
        { "0", "Počet ve směru rozteče 1 musí být celé číslo od 1 do 256 !" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        messages.shown.clear();
        kzev::test::typeAndLeave(page.field(kzev::DesignField::Count1), QString::fromUtf8(row.typed));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown.front().text, row.message);
        EXPECT_EQ(messages.shown.front().icon, kzev::MessageIcon::Warning);
        EXPECT_EQ(page.field(kzev::DesignField::Count1)->text(), QStringLiteral("4"));
        EXPECT_EQ(sheet->session().working().m_count1, 4);
        EXPECT_EQ(sheet->session().working().m_luminaires.size(), 4u * 256u);
    }
    kzev::test::saveShot(*sheet, "lamp_sheet_count_refused.png");
    // The largest count that fits is taken.
    kzev::test::typeAndLeave(page.field(kzev::DesignField::Count1), QStringLiteral("256"));
    EXPECT_EQ(sheet->session().working().m_luminaires.size(), 256u * 256u);
    kzev::test::typeAndLeave(page.field(kzev::DesignField::Count2), QStringLiteral("3"));

    // Pitches of a millimetre would make 8000 x 6000 luminaires: refused, the layout stays.
    kzev::test::typeAndLeave(page.field(kzev::DesignField::Count1), QStringLiteral("4"));
    kzev::test::typeAndLeave(page.field(kzev::DesignField::Pitch1X), QStringLiteral("1"));
    kzev::test::typeAndLeave(page.field(kzev::DesignField::Pitch2Y), QStringLiteral("1"));
    const std::size_t before = sheet->session().working().m_luminaires.size();
    messages.shown.clear();
    clickButton(page.button(QStringLiteral("Dle &roztečí")));
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, "Chybná rozteč !");
    EXPECT_EQ(sheet->session().working().m_luminaires.size(), before);
    EXPECT_EQ(page.field(kzev::DesignField::Count1)->text(), QStringLiteral("4"));
    EXPECT_LE(std::int64_t { document.m_rooms[0].m_lampSystems[0].m_count1 }
            * std::int64_t { document.m_rooms[0].m_lampSystems[0].m_count2 },
        CLampSystem::kMaxLuminaires);
    sheet->reject();
}

// A pitch no hall has, typed and left with Tab: the refusal names the field and the range it takes, and the
// field keeps its pitch with the focus back in it to mend.
TEST_F(LampDesignPageMessagesGui, APitchPastItsRangeIsRefusedByNameAndRange)
{
    CDialogLamps* sheet = m_sheet;
    CLampSystemDialog& page = *sheet->regularPage();
    QLineEdit* pitch = page.field(kzev::DesignField::Pitch1X);
    const QString shown = pitch->text();
    const CLampSystem before = sheet->session().working();

    kzev::test::focusField(pitch);
    typeInto(pitch, QStringLiteral("2000000000"));
    messages.shown.clear();
    kzev::test::leaveField(pitch);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.front().text, "Rozteč 1 X musí být číslo od -1000000000 do 1000000000 mm !");
    EXPECT_EQ(messages.shown.front().icon, kzev::MessageIcon::Warning);
    EXPECT_EQ(page.focusWidget(), pitch) << "back to the field";
    EXPECT_EQ(pitch->text(), shown);
    EXPECT_EQ(pitch->selectedText(), shown);
    const CLampSystem& after = sheet->session().working();
    EXPECT_DOUBLE_EQ(after.m_pitch1.x, before.m_pitch1.x);
    EXPECT_EQ(after.m_luminaires.size(), before.m_luminaires.size());
    kzev::test::saveShot(*sheet, "lamp_sheet_pitch_refused.png");
    // The layout button then lays out by the pitch kept.
    clickButton(page.button(QStringLiteral("Dle &roztečí")));
    EXPECT_DOUBLE_EQ(sheet->session().working().m_pitch1.x, before.m_pitch1.x);

    // A pitch within reach is taken.
    kzev::test::typeAndLeave(pitch, QStringLiteral("2000"));
    clickButton(page.button(QStringLiteral("Dle &roztečí")));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_DOUBLE_EQ(sheet->session().working().m_pitch1.x, 2.0);
    sheet->reject();
}

// An angle past a whole turn either way, 1e300 among them, is refused as the grid of a non-regular system refuses it.
TEST_F(LampDesignPageMessagesGui, AnAngleBeyondAWholeTurnIsRefusedByNameAndRange)
{
    CDialogLamps* sheet = m_sheet;
    CLampSystemDialog& page = *sheet->regularPage();
    QLineEdit* spin = page.field(kzev::DesignField::Spin);
    ASSERT_TRUE(spin->isEnabled());
    const QString shown = spin->text();
    const double before = sheet->session().working().m_rotation;
    for (const QString& typed : { QStringLiteral("1e300"), QStringLiteral("361") }) {
        kzev::test::focusField(spin);
        typeInto(spin, typed);
        messages.shown.clear();
        kzev::test::leaveField(spin);
        ASSERT_EQ(messages.shown.size(), 1u) << typed.toStdString();
        EXPECT_EQ(messages.shown.front().text, "Otočení musí být číslo od -360 do 360 !");
        EXPECT_EQ(spin->text(), shown);
        EXPECT_EQ(sheet->session().working().m_rotation, before);
    }
    kzev::test::typeAndLeave(spin, QStringLiteral("-360"));
    EXPECT_DOUBLE_EQ(sheet->session().working().m_rotation, -360.0);
    sheet->reject();
}

TEST(LampDesignPageGui, DistributeAfterTheLumenCountSaysWhatItGivesAndZpetTakesItBack)
{
    kzev::test::FakeServices services;
    CKzevApp app;
    CDialogLamps* sheet = openOfficeDesignPage(app);
    ASSERT_NE(sheet, nullptr);
    CKzevDoc& document = *kzev::theDocument();
    CLampSystemDialog& page = *sheet->regularPage();
    const CLampSystem before = document.m_rooms[0].m_lampSystems[0];

    // The lumen method asked for 1500 lx, then the count split into rows.
    kzev::test::typeAndLeave(page.field(kzev::DesignField::Em), QStringLiteral("1500"));
    clickButton(page.button(QStringLiteral("P&očet")));
    const std::int32_t asked = document.m_rooms[0].m_lampSystems[0].m_numberOfLuminaires;
    ASSERT_GT(asked, 1);
    clickButton(page.button(QStringLiteral("&Rozmístit")));
    const CLampSystem& laid = document.m_rooms[0].m_lampSystems[0];
    EXPECT_NE(laid.m_count1 * laid.m_count2, before.m_count1 * before.m_count2);
    EXPECT_EQ(page.field(kzev::DesignField::Count1)->text(), QString::number(laid.m_count1));
    EXPECT_EQ(page.field(kzev::DesignField::Count2)->text(), QString::number(laid.m_count2));
    auto* note = page.findChild<QLabel*>(QStringLiteral("layoutNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("požadováno 1500 lx (%1 svítidel)").arg(asked)))
        << note->text().toStdString();
    kzev::test::saveShot(*sheet, "lamp_sheet_distributed.png");

    // One "Zpět" gives back the rows, pitches and origin from before "Rozmístit".
    clickButton(page.button(QStringLiteral("&Zpět")));
    const CLampSystem& undone = document.m_rooms[0].m_lampSystems[0];
    EXPECT_EQ(undone.m_count1, before.m_count1);
    EXPECT_EQ(undone.m_count2, before.m_count2);
    EXPECT_EQ(undone.m_pitch1, before.m_pitch1);
    EXPECT_EQ(undone.m_pitch2, before.m_pitch2);
    EXPECT_EQ(undone.m_origin, before.m_origin);
    EXPECT_EQ(undone.m_luminaires.size(), before.m_luminaires.size());
    EXPECT_EQ(page.field(kzev::DesignField::Count1)->text(), QString::number(before.m_count1));
    EXPECT_EQ(page.field(kzev::DesignField::Pitch1X)->text(), QStringLiteral("2000"));
    EXPECT_EQ(page.field(kzev::DesignField::OriginX)->text(), QStringLiteral("1000"));
    EXPECT_FALSE(note->isVisible());
    kzev::test::saveShot(*sheet, "lamp_sheet_distribute_undone.png");
    clickButton(sheet->buttons()->button(QDialogButtonBox::Cancel));
}

// The office's system moved by X typed 3000, OK, computed; the sheet opened again from the menu, "Zpět", OK: the
// system is back where it was, and no figures of the layout undone stand as current.
TEST(LampDesignPageGui, ZpetAfterAComputedEditLeavesNoFiguresOfTheUndoneLayoutCurrent)
{
    kzev::test::FakeServices services;
    CKzevApp app;
    const kzev::test::TempFolder folder;
    CDialogLamps* sheet = openOfficeDesignPage(app, nullptr, kzev::test::officeCopy(folder));
    ASSERT_NE(sheet, nullptr);
    CMainFrame& frame = *app.frame();
    CKzevDoc& document = *kzev::theDocument();
    const CVector origin = document.m_rooms[0].m_lampSystems[0].m_origin;
    kzev::test::typeAndLeave(sheet->regularPage()->field(kzev::DesignField::OriginX), QStringLiteral("3000"));
    clickButton(sheet->buttons()->button(QDialogButtonBox::Ok));
    ASSERT_DOUBLE_EQ(document.m_rooms[0].m_lampSystems[0].m_origin.x, 3.0);
    ASSERT_TRUE(kzev::test::calculateOffice(frame));
    ASSERT_GT(kzev::test::officeAreasWithFigures(), 0);

    sheet = kzev::test::reopenLampSheet(frame);
    ASSERT_NE(sheet, nullptr);
    QTabBar* tabs = sheet->tabs()->tabBar();
    click(tabs, tabs->tabRect(1).center());
    CLampSystemDialog& page = *sheet->regularPage();
    QPushButton* undo = page.button(QStringLiteral("&Zpět"));
    ASSERT_TRUE(undo->isEnabled());
    clickButton(undo);
    EXPECT_EQ(page.field(kzev::DesignField::OriginX)->text(), QString::number(origin.x * 1000.0));
    kzev::test::saveShot(*sheet, "lamp_sheet_design_undone_after_run.png");
    clickButton(sheet->buttons()->button(QDialogButtonBox::Ok));

    EXPECT_EQ(document.m_rooms[0].m_lampSystems[0].m_origin, origin);
    EXPECT_EQ(document.m_rooms[0].m_resultsValid, 0);
    EXPECT_EQ(kzev::test::officeAreasWithFigures(), 0) << "figures of the layout undone stand as current";
}

TEST_F(LampDesignPageMessagesGui, ALumenCountPastWhatASystemHoldsIsSaidAndDistributeStillExplainsTheShortfall)
{
    CDialogLamps* sheet = m_sheet;
    CLampSystemDialog& page = *sheet->regularPage();
    QLineEdit* count = page.field(kzev::DesignField::LumenCount);
    QLineEdit* em = page.field(kzev::DesignField::Em);
    const QString countBefore = count->text();
    const QString emBefore = em->text();

    // A count no system holds is refused as the rows' counts are: the field and Em keep their figures.
    kzev::test::typeAndLeave(count, QStringLiteral("70000"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.front().text, "„70000“: soustava pojme nejvýše 65536 svítidel !");
    EXPECT_EQ(count->text(), countBefore);
    EXPECT_EQ(em->text(), emBefore);
    EXPECT_EQ(sheet->session().working().m_numberOfLuminaires, countBefore.toInt());
    kzev::test::saveShot(*sheet, "lamp_sheet_lumen_count_refused.png");

    // An illuminance that needs more luminaires gets the most a system holds, and the page says so.
    messages.shown.clear();
    kzev::test::typeAndLeave(em, QStringLiteral("100000000"));
    EXPECT_EQ(count->text(), QStringLiteral("65536"));
    auto* note = page.findChild<QLabel*>(QStringLiteral("layoutNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    const QRegularExpressionMatch needed
        = QRegularExpression(QStringLiteral("^Em 100000000 lx by vyžadovala (\\d+) svítidel; soustava pojme nejvýše "
                                            "65536: Em (\\d+\\.\\d) lx$"))
              .match(note->text());
    ASSERT_TRUE(needed.hasMatch()) << note->text().toStdString();
    const long neededCount = needed.captured(1).toLong();
    EXPECT_GT(neededCount, 65536);
    // Em grows about as the count: what 65536 give falls short of the asked figure by about their ratio.
    const double given = needed.captured(2).toDouble();
    EXPECT_NEAR(given * static_cast<double>(neededCount) / (1e8 * 65536.0), 1.0, 0.05);
    kzev::test::saveShot(*sheet, "lamp_sheet_lumen_count_cut.png");

    // The rows laid out from it hold no more; the note still says what was asked and what it needed.
    clickButton(page.button(QStringLiteral("&Rozmístit")));
    const CLampSystem& laid = sheet->session().working();
    EXPECT_LE(std::int64_t { laid.m_count1 } * laid.m_count2, CLampSystem::kMaxLuminaires);
    EXPECT_EQ(count->text(), QString::number(laid.m_count1 * laid.m_count2));
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("požadováno 100000000 lx (%1 svítidel)").arg(neededCount)))
        << note->text().toStdString();
    sheet->reject();
}

TEST_F(LampDesignPageMessagesGui, EmIsTheNumberTypedWithExponentOrDecimalComma)
{
    CDialogLamps* sheet = m_sheet;
    CKzevDoc& document = *kzev::theDocument();
    CLampSystemDialog& page = *sheet->regularPage();
    QLineEdit* em = page.field(kzev::DesignField::Em);
    QLineEdit* count = page.field(kzev::DesignField::LumenCount);
    // Once the page has run the method, its maintenance factor is the one every later run takes.
    kzev::test::typeAndLeave(em, QStringLiteral("500"));
    ASSERT_TRUE(messages.shown.empty());

    // The count the method gives for an Em, on a copy of the system as the page left it.
    const kzev::CalcCatalogue catalogue(document.m_luminaires, document.m_lamps);
    const auto countFor = [&](double target) {
        CLampSystem copy = sheet->session().working();
        copy.m_em = target;
        if (!kzev::calcLumenMethod(copy, document.m_rooms[0], kzev::LumenMethodMode::CountFromEm, catalogue,
                kzev::appFolders().PathData))
            return -1;
        return static_cast<int>(copy.m_numberOfLuminaires);
    };
    // A half lux that changes the count, so that a reading cut at the comma would show.
    double half = 750.5;
    while (half < 900.0 && countFor(half) == countFor(std::floor(half)))
        half += 1.0;
    ASSERT_LT(half, 900.0);

    struct Row {
        QString typed;
        double value;
    };
    const Row rows[] = { { QStringLiteral("1e5"), 1e5 }, { QStringLiteral("1e7"), 1e7 },
        { QString::number(half, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')), half } };
    auto* note = page.findChild<QLabel*>(QStringLiteral("layoutNote"));
    ASSERT_NE(note, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        messages.shown.clear();
        kzev::test::typeAndLeave(em, row.typed);
        EXPECT_TRUE(messages.shown.empty());
        // A count past what a system holds is cut to it, and the note names the whole count.
        const int needs = countFor(row.value);
        ASSERT_GT(needs, 1);
        const int shown = std::min(needs, 65536);
        EXPECT_EQ(count->text(), QString::number(shown));
        EXPECT_EQ(sheet->session().working().m_numberOfLuminaires, shown);
        if (needs > 65536) {
            EXPECT_TRUE(note->text().contains(QStringLiteral("by vyžadovala %1 svítidel").arg(needs)))
                << note->text().toStdString();
        }
    }
    kzev::test::saveShot(*sheet, "lamp_sheet_em_decimal_comma.png");

    // So large an Em that the count passes what 32 bits hold is the system's cap, not a fault of room or luminaire.
    messages.shown.clear();
    kzev::test::typeAndLeave(em, QStringLiteral("1e12"));
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_EQ(count->text(), QStringLiteral("65536"));
    EXPECT_TRUE(note->isVisible());
    const QRegularExpressionMatch needed
        = QRegularExpression(QStringLiteral("^Em 1000000000000 lx by vyžadovala (\\d+) svítidel; soustava pojme "
                                            "nejvýše 65536: Em (\\d+\\.\\d) lx$"))
              .match(note->text());
    ASSERT_TRUE(needed.hasMatch()) << note->text().toStdString();
    EXPECT_GT(needed.captured(1).toDouble(), 2147483647.0);
    kzev::test::saveShot(*sheet, "lamp_sheet_em_past_any_count.png");
    sheet->reject();
}

TEST(LampDesignPageGui, AStoredEmBelowNothingIsRefusedOnOkAsWhenTypedUntilSetRight)
{
    kzev::test::FakeServices services;
    kzev::test::ScriptedMessageBox messages;
    const kzev::ScopedServices scope { kzev::Services { nullptr, nullptr, &messages, nullptr, nullptr, nullptr } };
    CKzevApp app;
    // As a project file may hold it.
    CDialogLamps* sheet = openOfficeDesignPage(app, [](CKzevDoc& d) { d.m_rooms[0].m_lampSystems[0].m_em = -5.0; });
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->tabs()->currentIndex(), 1);
    CLampSystemDialog& page = *sheet->regularPage();
    QLineEdit* em = page.field(kzev::DesignField::Em);
    EXPECT_EQ(em->text(), QStringLiteral("-5.0"));

    clickButton(sheet->buttons()->button(QDialogButtonBox::Ok));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.back().text, "Em [lx] musí být číslo od 0 výše !");
    EXPECT_EQ(app.frame()->m_pLampSheet, sheet) << "the sheet stays open";
    EXPECT_EQ(page.focusWidget(), em) << "back to the field";
    kzev::test::saveShot(*sheet, "lamp_sheet_stored_em_refused.png");
    // Nor is the page left for another.
    QTabBar* tabs = sheet->tabs()->tabBar();
    click(tabs, tabs->tabRect(0).center());
    EXPECT_EQ(sheet->tabs()->currentIndex(), 1);
    ASSERT_EQ(messages.shown.size(), 2u);

    kzev::test::typeAndLeave(em, QStringLiteral("500"));
    clickButton(sheet->buttons()->button(QDialogButtonBox::Ok));
    EXPECT_EQ(app.frame()->m_pLampSheet, nullptr);
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_DOUBLE_EQ(kzev::theDocument()->m_rooms[0].m_lampSystems[0].m_em, 500.0);
}
