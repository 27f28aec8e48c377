// The framed description of a room in the printed report: the room, its
// maintenance, its calculation points, its luminaires and its obstacles.

#include "print/ui/ReportPass.h"

#include "calc/MaintenanceFactor.h"
#include "calc/RoadTable.h"
#include "model/CKzevDoc.h"
#include "platform/AppFolders.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "print/HtmlWriter.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kzev {

namespace {

// String-table ids passed to loadString. kRoads is compared with the document's project type to
// pick the road-only rows.
constexpr int kDash = 61767;
constexpr int kMonths = 61768;
constexpr int kDegrees = 61772;
constexpr int kPercent = 61879;
constexpr int kNotGiven = 61818;
constexpr int kCounts = 61782;
constexpr int kRoads = 2;

// Filler for the unit column of rows that have no unit, and the text shown where a value is
// missing.
std::string dash() { return loadString(kDash); }

// The format is taken from the string table, so the string under formatId must take exactly one
// double.
std::string fixed(int formatId, double value)
{
    return formatC(loadString(formatId).c_str(), value);
}

// Each component goes through withoutNegativeZero at 3 places before formatting, so the format
// must take three doubles.
std::string components(const CVector& v, const char* format)
{
    return formatC(format, withoutNegativeZero(v.x, 3), withoutNegativeZero(v.y, 3), withoutNegativeZero(v.z, 3));
}

// Returns null for a negative or too-large index, so an unset lamp or luminaire index prints
// kNotGiven instead of reading out of range.
template <typename T>
const T* entry(const std::vector<T>& list, std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

// The factor of the direct component of each lit lamp system, as the calculation takes it; one row for a single system.
std::vector<std::pair<std::string, std::string>> directMaintenance(const CRoom& room)
{
    // Only systems whose m_switchedOff is not 1 get a row. For example, lit systems A and B give
    // two rows labelled with the factor title, " – A" and " – B".
    std::vector<std::pair<std::string, std::string>> rows;
    for (const CLampSystem& system : room.m_lampSystems) {
        if (system.m_switchedOff != 1)
            rows.emplace_back(loadString(61754) + " – " + system.m_name, fixed(61465, system.m_maintenanceFactor));
    }
    // With exactly one lit system the name suffix is dropped, because the label alone is
    // unambiguous.
    if (rows.size() == 1)
        rows.front().first = loadString(61754);
    // With no lit system one row with the dash keeps the block's factor line.
    if (rows.empty())
        rows.emplace_back(loadString(61754), dash());
    return rows;
}

// Frames the room's dimensions and reflectances as one block. The room title is printed above the
// frame, and top is moved below it. With dimensions off, the frame starts at the current line.
void dimensionsAndReflectances(ReportPass& pass, const CRoom& room)
{
    const CKzevDoc& doc = pass.doc();
    const bool dimensions = doc.m_printRoomdim == 1;
    const bool reflectances = doc.m_printRoomro == 1;
    if (!dimensions && !reflectances)
        return;
    PageFlow& flow = pass.flow();
    int top = flow.y();
    if (dimensions) {
        flow.downLines(3);
        pass.font(kReportTitle);
        // A long name goes on over more lines within the frame, as the "Prostor" row below.
        pass.paragraph(reportRoomLabel(room));
        flow.downLines(2);
        top = flow.y();
        pass.font(kReportBold);
        pass.row(loadString(61742), reportRoomLabel(room), dash());
        pass.row(loadString(62008), room.m_requirement, dash());
        pass.ruleBetween();
        pass.font(kReportNormal);
        pass.row(loadString(61743), pass.length(room.m_length), pass.lengthUnit());
        pass.row(loadString(61744), pass.length(room.m_width), pass.lengthUnit());
        pass.row(loadString(61745), pass.length(room.m_height), pass.lengthUnit());
        // A road's lane is three spacings of its first field's points across.
        if (doc.m_projectType == kRoads && !room.m_workSystems.empty()) {
            const CVector& across = room.m_workSystems.front().m_step2;
            pass.row(loadString(62038), pass.length(3.0 * across.Length()), pass.lengthUnit());
        }
    }
    pass.font(kReportNormal);
    if (reflectances) {
        // The rule separates the two groups only when both are printed.
        if (dimensions)
            pass.ruleBetween();
        pass.row(loadString(61746), fixed(61462, room.m_ceilingReflectance), dash());
        const auto& w = room.m_wallReflectances;
        // The four wall reflectances are printed in index order, so m_wallReflectances must hold
        // at least four values.
        pass.row(loadString(61747), formatC("%1.2lf  %1.2lf  %1.2lf  %1.2lf", w[0], w[1], w[2], w[3]), dash());
        pass.row(loadString(61748), fixed(61462, room.m_floorReflectance), dash());
    }
    pass.closeBlock(top);
}

void maintenance(ReportPass& pass, const CRoom& room)
{
    const CKzevDoc& doc = pass.doc();
    if (doc.m_printRoomz != 1)
        return;
    // Mode 1 prints the parameters the factor is computed from and the per-system factors. Any
    // other mode prints only the entered factor.
    const bool computed = room.m_maintenanceFactorMode == 1;
    const auto factors = directMaintenance(room);
    // A block whose rows wrap asks for the lines they take, so that it never runs past the page's foot.
    int factorLines = 0;
    for (const auto& [label, value] : factors)
        factorLines += pass.rowLines(label, value);
    pass.ensureRoom((computed ? 12 : 9) + factorLines - 1);
    const int top = pass.flow().y();
    pass.headingRow(loadString(61753), loadString(computed ? 61751 : 61752), dash());
    if (computed) {
        // Classes 1 to 5 map to ids 61761 to 61765. Any other class, 0 included, prints as a bare
        // number.
        const int cleanliness = 61760 + room.m_cleanlinessClass;
        pass.row(loadString(61756),
            cleanliness >= 61761 && cleanliness <= 61765 ? loadString(cleanliness)
                                                         : formatC("%ld", static_cast<long>(room.m_cleanlinessClass)),
            dash());
        pass.row(loadString(61757), formatC("%d", room.m_cleaningInterval), loadString(kMonths));
        pass.row(loadString(61759), formatC("%d", room.m_surfaceRenewalInterval), loadString(kMonths));
        // When m_lampReplacement is 1, the fixed text 61766 is printed and the interval is
        // ignored.
        if (room.m_lampReplacement == 1)
            pass.row(loadString(61758), loadString(61766), dash());
        else
            pass.row(loadString(61758), formatC("%d", room.m_lampReplacementInterval) + " " + loadString(61877), dash());
        pass.row(loadString(61760), fixed(61462, room.m_functionalReliability), dash());
    }
    // Only the computed mode lists the per-system factors from directMaintenance. Otherwise the
    // room's single entered factor is printed.
    if (computed) {
        for (const auto& [label, value] : factors)
            pass.row(label, value, "");
    } else {
        pass.row(loadString(61754), fixed(61465, room.m_enteredMaintenanceFactor), "");
    }
    // The run's own, kept with its figures; "–" where no run's is known.
    const double reduction = room.m_reflectanceReductionInUse;
    // A non-finite reduction prints an en dash literal instead of a number.
    pass.row(loadString(61755), std::isfinite(reduction) ? fixed(61465, reduction) : std::string("\u2013"), "");
    if (doc.m_printUncer == 1)
        pass.row(loadString(62020), fixed(61493, room.m_uncertainty), loadString(kPercent));
    // The road-surface table title is looked up in the data folder by the room's surface class,
    // and only when road luminance is computed.
    if (room.m_computeRoadLuminance == 1)
        pass.row(loadString(61770), roadTableTitle(appFolders().PathData, room.m_roadSurfaceClass), dash());
    pass.closeBlock(top);
}

void calculationPoints(ReportPass& pass, const CRoom& room)
{
    if (pass.doc().m_printWork != 1 || room.m_workSystems.empty())
        return;
    // Sixteen lines are reserved so the heading is not left alone at a page foot without a first
    // block under it.
    pass.ensureRoom(16);
    pass.headingWithBlock(loadString(61773), 2, 12);
    const ReportLayout::Key loop = reportKey(&room, ReportPart::AreaBlocks);
    // The loop starts from the index pass.resume gives for this key and leaves as soon as
    // pass.step refuses an index, so a long list can continue over several passes.
    for (std::size_t k = pass.resume(loop); k < room.m_workSystems.size(); ++k) {
        if (!pass.step(loop, k))
            break;
        const CWorkSystem& area = room.m_workSystems[k];
        pass.font(kReportBold);
        // The name's line count is measured with the bold font selected. The normal font is
        // restored before the room for the block is reserved.
        const int nameLines = pass.rowLines(loadString(61774), area.m_name);
        pass.font(kReportNormal);
        pass.ensureRoom(11 + nameLines);
        const int top = pass.flow().y();
        pass.headingRow(loadString(61774), area.m_name, dash());
        pass.lengthRow(loadString(61778), area.m_origin);
        pass.lengthRow(loadString(61779), area.m_step1);
        pass.lengthRow(loadString(61780), area.m_step2);
        pass.row3(loadString(kCounts), formatC("%d", area.m_count1), formatC("%d", area.m_count2), "", dash());
        // Tilt and camera position are printed only for areas with quantity code 89 in a room that
        // computes UGR.
        if (area.m_quantityCode == 89 && room.m_computeUgr == 1) {
            pass.row(loadString(61792), formatC("%d", area.m_tilt), dash());
            pass.lengthRow(loadString(61963), area.m_cameraPosition);
        }
        pass.closeBlock(top);
    }
}

// Lists the luminaires of an irregular system in four columns: number, position, optical axis and
// C0 axis. The header lambda is reused after each page break.
void positionTable(ReportPass& pass, const CLampSystem& system)
{
    pass.ensureRoom(8);
    const PageFrame& f = pass.frame();
    PageFlow& flow = pass.flow();
    int top = flow.y();
    const auto header = [&] {
        pass.font(kReportBold);
        const int y = flow.y();
        int height = pass.text(f.left, y, loadString(61816), TextAlign::Left);
        height = std::max(height, pass.text(f.left + 500, y, loadString(61945), TextAlign::Left));
        height = std::max(height, pass.text(f.tab1, y, loadString(61946), TextAlign::Left));
        height = std::max(height, pass.text(f.tab2, y, loadString(61947), TextAlign::Left));
        flow.down(height);
        pass.ruleBetween();
        pass.font(kReportNormal);
    };
    header();
    // In millimetres each coordinate is scaled by 1000 and cleaned at 0 places, so 1.2 m goes in
    // as 1200. Otherwise the three-decimal axes format is used. Axes always use that format.
    const bool millimetres = pass.doc().m_unitMm == 1;
    const std::string label = loadString(61943);
    const std::string axes = loadString(61944);
    const ReportLayout::Key loop = reportKey(&system, ReportPart::PositionRows);
    for (std::size_t k = pass.resume(loop); k < system.m_luminaires.size(); ++k) {
        if (!pass.step(loop, k))
            break;
        // A row that does not fit closes the frame and goes on on the next page.
        if (flow.y() - 2 * flow.line() <= f.bottom && flow.pageHoldsALine()) {
            // The frame is closed on this page, a new page starts three lines below the top, and
            // the frame and header restart there.
            pass.closeBlock(top);
            flow.newPage(f.top - 3 * flow.line());
            top = flow.y();
            header();
        }
        const COneLampSystem& luminaire = system.m_luminaires[k];
        const CVector& p = luminaire.m_position;
        const std::string position = millimetres
            ? formatC(loadString(61942).c_str(), withoutNegativeZero(p.x * 1000.0, 0), withoutNegativeZero(p.y * 1000.0, 0),
                withoutNegativeZero(p.z * 1000.0, 0))
            : components(p, axes.c_str());
        const int y = flow.y();
        // Luminaires are numbered from 1 in the label.
        int height = pass.text(f.left, y, formatC(label.c_str(), static_cast<int>(k + 1)), TextAlign::Left);
        height = std::max(height, pass.text(f.left + 500, y, position, TextAlign::Left));
        height = std::max(height, pass.text(f.tab1, y, components(luminaire.m_opticalAxis, axes.c_str()), TextAlign::Left));
        height = std::max(height, pass.text(f.tab2, y, components(luminaire.m_c0Axis, axes.c_str()), TextAlign::Left));
        flow.down(height);
    }
    pass.closeBlock(top);
}

void luminaires(ReportPass& pass, const CRoom& room)
{
    const CKzevDoc& doc = pass.doc();
    if (doc.m_printLamps != 1 || room.m_lampSystems.empty())
        return;
    pass.ensureRoom(5);
    pass.headingWithBlock(loadString(61783), 1, 17);
    const ReportLayout::Key loop = reportKey(&room, ReportPart::LampBlocks);
    for (std::size_t k = pass.resume(loop); k < room.m_lampSystems.size(); ++k) {
        if (!pass.step(loop, k))
            break;
        const CLampSystem& system = room.m_lampSystems[k];
        const std::string heading = formatC(loadString(61784).c_str(), static_cast<long>(k + 1));
        const CLuminaire* luminaire = entry(doc.m_luminaires, system.m_luminaireIndex);
        std::string luminaireText = loadString(kNotGiven);
        if (luminaire) {
            // The name is shown, or the type when the name is empty. The lamp mark is appended
            // unless it is empty or "*".
            luminaireText = luminaire->m_name.empty() ? luminaire->m_type : luminaire->m_name;
            const std::string mark = doc.FindLuminaireLampName(system);
            if (!mark.empty() && mark != "*")
                luminaireText += " / " + mark;
        }
        const CLamp* lamp = entry(doc.m_lamps, system.m_lampIndex);
        std::string lampText = loadString(kNotGiven);
        // The lamp is named only when both the luminaire and lamp indices resolve. A system's own
        // flux is appended in lumens with no decimals, e.g. "name - 3350 lm".
        if (luminaire && lamp) {
            const std::string name = lamp->m_name.empty() ? lamp->m_type : lamp->m_name;
            lampText = system.m_ownFlux == 1 ? formatC("%s - %1.0lf lm", name.c_str(), system.m_lampFlux) : name;
        }
        pass.font(kReportBold);
        int lines = pass.rowLines(heading, system.m_name);
        pass.font(kReportNormal);
        lines += pass.rowLines(loadString(61816), luminaireText) + pass.rowLines(loadString(61817), lampText);
        // Fourteen fixed rows plus the measured lines of the three wrapping rows are reserved, so
        // the block is not split.
        pass.ensureRoom(14 + lines);
        const int top = pass.flow().y();
        pass.headingRow(heading, system.m_name, dash());
        pass.row(loadString(61816), luminaireText, dash());
        pass.row(loadString(61817), lampText, dash());
        pass.lengthRow(loadString(61785), system.m_origin);
        pass.lengthRow(loadString(61786), system.m_pitch1);
        pass.lengthRow(loadString(61787), system.m_pitch2);
        pass.row3(loadString(kCounts), formatC("%d", system.m_count1), formatC("%d", system.m_count2), "", dash());
        pass.row(loadString(61880), formatC("%d", static_cast<int>(system.m_luminaires.size())), dash());
        const CVector& o = system.m_opticalAxis;
        const CVector& c = system.m_c0Axis;
        pass.row3(loadString(61789), formatC("%1.2lf", o.x), formatC("%1.2lf", o.y), formatC("%1.2lf", o.z), dash());
        pass.row3(loadString(61788), formatC("%1.2lf", c.x), formatC("%1.2lf", c.y), formatC("%1.2lf", c.z), dash());
        pass.row(loadString(61790), fixed(61463, system.m_rotation), loadString(kDegrees));
        pass.row(loadString(61792), fixed(61463, system.m_tilt), loadString(kDegrees));
        pass.row(loadString(61791), fixed(61463, system.m_turn), loadString(kDegrees));
        pass.closeBlock(top);
        // The position table follows the block only for non-regular systems that actually hold
        // luminaires.
        if (system.m_nonRegular != 0 && !system.m_luminaires.empty())
            positionTable(pass, system);
    }
}

void obstacles(ReportPass& pass, const CRoom& room)
{
    if (pass.doc().m_printX != 1 || room.m_obstacleSystems.empty())
        return;
    pass.ensureRoom(9);
    // The heading reserves room for one block of 7 + 6 lines; each block below asks for 7 + 5 plus
    // its name's lines.
    pass.headingWithBlock(loadString(61794), 1, 7 + 6);
    const ReportLayout::Key loop = reportKey(&room, ReportPart::ObstacleBlocks);
    for (std::size_t k = pass.resume(loop); k < room.m_obstacleSystems.size(); ++k) {
        if (!pass.step(loop, k))
            break;
        const CXSystem& obstacle = room.m_obstacleSystems[k];
        pass.font(kReportBold);
        const int nameLines = pass.rowLines(loadString(61795), obstacle.m_name);
        pass.font(kReportNormal);
        pass.ensureRoom(7 + 5 + nameLines);
        const int top = pass.flow().y();
        pass.headingRow(loadString(61795), obstacle.m_name, dash());
        pass.lengthRow(loadString(61796), obstacle.m_origin);
        pass.lengthRow(loadString(61797), obstacle.m_spacing1);
        pass.lengthRow(loadString(61798), obstacle.m_spacing2);
        pass.row3(loadString(kCounts), formatC("%d", obstacle.m_count1), formatC("%d", obstacle.m_count2), "", dash());
        // The three edges are printed as the lengths of their vectors, not as components.
        pass.row(loadString(61799), pass.length(obstacle.m_edgeA.Length()), pass.lengthUnit());
        pass.row(loadString(61800), pass.length(obstacle.m_edgeB.Length()), pass.lengthUnit());
        pass.row(loadString(61801), pass.length(obstacle.m_edgeC.Length()), pass.lengthUnit());
        pass.row(loadString(61802), fixed(61465, obstacle.m_reflectance), dash());
        pass.row(loadString(61938), fixed(61465, obstacle.m_transmittance), dash());
        pass.closeBlock(top);
    }
}

} // namespace

// The five sections are printed in this order, each wrapped in pass.part under a key built from
// the room and the section. Each section returns at once when its print switch is off.
void printRoomBlocks(ReportPass& pass, const CRoom& room)
{
    pass.part(reportKey(&room, ReportPart::Dimensions), [&] { dimensionsAndReflectances(pass, room); });
    pass.part(reportKey(&room, ReportPart::Maintenance), [&] { maintenance(pass, room); });
    pass.part(reportKey(&room, ReportPart::AreaBlocks), [&] { calculationPoints(pass, room); });
    pass.part(reportKey(&room, ReportPart::LampBlocks), [&] { luminaires(pass, room); });
    pass.part(reportKey(&room, ReportPart::ObstacleBlocks), [&] { obstacles(pass, room); });
}

} // namespace kzev
