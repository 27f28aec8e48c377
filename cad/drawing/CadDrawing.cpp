/*
 * Keeps a drawing's layers, entities and block definitions, and derives geometry from them:
 * polylines for arcs, world outlines of block references with nested blocks and arrays, rough
 * extents, and turning an entity about an axis. Each added entity takes the next id, so the entity
 * list stays sorted by id and find can binary-search it. Block outlines go through Placement,
 * which chains each reference's scale, rotation, OCS and insertion point onto those of the
 * references around it. addBlockSegments walks nested definitions under limits on nesting,
 * segments and visits, and blockOutline falls back to a drawn symbol when a block yields nothing.
 * turnEntity uses Turn to move points, normals and in-plane angles, and it rebuilds arc and shape
 * polylines only when they still match their source.
 */
#include "cad/drawing/CadDrawing.h"

#include "cad/drawing/DxfAngles.h"
#include "cad/drawing/DxfOcs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kzev {

namespace {

// Half the side of the square symbol drawn for a block with no segments, in block units before
// scale; blockAttributes also uses it, starting attribute text one unit beyond it.
constexpr double kSymbolHalf = 5.0;

using Segments = std::vector<std::pair<DrawingPoint, DrawingPoint>>;

// Where a block reference puts the points of its block: scaled, turned about
// its own z, in its own system, the base point at the insertion point.
class Placement {
public:
    // The linear part sends block x to (c·sx, s·sx, 0) and y to (−s·sy, c·sy, 0) in the
    // reference's OCS, and z to (0, 0, sz). The translation makes the block base land on the
    // insertion point plus the copy offset: t = insertion − linear(base) + copy. A reference with
    // no points is inserted at the origin.
    Placement(const DrawingEntity& insert, const DrawingPoint& base, const DrawingPoint& copy = {})
    {
        const DxfOcs ocs(insert.normal);
        const double c = std::cos(insert.rotation);
        const double s = std::sin(insert.rotation);
        // Columns: where the block's x, y and z axes go.
        const DrawingPoint x = ocs.toWorld({ c * insert.scale[0], s * insert.scale[0], 0.0 });
        const DrawingPoint y = ocs.toWorld({ -s * insert.scale[1], c * insert.scale[1], 0.0 });
        const DrawingPoint z = ocs.toWorld({ 0.0, 0.0, insert.scale[2] });
        m_x = x;
        m_y = y;
        m_z = z;
        const DrawingPoint at = insert.points.empty() ? DrawingPoint {} : insert.points.front();
        const DrawingPoint shifted = linear(base);
        // Example: base (1,0,0), scale 2, no rotation, world normal, insertion (10,0,0) and no
        // copy: linear(base) is (2,0,0), so t is (8,0,0) and the base maps to (10,0,0).
        m_t = { at.x - shifted.x + copy.x, at.y - shifted.y + copy.y, at.z - shifted.z + copy.z };
    }

    [[nodiscard]] DrawingPoint operator()(const DrawingPoint& p) const
    {
        const DrawingPoint v = linear(p);
        return { v.x + m_t.x, v.y + m_t.y, v.z + m_t.z };
    }

    /** This placement after an inner one: the inner's points as this one places them. */
    [[nodiscard]] Placement after(const Placement& inner) const
    {
        // The linear parts multiply column by column, and the inner translation is placed by this
        // whole placement, so out(p) equals this(inner(p)).
        Placement out;
        out.m_x = linear(inner.m_x);
        out.m_y = linear(inner.m_y);
        out.m_z = linear(inner.m_z);
        out.m_t = (*this)(inner.m_t);
        return out;
    }

private:
    // Starts from the identity; only after uses it, and it overwrites every field.
    Placement() = default;

    // The matrix with columns m_x, m_y and m_z times p, without the translation, so it also maps
    // directions.
    [[nodiscard]] DrawingPoint linear(const DrawingPoint& p) const
    {
        return { p.x * m_x.x + p.y * m_y.x + p.z * m_z.x, p.x * m_x.y + p.y * m_y.y + p.z * m_z.y,
            p.x * m_x.z + p.y * m_y.z + p.z * m_z.z };
    }

    DrawingPoint m_x { 1.0, 0.0, 0.0 };
    DrawingPoint m_y { 0.0, 1.0, 0.0 };
    DrawingPoint m_z { 0.0, 0.0, 1.0 };
    DrawingPoint m_t {};
};

// Where the copies of a block reference stand from its first, in the world:
// columns along its turned x axis, rows along its y, in its own system.
std::vector<DrawingPoint> copyOffsets(const DrawingEntity& insert)
{
    // Counts below one count as one, so a plain reference yields the single offset (0,0,0).
    const auto columns = static_cast<std::size_t>(std::max(1, insert.columns));
    const auto rows = static_cast<std::size_t>(std::max(1, insert.rows));
    const DxfOcs ocs(insert.normal);
    // Subtracting the mapped origin keeps only the direction part of toWorld, so each result is a
    // displacement rather than a position.
    const DrawingPoint origin = ocs.toWorld({});
    const double c = std::cos(insert.rotation);
    const double s = std::sin(insert.rotation);
    std::vector<DrawingPoint> out;
    // Both loops stop once kBlockCopiesLimit offsets are gathered, so a large array is cut short
    // at the end, after the rows filled first.
    for (std::size_t row = 0; row < rows && out.size() < kBlockCopiesLimit; ++row)
        for (std::size_t column = 0; column < columns && out.size() < kBlockCopiesLimit; ++column) {
            const double u = static_cast<double>(column) * insert.columnSpacing;
            const double v = static_cast<double>(row) * insert.rowSpacing;
            // Example: column spacing 10, rotation 90°, column 1, row 0: u is 10 and v is 0, so
            // the offset is (0,10) in the OCS.
            const DrawingPoint p = ocs.toWorld({ u * c - v * s, u * s + v * c, 0.0 });
            out.push_back({ p.x - origin.x, p.y - origin.y, p.z - origin.z });
        }
    return out;
}

// The entities of blocks looked at for one reference, at most: arrays nested in
// blocks that draw nothing would otherwise multiply without end.
constexpr std::size_t kBlockVisitLimit = 1'000'000;

// Adds the segments of a block's entities as `place` puts them; references
// within go deeper until the nesting limit, and none re-enters a block it is in.
void addBlockSegments(const CadDrawing& drawing, const DrawingBlockDefinition& block, const Placement& place,
    int depth, std::vector<const DrawingBlockDefinition*>& chain, Segments& out, std::size_t& visits)
{
    // chain holds the definitions on the current path only; the pop at the end lets sibling
    // references use the same block again.
    chain.push_back(&block);
    for (const DrawingEntity& e : block.entities) {
        // visits is shared by reference through every level, so its limit covers the whole tree
        // under one reference, and it counts skipped entities as well.
        if (out.size() >= kBlockOutlineLimit || ++visits > kBlockVisitLimit)
            break;
        if (e.kind == DrawingEntityKind::Block) {
            const DrawingBlockDefinition* inner = drawing.findBlockDefinition(e.blockName);
            // A missing definition, the nesting limit or a block already on the chain skips this
            // reference and draws nothing for it.
            if (!inner || depth + 1 >= kBlockNestingLimit || std::ranges::find(chain, inner) != chain.end())
                continue;
            for (const DrawingPoint& copy : copyOffsets(e)) {
                if (out.size() >= kBlockOutlineLimit || visits > kBlockVisitLimit)
                    break;
                // The inner Placement carries the inner base and this reference's copy offset, and
                // composing it with place puts it in the outer reference's terms.
                addBlockSegments(
                    drawing, *inner, place.after(Placement(e, inner->base, copy)), depth + 1, chain, out, visits);
            }
            continue;
        }
        // Only lines and polylines give segments, and other kinds add nothing here.
        if (e.kind != DrawingEntityKind::Line && e.kind != DrawingEntityKind::Polyline)
            continue;
        for (std::size_t k = 1; k < e.points.size() && out.size() < kBlockOutlineLimit; ++k)
            out.emplace_back(place(e.points[k - 1]), place(e.points[k]));
        // The closing segment needs more than two points, so a closed two-point line is not drawn
        // back over itself.
        if (e.closed && e.points.size() > 2 && out.size() < kBlockOutlineLimit)
            out.emplace_back(place(e.points.back()), place(e.points.front()));
    }
    chain.pop_back();
}

} // namespace

std::vector<DrawingPoint> arcPolyline(const DrawingArc& arc)
{
    // Steps of at most this many degrees.
    constexpr double kStepDegrees = 10.0;
    // The sweep is end minus start reduced into (0, 360], so equal ends go all the way round.
    // Example: start 350, end 10: fmod gives −340, plus 360 gives 20, which is two steps and three
    // points.
    double sweep = 360.0;
    if (!arc.circle) {
        sweep = std::fmod(arc.endDegrees - arc.startDegrees, 360.0);
        if (!(sweep > 0.0))
            sweep += 360.0;
    }
    const DxfOcs ocs(arc.normal);
    // At least one step, even for a tiny sweep.
    const int steps = std::max(1, static_cast<int>(std::ceil(sweep / kStepDegrees)));
    // A circle's last point would repeat its first: its polyline is closed instead.
    const int points = arc.circle ? steps : steps + 1;
    std::vector<DrawingPoint> line;
    line.reserve(static_cast<std::size_t>(points));
    for (int k = 0; k < points; ++k) {
        // Angles are in file degrees and converted by dxfangle; the centre and points lie in the
        // arc's OCS and are taken to world.
        const double a = dxfangle::fromFileDegrees(arc.startDegrees + sweep * k / steps);
        line.push_back(ocs.toWorld(
            { arc.centre.x + arc.radius * std::cos(a), arc.centre.y + arc.radius * std::sin(a), arc.centre.z }));
    }
    return line;
}

// Starts from the same state that clear leaves.
CadDrawing::CadDrawing() { clear(); }

void CadDrawing::clear()
{
    // After clear, layer "0" is at index 0 and current, and it is the only layer.
    m_layers = { DrawingLayer { "0", 7 } };
    m_entities.clear();
    m_blocks.clear();
    m_current = 0;
    m_color = 256;
    // clear resets modified to false, while adding, erasing and addLayer set it; m_lastId is not
    // reset, so ids keep growing across clears.
    modified = false;
    notKept.clear();
    linetypes.clear();
    textStyles.clear();
    codePage.clear();
    version.clear();
}

// Linear search for an exact name; −1 when there is none.
int CadDrawing::findLayer(const std::string& name) const
{
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// A duplicate name returns the existing index and leaves modified as it was; a new layer gets
// colour 7.
int CadDrawing::addLayer(const std::string& name)
{
    if (const int found = findLayer(name); found >= 0)
        return found;
    m_layers.push_back({ name, 7 });
    modified = true;
    return static_cast<int>(m_layers.size()) - 1;
}

// An index out of range or a colour outside 1..255 is ignored without a signal, and modified is
// not set.
void CadDrawing::setLayerColor(int index, int color)
{
    if (index >= 0 && index < static_cast<int>(m_layers.size()) && color >= 1 && color <= 255)
        m_layers[static_cast<std::size_t>(index)].color = color;
}

void CadDrawing::defineLayer(const DrawingLayer& layer)
{
    // Takes every field of layer, but a colour outside 1..255 keeps the earlier colour, which is 7
    // for a layer just added.
    const auto index = static_cast<std::size_t>(addLayer(layer.name));
    const int color = m_layers[index].color;
    m_layers[index] = layer;
    if (layer.color < 1 || layer.color > 255)
        m_layers[index].color = color;
}

void CadDrawing::setCurrentLayer(int index)
{
    // An invalid index leaves the current layer unchanged.
    if (index >= 0 && index < static_cast<int>(m_layers.size()))
        m_current = index;
}

std::int64_t CadDrawing::add(DrawingEntity entity)
{
    // The current layer and colour replace the entity's own; addAsIs keeps them.
    entity.layer = currentLayer();
    entity.color = m_color;
    return addAsIs(std::move(entity));
}

std::int64_t CadDrawing::addAsIs(DrawingEntity entity)
{
    // An unknown layer is created with colour 7 rather than rejected, without going through
    // addLayer.
    if (findLayer(entity.layer) < 0)
        m_layers.push_back({ entity.layer, 7 });
    // Ids are never reused, even after erase, which keeps the ascending order that find relies on.
    entity.id = ++m_lastId;
    m_entities.push_back(std::move(entity));
    modified = true;
    return m_lastId;
}

// Ids grow with every entity added and erasing keeps the order, so the
// entities stand sorted by id: a binary search finds one.
DrawingEntity* CadDrawing::find(std::int64_t id)
{
    // Calls the const overload and removes the constness it added, since this object itself is not
    // const.
    return const_cast<DrawingEntity*>(std::as_const(*this).find(id));
}

const DrawingEntity* CadDrawing::find(std::int64_t id) const
{
    // lower_bound finds the first entity whose id is not below the wanted one; any other id there
    // means none matches.
    const auto it = std::lower_bound(
        m_entities.begin(), m_entities.end(), id, [](const DrawingEntity& e, std::int64_t wanted) { return e.id < wanted; });
    return it == m_entities.end() || it->id != id ? nullptr : &*it;
}

// The most recently added entity still present, since add always appends.
const DrawingEntity* CadDrawing::last() const { return m_entities.empty() ? nullptr : &m_entities.back(); }

bool CadDrawing::erase(std::int64_t id)
{
    const DrawingEntity* found = std::as_const(*this).find(id);
    if (!found)
        return false;
    // Turns the pointer into an index; erasing shifts the later entities, so pointers to them no
    // longer hold.
    m_entities.erase(m_entities.begin() + (found - m_entities.data()));
    modified = true;
    return true;
}

void CadDrawing::defineBlock(DrawingBlockDefinition definition)
{
    // The name is copied before the move. try_emplace keeps the first definition of a name and
    // ignores later ones.
    const std::string name = definition.name;
    m_blocks.try_emplace(name, std::move(definition));
}

const DrawingBlockDefinition* CadDrawing::findBlockDefinition(const std::string& name) const
{
    const auto it = m_blocks.find(name);
    return it == m_blocks.end() ? nullptr : &it->second;
}

// Gives the same single name whatever block name is passed.
std::vector<std::string> CadDrawing::promptedAttributes(const std::string&) { return { "SVITIDLO" }; }

std::vector<DrawingAttribute> CadDrawing::blockAttributes(const DrawingEntity& block)
{
    std::vector<DrawingAttribute> out { DrawingAttribute { "SVITIDLO", {}, 0.0, 1.0, true },
        DrawingAttribute { "POPIS", {}, 0.0, 1.0, false } };
    // Each attribute is 2·scale x high, stands 6·scale x along the reference's turned x axis and
    // lies 1.5 heights below the one before. It is placed in the OCS and then taken to world.
    // Example: scale 1, rotation 0: the first is at (6,0) and the second at (6,−3) from the
    // insertion point.
    const DxfOcs ocs(block.normal);
    const DrawingPoint at = ocs.fromWorld(block.points.empty() ? DrawingPoint {} : block.points.front());
    const double c = std::cos(block.rotation);
    const double s = std::sin(block.rotation);
    for (std::size_t i = 0; i < out.size(); ++i) {
        DrawingAttribute& a = out[i];
        a.height = 2.0 * block.scale[0];
        const double u = (kSymbolHalf + 1.0) * block.scale[0];
        const double v = -static_cast<double>(i) * a.height * 1.5;
        a.point = ocs.toWorld({ at.x + u * c - v * s, at.y + u * s + v * c, at.z });
        a.rotation = block.rotation;
        a.normal = block.normal;
    }
    return out;
}

namespace {

DrawingPoint turned(const DrawingPoint& v, const DrawingPoint& axis, double angle)
{
    // Rodrigues' rotation of a vector about a unit axis.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Needs a unit axis: v·cos + (axis×v)·sin + axis·(axis·v)·(1−cos).
    const double dot = axis.x * v.x + axis.y * v.y + axis.z * v.z;
    const DrawingPoint cross { axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z, axis.x * v.y - axis.y * v.x };
    return { v.x * c + cross.x * s + axis.x * dot * (1 - c), v.y * c + cross.y * s + axis.y * dot * (1 - c),
        v.z * c + cross.z * s + axis.z * dot * (1 - c) };
}

// The turn of turnEntity's arguments: about the vertical, a point keeps its height exactly.
class Turn {
public:
    Turn(const DrawingPoint& origin, const DrawingPoint& axis, double angle)
        : m_origin(origin)
        , m_axis(axis)
        , m_angle(angle)
        , m_plan(axis.x == 0.0 && axis.y == 0.0 && axis.z == 1.0)
    {
    }
    [[nodiscard]] DrawingPoint point(const DrawingPoint& p) const
    {
        // In plan mode z stays out of the turn and is put back as it was, with no rounding through
        // cos and sin.
        const DrawingPoint v = vector({ p.x - m_origin.x, p.y - m_origin.y, m_plan ? 0.0 : p.z - m_origin.z });
        return { m_origin.x + v.x, m_origin.y + v.y, m_plan ? p.z : m_origin.z + v.z };
    }
    [[nodiscard]] DrawingPoint vector(const DrawingPoint& v) const
    {
        if (!m_plan)
            return turned(v, m_axis, m_angle);
        const double c = std::cos(m_angle);
        const double s = std::sin(m_angle);
        return { v.x * c - v.y * s, v.x * s + v.y * c, v.z };
    }
    /** Turns the plane of a normal and an angle in it; the angle stays as it is on a plane turned about its normal. */
    void plane(DrawingPoint& normal, double& angle) const
    {
        // For a plan turn of a world-normal plane the angle simply adds. Otherwise the angle's
        // direction goes to world, turns with the normal and is read back in the new normal's OCS
        // by atan2, giving (−π, π].
        if (m_plan && DxfOcs(normal).isWorld()) {
            angle += m_angle;
            return;
        }
        const DxfOcs before(normal);
        const DrawingPoint direction = vector(before.toWorld({ std::cos(angle), std::sin(angle), 0.0 }));
        normal = vector(normal);
        const DrawingPoint local = DxfOcs(normal).fromWorld(direction);
        angle = std::atan2(local.y, local.x);
    }

private:
    DrawingPoint m_origin;
    DrawingPoint m_axis;
    double m_angle;
    bool m_plan;
};

double degreesWithinTurn(double degrees)
{
    // Maps into [0, 360): −30 gives 330 and 725 gives 5.
    const double kept = std::fmod(degrees, 360.0);
    return kept < 0.0 ? kept + 360.0 : kept;
}

} // namespace

// The in-plane angle as seen from above. When that direction is nearly vertical, with horizontal
// length at most 1e-9, the angle comes back unchanged.
double planAngle(const DrawingPoint& normal, double angle)
{
    const DxfOcs ocs(normal);
    if (ocs.isWorld())
        return angle;
    const DrawingPoint d = ocs.toWorld({ std::cos(angle), std::sin(angle), 0.0 });
    return std::hypot(d.x, d.y) > 1e-9 ? std::atan2(d.y, d.x) : angle;
}

void turnEntity(DrawingEntity& e, const DrawingPoint& origin, const DrawingPoint& axis, double angle)
{
    const Turn turn(origin, axis, angle);
    // An arc still drawn from what it was read as turns as an arc; one whose points went their own way does not.
    const bool arc = e.arc && arcPolyline(*e.arc) == e.points;
    const bool shape = e.shape && shapePolyline(*e.shape, e.closed) == e.points;
    for (DrawingPoint& p : e.points)
        p = turn.point(p);
    // A shape turns with its plane; its bulges and widths stay as they are.
    if (shape) {
        for (DrawingVertex& v : e.shape->vertices)
            v.point = turn.point(v.point);
        e.shape->normal = turn.vector(e.shape->normal);
        e.points = shapePolyline(*e.shape, e.closed);
    }
    if (arc) {
        DrawingArc& a = *e.arc;
        // The centre goes to world under the old normal, turns, and goes back into the OCS of the
        // turned normal.
        const DrawingPoint centre = turn.point(DxfOcs(a.normal).toWorld(a.centre));
        double start = dxfangle::fromFileDegrees(a.startDegrees);
        turn.plane(a.normal, start);
        a.centre = DxfOcs(a.normal).fromWorld(centre);
        // A circle has no angles to turn: it goes on from 0 to 360 degrees.
        if (!a.circle) {
            // The sweep is taken from the old file degrees before start changes, so the arc keeps
            // its span, and both ends are then reduced to [0, 360).
            const double sweep = a.endDegrees - a.startDegrees;
            a.startDegrees = degreesWithinTurn(dxfangle::fileDegrees(start));
            a.endDegrees = degreesWithinTurn(a.startDegrees + sweep);
        }
        e.points = arcPolyline(a);
    }
    for (DrawingAttribute& a : e.attributes) {
        a.point = turn.point(a.point);
        if (a.aligned)
            a.aligned = turn.point(*a.aligned);
        turn.plane(a.normal, a.rotation);
    }
    // Blocks and texts turn the normal together with their rotation; other kinds turn only the
    // normal, and an arc's normal was already turned by plane.
    if (e.kind == DrawingEntityKind::Block || e.kind == DrawingEntityKind::Text) {
        turn.plane(e.normal, e.rotation);
    } else if (!arc) {
        e.normal = turn.vector(e.normal);
    }
}

std::optional<std::pair<DrawingPoint, DrawingPoint>> CadDrawing::extents() const
{
    std::optional<std::pair<DrawingPoint, DrawingPoint>> box;
    // Only x and y are widened; the box keeps the z of the first point it saw.
    const auto widen = [&box](const DrawingPoint& p) {
        if (!box) {
            box = std::pair { p, p };
            return;
        }
        box->first.x = std::min(box->first.x, p.x);
        box->first.y = std::min(box->first.y, p.y);
        box->second.x = std::max(box->second.x, p.x);
        box->second.y = std::max(box->second.y, p.y);
    };
    for (const DrawingEntity& e : m_entities) {
        if (e.kind == DrawingEntityKind::Block) {
            for (const auto& [a, b] : blockOutline(*this, e)) {
                widen(a);
                widen(b);
            }
            // An attribute shown, whichever way it runs from its point: 0.9 of its height per letter.
            for (const DrawingAttribute& a : e.attributes) {
                if (a.invisible || a.text.empty())
                    continue;
                const DrawingPoint p = a.aligned.value_or(a.point);
                // The direction of the text is not used, so a square of reach in every direction
                // covers it. Example: height 2 and text "AB" give 2·(1.8+1) = 5.6.
                const double reach = a.height * (0.9 * static_cast<double>(a.text.size()) + 1.0);
                widen({ p.x - reach, p.y - reach, p.z });
                widen({ p.x + reach, p.y + reach, p.z });
            }
        } else if (e.kind == DrawingEntityKind::Text) {
            // A rough box: 0.9 of the height per letter, paragraph lines 5/3 of it apart,
            // placed against the point by the attachment or justification.
            const DrawingPoint p = e.points.front();
            const double rotation = planAngle(e.normal, e.rotation);
            std::size_t letters = 0;
            std::size_t lines = 1;
            // Finds the longest line in bytes and the count of lines split at newlines.
            for (std::size_t start = 0;;) {
                const std::size_t end = e.text.find('\n', start);
                letters = std::max(letters, (end == std::string::npos ? e.text.size() : end) - start);
                if (end == std::string::npos)
                    break;
                start = end + 1;
                ++lines;
            }
            const double width = e.height * 0.9 * static_cast<double>(letters);
            const double depth = e.height * (1.0 + 5.0 / 3.0 * static_cast<double>(lines - 1));
            double left = 0.0;
            double top = e.height;
            // Attachments 1..9 read as three columns by three rows: column 0, 1 or 2 shifts left
            // by 0, half or all of the width, and each row moves the top by half the depth.
            // Example: 5 gives left −width/2 and top depth/2. The default top of one height puts
            // the box above the point.
            if (e.attachment >= 1 && e.attachment <= 9) {
                const int column = (e.attachment - 1) % 3;
                const int row = (e.attachment - 1) / 3;
                left = -width * column / 2.0;
                top = depth * row / 2.0;
            } else if (e.justification == TextJustification::TopLeft) {
                top = 0.0;
            } else if (e.justification == TextJustification::Middle) {
                left = -width / 2.0;
                top = e.height / 2.0;
            }
            // The four corners, turned about the point by the plan angle.
            for (const double u : { left, left + width })
                for (const double v : { top, top - depth })
                    widen({ p.x + u * std::cos(rotation) - v * std::sin(rotation),
                        p.y + u * std::sin(rotation) + v * std::cos(rotation), p.z });
        } else {
            for (const DrawingPoint& p : e.points)
                widen(p);
        }
    }
    return box;
}

std::vector<std::pair<DrawingPoint, DrawingPoint>> blockSymbol(const DrawingEntity& block)
{
    // A 10-unit square with both diagonals, six segments, scaled by x and y scale, turned in the
    // x-y plane and kept at the insertion point's height.
    const DrawingPoint at = block.points.empty() ? DrawingPoint {} : block.points.front();
    const double c = std::cos(block.rotation);
    const double s = std::sin(block.rotation);
    const auto place = [&](double u, double v) {
        const double x = u * block.scale[0];
        const double y = v * block.scale[1];
        return DrawingPoint { at.x + x * c - y * s, at.y + x * s + y * c, at.z };
    };
    const DrawingPoint a = place(-kSymbolHalf, -kSymbolHalf);
    const DrawingPoint b = place(kSymbolHalf, -kSymbolHalf);
    const DrawingPoint d = place(kSymbolHalf, kSymbolHalf);
    const DrawingPoint e = place(-kSymbolHalf, kSymbolHalf);
    return { { a, b }, { b, d }, { d, e }, { e, a }, { a, d }, { b, e } };
}

std::vector<std::pair<DrawingPoint, DrawingPoint>> blockOutline(const CadDrawing& drawing, const DrawingEntity& block)
{
    // visits is shared by all copies and chain starts empty for each, so the visit limit covers
    // the whole array.
    const DrawingBlockDefinition* definition = drawing.findBlockDefinition(block.blockName);
    Segments out;
    const std::vector<DrawingPoint> copies = copyOffsets(block);
    if (definition) {
        std::vector<const DrawingBlockDefinition*> chain;
        std::size_t visits = 0;
        for (const DrawingPoint& copy : copies) {
            if (out.size() >= kBlockOutlineLimit || visits > kBlockVisitLimit)
                break;
            addBlockSegments(drawing, *definition, Placement(block, definition->base, copy), 0, chain, out, visits);
        }
    }
    // With no definition, or one that gave no segments, the symbol is drawn instead.
    if (!out.empty())
        return out;
    // The symbol at each copy.
    const Segments symbol = blockSymbol(block);
    for (const DrawingPoint& copy : copies) {
        // Stops before a copy would pass the limit, so no symbol is drawn in part.
        if (out.size() + symbol.size() > kBlockOutlineLimit)
            break;
        for (const auto& [a, b] : symbol)
            out.emplace_back(DrawingPoint { a.x + copy.x, a.y + copy.y, a.z + copy.z },
                DrawingPoint { b.x + copy.x, b.y + copy.y, b.z + copy.z });
    }
    return out;
}

} // namespace kzev
