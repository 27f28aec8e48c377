// The printed report on pages too narrow for its columns or too short for a
// line: counted and printed whole, what fits on the paper. A program of its own, so that ctest's short
// timeout stops it should such a page ever hang the layout again.

#include "model/CKzevDoc.h"
#include "model/Quantity.h"
#include "model/ResultSummary.h"
#include "print/ui/ReportPass.h"
#include "print/ui/SheetComposer.h"
#include "support/FakeServices.h"
#include "support/gui/PdfText.h"
#include "view/CKzevView.h"

#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numeric>

using namespace kzev;

namespace {

/** A project whose report has every part: title page, contents, legend, the room's blocks, results and plans. */
void fillProject(CKzevDoc& doc)
{
    CLuminaire luminaire;
    luminaire.m_databaseNumber = 7;
    luminaire.m_recordNumber = 3;
    luminaire.m_name = "Přisazené svítidlo";
    luminaire.m_intensity.assign(static_cast<std::size_t>(CLuminaire::kPlanes) * CLuminaire::kGammas, 0.0);
    for (int c = 0; c < CLuminaire::kPlanes; ++c) {
        for (int g = 0; g <= 90; ++g)
            luminaire.m_intensity[static_cast<std::size_t>(c) * CLuminaire::kGammas + g] = 300.0 * std::cos(g * M_PI / 180.0);
    }
    luminaire.m_maxIntensity = 300.0;
    CLamp lamp;
    lamp.m_databaseNumber = 7;
    lamp.m_recordNumber = 5;
    lamp.m_name = "T5 28 W";
    doc.m_luminaires = { luminaire };
    doc.m_lamps = { lamp };
    CLuminaireLamp entry;
    entry.m_luminaireDatabase = 7;
    entry.m_luminaireRecord = 3;
    entry.m_lampDatabase = 7;
    entry.m_lampRecord = 5;
    entry.m_legendName = "Svítidlo přisazené ke stropu";
    entry.m_luminaireType = "ZS 236";
    doc.m_usedLuminaires = { entry };

    CRoom room;
    room.m_number = "1.01";
    room.m_name = "Zasedací síň s kuchyňkou";
    room.m_length = 6.0;
    room.m_width = 4.5;
    room.m_height = 3.0;
    room.m_modes.resize(1);
    room.m_resultsValid = 1;
    CLampSystem system;
    system.m_name = "Řada u okna";
    system.m_luminaireDatabase = 7;
    system.m_luminaireRecord = 3;
    system.m_lampDatabase = 7;
    system.m_lampRecord = 5;
    room.m_lampSystems = { system };
    CXSystem cabinets;
    cabinets.m_name = "Skříně u stěny";
    room.m_obstacleSystems = { cabinets };
    CWorkSystem area;
    area.m_name = "Jednací stůl";
    area.m_origin = { 0.5, 0.5, 0.75 };
    // A grid of 30 by 30 points: on a page that holds no line a page for each of its rows would be hundreds.
    area.m_step1 = { 0.15, 0.0, 0.0 };
    area.m_step2 = { 0.0, 0.12, 0.0 };
    area.m_count1 = 30;
    area.m_count2 = 30;
    area.m_points.resize(900);
    for (std::size_t k = 0; k < area.m_points.size(); ++k)
        area.m_points[k].value(CPointCalc::kHorizontal) = 300.0 + static_cast<double>(k % 100);
    const auto slot = static_cast<std::size_t>(summarySlotOfQuantity(area.m_quantityCode));
    area.m_min[slot] = 300.0;
    area.m_avg[slot] = 350.0;
    area.m_max[slot] = 400.0;
    room.m_workSystems = { area };
    doc.m_rooms = { room };

    doc.m_building = "Administrativní budova";
    doc.m_projectName = "Rekonstrukce osvětlení";
    doc.m_remark = "Výpočet pro stav po výměně svítidel";
    doc.m_printHeadprogram = 1;
    doc.m_printHeadpage = 1;
    doc.m_printContent = 1;
    doc.m_printLuminaires = 1;
    doc.m_printRoomdim = 1;
    doc.m_printWork = 1;
    doc.m_printLamps = 1;
    doc.m_printX = 1;
    doc.m_printPoint = 1;
    doc.m_printPointTabs = 1;
    doc.m_printGraph = 1;
}

} // namespace

TEST(NarrowPage, AReportOnAPageTooNarrowOrTooShortIsCountedAndPrintedWhole)
{
    test::FakeServices fakes;
    CKzevDoc doc;
    CKzevView view;
    fillProject(doc);
    fakes.view.selected = 0;
    view.setSceneShown(true);
    view.RefreshView(0, 1);
    const std::filesystem::path folder = std::filesystem::path(KZEV_BINARY_DIR) / "printed";
    std::filesystem::create_directories(folder);
    const QString file = QString::fromStdString((folder / "narrow_page.pdf").string());

    const std::array<std::int32_t, 4> standard { doc.m_leftMargin, doc.m_topMargin, doc.m_rightMargin, doc.m_bottomMargin };
    struct Case {
        QSizeF paper; // millimetres
        std::array<std::int32_t, 4> margins; // left, top, right, bottom in millimetres; 0 keeps the default
        const char* name;
        const char* shot; // none when the frame stands off the paper: nothing fits there
        int pages; // the pages of a frame that holds no line: those the report starts itself; 0 when it holds lines
    };
    const QSizeF a4(210, 297);
    const QSizeF a7(74, 105);
    // 80 mm on A4 leaves no value column, A7 no room for the columns with the default margins, and 100 mm
    // (the most the page settings take) a frame of 1 cm on A4 and less than nothing on A7, across or down.
    // A frame that holds no line keeps to the title page, the contents, the room and its two plans.
    for (const Case c : { Case { a4, { 80, 80, 80, 80 }, "A4, 80 mm", "print_narrow_a4_80mm", 0 },
             Case { a7, {}, "A7", "print_narrow_a7", 0 },
             Case { a4, { 100, 100, 100, 100 }, "A4, 100 mm", "print_narrow_a4_100mm", 0 },
             Case { a4, { 100, 0, 0, 0 }, "A4, 100 mm left", nullptr, 0 },
             Case { a4, { 0, 0, 100, 0 }, "A4, 100 mm right", nullptr, 0 },
             Case { a7, { 100, 100, 100, 100 }, "A7, 100 mm", nullptr, 5 },
             Case { a7, { 0, 100, 0, 0 }, "A7, 100 mm top", nullptr, 5 },
             Case { a7, { 0, 0, 0, 100 }, "A7, 100 mm bottom", nullptr, 5 },
             Case { a4.transposed(), { 0, 100, 0, 100 }, "A4 across, 100 mm top and bottom", nullptr, 5 },
             Case { QSizeF(10, 10), {}, "10 mm square", nullptr, 5 } }) {
        const std::array<std::int32_t*, 4> margins { &doc.m_leftMargin, &doc.m_topMargin, &doc.m_rightMargin,
            &doc.m_bottomMargin };
        for (std::size_t k = 0; k < margins.size(); ++k)
            *margins[k] = c.margins[k] > 0 ? c.margins[k] : standard[k];
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(c.paper, QPageSize::Millimeter));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        SheetComposer sheet(view, [] { return std::vector<int> { 0 }; });
        view.setPageComposer(&sheet);
        const int counted = view.countPages(printer);
        const bool printed = view.printDocument(printer);
        view.setPageComposer(nullptr);
        ASSERT_GE(counted, 1) << c.name;
        ASSERT_TRUE(printed) << c.name;
        if (c.pages > 0) {
            EXPECT_EQ(counted, c.pages) << c.name;
        }

        // Every counted page printed, the room's heading and rows among them.
        const QString info = test::programOutput(QStringLiteral("pdfinfo"), { file });
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(counted)))) << c.name << info.toStdString();
        EXPECT_EQ(sheet.contentsTitles(), (std::vector<std::string> { "Použitá svítidla", "1.01 Zasedací síň s kuchyňkou" }))
            << c.name;
        if (!c.shot)
            continue;
        test::savePage(file.toStdString(), sheet.contentsPages()[1], c.shot);
        const QString text = test::programOutput(QStringLiteral("pdftotext"), { QStringLiteral("-nopgbrk"), file, QStringLiteral("-") })
                                 .simplified();
        for (const char* word : { "Zasedací", "kuchyňkou", "Řada", "Jednací" })
            EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << c.name << ": " << word;
    }
}
