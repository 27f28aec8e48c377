// The HTML report of the shipped samples, once calculated, read back with
// libxml2's HTML parser as a browser would read it.

#include "data/DataFolder.h"
#include "data/TurnedRoad.h"

#include "calc/CalculationRun.h"
#include "calc/ResultsTable.h"
#include "calc/RoadPasses.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "model/ProjectObjects.h"
#include "model/Quantity.h"
#include "model/ResultSummary.h"
#include "platform/DataLocation.h"
#include "platform/ProfileStore.h"
#include "platform/TextUtil.h"
#include "print/HtmlReport.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kzev::test {
namespace {

/** What libxml2 made of a report: its complaints and the text of every cell and paragraph. */
struct ParsedReport {
    // One entry per libxml2 complaint while parsing, as "line N: message"; "not read" when no
    // document came back.
    std::vector<std::string> errors;
    // Collapsed text of each td element in document order; an outer cell's text includes that of
    // any cell nested in it, and the nested cell is listed as well.
    std::vector<std::string> cells;
    std::vector<std::string> paragraphs;
    /** Text of every bold element. */
    std::vector<std::string> bold;
    /** Text of the title elements. */
    std::vector<std::string> titles;

    [[nodiscard]] bool hasCell(const std::string& text) const
    {
        // Matches a cell's whole collapsed text, never part of one.
        return std::find(cells.begin(), cells.end(), text) != cells.end();
    }
    [[nodiscard]] bool hasParagraph(const std::string& text) const
    {
        return std::find(paragraphs.begin(), paragraphs.end(), text) != paragraphs.end();
    }
};

// xmlNodeGetContent joins the text of the node and all its descendants, so markup inside a cell
// leaves only its text. Every run of white space, newlines included, becomes one space, and the
// ends are trimmed: "  a \n b " gives "a b". A null or all-blank content gives an empty string.
std::string collapsed(const xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    // The content is copied into text before it is freed on the next line.
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    const auto first = text.find_first_not_of(' ');
    // When first is npos the text is empty or only spaces; otherwise the substring runs from the
    // first to the last non-space character.
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Siblings are walked in a loop and children by recursion, so every element is visited in document
// order; a recorded element is still descended into, so elements nested in it are recorded too.
void collect(const xmlNode* node, ParsedReport& report)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            const std::string name = reinterpret_cast<const char*>(node->name);
            if (name == "td")
                report.cells.push_back(collapsed(node));
            else if (name == "p")
                report.paragraphs.push_back(collapsed(node));
            else if (name == "b")
                report.bold.push_back(collapsed(node));
            else if (name == "title")
                report.titles.push_back(collapsed(node));
        }
        collect(node->children, report);
    }
}

ParsedReport parse(const std::filesystem::path& file)
{
    ParsedReport report;
    // The callback writes through the user pointer into report.errors. It is removed right after
    // htmlReadFile, so later libxml2 calls cannot write into this report after it has been
    // returned.
    xmlSetStructuredErrorFunc(&report.errors, [](void* errors, xmlErrorPtr error) {
        static_cast<std::vector<std::string>*>(errors)->push_back(
            "line " + std::to_string(error->line) + ": " + (error->message ? error->message : ""));
    });
    // The encoding comes from the document's own declaration.
    const htmlDocPtr doc = htmlReadFile(file.c_str(), nullptr, HTML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!doc) {
        report.errors.push_back("not read");
        return report;
    }
    collect(xmlDocGetRootElement(doc), report);
    // The document is freed only after collect has copied every string it needs out of it.
    xmlFreeDoc(doc);
    return report;
}

/** A report's paragraphs and tables in the order they stand; a table's rows of cell texts. */
struct ReportItem {
    // Set for a p element, holding its collapsed text, which may be empty; std::nullopt marks an
    // item that is a table.
    std::optional<std::string> paragraph;
    // Every row in order, the header row first; each row lists its td texts, the row label
    // included.
    std::vector<std::vector<std::string>> table;
};

// Each tr found below node becomes one row, and only the direct td children of that row count. A
// row is not searched any deeper, so a table nested inside a cell adds no rows; other elements,
// such as tbody, are searched through.
void collectRows(const xmlNode* node, std::vector<std::vector<std::string>>& rows)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(node->name)) == "tr") {
            std::vector<std::string> cells;
            for (const xmlNode* cell = node->children; cell; cell = cell->next) {
                if (cell->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(cell->name)) == "td")
                    cells.push_back(collapsed(cell));
            }
            rows.push_back(std::move(cells));
            continue;
        }
        collectRows(node->children, rows);
    }
}

// A p or table is taken whole and not descended into, so paragraphs inside table cells are not
// listed separately; every other element is searched through.
void collectInOrder(const xmlNode* node, std::vector<ReportItem>& items)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            const std::string name = reinterpret_cast<const char*>(node->name);
            if (name == "p") {
                items.push_back({ collapsed(node), {} });
                continue;
            }
            if (name == "table") {
                ReportItem table;
                collectRows(node->children, table.table);
                items.push_back(std::move(table));
                continue;
            }
        }
        collectInOrder(node->children, items);
    }
}

std::vector<ReportItem> parseInOrder(const std::filesystem::path& file)
{
    std::vector<ReportItem> items;
    // HTML_PARSE_NOERROR silences libxml2's reports here; tests that care about errors also run
    // parse on the same file.
    const htmlDocPtr doc = htmlReadFile(file.c_str(), nullptr, HTML_PARSE_NONET | HTML_PARSE_NOERROR);
    if (!doc)
        return items;
    collectInOrder(xmlDocGetRootElement(doc), items);
    xmlFreeDoc(doc);
    return items;
}

// Joins the error lines, one per line, for failure messages.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// 14:05 on 10 December 2026, local time.
std::time_t fixedTime()
{
    std::tm tm {};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 10;
    tm.tm_hour = 14;
    tm.tm_min = 5;
    // tm_year counts from 1900 and tm_mon from zero. tm_isdst = -1 lets mktime decide whether
    // daylight saving applies, so the fields mean the same local clock time in every time zone.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Each test installs a fresh in-memory profile store, so no setting read while opening or writing
// a document comes from an earlier test; reports are written to a folder in the build tree.
class HtmlReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installProfileStore(std::make_unique<MemoryProfileStore>());
        // KZEV_BINARY_DIR is supplied at compile time; create_directories also succeeds when the
        // folder already exists.
        m_folder = std::filesystem::path(KZEV_BINARY_DIR) / "html_report_test";
        std::filesystem::create_directories(m_folder);
    }

    /** Opens a shipped sample, lets `change` alter it, computes its room and switches every section of the report on. */
    CKzevDoc& openCalculated(const std::string& name, const std::function<void(CKzevDoc&)>& change = {})
    {
        // Replaces any earlier document, so a reference returned by an earlier call must not be
        // kept past the next one.
        m_doc = std::make_unique<CKzevDoc>();
        m_doc->m_saveBeforeCalc = 0;
        // EXPECT rather than ASSERT, because a function returning a reference cannot hold
        // ASSERT_*.
        EXPECT_TRUE(m_doc->OnOpenDocument(shippedData() / name));
        // The change runs before the calculation, so the results reflect it.
        if (change)
            change(*m_doc);
        LuminaireLists lists { m_doc->m_luminaires, m_doc->m_lamps, m_doc->m_blockPrefix, m_doc->m_legendKeys,
            m_doc->m_legendNames, m_doc->m_manufacturerNumbers, m_doc->m_manufacturerNames };
        CalcRunHooks hooks;
        // Road passes are added only for documents whose m_projectType is 2.
        if (m_doc->m_projectType == 2)
            addRoadPasses(hooks, m_doc->m_luminaires, m_doc->m_lamps, shippedData());
        CalculationRun run(*m_doc, lists, hooks);
        run.m_dataFolder = shippedData();
        // Only the first room is computed.
        EXPECT_EQ(run.runRoom(0), CalcOutcome::Completed);
        // These flags are set after the run and switch on report sections only.
        m_doc->m_printRoomext = 1;
        m_doc->m_printStream = 1;
        m_doc->m_limitLuminanceLog = 1;
        return *m_doc;
    }

    // Room indexes may repeat; RoomsLeftOutAndSettingsOff writes the first room twice.
    std::filesystem::path write(const std::string& name, std::vector<int> rooms = { 0 })
    {
        const std::filesystem::path file = m_folder / name;
        // Any outcome but NotWritten is accepted; the path comes back even after a failure, and
        // parse then reports "not read".
        EXPECT_NE(writeHtmlReport(*m_doc, rooms, file, shippedData(), fixedTime()), HtmlReportOutcome::NotWritten);
        return file;
    }

    // Records every message box shown, which FileNamesAndAFolderThatIsNotThere reads.
    FakeServices m_services;
    // Points data lookups at the shipped folder for as long as the fixture lives.
    ScopedDataLocation m_location { DataLocation { shippedData().string(), "ZEV-", "Excel 8.0" } };
    std::unique_ptr<CKzevDoc> m_doc;
    std::filesystem::path m_folder;
};

TEST_F(HtmlReportTest, SamplesReadWithoutErrorAndShowEveryResult)
{
    for (const char* sample : { "Vzor-kancelar.kzv", "Vzor-hala.kzv" }) {
        CKzevDoc& doc = openCalculated(sample);
        // Each sample's report is named after it, with the extension .htm.
        const std::filesystem::path file = write(std::filesystem::path(sample).replace_extension(".htm").string());
        const ParsedReport report = parse(file);
        EXPECT_TRUE(report.errors.empty()) << sample << "\n" << joined(report.errors);

        const CRoom& room = doc.m_rooms.at(0);
        // A room's cell gives its number and name separated by one space.
        EXPECT_TRUE(report.hasCell(room.m_number + " " + room.m_name)) << sample;
        EXPECT_TRUE(report.hasCell(doc.m_projectName)) << sample;
        EXPECT_TRUE(report.hasCell("10.12.2026 - 14:05")) << sample;
        EXPECT_TRUE(report.hasCell(std::filesystem::path(sample).stem().string())) << sample;
        for (const CLampSystem& system : room.m_lampSystems)
            EXPECT_TRUE(report.hasCell(system.m_name)) << sample << ": " << system.m_name;
        // Every point of the area then has to stand in a cell: "-" for a point with m_off 1,
        // otherwise its value to one decimal. ASSERT stops at the first missing point, so a broken
        // table gives one failure instead of one per point.
        for (const CWorkSystem& area : room.m_workSystems) {
            EXPECT_TRUE(report.hasCell(area.m_name)) << sample << ": " << area.m_name;
            EXPECT_TRUE(report.hasParagraph(area.m_name)) << sample << ": " << area.m_name;
            const SummaryFigures f = storedSummaryFigures(area);
            // Code 89 areas print their figures with "-" in place of a unit; every other area here
            // is in lx.
            const std::string unit = area.m_quantityCode == 89 ? "-" : "lx";
            for (const auto& [label, value] : { std::pair { "Minimální hodnota ", f.minimum },
                     std::pair { "Střední hodnota ", f.mean }, std::pair { "Maximální hodnota ", f.maximum } })
                EXPECT_TRUE(report.hasParagraph(label + formatC("%1.1lf", value) + " " + unit))
                    << sample << ": " << area.m_name << " " << label << value;
            // Every point value stands in a cell of the area's tables; points in obstacles show a dash.
            for (std::int32_t k = 0; k < static_cast<std::int32_t>(area.m_points.size()); ++k)
                ASSERT_TRUE(report.hasCell(area.m_points[static_cast<std::size_t>(k)].m_off == 1
                        ? std::string("-")
                        : formatC("%1.1lf", area.GetPointValue(k))))
                    << area.m_name << " " << k;
        }
        // The lumen method's maintained average of each system, rounded to lux.
        for (const CLampSystem& system : room.m_lampSystems)
            EXPECT_TRUE(report.hasCell(formatC("%1.0lf", system.m_em))) << sample << ": " << system.m_name;
        EXPECT_TRUE(report.hasCell("Činitel odrazu stropu")) << sample;
        // No cell may show a negative zero.
        for (const std::string& cell : report.cells)
            EXPECT_EQ(cell.find("-0.000"), std::string::npos) << sample << ": " << cell;
    }

    // The hall's areas have 24 columns: two tables of ten across the page, one of four at its share of it.
    const std::vector<std::uint8_t> bytes = readWholeFile(m_folder / "Vzor-hala.htm");
    // The hall's report is read as raw bytes, so the counts below look at its markup, not at what
    // a parser makes of it.
    const std::string text(bytes.begin(), bytes.end());
    const auto count = [&](const std::string& what) {
        std::size_t n = 0;
        // Searching again from at + 1 also counts occurrences that overlap.
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    // No table may be written with zero width.
    EXPECT_EQ(count("width=\"0%\""), 0u);
    EXPECT_EQ(count("<table width=\"50%\""), 2u);
    // In the source, "Y\\X" is the three characters Y, backslash, X.
    EXPECT_EQ(count("<td><b>Y\\X</b></td>"), 6u);
}

/**
 * Adds a mode to the first room: a copy of the first mode with every luminaire at `factor`, or one that lights
 * nothing; each area of the first mode gets a copy in it, named with `suffix`.
 */
void addMode(CKzevDoc& doc, std::optional<double> factor, const std::string& suffix)
{
    const std::optional<int> mode = newMode(doc, 0, factor ? std::optional<int>(0) : std::nullopt);
    // ASSERT_* may only be used in a function returning void, which is why addMode returns
    // nothing.
    ASSERT_TRUE(mode);
    CRoom& room = doc.m_rooms.at(0);
    for (CLampSystem& system : room.m_lampSystems) {
        for (COneLampSystem& one : system.m_luminaires) {
            // Only a copied mode gets the factor; a mode that lights nothing keeps whatever
            // newMode gave its luminaires.
            if (factor)
                one.m_modeFactors.at(static_cast<std::size_t>(*mode)) = *factor;
        }
    }
    // The count is taken before the loop, so the copies pushed at the end are never visited and
    // copied again.
    const std::size_t areas = room.m_workSystems.size();
    for (std::size_t k = 0; k < areas; ++k) {
        if (room.m_workSystems[k].m_modeIndex != 0)
            continue;
        // The area is copied into a local first, because push_back may reallocate the vector.
        CWorkSystem copy = room.m_workSystems[k];
        copy.m_modeIndex = *mode;
        copy.m_name += suffix;
        room.m_workSystems.push_back(copy);
    }
}

TEST_F(HtmlReportTest, EveryModesGlareAreasAndGridsWhicheverModeIsChosen)
{
    // The added mode has index 1, with every luminaire at half its output.
    CKzevDoc& doc = openCalculated("Vzor-kancelar.kzv", [](CKzevDoc& d) { addMode(d, 0.5, " noc"); });
    CRoom& room = doc.m_rooms.at(0);
    ASSERT_EQ(room.m_modes.size(), 2u);
    // The night mode chosen in the tree: the day's areas have their boxes cleared.
    for (CWorkSystem& area : room.m_workSystems)
        area.m_excluded = area.m_modeIndex != 1 ? 1 : 0;
    const ParsedReport report = parse(write("two-modes.htm"));
    EXPECT_TRUE(report.errors.empty()) << joined(report.errors);

    int glareAreas = 0;
    for (const CWorkSystem& area : room.m_workSystems) {
        // Every area's grid in the point layout, every area's figures in the results.
        EXPECT_TRUE(report.hasCell(area.m_name)) << area.m_name;
        EXPECT_TRUE(report.hasParagraph(area.m_name)) << area.m_name;
        if (area.m_quantityCode != 89)
            continue;
        ++glareAreas;
        const SummaryFigures f = storedSummaryFigures(area);
        // addMode ran before the calculation, so the added mode's glare areas have computed
        // figures too.
        EXPECT_GT(f.maximum, 0.0) << area.m_name;
        for (const auto& [label, value] : { std::pair { "Minimální hodnota ", f.minimum },
                 std::pair { "Střední hodnota ", f.mean }, std::pair { "Maximální hodnota ", f.maximum } })
            EXPECT_TRUE(report.hasParagraph(label + formatC("%1.1lf", value) + " -")) << area.m_name << " " << label;
    }
    EXPECT_GE(glareAreas, 2) << "a UGR area in each mode";
}

TEST_F(HtmlReportTest, GlareFiguresOfAModeWithNothingLitReadADash)
{
    CKzevDoc& doc = openCalculated("Vzor-kancelar.kzv", [](CKzevDoc& d) { addMode(d, std::nullopt, " tma"); });
    const CRoom& room = doc.m_rooms.at(0);
    const auto dark = std::find_if(room.m_workSystems.begin(), room.m_workSystems.end(),
        [](const CWorkSystem& area) { return area.m_quantityCode == 89 && area.m_modeIndex == 1; });
    ASSERT_NE(dark, room.m_workSystems.end());
    // Precondition: the unlit mode's glare area has no computed maximum.
    ASSERT_TRUE(CPointCalc::IsNotComputed(storedSummaryFigures(*dark).maximum));
    const ParsedReport report = parse(write("dark-mode.htm"));
    EXPECT_TRUE(report.errors.empty()) << joined(report.errors);
    const auto at = std::find(report.paragraphs.begin(), report.paragraphs.end(), dark->m_name);
    ASSERT_GE(std::distance(at, report.paragraphs.end()), 4) << "name and three figures";
    // An uncomputed figure reads as an en dash, unlike the hyphen shown for a point with m_off 1.
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 4),
        (std::vector<std::string> { "Minimální hodnota –", "Střední hodnota –", "Maximální hodnota –" }));
}

TEST_F(HtmlReportTest, ARoadFieldsU0UlTiAndZStandAsThePlanGivesThem)
{
    // Only the areas with code 141 get m_tiFlag 1.
    CKzevDoc& doc = openCalculated("Vzor-silnice.kzv", [](CKzevDoc& d) {
        for (CWorkSystem& area : d.m_rooms.at(0).m_workSystems)
            area.m_tiFlag = area.m_quantityCode == 141 ? 1 : 0;
    });
    const CRoom& room = doc.m_rooms.at(0);
    ASSERT_EQ(room.m_resultsValid, 1);
    const ParsedReport report = parse(write("silnice.htm"));
    EXPECT_TRUE(report.errors.empty()) << joined(report.errors);
    int roads = 0;
    for (const CWorkSystem& area : room.m_workSystems) {
        if (area.m_quantityCode != 141)
            continue;
        ++roads;
        // The plan's summary line, in which each figure appears as "label: value".
        const std::string plan = resultSummaryLine(AreaResults::of(room, area).value(), doc.m_projectType);
        // The name, minimum, mean and maximum, then the field's own figures, each "label value" of the plan's
        // "label: value".
        const auto at = std::find(report.paragraphs.begin(), report.paragraphs.end(), area.m_name);
        // at + 4 skips the name and its three figures; the four road figures follow.
        ASSERT_GE(std::distance(at, report.paragraphs.end()), 8) << area.m_name;
        const std::vector<std::string> labels { "U0=Lmin/Lm ", "Ul=Lmin/Lmax v ose pruhu ", "TIMax ", "Z " };
        for (std::size_t k = 0; k < labels.size(); ++k) {
            const std::string& paragraph = *(at + 4 + static_cast<std::ptrdiff_t>(k));
            ASSERT_EQ(paragraph.rfind(labels[k], 0), 0u) << area.m_name << ": " << paragraph;
            // "U0=Lmin/Lm 0.42" becomes "U0=Lmin/Lm: 0.42" for the search in the plan's line.
            const std::string onPlan = labels[k].substr(0, labels[k].size() - 1) + ": "
                + paragraph.substr(labels[k].size());
            // A space is added after both strings, so a match has to end where the value ends:
            // "0.4" cannot match inside "0.42".
            EXPECT_NE((plan + " ").find(onPlan + " "), std::string::npos) << onPlan << " / " << plan;
        }
    }
    EXPECT_GE(roads, 2) << "the carriageways and their lanes";
}

TEST_F(HtmlReportTest, ATurnedRoadsFieldsHaveTheirPointTables)
{
    // Turned by 30 degrees, each field's columns run mostly along x and its rows mostly along y.
    CKzevDoc& doc = openCalculated("Vzor-silnice.kzv", [](CKzevDoc& d) { turnRoad(d, 30.0); });
    const CRoom& room = doc.m_rooms.at(0);
    ASSERT_EQ(room.m_resultsValid, 1);
    const std::filesystem::path file = write("silnice-30.htm");
    const ParsedReport report = parse(file);
    EXPECT_TRUE(report.errors.empty()) << joined(report.errors);
    const std::vector<ReportItem> items = parseInOrder(file);
    // Areas of one name stand in the room's order; each is looked for after the one before it.
    std::map<std::string, std::vector<ReportItem>::const_iterator> lastOfName;
    for (const CWorkSystem& area : room.m_workSystems) {
        const auto from = lastOfName.contains(area.m_name) ? std::next(lastOfName[area.m_name]) : items.begin();
        const auto at
            = std::find_if(from, items.end(), [&](const ReportItem& item) { return item.paragraph == area.m_name; });
        ASSERT_NE(at, items.end()) << area.m_name;
        lastOfName[area.m_name] = at;
        // The tables right after the area's name and figures (not past a blank line or another area's name), up to
        // the next paragraph: its columns side by side.
        const auto endsArea = [&](const ReportItem& item) {
            return !item.paragraph || item.paragraph->empty()
                || std::ranges::any_of(room.m_workSystems, [&](const CWorkSystem& a) { return item.paragraph == a.m_name; });
        };
        auto next = std::find_if(std::next(at), items.end(), endsArea);
        std::vector<std::vector<std::string>> rows;
        for (; next != items.end() && !next->paragraph; ++next) {
            ASSERT_GT(next->table.size(), 1u) << area.m_name;
            EXPECT_EQ(next->table.front().front(), "Y\\X") << area.m_name;
            // Each table is a header row and then one row per point row; tables standing side by
            // side extend the same rows with their columns, minus the row label.
            rows.resize(next->table.size() - 1);
            for (std::size_t i = 1; i < next->table.size(); ++i)
                rows[i - 1].insert(rows[i - 1].end(), next->table[i].begin() + 1, next->table[i].end());
        }
        // m_count1 gives the columns and m_count2 the rows.
        const auto columns = static_cast<std::size_t>(area.m_count1);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(area.m_count2)) << area.m_name << ": no point table";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), columns) << area.m_name;
            for (std::size_t j = 0; j < columns; ++j) {
                // Points are stored column by column: with 3 rows, column 2, row 1 is point 2 × 3
                // + 1 = 7.
                const std::size_t k = j * rows.size() + i;
                EXPECT_EQ(rows[i][j], area.m_points[k].m_off == 1
                        ? std::string("-")
                        : formatC("%1.1lf", area.GetPointValue(static_cast<std::int32_t>(k))))
                    << area.m_name << " point " << k;
            }
        }
    }
}

// A road turned by 90 degrees: each field's table copied by "Kopírovat tabulku výsledků" is headed as its printed one,
// its columns by y along the first pitch and its rows by x (the copy in millimetres and from the last row).
TEST_F(HtmlReportTest, AQuarterTurnedRoadsCopiedTablesAreHeadedAsItsPrintedOnes)
{
    CKzevDoc& doc = openCalculated("Vzor-silnice.kzv", [](CKzevDoc& d) { turnRoad(d, 90.0); });
    const CRoom& room = doc.m_rooms.at(0);
    ASSERT_EQ(room.m_resultsValid, 1);
    const std::vector<ReportItem> items = parseInOrder(write("silnice-90.htm"));
    // Splits a line at tabs; an empty field between two tabs is kept, but a trailing tab adds no
    // field.
    const auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '\t');)
            out.push_back(cell);
        return out;
    };
    const auto sameLength = [&](const std::string& printed, const std::string& copied) {
        // The printed figure is in the document's unit, millimetres when m_unitMm is set.
        // Converted to millimetres, it has to agree with the copied figure to within half a
        // millimetre: a printed 2.5 in metres matches a copied 2500.
        const double metres = std::stod(printed) * (doc.m_unitMm ? 0.001 : 1.0);
        return std::fabs(metres * 1000.0 - std::stod(copied)) <= 0.5;
    };
    const CWorkSystem& area = room.m_workSystems.at(0);
    const auto named
        = std::find_if(items.begin(), items.end(), [&](const ReportItem& item) { return item.paragraph == area.m_name; });
    // The first table after the area's name is its printed point table.
    const auto table = std::find_if(named, items.end(), [](const ReportItem& item) { return !item.paragraph; });
    ASSERT_NE(table, items.end()) << area.m_name;
    const std::vector<std::vector<std::string>>& printed = table->table;
    EXPECT_EQ(printed.front().front(), "X\\Y");

    std::vector<std::vector<std::string>> copied;
    std::istringstream lines(resultsTableText(area));
    for (std::string line; std::getline(lines, line);)
        copied.push_back(cells(line));
    // Both tables have the same number of lines, header included.
    ASSERT_EQ(copied.size(), printed.size());
    for (std::size_t j = 1; j < printed.front().size(); ++j)
        EXPECT_TRUE(sameLength(printed.front()[j], copied.front().at(j)))
            << "column " << j << ": " << printed.front()[j] << " printed, " << copied.front().at(j) << " copied";
    for (std::size_t i = 1; i < printed.size(); ++i)
        EXPECT_TRUE(sameLength(printed[i].front(), copied[copied.size() - i].front()))
            << "row " << i << ": " << printed[i].front() << " printed, " << copied[copied.size() - i].front() << " copied";
}

TEST_F(HtmlReportTest, FileDeclaresCodePage1250WithCrLf)
{
    openCalculated("Vzor-kancelar.kzv");
    const std::vector<std::uint8_t> bytes = readWholeFile(write("kancelar.htm"));
    const std::string text(bytes.begin(), bytes.end());
    // The declaration has to stand on a line of its own that ends in CR LF.
    EXPECT_NE(text.find("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">\r\n"),
        std::string::npos);
    EXPECT_EQ(text.find(std::string("\xC4\x8C")), std::string::npos) << "no UTF-8 Č";
    EXPECT_NE(text.find("\xC8initel odrazu stropu"), std::string::npos) << "Č of code page 1250";
    // Finds any LF preceded by a byte other than CR.
    EXPECT_EQ(std::regex_search(text, std::regex("[^\r]\n")), false) << "every line ends CR LF";
}

TEST_F(HtmlReportTest, ProjectTextsShowAsTyped)
{
    CKzevDoc& doc = openCalculated("Vzor-kancelar.kzv");
    // A name made of markup, an ampersand and quotes; read back, every field has to show exactly
    // these characters.
    const std::string name = "<b>A&B \"C\"</b>";
    CRoom& room = doc.m_rooms.at(0);
    room.m_name = name;
    room.m_workSystems.at(0).m_name = name;
    room.m_lampSystems.at(0).m_name = name;
    doc.m_projectName = name;
    const ParsedReport report = parse(write("escaped.htm"));
    EXPECT_TRUE(report.errors.empty()) << joined(report.errors);
    EXPECT_TRUE(report.hasCell(room.m_number + " " + name));
    EXPECT_TRUE(report.hasCell(name));
    EXPECT_TRUE(report.hasParagraph(name));
    // Only the name's own <b> tag could make a bold element with this text, so none may appear.
    EXPECT_EQ(std::count(report.bold.begin(), report.bold.end(), "A&B \"C\""), 0) << "no element made of a name";
}

// A browser's tab and bookmark name the report by its project, or by its file when the project has no name.
TEST_F(HtmlReportTest, ThePagesTitleIsTheProjectsName)
{
    const struct {
        const char* projectName;
        const char* title;
    } cases[] = {
        { "Osvětlení haly č. 2 – Žďár nad Sázavou", "Osvětlení haly č. 2 – Žďár nad Sázavou" },
        { "<Sklad> & \"dílna\"", "<Sklad> & \"dílna\"" },
        { "", "Vzor-kancelar" },
        { "   ", "Vzor-kancelar" },
    };
    CKzevDoc& doc = openCalculated("Vzor-kancelar.kzv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projectName);
        doc.m_projectName = c.projectName;
        // The same file is written again for each case.
        const ParsedReport report = parse(write("title.htm"));
        EXPECT_TRUE(report.errors.empty()) << joined(report.errors);
        // The page has to have exactly one title.
        EXPECT_EQ(report.titles, std::vector<std::string> { c.title });
    }
}

TEST_F(HtmlReportTest, LuminanceAreasAndMissingMaintenanceFactor)
{
    CKzevDoc& doc = openCalculated("Vzor-kancelar.kzv");
    CRoom& room = doc.m_rooms.at(0);
    CWorkSystem& plane = room.m_workSystems.at(0);
    plane.m_quantityCode = 166;
    plane.m_reflectance = 0.5;
    // The expected 50.0 equals the reflectance times this minimum over π, rounded to one decimal.
    plane.m_min[CWorkSystem::kSlotNormalPlus] = 100.0 * 3.141592;
    // A system that the lumen method never reached has no initial illuminance.
    CLampSystem& system = room.m_lampSystems.at(0);
    system.m_mountingHeight = 0.0;
    system.m_lumenA = {};
    // Together with the two lines above, this leaves the system without the lumen method's
    // figures.
    system.m_em = 0.0;
    const ParsedReport report = parse(write("luminance.htm"));
    EXPECT_TRUE(report.errors.empty()) << joined(report.errors);
    EXPECT_TRUE(report.hasParagraph("Minimální hodnota 50.0 cd/m2"));
    EXPECT_TRUE(report.hasCell("Udržovací činitel"));
    // The label is searched for from the end, so the last table that holds it is the one checked.
    const auto row = std::find(report.cells.rbegin(), report.cells.rend(), "Udržovací činitel");
    ASSERT_NE(row, report.cells.rend());
    ASSERT_GE(std::distance(report.cells.rbegin(), row), 3);
    // Subtracting from a reverse iterator moves toward the end of cells, so row - 1 and row - 2
    // are the first and second cells after the label.
    EXPECT_EQ(*(row - 1), "1.000");
    EXPECT_EQ(*(row - 2), "-") << "not available rather than nan";
    for (const std::string& cell : report.cells)
        EXPECT_EQ(cell.find("nan"), std::string::npos) << cell;
}

TEST_F(HtmlReportTest, AnAreasUniformityIsTheOneItsSummaryLineGives)
{
    // Emin 100, Em 200, Emax 400: a given value is by the maximum, a diffuse luminance by the mean even with daylight.
    struct Case {
        std::int32_t code;
        std::int32_t daylight;
        double uniformity;
    };
    // Code 168 without daylight: 100 / 400 = 0.25. Code 166 with daylight: 100 / 200 = 0.5.
    for (const Case& c : { Case { 168, 0, 0.25 }, Case { 166, 1, 0.5 } }) {
        // Each case reopens the sample, so the second case does not see the first case's changes.
        CKzevDoc& doc = openCalculated("Vzor-kancelar.kzv");
        CRoom& room = doc.m_rooms.at(0);
        CWorkSystem& area = room.m_workSystems.at(0);
        area.m_quantityCode = c.code;
        area.m_viewSettings.m_addDaylight = c.daylight;
        area.m_reflectance = 1.0;
        // Figures are stored in the slot that belongs to the area's quantity code.
        const auto slot = static_cast<std::size_t>(summarySlotOfQuantity(c.code));
        area.m_min[slot] = 100.0;
        area.m_avg[slot] = 200.0;
        area.m_max[slot] = 400.0;
        const std::optional<double> onPlan = summaryUniformity(AreaResults::of(room, area).value());
        ASSERT_TRUE(onPlan.has_value()) << c.code;
        EXPECT_NEAR(*onPlan, c.uniformity, 1e-12) << c.code;
        const ParsedReport report = parse(write("uniformity.htm"));
        EXPECT_TRUE(report.errors.empty()) << joined(report.errors);
        const auto at = std::find(report.paragraphs.begin(), report.paragraphs.end(), area.m_name);
        ASSERT_GE(std::distance(at, report.paragraphs.end()), 5) << "name, three figures and the uniformity";
        const std::string& paragraph = *(at + 4);
        const std::string label = "Rovnoměrnost ";
        ASSERT_EQ(paragraph.rfind(label, 0), 0u) << paragraph;
        // The tolerance allows for the rounding of the printed figure.
        EXPECT_NEAR(std::stod(paragraph.substr(label.size())), c.uniformity, 0.0005) << c.code << ": " << paragraph;
    }
}

// With daylight added the summary line recounts the points; the report listed the run's stored figures beside it.
TEST_F(HtmlReportTest, AnAreasFiguresAreTheOnesItsSummaryLineGives)
{
    CKzevDoc& doc = openCalculated("Vzor-kancelar.kzv");
    CRoom& room = doc.m_rooms.at(0);
    CWorkSystem& area = room.m_workSystems.at(0);
    ASSERT_EQ(area.m_quantityCode, 94);
    area.m_viewSettings.m_addDaylight = 1;
    area.m_viewSettings.m_outdoorIlluminance = 10000.0;
    // A factor of 2.0 at an outdoor illuminance of 10000 lx gives the 200 lx that the comment
    // below states.
    for (CPointCalc& point : area.m_points)
        point.value(CPointCalc::kDaylightFactor) = 2.0; // 200 lx more at every point
    const SummaryFigures stored = storedSummaryFigures(area);
    // summaryFigures includes the daylight, while storedSummaryFigures gives the run's own
    // figures; the report has to show the former.
    const SummaryFigures shown = summaryFigures(area);
    ASSERT_NEAR(shown.mean, stored.mean + 200.0, 1.0);

    const ParsedReport report = parse(write("daylight.htm"));
    EXPECT_TRUE(report.errors.empty()) << joined(report.errors);
    for (const auto& [label, value] : { std::pair { "Minimální hodnota ", shown.minimum },
             std::pair { "Střední hodnota ", shown.mean }, std::pair { "Maximální hodnota ", shown.maximum } })
        EXPECT_TRUE(report.hasParagraph(label + formatC("%1.1lf", value) + " lx")) << label << value;
}

TEST_F(HtmlReportTest, RoomsLeftOutAndSettingsOff)
{
    CKzevDoc& doc = openCalculated("Vzor-kancelar.kzv");
    for (std::int32_t* flag : { &doc.m_printHeadprogram, &doc.m_printRoomdim, &doc.m_printRoomro, &doc.m_printRoomext,
             &doc.m_printRoomz, &doc.m_printWork, &doc.m_printLamps, &doc.m_printLuminaires, &doc.m_printX,
             &doc.m_printStream, &doc.m_printPoint, &doc.m_printPointTabs, &doc.m_limitLuminanceLog })
        *flag = 0;
    // Every setting off: each room leaves its separator and nothing else.
    ParsedReport report = parse(write("bare.htm", { 0, 0 }));
    EXPECT_TRUE(report.errors.empty()) << joined(report.errors);
    EXPECT_TRUE(report.cells.empty());
    // Each room listed leaves two empty paragraphs, so the first room listed twice gives four.
    EXPECT_EQ(report.paragraphs, std::vector<std::string>(4, ""));

    // A switched-off room contributes nothing, not even its separator.
    doc.m_rooms.at(0).m_roomFlag = 1;
    // Written for the first room alone, which is now switched off.
    report = parse(write("off.htm"));
    EXPECT_TRUE(report.errors.empty()) << joined(report.errors);
    EXPECT_TRUE(report.paragraphs.empty());
}

TEST_F(HtmlReportTest, FileNamesAndAFolderThatIsNotThere)
{
    EXPECT_EQ(htmlReportFileName("/projekty/Hala.kzv"), "Hala.htm");
    // The stem of the project's path plus .htm, which for an empty path is just ".htm".
    EXPECT_EQ(htmlReportFileName(""), ".htm");

    openCalculated("Vzor-kancelar.kzv");
    const std::filesystem::path missing = m_folder / "chybi" / "zprava.htm";
    // Messages shown while the document was opened are cleared, so only the write's message is
    // counted.
    m_services.messageBox.shown.clear();
    EXPECT_EQ(writeHtmlReport(*m_doc, { 0 }, missing, shippedData(), fixedTime()), HtmlReportOutcome::NotWritten);
    ASSERT_EQ(m_services.messageBox.shown.size(), 1u);
    EXPECT_EQ(m_services.messageBox.shown[0].text,
        "Nelze otevřít soubor " + missing.string() + " pro zápis ! (existuje složka ?)");
    // The missing subfolder is not created, and no file appears.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(HtmlReportTest, CleanlinessClassIsNamedOrShownAsItsNumber)
{
    CKzevDoc& doc = openCalculated("Vzor-kancelar.kzv");
    CRoom& room = doc.m_rooms.at(0);
    room.m_maintenanceFactorMode = 1;
    // A damaged project may hold any class; the largest one once overflowed the text's number.
    const struct {
        std::int32_t cleanliness;
        std::string shown;
    } cases[] = {
        { 3, "Průměrné" },
        { 0, "0" },
        { 6, "6" },
        { std::numeric_limits<std::int32_t>::max(), "2147483647" },
        { std::numeric_limits<std::int32_t>::min(), "-2147483648" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cleanliness);
        room.m_cleanlinessClass = c.cleanliness;
        // Each case writes over the same file.
        const ParsedReport report = parse(write("cleanliness.htm"));
        EXPECT_TRUE(report.errors.empty()) << joined(report.errors);
        EXPECT_TRUE(report.hasCell(c.shown));
    }
}
} // namespace
} // namespace kzev::test
