#include "calc/ModeLighting.h"

#include "calc/AreaPasses.h"
#include "calc/CalcCatalogue.h"
#include "calc/MaintenanceTable.h"
#include "calc/PositionIndexTable.h"
#include "calc/RoadTable.h"
#include "model/CKzevDoc.h"
#include "model/RecordDigest.h"
#include "model/TablesRead.h"
#include "platform/Archive.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <bit>
#include <type_traits>
#include <optional>
#include <string_view>
#include <utility>

namespace kzev {

namespace {

// The points' figures, so that a note holds only while not one of them has been touched since.
std::uint64_t figuresDigest(const CWorkSystem& area)
{
    std::uint64_t hash = mixDigest(kDigestOffset, area.m_points.size());
    const auto add = [&hash](const std::vector<double>& values) {
        hash = mixDigest(hash, values.size());
        for (const double value : values)
            hash = mixDigest(hash, std::bit_cast<std::uint64_t>(value));
    };
    for (const CPointCalc& point : area.m_points) {
        hash = mixDigest(hash, static_cast<std::uint32_t>(point.m_off));
        for (const double value : point.m_values)
            hash = mixDigest(hash, std::bit_cast<std::uint64_t>(value));
        add(point.m_ugrByDirection);
        add(point.m_grByDirection);
        add(point.m_reflectedByDirection);
    }
    return hash;
}

std::uint64_t bytesDigest(std::uint64_t hash, const std::vector<std::uint8_t>& bytes)
{
    return mixDigest(hash, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Mixed in for a table that cannot be read, so that it differs from every table that can.
constexpr std::uint64_t kUnreadable = 0x756e7265616461ULL;

std::uint64_t tableDigest(std::uint64_t hash, const std::filesystem::path& file)
{
    try {
        const std::vector<std::uint8_t> bytes = readWholeFile(file);
        return bytesDigest(hash, bytes);
    } catch (const FileError&) {
        return mixDigest(hash, kUnreadable);
    }
}

// An area as its grid and quantity stand, without its figures or how they are shown.
CWorkSystem layoutOf(CWorkSystem& area)
{
    // The points are set aside for the copy, and given back whatever the copy does.
    struct Aside {
        CWorkSystem& area;
        std::vector<CPointCalc> points;
        ~Aside() { area.m_points = std::move(points); }
    } aside { area, std::exchange(area.m_points, {}) };
    CWorkSystem layout = area;
    layout.m_min = {};
    layout.m_max = {};
    layout.m_avg = {};
    layout.m_grMin = layout.m_grAverage = layout.m_grMax = 0.0;
    layout.m_thresholdIncrement = 0.0;
    layout.m_maintenanceRatio = 0.0;
    layout.m_uniformity = 0.0;
    layout.m_longitudinalUniformity = 0.0;
    layout.m_excluded = 0;
    layout.m_resultsStale = 0;
    layout.m_colour = 0;
    layout.m_viewSettings = CViewSettings {};
    return layout;
}

// What the sheet notes of a lamp system for itself lights nothing; nor does a non-regular system's current
// luminaire, a copy of the row last chosen, for its rows are what is lit.
void forgetSheetState(CLampSystem& system)
{
    system.m_selectedLuminaire = 0;
    system.m_catalogueGroup = 0;
    system.m_pageState = 0;
    if (system.m_nonRegular == 1) {
        system.m_origin = {};
        system.m_opticalAxis = {};
        system.m_c0Axis = {};
        system.m_tilt = 0.0;
        system.m_turn = 0.0;
        system.m_rotation = 0.0;
    }
}

// The lamp systems as the mode lights them.
std::vector<CLampSystem> litInMode(const std::vector<CLampSystem>& systems, std::int32_t mode)
{
    std::vector<CLampSystem> lit = systems;
    for (CLampSystem& system : lit) {
        forgetSheetState(system);
        for (COneLampSystem& luminaire : system.m_luminaires)
            luminaire.m_modeFactors = { luminaire.ModeFactor(static_cast<std::size_t>(mode)) };
    }
    return lit;
}

// The records the lit systems' luminaires and lamps were read from, in the systems' order, by the digests kept with
// them; a record the catalogue lacks counts as none.
std::uint64_t recordsDigest(std::uint64_t hash, const std::vector<CLampSystem>& systems, const CalcCatalogue& catalogue)
{
    for (const CLampSystem& system : systems) {
        if (system.m_switchedOff == 1)
            continue;
        const CLuminaire* luminaire = catalogue.luminaire(system.m_luminaireIndex);
        hash = mixDigest(hash, luminaire ? keptDigest(*luminaire) : 0);
        const CLamp* lamp = catalogue.lamp(system.m_lampIndex);
        hash = mixDigest(hash, lamp ? keptDigest(*lamp) : 0);
    }
    return hash;
}

// The mode alone, under its own name and without its surfaces; none when the room has no such mode.
std::vector<CLampState> namedOnly(const std::vector<CLampState>& modes, std::int32_t mode)
{
    std::vector<CLampState> named;
    if (mode >= 0 && static_cast<std::size_t>(mode) < modes.size()) {
        named.emplace_back();
        named.back().m_name = modes[static_cast<std::size_t>(mode)].m_name;
    }
    return named;
}

// Holds the room as the digest reads it, and puts everything back however the digest ends.
class LentRoom {
public:
    // What the room holds while lent is built before it gives anything up, and the swaps cannot throw: a failure
    // leaves the room whole.
    LentRoom(CRoom& room, std::int32_t mode)
        : m_room(room)
        , m_systems(litInMode(room.m_lampSystems, mode))
        , m_modes(namedOnly(room.m_modes, mode))
        , m_marks { room.m_resultsValid, room.m_surfacesUpToDate }
        , m_upwardFluxShare(room.m_upwardFluxShare)
    {
        static_assert(std::is_nothrow_swappable_v<CViewSettings>);
        std::swap(room.m_lampSystems, m_systems);
        std::swap(room.m_workSystems, m_areas);
        std::swap(room.m_modes, m_modes);
        std::swap(room.m_viewSettings, m_viewSettings);
        room.m_resultsValid = 0;
        room.m_surfacesUpToDate = 0;
        room.m_upwardFluxShare = 0.0;
    }
    ~LentRoom() { giveBack(); }
    LentRoom(const LentRoom&) = delete;
    LentRoom& operator=(const LentRoom&) = delete;

    [[nodiscard]] std::vector<CWorkSystem>& areas() { return m_areas; }

private:
    void giveBack() noexcept
    {
        m_room.m_lampSystems = std::move(m_systems);
        m_room.m_workSystems = std::move(m_areas);
        m_room.m_modes = std::move(m_modes);
        m_room.m_viewSettings = std::move(m_viewSettings);
        m_room.m_resultsValid = m_marks.first;
        m_room.m_surfacesUpToDate = m_marks.second;
        m_room.m_upwardFluxShare = m_upwardFluxShare;
    }

    CRoom& m_room;
    std::vector<CLampSystem> m_systems;
    std::vector<CWorkSystem> m_areas;
    std::vector<CLampState> m_modes;
    CViewSettings m_viewSettings;
    std::pair<std::int32_t, std::int32_t> m_marks;
    double m_upwardFluxShare;
};

} // namespace

bool lightsAlike(const CLampSystem& a, const CLampSystem& b)
{
    const auto stored = [](CLampSystem system) {
        forgetSheetState(system);
        Archive ar = Archive::forStoring();
        system.Serialize(ar);
        return ar.takeBytes();
    };
    return stored(a) == stored(b);
}

ModeDigests modeDigests(const CKzevDoc& doc, CRoom& room, std::int32_t mode, const CalcCatalogue& catalogue)
{
    std::uint64_t hash = mixDigest(mixDigest(kDigestOffset, static_cast<std::uint32_t>(doc.m_projectType)),
        static_cast<std::uint32_t>(mode));
    hash = recordsDigest(hash, room.m_lampSystems, catalogue);
    ModeDigests digests;
    LentRoom lent(room, mode);
    // The room as the passes read it: what its file keeps and the settings it does not keep alike.
    Archive ar = Archive::forStoring();
    room.Serialize(ar);
    room.SerializeUnstored(ar);
    digests.surfaces = bytesDigest(hash, ar.bytes());
    Archive areas = Archive::forStoring();
    for (CWorkSystem& area : lent.areas()) {
        if (area.m_modeIndex == mode)
            layoutOf(area).Serialize(areas);
    }
    digests.lighting
        = bytesDigest(mixDigest(digests.surfaces, static_cast<std::uint32_t>(doc.m_testPoints)), areas.bytes());
    return digests;
}

std::vector<ModeDigests> modeDigests(const CKzevDoc& doc, CRoom& room, const CalcCatalogue& catalogue)
{
    std::vector<ModeDigests> digests;
    for (std::size_t m = 0; m < room.m_modes.size(); ++m)
        digests.push_back(modeDigests(doc, room, static_cast<std::int32_t>(m), catalogue));
    return digests;
}

namespace {

// Each table a mode's figures may be read from, and whether they are.
std::vector<std::pair<bool, std::filesystem::path>> modeTables(
    const CRoom& room, std::int32_t mode, const std::filesystem::path& dataFolder)
{
    const auto modeComputes = [&](bool (*computes)(const CRoom&, const CWorkSystem&)) {
        return std::ranges::any_of(room.m_workSystems,
            [&](const CWorkSystem& area) { return area.m_modeIndex == mode && computes(room, area); });
    };
    return { { readsMaintenanceTable(room), dataFolder / kMaintenanceTableFile },
        { modeComputes(computesRoadLuminance), roadTablePath(dataFolder, room.m_roadSurfaceClass) },
        { modeComputes(computesUgr), dataFolder / kPositionIndexTableFile } };
}

} // namespace

std::uint64_t modeTablesDigest(const CRoom& room, std::int32_t mode, const std::filesystem::path& dataFolder)
{
    // Which tables are read is part of the digest, so that one table never stands for another.
    std::uint64_t hash = kDigestOffset;
    for (const auto& [read, file] : modeTables(room, mode, dataFolder)) {
        hash = mixDigest(hash, read ? 1 : 0);
        if (read)
            hash = tableDigest(hash, file);
    }
    return hash;
}

std::vector<std::filesystem::path> roomTables(const CRoom& room, const std::filesystem::path& dataFolder)
{
    std::vector<std::filesystem::path> files;
    for (std::size_t m = 0; m < room.m_modes.size(); ++m) {
        for (const auto& [read, file] : modeTables(room, static_cast<std::int32_t>(m), dataFolder)) {
            if (read && std::ranges::find(files, file) == files.end())
                files.push_back(file);
        }
    }
    return files;
}

void noteTablesOfOpenedFigures(std::vector<CRoom>& rooms, const std::filesystem::path& dataFolder)
{
    for (CRoom& room : rooms) {
        if (room.m_resultsValid == 1)
            room.m_tablesReadFrom = tablesRead(roomTables(room, dataFolder));
    }
}

std::vector<std::uint64_t> modeTablesDigests(const CRoom& room, const std::filesystem::path& dataFolder)
{
    std::vector<std::uint64_t> digests;
    for (std::size_t m = 0; m < room.m_modes.size(); ++m)
        digests.push_back(modeTablesDigest(room, static_cast<std::int32_t>(m), dataFolder));
    return digests;
}

std::uint64_t figuresBasis(std::uint64_t lighting, std::uint64_t tables)
{
    // Never 0, which notes nothing.
    return std::max<std::uint64_t>(mixDigest(mixDigest(kDigestOffset, lighting), tables), 1);
}

void noteFiguresLighting(CWorkSystem& area, std::uint64_t digest)
{
    if (digest == 0)
        area.m_figuresStamp.forgetNote();
    else
        area.m_figuresStamp.note({ digest, figuresDigest(area) });
}

std::uint64_t figuresLighting(const CWorkSystem& area)
{
    const std::optional<FiguresStamp::Note>& note = area.m_figuresStamp.noted();
    if (!note || note->figures != figuresDigest(area))
        return 0;
    return note->lighting;
}

void forgetFiguresLighting(CWorkSystem& area)
{
    area.m_figuresStamp.forgetNote();
}

} // namespace kzev
