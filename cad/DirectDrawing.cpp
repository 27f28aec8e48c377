/*
 * Draws one room of the document straight into a running CAD program by one of three routes. Two
 * routes drive an object model, one AutoCAD-type and one IntelliCAD-type; the third types commands
 * into an AutoCAD LT text window. Every route places the room's luminaires from luminaireInserts.
 * For the results, each route walks the areas through forEachResultArea and drawResults, which
 * sends point labels, glare marks and layer commands through a send function chosen by the route,
 * and passes isolines to a writer chosen by the route. Mode 0 or 1 draws luminaires. Mode 2 draws
 * results on every route, and mode 0 also draws them on the AutoCAD-type route.
 */
#include "cad/DirectDrawing.h"

#include "cad/CadAnnotations.h"
#include "cad/CadConnection.h"
#include "cad/CadTextChannel.h"
#include "cad/IsolineExport.h"
#include "cad/LuminaireInserts.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "platform/CadLink.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <cmath>
#include <numbers>

namespace kzev {

namespace {

constexpr int kLuminaireLayer = 61863; // "ZEV_LUMINAIRES"
constexpr int kIsolineLayer = 61864;   // "ZEV_IZO"
constexpr int kDrawingStopped = 64920;
constexpr int kNoAttributes = 64921;
constexpr std::int32_t kUgr = 89;
constexpr std::int32_t kGr = 161;
constexpr std::int32_t kFloorLike = 112;

// Modes 0 and 1 place luminaires; any other mode, 2 among them, does not.
bool drawsLuminaires(int mode)
{
    return mode == 0 || mode == 1;
}

// drawResults gives an area whose quantity code matches either glare constant marks in place of
// isolines, when marks are switched on.
bool glareArea(const CWorkSystem& area)
{
    return area.m_quantityCode == kUgr || area.m_quantityCode == kGr;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Packs a vector into the point array that the automation calls take.
CadVariant point(const CVector& p)
{
    CadVariant out;
    CreatePointSafeArray(out, p.x, p.y, p.z);
    return out;
}

// Shows the error's text in a warning box; the route that caught it still returns 1.
void reportStop(const std::exception& error)
{
    services().messageBox->show(formatC(loadString(kDrawingStopped).c_str(), error.what()), MessageIcon::Warning,
        MessageButtons::Ok);
}

// Isolines as LINE and TEXT entities of the drawing, each label turned with its segment about its insertion point.
class DrawingIsolines final : public IIsolineWriter {
public:
    // Lines are drawn at height z, which is the room origin's height in drawing units. When labels
    // is false, only segments are drawn; the callers pass false when DxfScale is zero or negative.
    DrawingIsolines(ICadDocument& drawing, double z, bool labels)
        : m_drawing(drawing)
        , m_z(z)
        , m_labels(labels)
    {
    }
    void segment(double x1, double y1, double x2, double y2) override
    {
        m_drawing.addLine(point({ x1, y1, m_z }), point({ x2, y2, m_z }));
    }
    // The text is added unrotated at the point, then rotated about that same point by the label's
    // angle in radians.
    void label(double x, double y, double height, double angle, const std::string& text) override
    {
        if (!m_labels)
            return;
        const CadVariant at = point({ x, y, m_z });
        const CadObjectId id = m_drawing.addText(text, at, height);
        m_drawing.rotate(id, at, radians(angle));
    }

private:
    ICadDocument& m_drawing;
    double m_z;
    bool m_labels;
};

// Isolines typed as LINE and TEXT commands; a label is turned about its own insertion point.
class TypedIsolines final : public IIsolineWriter {
public:
    // Same rules as DrawingIsolines, but every entity is typed into the text window as a command.
    TypedIsolines(CadTextChannel& channel, double z, bool millimetres, bool labels)
        : m_channel(channel)
        , m_z(z)
        , m_millimetres(millimetres)
        , m_labels(labels)
    {
    }
    // The extra newline answers LINE's prompt for a further point, so each segment ends its own
    // command.
    void segment(double x1, double y1, double x2, double y2) override
    {
        m_channel.SendToTextWindow("_line " + coordinates(x1, y1) + " " + coordinates(x2, y2) + "\n\n");
    }
    // The text is typed with rotation 0, and a separate _rotate of the last entity then turns it
    // by the label's angle.
    void label(double x, double y, double height, double angle, const std::string& text) override
    {
        if (!m_labels)
            return;
        const std::string size = m_millimetres ? formatC("%1.0lf", height) : formatC("%1.3lf", height);
        m_channel.SendToTextWindow("_-text " + coordinates(x, y) + " " + size + " 0 " + text + "\n");
        m_channel.SendToTextWindow(formatC("_rotate _l  @0,0 %1.1lf\n", angle));
    }

private:
    // Example: in a metre project, x 1.23456, y 2 and z 0 give 1.2346,2.0000,0.0000; millimetres
    // are typed as whole numbers.
    [[nodiscard]] std::string coordinates(double x, double y) const
    {
        return m_millimetres ? formatC("%1.0lf,%1.0lf,%1.0lf", x, y, m_z) : formatC("%1.4lf,%1.4lf,%1.4lf", x, y, m_z);
    }

    CadTextChannel& m_channel;
    double m_z;
    bool m_millimetres;
    bool m_labels;
};

} // namespace

// Makes the first layer whose name matches exactly the current layer; if none matches, it adds the
// layer and makes the new one current.
void selectCadLayer(ICadDocument& drawing, const std::string& name)
{
    for (std::int32_t i = 0; i < drawing.layerCount(); ++i) {
        if (drawing.layerName(i) == name) {
            drawing.setCurrentLayer(i);
            return;
        }
    }
    drawing.setCurrentLayer(drawing.addLayer(name));
}

DirectDrawing::DirectDrawing(DirectDrawingScene scene)
    : m_scene(std::move(scene))
{
}

const CRoom& DirectDrawing::room() const
{
    return m_scene.document.m_rooms.at(m_scene.roomIndex);
}

bool DirectDrawing::millimetres() const
{
    return m_scene.document.m_unitMm == 1;
}

// Iterates a copy of the areas and pairs each one with the live area of the same index through
// AreaResults::ofCopy; bounding k by both sizes keeps that index valid in both lists. It skips an
// area without results, excluded, without points or a usable grid, whose view code is not
// kFloorLike, or rejected by the optional areaShown filter.
void DirectDrawing::forEachResultArea(const std::function<void(const AreaResults&)>& draw)
{
    const std::vector<CWorkSystem> areas = room().m_workSystems;
    for (std::size_t k = 0; k < areas.size() && k < room().m_workSystems.size(); ++k) {
        const CWorkSystem& area = areas[k];
        const std::optional<AreaResults> results = AreaResults::ofCopy(room(), room().m_workSystems[k], area);
        if (!results || area.m_excluded == 1 || area.m_points.empty() || !area.HasUsableGrid()
            || area.m_viewCode != kFloorLike || (m_scene.areaShown && !m_scene.areaShown(k, area)))
            continue;
        draw(*results);
    }
}

// ---- AutoCAD-type automation ---------------------------------------------------

int DirectDrawing::DrawInAcadCom(int mode)
{
    CadConnection connection(CadConnectOptions { CadObjectModel::AcadType, false, true });
    // Returns 0 only when no drawing could be reached. Once connected, it returns 1 even if a CAD
    // error stopped the drawing part-way.
    if (!connection.connected())
        return 0;
    ICadDocument& drawing = *connection.document();
    try {
        m_scene.document.m_dwgFile = drawing.name();
        cadLink().desktop->setForeground(static_cast<CadWindowHandle>(m_scene.document.m_cadWnd));
        // The luminaire layer is made current even when no luminaires are drawn;
        // drawResultsAcadCom switches to the isoline layer on its own.
        selectCadLayer(drawing, loadString(kLuminaireLayer));
        if (m_scene.settings.m_luminaires == 1 && drawsLuminaires(mode))
            drawLuminairesAcadCom(drawing);
        if (mode == 0 || mode == 2)
            drawResultsAcadCom(drawing);
        drawing.sendCommand("_redraw\n");
    } catch (const CadServerError& error) {
        reportStop(error);
    } catch (const CadComError& error) {
        reportStop(error);
    }
    return 1;
}

// With m_acadClone set to 1, each insert is typed as a command, and its key is set on the last
// entity through _attedit. Otherwise the block goes in through the object model, and its
// attributes are set sized. A tilted insert is placed at its spin angle and then turned by
// rotateTilted.
void DirectDrawing::drawLuminairesAcadCom(ICadDocument& drawing)
{
    CKzevDoc& doc = m_scene.document;
    const bool generic = doc.m_cadBlockMode == 1;
    for (const LuminaireInsert& insert : luminaireInserts(doc, room(), InsertOptions { generic, false })) {
        if (doc.m_acadClone == 1) {
            // The clones take the block and its attributes as typed commands; the key goes to the block just made.
            drawing.sendCommand(insertCommand(insert));
            drawing.sendCommand(formatC("_attedit _y \nPOPIS\n\n_l  _v _r %s\n\n", insert.key.c_str()));
            continue;
        }
        const double rotation = insert.tilted ? insert.spin : insert.rotation;
        const CadObjectId block = drawing.insertBlock(point(insert.point), insert.block, insert.scaleX, insert.scaleY,
            insert.scaleZ, radians(rotation));
        setAttributes(drawing, block, insert, true);
        if (insert.tilted)
            rotateTilted(drawing, block, insert);
    }
}

// The first attribute gets the insert's data and the second its key. When sized, both get scale
// factor 1, and the key's height is 2 × DxfScale drawing units, scaled by 0.001 in metres;
// DxfScale 100 in a metre project gives 0.2. Unsized, an empty key leaves the second attribute
// untouched. A block with no attributes is logged and left as inserted.
void DirectDrawing::setAttributes(ICadDocument& drawing, CadObjectId block, const LuminaireInsert& insert,
    bool sized) const
{
    const std::vector<CadObjectId> attributes = drawing.attributes(block);
    if (attributes.empty()) {
        services().log->addLine(formatC(loadString(kNoAttributes).c_str(), insert.block.c_str()));
        return;
    }
    drawing.setAttributeText(attributes[0], insert.data);
    if (sized)
        drawing.setAttributeScaleFactor(attributes[0], 1.0);
    drawing.update(attributes[0]);
    if (attributes.size() < 2 || (!sized && insert.key.empty()))
        return;
    drawing.setAttributeText(attributes[1], insert.key);
    if (sized) {
        drawing.setAttributeScaleFactor(attributes[1], 1.0);
        drawing.setAttributeHeight(attributes[1], 2.0 * m_scene.document.m_dxfScale * (millimetres() ? 1.0 : 0.001));
    }
    drawing.update(attributes[1]);
}

void DirectDrawing::rotateTilted(ICadDocument& drawing, CadObjectId block, const LuminaireInsert& insert) const
{
    // Tilted about the axis towards -y, then turned about the vertical: the block's axis ends where the model aims.
    const double unit = millimetres() ? 1000.0 : 1.0;
    const CadVariant from = point(insert.point);
    drawing.rotate3d(block, from, point(insert.point + CVector { 0.0, -unit, 0.0 }), radians(insert.tilt));
    // Both axes start at the insertion point and are one metre long in drawing units, so they
    // serve only as directions.
    drawing.rotate3d(block, from, point(insert.point + CVector { 0.0, 0.0, unit }), radians(insert.turn));
}

// The layer is selected through the object model, and its command form is also passed to
// drawResults. drawResults sends that command before each area's isolines, so they are drawn on
// the isoline layer.
void DirectDrawing::drawResultsAcadCom(ICadDocument& drawing)
{
    const std::string isolineLayer = loadString(kIsolineLayer);
    selectCadLayer(drawing, isolineLayer);
    drawResults(CadCommandForms::Acad, formatC("_-layer _s %s\n\n", isolineLayer.c_str()),
        [&](const std::string& line) { drawing.sendCommand(line); },
        [&](const AreaResults& results) { drawIsolines(drawing, results); });
}

// The placement is built once and shared by every area. Per area, point labels are sent first if
// switched on, then either glare marks followed by a colour reset to bylayer, or the isoline
// layer, colour bylayer and the isolines themselves.
void DirectDrawing::drawResults(CadCommandForms forms, const std::string& isolineLayer,
    const std::function<void(const std::string&)>& send, const std::function<void(const AreaResults&)>& isolines)
{
    const AnnotationPlacement placement { room().m_origin, millimetres(), m_scene.document.m_dxfScale, forms };
    forEachResultArea([&](const AreaResults& results) {
        const CWorkSystem& area = results.area();
        const CViewSettings& shown = area.m_viewSettings;
        if (shown.m_pointLabels == 1) {
            for (const std::string& line : valueLabelCommands(area, placement))
                send(line);
        }
        // A glare area shows its marks in place of its isolines.
        const bool marks = shown.m_glareMarks == 1 && glareArea(area);
        if (marks) {
            for (const std::string& line : glareMarkCommands(area, placement))
                send(line);
            send(colourCommand("bylayer", forms));
        }
        if (shown.m_isolines == 1 && !marks) {
            send(isolineLayer);
            send("_-color _bylayer\n");
            isolines(results);
        }
    });
}

// Loads this area's results into m_grid, then writes the isolines. The labels are dropped when
// DxfScale is not positive, and a millimetre project gets label size DxfScale.
void DirectDrawing::drawIsolines(ICadDocument& drawing, const AreaResults& results)
{
    const CWorkSystem& area = results.area();
    m_grid.load(results);
    const double unit = millimetres() ? 1000.0 : 1.0;
    const double scale = static_cast<double>(m_scene.document.m_dxfScale);
    DrawingIsolines writer(drawing, room().m_origin.z * unit, scale > 0.0);
    writeIsolines(area, m_grid, IsolinePlacement { unit, room().m_origin, millimetres() ? scale : scale * 0.001 },
        writer);
}

// ---- IntelliCAD-type automation ------------------------------------------------

int DirectDrawing::DrawInIntelliCad(int mode)
{
    CadConnection connection(CadConnectOptions { CadObjectModel::IcadType, true, true });
    if (!connection.connected())
        return 0;
    ICadApplication& application = *connection.application();
    ICadDocument& drawing = *connection.document();
    try {
        m_scene.document.m_dwgFile = drawing.name();
        cadLink().desktop->setForeground(static_cast<CadWindowHandle>(m_scene.document.m_cadWnd));
        const std::string luminaireLayer = loadString(kLuminaireLayer);
        std::int32_t layer = -1;
        // An error from addLayer is swallowed, and the layer is then looked up by name instead.
        try {
            layer = drawing.addLayer(luminaireLayer);
        } catch (const CadServerError&) {
        } catch (const CadComError&) {
        }
        if (layer >= 0)
            drawing.setCurrentLayer(layer);
        else
            selectCadLayer(drawing, luminaireLayer);
        if (m_scene.settings.m_luminaires == 1 && drawsLuminaires(mode))
            drawLuminairesIntelliCad(drawing);
        // Results are drawn here only in mode 2. Annotation commands go through the application,
        // while isolines go through the document's object model.
        if (mode == 2) {
            const std::string isolineLayer = loadString(kIsolineLayer);
            application.sendCommand(layerCommand(isolineLayer, CadCommandForms::Acad));
            drawResults(CadCommandForms::Icad, layerCommand(isolineLayer, CadCommandForms::Acad),
                [&](const std::string& line) { application.sendCommand(line); },
                [&](const AreaResults& results) { drawIsolines(drawing, results); });
        }
        // A regeneration at the end follows every run that threw no CAD error.
        application.sendCommand("_regen\n");
    } catch (const CadServerError& error) {
        reportStop(error);
    } catch (const CadComError& error) {
        reportStop(error);
    }
    return 1;
}

// Attributes are set unsized, so the key is written only when the insert has one.
void DirectDrawing::drawLuminairesIntelliCad(ICadDocument& drawing)
{
    for (const LuminaireInsert& insert : luminaireInserts(m_scene.document, room(), InsertOptions { false, true })) {
        const double rotation = insert.tilted ? insert.spin : insert.rotation;
        const CadObjectId block = drawing.insertBlock(point(insert.point), insert.block, insert.scaleX, insert.scaleY,
            insert.scaleZ, radians(rotation));
        setAttributes(drawing, block, insert, false);
        if (insert.tilted)
            rotateTilted(drawing, block, insert);
    }
}

// ---- AutoCAD LT text window ------------------------------------------------------

std::string DirectDrawing::insertCommand(const LuminaireInsert& insert) const
{
    // Millimetres are typed whole; metres keep their decimals.
    const char* number = millimetres() ? "%1.0lf" : "%1.4lf";
    const auto n = [&](double value) { return formatC(number, value); };
    const CVector& p = insert.point;
    // With block mode 1, the point comes first, then the x and y scales, the rotation in whole
    // degrees and the attribute data. Otherwise a uniform scale is given through _s before the
    // point. In a metre project, point (1, 2, 3) is typed as 1.0000,2.0000,3.0000.
    if (m_scene.document.m_cadBlockMode == 1)
        return "_-insert " + insert.block + "\n" + n(p.x) + "," + n(p.y) + "," + n(p.z) + " " + n(insert.scaleX) + " "
            + n(insert.scaleY) + " " + formatC("%1.0lf", insert.rotation) + " " + insert.data + "\n";
    return "_-insert " + insert.block + "\n_s " + n(insert.scaleX) + " " + n(p.x) + "," + n(p.y) + "," + n(p.z) + " "
        + formatC("%1.0lf", insert.rotation) + " " + insert.data + "\n";
}

// Returns 0 whether or not the text window is found. The window's version, handle and kind are
// taken from the document.
int DirectDrawing::DrawInAcadLt(int mode)
{
    CKzevDoc& doc = m_scene.document;
    CadTextChannel channel;
    channel.m_nLtVersion = doc.m_cadVersion;
    channel.m_hMainWnd = static_cast<CadWindowHandle>(doc.m_cadWnd);
    channel.m_nMode = doc.m_cadKind;
    if (!channel.FindLtTextWindow())
        return 0;
    cadLink().desktop->setForeground(channel.m_hMainWnd);
    if (m_scene.settings.m_luminaires == 1 && drawsLuminaires(mode)) {
        channel.SendToTextWindow(layerCommand(loadString(kLuminaireLayer), CadCommandForms::Acad));
        for (const LuminaireInsert& insert : luminaireInserts(doc, room(), InsertOptions { doc.m_cadBlockMode == 1 })) {
            channel.ReadCommandLine(channel.m_strPrompt);
            channel.SendToTextWindow(insertCommand(insert));
            if (insert.key.empty())
                continue;
            // The key goes to the block just inserted, never to a neighbour near it.
            channel.ReadCommandLine(channel.m_strPrompt);
            channel.SendToTextWindow(formatC("_-attedit _y \nPOPIS\n\n_l  _v _r %s\n\n", insert.key.c_str()));
        }
    }
    // The isoline layer is created with _n and set with _s, and drawResults repeats the set
    // command before each area's isolines.
    if (mode == 2) {
        const std::string isolineLayer = loadString(kIsolineLayer);
        channel.SendToTextWindow(formatC("_-layer _n %s\n\n", isolineLayer.c_str()));
        channel.SendToTextWindow(formatC("_-layer _s %s\n\n", isolineLayer.c_str()));
        drawResults(CadCommandForms::Acad, formatC("_-layer _s %s\n\n", isolineLayer.c_str()),
            [&](const std::string& line) { channel.SendToTextWindow(line); },
            [&](const AreaResults& results) { typeIsolines(channel, results); });
    }
    // Once everything has been typed, the program's own window is brought back to the front.
    cadLink().desktop->restoreOwnWindow();
    return 0;
}

// Works like drawIsolines, but the isolines are typed into the text window at the room origin's
// height, and labels are dropped when DxfScale is not positive.
void DirectDrawing::typeIsolines(CadTextChannel& channel, const AreaResults& results)
{
    const CWorkSystem& area = results.area();
    m_grid.load(results);
    const double unit = millimetres() ? 1000.0 : 1.0;
    const double scale = static_cast<double>(m_scene.document.m_dxfScale);
    TypedIsolines writer(channel, room().m_origin.z * unit, millimetres(), scale > 0.0);
    writeIsolines(area, m_grid, IsolinePlacement { unit, room().m_origin, millimetres() ? scale : scale * 0.001 },
        writer);
}

} // namespace kzev
