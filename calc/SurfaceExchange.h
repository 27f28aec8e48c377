#pragma once

#include "calc/ObstacleScene.h"
#include "calc/SurfaceSources.h"
#include "model/CVector.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class CPointCalc;
class CRoom;
class CWorkSystem;

namespace kzev {

/** What an element of a calculation surface gathers: the reflected illuminance of its plane, maintained and initial. */
struct PlaneSums {
    double maintained = 0.0;
    double initial = 0.0;
};

/**
 * The exchange of light between the calculation surfaces of a mode. It is
 * exact: what the element of a target at point p gets from an element of a
 * source is the source element's exitance times its configuration factor
 * averaged over the target element, times the share of it the obstacles
 * let through, so that what an element sends out reaches the others and
 * nothing more.
 */
class SurfaceExchange {
public:
    /**
     * The surfaces as sources, their light as their points hold it now; the surfaces must outlive it. goOn, when
     * given, is called after each surface is taken (a hall of many boxes has tens of thousands of faces): once it
     * returns false the rest are left out and stopped() says so.
     */
    SurfaceExchange(const CRoom& room, std::span<const CWorkSystem> surfaces,
        const std::function<bool()>& goOn = {});

    /** Whether goOn ended the taking of the surfaces: the exchange is not whole. */
    [[nodiscard]] bool stopped() const { return m_sources.size() < m_surfaces.size(); }

    /** Takes the light of surface k from its points again, after a pass changed them. */
    void takeLight(std::size_t k);

    /**
     * A calculation surface as a target: its plane, and what tells the surfaces that may light it
     * (lightsTarget) from the others, so that no list of them is kept for every target.
     */
    struct Target {
        CVector normal;
        CVector step1;
        CVector step2;
        double lengthU = 0.0;
        double lengthV = 0.0;
        // How far the samples of an element stand off its point along the normal.
        double spread = 0.0;
        // A degenerate plane has no normal: it gets nothing rather than NaN.
        bool hasNormal = false;
        // The target's name among the surfaces' names, its normal as given, and whether a surface
        // facing the same way is left out.
        std::uint32_t name = 0;
        CVector givenNormal;
        bool facingMatters = false;
    };
    [[nodiscard]] Target target(const CWorkSystem& surface) const;

    /** Whether surface k lights the target and has light to give. */
    [[nodiscard]] bool lights(std::size_t k, const Target& target) const
    {
        const Sender& s = m_senders[k];
        return s.sends && s.name != target.name
            && !(target.facingMatters && DotProduct(s.normal, target.givenNormal) > 0.001);
    }

    /**
     * Adds to sums what the target's element at p gets from the surfaces
     * numbered from .. to − 1 in the list, in their order and each in the
     * order of its elements.
     */
    void gather(const Target& target, const CVector& p, std::size_t from, std::size_t to, PlaneSums& sums) const;

    /** As gather, with the obstacles as seen from p worked out before (by viewFrom). */
    void gather(const Target& target, const CVector& p, const ObstacleScene::View& view, std::size_t from,
        std::size_t to, PlaneSums& sums) const;

    /** The obstacles as seen from p, for the gathers of one point. */
    void viewFrom(const CVector& p, ObstacleScene::View& view) const;

    /** What a view of the obstacles holds, in bytes. */
    [[nodiscard]] std::size_t viewBytes() const { return m_obstacles.viewBytes(); }

    [[nodiscard]] std::size_t size() const { return m_sources.size(); }

private:
    [[nodiscard]] double visibleShare(const SourceElement& element, std::size_t index, const Source& source,
        const ObstacleScene::View& view, const CVector& p, const CVector& normal,
        std::span<const ObstacleScene::BoxRef> surfaceBoxes, std::span<const ObstacleScene::GridSpan> spans,
        bool surfaceStopped, std::vector<ObstacleScene::BoxRef>& boxes,
        std::vector<ObstacleScene::BoxRef>& rowBoxes) const;

    // What lights() asks of a surface, side by side for all of them: its normal as given, its name's
    // number, and whether it reflects and holds light.
    struct Sender {
        CVector normal;
        std::uint32_t name;
        bool reflects;
        bool sends;
    };

    ObstacleScene m_obstacles;
    std::span<const CWorkSystem> m_surfaces;
    std::vector<Source> m_sources;
    std::vector<Sender> m_senders;
    std::unordered_map<std::string, std::uint32_t> m_names;
    double m_ratio;
    double m_surfaceMaintenance;
};

/** Whether a surface of the list has its turn in a bounce: it reflects and is not excluded. */
[[nodiscard]] bool takesTurn(const CWorkSystem& surface);

/** The elements of a surface that a pass computes: its grid, or its points if fewer. */
[[nodiscard]] std::size_t elementCount(const CWorkSystem& surface);

/**
 * Sets the reflected illuminances of a calculation surface's point to what
 * it gathered from the surfaces before it in the mode's list and from those
 * after it, added in that order; a total of 0 leaves the value as it was.
 */
void setSurfacePoint(CPointCalc& point, const PlaneSums& before, const PlaneSums& after);

} // namespace kzev
