// The printed report's layout on a PDF printer: which page the first room
// begins on by the title page and contents settings, the contents entries of
// the rooms printed, the page header and its logo, lengths in the document's
// unit, the rows of a lamp system without a luminaire, and the result tables.

#include "model/CKzevDoc.h"
#include "model/Quantity.h"
#include "model/ResultSummary.h"
#include "platform/AppFolders.h"
#include "platform/RecordingSurface.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/qt/QtPainterSurface.h"
#include "print/PageFlow.h"
#include "print/ui/ReportPass.h"
#include "print/ui/SheetComposer.h"
#include "support/FakeServices.h"
#include "support/gui/PdfText.h"
#include "view/CKzevView.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>

using namespace kzev;

namespace {

// Trims the text of one page of the printed file, so surrounding blanks don't affect the checks.
// The page-range test relies on this: it stops reading at the first page whose trimmed text is
// empty.
QString pdfText(const QString& file, int page)
{
    return test::pdfText(file.toStdString(), page).trimmed();
}

/** A hall's area of columns x rows points 0.1 m apart, each with a figure, and the summary of them. */
CWorkSystem hallArea(int columns, int rows)
{
    // Point k holds 300 + k % 397, a cycle of 397 different figures from 300 to 696. The summary
    // is written directly, not worked out from the points: 300 and 696 are the ends of that cycle
    // and 498 is their middle.
    CWorkSystem area;
    area.m_name = "Hala";
    // The origin lies half a pitch in from the corner, at z 0.85. The first pitch runs along x and
    // the second along y.
    area.m_origin = { 0.05, 0.05, 0.85 };
    area.m_step1 = { 0.1, 0.0, 0.0 };
    area.m_step2 = { 0.0, 0.1, 0.0 };
    area.m_count1 = columns;
    area.m_count2 = rows;
    // The product columns * rows is taken in int before the cast. For the largest grid used, 60 *
    // 200 gives 12000 points.
    area.m_points.resize(static_cast<std::size_t>(columns * rows));
    for (std::size_t k = 0; k < area.m_points.size(); ++k)
        area.m_points[k].value(CPointCalc::kHorizontal) = 300.0 + static_cast<double>(k % 397);
    // The summaries are indexed by the slot of the area's quantity code, so min, avg and max must
    // be written at that slot to be printed.
    const auto slot = static_cast<std::size_t>(summarySlotOfQuantity(area.m_quantityCode));
    area.m_min[slot] = 300.0;
    area.m_avg[slot] = 498.0;
    area.m_max[slot] = 696.0;
    return area;
}

/** The document's one luminaire and lamp, for the lamp systems of furnish(). */
void giveLuminaire(CKzevDoc& doc)
{
    // Replaces the document's lists with exactly one luminaire and one lamp. Index 0 in furnish()
    // then names them.
    CLuminaire luminaire;
    luminaire.m_name = "Svítidlo";
    CLamp lamp;
    lamp.m_name = "T5 28 W";
    doc.m_luminaires = { luminaire };
    doc.m_lamps = { lamp };
}

/** Gives the room as many rows of the document's luminaire and boxes of cabinets. */
void furnish(CRoom& room, int count)
{
    // Every copy refers to luminaire 0 and lamp 0, so the document needs giveLuminaire() before it
    // is printed. assign() replaces any systems the room already had, and a count of 0 leaves both
    // lists empty.
    CLampSystem system;
    system.m_name = "Řada";
    system.m_luminaireIndex = 0;
    system.m_lampIndex = 0;
    room.m_lampSystems.assign(static_cast<std::size_t>(count), system);
    CXSystem cabinets;
    cabinets.m_name = "Skříně";
    // Each cabinet is a box with edges 0.5 m along x, 0.5 m along y and 1.5 m up.
    cabinets.m_edgeA = { 0.5, 0.0, 0.0 };
    cabinets.m_edgeB = { 0.0, 0.5, 0.0 };
    cabinets.m_edgeC = { 0.0, 0.0, 1.5 };
    room.m_obstacleSystems.assign(static_cast<std::size_t>(count), cabinets);
}

// Every room is 6 x 4.5 x 3 m with a single mode. The length test expects its 6.0 m as "6000 mm",
// or as "6.000 m".
CRoom room(const char* number, const char* name)
{
    CRoom r;
    r.m_number = number;
    r.m_name = name;
    r.m_length = 6.0;
    r.m_width = 4.5;
    r.m_height = 3.0;
    r.m_modes.resize(1);
    return r;
}

// The loop tests also call SetUp() by hand at the start of each case. It resets only what it
// assigns: the rooms, the plan switch, the view and the printer's paper and file. Those tests
// therefore set every other print option on each pass.
class ReportComposer : public testing::Test {
protected:
    void SetUp() override
    {
        // There are three rooms, and the second is switched off. Only 1.01 and 1.03 therefore
        // reach the contents and the pages.
        doc.m_rooms = { room("1.01", "Kancelář"), room("1.02", "Chodba"), room("1.03", "Sklad") };
        doc.m_rooms[1].m_roomFlag = 1; // switched off in the tree
        // No plan pages by default, so each room without results fills a single page.
        doc.m_printGraph = 0;
        fakes.view.selected = 0;
        view.setSceneShown(true);
        view.RefreshView(0, 1);
        // With a full page, coordinates start at the paper's corner rather than the printable
        // area. The tests can then place the margins at the document's own millimetres, e.g. the
        // right edge at 210 − right margin.
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Every print in a test rewrites this one file. A check therefore reads the PDF of the
        // latest printDocument() call.
        const std::filesystem::path folder = std::filesystem::path(KZEV_BINARY_DIR) / "printed";
        std::filesystem::create_directories(folder);
        file = QString::fromStdString((folder / "report_composer.pdf").string());
        printer.setOutputFileName(file);
    }

    // Each call of the lambda builds the order 0, 1, … over the rooms present at that call. Three
    // rooms give {0, 1, 2} and none give {}. Rooms switched off are left for the composer to skip.
    SheetComposer composer()
    {
        return SheetComposer(view, [this] {
            std::vector<int> order(doc.m_rooms.size());
            std::iota(order.begin(), order.end(), 0);
            return order;
        });
    }

    // Members are built in declaration order, fakes first, then doc, view and printer, and they
    // are destroyed in the reverse order.
    test::FakeServices fakes;
    CKzevDoc doc;
    CKzevView view;
    // High resolution gives the printer a fine device grid for the layout's tenths of a
    // millimetre.
    QPrinter printer { QPrinter::HighResolution };
    QString file;
};

} // namespace

TEST_F(ReportComposer, FirstRoomFollowsTheTitlePageAndTheContents)
{
    struct Case {
        int titlePage;
        int contents;
        int firstRoomPage;
    };
    // The title page and the contents each put one page before the rooms. Both on places the first
    // room on page 1 + 1 + 1 = 3, one of them on page 2, and neither on page 1.
    for (const Case c : { Case { 1, 1, 3 }, Case { 0, 1, 2 }, Case { 1, 0, 2 }, Case { 0, 0, 1 } }) {
        doc.m_printHeadprogram = c.titlePage;
        doc.m_printContent = c.contents;
        // The luminaire legend is switched off, so no legend page with its own contents entry
        // comes before the rooms.
        doc.m_printLuminaires = 0;
        SheetComposer sheet = composer();
        view.setPageComposer(&sheet);
        PrintInfo info;
        // OnPreparePrinting() only counts the pages into info. OnEndPrinting() closes that pass,
        // and the composer is detached before the stack object sheet goes out of scope.
        ASSERT_TRUE(view.OnPreparePrinting(printer, info));
        view.OnEndPrinting();
        view.setPageComposer(nullptr);
        // The room switched off in the tree has no entry and no page.
        EXPECT_EQ(sheet.contentsTitles(), (std::vector<std::string> { "1.01 Kancelář", "1.03 Sklad" }));
        ASSERT_EQ(sheet.contentsPages().size(), 2u);
        EXPECT_EQ(sheet.contentsPages()[0], c.firstRoomPage) << c.titlePage << c.contents;
        // Each room is one page here, so the last room's first page is also the last page.
        EXPECT_EQ(info.maxPage, sheet.contentsPages()[1]) << "the last room's page is the last";
    }

    // A project without rooms is a single page.
    doc.m_rooms.clear();
    // With no rooms the order is empty and nothing follows the first page.
    SheetComposer sheet = composer();
    view.setPageComposer(&sheet);
    PrintInfo info;
    ASSERT_TRUE(view.OnPreparePrinting(printer, info));
    view.OnEndPrinting();
    view.setPageComposer(nullptr);
    EXPECT_EQ(info.maxPage, 1);
}

TEST_F(ReportComposer, PagesCarryTheirHeaderLengthsInTheUnitAndMissingLuminairesAsNotGiven)
{
    // The lamp system names no luminaire or lamp. Its rows must then print "Nezadáno" instead of
    // reaching into the document's empty lists.
    CLampSystem system;
    system.m_name = "Řada u okna";
    doc.m_rooms[0].m_lampSystems = { system };
    doc.m_rooms[0].m_uncertainty = 12.5;
    // printUncer switches on the uncertainty row, which should print the room's 12.5 with one
    // decimal.
    doc.m_printUncer = 1;
    struct Case {
        int unitMm;
        const char* length;
    };
    // With unitMm 1 the room's 6.0 m prints as 6000 mm, and with 0 as metres to three decimals.
    for (const Case c : { Case { 1, "Délka 6000 mm" }, Case { 0, "Délka 6.000 m" } }) {
        doc.m_unitMm = c.unitMm;
        SheetComposer sheet = composer();
        view.setPageComposer(&sheet);
        // printDocument() both counts and draws, so contentsPages() is filled afterwards.
        ASSERT_TRUE(view.printDocument(printer));
        view.setPageComposer(nullptr);
        ASSERT_EQ(sheet.contentsPages().size(), 2u);
        const QString roomPage = pdfText(file, sheet.contentsPages()[0]);
        EXPECT_TRUE(roomPage.contains(QString::fromUtf8(c.length))) << roomPage.toStdString();
        // The header of the room's page carries that page's own number.
        EXPECT_TRUE(roomPage.contains(QStringLiteral("Stránka %1").arg(sheet.contentsPages()[0])));
        EXPECT_TRUE(roomPage.contains(QStringLiteral("Nejistota výpočtu 12.5 %")));
        EXPECT_TRUE(roomPage.contains(QStringLiteral("Svítidlo Nezadáno"))) << roomPage.toStdString();
        EXPECT_TRUE(roomPage.contains(QStringLiteral("Světelný zdroj Nezadáno")));
        // Without results there are no result tables.
        EXPECT_FALSE(roomPage.contains(QStringLiteral("Minimální hodnota")));
        EXPECT_FALSE(pdfText(file, 1).contains(QStringLiteral("Stránka"))) << "the title page has no header";
    }
}

// The logo is looked up as Kzev.jpg in the folder PathExe names. The test writes a 120 x 60
// picture there and points PathExe at it, with a trailing slash.
TEST_F(ReportComposer, LogoOfTheProgramFolderStandsOnTheTitlePageAndInTheHeaders)
{
    const std::filesystem::path folder = std::filesystem::path(KZEV_BINARY_DIR) / "printed" / "logo";
    std::filesystem::create_directories(folder);
    QImage logo(120, 60, QImage::Format_RGB888);
    logo.fill(QColor(0, 90, 160));
    ASSERT_TRUE(logo.save(QString::fromStdString((folder / "Kzev.jpg").string()), "JPG"));
    const std::string saved = appFolders().PathExe;
    appFolders().PathExe = folder.string() + "/";
    SheetComposer sheet = composer();
    view.setPageComposer(&sheet);
    const bool printed = view.printDocument(printer);
    view.setPageComposer(nullptr);
    // PathExe is restored before the ASSERT. A failed print would otherwise return early and leave
    // later tests pointing at the test folder.
    appFolders().PathExe = saved;
    ASSERT_TRUE(printed);
    for (const int page : { 1, 2, 3 }) {
        // pdfimages -list prints two heading lines and then one line per picture. Three lines
        // means exactly one picture on the page. Each run may take up to 30 s.
        QProcess list;
        list.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), QStringLiteral("-f"), QString::number(page),
                                                   QStringLiteral("-l"), QString::number(page), file });
        ASSERT_TRUE(list.waitForFinished(30000));
        // Two heading lines and the one picture.
        EXPECT_EQ(QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size(), 3) << page;
    }
}

TEST_F(ReportComposer, ResultTablesShowAFactorWithoutInitialLightAsNotAvailableAndTheGridOfEveryArea)
{
    CRoom& office = doc.m_rooms[0];
    office.m_resultsValid = 1;
    CWorkSystem area;
    area.m_name = "Stůl";
    area.m_origin = { 0.5, 0.5, 0.75 };
    area.m_step1 = { 1.0, 0.0, 0.0 };
    area.m_step2 = { 0.0, 0.5, 0.0 };
    // A 2 x 2 grid: columns at x 0.5 and 1.5 (pitch 1.0), rows at y 0.5 and 1.0 (pitch 0.5).
    area.m_count1 = 2;
    area.m_count2 = 2;
    area.m_points.resize(4);
    const double values[] = { 300.0, 500.0, 400.0, 200.0 };
    for (std::size_t k = 0; k < 4; ++k)
        area.m_points[k].value(CPointCalc::kHorizontal) = values[k];
    // The summary matches the four figures: min 200, max 500, mean (300 + 500 + 400 + 200) / 4 =
    // 350.
    const auto slot = static_cast<std::size_t>(summarySlotOfQuantity(area.m_quantityCode));
    area.m_min[slot] = 200.0;
    area.m_avg[slot] = 350.0;
    area.m_max[slot] = 500.0;
    // A ratio of 0 would divide by zero, which gives the "-" and no "nan" checked below.
    area.m_maintenanceRatio = 0.0; // no initial illuminance to divide by
    // The copy differs only in its second pitch, which moves along x and y alike. Its rows still
    // read 0.500 and 1.000, the origin's y plus 0 and 0.5.
    CWorkSystem diagonal = area;
    diagonal.m_name = "Šikmá";
    diagonal.m_step2 = { 0.5, 0.5, 0.0 };
    office.m_workSystems = { area, diagonal };
    doc.m_printPoint = 1;
    doc.m_printPointTabs = 1;
    // Lengths in metres, which is why the grid's coordinates carry three decimals.
    doc.m_unitMm = 0;

    SheetComposer sheet = composer();
    view.setPageComposer(&sheet);
    ASSERT_TRUE(view.printDocument(printer));
    view.setPageComposer(nullptr);
    // The result tables may run over onto the next page, so the room's page and the one after are
    // searched as one text.
    const QString page = pdfText(file, sheet.contentsPages()[0]) + " " + pdfText(file, sheet.contentsPages()[0] + 1);
    EXPECT_TRUE(page.contains(QStringLiteral("Udržovací činitel -"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    EXPECT_TRUE(page.contains(QStringLiteral("Střední hodnota 350.0 lx")));
    // Uniformities from the summary: 200 / 350 = 0.571 gives 0.57, and 200 / 500 gives 0.40.
    EXPECT_TRUE(page.contains(QStringLiteral("Rovnoměrnost Emin/Em 0.57")));
    EXPECT_TRUE(page.contains(QStringLiteral("Rovnoměrnost Emin/Emax 0.40")));
    // Columns along x (the first pitch), rows along y; point (i, j) is i x rows + j.
    EXPECT_TRUE(page.contains(QStringLiteral("Y\\X 0.500 1.500 0.500 300.0 400.0 1.000 500.0 200.0"))) << page.toStdString();
    // The turned area has its grid too, its rows headed by y (of x and y alike, the later).
    EXPECT_EQ(page.count(QStringLiteral("Y\\X 0.500 1.500 0.500 300.0 400.0 1.000 500.0 200.0")), 2)
        << page.toStdString();
}

namespace {

/** Records what is drawn, and counts the texts measured and written. */
class CountingSurface final : public IDrawSurface {
public:
    // Every drawing call goes unchanged to the recording surface. Only textOut and textExtent are
    // also counted, so the layout matches that of an uncounted surface.
    void selectPen(const Pen& pen) override { m_inner.selectPen(pen); }
    [[nodiscard]] Pen pen() const override { return m_inner.pen(); }
    void selectBrush(std::optional<ColorRef> colour) override { m_inner.selectBrush(colour); }
    void moveTo(int x, int y) override { m_inner.moveTo(x, y); }
    void lineTo(int x, int y) override { m_inner.lineTo(x, y); }
    [[nodiscard]] DevicePoint currentPosition() const override { return m_inner.currentPosition(); }
    void polygon(const std::vector<DevicePoint>& points) override { m_inner.polygon(points); }
    void ellipse(int left, int top, int right, int bottom) override { m_inner.ellipse(left, top, right, bottom); }
    void frameRect(int left, int top, int right, int bottom, ColorRef colour) override
    {
        m_inner.frameRect(left, top, right, bottom, colour);
    }
    void setTextAlign(unsigned align) override { m_inner.setTextAlign(align); }
    [[nodiscard]] unsigned textAlign() const override { return m_inner.textAlign(); }
    void setTextColour(ColorRef colour) override { m_inner.setTextColour(colour); }
    void textOut(int x, int y, const std::string& text) override
    {
        // Texts are kept in the order written. Two draws of a page then compare equal only if they
        // write the same texts in the same sequence.
        ++written;
        texts.push_back(text);
        m_inner.textOut(x, y, text);
    }
    [[nodiscard]] TextSize textExtent(const std::string& text) override
    {
        // Counts every measurement, including those a page makes for lines it later doesn't draw.
        ++measured;
        return m_inner.textExtent(text);
    }
    void drawImage(int left, int top, int width, int height, const RgbImage& image) override
    {
        m_inner.drawImage(left, top, width, height, image);
    }
    // Always reports printing, so the composer lays pages out as for paper.
    [[nodiscard]] bool isPrinting() const override { return true; }

    // Called before each page, so the counts and texts belong to that page alone.
    void clear()
    {
        measured = written = 0;
        texts.clear();
    }

    int measured = 0;
    int written = 0;
    std::vector<std::string> texts;

private:
    // Tenths of a millimetre: letters 1.8 mm wide, lines 4 mm high.
    RecordingSurface m_inner { true, 18, 40 };
};

} // namespace

TEST_F(ReportComposer, APageOfALongPointGridMeasuresOnlyWhatItDrawsAndPrintsAsInTheWholeReport)
{
    // A grid of 60 x 200 points: strips of columns, each over several pages.
    CRoom& office = doc.m_rooms[0];
    office.m_resultsValid = 1;
    // A 60 x 200 grid gives 12000 points, far more than one page holds in either direction.
    office.m_workSystems = { hallArea(60, 200) };
    doc.m_printPoint = 1;
    doc.m_printPointTabs = 1;

    SheetComposer sheet = composer();
    CountingSurface surface;
    PrintInfo info;
    // Ten pixels per millimetre on 2100 x 2970 pixels makes one pixel a tenth of a millimetre, the
    // unit the recording surface's letter and line sizes are given in.
    info.pixelsPerMm = 10.0;
    info.pagePixels = { 2100, 2970 };
    // A last argument of 1 runs the counting pass and returns the number of pages. With 0, only
    // info.currentPage is drawn.
    const int pages = sheet.ComposePage(surface, info, 1);
    ASSERT_EQ(sheet.contentsPages().size(), 2u);
    // The grid starts on the page after the room's first page and runs until the next room's page.
    const int grid = sheet.contentsPages()[0] + 1;
    ASSERT_GT(sheet.contentsPages()[1] - grid, 8) << "the grid takes many pages";

    // Every page drawn in turn, as the print does; the texts of each kept.
    std::vector<std::vector<std::string>> inTurn;
    // Reference texts: every page drawn in order by the same composer, as a full print does.
    for (int page = 1; page <= pages; ++page) {
        info.currentPage = page;
        surface.clear();
        sheet.ComposePage(surface, info, 0);
        inTurn.push_back(surface.texts);
    }

    // A page in the middle of the grid measures about what it writes, not the grid before it.
    const int middle = (grid + sheet.contentsPages()[1]) / 2;
    info.currentPage = middle;
    surface.clear();
    sheet.ComposePage(surface, info, 0);
    EXPECT_GT(surface.written, 200) << "the page holds a part of the grid";
    // If the page measured the texts of the grid pages before it, measured would be thousands more
    // than written. Fifty leaves room for the header and other fixed texts.
    EXPECT_LE(surface.measured, surface.written + 50) << surface.written << " texts written";
    EXPECT_EQ(surface.texts, inTurn[static_cast<std::size_t>(middle - 1)]);

    // Pages drawn alone, out of their order, are those of the whole report.
    for (int page = pages; page >= 1; --page) {
        info.currentPage = page;
        surface.clear();
        sheet.ComposePage(surface, info, 0);
        EXPECT_EQ(surface.texts, inTurn[static_cast<std::size_t>(page - 1)]) << "page " << page;
    }
}

TEST_F(ReportComposer, GlareTablesOfAModeWithNothingLitReadADash)
{
    CRoom& office = doc.m_rooms[0];
    office.m_resultsValid = 1;
    // Only glare is computed, so the printed tables are those of UGR and GR.
    office.m_computeIlluminance = 0;
    office.m_computeUgr = 1;
    office.m_computeGr = 1;
    // Areas rated in a mode that lights no luminaire: every figure is not computed.
    CWorkSystem ugr;
    ugr.m_name = "Pozorovatel";
    ugr.m_quantityCode = quantityCode(Quantity::Ugr);
    ugr.m_origin = { 1.0, 1.0, 1.2 };
    ugr.m_step1 = { 1.0, 0.0, 0.0 };
    ugr.m_step2 = { 0.0, 1.0, 0.0 };
    ugr.m_count1 = 1;
    ugr.m_count2 = 1;
    ugr.m_points.resize(1);
    // The single point is marked as not computed, like a mode with nothing lit.
    ugr.m_points[0].value(CPointCalc::kUgr) = CPointCalc::kNotComputed;
    const auto slot = static_cast<std::size_t>(summarySlotOfQuantity(ugr.m_quantityCode));
    // The chained assignment sets min, avg and max to the same not-computed mark.
    ugr.m_min[slot] = ugr.m_avg[slot] = ugr.m_max[slot] = CPointCalc::kNotComputed;
    CWorkSystem gr = ugr;
    gr.m_name = "Venkovní pracoviště";
    gr.m_quantityCode = quantityCode(Quantity::Gr);
    gr.m_points[0].value(CPointCalc::kGr) = CPointCalc::kNotComputed;
    // The GR area keeps its summary in its own fields rather than in the slot arrays.
    gr.m_grMin = gr.m_grAverage = gr.m_grMax = CPointCalc::kNotComputed;
    office.m_workSystems = { ugr, gr };
    doc.m_printPoint = 1;
    // Without point tables only the summary rows are printed, so the dash must come from them.
    doc.m_printPointTabs = 0;

    SheetComposer sheet = composer();
    view.setPageComposer(&sheet);
    ASSERT_TRUE(view.printDocument(printer));
    view.setPageComposer(nullptr);
    const QString page = pdfText(file, sheet.contentsPages()[0]) + " " + pdfText(file, sheet.contentsPages()[0] + 1);
    // Each of the three labels must be followed by an en dash exactly twice, once for the UGR area
    // and once for the GR area.
    for (const char* label : { "Minimální hodnota", "Střední hodnota", "Maximální hodnota" })
        EXPECT_EQ(page.count(QString::fromUtf8(label) + QStringLiteral(" –")), 2) << label << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("hodnota -1.0"))) << page.toStdString();
}

TEST_F(ReportComposer, PlanPageOfTheRoomIsTitledWithItsPrintScale)
{
    doc.m_printGraph = 1;
    struct Case {
        int scale;
        const char* title;
    };
    // Scale 50 adds ", 1:50" after the room's label. A scale of 0 leaves the title bare, with no
    // ", 1:" at all.
    for (const Case c : { Case { 50, "1.01 Kancelář, 1:50" }, Case { 0, "1.01 Kancelář" } }) {
        doc.m_rooms[0].m_printScale = c.scale;
        SheetComposer sheet = composer();
        view.setPageComposer(&sheet);
        ASSERT_TRUE(view.printDocument(printer));
        view.setPageComposer(nullptr);
        // The room's page, then its plan on the next one.
        const QString plan = pdfText(file, sheet.contentsPages()[0] + 1);
        EXPECT_TRUE(plan.contains(QString::fromUtf8(c.title))) << plan.toStdString();
        EXPECT_EQ(plan.contains(QStringLiteral(", 1:")), c.scale > 0);
    }
}

TEST_F(ReportComposer, HeadingsStayOnThePageOfTheirFirstBlock)
{
    CRoom& office = doc.m_rooms[0];
    office.m_resultsValid = 1;
    CLampSystem system;
    system.m_name = "Řada u okna";
    office.m_lampSystems = { system };
    CXSystem cabinet;
    cabinet.m_name = "Skříně";
    office.m_obstacleSystems = { cabinet };
    doc.m_printPoint = 1;
    doc.m_printPointTabs = 0;
    doc.m_printLuminaires = 0;
    // Each further area moves the headings below it down by its block, so one of these
    // counts leaves a heading just above the foot of a page with no room for its block.
    for (int areas = 1; areas <= 9; ++areas) {
        office.m_workSystems.clear();
        for (int k = 1; k <= areas; ++k) {
            CWorkSystem area;
            area.m_name = "Stůl " + std::to_string(k);
            area.m_count1 = 1;
            area.m_count2 = 1;
            area.m_points.resize(1);
            office.m_workSystems.push_back(area);
        }
        SheetComposer sheet = composer();
        view.setPageComposer(&sheet);
        ASSERT_TRUE(view.printDocument(printer));
        view.setPageComposer(nullptr);
        // Each pair is a heading and the first text of its block, which must follow it on the same
        // page.
        std::vector<std::pair<QString, QString>> kept { { QStringLiteral("Rozmístění výpočetních bodů"),
                                                            QStringLiteral("Místo zrakového úkolu") },
            { QStringLiteral("Rozmístění svítidel"), QStringLiteral("Soustava svítidel 1") },
            { QStringLiteral("Rozmístění překážek"), QStringLiteral("Soustava překážek") } };
        // The area heading's quantity part is built from the string table the same way the report
        // builds it. It is simplified to single blanks, as the PDF's text has it.
        const std::string quantity = formatC(loadString(61819).c_str(), GetQuantityName(94).c_str());
        for (int k = 1; k <= areas; ++k) {
            kept.emplace_back(QStringLiteral("Stůl %1 - ").arg(k) + QString::fromStdString(quantity).simplified(),
                QStringLiteral("Minimální hodnota"));
        }
        std::vector<bool> found(kept.size(), false);
        const int first = sheet.contentsPages()[0];
        // Only the room's own pages are searched: from its first page up to the next room's page.
        for (int page = first; page < sheet.contentsPages()[1]; ++page) {
            const QString text = pdfText(file, page);
            for (std::size_t h = 0; h < kept.size(); ++h) {
                // A heading found on a page must have its block's first text after it on that
                // page. A heading left alone at the foot fails here.
                const qsizetype at = text.indexOf(kept[h].first);
                if (at < 0)
                    continue;
                found[h] = true;
                EXPECT_GE(text.indexOf(kept[h].second, at), 0)
                    << kept[h].first.toStdString() << " alone at the foot of page " << page << " with " << areas
                    << " areas:\n" << text.toStdString();
            }
        }
        // Every heading must appear somewhere, or the loop above would check nothing for it.
        for (std::size_t h = 0; h < kept.size(); ++h)
            EXPECT_TRUE(found[h]) << kept[h].first.toStdString() << " with " << areas << " areas";
    }
}

TEST_F(ReportComposer, LongRowLabelsStayInsideTheBlockFrame)
{
    // An observer area of a room with glare switched on prints the longest label, "Souřadnice pozorovatele - kamery".
    CRoom& office = doc.m_rooms[0];
    office.m_computeUgr = 1;
    CWorkSystem observers;
    observers.m_name = "Pozorovatelé";
    // The quantity code is used as it stands. The comment above names the label that an area of
    // this code prints.
    observers.m_quantityCode = 89;
    office.m_workSystems = { observers };
    doc.m_printLuminaires = 0;
    SheetComposer sheet = composer();
    view.setPageComposer(&sheet);
    ASSERT_TRUE(view.printDocument(printer));
    view.setPageComposer(nullptr);
    const int page = sheet.contentsPages()[0];
    EXPECT_TRUE(pdfText(file, page).contains(QStringLiteral("pozorovatele"))) << pdfText(file, page).toStdString();

    // Every word of the page starts right of the frame's left rule, 2 mm left of the margin.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                   QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-") });
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString boxes = QString::fromUtf8(process.readAllStandardOutput());
    // The frame's left rule lies 2 mm left of the margin, converted at 72 points per 25.4 mm. A 15
    // mm margin puts it at 13 mm, about 36.85 pt.
    const double rule = (doc.m_leftMargin - 2.0) * 72.0 / 25.4;
    // This pattern needs xMin to be the first attribute of each word, as pdftotext -bbox writes
    // it. It captures xMin and the word's text.
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    int words = 0;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        ++words;
        EXPECT_GT(match.captured(1).toDouble(), rule) << match.captured(2).toStdString();
    }
    // At least 20 words must have matched, so the check above actually ran.
    EXPECT_GT(words, 20);
}

namespace {

struct WordBox {
    double xMin, yMin, xMax, yMax;
    QString text;
};

/** The words of the page with their boxes in points, as pdftotext finds them. */
std::vector<WordBox> wordBoxes(const QString& file, int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                   QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-") });
    if (!process.waitForFinished(30000))
        return {};
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<WordBox> boxes;
    for (auto it = word.globalMatch(QString::fromUtf8(process.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        boxes.push_back({ m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
            m.captured(4).toDouble(), m.captured(5) });
    }
    return boxes;
}

} // namespace

TEST_F(ReportComposer, ALongBuildingNameNeitherCoversThePageNumberNorRunsOffTheTitlePage)
{
    const std::string building = "Administrativní a provozní budova Severočeských vodovodů a kanalizací, "
                                 "pavilon B s dílnami, sklady a zasedací síní, Teplice, Masarykova třída 1234/567";
    // The name must be at least 150 UTF-16 units long, too long for a header line.
    ASSERT_GE(QString::fromStdString(building).size(), 150);
    doc.m_building = building;
    doc.m_projectName = "Rekonstrukce osvětlení";
    doc.m_company = "Světelná technika s.r.o.";
    doc.m_printHeadprogram = 1;
    doc.m_printHeadpage = 1;
    SheetComposer sheet = composer();
    view.setPageComposer(&sheet);
    ASSERT_TRUE(view.printDocument(printer));
    view.setPageComposer(nullptr);

    // The title page holds the whole name, every word of it within the paper's right margin.
    const QString title = pdfText(file, 1);
    EXPECT_TRUE(title.contains(QStringLiteral("Stavba : ") + QString::fromStdString(building))) << title.toStdString();
    // With a 5 mm right margin on 210 mm paper, the edge is 205 mm, or 581.10 pt. Each check
    // allows half a point for rounding.
    const double rightEdge = (210.0 - doc.m_rightMargin) * 72.0 / 25.4;
    for (const WordBox& word : wordBoxes(file, 1))
        EXPECT_LE(word.xMax, rightEdge + 0.5) << word.text.toStdString();

    // Every later page: the page number stands clear of the header's texts, which are shortened.
    for (const int page : { 2, 3 }) {
        const std::vector<WordBox> words = wordBoxes(file, page);
        // The page number is the word equal to the page's number. The word before it must be
        // "Stránka", so std::prev needs the number not to be the first word.
        const auto number = std::find_if(words.begin(), words.end(), [&](const WordBox& word) {
            return word.text == QString::number(page);
        });
        ASSERT_NE(number, words.end()) << page;
        const auto label = std::prev(number);
        ASSERT_EQ(label->text, QStringLiteral("Stránka")) << page;
        QString header;
        for (const WordBox& word : words) {
            if (&word == &*number || &word == &*label)
                continue;
            // A word is on the header line if its vertical middle falls inside the box of
            // "Stránka".
            const double middle = (word.yMin + word.yMax) / 2.0;
            const bool sameLine = middle > label->yMin && middle < label->yMax;
            if (!sameLine)
                continue;
            header += word.text + ' ';
            // Header words must end left of "Stránka" or begin right of the number, never
            // overlapping the pair.
            EXPECT_TRUE(word.xMax < label->xMin || word.xMin > number->xMax)
                << word.text.toStdString() << " covers the page number on page " << page;
        }
        header = header.trimmed();
        // The shortened header ends with an ellipsis. With that character chopped off, the rest
        // must begin the building's name.
        EXPECT_TRUE(header.endsWith(QStringLiteral("…"))) << header.toStdString();
        EXPECT_TRUE(QString::fromStdString(building).startsWith(header.chopped(1))) << header.toStdString();
        EXPECT_TRUE(pdfText(file, page).contains(QStringLiteral("Rekonstrukce osvětlení")));
    }
}

TEST_F(ReportComposer, ALongRoomNameWrapsInTheContentsClearOfItsPageNumberAndInTheRoomsHeading)
{
    const std::string name = "Velká zasedací síň představenstva s přilehlou kuchyňkou, šatnou a skladem nábytku "
                             "v přízemí severního křídla budovy č. p. 1234 na Žižkově třídě v Ústí";
    ASSERT_GE(QString::fromStdString(name).size(), 140);
    doc.m_rooms[0].m_name = name;
    doc.m_printContent = 1;
    doc.m_printRoomdim = 1;
    SheetComposer sheet = composer();
    view.setPageComposer(&sheet);
    ASSERT_TRUE(view.printDocument(printer));
    view.setPageComposer(nullptr);
    // The label the report prints for the room, so the checks match it exactly.
    const std::string label = reportRoomLabel(doc.m_rooms[0]);
    ASSERT_FALSE(sheet.contentsPages().empty());
    const int roomPage = sheet.contentsPages()[0];
    const double rightEdge = (210.0 - doc.m_rightMargin) * 72.0 / 25.4;
    const std::filesystem::path pdf = file.toStdString();
    // The pages are saved as pictures of the two layouts, for looking at by eye.
    test::savePage(pdf, 2, "print_long_room_contents");
    test::savePage(pdf, roomPage, "print_long_room_heading");

    // The contents entry holds the whole name, then its page number, right of every word of it.
    const int contentsPage = 2;
    EXPECT_TRUE(pdfText(file, contentsPage).contains(QString::fromStdString(label + " " + std::to_string(roomPage))))
        << pdfText(file, contentsPage).toStdString();
    const std::vector<WordBox> words = wordBoxes(file, contentsPage);
    const auto contents = std::find_if(
        words.begin(), words.end(), [](const WordBox& word) { return word.text == QStringLiteral("Obsah"); });
    ASSERT_NE(contents, words.end());
    // The search starts at "Obsah" and takes only a word in the right half of the frame. A word of
    // the entry that equals the page number is therefore not taken for it.
    const auto number = std::find_if(contents, words.end(),
        [&](const WordBox& word) { return word.text == QString::number(roomPage) && word.xMin > rightEdge / 2.0; });
    ASSERT_NE(number, words.end());
    for (auto word = contents; word != words.end(); ++word) {
        // The entry's lines: those whose middle stands above the number's foot.
        if (word != number && (word->yMin + word->yMax) / 2.0 < number->yMax) {
            EXPECT_LT(word->xMax, number->xMin) << word->text.toStdString() << " runs over the page number";
        }
        EXPECT_LE(word->xMax, rightEdge + 0.5) << word->text.toStdString();
    }

    // The room's page begins with the whole name as its heading, within the paper's right margin.
    EXPECT_TRUE(pdfText(file, roomPage).contains(QString::fromStdString(label))) << pdfText(file, roomPage).toStdString();
    for (const WordBox& word : wordBoxes(file, roomPage))
        EXPECT_LE(word.xMax, rightEdge + 0.5) << word.text.toStdString();
}

TEST_F(ReportComposer, NamesWithoutABlankWrapInTheirRowsAndTheLegendClearOfItsDiagram)
{
    std::string unbroken;
    // The word "Zasedačka" has nine letters, so 13 copies (117) are too few and 14 copies (126)
    // pass 120. There is no blank anywhere to break at.
    while (QString::fromStdString(unbroken).size() < 120)
        unbroken += "Zasedačka";
    CRoom& office = doc.m_rooms[0];
    office.m_name = unbroken;
    office.m_viewSettings.m_title = unbroken;
    CWorkSystem area;
    area.m_name = unbroken;
    office.m_workSystems = { area };
    CXSystem cabinets;
    cabinets.m_name = unbroken;
    office.m_obstacleSystems = { cabinets };
    CLuminaire luminaire;
    luminaire.m_databaseNumber = 7;
    luminaire.m_recordNumber = 3;
    luminaire.m_name = "Přisazené svítidlo";
    // The table holds kPlanes x kGammas intensities, indexed as plane x kGammas + gamma. Every
    // plane falls from 300 cd at gamma 0 as the cosine to 0 at 90, and the rest stays 0.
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
    CLampSystem system;
    system.m_name = unbroken;
    // The lamp system finds its luminaire and lamp by database 7 with records 3 and 5, the same
    // numbers given to the luminaire, the lamp and the legend entry.
    system.m_luminaireDatabase = 7;
    system.m_luminaireRecord = 3;
    system.m_lampDatabase = 7;
    system.m_lampRecord = 5;
    office.m_lampSystems = { system };
    doc.m_printContent = 1;
    doc.m_printLuminaires = 1;
    doc.m_printRoomdim = 1;
    doc.m_printWork = 1;
    doc.m_printLamps = 1;
    doc.m_printX = 1;
    doc.m_printGraph = 1;
    const double point = 72.0 / 25.4;
    const double rightEdge = (210.0 - doc.m_rightMargin) * point;
    // The unit column's rule stands 17 mm left of the frame's right side, the legend's diagram 67.5 mm.
    const double unitRule = rightEdge - 17.0 * point;
    const double diagram = rightEdge - 67.5 * point;
    const std::string spaced = "Svítidlo přisazené k betonovému stropu zasedací síně s mikroprizmatickým difuzorem a";
    // In UTF-8 each "Zasedačka" is 10 bytes, "č" taking two. substr(0, 100) is therefore exactly
    // ten whole words of 90 letters. The second designation has blanks, so it can break between
    // words.
    for (const std::string& designation : { unbroken.substr(0, 100), spaced + " rámem" }) {
        CLuminaireLamp entry;
        entry.m_luminaireDatabase = 7;
        entry.m_luminaireRecord = 3;
        entry.m_lampDatabase = 7;
        entry.m_lampRecord = 5;
        entry.m_legendName = designation;
        entry.m_luminaireType = "ZS 236";
        doc.m_usedLuminaires = { entry };
        SheetComposer sheet = composer();
        view.setPageComposer(&sheet);
        ASSERT_TRUE(view.printDocument(printer));
        view.setPageComposer(nullptr);
        const std::filesystem::path pdf = file.toStdString();
        // The legend, the office, the store.
        ASSERT_EQ(sheet.contentsPages().size(), 3u);
        ASSERT_EQ(sheet.contentsTitles().front(), "Použitá svítidla");
        const int legendPage = sheet.contentsPages()[0];
        const int roomPage = sheet.contentsPages()[1];
        test::savePage(pdf, legendPage, designation == unbroken.substr(0, 100) ? "print_long_designation" : "print_long_designation_spaced");
        test::savePage(pdf, roomPage, "print_unbroken_room_rows");

        // The legend entry: every word of its lines left of the diagram, the whole designation there.
        const std::vector<WordBox> legend = wordBoxes(file, legendPage);
        // The entry runs from "Typ:" to "Počet". Words whose middle lies between 20 pt above the
        // first and the foot of the last must stay left of the diagram.
        const auto first = std::find_if(legend.begin(), legend.end(),
            [](const WordBox& word) { return word.text == QStringLiteral("Typ:"); });
        const auto last = std::find_if(legend.begin(), legend.end(),
            [](const WordBox& word) { return word.text == QStringLiteral("Počet"); });
        ASSERT_NE(first, legend.end());
        ASSERT_NE(last, legend.end());
        for (const WordBox& word : legend) {
            const double middle = (word.yMin + word.yMax) / 2.0;
            if (middle > first->yMin - 20.0 && middle < last->yMax) {
                EXPECT_LT(word.xMax, diagram) << word.text.toStdString() << " runs over the diagram";
            }
        }
        // Blanks are removed because a wrapped designation is split into words where the lines
        // break.
        const QString legendText = pdfText(file, legendPage).remove(QLatin1Char(' '));
        EXPECT_TRUE(legendText.contains(QStringLiteral("Označení:") + QString::fromStdString(designation).remove(' ')))
            << legendText.toStdString();

        // The room's rows: no piece of the name reaching the unit column or past the frame, and all of
        // it printed in the heading, "Prostor", the area, the lamp system, the obstacles and the plan's titles.
        const QString name = QString::fromStdString(unbroken);
        // Room rows put their values 49 mm right of the left margin. Only pieces of the name
        // starting there are held to the unit column.
        const double valueColumn = (doc.m_leftMargin + 49.0) * point;
        qsizetype letters = 0;
        for (int page = roomPage; page < sheet.contentsPages()[2]; ++page) {
            for (const WordBox& word : wordBoxes(file, page)) {
                EXPECT_LE(word.xMax, rightEdge + 0.5) << word.text.toStdString() << " on page " << page;
                // Pieces shorter than five letters are skipped, so the sum of letters found is a
                // lower bound on what was printed.
                if (word.text.size() < 5 || !name.contains(word.text))
                    continue;
                letters += word.text.size();
                if (word.xMin > valueColumn) {
                    EXPECT_LT(word.xMax, unitRule) << word.text.toStdString() << " on page " << page;
                }
            }
        }
        // At least seven copies' worth of the name's letters must be found across the room's
        // pages.
        EXPECT_GE(letters, 7 * name.size());
    }
}


TEST_F(ReportComposer, BlocksWithWrappedNamesStayAboveTheFootOfTheirPage)
{
    // Wide letters without a blank: every name row of the blocks takes two or three lines.
    std::string unbroken;
    // Six letters per copy, so 20 copies reach 120. Wide letters make every name row wrap.
    while (QString::fromStdString(unbroken).size() < 120)
        unbroken += "ŠŽWMmw";
    CRoom& office = doc.m_rooms[0];
    office.m_name = unbroken;
    office.m_maintenanceFactorMode = 1;
    CWorkSystem area;
    area.m_name = unbroken;
    office.m_workSystems = { area, area, area };
    CXSystem cabinets;
    cabinets.m_name = unbroken;
    office.m_obstacleSystems = { cabinets, cabinets, cabinets, cabinets };
    CLuminaire luminaire;
    luminaire.m_name = unbroken;
    CLamp lamp;
    lamp.m_name = unbroken;
    doc.m_luminaires = { luminaire };
    doc.m_lamps = { lamp };
    CLampSystem system;
    system.m_name = unbroken;
    system.m_luminaireIndex = 0;
    system.m_lampIndex = 0;
    office.m_lampSystems = { system, system, system, system };
    doc.m_printRoomdim = 1;
    doc.m_printRoomz = 1;
    doc.m_printWork = 1;
    doc.m_printLamps = 1;
    doc.m_printX = 1;
    // In landscape, A4 is 210 mm high, so the frame's foot lies at 210 mm less the bottom margin.
    printer.setPageOrientation(QPageLayout::Landscape);
    SheetComposer sheet = composer();
    view.setPageComposer(&sheet);
    ASSERT_TRUE(view.printDocument(printer));
    view.setPageComposer(nullptr);
    const double point = 72.0 / 25.4;
    const double foot = (210.0 - doc.m_bottomMargin) * point;
    // Pages run up to the last room's first page, which covers every page holding the office's
    // blocks.
    const int pages = sheet.contentsPages().back();
    for (int page = 1; page <= pages; ++page) {
        // Only the footer stands at the frame's foot; no row reaches down to it.
        for (const WordBox& word : wordBoxes(file, page)) {
            // Words that start above the foot must end by it, half a point allowed. Words starting
            // at the foot are the footer's and are skipped.
            if (word.yMin < foot - 0.5) {
                EXPECT_LE(word.yMax, foot + 0.5) << word.text.toStdString() << " on page " << page;
            }
        }
    }
    test::savePage(file.toStdString(), sheet.contentsPages()[0] + 1, "print_wrapped_blocks_at_page_foot");
}

TEST_F(ReportComposer, TheCatalogueSheetsDescriptionWithALongNumberWrapsInsideTheFrame)
{
    CLuminaire luminaire;
    luminaire.m_name = "Přisazené svítidlo";
    // Protection, efficiency, lamp count and power give the description's ",IP65,Účinnost" and
    // "…%,2x36W" once blanks are removed.
    luminaire.m_protection = "65";
    luminaire.m_efficiency = 80.0;
    luminaire.m_numberOfLamps = 2;
    luminaire.m_lampPower = 36.0;
    luminaire.m_intensity.assign(static_cast<std::size_t>(CLuminaire::kPlanes) * CLuminaire::kGammas, 0.0);
    for (int c = 0; c < CLuminaire::kPlanes; ++c) {
        for (int g = 0; g <= 90; ++g)
            luminaire.m_intensity[static_cast<std::size_t>(c) * CLuminaire::kGammas + g] = 300.0 * std::cos(g * M_PI / 180.0);
    }
    luminaire.m_maxIntensity = 300.0;
    const double point = 72.0 / 25.4;
    const double left = doc.m_leftMargin * point;
    const double right = (210.0 - doc.m_rightMargin) * point;
    // A catalogue number with blanks, and one without any that is wider than the page.
    std::string unbroken;
    // The part "OMS-LINEA-1500" is 14 ASCII bytes, so ten copies give 140 characters without a
    // blank.
    while (unbroken.size() < 130)
        unbroken += "OMS-LINEA-1500";
    for (const std::string& number : {
             std::string("OMS LINEA LED 1500 4000K 840 OPAL MIKROPRIZMA DALI NOUZOVÝ MODUL 3H BÍLÁ RAL 9016 PŘISAZENÁ MONTÁŽ"), unbroken }) {
        luminaire.m_type = number;
        view.setSheetLuminaire(luminaire);
        view.setCatalogueSheet(true);
        SheetComposer sheet = composer();
        view.setPageComposer(&sheet);
        const bool printed = view.printDocument(printer);
        // The composer and catalogue mode are turned off before the ASSERT, so a failed print
        // leaves the view as the next pass expects.
        view.setPageComposer(nullptr);
        view.setCatalogueSheet(false);
        ASSERT_TRUE(printed);
        test::savePage(file.toStdString(), 1, number == unbroken ? "catalogue_sheet_unbroken_number" : "catalogue_sheet_long_number");

        // The whole description is there, the words after the number too, every word within the margins.
        const QString text = pdfText(file, 1).remove(QLatin1Char(' '));
        EXPECT_TRUE(text.contains(QString::fromStdString(number).remove(QLatin1Char(' ')) + QStringLiteral(",IP65,Účinnost")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("%,2x36W"))) << text.toStdString();
        const std::vector<WordBox> words = wordBoxes(file, 1);
        // More than 100 words must be found, so the margin checks cover the whole sheet.
        EXPECT_GT(words.size(), 100u);
        for (const WordBox& word : words) {
            EXPECT_GE(word.xMin, left - 0.5) << word.text.toStdString();
            EXPECT_LE(word.xMax, right + 0.5) << word.text.toStdString();
        }
    }
}

TEST_F(ReportComposer, AColumnNarrowerThanALetterTakesEachWordWholeOnALineOfItsOwn)
{
    // A 1 x 1 image is enough for a painter, since only text measurement is used.
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    QtPainterSurface surface(painter, true);
    PageFlow flow(pageFrame(2100, 2970, 15, 15, 5, 5), 1, true, 40);
    ReportPass pass(surface, view, doc, flow, 1.0);
    // A column of nothing, or of less than any letter, as a narrow page leaves it: the words stay whole.
    const std::vector<std::string> words { "Zasedací", "síň", "s", "kuchyňkou" };
    // Spans of −100, 0 and 1 are all narrower than any letter. Each word must still come back
    // whole, one per line, rather than cut or lost.
    for (const int span : { -100, 0, 1 })
        EXPECT_EQ(pass.wrapped("Zasedací síň s kuchyňkou", span), words) << span;
}

TEST_F(ReportComposer, EveryPageDrawnAloneIsThatOfTheWholeReportWhateverThePaperMarginsAndParts)
{
    struct Case {
        const char* name;
        int width, height; // tenths of a millimetre
        int margin;        // millimetres all round, -1: a new project's (15 left and top, 5 right and bottom)
        int columns, rows; // of the point grid, 0: no grid
        int flags;         // bits: 1 title, 2 contents, 4 points, 8 point tables, 16 luminaires, 32 lamps, 64 obstacles, 128 plans
        int furnish = 0;   // lamp systems, obstacle systems, extra areas and modes of each room
    };
    // Flags 127 are bits 1 to 64, everything but plans. 124 drops the title and contents, 119 the
    // point tables (8), and 115 points and tables (4 + 8). 255 adds plans, and 247 is 255 without
    // tables.
    std::vector<Case> cases = {
        { "A4", 2100, 2970, -1, 60, 200, 127 },
        { "A3", 2970, 4200, -1, 60, 200, 127 },
        { "A5", 1480, 2100, -1, 60, 200, 127 },
        { "Letter", 2159, 2794, -1, 37, 91, 127 },
        { "A4 landscape", 2970, 2100, -1, 60, 200, 127 },
        { "A4 wide margins", 2100, 2970, 40, 33, 71, 127 },
        { "A4 no margins", 2100, 2970, 0, 33, 71, 127 },
        { "no title, no contents", 2100, 2970, -1, 33, 71, 124 },
        { "no point tables", 2100, 2970, -1, 33, 71, 119 },
        { "no points", 2100, 2970, -1, 33, 71, 115 },
        { "one point", 2100, 2970, -1, 1, 1, 127 },
        { "no grid", 2100, 2970, -1, 0, 0, 127 },
        { "one column", 2100, 2970, -1, 1, 300, 127 },
        { "one row", 2100, 2970, -1, 300, 1, 127 },
        { "nothing but the rooms", 2100, 2970, -1, 20, 20, 0 },
        { "furnished", 2100, 2970, -1, 33, 71, 255, 40 },
        { "furnished A5 landscape", 2100, 1480, -1, 33, 71, 255, 40 },
        { "furnished few", 2100, 2970, -1, 5, 5, 255, 3 },
        { "furnished no tables", 2100, 2970, -1, 33, 71, 247, 40 },
    };
    // Grids about one page long, and about one strip wide, around where pages and strips break.
    for (int rows = 40; rows <= 140; ++rows)
        cases.push_back({ "rows", 2100, 2970, -1, 5, rows, 15 });
    // 26 grids of 5 to 30 columns by 60 rows.
    for (int columns = 5; columns <= 30; ++columns)
        cases.push_back({ "columns", 2100, 2970, -1, columns, 60, 15 });
    for (const Case& c : cases) {
        SetUp();
        CRoom& office = doc.m_rooms[0];
        office.m_resultsValid = 1;
        office.m_workSystems.clear();
        if (c.columns > 0)
            office.m_workSystems = { hallArea(c.columns, c.rows) };
        // With furnish 0 the loop stops at once and no room is touched. Otherwise every room gets
        // up to three modes and the given number of lamp and obstacle systems.
        for (CRoom& r : doc.m_rooms) {
            if (c.furnish == 0)
                break;
            r.m_resultsValid = 1;
            r.m_modes.resize(static_cast<std::size_t>(std::min(c.furnish, 3)));
            furnish(r, c.furnish);
            // Rooms other than the office get furnish copies of a 3 x 3 table area. The office
            // keeps its hall grid.
            if (&r != &office) {
                CWorkSystem small;
                small.m_name = "Stůl";
                small.m_count1 = small.m_count2 = 3;
                small.m_step1 = { 0.2, 0.0, 0.0 };
                small.m_step2 = { 0.0, 0.2, 0.0 };
                small.m_points.resize(9);
                r.m_workSystems.assign(static_cast<std::size_t>(c.furnish), small);
            }
        }
        if (c.furnish > 0)
            giveLuminaire(doc);
        doc.m_printGraph = (c.flags & 128) ? 1 : 0;
        // A margin of −1 takes the new project's 15 mm left and top and 5 mm right and bottom.
        doc.m_leftMargin = doc.m_topMargin = c.margin >= 0 ? c.margin : 15;
        doc.m_rightMargin = doc.m_bottomMargin = c.margin >= 0 ? c.margin : 5;
        doc.m_printHeadprogram = (c.flags & 1) ? 1 : 0;
        doc.m_printContent = (c.flags & 2) ? 1 : 0;
        doc.m_printPoint = (c.flags & 4) ? 1 : 0;
        doc.m_printPointTabs = (c.flags & 8) ? 1 : 0;
        doc.m_printLuminaires = (c.flags & 16) ? 1 : 0;
        doc.m_printLamps = (c.flags & 32) ? 1 : 0;
        doc.m_printX = (c.flags & 64) ? 1 : 0;

        PrintInfo info;
        info.pixelsPerMm = 10.0;
        info.pagePixels = { c.width, c.height };
        SheetComposer whole = composer();
        CountingSurface surface;
        // The whole report is counted, then each page drawn in order, giving the reference texts.
        const int pages = whole.ComposePage(surface, info, 1);
        std::vector<std::vector<std::string>> inTurn;
        for (int page = 1; page <= pages; ++page) {
            info.currentPage = page;
            surface.clear();
            whole.ComposePage(surface, info, 0);
            inTurn.push_back(surface.texts);
        }
        // A page-range print: a fresh composer counts, then draws its pages, last first.
        SheetComposer alone = composer();
        info.currentPage = 1;
        // The fresh composer's counting pass must agree with the first one's page count.
        ASSERT_EQ(alone.ComposePage(surface, info, 1), pages) << c.name;
        for (int page = pages; page >= 1; --page) {
            info.currentPage = page;
            surface.clear();
            alone.ComposePage(surface, info, 0);
            EXPECT_EQ(surface.texts, inTurn[static_cast<std::size_t>(page - 1)]) << c.name << ", page " << page;
        }
    }
}

TEST_F(ReportComposer, APageRangePrintsThePagesOfTheWholeReport)
{
    struct Case {
        const char* name;
        QPageSize::PageSizeId paper;
        bool landscape;
        int margin;
        int columns, rows;
        int furnish;
    };
    const Case cases[] = {
        { "A4", QPageSize::A4, false, -1, 33, 71, 12 },
        { "A5 landscape", QPageSize::A5, true, -1, 33, 71, 12 },
        { "Letter wide margins", QPageSize::Letter, false, 40, 40, 50, 12 },
        { "A3 no margins", QPageSize::A3, false, 0, 60, 120, 12 },
    };
    for (const Case& c : cases) {
        SetUp();
        printer.setPageSize(QPageSize(c.paper));
        printer.setPageOrientation(c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        doc.m_leftMargin = doc.m_topMargin = c.margin >= 0 ? c.margin : 15;
        doc.m_rightMargin = doc.m_bottomMargin = c.margin >= 0 ? c.margin : 5;
        doc.m_printGraph = 1;
        giveLuminaire(doc);
        for (CRoom& r : doc.m_rooms) {
            r.m_resultsValid = 1;
            r.m_modes.resize(2);
            furnish(r, c.furnish);
            r.m_workSystems = { hallArea(c.columns, c.rows) };
        }
        SheetComposer sheet = composer();
        view.setPageComposer(&sheet);
        // An empty range prints the whole report into the file.
        ASSERT_TRUE(view.printDocument(printer, QPageRanges(), false, {})) << c.name;
        // Every page of the report has text: its header, or the title page's.
        std::vector<QString> whole;
        // Pages are read until the first one with no text. Every page has a header or the title
        // page's text, so none ends the loop early.
        for (QString text = pdfText(file, 1); !text.isEmpty(); text = pdfText(file, static_cast<int>(whole.size()) + 1))
            whole.push_back(text);
        const int pages = static_cast<int>(whole.size());
        // The last room spans several pages, so there are more pages than its first page.
        ASSERT_GT(pages, sheet.contentsPages().back()) << c.name;
        // Every third page from the last back: for 20 pages, that is 20, 17, … 2.
        for (int page = pages; page >= 1; page -= 3) {
            QPageRanges range;
            range.addPage(page);
            // A one-page range rewrites the file with that page alone, so its text is read as page
            // 1.
            ASSERT_TRUE(view.printDocument(printer, range, false, {})) << c.name;
            EXPECT_EQ(pdfText(file, 1).toStdString(), whole[static_cast<std::size_t>(page - 1)].toStdString())
                << c.name << ", page " << page;
        }
        view.setPageComposer(nullptr);
    }
}
