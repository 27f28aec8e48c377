/*
 * Builds the rooms legend from the document and turns it into header texts, tab-separated copy
 * text and CAD command lines that draw it as a framed table. roomLegendRows produces one
 * RoomLegendRow per listed room and per area with results. Each row keeps the room and area index
 * it came from, so applyRoomLegendEdit can write an edited cell back to the right model field.
 * roomLegendHeaders looks at the same rows to name the mean column. The rows' cells then feed
 * roomLegendCopyText and roomLegendCommands, and drawRoomLegend sends those commands to the point
 * the user picks.
 */
#include "cad/RoomLegend.h"

#include "cad/CadCommandRun.h"
#include "cad/CadPicker.h"
#include "cad/drawing/CadCommandProcessor.h"
#include "calc/AreaSummary.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "model/Quantity.h"
#include "model/ResultSummary.h"
#include "model/ResultValues.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <optional>

namespace kzev {

namespace {

constexpr int kNumberHeader = 62007;
constexpr int kStandardHeader = 62008;
constexpr int kNameHeader = 61923;
constexpr int kUniformityHeader = 61889;
constexpr int kLux = 61805;
constexpr int kCandelasPerSquareMetre = 61812;
constexpr int kLayerName = 61863;
constexpr int kUgr = 89;
constexpr int kGr = 161;

// Text offset and box width of each column, in drawing units S; a column's rule lies 2 S left of its text.
constexpr std::array<int, kRoomLegendColumns> kOffset { 0, 17, 34, 76, 98, 122, 137 };
// Box width handed to tableTextCommand for each column, in units of S, in the same order as
// kOffset.
constexpr std::array<int, kRoomLegendColumns> kBox { 15, 15, 40, 20, 20, 15, 15 };
// Each column's offset minus 2, from the second column on (17 - 2 = 15, 34 - 2 = 32, …). These are
// the inner vertical rules; the frame's left side is the first column's rule.
constexpr std::array<int, 6> kRules { 15, 32, 74, 96, 120, 135 };
// Frame width in units of S, measured from the frame's left edge, which lies 2 S left of the first
// column's text.
constexpr int kTableWidth = 157;

// Column 2 always gets the area's name. A glare area, whose quantity code equals kUgr or kGr, gets
// its value only in column 6, and its mean, uniformity and Z cells stay empty with luminance
// false. Every other area gets its value in the mean column 3.
RoomLegendRow areaRow(std::int32_t roomIndex, std::int32_t areaIndex, const AreaResults& results)
{
    const CWorkSystem& area = results.area();
    RoomLegendRow row;
    row.room = roomIndex;
    row.area = areaIndex;
    row.cells[2] = area.m_name;
    const std::string shown = formatResultValue(area);
    if (area.m_quantityCode == kUgr || area.m_quantityCode == kGr) {
        row.cells[6] = shown;
        return row;
    }
    row.cells[3] = shown;
    row.luminance = isLuminanceResult(area.m_quantityCode);
    // The uniformity the plan shows, of the unrounded figures (a road field's U0 as computed). A ratio a dark
    // area cannot form reads "–", as on the plan, in print and in the report.
    const std::optional<double> uniformity = summaryUniformity(results);
    row.cells[4] = uniformity ? FormatAdaptive(*uniformity) : std::string("\u2013");
    // A maintenance ratio of 0.0001 or less counts as unset and reads as a dash. A ratio of 0.8
    // goes through FormatAdaptive.
    row.cells[5] = area.m_maintenanceRatio > 0.0001 ? FormatAdaptive(area.m_maintenanceRatio) : std::string("\u2013");
    return row;
}


} // namespace

// Room rows (area -1) and glare rows (empty mean cell, luminance false) count towards neither kind
// of mean. So an empty list, or one with only those rows, gets the lux header.
RoomLegendCells roomLegendHeaders(const std::vector<RoomLegendRow>& rows)
{
    // The mean column names what it holds: illuminances in lx, luminances (roads, diffuse surfaces) in cd/m2.
    const bool luminances = std::any_of(rows.begin(), rows.end(), [](const RoomLegendRow& row) { return row.luminance; });
    const bool illuminances = std::any_of(rows.begin(), rows.end(),
        [](const RoomLegendRow& row) { return row.area >= 0 && !row.luminance && !row.cells[3].empty(); });
    const std::string lux = "Em [" + loadString(kLux) + "]";
    const std::string candelas = "Lm [" + loadString(kCandelasPerSquareMetre) + "]";
    // Only luminances gives cd/m2. Both kinds give "lx / cd/m2". Only illuminances, or neither,
    // gives lx.
    const std::string mean = !luminances ? lux : illuminances ? lux + " / " + candelas : candelas;
    return { loadString(kNumberHeader), loadString(kStandardHeader), loadString(kNameHeader), mean,
        loadString(kUniformityHeader), "Z", "UGR/GR" };
}

std::vector<RoomLegendRow> roomLegendRows(CKzevDoc& doc)
{
    const auto type = static_cast<ProjectType>(doc.m_projectType);
    std::vector<RoomLegendRow> rows;
    for (std::size_t r = 0; r < doc.m_rooms.size(); ++r) {
        CRoom& stored = doc.m_rooms[r];
        // computeIlluminance refreshes the room it is given. A road room is copied first so that
        // the stored room keeps its values, while other project types are refreshed in place.
        CRoom copy;
        if (type == ProjectType::Roads)
            copy = stored;
        CRoom& room = type == ProjectType::Roads ? copy : stored;
        computeIlluminance(room, type);
        // The room is refreshed before the flag is tested, but a room with flag 1 gets no row and
        // none of its areas are listed.
        if (room.m_roomFlag == 1)
            continue;
        const auto roomIndex = static_cast<std::int32_t>(r);
        RoomLegendRow head;
        head.room = roomIndex;
        head.cells[0] = room.m_number;
        head.cells[1] = room.m_requirement;
        head.cells[2] = room.m_name;
        // The room row keeps area -1, which applyRoomLegendEdit and roomLegendHeaders use to tell
        // it from an area row.
        rows.push_back(std::move(head));
        // With several modes a cleared box only says which mode the tree shows: every mode's areas are listed,
        // as print and the HTML report list them.
        const bool oneMode = room.m_modes.size() <= 1;
        for (std::size_t a = 0; a < room.m_workSystems.size(); ++a) {
            const CWorkSystem& area = room.m_workSystems[a];
            const std::optional<AreaResults> results = AreaResults::of(room, area);
            // An area without results is always left out. The excluded flag drops an area only
            // when the room has at most one mode.
            if (!results || (oneMode && area.m_excluded == 1))
                continue;
            rows.push_back(areaRow(roomIndex, static_cast<std::int32_t>(a), *results));
        }
    }
    return rows;
}

void applyRoomLegendEdit(CKzevDoc& doc, std::int32_t room, std::int32_t area, int column, const std::string& text)
{
    // A room index outside the document returns before anything is touched.
    if (room < 0 || static_cast<std::size_t>(room) >= doc.m_rooms.size())
        return;
    CRoom& target = doc.m_rooms[static_cast<std::size_t>(room)];
    std::string* edited = nullptr;
    // A negative area index marks a room row, whose columns 0, 1 and 2 map to number, standard and
    // name. On an area row only column 2, the area's name, is stored. Every other combination
    // leaves edited null and returns.
    if (area < 0) {
        if (column == 0)
            edited = &target.m_number;
        else if (column == 1)
            edited = &target.m_requirement;
        else if (column == 2)
            edited = &target.m_name;
    } else if (column == 2 && static_cast<std::size_t>(area) < target.m_workSystems.size()) {
        edited = &target.m_workSystems[static_cast<std::size_t>(area)].m_name;
    }
    // A text left as it was (a block pasted back, an editor closed unchanged) leaves the project unmodified.
    if (edited == nullptr || *edited == text)
        return;
    *edited = text;
    doc.SetModifiedFlag();
}

// The header line ends its last cell with a newline. Each data line has a tab after every cell, so
// it carries one more tab than the header line.
std::string roomLegendCopyText(const RoomLegendCells& headers, const std::vector<RoomLegendCells>& rows)
{
    std::string text;
    for (int c = 0; c < kRoomLegendColumns; ++c) {
        text += headers[static_cast<std::size_t>(c)];
        text += c + 1 < kRoomLegendColumns ? "\t" : "\n";
    }
    for (const RoomLegendCells& row : rows) {
        for (int c = 0; c < kRoomLegendColumns; ++c) {
            std::string cell = row[static_cast<std::size_t>(c)];
            // Columns 2 to 6 get decimal commas. This includes the name column, so a dot in a name
            // also becomes a comma.
            if (c >= 2) {
                for (char& ch : cell) {
                    if (ch == '.')
                        ch = ',';
                }
            }
            text += cell;
            text += '\t';
        }
        text += '\n';
    }
    return text;
}

bool drawRoomLegend(const CKzevDoc& doc, CadPicker& picker, const RoomLegendCells& headers,
    const std::vector<RoomLegendCells>& rows)
{
    const std::optional<std::array<double, 2>> corner = pickUpperLeftCorner(picker);
    // A cancelled pick returns false before any channel is opened.
    if (!corner)
        return false;
    const CadSendChannel channel = cadSendChannel(doc.m_cadKind, doc.m_acadClone);
    return sendCadLines(channel, picker.m_channel,
        roomLegendCommands(headers, rows, (*corner)[0], (*corner)[1], doc.m_dxfScale, cadCommandForms(channel)), false);
}

// Every coordinate is printed with %1.0lf, so positions are rounded to whole drawing units.
std::vector<std::string> roomLegendCommands(const RoomLegendCells& headers, const std::vector<RoomLegendCells>& rows,
    double x, double y, int s, CadCommandForms form)
{
    std::vector<std::string> lines;
    lines.push_back(layerCommand(loadString(kLayerName), form));
    for (std::size_t c = 0; c < headers.size(); ++c)
        lines.push_back(tableTextCommand(x + kOffset[c] * s, y - 2.0 * s - 3.0, s, kBox[c], 8, headers[c]));
    // The header takes a row of height 9 S like the data rows, so the frame and the column rules
    // span rows + 1 rows.
    const double rowCount = static_cast<double>(rows.size() + 1); // the header row included
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double rowY = y - 9.0 * s * static_cast<double>(r + 1);
        // The empty line after the second point answers LINE's next-point prompt and ends the
        // command.
        lines.push_back(formatC("_line %1.0lf,%1.0lf @%1.0lf,%1.0lf\n\n", x - 2.0 * s, rowY + 10.0 * s,
            static_cast<double>(kTableWidth * s), 0.0));
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (!rows[r][c].empty())
                lines.push_back(tableTextCommand(x + kOffset[c] * s, rowY - 3.0, s, kBox[c], 8, rows[r][c]));
        }
    }
    const double height = 9.0 * s * rowCount;
    // The frame's top edge lies at y + 9 S, and "_c" closes the four segments back to their start.
    // With s = 10 and two rows, it starts at (x - 20, y + 90) and runs 1570 across and 270 down.
    lines.push_back(formatC("_line %1.0lf,%1.0lf @%1.0lf,%1.0lf @%1.0lf,%1.0lf @%1.0lf,%1.0lf _c\n", x - 2.0 * s,
        y + 9.0 * s, static_cast<double>(kTableWidth * s), 0.0, 0.0, -height, -static_cast<double>(kTableWidth * s),
        0.0));
    // Each inner rule runs the full frame height from the top edge.
    for (const int rule : kRules)
        lines.push_back(formatC("_line %1.0lf,%1.0lf @%1.0lf,%1.0lf\n\n", x + rule * s, y + 9.0 * s, 0.0, -height));
    return lines;
}

} // namespace kzev
