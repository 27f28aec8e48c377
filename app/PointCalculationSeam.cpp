/*
 * Runs a point calculation in one call. It first builds the hooks the run needs: saving goes
 * through the application's document seam, and bar syncing goes through the frame. It then adds
 * the road passes and gathers the document's luminaire lists before handing both to
 * CalculationRun.
 */
#include "app/PointCalculationSeam.h"

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "calc/CalculationRun.h"
#include "calc/RoadPasses.h"
#include "model/CKzevDoc.h"
#include "platform/AppFolders.h"

namespace kzev {

PointCalculationSeam::PointCalculationSeam(CKzevDoc& document, CKzevApp& app)
    : m_document(document)
    , m_app(app)
{
}

void PointCalculationSeam::runPointCalculation()
{
    CalcRunHooks hooks;
    // The save command itself is refused while the run holds the project: the run saves through the document.
    hooks.saveDocument = [this](const std::function<void(double share)>& progress) {
        // Both hooks check the document seam or frame for null, so a run works without them.
        if (IDocumentSeam* document = m_app.document())
            document->saveBeforeRun(progress);
    };
    hooks.syncBars = [this] {
        if (CMainFrame* frame = m_app.frame())
            frame->SyncBarsWithCalcFlag();
    };
    // The road passes are added to the hooks before the hooks are moved into the run.
    addRoadPasses(hooks, m_document.m_luminaires, m_document.m_lamps, appFolders().PathData);
    LuminaireLists lists { m_document.m_luminaires, m_document.m_lamps, m_document.m_blockPrefix,
        m_document.m_legendKeys, m_document.m_legendNames, m_document.m_manufacturerNumbers,
        m_document.m_manufacturerNames };
    // The hooks are moved here and must not be used after this line.
    CalculationRun run(m_document, lists, std::move(hooks));
    run.run();
}

} // namespace kzev
