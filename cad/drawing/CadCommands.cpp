// The commands of the drawing window's command line, in the forms the CAD
// link types them.

#include "cad/drawing/CadCommandProcessor.h"

#include "cad/drawing/AttributeExtractCommand.h"

#include "platform/CaseFold.h"
#include "platform/TextUtil.h"

#include <cmath>
#include <map>
#include <numbers>

namespace kzev {

namespace {

// Radians per degree; each angle typed in degrees is multiplied by it.
constexpr double kDegree = std::numbers::pi / 180.0;

// Object selection: "_l" the last object, "_p" the previous set, "_c" a
// crossing window by two points, "_a"/"_all" everything; an empty input ends it.
class Selector {
public:
    /** Takes one input; returns true when the selection is complete. */
    bool feed(CadCommandProcessor& p, const CadInput& input)
    {
        // Second corner of a crossing window: a failed point keeps asking, and a parsed one adds
        // what the window takes and returns to the object prompt.
        if (m_corner) {
            const auto second = p.point(input);
            if (!second)
                return false;
            add(crossingSelection(p.drawing(), *m_first, *second));
            m_corner = false;
            m_first.reset();
            return false;
        }
        if (m_crossing) {
            // First corner: the prompt moves on only after a point parses.
            m_first = p.point(input);
            if (m_first) {
                m_crossing = false;
                m_corner = true;
            }
            return false;
        }
        const std::string key = cadKeyword(input.token);
        // A pick at the object prompt is ignored; points count only in the corner steps.
        if (input.point) {
            return false;
        } else if (key.empty()) {
            // An empty input ends the selection and stores it as the previous set for a later
            // "_p". Example: "_l", "_c", "0,0", "10,10", "" gives the last object plus the objects
            // the window takes.
            p.previousSelection = ids;
            return true;
        } else if (key == "l" || key == "last") {
            if (const DrawingEntity* last = p.drawing().last())
                add({ last->id });
        } else if (key == "p" || key == "previous") {
            add(p.previousSelection);
        } else if (key == "c" || key == "crossing") {
            m_crossing = true;
        } else if (key == "all") {
            for (const DrawingEntity& e : p.drawing().entities())
                add({ e.id });
        }
        // Keywords not listed above change nothing, and the object prompt asks again.
        return false;
    }
    [[nodiscard]] bool wantsPoint() const { return m_crossing || m_corner; }
    [[nodiscard]] std::string prompt() const
    {
        return m_corner ? "Protější roh:" : m_crossing ? "První roh:" : "Vyberte objekty:";
    }

    std::vector<std::int64_t> ids;

private:
    // Keeps ids in the order they were first chosen and skips repeats, so overlapping choices
    // count once.
    void add(const std::vector<std::int64_t>& more)
    {
        for (const std::int64_t id : more)
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
    }
    bool m_crossing = false;
    bool m_corner = false;
    std::optional<DrawingPoint> m_first;
};

class LayerCommand final : public CadCommand {
public:
    std::string prompt() const override { return m_option.empty() ? "Zadejte volbu [Nová/Nastavit/Vytvořit]:" : "Jméno hladiny:"; }
    // Asks for an option, then a name, then an option again, so several layers can be handled in
    // one run; an empty option ends the command.
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        if (m_option.empty()) {
            const std::string key = cadKeyword(input.token);
            if (key.empty())
                return true;
            if (key == "n" || key == "new" || key == "s" || key == "set" || key == "m" || key == "make")
                m_option = key.substr(0, 1);
            return false;
        }
        const std::string name(input.token);
        // An empty name does nothing and returns to the option prompt; a name is used as typed,
        // without case folding.
        if (!name.empty()) {
            if (m_option == "s" && p.drawing().findLayer(name) < 0)
                p.say("Hladina \"" + name + "\" neexistuje.");
            else {
                // "s" reaches this only for an existing layer; "n" adds without switching, while
                // "s" and "m" make the returned index current.
                const int index = p.drawing().addLayer(name);
                if (m_option != "n")
                    p.drawing().setCurrentLayer(index);
            }
        }
        m_option.clear();
        return false;
    }

private:
    std::string m_option;
};

class ColorCommand final : public CadCommand {
public:
    std::string prompt() const override { return "Barva [DleHladiny]:"; }
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        // Colour names map to numbers 1 to 7, and "bylayer" to 256.
        static const std::map<std::string, int> names { { "bylayer", 256 }, { "r", 1 }, { "red", 1 }, { "y", 2 },
            { "yellow", 2 }, { "g", 3 }, { "green", 3 }, { "c", 4 }, { "cyan", 4 }, { "b", 5 }, { "blue", 5 },
            { "m", 6 }, { "magenta", 6 }, { "w", 7 }, { "white", 7 } };
        // Names are tried first, then a number: "_Red" gives 1, "12.7" gives 12 by truncation, and
        // 0, 256 or an unknown word leave the colour unchanged; every input ends the command.
        const std::string key = cadKeyword(input.token);
        if (const auto found = names.find(key); found != names.end())
            p.drawing().setCurrentColor(found->second);
        else if (const auto number = cadNumber(key); number && *number >= 1 && *number <= 255)
            p.drawing().setCurrentColor(static_cast<int>(*number));
        return true;
    }
};

class LineCommand final : public CadCommand {
public:
    std::string prompt() const override { return m_points.empty() ? "Od bodu:" : "Do bodu:"; }
    bool wantsPoint() const override { return true; }
    std::optional<DrawingPoint> rubberBandBase() const override
    {
        return m_points.empty() ? std::nullopt : std::optional(m_points.back());
    }
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        const std::string key = cadKeyword(input.token);
        // A picked point goes straight to point parsing, so only typed input can end or close the
        // line; an empty input ends it.
        if (!input.point && key.empty())
            return true;
        if (!input.point && key == "c") {
            // Closing draws back to the first point only after at least three points; with fewer,
            // "c" just ends the command.
            if (m_points.size() >= 3)
                segment(p, m_points.back(), m_points.front());
            return true;
        }
        const auto at = p.point(input);
        // An input that is not a point is ignored, and the same prompt asks again.
        if (!at)
            return false;
        if (!m_points.empty())
            segment(p, m_points.back(), *at);
        m_points.push_back(*at);
        return false;
    }

private:
    // Each step is its own two-point line entity, added as soon as its end point is given.
    static void segment(CadCommandProcessor& p, const DrawingPoint& a, const DrawingPoint& b)
    {
        DrawingEntity line;
        line.kind = DrawingEntityKind::Line;
        line.points = { a, b };
        p.drawing().add(std::move(line));
    }
    std::vector<DrawingPoint> m_points;
};

class PolylineCommand final : public CadCommand {
public:
    std::string prompt() const override { return m_points.empty() ? "Počáteční bod:" : "Další bod [Uzavřít]:"; }
    bool wantsPoint() const override { return true; }
    std::optional<DrawingPoint> rubberBandBase() const override
    {
        return m_points.empty() ? std::nullopt : std::optional(m_points.back());
    }
    std::vector<DrawingPoint> preview() const override { return m_points; }
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        const std::string key = cadKeyword(input.token);
        // An empty input or "c" ends the command; with fewer than two points nothing is added.
        if (!input.point && (key.empty() || key == "c")) {
            if (m_points.size() >= 2) {
                DrawingEntity polyline;
                polyline.kind = DrawingEntityKind::Polyline;
                polyline.points = m_points;
                // "c" closes the polyline only with three or more points; two points give an open
                // one.
                polyline.closed = key == "c" && m_points.size() >= 3;
                p.drawing().add(std::move(polyline));
            }
            return true;
        }
        if (const auto at = p.point(input))
            m_points.push_back(*at);
        return false;
    }

private:
    std::vector<DrawingPoint> m_points;
};

// A command that takes one value and ends ("_filedia 0", "_plinetype 1").
class ValueCommand final : public CadCommand {
public:
    explicit ValueCommand(std::string prompt, int* target = nullptr)
        : m_prompt(std::move(prompt))
        , m_target(target)
    {
    }
    std::string prompt() const override { return m_prompt; }
    bool feed(CadCommandProcessor&, const CadInput& input) override
    {
        // Stores the number, truncated to an int, only when it parses and a target exists; any
        // input ends the command.
        if (const auto value = cadNumber(input.token); value && m_target)
            *m_target = static_cast<int>(*value);
        return true;
    }

private:
    std::string m_prompt;
    int* m_target;
};

class RedrawCommand final : public CadCommand {
public:
    std::string prompt() const override { return {}; }
    // The processor drops this command as soon as it starts, so feed is not reached through start.
    bool doneAtStart() const override { return true; }
    bool feed(CadCommandProcessor&, const CadInput&) override { return true; }
};

class IdCommand final : public CadCommand {
public:
    std::string prompt() const override { return "Určete bod:"; }
    bool wantsPoint() const override { return true; }
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        const auto at = p.point(input);
        // Typed text that is not a point keeps asking, except an empty input, which ends the
        // command without output.
        if (!at)
            return cadKeyword(input.token).empty();
        // The parsed point also becomes the last point, so a following relative entry starts from
        // it.
        p.say(formatC("X = %.4f     Y = %.4f     Z = %.4f", at->x, at->y, at->z));
        return true;
    }
};

class EraseCommand final : public CadCommand {
public:
    std::string prompt() const override { return m_select.prompt(); }
    bool wantsPoint() const override { return m_select.wantsPoint(); }
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        if (!m_select.feed(p, input))
            return false;
        // Erasing waits until the selection ends, then passes each chosen id to the drawing.
        for (const std::int64_t id : m_select.ids)
            p.drawing().erase(id);
        return true;
    }

private:
    Selector m_select;
};

class SelectCommand final : public CadCommand {
public:
    std::string prompt() const override { return m_select.prompt(); }
    bool wantsPoint() const override { return m_select.wantsPoint(); }
    // Selecting only leaves its set as the previous selection for later commands.
    bool feed(CadCommandProcessor& p, const CadInput& input) override { return m_select.feed(p, input); }

private:
    Selector m_select;
};

class RotateCommand final : public CadCommand {
public:
    std::string prompt() const override
    {
        // Step 0 selects, step 1 takes the base point, step 2 takes the angle.
        return m_step == 0 ? m_select.prompt() : m_step == 1 ? "Základní bod:" : "Úhel otočení:";
    }
    bool wantsPoint() const override { return m_step == 0 ? m_select.wantsPoint() : m_step == 1; }
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        if (m_step == 0) {
            // The input that ends the selection only moves the command on to the base point.
            if (m_select.feed(p, input))
                m_step = 1;
            return false;
        }
        if (m_step == 1) {
            if (const auto base = p.point(input)) {
                m_base = *base;
                m_step = 2;
            }
            return false;
        }
        const auto degrees = cadNumber(input.token);
        // An angle that is not a number keeps asking, and an empty one ends the command without
        // turning anything.
        if (!degrees)
            return cadKeyword(input.token).empty();
        const double angle = *degrees * kDegree;
        // Each selected entity still in the drawing turns about the vertical axis through the base
        // point; ids no longer found are skipped.
        for (const std::int64_t id : m_select.ids) {
            if (DrawingEntity* e = p.drawing().find(id))
                turnEntity(*e, m_base, { 0.0, 0.0, 1.0 }, angle);
        }
        // The drawing is marked as changed even when no entity was found.
        p.drawing().modified = true;
        return true;
    }

private:
    Selector m_select;
    int m_step = 0;
    DrawingPoint m_base;
};

class TextCommand final : public CadCommand {
public:
    // The text itself is read up to a line break, so it may contain blanks.
    CadInputKind expects() const override { return m_step == 3 ? CadInputKind::Text : CadInputKind::Word; }
    std::string prompt() const override
    {
        static const char* prompts[] { "Počáteční bod textu nebo [Zarovnat]:", "Výška:", "Úhel otočení:", "Text:" };
        return prompts[m_step];
    }
    bool wantsPoint() const override { return m_step == 0; }
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        switch (m_step) {
        case 0: {
            const std::string key = cadKeyword(input.token);
            // "tl" sets top left, while "m" and "mc" both set middle; the prompt stays on the
            // start point.
            if (!input.point && (key == "tl" || key == "m" || key == "mc")) {
                m_text.justification = key == "tl" ? TextJustification::TopLeft : TextJustification::Middle;
                return false;
            }
            const auto at = p.point(input);
            if (at) {
                m_text.points = { *at };
                m_step = 1;
            }
            return false;
        }
        // A height or angle that does not parse, an empty one included, falls back to 2.5 or to 0
        // degrees.
        case 1:
            m_text.height = cadNumber(input.token).value_or(2.5);
            m_step = 2;
            return false;
        case 2:
            m_text.rotation = cadNumber(input.token).value_or(0.0) * kDegree;
            m_step = 3;
            return false;
        default:
            m_text.kind = DrawingEntityKind::Text;
            // The text is taken as typed and ends the command even when it is empty.
            m_text.text = input.token;
            p.drawing().add(m_text);
            return true;
        }
    }

private:
    DrawingEntity m_text;
    int m_step = 0;
};

// Returns the MTEXT attachment of a justification keyword ("tl" 1 … "br" 9), 0 for another word.
int mtextAttachment(const std::string& key)
{
    // Keywords are numbered row by row from 1: "tl" is 1, "mc" is 5, "br" is 9.
    static const char* const names[] { "tl", "tc", "tr", "ml", "mc", "mr", "bl", "bc", "br" };
    for (int i = 0; i < 9; ++i)
        if (key == names[i])
            return i + 1;
    return 0;
}

// A paragraph text stands at the point of its box its attachment names, whichever
// way the two corners were given: top left by default, as a CAD program puts it.
DrawingPoint attachmentPoint(int attachment, const DrawingPoint& a, const DrawingPoint& b)
{
    // Attachments count row by row, so column is (n - 1) % 3 and row is (n - 1) / 3. Example:
    // attachment 5 with corners (0, 10) and (20, 0) gives the centre (10, 5); z comes from the
    // first corner.
    const int column = (attachment - 1) % 3;
    const int row = (attachment - 1) / 3;
    const double left = std::min(a.x, b.x);
    const double right = std::max(a.x, b.x);
    const double top = std::max(a.y, b.y);
    const double bottom = std::min(a.y, b.y);
    return { column == 0 ? left : column == 1 ? (left + right) / 2.0 : right,
        row == 0 ? top : row == 1 ? (top + bottom) / 2.0 : bottom, a.z };
}

class MtextCommand final : public CadCommand {
public:
    CadInputKind expects() const override { return m_step == Content ? CadInputKind::Text : CadInputKind::Word; }
    std::string prompt() const override
    {
        static const char* prompts[] { "První roh:", "Protější roh nebo [Výška/Zarovnat]:", "Výška:",
            "Zarovnání [TL/TC/TR/ML/MC/MR/BL/BC/BR] <TL>:", "Text:" };
        return prompts[m_step];
    }
    bool wantsPoint() const override { return m_step == FirstCorner || m_step == OppositeCorner; }
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        switch (m_step) {
        case FirstCorner:
            if (const auto at = p.point(input)) {
                m_first = *at;
                m_step = OppositeCorner;
            }
            return false;
        case OppositeCorner: {
            // A picked point never counts as an option keyword.
            const std::string key = input.point ? std::string() : cadKeyword(input.token);
            // "h" and "j" detour through their prompt and return here for the corner; the
            // placement uses the attachment set at the moment the corner is given.
            if (key == "h" || key == "j") {
                m_step = key == "h" ? Height : Justify;
                return false;
            }
            if (const auto corner = p.point(input)) {
                // The box width is the horizontal distance between the corners, whichever order
                // they came in.
                m_text.boxWidth = std::abs(corner->x - m_first.x);
                m_text.points = { attachmentPoint(m_text.attachment, m_first, *corner) };
                m_step = Content;
            }
            return false;
        }
        case Height:
            // A height that does not parse keeps the earlier one, 2.5 at first.
            m_text.height = cadNumber(input.token).value_or(m_text.height);
            m_step = OppositeCorner;
            return false;
        case Justify:
            // An unknown justification keyword keeps the current attachment.
            if (const int attachment = mtextAttachment(cadKeyword(input.token)))
                m_text.attachment = attachment;
            m_step = OppositeCorner;
            return false;
        default:
            // Each non-empty line is appended, joined to the previous ones by line breaks; an
            // empty line ends the text and adds it.
            if (!input.token.empty()) {
                m_text.text += (m_text.text.empty() ? "" : "\n") + input.token;
                return false;
            }
            m_text.kind = DrawingEntityKind::Text;
            p.drawing().add(m_text);
            return true;
        }
    }

private:
    enum Step { FirstCorner, OppositeCorner, Height, Justify, Content };
    // Starts with height 2.5 and the top-left attachment 1.
    DrawingEntity m_text = [] {
        DrawingEntity text;
        text.height = 2.5;
        text.attachment = 1;
        return text;
    }();
    DrawingPoint m_first;
    int m_step = FirstCorner;
};

class InsertCommand final : public CadCommand {
public:
    CadInputKind expects() const override
    {
        return m_step == Name || m_step == Attributes ? CadInputKind::Text : CadInputKind::Word;
    }
    std::string prompt() const override
    {
        switch (m_step) {
        case Name: return "Jméno bloku:";
        case Point: return "Bod vložení nebo [Měřítko]:";
        case Scale: return "Měřítko:";
        case ScaleX: return "Měřítko X <1>:";
        case ScaleY: return "Měřítko Y <dle X>:";
        case Rotation: return "Úhel otočení <0>:";
        default: return "Hodnota atributu " + m_prompts[m_attribute] + ":";
        }
    }
    bool wantsPoint() const override { return m_step == Point; }
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        switch (m_step) {
        case Name: {
            // A block file gives its name without folder and extension.
            std::string name(input.token);
            // The folder part and a ".dwg" extension in any case are removed: "dir/Sym.DWG" gives
            // "Sym"; an empty result ends the command.
            if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
                name.erase(0, slash + 1);
            if (name.size() > 4 && foldCase(name.substr(name.size() - 4)) == ".dwg")
                name.resize(name.size() - 4);
            if (name.empty())
                return true;
            m_block.kind = DrawingEntityKind::Block;
            m_block.blockName = name;
            // The tags to ask for are fetched once by name and answered later in this order.
            m_prompts = CadDrawing::promptedAttributes(name);
            m_step = Point;
            return false;
        }
        case Point:
            // "s" asks for one uniform scale and then returns to the point prompt; after the
            // point, uniform scaling skips the X and Y prompts.
            if (!input.point && cadKeyword(input.token) == "s") {
                m_step = Scale;
                m_uniform = true;
                return false;
            }
            if (const auto at = p.point(input)) {
                m_block.points = { *at };
                m_step = m_uniform ? Rotation : ScaleX;
            }
            return false;
        case Scale:
            // A scale that does not parse counts as 1.
            setScale(cadNumber(input.token).value_or(1.0), std::nullopt);
            m_step = Point;
            return false;
        case ScaleX:
            setScale(cadNumber(input.token).value_or(1.0), std::nullopt);
            m_step = ScaleY;
            return false;
        case ScaleY:
            // The Y scale defaults to the X scale when it does not parse.
            setScale(m_block.scale[0], cadNumber(input.token));
            m_step = Rotation;
            return false;
        case Rotation:
            m_block.rotation = cadNumber(input.token).value_or(0.0) * kDegree;
            // The attribute list is built from the block as placed, after point, scale and
            // rotation are set; with no prompted tags the block is added at once.
            m_block.attributes = CadDrawing::blockAttributes(m_block);
            if (m_prompts.empty())
                return finish(p);
            m_step = Attributes;
            return false;
        default:
            // Each attribute whose tag equals the current prompt takes the answer as typed; after
            // the last prompt the block is added.
            for (DrawingAttribute& a : m_block.attributes)
                if (a.tag == m_prompts[m_attribute])
                    a.text = input.token;
            if (++m_attribute < m_prompts.size())
                return false;
            return finish(p);
        }
    }

private:
    enum Step { Name, Point, Scale, ScaleX, ScaleY, Rotation, Attributes };
    // Z always follows the X scale.
    void setScale(double x, std::optional<double> y)
    {
        m_block.scale[0] = x;
        m_block.scale[1] = y.value_or(x);
        m_block.scale[2] = x;
    }
    bool finish(CadCommandProcessor& p)
    {
        p.drawing().add(m_block);
        return true;
    }

    DrawingEntity m_block;
    std::vector<std::string> m_prompts;
    std::size_t m_attribute = 0;
    Step m_step = Name;
    bool m_uniform = false;
};

class AttributeEditCommand final : public CadCommand {
public:
    CadInputKind expects() const override { return m_step == NewValue ? CadInputKind::Text : CadInputKind::Word; }
    std::string prompt() const override
    {
        switch (m_step) {
        case OneByOne: return "Upravovat atributy po jednom? [Ano/Ne] <A>:";
        case BlockSpec: return "Jméno bloku <*>:";
        case TagSpec: return "Označení atributu <*>:";
        case ValueSpec: return "Hodnota atributu <*>:";
        case Select: return m_select.prompt();
        case Option: return "Volba [Hodnota/Další] <D>:";
        case ValueKind: return "Změna hodnoty [Změnit/Nahradit] <N>:";
        default: return "Nová hodnota atributu:";
        }
    }
    bool wantsPoint() const override { return m_step == Select && m_select.wantsPoint(); }
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        // Keywords are case-folded, so the block and tag patterns are compared against folded
        // names.
        const std::string key = cadKeyword(input.token);
        switch (m_step) {
        case OneByOne:
            m_step = BlockSpec;
            return false;
        case BlockSpec:
            // An empty answer means "*", which matches any block name.
            m_blockSpec = key.empty() ? "*" : key;
            m_step = TagSpec;
            return false;
        case TagSpec:
            m_tagSpec = key.empty() ? "*" : key;
            m_step = ValueSpec;
            return false;
        case ValueSpec:
            m_step = Select;
            return false;
        case Select:
            if (!m_select.feed(p, input))
                return false;
            // Targets are pairs of block id and attribute index; with none, the command ends here.
            collect(p);
            m_step = Option;
            return m_targets.empty();
        case Option:
            if (key == "v" || key == "value") {
                m_step = ValueKind;
                return false;
            }
            // Any answer but "v" moves to the next target, and the command ends after the last
            // one.
            return ++m_current >= m_targets.size();
        case ValueKind:
            m_step = NewValue;
            return false;
        default:
            // The new value goes to the current target if its block still exists; the prompt then
            // returns to the option step for the same target.
            if (DrawingEntity* block = p.drawing().find(m_targets[m_current].first))
                block->attributes[m_targets[m_current].second].text = input.token;
            p.drawing().modified = true;
            m_step = Option;
            return false;
        }
    }

private:
    enum Step { OneByOne, BlockSpec, TagSpec, ValueSpec, Select, Option, ValueKind, NewValue };
    void collect(CadCommandProcessor& p)
    {
        for (const std::int64_t id : m_select.ids) {
            const DrawingEntity* e = p.drawing().find(id);
            // Only blocks pass; the name and tag patterns must equal the folded names unless they
            // are "*".
            if (!e || e->kind != DrawingEntityKind::Block)
                continue;
            if (m_blockSpec != "*" && foldCase(e->blockName) != m_blockSpec)
                continue;
            for (std::size_t a = 0; a < e->attributes.size(); ++a)
                if (m_tagSpec == "*" || foldCase(e->attributes[a].tag) == m_tagSpec)
                    m_targets.emplace_back(id, a);
        }
    }

    Step m_step = OneByOne;
    std::string m_blockSpec;
    std::string m_tagSpec;
    Selector m_select;
    std::vector<std::pair<std::int64_t, std::size_t>> m_targets;
    std::size_t m_current = 0;
};

class DxfOutCommand final : public CadCommand {
public:
    CadInputKind expects() const override { return m_step == File ? CadInputKind::Text : CadInputKind::Word; }
    std::string prompt() const override
    {
        switch (m_step) {
        case File: return "Jméno souboru:";
        case Option: return "Počet desetinných míst nebo [Objekty] <16>:";
        case Select: return m_select.prompt();
        default: return "Počet desetinných míst <16>:";
        }
    }
    bool wantsPoint() const override { return m_step == Select && m_select.wantsPoint(); }
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        switch (m_step) {
        case File:
            m_path = input.token;
            m_step = Option;
            // An empty file name ends the command at once.
            return m_path.empty();
        case Option:
            // "o" asks for objects; any other answer, a decimal count or an empty one, writes
            // every entity in drawing order.
            if (cadKeyword(input.token) == "o") {
                m_step = Select;
                return false;
            }
            for (const DrawingEntity& e : p.drawing().entities())
                m_select.ids.push_back(e.id);
            return write(p);
        case Select:
            if (m_select.feed(p, input))
                m_step = Decimals;
            return false;
        // The answer at the decimal prompt triggers the write.
        default:
            return write(p);
        }
    }

private:
    enum Step { File, Option, Select, Decimals };
    bool write(CadCommandProcessor& p)
    {
        // A missing writer counts as a failure; the command ends whether or not the file was
        // written.
        if (!p.writeDxf || !p.writeDxf(m_select.ids, m_path))
            p.say("Soubor " + m_path + " nelze zapsat.");
        return true;
    }
    Step m_step = File;
    std::string m_path;
    Selector m_select;
};

} // namespace

std::unique_ptr<CadCommand> makeCadCommand(const std::string& typed)
{
    // cadKeyword removes leading underscores and dots, then one "-" goes: "._-insert" gives
    // "insert".
    std::string name = cadKeyword(typed);
    if (!name.empty() && name.front() == '-')
        name.erase(0, 1);
    if (name == "layer" || name == "la")
        return std::make_unique<LayerCommand>();
    if (name == "color" || name == "colour")
        return std::make_unique<ColorCommand>();
    if (name == "line" || name == "l")
        return std::make_unique<LineCommand>();
    if (name == "pline" || name == "pl")
        return std::make_unique<PolylineCommand>();
    if (name == "plinetype")
        return std::make_unique<ValueCommand>("Typ křivky <1>:");
    if (name == "filedia")
        return std::make_unique<ValueCommand>("Dialogy souborů <1>:");
    if (name == "id")
        return std::make_unique<IdCommand>();
    if (name == "erase" || name == "e")
        return std::make_unique<EraseCommand>();
    if (name == "select")
        return std::make_unique<SelectCommand>();
    if (name == "rotate" || name == "ro")
        return std::make_unique<RotateCommand>();
    if (name == "text" || name == "dtext")
        return std::make_unique<TextCommand>();
    if (name == "mtext")
        return std::make_unique<MtextCommand>();
    if (name == "insert" || name == "i")
        return std::make_unique<InsertCommand>();
    if (name == "attedit")
        return std::make_unique<AttributeEditCommand>();
    if (name == "attext")
        return makeAttributeExtractCommand();
    if (name == "dxfout")
        return std::make_unique<DxfOutCommand>();
    if (name == "redraw" || name == "regen")
        return std::make_unique<RedrawCommand>();
    // Unknown names give null, which start reports in the history.
    return nullptr;
}

} // namespace kzev
