/*
 * Adapts the drawing to a CAD automation interface. DrawingApplication gives out a new
 * DrawingDocument on each activeDocument call, and both work through the same DrawingParts: the
 * drawing, the command processor and the host window. A document adds, turns and queries entities,
 * and reaches block attributes and selection sets through object ids taken from number ranges of
 * their own. An edit marks the drawing modified and asks the host to redraw. Selection sets belong
 * to one document object, so a later activeDocument call does not see them.
 */
#include "cad/drawing/DrawingAutomation.h"

#include <cmath>
#include <map>

namespace kzev {

namespace {

// Attributes are named by their block and place; sets by a number of their own.
constexpr std::int64_t kAttributeBase = 1'000'000'000'000;
// An attribute's id is kAttributeBase + entity id × 1000 + its index. For example, attribute 2 of
// entity 7 is 1'000'000'007'002. Only the first 1000 attributes of a reference get ids, and an
// entity id must stay below 1'000'000'000 so its attribute ids stay below kSetBase.
constexpr std::int64_t kAttributesPerBlock = 1'000;
// The document's own selection set is kSetBase itself; every other set is kSetBase plus a running
// number from 1.
constexpr std::int64_t kSetBase = 2'000'000'000'000;

// Errors use code 1; a cancel by the user is thrown with code 0 instead.
CadServerError serverError(const std::string& text) { return CadServerError(1, kCadException, text); }

// Takes a three-coordinate point first, then falls back to a two-coordinate one with z set to 0;
// anything else throws.
DrawingPoint pointOf(const CadVariant& value)
{
    double p[3] {};
    if (VariantToPoint3d(p, value) != kCadOk) {
        double q[2] {};
        if (VariantToPoint2d(q, value) != kCadOk)
            throw serverError("Neplatný bod");
        return { q[0], q[1], 0.0 };
    }
    return { p[0], p[1], p[2] };
}

CadVariant variantOf(const DrawingPoint& p)
{
    CadVariant out;
    (void)CreatePointSafeArray(out, p.x, p.y, p.z);
    return out;
}

class DrawingDocument final : public ICadDocument {
public:
    explicit DrawingDocument(DrawingParts parts)
        : m_parts(parts)
    {
    }

    std::string name() override { return m_parts.drawing.fileName; }
    void sendCommand(const std::string& line) override { m_parts.processor.type(line); }
    std::int16_t systemVariable(const std::string& name) override
    {
        if (name != "CMDACTIVE" && name != "cmdactive")
            return 0;
        // A poll that finds a command waiting lets the user go on with it.
        if (m_parts.processor.busy())
            m_parts.host.workBriefly();
        // Checks busy again after the host has worked, since the waiting command may have finished
        // meanwhile.
        return m_parts.processor.busy() ? 1 : 0;
    }

    std::int32_t layerCount() override { return static_cast<std::int32_t>(m_parts.drawing.layers().size()); }
    std::string layerName(std::int32_t index) override
    {
        if (index < 0 || index >= layerCount())
            throw serverError("Hladina " + std::to_string(index) + " neexistuje");
        return m_parts.drawing.layers()[static_cast<std::size_t>(index)].name;
    }
    // A name the drawing already has returns that layer's index instead of adding a duplicate.
    std::int32_t addLayer(const std::string& name) override { return m_parts.drawing.addLayer(name); }
    void setCurrentLayer(std::int32_t index) override
    {
        if (index < 0 || index >= layerCount())
            throw serverError("Hladina " + std::to_string(index) + " neexistuje");
        m_parts.drawing.setCurrentLayer(index);
    }

    CadObjectId insertBlock(const CadVariant& point, const std::string& blockName, double scaleX, double scaleY,
        double scaleZ, double rotation) override
    {
        // Reduces a path to a bare block name. For example, "lib\SVITIDLO.dwg" becomes "SVITIDLO".
        // Only ".dwg" or ".DWG" is cut, and only when something is left after it.
        std::string name = blockName;
        if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
            name.erase(0, slash + 1);
        if (name.size() > 4 && (name.ends_with(".dwg") || name.ends_with(".DWG")))
            name.resize(name.size() - 4);
        if (name.empty())
            throw serverError("Blok bez jména");
        DrawingEntity block;
        block.kind = DrawingEntityKind::Block;
        block.blockName = name;
        block.points = { pointOf(point) };
        block.scale[0] = scaleX;
        block.scale[1] = scaleY;
        block.scale[2] = scaleZ;
        block.rotation = rotation;
        // The attributes are laid out before the entity is added, from the point, scale and
        // rotation just set.
        block.attributes = CadDrawing::blockAttributes(block);
        // added places the block on the current layer in the current colour, marks the drawing
        // modified and redraws.
        return added(std::move(block));
    }
    CadObjectId addLine(const CadVariant& start, const CadVariant& end) override
    {
        DrawingEntity line;
        line.kind = DrawingEntityKind::Line;
        line.points = { pointOf(start), pointOf(end) };
        return added(std::move(line));
    }
    CadObjectId addText(const std::string& text, const CadVariant& point, double height) override
    {
        DrawingEntity entity;
        entity.kind = DrawingEntityKind::Text;
        entity.points = { pointOf(point) };
        entity.text = text;
        entity.height = height;
        return added(std::move(entity));
    }

    void rotate(CadObjectId object, const CadVariant& basePoint, double angle) override
    {
        // Turns about the vertical axis through the base point, as a plan rotation.
        turnEntity(entity(object), pointOf(basePoint), { 0.0, 0.0, 1.0 }, angle);
        touched();
    }
    void rotate3d(CadObjectId object, const CadVariant& axisStart, const CadVariant& axisEnd, double angle) override
    {
        DrawingEntity& e = entity(object);
        const DrawingPoint a = pointOf(axisStart);
        const DrawingPoint b = pointOf(axisEnd);
        // The axis is made a unit vector for turnEntity. For example, (0,0,0) to (0,0,2) gives
        // (0,0,1); a zero-length axis is refused.
        const double length = std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
        if (length <= 0.0)
            throw serverError("Osa otočení nemá délku");
        turnEntity(e, a, { (b.x - a.x) / length, (b.y - a.y) / length, (b.z - a.z) / length }, angle);
        touched();
    }
    std::string objectName(CadObjectId object) override
    {
        switch (entity(object).kind) {
        case DrawingEntityKind::Block: return "AcDbBlockReference";
        case DrawingEntityKind::Line: return "AcDbLine";
        case DrawingEntityKind::Polyline: {
            const DrawingEntity& e = entity(object);
            // One read as an arc or circle is one while it is still drawn from it.
            if (e.arc && arcPolyline(*e.arc) == e.points)
                return e.arc->circle ? "AcDbCircle" : "AcDbArc";
            return "AcDbPolyline";
        }
        case DrawingEntityKind::Text: return "AcDbText";
        }
        // Reached only for a kind value outside the enumeration.
        return {};
    }
    bool hasAttributes(CadObjectId blockReference) override { return !entity(blockReference).attributes.empty(); }
    std::vector<CadObjectId> attributes(CadObjectId blockReference) override
    {
        const DrawingEntity& e = entity(blockReference);
        std::vector<CadObjectId> out;
        // Ids are made on each call from the reference's id and the attribute's place, so they
        // change if the attributes are reordered.
        for (std::size_t i = 0; i < e.attributes.size() && i < static_cast<std::size_t>(kAttributesPerBlock); ++i)
            out.push_back(kAttributeBase + e.id * kAttributesPerBlock + static_cast<CadObjectId>(i));
        return out;
    }
    CadVariant insertionPoint(CadObjectId blockReference) override
    {
        return variantOf(entity(blockReference).points.front());
    }
    double rotation(CadObjectId blockReference) override { return entity(blockReference).rotation; }
    CadVariant normal(CadObjectId blockReference) override { return variantOf(entity(blockReference).normal); }
    CadVariant vertex(CadObjectId object, std::int32_t index) override
    {
        const DrawingEntity& e = entity(object);
        if (index < 0 || index >= static_cast<std::int32_t>(e.points.size()))
            throw serverError("Vrchol " + std::to_string(index) + " neexistuje");
        const DrawingPoint& p = e.points[static_cast<std::size_t>(index)];
        // Only x and y are returned, as a two-element array.
        return CadVariant::doubles({ p.x, p.y });
    }

    std::string attributeTag(CadObjectId attribute) override { return attributeOf(attribute).tag; }
    std::string attributeText(CadObjectId attribute) override { return attributeOf(attribute).text; }
    void setAttributeText(CadObjectId attribute, const std::string& text) override
    {
        attributeOf(attribute).text = text;
        // Only a text change marks the drawing modified; height and scale changes do not, and
        // redrawing waits for update.
        m_parts.drawing.modified = true;
    }
    void setAttributeHeight(CadObjectId attribute, double height) override { attributeOf(attribute).height = height; }
    void setAttributeScaleFactor(CadObjectId attribute, double factor) override
    {
        attributeOf(attribute).scaleFactor = factor;
    }
    void update(CadObjectId) override { m_parts.host.drawingChanged(); }

    CadVariant getPoint(const CadVariant& basePoint, const std::string& prompt) override
    {
        std::optional<DrawingPoint> base;
        // An omitted or empty base point means the host picks without a base.
        if (!basePoint.isOmitted() && basePoint.type != kVtEmpty)
            base = pointOf(basePoint);
        const auto picked = m_parts.host.pickPoint(prompt, base);
        if (!picked)
            throw CadServerError(0, kCadException, "Zrušeno uživatelem");
        return variantOf(*picked);
    }
    double getDistance(const CadVariant& basePoint, const std::string& prompt) override
    {
        std::optional<DrawingPoint> base;
        if (!basePoint.isOmitted() && basePoint.type != kVtEmpty)
            base = pointOf(basePoint);
        // With no base given, the first pick becomes the base, so the user picks two points.
        if (!base) {
            base = m_parts.host.pickPoint(prompt, std::nullopt);
            if (!base)
                throw CadServerError(0, kCadException, "Zrušeno uživatelem");
        }
        const auto second = m_parts.host.pickPoint(prompt, base);
        if (!second)
            throw CadServerError(0, kCadException, "Zrušeno uživatelem");
        // The distance is measured in space. For example, from (0,0,0) to (3,4,0) it is 5.
        return std::hypot(second->x - base->x, second->y - base->y, second->z - base->z);
    }

    CadObjectId addSelectionSet(const std::string&) override { return newSet(); }
    CadObjectId addSelectionSetClone(const std::string&) override { return newSet(); }
    CadObjectId documentSelectionSet() override
    {
        // try_emplace leaves the members of an existing document set in place.
        m_sets.try_emplace(kSetBase);
        return kSetBase;
    }
    void select(CadObjectId set, std::int32_t mode, const CadVariant& first, const CadVariant& second,
        const CadVariant&, const CadVariant&) override
    {
        auto& members = setOf(set);
        // Members are appended, so selecting the same entity twice lists it twice.
        if (mode == kCadSelectLast) {
            if (const DrawingEntity* last = m_parts.drawing.last())
                members.push_back(last->id);
        } else if (mode == kCadSelectCrossing || mode == kCadSelectCrossingIcad) {
            // Both crossing modes select the same way, using the two corner points; the two
            // further point arguments are not read.
            for (const std::int64_t id : crossingSelection(m_parts.drawing, pointOf(first), pointOf(second)))
                members.push_back(id);
        } else {
            throw serverError("Způsob výběru " + std::to_string(mode) + " výkres nezná");
        }
    }
    std::int32_t selectionCount(CadObjectId set) override { return static_cast<std::int32_t>(setOf(set).size()); }
    CadObjectId selectionItem(CadObjectId set, std::int32_t index) override
    {
        const auto& members = setOf(set);
        if (index < 0 || index >= static_cast<std::int32_t>(members.size()))
            throw serverError("Výběr nemá člen " + std::to_string(index));
        return members[static_cast<std::size_t>(index)];
    }
    void clearSelectionSet(CadObjectId set) override { setOf(set).clear(); }
    // Erasing an unknown set id does nothing and does not throw.
    void deleteSelectionSet(CadObjectId set) override { m_sets.erase(set); }

private:
    CadObjectId added(DrawingEntity entity)
    {
        const CadObjectId id = m_parts.drawing.add(std::move(entity));
        touched();
        return id;
    }
    void touched()
    {
        // Both flags are needed: modified for saving, drawingChanged for the window.
        m_parts.drawing.modified = true;
        m_parts.host.drawingChanged();
    }
    DrawingEntity& entity(CadObjectId object)
    {
        DrawingEntity* e = m_parts.drawing.find(object);
        if (!e)
            throw serverError("Objekt " + std::to_string(object) + " ve výkresu není");
        return *e;
    }
    DrawingAttribute& attributeOf(CadObjectId attribute)
    {
        // Undoes the id scheme. For example, 1'000'000'007'002 gives local 7002, entity 7 and
        // index 2. Ids below kAttributeBase or at or above kSetBase are refused.
        const CadObjectId local = attribute - kAttributeBase;
        if (local < 0 || attribute >= kSetBase)
            throw serverError("Neznámý atribut");
        DrawingEntity& e = entity(local / kAttributesPerBlock);
        const auto index = static_cast<std::size_t>(local % kAttributesPerBlock);
        if (index >= e.attributes.size())
            throw serverError("Neznámý atribut");
        return e.attributes[index];
    }
    CadObjectId newSet()
    {
        // Pre-increment makes the first set kSetBase + 1, so it never collides with the document
        // set at kSetBase.
        const CadObjectId id = kSetBase + static_cast<CadObjectId>(++m_lastSet);
        // operator[] creates the empty member list under the new id.
        m_sets[id];
        return id;
    }
    std::vector<std::int64_t>& setOf(CadObjectId set)
    {
        const auto found = m_sets.find(set);
        if (found == m_sets.end())
            throw serverError("Neznámý výběr");
        return found->second;
    }

    DrawingParts m_parts;
    std::map<CadObjectId, std::vector<std::int64_t>> m_sets;
    int m_lastSet = 0;
};

class DrawingApplication final : public ICadApplication {
public:
    explicit DrawingApplication(DrawingParts parts)
        : m_parts(parts)
    {
    }
    void setVisible(bool visible) override
    {
        // Hiding is not supported; false leaves the window as it is.
        if (visible)
            m_parts.host.showWindow();
    }
    // Each call makes a fresh document with no selection sets.
    std::unique_ptr<ICadDocument> activeDocument() override { return std::make_unique<DrawingDocument>(m_parts); }
    void sendCommand(const std::string& line) override { m_parts.processor.type(line); }
    void openDrawing(const std::filesystem::path& path) override
    {
        std::string error;
        // The host fills error with the reason the drawing could not be opened.
        if (!m_parts.host.openDrawing(path, error))
            throw serverError(error);
    }
    void quit() override { m_parts.host.closeWindow(); }

private:
    DrawingParts m_parts;
};

} // namespace

// The application is built from the parts, which every document it gives out shares.
std::unique_ptr<ICadApplication> makeDrawingApplication(DrawingParts parts)
{
    return std::make_unique<DrawingApplication>(parts);
}

} // namespace kzev
