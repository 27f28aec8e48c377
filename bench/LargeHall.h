// The shipped hall made larger, as a designer's warehouse or production hall:
// the same height, luminaires, racks, machines, grids and element size, over
// a floor about `multiple` times the shipped one (10: 76 × 47.5 m, 270
// luminaires, 30 racks and 30 machines, 2 × 76 × 47 grid points, 2 × 2,284
// surface elements). Or the shipped hall tiled, copy beside copy (tileHall),
// or packed with machines (packMachines), or filled with see-through shelving
// (packShelving).
#pragma once

#include "SampleProject.h"
#include "model/RegularLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kzev::bench {

/**
 * Enlarges the first room of the shipped hall in the document. Its 24 × 15 m
 * floor grows to 4k × 2.5k m with k = round(6·√multiple); the racks and
 * machines (3 each, as shipped) are laid out in round(√multiple) bays along
 * the hall, 3·multiple of each in all; the general lighting keeps about the
 * shipped pitch with 24·multiple luminaires, every second row off at night,
 * and a machine light hangs above every machine. Both planes keep their 1 m
 * grid over the whole floor. The room is marked for a whole new run.
 */
inline void enlargeHall(CKzevDoc& doc, int multiple)
{
    CRoom& room = doc.m_rooms.at(0);
    const double scale = std::sqrt(static_cast<double>(std::max(multiple, 1)));
    const double k = std::round(6.0 * scale);
    const double length = 4.0 * k;
    const double width = 2.5 * k;
    room.m_length = length;
    room.m_width = width;
    const std::size_t modes = room.m_modes.size();

    const auto bays = static_cast<std::int32_t>(std::max(std::round(scale), 1.0));
    const double bay = length / bays;
    const auto perBay = static_cast<std::int32_t>(std::ceil(3.0 * multiple / bays));
    // The shipped aisles, narrowed as the rows grow faster than the width.
    const double squeeze = 3.0 / perBay * (width / 15.0);

    CXSystem& racks = room.m_obstacleSystems.at(0);
    racks.m_spacing1 = { 0.0, 3.5 * squeeze, 0.0 };
    racks.m_count1 = perBay;
    racks.m_spacing2 = { bay, 0.0, 0.0 };
    racks.m_count2 = bays;
    CXSystem& machines = room.m_obstacleSystems.at(1);
    machines.m_spacing1 = { 0.0, 4.0 * squeeze, 0.0 };
    machines.m_count1 = perBay;
    machines.m_spacing2 = { bay, 0.0, 0.0 };
    machines.m_count2 = bays;

    CLampSystem& general = room.m_lampSystems.at(0);
    const auto across = static_cast<std::int32_t>(std::floor(2.0 * k / 3.0));
    const auto along = static_cast<std::int32_t>(std::ceil(24.0 * multiple / across));
    general.m_pitch1 = { length / along, 0.0, 0.0 };
    general.m_pitch2 = { 0.0, width / across, 0.0 };
    general.m_origin = { 0.5 * length / along, 0.5 * width / across, general.m_origin.z };
    general.m_count1 = along;
    general.m_count2 = across;
    general.m_numberOfLuminaires = along * across;
    layOutRegularLuminaires(general, modes);
    for (std::size_t i = 0; i < general.m_luminaires.size() && modes > 1; ++i)
        general.m_luminaires[i].m_modeFactors[1] = (i / static_cast<std::size_t>(across)) % 2 == 0 ? 1.0 : 0.0;

    CLampSystem& machineLights = room.m_lampSystems.at(1);
    machineLights.m_pitch1 = machines.m_spacing1;
    machineLights.m_count1 = perBay;
    machineLights.m_pitch2 = machines.m_spacing2;
    machineLights.m_count2 = bays;
    machineLights.m_numberOfLuminaires = perBay * bays;
    layOutRegularLuminaires(machineLights, modes);
    for (COneLampSystem& luminaire : machineLights.m_luminaires) {
        if (modes > 1)
            luminaire.m_modeFactors[1] = 0.0;
    }

    for (CWorkSystem& plane : room.m_workSystems) {
        plane.m_count1 = static_cast<std::int32_t>(std::round(length));
        plane.m_count2 = static_cast<std::int32_t>(std::floor(width));
        plane.m_points.assign(static_cast<std::size_t>(plane.m_count1) * static_cast<std::size_t>(plane.m_count2),
            CPointCalc {});
    }
    room.m_surfacesUpToDate = 0;
    room.m_resultsValid = 0;
}

/**
 * Tiles the first room of the shipped hall in the document `along` times
 * along its length and `across` times across it, as a warehouse built of
 * the shipped bay: each tile holds the shipped racks, machines and
 * luminaires where the shipped hall has them (5 × 5: 120 × 75 m, 150
 * obstacles, 675 luminaires). Each obstacle and lamp system of one row of
 * tiles is copied for every other row and repeats along the hall by the
 * shipped length; the general lighting, whose pitch divides the tile, grows
 * as one grid keeping each luminaire's mode factors. Both planes keep their
 * 1 m grid over the whole floor. The room is marked for a whole new run.
 */
inline void tileHall(CKzevDoc& doc, int along, int across)
{
    CRoom& room = doc.m_rooms.at(0);
    along = std::max(along, 1);
    across = std::max(across, 1);
    const double tileLength = room.m_length;
    const double tileWidth = room.m_width;
    room.m_length = tileLength * along;
    room.m_width = tileWidth * across;
    const std::size_t modes = room.m_modes.size();

    // A system laid out by its first count alone repeats along the hall by its second.
    std::vector<CXSystem> obstacles;
    for (int row = 0; row < across; ++row) {
        for (CXSystem system : room.m_obstacleSystems) {
            system.m_origin.y += row * tileWidth;
            system.m_spacing2 = { tileLength, 0.0, 0.0 };
            system.m_count2 = along;
            obstacles.push_back(system);
        }
    }
    room.m_obstacleSystems = obstacles;

    std::vector<CLampSystem> lamps;
    for (const CLampSystem& shipped : room.m_lampSystems) {
        const bool fillsTile = std::fabs(shipped.m_pitch1.x * shipped.m_count1 - tileLength) < 1e-9
            && std::fabs(shipped.m_pitch2.y * shipped.m_count2 - tileWidth) < 1e-9;
        if (fillsTile) {
            CLampSystem system = shipped;
            system.m_count1 = shipped.m_count1 * along;
            system.m_count2 = shipped.m_count2 * across;
            system.m_numberOfLuminaires = system.m_count1 * system.m_count2;
            layOutRegularLuminaires(system, modes);
            const auto count2 = static_cast<std::size_t>(system.m_count2);
            const auto shippedCount1 = static_cast<std::size_t>(shipped.m_count1);
            const auto shippedCount2 = static_cast<std::size_t>(shipped.m_count2);
            for (std::size_t k = 0; k < system.m_luminaires.size(); ++k) {
                const std::size_t from = (k / count2) % shippedCount1 * shippedCount2 + (k % count2) % shippedCount2;
                system.m_luminaires[k].m_modeFactors = shipped.m_luminaires.at(from).m_modeFactors;
            }
            lamps.push_back(system);
            continue;
        }
        for (int row = 0; row < across; ++row) {
            CLampSystem system = shipped;
            system.m_origin.y += row * tileWidth;
            system.m_pitch2 = { tileLength, 0.0, 0.0 };
            system.m_count2 = along;
            system.m_numberOfLuminaires = system.m_count1 * system.m_count2;
            layOutRegularLuminaires(system, modes);
            const auto count2 = static_cast<std::size_t>(along);
            for (std::size_t k = 0; k < system.m_luminaires.size(); ++k)
                system.m_luminaires[k].m_modeFactors = shipped.m_luminaires.at(k / count2).m_modeFactors;
            lamps.push_back(system);
        }
    }
    room.m_lampSystems = lamps;

    for (CWorkSystem& plane : room.m_workSystems) {
        plane.m_count1 *= along;
        plane.m_count2 *= across;
        plane.m_points.assign(static_cast<std::size_t>(plane.m_count1) * static_cast<std::size_t>(plane.m_count2),
            CPointCalc {});
    }
    room.m_surfacesUpToDate = 0;
    room.m_resultsValid = 0;
}

/**
 * Lays the machines of the shipped hall in the document out `count` ×
 * `count` over its whole floor, as a hall packed with machine boxes (50 × 50:
 * 2,500 machines and the 3 racks, about 15,000 calculation surfaces): each
 * machine takes half its share of the floor each way at the shipped height.
 * The luminaires stay as shipped. The room is marked for a whole new run.
 */
inline void packMachines(CKzevDoc& doc, int count)
{
    CRoom& room = doc.m_rooms.at(0);
    count = std::max(count, 1);
    const double along = room.m_length / count;
    const double across = room.m_width / count;
    CXSystem& machines = room.m_obstacleSystems.at(1);
    const double height = std::max({ machines.m_edgeA.z, machines.m_edgeB.z, machines.m_edgeC.z });
    machines.m_rectangular = 1;
    machines.m_generalPitch = 0;
    machines.m_origin = { 0.25 * along, 0.25 * across, machines.m_origin.z };
    machines.m_edgeA = { 0.5 * along, 0.0, 0.0 };
    machines.m_edgeB = { 0.0, 0.5 * across, 0.0 };
    machines.m_edgeC = { 0.0, 0.0, height };
    machines.m_spacing1 = { along, 0.0, 0.0 };
    machines.m_spacing2 = { 0.0, across, 0.0 };
    machines.m_count1 = count;
    machines.m_count2 = count;
    room.m_surfacesUpToDate = 0;
    room.m_resultsValid = 0;
}

/**
 * Fills the shipped hall with see-through shelving, as a warehouse: `count`
 * rows of `count` bays, 4 levels high, over the first two thirds of the
 * floor, in place of the racks (25: 2,500 shelving boxes). A level of a bay
 * is one box, and each level a system of its own letting through
 * `transmittance`, so a ray through several levels is weakened by each. An
 * opaque mezzanine deck stands on the shelving over its first fifth of the
 * rows. The machines and the luminaires stay as shipped. The room is marked
 * for a whole new run.
 */
inline void packShelving(CKzevDoc& doc, int count, double transmittance)
{
    CRoom& room = doc.m_rooms.at(0);
    count = std::max(count, 1);
    const CXSystem racks = room.m_obstacleSystems.at(0);
    const double height = std::max({ racks.m_edgeA.z, racks.m_edgeB.z, racks.m_edgeC.z });
    const double length = std::round(2.0 * room.m_length / 3.0);
    const double bay = length / count;
    const double row = room.m_width / count;
    constexpr int kLevels = 4;
    std::vector<CXSystem> obstacles;
    for (int level = 0; level < kLevels; ++level) {
        CXSystem shelving = racks;
        shelving.m_rectangular = 1;
        shelving.m_generalPitch = 0;
        shelving.m_transmittance = transmittance;
        shelving.m_origin = { 0.025 * bay, 0.25 * row, level * height / kLevels };
        shelving.m_edgeA = { 0.95 * bay, 0.0, 0.0 };
        shelving.m_edgeB = { 0.0, 0.5 * row, 0.0 };
        shelving.m_edgeC = { 0.0, 0.0, height / kLevels };
        shelving.m_spacing1 = { 0.0, row, 0.0 };
        shelving.m_spacing2 = { bay, 0.0, 0.0 };
        shelving.m_count1 = count;
        shelving.m_count2 = count;
        obstacles.push_back(shelving);
    }
    CXSystem mezzanine = racks;
    mezzanine.m_rectangular = 1;
    mezzanine.m_generalPitch = 0;
    mezzanine.m_transmittance = 0.0;
    mezzanine.m_origin = { 0.0, 0.0, height };
    mezzanine.m_edgeA = { length, 0.0, 0.0 };
    mezzanine.m_edgeB = { 0.0, std::ceil(count / 5.0) * row, 0.0 };
    mezzanine.m_edgeC = { 0.0, 0.0, 0.2 };
    mezzanine.m_count1 = 1;
    mezzanine.m_count2 = 1;
    obstacles.push_back(mezzanine);
    obstacles.push_back(room.m_obstacleSystems.at(1));
    room.m_obstacleSystems = obstacles;
    room.m_surfacesUpToDate = 0;
    room.m_resultsValid = 0;
}

} // namespace kzev::bench
