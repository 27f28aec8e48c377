#include "calc/ModeLighting.h"

#include "calc/AreaPasses.h"
#include "calc/CalcCatalogue.h"
#include "calc/MaintenanceTable.h"
#include "calc/PositionIndexTable.h"
#include "calc/RoadTable.h"
#include "model/CKzevDoc.h"
#include "platform/Archive.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <bit>
#include <type_traits>
#include <optional>
#include <utility>

namespace kzev {

namespace {

// Mixes 64-bit words as FNV-1a mixes bytes.
constexpr std::uint64_t kOffset = 14695981039346656037ULL;
constexpr std::uint64_t kPrime = 1099511628211ULL;

std::uint64_t mix(std::uint64_t hash, std::uint64_t word)
{
    return (hash ^ word) * kPrime;
}

// The points' figures, so that a note holds only while not one of them has been touched since.
std::uint64_t figuresDigest(const CWorkSystem& area)
{
    std::uint64_t hash = mix(kOffset, area.m_points.size());
    const auto add = [&hash](const std::vector<double>& values) {
        hash = mix(hash, values.size());
        for (const double value : values)
            hash = mix(hash, std::bit_cast<std::uint64_t>(value));
    };
    for (const CPointCalc& point : area.m_points) {
        hash = mix(hash, static_cast<std::uint32_t>(point.m_off));
        for (const double value : point.m_values)
            hash = mix(hash, std::bit_cast<std::uint64_t>(value));
        add(point.m_ugrByDirection);
        add(point.m_grByDirection);
        add(point.m_reflectedByDirection);
    }
    return hash;
}

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = kOffset;
    for (const std::uint8_t byte : bytes)
        hash = mix(hash, byte);
    return hash;
}

// Mixed in for a table that cannot be read, so that it differs from every table that can.
constexpr std::uint64_t kUnreadable = 0x756e7265616461ULL;

std::uint64_t tableDigest(std::uint64_t hash, const std::filesystem::path& file)
{
    try {
        const std::vector<std::uint8_t> bytes = readWholeFile(file);
        return mix(mix(hash, bytes.size()), fnv1a(bytes));
    } catch (const FileError&) {
        return mix(hash, kUnreadable);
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

void writeDoubles(Archive& ar, const auto& values)
{
    ar.writeLong(static_cast<std::int32_t>(std::size(values)));
    for (const double value : values)
        ar.writeDouble(value);
}

void writeLongs(Archive& ar, const auto& values)
{
    for (const std::int32_t value : values)
        ar.writeLong(value);
}

// A luminaire's record as the run read it: everything of it the passes use, from its photometry and dimensions to its
// maintenance category, and nothing the document adds for drawing (its block and legend names, its picture).
void writeLuminaire(Archive& ar, const CLuminaire& l)
{
    for (const std::string* text : { &l.m_type, &l.m_name, &l.m_protection, &l.m_lampDesignation })
        ar.writeString(*text);
    for (const auto* dimensions : { &l.m_overallDimensions, &l.m_catalogueDimensions, &l.m_luminousDimensions,
             &l.m_catalogueLuminousDimensions })
        writeDoubles(ar, *dimensions);
    writeLongs(ar, std::array { l.m_lampSubgroup, l.m_numberOfLamps, l.m_symmetry, l.m_maintenanceCategory,
                       l.m_luminancesComputed, l.m_shape, static_cast<std::int32_t>(l.m_absolutePhotometry) });
    writeLongs(ar, l.m_shieldingAngles);
    writeLongs(ar, l.m_luminance);
    writeDoubles(ar, std::array { l.m_lampPower, l.m_efficiency, l.m_maxIntensity, l.m_firstGamma, l.m_lastGamma,
                         l.m_intensityFactor });
    writeDoubles(ar, l.m_intensity);
}

// A lamp's record as the run read it.
void writeLamp(Archive& ar, const CLamp& lamp)
{
    ar.writeString(lamp.m_type);
    ar.writeString(lamp.m_name);
    writeLongs(ar, std::array { lamp.m_group, lamp.m_subgroup, lamp.m_life, lamp.m_clear });
    writeDoubles(ar, std::array { lamp.m_power, lamp.m_luminousFlux, lamp.m_gamma, lamp.m_tau, lamp.m_ppr,
                         lamp.m_colourRendering });
}

// The records the lit systems' luminaires and lamps were read from, in the systems' order; a record the catalogue
// lacks counts as none.
void writeRecords(Archive& ar, const std::vector<CLampSystem>& systems, const CalcCatalogue& catalogue)
{
    for (const CLampSystem& system : systems) {
        if (system.m_switchedOff == 1)
            continue;
        const CLuminaire* luminaire = catalogue.luminaire(system.m_luminaireIndex);
        ar.writeLong(luminaire ? 1 : 0);
        if (luminaire)
            writeLuminaire(ar, *luminaire);
        const CLamp* lamp = catalogue.lamp(system.m_lampIndex);
        ar.writeLong(lamp ? 1 : 0);
        if (lamp)
            writeLamp(ar, *lamp);
    }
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

std::uint64_t modeLightingDigest(const CKzevDoc& doc, CRoom& room, std::int32_t mode, const CalcCatalogue& catalogue)
{
    Archive ar = Archive::forStoring();
    ar.writeLong(doc.m_projectType);
    ar.writeLong(doc.m_testPoints);
    ar.writeLong(mode);
    writeRecords(ar, room.m_lampSystems, catalogue);
    {
        LentRoom lent(room, mode);
        room.Serialize(ar);
        for (CWorkSystem& area : lent.areas()) {
            if (area.m_modeIndex == mode)
                layoutOf(area).Serialize(ar);
        }
    }
    return fnv1a(ar.bytes());
}

std::vector<std::uint64_t> modeLightingDigests(const CKzevDoc& doc, CRoom& room, const CalcCatalogue& catalogue)
{
    std::vector<std::uint64_t> digests;
    for (std::size_t m = 0; m < room.m_modes.size(); ++m)
        digests.push_back(modeLightingDigest(doc, room, static_cast<std::int32_t>(m), catalogue));
    return digests;
}

std::uint64_t modeTablesDigest(const CRoom& room, std::int32_t mode, const std::filesystem::path& dataFolder)
{
    const auto modeComputes = [&](bool (*computes)(const CRoom&, const CWorkSystem&)) {
        return std::ranges::any_of(room.m_workSystems,
            [&](const CWorkSystem& area) { return area.m_modeIndex == mode && computes(room, area); });
    };
    // Which tables are read is part of the digest, so that one table never stands for another.
    std::uint64_t hash = kOffset;
    const auto add = [&](bool read, const std::filesystem::path& file) {
        hash = mix(hash, read ? 1 : 0);
        if (read)
            hash = tableDigest(hash, file);
    };
    add(readsMaintenanceTable(room), dataFolder / kMaintenanceTableFile);
    add(modeComputes(computesRoadLuminance), roadTablePath(dataFolder, room.m_roadSurfaceClass));
    add(modeComputes(computesUgr), dataFolder / kPositionIndexTableFile);
    return hash;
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
    return std::max<std::uint64_t>(mix(mix(kOffset, lighting), tables), 1);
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
