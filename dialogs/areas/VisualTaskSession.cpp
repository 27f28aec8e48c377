/*
 * Keeps a working copy of one room area (a CWorkSystem), taken from the document at construction,
 * and applies every orientation, quantity, count and layout change to that copy alone. The copy
 * reaches the room only through writeBack, which open calls for an area that has no grid yet and
 * ok calls at the end. Counts that are typed or fitted go through setCounts, which drops the point
 * array, so ok builds the points once for the final grid. A change that would discard stored
 * daylight values only raises m_daylightLoss; ok then asks the caller before zeroing them. The
 * free functions turn an area's given values into table cells and read the cells back into its
 * points.
 */
#include "dialogs/areas/VisualTaskSession.h"

#include "dialogs/RangeMessage.h"
#include "model/CKzevDoc.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/TypedNumber.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace kzev {

namespace {

// A given value as its cell of the table shows it.
std::string givenText(double given)
{
    // The format comes from the string table. storeValueTable compares a cell against this same
    // text to tell an untouched cell from an edited one.
    return formatC(loadString(61462).c_str(), given);
}

} // namespace

// Indices out of range leave m_valid false and m_working default-built. extents, open,
// layOutByCadCorners and writeBack test m_valid before they touch the room.
VisualTaskSession::VisualTaskSession(CKzevDoc& doc, int room, int area)
    : m_doc(doc)
    , m_room(room)
    , m_area(area)
{
    if (room < 0 || static_cast<std::size_t>(room) >= doc.m_rooms.size())
        return;
    const CRoom& r = doc.m_rooms[static_cast<std::size_t>(room)];
    if (area < 0 || static_cast<std::size_t>(area) >= r.m_workSystems.size())
        return;
    m_working = r.m_workSystems[static_cast<std::size_t>(area)];
    // The orientation is read back from the stored view code, so reopening the area shows the
    // plane that setOrientation last chose.
    m_orientation = orientationOfViewCode(m_working.m_viewCode);
    m_valid = true;
}

RoomExtents VisualTaskSession::extents() const
{
    if (!m_valid)
        return {};
    return extentsOf(m_doc.m_rooms[static_cast<std::size_t>(m_room)]);
}

void VisualTaskSession::open()
{
    // An area whose first count is non-zero already has a grid and is left exactly as stored.
    if (!m_valid || m_working.m_count1 != 0)
        return;
    // The grid a new room's first area got at its making is the one laid here.
    layOutNewArea(m_working, extents());
    // This is the only write before ok. A new area is therefore in the room even if ok is never
    // called.
    writeBack();
}

void VisualTaskSession::setOrientation(AreaOrientation orientation)
{
    m_orientation = orientation;
    // The view code is kept in step, so the orientation survives writeBack and the next
    // construction.
    m_working.m_viewCode = viewCodeOf(orientation);
    // Only the components along the plane's axes stay.
    switch (orientation) {
    // For example, steps (0.5, 0.2, 0.1) and (0.3, 0.4, 0.2) become (0.5, 0, 0) and (0, 0.4, 0).
    // General leaves both steps untouched.
    case AreaOrientation::Horizontal:
        m_working.m_step1 = { m_working.m_step1.x, 0.0, 0.0 };
        m_working.m_step2 = { 0.0, m_working.m_step2.y, 0.0 };
        break;
    case AreaOrientation::VerticalYZ:
        m_working.m_step1 = { 0.0, m_working.m_step1.y, 0.0 };
        m_working.m_step2 = { 0.0, 0.0, m_working.m_step2.z };
        break;
    case AreaOrientation::VerticalXZ:
        m_working.m_step1 = { m_working.m_step1.x, 0.0, 0.0 };
        m_working.m_step2 = { 0.0, 0.0, m_working.m_step2.z };
        break;
    case AreaOrientation::General: break;
    }
}

void VisualTaskSession::setQuantity(std::int32_t code)
{
    m_working.m_quantityCode = code;
    applyQuantitySwitches(m_working);
}

void VisualTaskSession::setCounts(std::int32_t first, std::int32_t second)
{
    // Retyping the same counts keeps the points and their daylight values.
    if (first == m_working.m_count1 && second == m_working.m_count2)
        return;
    // Only a flag is set here. The zeroing waits for ok, where it can still be declined.
    if (holdsDaylightValues(m_working))
        m_daylightLoss = true;
    m_working.m_count1 = first;
    m_working.m_count2 = second;
    // With counts 3 and 4, ok then sees 0 points against 12 and calls rebuildPoints.
    m_working.m_points.clear();
}

std::string VisualTaskSession::lengthText(double metres) const { return m_doc.FormatLength(metres); }

// Two decimals, so 0.456 shows as 0.46.
std::string VisualTaskSession::reflectanceText(double reflectance) { return formatC("%1.2lf", reflectance); }

bool VisualTaskSession::takeLength(double& target, std::string_view typed) const
{
    // Passing the text the field shows lets readShownLength return the unrounded target when that
    // text is unchanged. The last argument is whether m_unitMm is 1.
    const std::optional<double> metres = readShownLength(typed, lengthText(target), target, m_doc.m_unitMm == 1);
    if (!metres)
        return false;
    target = *metres;
    return true;
}

bool VisualTaskSession::takeCounts(std::string_view first, std::string_view second)
{
    // Reading is bounded to 0..INT32_MAX, so the casts below cannot alter a value that was read.
    constexpr long kMost = std::numeric_limits<std::int32_t>::max();
    const std::optional<long> n1 = readTypedWhole(first, 0, kMost);
    const std::optional<long> n2 = readTypedWhole(second, 0, kMost);
    // Each count that reads is applied even if the other fails, and a failed one keeps its current
    // value. For example, "5" and "x" set the first count to 5 and return false.
    setCounts(static_cast<std::int32_t>(n1.value_or(m_working.m_count1)),
        static_cast<std::int32_t>(n2.value_or(m_working.m_count2)));
    return n1 && n2;
}

bool VisualTaskSession::takeReflectance(std::string_view typed)
{
    // The range is 0 to 1. The current two-decimal text is passed so that an unedited field keeps
    // the full value.
    const std::optional<double> value
        = readShownNumber(typed, reflectanceText(m_working.m_reflectance), m_working.m_reflectance, { 0.0, 1.0 });
    if (!value)
        return false;
    m_working.m_reflectance = *value;
    return true;
}

bool VisualTaskSession::takeWhole(std::int32_t& target, std::string_view typed)
{
    // A whole number past the field's width stays the nearest end of it, for the range checks of OK to name.
    const std::optional<long> value
        = readTypedWhole(typed, std::numeric_limits<long>::min(), std::numeric_limits<long>::max());
    if (!value)
        return false;
    // For example, typing 5000000000 stores 2147483647, and the range checks in ok then refuse it.
    target = static_cast<std::int32_t>(std::clamp<long>(
        *value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    return true;
}

bool VisualTaskSession::layOutByPitch()
{
    // A pitch layout may change the grid, so stored daylight values are flagged as lost.
    if (holdsDaylightValues(m_working))
        m_daylightLoss = true;
    // The qualified name calls the free layout function, not this member. fromWalls is passed
    // through as it stands.
    return kzev::layOutByPitch(m_working, m_orientation, extents(), fromWalls);
}

bool VisualTaskSession::layOutByCadCorners(const CadCorners& corners)
{
    if (!m_valid)
        return false;
    // Fitting works on a copy, so a failed fit leaves m_working untouched.
    CWorkSystem fitted = m_working;
    const CRoom& room = m_doc.m_rooms[static_cast<std::size_t>(m_room)];
    if (!kzev::layOutByCadCorners(fitted, corners, room.m_origin, m_doc.m_unitMm == 1))
        return false;
    // The fitted counts go through setCounts. A changed grid therefore flags daylight loss and
    // drops the points, just as a typed count does.
    setCounts(fitted.m_count1, fitted.m_count2);
    m_working.m_origin = fitted.m_origin;
    return true;
}

bool VisualTaskSession::layOutByCount()
{
    // The point count is recorded before layout so it can be compared with the new grid.
    const std::size_t points = m_working.m_points.size();
    if (!kzev::layOutByCount(m_working, m_orientation, extents(), fromWalls))
        return false;
    // Points survive only if they still match the grid. For example, 12 points under new counts
    // 3×4 stay, and under 4×4 they are cleared.
    if (points != static_cast<std::size_t>(m_working.m_count1) * static_cast<std::size_t>(m_working.m_count2))
        m_working.m_points.clear();
    return true;
}

void VisualTaskSession::centre() { centreArea(m_working, extents()); }

void VisualTaskSession::move(int dx, int dy)
{
    // Each unit of dx or dy moves the origin by m_dimIncrement. For example, dx = -1 with an
    // increment of 0.1 lowers x by 0.1.
    m_working.m_origin.x += dx * m_doc.m_dimIncrement;
    m_working.m_origin.y += dy * m_doc.m_dimIncrement;
}

VisualTaskSession::OkResult VisualTaskSession::ok(const std::function<bool()>& acceptDaylightLoss)
{
    // The direction count is checked first, before any question is asked.
    if (m_working.m_directionCount < 0 || m_working.m_directionCount > kMaxViewingDirections)
        return OkResult::DirectionsOutOfRange;
    if (m_daylightLoss) {
        if (!acceptDaylightLoss())
            return OkResult::DaylightDeclined;
        // Once the loss is accepted, the values are zeroed and the flag is cleared. A later
        // CountTooLarge refusal therefore does not ask again on the next OK.
        for (CPointCalc& point : m_working.m_points)
            point.value(CPointCalc::kDaylightFactor) = 0.0;
        // The figures stamp is renewed so anything comparing stamps sees the figures changed.
        m_working.m_figuresStamp.renew();
        m_daylightLoss = false;
    }
    // Counts are checked before rebuildPoints, so an oversize grid is refused before any points
    // are allocated.
    if (!countsAllowed(m_working))
        return OkResult::CountTooLarge;
    // The points are made here, once, for the grid the user settled on.
    if (m_working.m_points.size()
        != static_cast<std::size_t>(m_working.m_count1) * static_cast<std::size_t>(m_working.m_count2))
        rebuildPoints(m_working);
    writeBack();
    return OkResult::Written;
}

void VisualTaskSession::writeBack()
{
    if (!m_valid)
        return;
    CRoom& room = m_doc.m_rooms[static_cast<std::size_t>(m_room)];
    // The whole stored area is replaced by the working copy.
    room.m_workSystems[static_cast<std::size_t>(m_area)] = m_working;
    // Given values are an input like any other: the room's results are out of date.
    room.InvalidateResults();
    m_doc.SetModifiedFlag();
}

std::optional<std::string> givenValueRefusal(std::string_view text)
{
    // A text is accepted when it reads as a number inside kGivenRange. Otherwise the refusal names
    // a label from the string table and the range.
    if (readTypedNumber(text, kGivenRange))
        return std::nullopt;
    return rangeMessage(loadString(65379), kGivenRange); // "Zadaná hodnota"
}

std::vector<std::vector<std::string>> valueTableCells(const CWorkSystem& area)
{
    // Empty or disallowed grids give an empty table rather than a partial one.
    if (area.m_count1 <= 0 || area.m_count2 <= 0 || !countsAllowed(area))
        return {};
    // One extra column and row hold the headers, so counts 3×2 give 3 rows of 4 cells.
    const std::size_t columns = static_cast<std::size_t>(area.m_count1) + 1;
    const std::size_t rows = static_cast<std::size_t>(area.m_count2) + 1;
    std::vector<std::vector<std::string>> cells(rows, std::vector<std::string>(columns));
    cells[0][0] = "Y \\ X";
    const std::string mm = loadString(61463);
    for (std::int32_t i = 0; i < area.m_count1; ++i)
        cells[0][static_cast<std::size_t>(i) + 1]
            = formatC(mm.c_str(), (area.m_origin.x + i * area.m_step1.x) * 1000.0);
    for (std::int32_t j = 0; j < area.m_count2; ++j) {
        // Rows run backwards so the largest y is on top. With count2 = 2, j = 0 lands in row 2 and
        // j = 1 in row 1.
        const std::size_t row = static_cast<std::size_t>(area.m_count2 - j);
        cells[row][0] = formatC(mm.c_str(), (area.m_origin.y + j * area.m_step2.y) * 1000.0);
        for (std::int32_t i = 0; i < area.m_count1; ++i) {
            // Points are stored with j varying fastest. With count2 = 2, point i = 1, j = 0 is at
            // k = 2.
            const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(area.m_count2)
                + static_cast<std::size_t>(j);
            // A grid without its points yet shows 0 in every cell.
            const double given = k < area.m_points.size() ? area.m_points[k].value(CPointCalc::kGiven) : 0.0;
            cells[row][static_cast<std::size_t>(i) + 1] = givenText(given);
        }
    }
    return cells;
}

void storeValueTable(CWorkSystem& area, const std::function<std::string(int row, int column)>& cell)
{
    // This uses the same guards as valueTableCells, so the cell numbering matches the table that
    // was shown.
    if (area.m_count1 <= 0 || area.m_count2 <= 0 || !countsAllowed(area))
        return;
    for (std::int32_t i = 0; i < area.m_count1; ++i) {
        for (std::int32_t j = 0; j < area.m_count2; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(area.m_count2)
                + static_cast<std::size_t>(j);
            // A point missing from the array is skipped, and its cell is ignored.
            if (k < area.m_points.size()) {
                double& given = area.m_points[k].value(CPointCalc::kGiven);
                // A cell still showing its value keeps the value, not its two decimals.
                given = readShownNumber(cell(area.m_count2 - j, i + 1), givenText(given), given, kGivenRange)
                            .value_or(given);
            }
        }
    }
    // The stamp is renewed even when no cell changed.
    area.m_figuresStamp.renew();
}

} // namespace kzev
