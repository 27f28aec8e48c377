#include "model/ReplacedRecords.h"

#include "model/CLuminaireLamp.h"
#include "model/CRoom.h"
#include "model/LuminaireLegend.h"

namespace kzev {

void followReplacedRecords(std::vector<CRoom>& rooms, LuminaireLists& lists, std::vector<CLuminaireLamp>& used,
    const ReplacedRecords& replaced)
{
    if (replaced.luminaires.empty() && replaced.lamps.empty())
        return;
    for (CRoom& room : rooms) {
        bool lightsOne = false;
        for (CLampSystem& system : room.m_lampSystems) {
            const bool luminaire = replaced.luminaires.contains({ system.m_luminaireDatabase, system.m_luminaireRecord });
            const bool lamp = replaced.lamps.contains({ system.m_lampDatabase, system.m_lampRecord });
            // Found in the list, never loaded: nothing is said.
            if (luminaire)
                (void)resolveLuminaire(lists, system, 0);
            if (lamp)
                (void)resolveLamp(lists, system, 0);
            lightsOne = lightsOne || ((luminaire || lamp) && system.m_switchedOff != 1);
        }
        if (lightsOne)
            room.InvalidateResults();
    }
    (void)buildLuminaireLegend(rooms, lists, used);
}

} // namespace kzev
