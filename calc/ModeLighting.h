#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class CKzevDoc;
class CLampSystem;
class CRoom;
class CWorkSystem;

namespace kzev {

class CalcCatalogue;

/**
 * What one mode of a room is computed from, as digests: equal digests, the
 * mode is lit as it was. `surfaces` covers what its calculation surfaces'
 * light comes from: the room as the passes read it, with its surfaces'
 * properties, obstacles and the settings its file does not keep (wall
 * reflections, the minimum surface size),
 * its lamp systems as that mode lights them, the records of their
 * luminaires and lamps as the catalogue holds them (by the digests kept with
 * them: photometry, dimensions, flux and the rest the passes read), the
 * maintenance figures in use and the project's type. `lighting` adds what the
 * figures of the mode's areas come from besides: the areas as they are laid
 * out and the test of points in obstacles. Both leave out what never reaches
 * them: the figures themselves, the other modes' factors and areas, view
 * settings, the mode shown and the tree's check boxes.
 *
 * The room is lent: what the digests leave out is set aside while they are
 * taken and put back as it was, so no copy of the points is made.
 */
struct ModeDigests {
    std::uint64_t surfaces = 0;
    std::uint64_t lighting = 0;
};
[[nodiscard]] ModeDigests modeDigests(
    const CKzevDoc& doc, CRoom& room, std::int32_t mode, const CalcCatalogue& catalogue);

/**
 * Whether two states of a lamp system light the room alike: all that is stored
 * of them is, but the luminaire the design page last picked and the catalogue
 * group the lamp was chosen in.
 */
[[nodiscard]] bool lightsAlike(const CLampSystem& a, const CLampSystem& b);

/** The digests of every mode of the room, by mode index. */
[[nodiscard]] std::vector<ModeDigests> modeDigests(const CKzevDoc& doc, CRoom& room, const CalcCatalogue& catalogue);

/**
 * A digest of the content of the data folder's tables the figures of the
 * room's areas of one mode are read from: the maintenance table where the
 * room's factors are worked out by it, the road-surface table of the room's
 * class where a road field of the mode gets its luminance, the position-index
 * table where an area of the mode gets its UGR. A table that cannot be read
 * counts as one of its own. Equal digests: the mode reads the same tables.
 */
[[nodiscard]] std::uint64_t modeTablesDigest(const CRoom& room, std::int32_t mode,
    const std::filesystem::path& dataFolder);

/** The data folder's tables a run of the room reads: those the digests of its modes take. */
[[nodiscard]] std::vector<std::filesystem::path> roomTables(const CRoom& room, const std::filesystem::path& dataFolder);

/**
 * Notes, for each room whose figures an opened file keeps, the tables a run of
 * it reads as they stand now: the file cannot say what its run read, and a
 * later change of them is what takes the figures away.
 */
void noteTablesOfOpenedFigures(std::vector<CRoom>& rooms, const std::filesystem::path& dataFolder);

/** The tables' digest of every mode of the room, by mode index. */
[[nodiscard]] std::vector<std::uint64_t> modeTablesDigests(const CRoom& room, const std::filesystem::path& dataFolder);

/** What a mode's figures are computed from: its lighting's digest and its tables' digest as one. */
[[nodiscard]] std::uint64_t figuresBasis(std::uint64_t lighting, std::uint64_t tables);

/**
 * Notes that the area's figures as they now stand were computed with the
 * lighting and tables of the digest (figuresBasis); 0 forgets it. The note
 * holds for that state of the figures only: an area copied, assigned or
 * opened since, or one point value of it changed, has none.
 */
void noteFiguresLighting(CWorkSystem& area, std::uint64_t digest);

/** The digest noted for the area's figures as they now stand; 0 when none is. */
[[nodiscard]] std::uint64_t figuresLighting(const CWorkSystem& area);

/** Forgets what was noted for the area's figures, before they are renewed. */
void forgetFiguresLighting(CWorkSystem& area);

} // namespace kzev
