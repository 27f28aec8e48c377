#pragma once

#include "view/AreaFigures.h"
#include "view/PlanView.h"

#include <map>
#include <set>

class CWorkSystem;

namespace kzev {

/**
 * The result layers of the plan: the false colours and the values of the
 * room surfaces, the values at the calculation points with their minimum and
 * maximum marked, and the labelled isolines coloured against their limit.
 * The geometry comes from the plain functions of the calculation (tracer,
 * shading, labels); this class only projects and draws it. Keeps what each
 * area of the last drawing derives from its figures (range, summary,
 * isolines) for as long as those figures stay as they are.
 */
class ResultLayers final : public IResultLayers {
public:
    /** False colours of the room surfaces of the mode (DrawFalseColourMap). */
    void drawSurfaceFill(PlanView& plan, IDrawSurface& surface, int mode) override;
    /** Values of the room surfaces of the mode (DrawPointValueTexts). */
    void drawSurfaceValues(PlanView& plan, IDrawSurface& surface, int mode) override;
    /** Values at the points of the shown visual-task areas (DrawWorkSystemResults). */
    void drawPointValues(PlanView& plan, IDrawSurface& surface, int mode) override;
    /** Isolines of the shown visual-task areas (DrawIsolineLayer). */
    void drawIsolines(PlanView& plan, IDrawSurface& surface, int mode) override;
    /** The result summary line of the shown (else the first fitting) area at the top left (DrawResultSummary). */
    void drawResultSummary(PlanView& plan, IDrawSurface& surface, int mode) override;

    /** Starts a drawing: what areas of the last drawing derived is kept, that of the others let go. */
    void beginDrawing() override;

    /** Draws every level of one area, labelling every third segment (DrawIsolines). */
    void DrawIsolines(const PlanView& plan, IDrawSurface& surface, const CWorkSystem& area, AreaFigures& figures);

    /** Whether room-surface values are written as luminances rather than illuminances. */
    void setSurfaceLuminance(bool luminance) { m_surfaceLuminance = luminance; }

    /** A text's box on the device. */
    struct Box {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        [[nodiscard]] bool overlaps(const Box& other) const
        {
            return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
        }
    };

private:
    /** A row of the summary line where drawResultSummary writes it. */
    struct SummaryRow {
        Box box;
        std::string text;
    };
    /** The rows of the summary line for the mode: one, or several where the plan is too narrow for it. */
    [[nodiscard]] std::vector<SummaryRow> summaryRows(PlanView& plan, IDrawSurface& surface, int mode);
    /** The boxes of the values drawPointValues writes for the mode. */
    [[nodiscard]] std::vector<Box> valueBoxes(PlanView& plan, IDrawSurface& surface, int mode);
    /** The area's kept figures, worked out anew when its figures changed. */
    AreaFigures& figuresOf(const AreaResults& results);

    std::map<const CWorkSystem*, AreaFigures> m_figures;
    /** The areas drawn since the drawing began. */
    std::set<const CWorkSystem*> m_used;
    /** Texts already on the plan that isoline labels keep clear of. */
    std::vector<Box> m_taken;
    bool m_surfaceLuminance = false;
};

} // namespace kzev
