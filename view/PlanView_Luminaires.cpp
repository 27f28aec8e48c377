// The luminaire layers of the plan: symbols, labels, coordinates, intensity
// wire-frames and optical axes.

#include "view/PlanView.h"

#include "model/CKzevDoc.h"
#include "platform/AngleConstants.h"
#include "model/CLuminaire.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "view/LuminaireBody.h"
#include "view/StrokeBatch.h"
#include "view/gl/GLCamera.h"

#include <array>
#include <cmath>
#include <vector>

namespace kzev {

namespace {

// The luminaire's catalogue number that marks the kind drawn with an extra mark on its face.
constexpr std::int32_t kMarkedLuminaireType = 13;

// The code compared with kMarkedLuminaireType is the luminaire's lamp subgroup, not its shape or
// any other field.
std::int32_t luminaireTypeCode(const CLuminaire& luminaire)
{
    return luminaire.m_lampSubgroup;
}

// Shape 1 is a round body: its width is missing, so the length gives the diameter.
bool isRound(const CLuminaire& luminaire)
{
    return luminaire.m_shape == 1;
}

// Numbers are one-based. All luminaires of a regular system share the label k+1, while a
// non-regular system labels each luminaire k+1:j+1, e.g. the third luminaire of the second system
// reads 2:3.
std::string luminaireLabel(const CLampSystem& system, std::size_t k, std::size_t j)
{
    if (system.m_nonRegular == 1)
        return formatC("%ld:%ld", static_cast<long>(k + 1), static_cast<long>(j + 1));
    return formatC("%ld", static_cast<long>(k + 1));
}

} // namespace

// Each lamp system first picks its source and pen slot. While a system is being edited, the edited
// copy stands in for the system at the drawing selection's index and takes slot 1. Otherwise the
// system at the tree selection's index takes slot 1, and every other system takes slot 0.
void PlanView::DrawLuminaires(IDrawSurface& surface, int drawSwitchedOff, int mode) const
{
    const CRoom* current = room();
    const CViewSettings* settings = viewSettings();
    // Without a room, settings or the luminaire catalogue, nothing is drawn.
    if (!current || !settings || !m_luminaires)
        return;
    // The unit only picks the coordinate format below. With no document it counts as 1, which is
    // the branch that multiplies by 1000.
    const std::int32_t unit = m_document ? m_document->m_unitMm : 1;
    // The outlines of one pen go to the surface together, luminaire after luminaire, until a text or a
    // wire-frame is drawn over them.
    StrokeBatch strokes(surface, m_pageOutput);
    for (std::size_t k = 0; k < current->m_lampSystems.size(); ++k) {
        const int index = static_cast<int>(k);
        CLampSystem* source = const_cast<CLampSystem*>(&current->m_lampSystems[k]);
        int slot = 0;
        if (m_editedLampSystem) {
            if (index == m_drawingSelection.lampSystem) {
                source = m_editedLampSystem;
                slot = 1;
            }
        } else if (index == m_treeSelection.lampSystem) {
            slot = 1;
        }
        CLampSystem& system = *source;
        // A switched-off system is skipped whole, even when drawSwitchedOff is 1, because that
        // flag only brings back single switched-off entries.
        if (system.m_switchedOff == 1)
            continue;
        const CLuminaire* luminaire = m_luminaires->luminaire(system);
        // A system whose luminaire the catalogue cannot resolve draws nothing at all, not even its
        // labels.
        if (!luminaire)
            continue;
        const std::string typeText = m_luminaires->typeText(system);
        // In a non-regular system that is being edited and is also the tree's selection, only the
        // luminaire at m_selectedLuminaire keeps slot 1, and its neighbours fall back to slot 0.
        const bool pickOne = system.m_nonRegular == 1 && source == m_editedLampSystem
            && index == m_treeSelection.lampSystem;
        for (std::size_t j = 0; j < system.m_luminaires.size(); ++j) {
            const COneLampSystem& entry = system.m_luminaires[j];
            int entrySlot = slot;
            if (pickOne)
                entrySlot = static_cast<int>(j) == system.m_selectedLuminaire ? 1 : 0;
            Pen pen = scaled(slotPen(entrySlot));
            // An entry counts as off when it is switched off or when its factor for the mode is at
            // most 0.001. A negative mode is read as mode 0. Off entries are skipped unless
            // drawSwitchedOff is 1, in which case they are drawn in the switched-off pen.
            if (entry.m_switchedOff == 1 || entry.ModeFactor(static_cast<std::size_t>(std::max(mode, 0))) <= 0.001) {
                if (drawSwitchedOff != 1)
                    continue;
                pen = scaled(PlanPens::kSwitchedOff);
            }
            const CVector& p = entry.m_position;
            DrawLuminaireOutline(strokes, entry, *luminaire, p, pen);
            strokes.use(pen);

            const bool labels = settings->m_lampSystemLabels == 1;
            const bool type = settings->m_luminaireType == 1;
            const bool coordinates = settings->m_luminaireCoordinates == 1 && system.m_nonRegular == 1;
            const bool characteristics = settings->m_luminaireCharacteristics == 1;
            if (labels || type || coordinates || characteristics)
                strokes.draw();
            if (labels || type) {
                // With both flags on, the text is the type, one blank, then the label, e.g. the
                // type text followed by 2:3.
                std::string text = type ? typeText : std::string();
                if (labels) {
                    if (!text.empty())
                        text += ' ';
                    text += luminaireLabel(system, k, j);
                }
                int x = 0;
                int y = 0;
                // The text is centred on the projected luminaire position. The alignment goes back
                // to left-top afterwards, which the coordinate text below also relies on.
                ProjectPoint(p.x, p.y, p.z, x, y);
                surface.setTextAlign(TextAlign::Center);
                surface.textOut(x, y, text);
                surface.setTextAlign(TextAlign::Left | TextAlign::Top);
            }
            if (coordinates) {
                // With unit 1 the first format gets each coordinate times 1000, e.g. x 2.5 is
                // passed as 2500. Any other unit passes the raw values to the second format.
                const std::string text = unit == 1
                    ? formatC(loadString(61951).c_str(), p.x * 1000.0, p.y * 1000.0, p.z * 1000.0)
                    : formatC(loadString(61952).c_str(), p.x, p.y, p.z);
                int x = 0;
                int y = 0;
                ProjectPoint(p.x, p.y, p.z, x, y);
                // The coordinates hang to the right below the same projected point that the
                // centred label uses.
                surface.setTextAlign(TextAlign::Left | TextAlign::Top);
                surface.textOut(x, y, text);
            }
            // The solid takes the entry's pen, so a switched-off entry's solid is drawn in the
            // switched-off pen too.
            if (characteristics)
                DrawLuminaireCharacteristics(surface, entry, *luminaire, p, pen);
        }
    }
}

// u, v and w are the body's axes, and d1, d2 and d3 are its extents along w, v and u, as the face
// and depth below use them. The face is centred on p, and the depth runs from the face along u.
void PlanView::DrawLuminaireOutline(StrokeBatch& strokes, const COneLampSystem& entry, const CLuminaire& luminaire,
    const CVector& p, const Pen& pen) const
{
    const auto [u, v, w, d1, d2, d3] = LuminaireBody::of(entry, luminaire);
    // On screen the mounting face is red so that the luminaire's side is seen at a glance.
    const Pen facePen = m_pageOutput ? pen : scaled(slotPen(5));
    // On a page the back face and the edges seen end-on add nothing to the plan.
    const auto usePen = [&strokes](const Pen& next) { strokes.use(next); };
    // Each edge is projected to device points and queued in the batch as one segment.
    auto segment = [&](const CVector& from, const CVector& to) {
        strokes.add(m_projection.project(from.x, from.y, from.z), m_projection.project(to.x, to.y, to.z));
    };

    if (!isRound(luminaire)) {
        // k is the corner lying half of d1 back along w and half of d2 back along v from p. The
        // corners go round in order, so i and (i+1)%4 are neighbours and the fourth edge closes
        // the face.
        const CVector k = p - 0.5 * (d1 * w + d2 * v);
        const std::array<CVector, 4> face { k, k + d1 * w, k + d1 * w + d2 * v, k + d2 * v };
        const CVector depth = d3 * u;
        usePen(facePen);
        for (std::size_t i = 0; i < 4; ++i)
            segment(face[i], face[(i + 1) % 4]);
        usePen(pen);
        // For each corner, one edge runs along the depth and one joins the back corners, giving
        // the box's remaining eight edges.
        for (std::size_t i = 0; i < 4; ++i) {
            segment(face[i], face[i] + depth);
            segment(face[i] + depth, face[(i + 1) % 4] + depth);
        }
    } else {
        const double diameter = LuminaireBody::of(entry, luminaire).diameter();
        // Whole degrees, at least one, so that the circle always closes.
        const double step = roundBodyStep(m_document ? m_document->m_cylIncrement : 0.0);
        std::vector<CVector> circle;
        // Angles run from 0 up to 360 inclusive, and the 1e-9 absorbs summation error. A step that
        // divides 360 puts the start point again at the end, e.g. a step of 30 gives 13 points
        // with the last one at 360 degrees.
        for (double a = 0.0; a <= 360.0 + 1e-9; a += step) {
            const double r = kDegToRad * a;
            circle.push_back(p + CombineAxes({ 0.5 * diameter * std::cos(r), 0.5 * diameter * std::sin(r), 0.0 }, v, w, u));
        }
        // When the step does not divide 360, the ring is closed with the first point. For example,
        // a step of 7 stops at 357 degrees with 52 points, and 51 times 7 misses 360 by 3, so the
        // front point is appended.
        if (circle.size() > 1 && std::fabs(360.0 - (circle.size() - 1) * step) > 1e-9)
            circle.push_back(circle.front());
        const CVector depth = d3 * u;
        usePen(facePen);
        for (std::size_t i = 1; i < circle.size(); ++i)
            segment(circle[i - 1], circle[i]);
        usePen(pen);
        // Every ring point gets its own depth edge, so a round body shows as a ribbed cylinder.
        for (const CVector& c : circle)
            segment(c, c + depth);
        for (std::size_t i = 1; i < circle.size(); ++i)
            segment(circle[i - 1] + depth, circle[i] + depth);
    }

    if (luminaireTypeCode(luminaire) == kMarkedLuminaireType && d2 >= 0.25) {
        usePen(pen);
        const CVector q = p - (0.3 * d1 * w + 0.03 * v);
        segment(q, q + 0.06 * v);
        const CVector middle = q + 0.03 * v;
        const CVector end = middle + 0.6 * d1 * w;
        segment(middle, end);
        segment(end - 0.04 * v, end + 0.04 * v);
    }
    strokes.endShape();
}

// Builds the intensity solid as 19 by 37 points, for elevations -90 to +90 and C-planes 0 to 360
// in 10 degree steps. Each point lies at the intensity times the curve scale from p. It then draws
// the rings of equal elevation and the meridians of equal plane.
void PlanView::DrawLuminaireCharacteristics(IDrawSurface& surface, const COneLampSystem& entry,
    const CLuminaire& luminaire, const CVector& p, const Pen& pen) const
{
    const CViewSettings* settings = viewSettings();
    // No settings or an empty intensity table means no solid.
    if (!settings || luminaire.m_intensity.empty())
        return;
    const double scale = settings->m_intensityCurveScale;
    const CVector u = entry.m_opticalAxis.Normalized();
    const CVector c0 = entry.m_c0Axis.Normalized();
    // C90 lies a quarter turn from C0, counter-clockwise seen against the optical axis.
    const CVector c90 = CrossProduct(c0, u).Normalized();
    // The solid's own third axis is the optical axis: elevation -90 (gamma 0) lies along it, so a
    // downlight's solid hangs below the luminaire; +90 (gamma 180) points back behind it.
    constexpr int kElevations = 19;
    constexpr int kPlanes = 37;
    std::array<std::array<CVector, kPlanes>, kElevations> solid {};
    for (int e = 0; e < kElevations; ++e) {
        const double elevation = -90.0 + 10.0 * e;
        for (int h = 0; h < kPlanes; ++h) {
            const double plane = 10.0 * h;
            // GetIntensity gets the plane wrapped below 360 and gamma as elevation + 90, so plane
            // 360 reads the same value as plane 0 and each ring closes. For example, elevation -90
            // asks for gamma 0.
            const double r = luminaire.GetIntensity(std::fmod(plane, 360.0), elevation + 90.0) * scale;
            const double er = kDegToRad * elevation;
            const double hr = kDegToRad * plane;
            // Local x runs along C0, local y along C90 and local z along the optical axis. For
            // example, plane 90 at elevation 0 gives (0, r, 0), and elevation -90 gives (0, 0, r)
            // because -sin(-90 degrees) is 1.
            const CVector local { r * std::cos(hr) * std::cos(er), r * std::sin(hr) * std::cos(er), -r * std::sin(er) };
            solid[static_cast<std::size_t>(e)][static_cast<std::size_t>(h)]
                = p + local.x * c0 + local.y * c90 + local.z * u;
        }
    }
    surface.selectPen(pen);
    // Each ring joins the 37 points of one elevation. At elevations -90 and +90, every point of
    // the ring lies on the optical axis.
    for (const auto& ring : solid) {
        WorldMoveTo(surface, ring[0].x, ring[0].y, ring[0].z);
        for (std::size_t h = 1; h < ring.size(); ++h)
            WorldLineTo(surface, ring[h].x, ring[h].y, ring[h].z);
    }
    // Meridians run over planes 0 to 350 only, because plane 360 (h = 36) repeats the direction of
    // plane 0.
    for (std::size_t h = 0; h + 1 < static_cast<std::size_t>(kPlanes); ++h) {
        WorldMoveTo(surface, solid[0][h].x, solid[0][h].y, solid[0][h].z);
        for (std::size_t e = 1; e < solid.size(); ++e)
            WorldLineTo(surface, solid[e][h].x, solid[e][h].y, solid[e][h].z);
    }
}

// Draws each luminaire's optical axis as a line from its position to the point where p + t·a
// reaches the working-plane height z0. It uses the same source and slot choice as DrawLuminaires.
void PlanView::DrawLuminaireAxes(IDrawSurface& surface) const
{
    const CRoom* current = room();
    if (!current)
        return;
    // The working plane is the height of the room's first visual-task area; the floor without one.
    const double z0 = current->m_workSystems.empty() ? 0.0 : current->m_workSystems.front().m_origin.z;
    for (std::size_t k = 0; k < current->m_lampSystems.size(); ++k) {
        const int index = static_cast<int>(k);
        const CLampSystem* source = &current->m_lampSystems[k];
        int slot = 0;
        if (m_editedLampSystem) {
            if (index == m_drawingSelection.lampSystem) {
                source = m_editedLampSystem;
                slot = 1;
            }
        } else if (index == m_treeSelection.lampSystem) {
            slot = 1;
        }
        const CLampSystem& system = *source;
        if (system.m_switchedOff == 1)
            continue;
        const bool pickOne = system.m_nonRegular == 1 && source == m_editedLampSystem
            && index == m_treeSelection.lampSystem;
        for (std::size_t j = 0; j < system.m_luminaires.size(); ++j) {
            const COneLampSystem& entry = system.m_luminaires[j];
            int entrySlot = slot;
            if (pickOne)
                entrySlot = static_cast<int>(j) == system.m_selectedLuminaire ? 1 : 0;
            const CVector& p = entry.m_position;
            const CVector& a = entry.m_opticalAxis;
            // An axis this close to level is skipped, because its t would be huge or undefined.
            if (std::fabs(a.z) < 0.0001)
                continue;
            // t solves p.z + t·a.z = z0. For example, p.z 3, z0 0.85 and a.z -1 give t 2.15. A
            // negative t draws the line against the axis direction.
            const double t = (z0 - p.z) / a.z;
            // Unlike DrawLuminaires, switched-off entries are drawn here too, in the switched-off
            // pen, and the mode factor is never checked.
            surface.selectPen(entry.m_switchedOff == 1 ? scaled(PlanPens::kSwitchedOff) : scaled(slotPen(entrySlot)));
            WorldMoveTo(surface, p.x, p.y, p.z);
            WorldLineTo(surface, p.x + a.x * t, p.y + a.y * t, z0);
        }
    }
}

} // namespace kzev
