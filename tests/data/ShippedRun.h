#pragma once

#include "DataFolder.h"

#include "calc/CalculationRun.h"
#include "calc/RoadPasses.h"
#include "model/CKzevDoc.h"

namespace kzev::test {

/**
 * Calculates the document over the data folder, the road passes plugged into
 * the run as the frame plugs them; the services are the caller's.
 */
inline CalcOutcome runOverDataFolder(CKzevDoc& doc, const std::filesystem::path& folder)
{
    CalcRunHooks hooks;
    addRoadPasses(hooks, doc.m_luminaires, doc.m_lamps, folder);
    LuminaireLists lists { doc.m_luminaires, doc.m_lamps, doc.m_blockPrefix, doc.m_legendKeys, doc.m_legendNames,
        doc.m_manufacturerNumbers, doc.m_manufacturerNames };
    CalculationRun run(doc, lists, hooks);
    run.m_dataFolder = folder;
    return run.run();
}

/** The same over the shipped data folder. */
inline CalcOutcome runOverShippedData(CKzevDoc& doc)
{
    return runOverDataFolder(doc, shippedData());
}

} // namespace kzev::test
