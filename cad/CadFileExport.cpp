/*
 * Turns one room of the document into CAD text: either a DXF entities section or a command script,
 * holding the room's luminaires and the isolines of its result areas. Both outputs follow the same
 * path. Each luminaire system that is switched on is resolved to a loaded luminaire through
 * luminaireOf, which logs and skips any that cannot be loaded. Each area accepted by
 * forEachIsolineArea then has its results loaded into the shared m_grid before that format's
 * writer draws it. Two small IIsolineWriter adapters, one per format, turn segments and labels
 * into DXF entities or script commands.
 */
#include "cad/CadFileExport.h"

#include "cad/DxfWriter.h"
#include "cad/IsolineExport.h"
#include "cad/LuminaireInserts.h"
#include "cad/LuminaireOutline.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <optional>

namespace kzev {

namespace {

constexpr int kLuminaireLayer = 61863;   // "ZEV_LUMINAIRES"
constexpr int kIsolineLayer = 61864;     // "ZEV_IZO"
constexpr int kNoBlockName = 61861;      // "Není definováno v databázi jméno bloku svítidla %s !"
constexpr int kLuminaireNotLoaded = 64780;
constexpr int kLuminaireColour = 4;
constexpr int kIsolineColour = 3;

// True for view codes 114 through 117 inclusive; forEachIsolineArea leaves such areas out of the
// export.
bool onWall(const CWorkSystem& area)
{
    return area.m_viewCode >= 114 && area.m_viewCode <= 117;
}

// Each segment becomes a 2D DXF line and each label centred DXF text, both on the layer given at
// construction. The output is appended to the caller's string, which must outlive the writer.
class DxfIsolines final : public IIsolineWriter {
public:
    DxfIsolines(std::string& out, std::string layer)
        : m_out(out)
        , m_layer(std::move(layer))
    {
    }
    void segment(double x1, double y1, double x2, double y2) override
    {
        DxfWriteLine2D(m_out, x1, y1, x2, y2, kIsolineColour, m_layer);
    }
    void label(double x, double y, double height, double angle, const std::string& text) override
    {
        DxfWriteText(m_out, kDxfCentre, x, y, height, angle, text, m_layer);
    }

private:
    std::string& m_out;
    std::string m_layer;
};

// Appends a _line command per segment and a centred _-text command per label to the caller's
// script string.
class ScriptIsolines final : public IIsolineWriter {
public:
    ScriptIsolines(std::string& out, bool millimetres)
        : m_out(out)
        , m_millimetres(millimetres)
    {
    }
    // Three decimals in both units, so a metre project keeps millimetre precision.
    void segment(double x1, double y1, double x2, double y2) override
    {
        m_out += formatC("_line %1.3lf,%1.3lf %1.3lf,%1.3lf \n", x1, y1, x2, y2);
    }
    void label(double x, double y, double height, double angle, const std::string& text) override
    {
        // Whole millimetres place a label well enough; metres keep their decimals.
        if (m_millimetres)
            m_out += formatC("_-text _c %1.0lf,%1.0lf %1.1lf %1.0lf %s\n", x, y, height, angle, text.c_str());
        else
            m_out += formatC("_-text _c %1.3lf,%1.3lf %1.3lf %1.0lf %s\n", x, y, height, angle, text.c_str());
    }

private:
    std::string& m_out;
    bool m_millimetres;
};

} // namespace

// Every later call reads the document, room index, settings and filter from the scene kept here.
CadFileExport::CadFileExport(CadExportScene scene)
    : m_scene(std::move(scene))
{
}

// at() throws std::out_of_range if the scene's room index is past the document's rooms.
const CRoom& CadFileExport::room() const
{
    return m_scene.document.m_rooms.at(m_scene.roomIndex);
}

// Only the value 1 selects millimetres; any other value is treated as metres.
bool CadFileExport::millimetres() const
{
    return m_scene.document.m_unitMm == 1;
}

// Example: with DxfScale 200, a millimetre project gets unit 1000 and label size 200, while a
// metre project gets unit 1 and label size 0.2.
IsolinePlacement CadFileExport::placement() const
{
    // Labels are DxfScale drawing units in millimetres; a metre project gets them in metres.
    const double scale = static_cast<double>(m_scene.document.m_dxfScale);
    return IsolinePlacement { millimetres() ? 1000.0 : 1.0, room().m_origin, millimetres() ? scale : scale * 0.001 };
}

// Works on a copy, so the room's lamp system is never changed. If the copy's index does not point
// into the document's luminaire list, ResolveLuminaire is asked to load it, and any result other
// than 1 resets the index to -1. A luminaire still missing is logged under the system's name and
// yields null, so the caller skips that system. The pointer returned points into doc.m_luminaires.
const CLuminaire* CadFileExport::luminaireOf(const CLampSystem& system)
{
    CKzevDoc& doc = m_scene.document;
    CLampSystem copy = system;
    const auto loaded = [&] {
        return copy.m_luminaireIndex >= 0 && static_cast<std::size_t>(copy.m_luminaireIndex) < doc.m_luminaires.size();
    };
    if (!loaded() && doc.ResolveLuminaire(copy, 0) != 1)
        copy.m_luminaireIndex = -1;
    if (!loaded()) {
        services().log->addLine(formatC(loadString(kLuminaireNotLoaded).c_str(), system.m_name.c_str()));
        return nullptr;
    }
    return &doc.m_luminaires[static_cast<std::size_t>(copy.m_luminaireIndex)];
}

// Visits the room's areas in order. It skips any area without results, marked excluded, on a wall,
// or rejected by the scene's optional isolinesShown filter. m_grid is loaded just before write is
// called, and the next area overwrites it, so write must use it at once.
void CadFileExport::forEachIsolineArea(const std::function<void(const CWorkSystem&)>& write)
{
    const std::vector<CWorkSystem>& areas = room().m_workSystems;
    for (std::size_t k = 0; k < areas.size(); ++k) {
        const CWorkSystem& area = areas[k];
        const std::optional<AreaResults> results = AreaResults::of(room(), area);
        if (!results || area.m_excluded == 1 || onWall(area)
            || (m_scene.isolinesShown && !m_scene.isolinesShown(k, area)))
            continue;
        m_grid.load(*results);
        write(area);
    }
}

// The header opens the output and the trailer closes it; luminaires come first, then isolines.
// Systems switched off as a whole and single positions switched off are both left out.
std::string CadFileExport::dxf()
{
    std::string out;
    DxfWriteEntitiesHeader(out);
    if (m_scene.settings.m_luminaires == 1) {
        // A copy: loading a luminaire may add to the room's document, never to this list.
        const std::vector<CLampSystem> systems = room().m_lampSystems;
        for (const CLampSystem& system : systems) {
            if (system.m_switchedOff == 1)
                continue;
            const CLuminaire* luminaire = luminaireOf(system);
            if (!luminaire)
                continue;
            for (const COneLampSystem& position : system.m_luminaires) {
                if (position.m_switchedOff != 1)
                    ExportDxfLuminaire(position, *luminaire, out);
            }
        }
    }
    if (m_scene.settings.m_isolines == 1)
        forEachIsolineArea([&](const CWorkSystem& area) { ExportDxfIsolines(area, out); });
    DxfWriteTrailer(out);
    return out;
}

// The position is moved by the room origin before its outline is built, so the edges come out in
// project coordinates, scaled to millimetres when the project uses them.
void CadFileExport::ExportDxfLuminaire(const COneLampSystem& position, const CLuminaire& luminaire,
    std::string& out) const
{
    const std::string layer = loadString(kLuminaireLayer);
    const CVector origin = room().m_origin;
    COneLampSystem placed = position;
    placed.m_position = position.m_position + origin;
    const double unit = millimetres() ? 1000.0 : 1.0;
    for (const Edge3D& edge : luminaireOutline(placed, luminaire, unit, m_scene.document.m_cylIncrement))
        DxfWriteLine3D(out, edge.from.x, edge.from.y, edge.from.z, edge.to.x, edge.to.y, edge.to.z, kLuminaireColour,
            layer);
}

// The results of this area must already be in m_grid; forEachIsolineArea loads them before calling
// here.
void CadFileExport::ExportDxfIsolines(const CWorkSystem& area, std::string& out)
{
    DxfIsolines writer(out, loadString(kIsolineLayer));
    writeIsolines(area, m_grid, placement(), writer);
}

// Unlike the DXF output, each part starts with a _layer command that creates and sets its layer,
// and luminaires go in as block inserts rather than outlines. A luminaire without a block name is
// logged and its whole system is skipped.
std::string CadFileExport::script()
{
    std::string out;
    const double unit = millimetres() ? 1000.0 : 1.0;
    if (m_scene.settings.m_luminaires == 1) {
        const std::string layer = loadString(kLuminaireLayer);
        out += formatC("_layer _n %s _s %s \n", layer.c_str(), layer.c_str());
        const CVector origin = room().m_origin;
        const std::vector<CLampSystem> systems = room().m_lampSystems;
        for (const CLampSystem& system : systems) {
            if (system.m_switchedOff == 1)
                continue;
            const CLuminaire* luminaire = luminaireOf(system);
            if (!luminaire)
                continue;
            if (luminaire->m_block.empty()) {
                services().log->addLine(formatC(loadString(kNoBlockName).c_str(), luminaire->m_name.c_str()));
                continue;
            }
            const std::string block = scriptName(luminaire->m_block);
            for (const COneLampSystem& position : system.m_luminaires) {
                if (position.m_switchedOff == 1)
                    continue;
                // Example: position (1.2, 3.0, 2.5) with origin (10, 0, 0) in a millimetre project
                // is inserted at 11200,3000,2500.
                const CVector at = unit * (position.m_position + origin);
                out += formatC("_-insert %s %1.3lf,%1.3lf,%1.3lf %1.0lf %1.0lf %1.0lf \n", block.c_str(), at.x, at.y,
                    at.z, 100.0, 100.0, planRotation(position));
            }
        }
    }
    if (m_scene.settings.m_isolines == 1) {
        const std::string layer = loadString(kIsolineLayer);
        out += formatC("_layer _n %s _s %s \n", layer.c_str(), layer.c_str());
        forEachIsolineArea([&](const CWorkSystem& area) { ExportScriptIsolines(area, out); });
    }
    return out;
}

void CadFileExport::ExportScriptIsolines(const CWorkSystem& area, std::string& out)
{
    ScriptIsolines writer(out, millimetres());
    writeIsolines(area, m_grid, placement(), writer);
}

// A name holding a space is wrapped in double quotes, since a space separates the arguments of a
// script command; any other name is returned unchanged.
std::string scriptName(const std::string& name)
{
    if (name.find(' ') == std::string::npos)
        return name;
    return '"' + name + '"';
}

} // namespace kzev
