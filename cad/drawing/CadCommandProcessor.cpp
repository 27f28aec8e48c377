/*
 * Turns typed characters and mouse picks into inputs for one running command at a time, and tests
 * entities against crossing windows for selection. Typed text gathers in a pending buffer. run
 * pulls tokens from that buffer: it starts a command by name while none runs, and otherwise feeds
 * tokens to the running command until the command reports done, then calls changed once. pick
 * hands a mouse point straight to the command and then drains the buffer, so input typed ahead
 * carries on after the pick. Commands share lastPoint through point, which each successful entry
 * updates, and record their messages through say.
 */
#include "cad/drawing/CadCommandProcessor.h"

#include "cad/drawing/DxfOcs.h"
#include "platform/CaseFold.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace kzev {

namespace {

// Cap on history lines; say keeps the history at no more than this count.
constexpr std::size_t kHistoryLimit = 500;

// Strips only the blank character from both ends; tabs and line breaks stay part of the text.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Splits "a,b[,c]" into numbers.
std::optional<std::vector<double>> numberList(std::string_view text, char separator)
{
    // Each piece between separators must parse on its own, so one bad piece fails the whole list:
    // "3,4" gives {3, 4}, while "3,,4", "3," and an empty text give none.
    std::vector<double> values;
    while (true) {
        const std::size_t cut = text.find(separator);
        const auto value = cadNumber(text.substr(0, cut));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        if (cut == std::string_view::npos)
            break;
        text.remove_prefix(cut + 1);
    }
    return values;
}

// Axis-aligned plan rectangle; holds counts points on its edges as inside.
struct Box {
    double minX, minY, maxX, maxY;
    [[nodiscard]] bool holds(double x, double y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
};

// Whether a segment meets the box in plan: the part of it within the box's
// slabs in x and in y, taken along the segment, is not empty.
bool segmentMeets(const Box& box, const DrawingPoint& a, const DrawingPoint& b)
{
    // The stretch of the segment a + t(b - a) still possible lies in [enter, leave]; each slab
    // narrows it, and the segment meets the box while the range stays non-empty.
    double enter = 0.0;
    double leave = 1.0;
    const auto slab = [&](double from, double step, double low, double high) {
        // A segment parallel to a slab lies wholly within it or wholly outside, and leaves the
        // range as it was.
        if (step == 0.0)
            return from >= low && from <= high;
        // Example: a.x = 0, b.x = 10 and slab 2..4 give t from 0.2 to 0.4; a y step of zero with
        // a.y = 0 inside -1..1 keeps that range, so the segment meets the box.
        double t1 = (low - from) / step;
        double t2 = (high - from) / step;
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        return enter <= leave;
    };
    // Both slabs narrow the same captured range, x first; && stops as soon as one slab empties it.
    return slab(a.x, b.x - a.x, box.minX, box.maxX) && slab(a.y, b.y - a.y, box.minY, box.maxY);
}

// Whether an arc or circle in the world's plane meets the box: an end of it
// (any point of a circle) lies inside, or it crosses a side.
bool arcMeets(const Box& box, const DrawingArc& arc)
{
    // Counter-clockwise sweep from start to end folded into [0, 360): start 350 and end 10 give
    // fmod(-340) + 360 = 20 degrees.
    const double sweep = arc.circle ? 360.0 : std::fmod(std::fmod(arc.endDegrees - arc.startDegrees, 360.0) + 360.0, 360.0);
    // Equal start and end angles are taken as a whole circle.
    const double full = sweep == 0.0 ? 360.0 : sweep;
    const auto on = [&](double x, double y) {
        const double degrees = std::atan2(y - arc.centre.y, x - arc.centre.x) * 180.0 / std::numbers::pi;
        // Angle of the point past the start, counter-clockwise in [0, 360); the slack on both
        // sides lets points at either end count despite rounding.
        const double from = std::fmod(std::fmod(degrees - arc.startDegrees, 360.0) + 360.0, 360.0);
        constexpr double kSlack = 1e-9;
        return from <= full + kSlack || from >= 360.0 - kSlack;
    };
    const auto at = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180.0;
        return std::pair { arc.centre.x + arc.radius * std::cos(a), arc.centre.y + arc.radius * std::sin(a) };
    };
    // One end inside the box is enough; for a whole circle both ends are the same point, at the
    // start angle.
    for (const double end : { arc.startDegrees, arc.startDegrees + full }) {
        const auto [x, y] = at(end);
        if (box.holds(x, y))
            return true;
    }
    // Where the circle meets each side's line, on the side and on the arc.
    const double r = arc.radius;
    for (const double y : { box.minY, box.maxY }) {
        // A side line farther from the centre than the radius cannot meet the circle; otherwise
        // the crossings sit dx either side of the centre, and a tangent line gives one point
        // twice.
        const double dy = y - arc.centre.y;
        if (std::abs(dy) > r)
            continue;
        const double dx = std::sqrt(r * r - dy * dy);
        for (const double x : { arc.centre.x - dx, arc.centre.x + dx })
            if (x >= box.minX && x <= box.maxX && on(x, y))
                return true;
    }
    for (const double x : { box.minX, box.maxX }) {
        const double dx = x - arc.centre.x;
        if (std::abs(dx) > r)
            continue;
        const double dy = std::sqrt(r * r - dx * dx);
        for (const double y : { arc.centre.y - dy, arc.centre.y + dy })
            if (y >= box.minY && y <= box.maxY && on(x, y))
                return true;
    }
    return false;
}

// Whether a crossing window takes the entity: a line, side or arc of it meets the window,
// or, for what is only a point (a text), its point lies inside.
bool crossed(const CadDrawing& drawing, const DrawingEntity& e, const Box& window)
{
    // The true arc is used only when it lies in the world plane and the entity's points are
    // exactly the polyline drawn from it; otherwise the stored points are tested as straight
    // steps.
    if (e.arc && DxfOcs(e.arc->normal).isWorld() && arcPolyline(*e.arc) == e.points)
        return arcMeets(window, *e.arc);
    // A polyline of arcs is taken by its true arcs, not the steps drawn along them.
    if (e.shape && DxfOcs(e.shape->normal).isWorld() && shapePolyline(*e.shape, e.closed) == e.points) {
        const std::vector<DrawingVertex>& v = e.shape->vertices;
        for (std::size_t k = 0; k < v.size(); ++k) {
            // The last vertex pairs with the first, which closes the outline only for a closed
            // shape of at least two vertices.
            const std::size_t next = k + 1 < v.size() ? k + 1 : 0;
            if (next == 0 && (!e.closed || v.size() < 2))
                break;
            const std::optional<DrawingArc> arc = bulgeArc(*e.shape, k, next);
            if (arc ? arcMeets(window, *arc) : segmentMeets(window, v[k].point, v[next].point))
                return true;
        }
        // A lone vertex has no steps, so it counts only when it lies inside; a shape with no
        // vertices is never taken.
        return v.size() == 1 && window.holds(v.front().point.x, v.front().point.y);
    }
    if (e.kind == DrawingEntityKind::Block) {
        // Blocks are tested by the segments of their outline, not by their insertion point.
        const auto outline = blockOutline(drawing, e);
        return std::ranges::any_of(outline, [&](const auto& s) { return segmentMeets(window, s.first, s.second); });
    }
    if (e.points.size() == 1 || e.kind == DrawingEntityKind::Text)
        return std::ranges::any_of(e.points, [&](const DrawingPoint& p) { return window.holds(p.x, p.y); });
    // Consecutive point pairs are tested; the closing step is added only for a closed entity with
    // more than two points.
    for (std::size_t k = 1; k < e.points.size(); ++k)
        if (segmentMeets(window, e.points[k - 1], e.points[k]))
            return true;
    return e.closed && e.points.size() > 2 && segmentMeets(window, e.points.back(), e.points.front());
}

} // namespace

std::string cadKeyword(std::string_view token)
{
    // Leading underscores and dots may repeat in any order: "._DxfOut" gives "dxfout".
    token = trimmed(token);
    while (!token.empty() && (token.front() == '_' || token.front() == '.'))
        token.remove_prefix(1);
    return foldCase(token);
}

std::optional<double> cadNumber(std::string_view token)
{
    token = trimmed(token);
    // from_chars takes no leading plus sign, so one is removed here: "+2" gives 2, "++2" gives
    // none.
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be one number: "1.5x" stops early and fails, an empty token fails, and
    // infinities, NaN or out-of-range text such as "1e999" give none.
    if (error != std::errc() || end != token.data() + token.size() || token.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<std::int64_t> crossingSelection(const CadDrawing& drawing, const DrawingPoint& first,
    const DrawingPoint& second)
{
    // Corners may come in any order; the window is rebuilt from their minima and maxima.
    const Box window { std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x),
        std::max(first.y, second.y) };
    std::vector<std::int64_t> out;
    // Ids come out in the drawing's entity order.
    for (const DrawingEntity& e : drawing.entities())
        if (crossed(drawing, e, window))
            out.push_back(e.id);
    return out;
}

CadCommandProcessor::CadCommandProcessor(CadDrawing& drawing)
    : m_drawing(drawing)
{
}

CadCommandProcessor::~CadCommandProcessor() = default;

void CadCommandProcessor::say(const std::string& line)
{
    m_history.push_back(line);
    // The oldest lines are dropped from the front once the cap is passed.
    if (m_history.size() > kHistoryLimit)
        m_history.erase(m_history.begin(), m_history.begin() + static_cast<std::ptrdiff_t>(m_history.size() - kHistoryLimit));
}

std::optional<DrawingPoint> CadCommandProcessor::point(const CadInput& input)
{
    // A picked point is taken as given; only typed text is parsed below.
    if (input.point) {
        lastPoint = *input.point;
        return lastPoint;
    }
    std::string_view text = trimmed(input.token);
    const bool relative = !text.empty() && text.front() == '@';
    if (relative)
        text.remove_prefix(1);
    DrawingPoint p;
    // "@" alone repeats the last point.
    if (relative && text.empty()) {
        p = lastPoint;
    } else if (relative && text.find('<') != std::string_view::npos) {
        const auto parts = numberList(text, '<');
        if (!parts || parts->size() != 2)
            return std::nullopt;
        const double angle = (*parts)[1] * std::numbers::pi / 180.0;
        p = { lastPoint.x + (*parts)[0] * std::cos(angle), lastPoint.y + (*parts)[0] * std::sin(angle), lastPoint.z };
    } else {
        // "5<30" typed without "@" lands here and fails, because "5<30" is not a number.
        const auto parts = numberList(text, ',');
        if (!parts || parts->size() < 2 || parts->size() > 3)
            return std::nullopt;
        // A two-number absolute point takes z from the last point, while a two-number relative one
        // adds nothing to z: with the last point (10, 5, 2), "4,4" gives (4, 4, 2) and "@2,1"
        // gives (12, 6, 2).
        p = { (*parts)[0], (*parts)[1], parts->size() == 3 ? (*parts)[2] : (relative ? 0.0 : lastPoint.z) };
        if (relative)
            p = { lastPoint.x + p.x, lastPoint.y + p.y, lastPoint.z + p.z };
    }
    // A step beyond the largest number is no point: the prompt asks again.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return std::nullopt;
    // Only a parsed point becomes the last point; a failed entry leaves it as it was.
    lastPoint = p;
    return p;
}

std::optional<std::string> CadCommandProcessor::nextToken(CadInputKind kind)
{
    // A Word ends at a blank or a line break, a Text only at a line break; the ending character is
    // consumed but not returned, and without one the text stays pending until more is typed.
    const std::string_view ends = kind == CadInputKind::Word ? std::string_view(" \n\r") : std::string_view("\n\r");
    const std::size_t cut = m_pending.find_first_of(ends);
    if (cut == std::string::npos)
        return std::nullopt;
    std::string token = m_pending.substr(0, cut);
    m_pending.erase(0, cut + 1);
    return token;
}

void CadCommandProcessor::start(const std::string& name)
{
    // The name is echoed to history even when it is unknown, and kept for the command-line text.
    say(std::string(kIdlePrompt) + name);
    m_command = makeCadCommand(name);
    m_commandName = name;
    if (!m_command)
        say("Neznámý příkaz \"" + upperCase(name) + "\".");
    else if (m_command->doneAtStart())
        m_command.reset();
}

void CadCommandProcessor::run()
{
    // Runs until the pending text holds no complete token; each finished command sends the loop
    // back to reading a command name.
    for (;;) {
        if (!m_command) {
            const auto name = nextToken(CadInputKind::Word);
            if (!name)
                break;
            // Blank tokens at the idle prompt, such as those from doubled blanks, start nothing.
            if (!trimmed(*name).empty())
                start(std::string(trimmed(*name)));
            continue;
        }
        const auto token = nextToken(m_command->expects());
        if (!token)
            break;
        if (m_command->feed(*this, CadInput { *token, std::nullopt }))
            m_command.reset();
    }
    // Called once per run, even when nothing was consumed.
    if (changed)
        changed();
}

void CadCommandProcessor::type(std::string_view characters)
{
    m_pending.append(characters);
    run();
}

bool CadCommandProcessor::pick(const DrawingPoint& at)
{
    // With no command asking for a point, the pick is refused and nothing is notified.
    if (!wantsPoint())
        return false;
    if (m_command->feed(*this, CadInput { {}, at }))
        m_command.reset();
    // Drains text typed while the command waited for the pick; this also calls changed.
    run();
    return true;
}

void CadCommandProcessor::cancel()
{
    m_pending.clear();
    // History notes the cancel only when a command was running; changed is called either way.
    if (m_command) {
        m_command.reset();
        say("*Zrušeno*");
    }
    if (changed)
        changed();
}

std::optional<DrawingPoint> CadCommandProcessor::rubberBandBase() const
{
    return m_command ? m_command->rubberBandBase() : std::nullopt;
}

std::vector<DrawingPoint> CadCommandProcessor::preview() const
{
    return m_command ? m_command->preview() : std::vector<DrawingPoint> {};
}

std::string CadCommandProcessor::commandLineText() const
{
    if (!m_command)
        return std::string(kIdlePrompt);
    return std::string(kIdlePrompt) + m_commandName + " " + m_command->prompt();
}

} // namespace kzev
