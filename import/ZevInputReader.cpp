/*
 * Reads a predecessor's text input file into one room with one visual-task area, its lamp systems
 * and its obstacle systems, plus the predecessor's luminaire codes for each lamp system.
 * Everything goes through one InputLines cursor, so each reader must consume its fixed count of
 * lines in file order: two marker lines, ten room lines, the two group counts, six lines for the
 * area, then eight for each lamp system and eight for each obstacle system. A field the line
 * leaves out keeps the model's constructed value. A supplied value is checked with refuse before
 * it is stored, and lengths in millimetres become metres.
 */
#include "import/ZevInputReader.h"

#include "import/ImportError.h"
#include "import/ImportChecks.h"
#include "import/InputLines.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace kzev {

namespace {

// Lengths in the file are millimetres; this factor turns them into metres.
constexpr double kMm = 0.001;
// A spacing at or below this, including zero and negatives, counts as unset in rowVectors.
constexpr double kSpacingEpsilon = 1e-9;

using Supplied = std::vector<std::optional<double>>;

// A field the line does not supply keeps the value the object was constructed with.
template <class Target>
void take(Target& target, const std::optional<double>& value, double scale = 1.0)
{
    // For a whole-number target the product is cut toward zero, so 2.9 gives 2.
    if (value)
        target = static_cast<Target>(*value * scale);
}

/** Reads the next line's first three numbers into the vector, times the scale; a component not supplied is kept. */
void readVector(InputLines& lines, CVector& target, double scale = 1.0)
{
    const Supplied v = lines.nextSupplied("ddd");
    take(target.x, v[0], scale);
    take(target.y, v[1], scale);
    take(target.z, v[2], scale);
}

/** Counts and spacings read into working values: a field not supplied counts as 0. */
std::vector<double> readWorking(InputLines& lines, std::string_view kinds)
{
    // Only missing fields become 0; a supplied field that does not parse still throws.
    const Supplied supplied = lines.nextSupplied(kinds);
    std::vector<double> values;
    values.reserve(supplied.size());
    for (const std::optional<double>& value : supplied)
        values.push_back(value.value_or(0.0));
    return values;
}

std::vector<std::int32_t> readWorkingCounts(InputLines& lines, std::string_view kinds)
{
    const std::vector<double> values = readWorking(lines, kinds);
    return { values.begin(), values.end() };
}

/** The two row directions a spacing triple gives: the first axes whose spacing is set, in the order x, y, z. */
std::array<CVector, 2> rowVectors(const std::vector<double>& spacing)
{
    // Only x then y, or y then z, pair up. Spacings {0, 1200, 500} give (0, 1.2, 0) and (0, 0,
    // 0.5) metres, while {1000, 0, 500} give (1, 0, 0) and a zero second row.
    std::array<CVector, 2> rows { CVector { 0.0, 0.0, 0.0 }, CVector { 0.0, 0.0, 0.0 } };
    const double sx = spacing[0], sy = spacing[1], sz = spacing[2];
    if (sx > kSpacingEpsilon) {
        rows[0] = { sx, 0.0, 0.0 };
        if (sy > kSpacingEpsilon)
            rows[1] = { 0.0, sy, 0.0 };
    } else if (sy > kSpacingEpsilon) {
        rows[0] = { 0.0, sy, 0.0 };
        if (sz > kSpacingEpsilon)
            rows[1] = { 0.0, 0.0, sz };
    } else if (sz > kSpacingEpsilon) {
        rows[0] = { 0.0, 0.0, sz };
    }
    rows[0] = kMm * rows[0];
    rows[1] = kMm * rows[1];
    return rows;
}

void readRoomLines(InputLines& lines, CRoom& room)
{
    // Only fields 3, 4, 5, 10 to 13 and 18 (counted from 0) are stored, yet every supplied field
    // must parse as its kind. The iteration count is refused before it is stored.
    const Supplied f = lines.nextSupplied("iiiddiiiiiiiiiiiiiii");
    if (f[5])
        lines.refuse(iterationsFault(static_cast<std::int64_t>(*f[5])));
    take(room.m_divisionRatio, f[3]);
    take(room.m_elementarySurfaceSize, f[4], kMm);
    take(room.m_iterations, f[5]);
    // A positive value becomes 1; zero and negatives are kept as read.
    if (f[10])
        room.m_reflectedComponent = *f[10] > 0 ? 1 : static_cast<std::int32_t>(*f[10]);
    take(room.m_computeIlluminance, f[11]);
    take(room.m_computeUgr, f[12]);
    take(room.m_computeRoadLuminance, f[13]);
    // The predecessor counted the maintenance-factor mode from 0 (by the standard) and 1 (entered).
    if (f[18])
        room.m_maintenanceFactorMode = *f[18] > 0 ? 2 : 1;

    // Three lines of levels follow, for illuminance, luminance and UGR, in that order.
    readIsolineLevels(lines.next(), room.m_viewSettings.m_isoIlluminance);
    readIsolineLevels(lines.next(), room.m_viewSettings.m_isoLuminance);
    readIsolineLevels(lines.next(), room.m_viewSettings.m_isoUgr);

    room.m_name = lines.nextText();
    const Supplied size = lines.nextSupplied("ddd");
    // Every supplied dimension is checked, in metres, before any of them is stored.
    for (const std::optional<double>& d : size) {
        if (d)
            lines.refuse(sizeFault(*d * kMm));
    }
    take(room.m_length, size[0], kMm);
    take(room.m_width, size[1], kMm);
    take(room.m_height, size[2], kMm);
    const Supplied rho = lines.nextSupplied("dddddd");
    for (const std::optional<double>& r : rho) {
        if (r)
            lines.refuse(reflectanceFault(*r));
    }
    take(room.m_ceilingReflectance, rho[0]);
    take(room.m_floorReflectance, rho[1]);
    // The first two values are ceiling and floor; the other four go to the walls in order, as far
    // as the room has walls.
    for (std::size_t wall = 0; wall < room.m_wallReflectances.size() && wall + 2 < rho.size(); ++wall)
        take(room.m_wallReflectances[wall], rho[wall + 2]);

    const Supplied maintenance = lines.nextSupplied("iii");
    // Counted from 0 (very clean) to 4 (very dirty) by the predecessor.
    if (maintenance[0])
        room.m_cleanlinessClass = std::clamp(static_cast<std::int32_t>(*maintenance[0]), 0, 4) + 1;
    // The glare class is taken only from 1 to 4 and the road surface class only from 1 up; any
    // other value keeps the default. The cleanliness class above is clamped and moved up by one,
    // so 7 gives 5 and -1 gives 1.
    if (maintenance[1] && *maintenance[1] >= 1 && *maintenance[1] <= 4)
        room.m_glareClass = static_cast<std::int32_t>(*maintenance[1]);
    if (maintenance[2] && *maintenance[2] >= 1)
        room.m_roadSurfaceClass = static_cast<std::int32_t>(*maintenance[2]);
    const Supplied factors = lines.nextSupplied("dddd");
    // The first factor must parse when it is present, but it is not stored.
    take(room.m_enteredMaintenanceFactor, factors[1]);
    take(room.m_functionalReliability, factors[2]);
    take(room.m_reflectanceReduction, factors[3]);
    const Supplied intervals = lines.nextSupplied("iii");
    take(room.m_lampReplacementInterval, intervals[0]);
    take(room.m_cleaningInterval, intervals[1]);
    take(room.m_surfaceRenewalInterval, intervals[2]);
}

CWorkSystem readTaskArea(InputLines& lines)
{
    CWorkSystem area(0xFFFFFF);
    area.m_name = lines.nextText();
    readVector(lines, area.m_origin, kMm);
    const std::vector<std::int32_t> n = readWorkingCounts(lines, "iii");
    // The first axis with a count above 0 in the order x, y, z, and the axis after it when its count is too.
    constexpr std::size_t kNone = 3;
    std::array<std::size_t, 2> axes { kNone, kNone };
    // Counts {0, 20, 10} give axes y and z with counts 20 and 10. Counts {5, 0, 7} give only x, so
    // the second count keeps its constructed value; both counts do that when no count is above 0.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (n[axis] > 0) {
            axes[0] = axis;
            if (axis < 2 && n[axis + 1] > 0)
                axes[1] = axis + 1;
            break;
        }
    }
    const std::int32_t count1 = axes[0] != kNone ? n[axes[0]] : area.m_count1;
    const std::int32_t count2 = axes[1] != kNone ? n[axes[1]] : area.m_count2;
    lines.refuse(arrayFault(ArrayKind::gridPoints, count1, count2));
    const std::vector<double> s = readWorking(lines, "ddd");
    // Each step lies along its own axis only, with the spacing in metres (0 when it is missing). A
    // step without an axis keeps its constructed value.
    const auto stepAlong = [&](std::size_t axis) {
        CVector step { 0.0, 0.0, 0.0 };
        (axis == 0 ? step.x : axis == 1 ? step.y : step.z) = s[axis] * kMm;
        return step;
    };
    area.m_count1 = count1;
    area.m_count2 = count2;
    if (axes[0] != kNone)
        area.m_step1 = stepAlong(axes[0]);
    if (axes[1] != kNone)
        area.m_step2 = stepAlong(axes[1]);
    // Normal and view direction are read without the millimetre scale.
    readVector(lines, area.m_normal);
    readVector(lines, area.m_viewDirection);
    return area;
}

CLampSystem readLampSystem(InputLines& lines, std::size_t modeCount, PredecessorCodes& codes)
{
    // Each lamp-system record is the eight lines that recordLines counts in readZevInput: name,
    // codes, settings, origin, counts, spacings, optical axis and C0 axis.
    CLampSystem system;
    system.m_name = lines.nextText();
    const Supplied ids = lines.nextSupplied("iiid");
    take(codes.luminaireCode, ids[0]);
    take(codes.lampType, ids[1]);
    take(codes.lampPower, ids[2]);
    const Supplied settings = lines.nextSupplied("diiiid");
    // Settings fields 2, 4 and 5 (counted from 0) must parse but are not stored.
    take(system.m_rotation, settings[0]);
    take(system.m_generalOrientation, settings[1]);
    take(system.m_switchedOff, settings[3]);
    readVector(lines, system.m_origin, kMm);
    const Supplied counts = lines.nextSupplied("iii");
    // A count that is left out keeps the constructed one; the third count is never used.
    const std::int32_t count1 = counts[0] ? static_cast<std::int32_t>(*counts[0]) : system.m_count1;
    const std::int32_t count2 = counts[1] ? static_cast<std::int32_t>(*counts[1]) : system.m_count2;
    lines.refuse(arrayFault(ArrayKind::luminaires, count1, count2));
    system.m_count1 = count1;
    system.m_count2 = count2;
    const std::array<CVector, 2> rows = rowVectors(readWorking(lines, "ddd"));
    system.m_pitch1 = rows[0];
    system.m_pitch2 = rows[1];
    readVector(lines, system.m_opticalAxis);
    readVector(lines, system.m_c0Axis);

    system.m_luminaires.clear();
    system.m_luminaires.reserve(static_cast<std::size_t>(count1) * static_cast<std::size_t>(count2));
    // Luminaires are laid out row by row. With counts 2 and 3 the order is origin, origin +
    // rows[1], origin + 2·rows[1], then origin + rows[0] and so on, and each luminaire takes the
    // system's axes as just read.
    for (std::int32_t i = 0; i < count1; ++i) {
        for (std::int32_t j = 0; j < count2; ++j) {
            COneLampSystem luminaire;
            luminaire.m_position = system.m_origin + static_cast<double>(i) * rows[0] + static_cast<double>(j) * rows[1];
            luminaire.m_opticalAxis = system.m_opticalAxis;
            luminaire.m_c0Axis = system.m_c0Axis;
            system.m_luminaires.push_back(luminaire);
        }
    }
    system.m_numberOfLuminaires = static_cast<std::int32_t>(system.m_luminaires.size());
    system.FitModeFactors(modeCount);
    return system;
}

CXSystem readObstacleSystem(InputLines& lines)
{
    // Each obstacle record is eight lines: name, origin, counts, spacings, three edges and the
    // surface line.
    CXSystem obstacles(0xFFFFFF);
    obstacles.m_name = lines.nextText();
    readVector(lines, obstacles.m_origin, kMm);
    const Supplied counts = lines.nextSupplied("iii");
    const std::int32_t count1 = counts[0] ? static_cast<std::int32_t>(*counts[0]) : obstacles.m_count1;
    const std::int32_t count2 = counts[1] ? static_cast<std::int32_t>(*counts[1]) : obstacles.m_count2;
    lines.refuse(arrayFault(ArrayKind::obstacles, count1, count2));
    obstacles.m_count1 = count1;
    obstacles.m_count2 = count2;
    const std::array<CVector, 2> steps = rowVectors(readWorking(lines, "ddd"));
    obstacles.m_spacing1 = steps[0];
    obstacles.m_spacing2 = steps[1];
    readVector(lines, obstacles.m_edgeA, kMm);
    readVector(lines, obstacles.m_edgeB, kMm);
    readVector(lines, obstacles.m_edgeC, kMm);
    // The reflectance is refused before it is stored; the off flag is taken as read.
    const Supplied surface = lines.nextSupplied("di");
    if (surface[0])
        lines.refuse(reflectanceFault(*surface[0]));
    take(obstacles.m_reflectance, surface[0]);
    take(obstacles.m_off, surface[1]);
    // The earlier programs set their own switch here; ours is the raster flag, which would draw
    // every imported box as a lattice, so imported obstacles stay plain boxes.
    obstacles.m_extra1 = 0;
    return obstacles;
}

} // namespace

void readIsolineLevels(std::string_view line, std::vector<std::string>& levels)
{
    // Levels are split at single spaces only, not at tabs. An empty piece, from two spaces in a
    // row or from an empty line, fails to parse and is dropped. Each kept level keeps the file's
    // own text, so "0 50  100" gives "50" and "100".
    levels.clear();
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        const std::string_view piece = line.substr(start, end - start);
        double value = 0.0;
        if (parseDouble(piece, value) && value > 0.00001)
            levels.emplace_back(piece);
        start = end + 1;
    }
}

ZevInput readZevInput(std::string_view bytes, const std::string& fileName)
{
    InputLines lines(bytes, fileName);
    if (lines.atEnd())
        throw ImportError(formatC(loadString(61474).c_str(), fileName.c_str()));
    const std::string marker = lines.next();
    const std::string second = lines.atEnd() ? std::string() : lines.next();
    // A first line shorter than four characters never compares equal, and a missing second line
    // counts as empty and is refused.
    if (marker.compare(0, 4, "@ZEV") != 0 || second.empty() || second.front() != '@')
        throw ImportError(formatC(loadString(61827).c_str(), fileName.c_str()));

    ZevInput input;
    CRoom& room = input.room;
    // Any systems the room is constructed with are removed, so the room ends with only the file's
    // systems.
    room.m_lampSystems.clear();
    room.m_workSystems.clear();
    room.m_obstacleSystems.clear();
    readRoomLines(lines, room);

    const std::vector<std::int32_t> groups = readWorkingCounts(lines, "ii");
    const std::size_t recordLines = 8;
    // Each record takes eight lines after the six of the task area: a count the file cannot hold is refused.
    const auto fits = [&](std::int32_t count) {
        // With 30 lines left, 30 / 8 = 3, so counts from 0 to 3 fit and a negative count never
        // does.
        return count >= 0 && static_cast<std::size_t>(count) <= lines.remaining() / recordLines;
    };
    // A count above what is left means the file was cut short, which the user should be told as such.
    const auto refuse = [&](std::int32_t count) {
        // The message gets the count and how many records the remaining lines can hold; a negative
        // count picks its own message.
        const int room = static_cast<int>(lines.remaining() / recordLines);
        lines.fail(formatC(loadString(count < 0 ? 65104 : 65114).c_str(), count, room));
    };
    // Each count is checked alone first and then their sum: with 40 lines left each count may be
    // up to 5, but 3 and 3 together are refused.
    for (const std::int32_t count : groups) {
        if (!fits(count))
            refuse(count);
    }
    // Both fit on their own, so their sum cannot overflow.
    if (!fits(groups[0] + groups[1]))
        refuse(groups[0] + groups[1]);

    // Records follow in file order: the task area, then all lamp systems, then all obstacle
    // systems. input.codes[i] belongs to room.m_lampSystems[i].
    room.m_workSystems.push_back(readTaskArea(lines));
    for (std::int32_t i = 0; i < groups[0]; ++i) {
        PredecessorCodes codes;
        room.m_lampSystems.push_back(readLampSystem(lines, room.m_modes.size(), codes));
        input.codes.push_back(codes);
    }
    for (std::int32_t i = 0; i < groups[1]; ++i)
        room.m_obstacleSystems.push_back(readObstacleSystem(lines));
    // The grid (up to a million points) is made only for a file read to its end.
    CWorkSystem& area = room.m_workSystems.front();
    area.m_points = emptyGrid(static_cast<std::size_t>(area.m_count1) * static_cast<std::size_t>(area.m_count2));
    return input;
}

} // namespace kzev
