/*
 * Fills the project dialog from the document and writes the confirmed dialog back into the
 * document, the selected room, program-wide CAD settings and the profile store. When reading, the
 * project's own company and designer fall back to the document-wide ones if empty, and the time on
 * the project adds the stretch since the start time to the stored work time. When applying, every
 * step that reacts to a changed project type compares against the old type, so those steps must
 * run before the type is overwritten.
 */
#include "model/ProjectProperties.h"

#include "model/CKzevDoc.h"
#include "model/UserSettings.h"
#include "platform/ProfileStore.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

namespace kzev {

namespace {

// A string-table id that loadString turns into the outdoor room's new name.
constexpr int kOutdoorRoomName = 61742; // "Prostor"
// Project type codes, compared against the dialog's and the document's projectType.
constexpr int kInterior = 0;
constexpr int kOutdoor = 1;
constexpr int kRoads = 2;

/** Sets the room's calculation switches that follow the kind of project. */
void setUpRoom(CRoom& room, int illuminance, int roadLuminance, int ugr, int reflected)
{
    room.m_computeIlluminance = illuminance;
    room.m_computeRoadLuminance = roadLuminance;
    room.m_computeUgr = ugr;
    room.m_reflectedComponent = reflected;
    // Results computed under the old switches no longer match them, so they are dropped.
    room.InvalidateResults();
}

} // namespace

// There is no zero padding: 90061 seconds gives 90061/3600 = 25 hours, 61/60 = 1 minute and 1
// second, so "25:1:1".
std::string timeOnProjectText(std::uint32_t seconds)
{
    // The hours run on past a day: a project worked on for days shows all of them.
    return formatC("%lu:%lu:%lu", static_cast<unsigned long>(seconds / 3600),
        static_cast<unsigned long>(seconds / 60 % 60), static_cast<unsigned long>(seconds % 60));
}

std::string projectDateText(const std::tm& date)
{
    // tm_mon counts from 0 and tm_year from 1900, so both are shifted; tm_mon 0 prints as month 1.
    return formatC("%d.%d.%d", date.tm_mday, date.tm_mon + 1, date.tm_year + 1900);
}

ProjectDialogFields projectDialogFields(const CKzevDoc& doc, std::time_t now)
{
    ProjectDialogFields fields;
    fields.date = doc.m_date;
    fields.projectType = doc.m_projectType;
    fields.company = doc.m_projectCompany.empty() ? doc.m_company : doc.m_projectCompany;
    fields.designer = doc.m_projectDesigner.empty() ? doc.m_designer : doc.m_projectDesigner;
    fields.projectName = doc.m_projectName;
    fields.building = doc.m_building;
    fields.remark = doc.m_remark;
    fields.dwgFile = doc.m_dwgFile;
    fields.preferAutocad = doc.m_preferAutocad;
    fields.exportAtZero = doc.m_export0;
    fields.acadUnicode = acadUnicode();
    fields.icadKey = icadProgramId();
    // This clamps to zero when the clock reads earlier than the start time, so the unsigned cast
    // below never sees a negative span.
    const std::time_t open = now > doc.m_startTime ? now - doc.m_startTime : 0;
    fields.timeOnProject = timeOnProjectText(static_cast<std::uint32_t>(open) + doc.m_workTime);
    return fields;
}

void applyProjectDialogFields(CKzevDoc& doc, const ProjectDialogFields& fields, CRoom* room)
{
    // With a null room only the type changes. An unknown type code leaves the room's switches as
    // they were.
    if (fields.projectType != doc.m_projectType && room) {
        switch (fields.projectType) {
        case kInterior: setUpRoom(*room, 1, 0, 1, 1); break;
        case kOutdoor:
            setUpRoom(*room, 1, 0, 0, 0);
            // An outdoor room is also renamed.
            room->m_name = loadString(kOutdoorRoomName);
            break;
        case kRoads: setUpRoom(*room, 1, 1, 0, 0); break;
        default: break;
        }
    }
    // Every room's figures are of the type they were computed for (its passes, its maintenance factors).
    if (fields.projectType != doc.m_projectType) {
        for (CRoom& each : doc.m_rooms)
            each.InvalidateResults();
    }
    // Print streams are cleared only on a change to outdoor or roads, not on a change back to
    // interior.
    if (fields.projectType != doc.m_projectType && (fields.projectType == kOutdoor || fields.projectType == kRoads)) {
        doc.m_printStream = 0;
        doc.m_printStreamTotal = 0;
    }
    // What the user typed heads this project's sheets and the next projects'.
    doc.m_company = fields.company;
    doc.m_designer = fields.designer;
    doc.m_projectCompany = fields.company;
    doc.m_projectDesigner = fields.designer;
    doc.m_projectName = fields.projectName;
    // This assignment must stay after the three type comparisons above, or none of them would see
    // a change.
    doc.m_projectType = fields.projectType;
    doc.m_date = fields.date;
    doc.m_remark = fields.remark;
    doc.m_building = fields.building;
    doc.m_dwgFile = fields.dwgFile;
    doc.m_preferAutocad = fields.preferAutocad;
    doc.m_export0 = fields.exportAtZero;
    acadUnicode() = fields.acadUnicode;
    icadProgramId() = fields.icadKey;

    IProfileStore& store = profileStore();
    store.setString(kMainSection, "IcadKey", fields.icadKey);
    store.setString(kMainSection, "Projektant", fields.designer);
    store.setString(kMainSection, "Company", fields.company);
    doc.SetModifiedFlag();
}

} // namespace kzev
