/*
 * Builds the legend of the luminaire and lamp combinations that are switched on in the rooms' lamp
 * systems. Each entry is identified by four record and database numbers plus the lamp flux, and
 * counts the luminaires that use it. Each counted system receives the position of its entry in
 * m_legendIndex. The file also looks up an entry's legend name and sorts the entries by that name.
 */
#include "model/LuminaireLegend.h"

#include "model/MakerWorkbook.h"

#include "model/CLampSystem.h"
#include "model/CLuminaireLamp.h"
#include "model/CRoom.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace kzev {

namespace {

// Flux is compared by the callers, not here: the legend build allows 0.001 of difference, the name
// lookup 0.01.
bool sameIdentity(const CLuminaireLamp& entry, const CLampSystem& system)
{
    return entry.m_luminaireRecord == system.m_luminaireRecord
        && entry.m_luminaireDatabase == system.m_luminaireDatabase && entry.m_lampRecord == system.m_lampRecord
        && entry.m_lampDatabase == system.m_lampDatabase;
}

} // namespace

void describeLegendEntry(
    CLuminaireLamp& entry, const CLuminaire& luminaire, const CLamp& lamp, const LuminaireLists& lists)
{
    entry.m_luminaireName = luminaire.m_name;
    entry.m_luminaireType = luminaire.m_type;
    entry.m_manufacturer
        = manufacturerName(luminaire.m_databaseNumber, lists.manufacturerNumbers, lists.manufacturerNames);
    entry.m_lampDescription = lamp.GetDescription(entry.m_lampFlux);
    entry.m_protection = protectionText(luminaire.m_protection);
}

int buildLuminaireLegend(std::vector<CRoom>& rooms, LuminaireLists& lists, std::vector<CLuminaireLamp>& used)
{
    // This recount covers every room, including those with m_roomFlag 1, which the legend pass
    // below skips.
    for (auto& room : rooms) {
        for (auto& system : room.m_lampSystems) {
            if (system.m_switchedOff == 1)
                continue;
            system.m_numberOfLuminaires = static_cast<std::int32_t>(std::count_if(system.m_luminaires.begin(),
                system.m_luminaires.end(), [](const auto& luminaire) { return luminaire.m_switchedOff == 0; }));
        }
    }
    // Existing entries stay in the list but are reset, so only systems found in this run mark them
    // used and add to their count.
    for (auto& entry : used) {
        entry.m_used = 0;
        entry.m_count = 0;
    }
    // The systems' luminaires and lamps mostly come from one maker's workbook, opened once for them.
    MakerWorkbook workbook;
    for (auto& room : rooms) {
        if (room.m_roomFlag == 1)
            continue;
        for (auto& system : room.m_lampSystems) {
            if (system.m_switchedOff == 1)
                continue;
            // A system whose luminaire or lamp cannot be resolved gets no entry, and its
            // m_legendIndex is left as it was.
            if (!resolveLuminaire(lists, system, 0, &workbook) || !resolveLamp(lists, system, 0, &workbook))
                continue;
            auto it = std::find_if(used.begin(), used.end(), [&](const CLuminaireLamp& entry) {
                // Systems are shared by one entry only when the identity matches and the fluxes
                // differ by 0.001 or less. Lamps of 3200 and 3400 lm in the same luminaire
                // therefore get two entries.
                return sameIdentity(entry, system) && std::fabs(entry.m_lampFlux - system.m_lampFlux) <= 0.001;
            });
            if (it == used.end()) {
                // An index outside the resolved lists skips the system rather than reading past
                // the vectors.
                if (system.m_luminaireIndex < 0
                    || system.m_luminaireIndex >= static_cast<std::int32_t>(lists.luminaires.size())
                    || system.m_lampIndex < 0 || system.m_lampIndex >= static_cast<std::int32_t>(lists.lamps.size()))
                    continue;
                const CLuminaire& luminaire = lists.luminaires[static_cast<std::size_t>(system.m_luminaireIndex)];
                CLuminaireLamp entry;
                entry.m_luminaireRecord = system.m_luminaireRecord;
                entry.m_luminaireDatabase = system.m_luminaireDatabase;
                entry.m_lampRecord = system.m_lampRecord;
                entry.m_lampDatabase = system.m_lampDatabase;
                entry.m_lampFlux = system.m_lampFlux;
                describeLegendEntry(entry, luminaire, lists.lamps[static_cast<std::size_t>(system.m_lampIndex)], lists);
                entry.m_count = 0; // the legend name starts as "*", for a luminaire the lamp list does not name
                // The key joins the database number and the catalogue id, for example "12-3456"
                // for database 12 and id 3456.
                const std::string key = formatC("%ld-%ld", static_cast<long>(luminaire.m_databaseNumber),
                    static_cast<long>(luminaire.m_catalogueId));
                for (std::size_t i = 0; i < lists.legendKeys.size() && i < lists.legendNames.size(); ++i) {
                    if (lists.legendKeys[i] == key)
                        entry.m_legendName = lists.legendNames[i]; // the last equal key wins here
                }
                used.push_back(entry);
                // push_back can reallocate the vector, so the iterator is taken again, pointing at
                // the entry just added.
                it = used.end() - 1;
            }
            system.m_legendIndex = static_cast<std::int32_t>(it - used.begin());
            it->m_used = 1;
            // The count adds the number of switched-on luminaires that the first pass computed for
            // this system.
            it->m_count += system.m_numberOfLuminaires;
        }
    }
    // The result is 1 whatever was found, even when no system produced an entry.
    return 1;
}

std::string findLuminaireLampName(const std::vector<CLuminaireLamp>& used, const CLampSystem& system)
{
    for (const auto& entry : used) {
        // The first matching entry wins; when none matches, the result is an empty name.
        if (sameIdentity(entry, system) && std::fabs(entry.m_lampFlux - system.m_lampFlux) <= 0.01)
            return entry.m_legendName;
    }
    return {};
}

void sortUsedLuminaires(std::vector<CLuminaireLamp>& used)
{
    // Byte order of UTF-8 is the order of the characters; a stable sort keeps equal names as they were.
    std::stable_sort(used.begin(), used.end(),
        [](const CLuminaireLamp& a, const CLuminaireLamp& b) { return a.m_legendName < b.m_legendName; });
}

} // namespace kzev
