/*
 * Writes a room's result sections into an HtmlWriter. These are lumen-method tables for each lamp
 * system plus a sum table, limiting-luminance tables, and each area's summary figures and point
 * tables grouped by result kind. writeHtmlResultSections is the only entry point. It reads the
 * document's print switches and the room's compute switches, writing the lumen method and limiting
 * luminance first, then the illuminance, road luminance, UGR and GR blocks. The area blocks are
 * skipped entirely unless summary lines or point tables are switched on and roomFiguresCurrent
 * holds for the room. Each area goes through AreaResults::of, and an area without results is left
 * out.
 */
#include "print/HtmlSections.h"

#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "model/LumenResults.h"
#include "model/PointGrid.h"
#include "model/Quantity.h"
#include "model/ResultValues.h"
#include "model/ResultSummary.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "print/HtmlWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace kzev {

namespace {

constexpr int kDash = 61767;
constexpr int kLux = 61805;
constexpr int kLuminanceUnit = 61812;
constexpr int kFormat0 = 61463;
constexpr int kFormat3 = 61465;
constexpr int kInitial = 61807;
constexpr int kMaintained = 61808;
// Point tables are split into blocks of at most this many columns, each block its own table.
constexpr std::size_t kColumnsPerTable = 10;

/** The lumen-method results of one system, or their sums: initial and maintained. */
struct LumenFigures {
    // Held as a double so it sums like the figures; the count row shows it in both the initial and
    // the maintained column.
    double count = 0.0;
    std::array<double, 7> initial {};
    std::array<double, 7> maintained {};

    // Adds element by element; starting from the zero defaults, this builds the room's total from
    // each system's figures.
    LumenFigures& operator+=(const LumenFigures& other)
    {
        count += other.count;
        for (std::size_t k = 0; k < initial.size(); ++k) {
            initial[k] += other.initial[k];
            maintained[k] += other.maintained[k];
        }
        return *this;
    }
};

// In the order of the printed rows: average and reflected illuminance on the work plane, ceiling, wall and
// floor luminance, ceiling and wall illuminance; the maintained average is the system's Em.
LumenFigures lumenFigures(const CLampSystem& s)
{
    using A = LumenIlluminance;
    using B = LumenLuminance;
    LumenFigures f;
    f.count = s.m_numberOfLuminaires;
    const auto& a = s.m_lumenA;
    const auto& b = s.m_lumenB;
    f.initial = { a[A::kInitialAverage], a[A::kInitialReflected], b[B::kInitialCeiling], b[B::kInitialWalls],
        b[B::kInitialFloor], a[A::kInitialCeiling], a[A::kInitialWalls] };
    // The maintained average is the system's m_em, not an entry of m_lumenA, so the ratio row
    // compares m_em with the initial average.
    f.maintained = { s.m_em, a[A::kMaintainedReflected], b[B::kMaintainedCeiling], b[B::kMaintainedWalls],
        b[B::kMaintainedFloor], a[A::kMaintainedCeiling], a[A::kMaintainedWalls] };
    return f;
}

// Writes one bordered table: a header row with the title, the count row, the seven figure rows in
// kRows order, then the ratio of maintained to initial average.
void writeLumenTable(HtmlWriter& out, const std::string& title, const LumenFigures& f)
{
    struct Row {
        int label;
        int unit;
    };
    // Each row matches an index of the LumenFigures arrays: the first two and last two rows are in
    // lux, the middle three in the luminance unit.
    static constexpr std::array<Row, 7> kRows { { { 61804, kLux }, { 61806, kLux }, { 61809, kLuminanceUnit },
        { 61810, kLuminanceUnit }, { 61811, kLuminanceUnit }, { 61813, kLux }, { 61814, kLux } } };
    out.HtmlTableBegin(100);
    out.HtmlHeaderRow(title, kInitial, kMaintained, kLux, 1);
    out.HtmlTwoValueRow(61880, f.count, f.count, kFormat0, kDash);
    for (std::size_t k = 0; k < kRows.size(); ++k)
        out.HtmlTwoValueRow(kRows[k].label, f.initial[k], f.maintained[k], kFormat0, kRows[k].unit);
    // Without an initial illuminance the ratio has no value: it is shown as not available.
    const double initial = f.initial[0];
    const double maintained = f.maintained[0];
    // isfinite also rejects an infinite or NaN maintained value; for example, initial 500 and
    // maintained 400 give the ratio 0.8.
    if (initial != 0.0 && std::isfinite(maintained / initial)) {
        out.HtmlTwoValueRow(61753, 1.0, maintained / initial, kFormat3, kDash);
    } else {
        // The fallback keeps the same four cells: the first column still shows 1 in kFormat3, and
        // the other two show the dash string.
        out.HtmlRowBegin();
        out.HtmlIdCell(61753);
        out.HtmlTextCell(formatC(loadString(kFormat3).c_str(), 1.0));
        out.HtmlIdCell(kDash);
        out.HtmlIdCell(kDash);
        out.HtmlRowEnd();
    }
    out.HtmlTableEnd();
}

void writeLumenMethod(HtmlWriter& out, const CRoom& room)
{
    out.HtmlIdParagraph(61803, kHtmlHeading);
    // Only systems that are not switched off are added, so the sums match the tables shown above
    // them.
    LumenFigures sums;
    for (std::size_t k = 0; k < room.m_lampSystems.size(); ++k) {
        const CLampSystem& system = room.m_lampSystems[k];
        if (system.m_switchedOff == 1)
            continue;
        // The test is on k, not on tables written: if the first system is switched off, the second
        // still gets a spacing paragraph before it.
        if (k > 0)
            out.HtmlParagraph("");
        const LumenFigures figures = lumenFigures(system);
        writeLumenTable(out, system.m_name, figures);
        sums += figures;
    }
    // The sum table appears whenever the room holds more than one system, switched-off ones
    // included; its figures hold only the systems that are on.
    if (room.m_lampSystems.size() > 1) {
        out.HtmlParagraph("");
        writeLumenTable(out, loadString(61893), sums);
    }
}

// Every lamp system is listed here, switched off or not. A system whose first verdict is 0 gets a
// one-line paragraph of its name and a text. Otherwise it gets a table of five angle rows with
// luminance and limit for two planes, then the critical angles and the verdict.
void writeLimitingLuminance(HtmlWriter& out, const CRoom& room)
{
    out.HtmlIdParagraph(61844, kHtmlHeading);
    const std::string angleFormat = loadString(61851);
    const std::string valueFormat = loadString(kFormat0);
    for (std::size_t k = 0; k < room.m_lampSystems.size(); ++k) {
        if (k > 0)
            out.HtmlParagraph("");
        const CLampSystem& system = room.m_lampSystems[k];
        // m_verdicts[0] decides whether a table is written; m_verdicts[1] equal to 1 picks the
        // other verdict text in the last row.
        if (system.m_verdicts[0] == 0) {
            out.HtmlParagraph(system.m_name + " - " + loadString(61722));
            continue;
        }
        out.HtmlTableBegin(100);
        out.HtmlRowBegin();
        out.HtmlTextCell(system.m_name, kHtmlBold);
        // Four empty bold cells pad the title row to the five columns of the rows below.
        for (int cell = 0; cell < 4; ++cell)
            out.HtmlTextCell("", kHtmlBold);
        out.HtmlRowEnd();
        out.HtmlRowBegin();
        // The data rows run angle, plane 0 value, plane 0 limit, plane 1 value, plane 1 limit, so
        // both limit columns share the header 61847.
        for (const int id : { 61845, 61846, 61847, 61848, 61847 })
            out.HtmlIdCell(id, kHtmlBold);
        out.HtmlRowEnd();
        for (std::size_t g = 0; g < 5; ++g) {
            out.HtmlRowBegin();
            // g = 0 to 4 gives the angles 45, 55, 65, 75 and 85.
            out.HtmlTextCell(formatC(angleFormat.c_str(), 45 + 10 * static_cast<int>(g)));
            for (std::size_t plane = 0; plane < 2; ++plane) {
                out.HtmlTextCell(formatC(valueFormat.c_str(), system.m_luminance[plane][g]));
                out.HtmlTextCell(formatC(valueFormat.c_str(), system.m_limit[plane][g]));
            }
            out.HtmlRowEnd();
        }
        out.HtmlRowBegin();
        out.HtmlIdCell(61849);
        // With the blank cell between them, each critical angle stands under its plane's value
        // column, at positions 2 and 4.
        out.HtmlTextCell(formatC("%1.0lf", system.m_criticalAngles[0]));
        out.HtmlTextCell(" ");
        out.HtmlTextCell(formatC("%1.0lf", system.m_criticalAngles[1]));
        out.HtmlRowEnd();
        out.HtmlRowBegin();
        out.HtmlIdCell(61850, kHtmlBold);
        out.HtmlIdCell(system.m_verdicts[1] == 1 ? 61711 : 61721, kHtmlBold);
        out.HtmlRowEnd();
        out.HtmlTableEnd();
    }
}

using Block = ResultKind;

// Values are stored column by column: the point in column j and row i is at index j * rows + i.
// Column labels step along m_step1 and row labels along m_step2, each reduced by axisComponent to
// the grid's chosen axis.
void writePointTables(HtmlWriter& out, const CWorkSystem& area)
{
    // A grid that does not match its points, or with points laid at one place, has no table.
    const std::optional<PointGridAxes> grid = pointGridAxes(area);
    if (!grid)
        return;
    const std::size_t columns = grid->columns;
    const std::size_t rows = grid->rows;
    const std::string corner = grid->cornerLabel();
    // For example, 23 columns give three blocks: 0–9, 10–19 and 20–22.
    for (std::size_t first = 0; first < columns; first += kColumnsPerTable) {
        const std::size_t last = std::min(first + kColumnsPerTable, columns);
        // A block of ten takes the page's width, a shorter one its share of it.
        out.HtmlTableBegin(static_cast<long>(std::min<std::size_t>(100, (last - first + 1) * 10)));
        out.HtmlRowBegin();
        out.HtmlTextCell(corner, kHtmlBold);
        for (std::size_t j = first; j < last; ++j)
            out.HtmlLengthCell(axisComponent(area.m_origin + static_cast<double>(j) * area.m_step1, grid->columnAxis), kHtmlBold);
        out.HtmlRowEnd();
        for (std::size_t i = 0; i < rows; ++i) {
            out.HtmlRowBegin();
            out.HtmlLengthCell(axisComponent(area.m_origin + static_cast<double>(i) * area.m_step2, grid->rowAxis), kHtmlBold);
            for (std::size_t j = first; j < last; ++j)
                out.HtmlTextCell(pointValueText(area, j * rows + i));
            out.HtmlRowEnd();
        }
        out.HtmlTableEnd();
    }
}

// Writes the area's name. With m_printPoint on it adds the minimum, mean and maximum, then the
// uniformity or the road figures according to the block. With m_printPointTabs on it adds the
// point tables. index is the area's place in the room's list, so only the room's first area has no
// spacing paragraph, even if that area itself was skipped.
void writeArea(HtmlWriter& out, const CKzevDoc& doc, const AreaResults& results, std::size_t index, Block block)
{
    const CWorkSystem& area = results.area();
    if (index > 0)
        out.HtmlParagraph("");
    out.HtmlParagraph(area.m_name, HtmlStyle { 1, 0, 0, 1 });
    if (doc.m_printPoint == 1) {
        const SummaryFigures f = summaryFigures(area);
        // Illuminance areas take the lux unit and other blocks the dash string; a luminance
        // quantity code overrides both with the luminance unit.
        int unit = block == Block::Illuminance ? kLux : kDash;
        if (isLuminanceResult(area.m_quantityCode))
            unit = kLuminanceUnit;
        const std::string unitText = " " + loadString(unit);
        // A glare figure that could not be computed reads "–", as everywhere else, never -1, and has no unit.
        const auto figure = [&](int labelId, double value) {
            const std::string label = loadString(labelId);
            if (!isNotComputedValue(area, value))
                return formatC(label.c_str(), value) + unitText;
            // Keeps the label up to its first '%' and puts the area's own text for the value in
            // place of the number; a label without '%' stays whole, since find then returns npos.
            return label.substr(0, label.find('%')) + formatAreaValue(area, value);
        };
        out.HtmlParagraph(figure(61897, f.minimum), kHtmlBold);
        out.HtmlParagraph(figure(61899, f.mean), kHtmlBold);
        out.HtmlParagraph(figure(61898, f.maximum), kHtmlBold);
        if (block == Block::Illuminance) {
            // The uniformity the summary line gives; a dark area's 0 by 0 is none and reads "–", as in print.
            const std::optional<double> uniformity = summaryUniformity(results);
            const std::string label = loadString(61900);
            // The same label prefix is used here, with an en dash where the uniformity has no
            // value.
            out.HtmlParagraph(uniformity ? formatC(label.c_str(), *uniformity) : label.substr(0, label.find('%')) + "\u2013",
                kHtmlBold);
        }
        // A road field's own figures, with the labels and texts of its summary line on the plan and in print.
        if (block == Block::RoadLuminance) {
            const RoadFigures road = roadFigures(results);
            for (const LabelledFigure* figure : { &road.u0, &road.ul, &road.ti, &road.z })
                out.HtmlParagraph(figure->label + " " + figure->text, kHtmlBold);
        }
    }
    if (doc.m_printPointTabs == 1)
        writePointTables(out, area);
}

bool inBlock(std::int32_t code, Block block)
{
    return resultKindOf(code) == block;
}

// Unlike writeBlock, this walks the modes in order and, within each mode, the areas with that mode
// index, so areas come out grouped by mode. An area whose mode index matches no mode is never
// written, and the heading is always written.
void writeIlluminance(HtmlWriter& out, const CKzevDoc& doc, const CRoom& room)
{
    out.HtmlParagraph(formatC(loadString(61819).c_str(), GetQuantityName(94).c_str()), kHtmlHeading);
    const bool oneMode = room.m_modes.size() == 1;
    for (std::size_t mode = 0; mode < room.m_modes.size(); ++mode) {
        for (std::size_t k = 0; k < room.m_workSystems.size(); ++k) {
            const CWorkSystem& area = room.m_workSystems[k];
            if (!inBlock(area.m_quantityCode, Block::Illuminance) || area.m_modeIndex != static_cast<int>(mode))
                continue;
            const std::optional<AreaResults> results = AreaResults::of(room, area);
            // The cleared box counts only when there is exactly one mode; with no modes this loop
            // does not run at all.
            if ((oneMode && area.m_excluded == 1) || !results)
                continue;
            writeArea(out, doc, *results, k, Block::Illuminance);
        }
    }
}

// Areas are taken in list order regardless of mode.
void writeBlock(HtmlWriter& out, const CKzevDoc& doc, const CRoom& room, Block block, int headingId)
{
    // The UGR heading stands only above areas it heads; the others always when their block is on.
    bool headed = block != Block::Ugr;
    if (headed)
        out.HtmlIdParagraph(headingId, kHtmlHeading);
    // With several modes a cleared box only says which mode the tree shows: every mode's areas are reported.
    const bool oneMode = room.m_modes.size() <= 1;
    for (std::size_t k = 0; k < room.m_workSystems.size(); ++k) {
        const CWorkSystem& area = room.m_workSystems[k];
        const std::optional<AreaResults> results = AreaResults::of(room, area);
        if (!inBlock(area.m_quantityCode, block) || (oneMode && area.m_excluded == 1) || !results)
            continue;
        // For UGR the heading is written at the first area that passes, so a UGR block without
        // areas leaves no heading.
        if (!headed) {
            out.HtmlIdParagraph(headingId, kHtmlHeading);
            headed = true;
        }
        writeArea(out, doc, *results, k, block);
    }
}

} // namespace

// The lumen method and limiting luminance depend only on their own switches. The area blocks need
// summary lines or point tables switched on and current figures, and then each block also needs
// the room's compute switch.
void writeHtmlResultSections(HtmlWriter& out, const CKzevDoc& doc, const CRoom& room)
{
    if (doc.m_printStream == 1)
        writeLumenMethod(out, room);
    if (doc.m_limitLuminanceLog == 1)
        writeLimitingLuminance(out, room);
    if ((doc.m_printPoint != 1 && doc.m_printPointTabs != 1) || !roomFiguresCurrent(room))
        return;
    if (room.m_computeIlluminance == 1)
        writeIlluminance(out, doc, room);
    if (room.m_computeRoadLuminance == 1)
        writeBlock(out, doc, room, Block::RoadLuminance, 61831);
    if (room.m_computeUgr == 1)
        writeBlock(out, doc, room, Block::Ugr, 61869);
    if (room.m_computeGr == 1)
        writeBlock(out, doc, room, Block::Gr, 61996);
}

} // namespace kzev
