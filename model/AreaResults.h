#pragma once

#include <filesystem>
#include <optional>
#include <vector>

class CRoom;
class CWorkSystem;

namespace kzev {

/**
 * Whether the room's figures are current: its last run completed, no run has
 * begun refilling them since, nothing they depend on has been changed since,
 * and every table of the data folder the run read stands as it read it.
 */
[[nodiscard]] bool roomFiguresCurrent(const CRoom& room);

/**
 * Takes away the figures of every room whose run read tables that the data
 * folder now chosen holds otherwise: a run over it would read other tables.
 */
void followDataFolder(std::vector<CRoom>& rooms, const std::filesystem::path& folder);

/**
 * The figures of one area (its points' values and its summaries) handed out
 * only while they are current: the room's figures are (roomFiguresCurrent),
 * and the area is not of
 * a lighting that changed before a run that left it out. Views, tables, prints
 * and exports come to an area's figures through it, and the helpers that turn
 * figures into labels, lines and isolines take it, so none of them can show
 * the figures of a run half done or of a lighting that is gone.
 */
class AreaResults {
public:
    /** Returns the area's figures, or none while they are not current or the area is not one of the room's own. */
    [[nodiscard]] static std::optional<AreaResults> of(const CRoom& room, const CWorkSystem& area);

    /**
     * Returns the figures of the room's area `own` for a working copy of it (as
     * an open dialog edits it): none once the copy stands, looks or is computed
     * otherwise than the area whose figures it carries, since its values would
     * stand where they were never computed.
     */
    [[nodiscard]] static std::optional<AreaResults> ofCopy(
        const CRoom& room, const CWorkSystem& own, const CWorkSystem& copy);

    /** The area whose figures these are: its grid, quantity, points and summaries. */
    [[nodiscard]] const CWorkSystem& area() const { return *m_area; }
    /** The room of the area. */
    [[nodiscard]] const CRoom& room() const { return *m_room; }

private:
    AreaResults(const CRoom& room, const CWorkSystem& area)
        : m_room(&room)
        , m_area(&area)
    {
    }

    const CRoom* m_room;
    const CWorkSystem* m_area;
};

} // namespace kzev
