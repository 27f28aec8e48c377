/*
 * Builds the calculation surfaces of one lighting mode of a room. Each surface is spanned by two
 * side vectors and cut into a grid of equal elements, with a point at each element's centre.
 * createSurfaceAreas clears the mode's list and appends four walls when wall reflections are on,
 * then the ceiling and floor. It then calls createObstacleFaceAreas for each box of every obstacle
 * system that has surfaces, and finally gives each surface its points. Each surface is first
 * described by a SurfaceSpec and turned into a CWorkSystem by makeSurface, which takes its element
 * counts per side from surfaceElementCount.
 */
#include "calc/CalcSurfaces.h"

#include "model/CRoom.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kzev {

namespace {

constexpr int kWallNameIds[4] = { 61727, 61887, 61729, 61730 };
constexpr int kCeilingNameId = 61731;
constexpr int kFloorNameId = 61732;
constexpr int kObstacleFaceNameId = 61733;

// Surface kinds of the model: 0 to 3 walls, 4 ceiling, 5 floor, 6 other.
constexpr std::int32_t kCeilingKind = 4;
constexpr std::int32_t kFloorKind = 5;
constexpr std::int32_t kOtherKind = 6;

// Colours of the room's view settings: ceiling, walls, floor, obstacles.
constexpr std::size_t kCeilingColour = 0;
constexpr std::size_t kWallColour = 1;
constexpr std::size_t kFloorColour = 2;

// One surface before it is cut into elements; makeSurface copies the fields after direction
// unchanged into the CWorkSystem.
struct SurfaceSpec {
    std::string name;
    CVector corner;    // corner of the surface the elements start from
    CVector sideU;     // whole first side
    CVector sideV;     // whole second side
    CVector direction; // into the room, or out of the box
    double reflectance;
    std::uint32_t colour;
    std::int32_t kind;
    // Stored as the surface number: 1 to 4 for walls, 5 for the ceiling, 6 for the floor, and 10
    // plus the system index for obstacle faces.
    std::int32_t skipCode;
    // Index of the obstacle system, or -1 for the room's own surfaces.
    std::int32_t obstacle;
    // Stored as the surface's reflected-component switch.
    std::int32_t reflects;
};

CWorkSystem makeSurface(const SurfaceSpec& spec, double maxElement)
{
    // Counts follow side lengths: a side 6 long with elements of at most 2 gets 4 elements, each
    // 1.5 long.
    const std::int32_t nu = surfaceElementCount(spec.sideU.Length(), maxElement);
    const std::int32_t nv = surfaceElementCount(spec.sideV.Length(), maxElement);
    CWorkSystem area;
    area.m_name = spec.name;
    area.m_step1 = (1.0 / nu) * spec.sideU;
    area.m_step2 = (1.0 / nv) * spec.sideV;
    // Moving half a step in along both sides puts the origin at the first element's centre, 0.75
    // from the corner in the example above.
    area.m_origin = spec.corner + 0.5 * area.m_step1 + 0.5 * area.m_step2;
    area.m_count1 = nu;
    area.m_count2 = nv;
    area.m_normal = spec.direction;
    area.m_reflectance = spec.reflectance;
    area.m_surfaceKind = spec.kind;
    area.m_obstacleNumber = spec.obstacle;
    area.m_surfaceNumber = spec.skipCode;
    area.m_normalMode = 0;
    area.m_colour = spec.colour;
    area.m_reflectedComponent = spec.reflects;
    return area;
}

// Obstacle systems whose boxes get surfaces of their own.
bool hasSurfaces(const CXSystem& xs)
{
    // Boxes of a system that is switched off or marked without rays get no faces.
    return xs.m_off != 1 && xs.m_noRay != 1;
}

} // namespace

std::int32_t surfaceElementCount(double extent, double maxElement)
{
    // Also catches a NaN size, since every comparison with NaN is false.
    if (!(maxElement > 1e-5))
        return 1;
    // One more than the whole quotient: extent 10 with size 2 gives 6 and extent 3 gives 2, so no
    // element exceeds maxElement and an exact fit still adds one.
    const double n = std::trunc(std::fabs(extent) / maxElement) + 1.0;
    // A count beyond the grid's integer is a typing error, not a surface.
    return n < static_cast<double>(std::numeric_limits<std::int32_t>::max()) ? static_cast<std::int32_t>(n)
                                                                            : std::numeric_limits<std::int32_t>::max();
}

bool createSurfaceAreas(CRoom& room, std::int32_t mode, ProjectType projectType, const std::function<bool()>& goOn)
{
    // An unknown mode leaves everything as it is and still reports success.
    if (mode < 0 || static_cast<std::size_t>(mode) >= room.m_modes.size())
        return true;
    // With no callback, the building never stops early.
    const auto goesOn = [&goOn] { return !goOn || goOn(); };
    std::vector<CWorkSystem>& surfaces = room.m_modes[static_cast<std::size_t>(mode)].m_surfaces;
    surfaces.clear();
    // Room for every face at once: a hall of many boxes would otherwise copy its surfaces over and over.
    std::size_t faces = 6;
    // Six covers the four walls plus ceiling and floor, and each box adds up to six faces, with
    // negative counts read as 0; faces skipped as too small leave part of the reservation unused.
    for (const CXSystem& xs : room.m_obstacleSystems) {
        if (hasSurfaces(xs))
            faces += 6 * static_cast<std::size_t>(std::max(xs.m_count1, 0)) * static_cast<std::size_t>(std::max(xs.m_count2, 0));
    }
    surfaces.reserve(faces);

    const double h = room.m_height;
    const double w = room.m_width;
    const double l = room.m_length;
    const double maxElement = room.m_elementarySurfaceSize;
    const auto& colours = room.m_viewSettings.m_colors;
    // Written into every wall's reflects field below, overriding the 0 in the table: road projects
    // get 0, all others 1.
    const std::int32_t wallsReflect = projectType == ProjectType::Roads ? 0 : 1;

    if (room.m_wallReflections == 1) {
        // Each wall starts at a room corner and runs along the floor and up the height, with its
        // direction pointing into the room: the y = 0 wall faces +y, the x = l wall faces -x, and
        // so on round the room.
        const std::array<SurfaceSpec, 4> walls { {
            { "", { 0.0, 0.0, 0.0 }, { l, 0.0, 0.0 }, { 0.0, 0.0, h }, { 0.0, 1.0, 0.0 }, 0.0, 0, 0, 1, -1, 0 },
            { "", { l, 0.0, 0.0 }, { 0.0, w, 0.0 }, { 0.0, 0.0, h }, { -1.0, 0.0, 0.0 }, 0.0, 0, 1, 2, -1, 0 },
            { "", { 0.0, w, 0.0 }, { l, 0.0, 0.0 }, { 0.0, 0.0, h }, { 0.0, -1.0, 0.0 }, 0.0, 0, 2, 3, -1, 0 },
            { "", { 0.0, 0.0, 0.0 }, { 0.0, w, 0.0 }, { 0.0, 0.0, h }, { 1.0, 0.0, 0.0 }, 0.0, 0, 3, 4, -1, 0 },
        } };
        for (std::size_t i = 0; i < walls.size(); ++i) {
            SurfaceSpec spec = walls[i];
            spec.name = loadString(kWallNameIds[i]);
            spec.reflectance = room.m_wallReflectances[i];
            spec.colour = colours[kWallColour];
            spec.reflects = wallsReflect;
            surfaces.push_back(makeSurface(spec, maxElement));
        }
    }
    // The ceiling and floor are built whatever the wall switch says, and both reflect; the ceiling
    // at height h faces down and the floor faces up.
    surfaces.push_back(makeSurface({ loadString(kCeilingNameId), { 0.0, 0.0, h }, { l, 0.0, 0.0 }, { 0.0, w, 0.0 },
                                       { 0.0, 0.0, -1.0 }, room.m_ceilingReflectance, colours[kCeilingColour],
                                       kCeilingKind, 5, -1, 1 },
        maxElement));
    surfaces.push_back(makeSurface({ loadString(kFloorNameId), { 0.0, 0.0, 0.0 }, { l, 0.0, 0.0 }, { 0.0, w, 0.0 },
                                       { 0.0, 0.0, 1.0 }, room.m_floorReflectance, colours[kFloorColour], kFloorKind,
                                       6, -1, 1 },
        maxElement));

    for (std::size_t s = 0; s < room.m_obstacleSystems.size(); ++s) {
        const CXSystem& xs = room.m_obstacleSystems[s];
        if (!hasSurfaces(xs))
            continue;
        for (std::int32_t a = 0; a < xs.m_count1; ++a) {
            for (std::int32_t b = 0; b < xs.m_count2; ++b) {
                createObstacleFaceAreas(room, static_cast<std::int32_t>(s), a, b, mode);
                // A stop here leaves the surfaces built so far in the list, with none of their
                // points assigned.
                if (!goesOn())
                    return false;
            }
        }
    }

    constexpr std::size_t kSurfacesBetweenAsks = 1024;
    // Points are reassigned for every surface, so any earlier results held on them are discarded.
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
        CWorkSystem& surface = surfaces[k];
        // A surface beyond what the calculation holds keeps no points; the run refuses it by name.
        surface.m_points.clear();
        if (surface.GridPointCount() <= CWorkSystem::kMaxPoints)
            surface.m_points.assign(static_cast<std::size_t>(surface.GridPointCount()), CPointCalc {});
        // Asks only once every 1024 surfaces, which keeps the callback's cost small in halls with
        // many faces.
        if ((k + 1) % kSurfacesBetweenAsks == 0 && !goesOn())
            return false;
    }
    return true;
}

void createObstacleFaceAreas(CRoom& room, std::int32_t xsIndex, std::int32_t a, std::int32_t b, std::int32_t mode)
{
    // An invalid mode or system index appends nothing.
    if (mode < 0 || static_cast<std::size_t>(mode) >= room.m_modes.size() || xsIndex < 0
        || static_cast<std::size_t>(xsIndex) >= room.m_obstacleSystems.size())
        return;
    const CXSystem& xs = room.m_obstacleSystems[static_cast<std::size_t>(xsIndex)];
    std::vector<CWorkSystem>& surfaces = room.m_modes[static_cast<std::size_t>(mode)].m_surfaces;

    const CVector e1 = xs.m_edgeA;
    const CVector e2 = xs.m_edgeB;
    const CVector e3 = xs.m_edgeC;
    const CVector k = xs.ObstacleCorner(a, b);
    // The box corner diagonally across from k; the last three faces start there with their edges
    // reversed.
    const CVector opposite = k + e1 + e3 + e2;
    struct Face {
        CVector corner;
        CVector first;
        CVector second;
        CVector third;
    };
    // Each face is spanned by its first two edges, while the third is the edge that leaves that
    // face into the box.
    const std::array<Face, 6> faces { {
        { k, e1, e3, e2 },
        { k, e3, e2, e1 },
        { k, e2, e1, e3 },
        { opposite, -1.0 * e1, -1.0 * e3, -1.0 * e2 },
        { opposite, -1.0 * e3, -1.0 * e2, -1.0 * e1 },
        { opposite, -1.0 * e2, -1.0 * e1, -1.0 * e3 },
    } };
    const double minimum = room.m_minimumSurfaceSize;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Face& face = faces[f];
        // The negated comparison also skips faces whose edge lengths are NaN.
        if (!(face.first.Length() > minimum) || !(face.second.Length() > minimum))
            continue;
        CVector n = CrossProduct(face.first, face.second);
        // Example: with first (1,0,0), second (0,1,0) and third (0,0,1), the cross product (0,0,1)
        // points along the third edge and becomes (0,0,-1).
        if (DotProduct(n, face.third) > 0.0)
            n = -1.0 * n;
        // The name takes the zero-based system index and the face number 1 to 6; the box indices a
        // and b do not appear in it.
        SurfaceSpec spec { formatC(loadString(kObstacleFaceNameId).c_str(), static_cast<long>(xsIndex),
                               static_cast<long>(f + 1)),
            face.corner, face.first, face.second, n.Normalized(), xs.m_reflectance, xs.m_colour, kOtherKind,
            10 + xsIndex, xsIndex, xs.m_shadingFlag };
        // The element size comes from the room; callers such as createSurfaceAreas assign the
        // points afterwards.
        surfaces.push_back(makeSurface(spec, room.m_elementarySurfaceSize));
    }
}

} // namespace kzev
