#pragma once

#include "model/LuminaireResolution.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class CLuminaireLamp;
class CRoom;

namespace kzev {

class UndoStack;

/**
 * The luminaire and lamp records, by identity pair (database, record), that
 * were read again and replaced the shared lists' entries with other content.
 */
struct ReplacedRecords {
    std::set<std::pair<std::int32_t, std::int32_t>> luminaires;
    std::set<std::pair<std::int32_t, std::int32_t>> lamps;
};

/**
 * Keeps the project in step with records replaced in the shared lists, which
 * every room, the reports, the plan and the legend read: every lamp system
 * that names one, in the rooms and in the undo steps, takes its description
 * (and, unless its own, the lamp's flux) from the list again; the legend
 * (`used`) is built anew from them, its rows of a replaced record take the
 * record's texts, and a row of one that no system uses any more (the record
 * gone) gives its place and legend name to the row that follows it, or goes;
 * every room whose lit lamp systems name one loses its figures and its
 * surfaces' light, computed with the record that is gone, so that no figure
 * stands beside a record it was not computed with.
 */
void followReplacedRecords(std::vector<CRoom>& rooms, UndoStack& undo, LuminaireLists& lists,
    std::vector<CLuminaireLamp>& used, const ReplacedRecords& replaced);

} // namespace kzev
