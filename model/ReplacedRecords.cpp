#include "model/ReplacedRecords.h"

#include "model/CLuminaireLamp.h"
#include "model/CRoom.h"
#include "model/LuminaireLegend.h"
#include "model/UndoStack.h"

#include <algorithm>

namespace kzev {

namespace {

bool sameIdentity(const CLuminaireLamp& a, const CLuminaireLamp& b)
{
    return a.m_luminaireRecord == b.m_luminaireRecord && a.m_luminaireDatabase == b.m_luminaireDatabase
        && a.m_lampRecord == b.m_lampRecord && a.m_lampDatabase == b.m_lampDatabase;
}

bool namesReplaced(const CLuminaireLamp& entry, const ReplacedRecords& replaced)
{
    return replaced.luminaires.contains({ entry.m_luminaireDatabase, entry.m_luminaireRecord })
        || replaced.lamps.contains({ entry.m_lampDatabase, entry.m_lampRecord });
}

// Rows of a replaced record are of the record as it is now: a row no system uses any more was the record that is
// gone. The row the rebuild appended in its stead takes its place and its legend name, which the user may have given
// it; one without a successor goes. A row still used takes the new record's texts.
void followInLegend(std::vector<CRoom>& rooms, LuminaireLists& lists, std::vector<CLuminaireLamp>& used,
    const ReplacedRecords& replaced)
{
    const std::size_t kept = used.size();
    (void)buildLuminaireLegend(rooms, lists, used);
    std::vector<bool> gone(used.size(), false);
    for (std::size_t i = 0; i < kept; ++i) {
        CLuminaireLamp& entry = used[i];
        if (!namesReplaced(entry, replaced))
            continue;
        if (entry.m_used == 0) {
            std::size_t successor = kept;
            while (successor < used.size() && (gone[successor] || !sameIdentity(used[successor], entry)))
                ++successor;
            if (successor < used.size()) {
                std::string legendName = std::move(entry.m_legendName);
                entry = used[successor];
                entry.m_legendName = std::move(legendName);
                gone[successor] = true;
            } else {
                gone[i] = true;
            }
            continue;
        }
        const auto luminaire = std::ranges::find_if(lists.luminaires, [&](const CLuminaire& record) {
            return record.m_databaseNumber == entry.m_luminaireDatabase
                && record.m_recordNumber == entry.m_luminaireRecord;
        });
        const auto lamp = std::ranges::find_if(lists.lamps, [&](const CLamp& record) {
            return record.m_databaseNumber == entry.m_lampDatabase && record.m_recordNumber == entry.m_lampRecord;
        });
        if (luminaire != lists.luminaires.end() && lamp != lists.lamps.end())
            describeLegendEntry(entry, *luminaire, *lamp, lists);
    }
    if (std::ranges::none_of(gone, [](bool g) { return g; }))
        return;
    std::size_t at = 0;
    std::erase_if(used, [&](const CLuminaireLamp&) { return gone[at++]; });
    // The systems' places in the legend, as the rows now stand.
    (void)buildLuminaireLegend(rooms, lists, used);
}

} // namespace

void followReplacedRecords(std::vector<CRoom>& rooms, UndoStack& undo, LuminaireLists& lists,
    std::vector<CLuminaireLamp>& used, const ReplacedRecords& replaced)
{
    if (replaced.luminaires.empty() && replaced.lamps.empty())
        return;
    // Takes the list's record again where the system names a replaced one; whether it did.
    const auto follow = [&](CLampSystem& system) {
        const bool luminaire = replaced.luminaires.contains({ system.m_luminaireDatabase, system.m_luminaireRecord });
        const bool lamp = replaced.lamps.contains({ system.m_lampDatabase, system.m_lampRecord });
        // Found in the list, never loaded: nothing is said.
        if (luminaire)
            (void)resolveLuminaire(lists, system, 0);
        if (lamp)
            (void)resolveLamp(lists, system, 0);
        return luminaire || lamp;
    };
    for (CRoom& room : rooms) {
        bool lightsOne = false;
        for (CLampSystem& system : room.m_lampSystems) {
            const bool namesOne = follow(system);
            lightsOne = lightsOne || (namesOne && system.m_switchedOff != 1);
        }
        if (lightsOne)
            room.InvalidateResults();
    }
    // What an undo gives back names the records as they are now, never the one gone.
    undo.forEachLampSystem([&](CLampSystem& system) { (void)follow(system); });
    followInLegend(rooms, lists, used, replaced);
}

} // namespace kzev
