/*
 * Works out the flux of one luminaire of a lamp system, from the system's own lamp flux or from
 * its catalogue lamp. Also gathers a room's switched-on lamp systems with that flux, and weights
 * the lamp systems' uncertainty factors by each luminaire's output in a mode. Gathering stops at
 * the first lamp system whose luminaire or lamp cannot be resolved.
 */
#include "calc/LuminaireFlux.h"

#include "calc/CalcCatalogue.h"
#include "model/CLampSystem.h"
#include "model/CRoom.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

namespace kzev {

namespace {

constexpr int kUnresolvedLampSystemId = 63901;

} // namespace

std::optional<double> luminaireFlux(const CLampSystem& system, const CLuminaire& luminaire,
    const CalcCatalogue& catalogue)
{
    // With two lamps and an own lamp flux of 3000 lm, the result is 6000 lm; the catalogue is not
    // consulted.
    if (system.m_ownFlux == 1)
        return luminaire.m_numberOfLamps * system.m_lampFlux;
    const CLamp* lamp = catalogue.lamp(system.m_lampIndex);
    if (!lamp)
        return std::nullopt;
    return luminaire.m_numberOfLamps * lamp->m_luminousFlux;
}

std::optional<std::vector<LitLampSystem>> litLampSystems(const CRoom& room, const CalcCatalogue& catalogue)
{
    std::vector<LitLampSystem> lit;
    for (const CLampSystem& system : room.m_lampSystems) {
        if (system.m_switchedOff == 1)
            continue;
        CLuminaire* luminaire = catalogue.luminaire(system.m_luminaireIndex);
        const std::optional<double> flux = luminaire ? luminaireFlux(system, *luminaire, catalogue) : std::nullopt;
        // A missing luminaire or lamp shows the message and drops the whole list, not just this
        // system.
        if (!luminaire || !flux) {
            services().messageBox->show(formatC(loadString(kUnresolvedLampSystemId).c_str(), system.m_name.c_str()),
                MessageIcon::Error, MessageButtons::Ok);
            return std::nullopt;
        }
        lit.push_back({ &system, luminaire, *flux });
    }
    return lit;
}

double outputInMode(const COneLampSystem& position, std::int32_t mode)
{
    if (mode < 0 || position.m_switchedOff == 1)
        return 0.0;
    const double k = position.ModeFactor(static_cast<std::size_t>(mode));
    // A factor of 0.001 or less counts as dark, so it adds nothing to either sum in
    // uncertaintyInMode.
    return k > 0.001 ? k : 0.0;
}

double uncertaintyInMode(const CRoom& room, std::int32_t mode)
{
    double weighted = 0.0;
    double output = 0.0;
    for (const CLampSystem& system : room.m_lampSystems) {
        if (system.m_switchedOff == 1)
            continue;
        for (const COneLampSystem& position : system.m_luminaires) {
            const double k = outputInMode(position, mode);
            weighted += k * system.m_uncertaintyFactor;
            output += k;
        }
    }
    // Outputs of 1 and 0.5 with factors 0.9 and 0.8 give (0.9 + 0.4) / 1.5 ≈ 0.867.
    const double factor = output > 0.0 ? weighted / output : 1.0;
    return factor > 1e-9 ? factor : 1.0;
}

} // namespace kzev
