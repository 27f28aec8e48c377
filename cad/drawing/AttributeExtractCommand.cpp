/*
 * Provides an attribute-extraction command for the built-in command processor, and the function
 * that turns blocks into fixed-width text lines. The command steps through four prompts: output
 * type, object selection, template file, then output file. Choosing Objects leads to selection,
 * and an empty entry there returns to the type prompt, so SDF can be chosen next. Once the output
 * file name is given, write reads the template, and extractAttributes formats one line per block
 * from the parsed template fields. The lines are saved with CRLF endings.
 */
#include "cad/drawing/AttributeExtractCommand.h"

#include "platform/FileIo.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <sstream>

namespace kzev {

namespace {

// One template line: the field's name, whether it is numeric (N) or text (C), its width and its
// decimals.
struct TemplateField {
    std::string name;
    bool numeric = false;
    int width = 0;
    int decimals = 0;
};

std::vector<TemplateField> readTemplate(const std::string& text)
{
    std::vector<TemplateField> fields;
    std::istringstream lines(text);
    std::string line;
    // At most 200 fields are read. Lines that do not parse are skipped without a message.
    while (std::getline(lines, line) && fields.size() < 200) {
        std::istringstream words(line);
        std::string name;
        std::string code;
        // The code has seven characters: the type letter, three digits of width, then three digits
        // of decimals. For example, "N008002" is a numeric field of width 8 with 2 decimals.
        if (!(words >> name >> code) || code.size() != 7 || (code[0] != 'C' && code[0] != 'N'))
            continue;
        const int width = static_cast<int>(StrToLong(code.substr(1, 3)));
        const int decimals = static_cast<int>(StrToLong(code.substr(4, 3)));
        // A width of 0 drops the field, and the decimals are capped at the width.
        if (width > 0)
            fields.push_back({ name, code[0] == 'N', width, std::min(decimals, width) });
    }
    return fields;
}

// Cuts the text to the width and pads it with spaces. Numeric fields are right-aligned, so "3.14"
// at width 6 becomes "  3.14".
std::string fitted(std::string text, int width, bool right)
{
    const auto w = static_cast<std::size_t>(width);
    if (text.size() > w)
        text.resize(w);
    const std::string pad(w - text.size(), ' ');
    return right ? pad + text : text + pad;
}

// Returns the first attribute with the tag, or null when the block has none.
const DrawingAttribute* attributeOf(const DrawingEntity& block, const std::string& tag)
{
    for (const DrawingAttribute& a : block.attributes)
        if (a.tag == tag)
            return &a;
    return nullptr;
}

class AttributeExtractCommand final : public CadCommand {
public:
    CadInputKind expects() const override
    {
        // The file-name steps read a whole line of text, and the other steps read one word.
        return m_step == Template || m_step == Output ? CadInputKind::Text : CadInputKind::Word;
    }
    std::string prompt() const override
    {
        switch (m_step) {
        case Type: return "Způsob výpisu [Cdf/Sdf/Dxf/Objekty] <C>:";
        case Select: return "Vyberte objekty:";
        case Template: return "Soubor šablony:";
        default: return "Výstupní soubor:";
        }
    }
    // Returns true when the command ends.
    bool feed(CadCommandProcessor& p, const CadInput& input) override
    {
        const std::string key = cadKeyword(input.token);
        switch (m_step) {
        case Type:
            if (key == "o" || key == "objects" || key == "e" || key == "entities") {
                m_step = Select;
                m_selected = true;
                return false;
            }
            if (key == "s" || key == "sdf") {
                m_step = Template;
                return false;
            }
            // Any other answer at the type prompt, an empty one included, ends the command with
            // this message.
            p.say("Výkres vypisuje atributy jen ve tvaru SDF.");
            return true;
        case Select:
            // Picks accumulate across entries without duplicates. Words that are not recognised
            // are ignored.
            if (key.empty())
                m_step = Type;
            else if (key == "p" || key == "previous")
                add(p.previousSelection);
            else if (key == "all")
                for (const DrawingEntity& e : p.drawing().entities())
                    add({ e.id });
            return false;
        case Template:
            m_template = input.token;
            m_step = Output;
            // An empty template name ends the command.
            return m_template.empty();
        default:
            write(p, input.token);
            return true;
        }
    }

private:
    enum Step { Type, Select, Template, Output };
    void add(const std::vector<std::int64_t>& more)
    {
        for (const std::int64_t id : more)
            if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end())
                m_ids.push_back(id);
    }
    void write(CadCommandProcessor& p, const std::string& output)
    {
        std::string templateText;
        try {
            templateText = readWholeText(m_template);
        } catch (const FileError&) {
            p.say("Soubor šablony " + m_template + " nelze otevřít.");
            return;
        }
        // Without the Objects step, every entity in the drawing is used. Once Objects was chosen,
        // only the picked ids are used, even when none were picked.
        if (!m_selected)
            for (const DrawingEntity& e : p.drawing().entities())
                m_ids.push_back(e.id);
        std::string text;
        for (const std::string& line : extractAttributes(p.drawing(), m_ids, templateText))
            text += line + "\r\n";
        // A disk filling during the write leaves an older file of the name as it was.
        try {
            warnAboutReplacedFile(output, writeFileReplacing(output, std::vector<std::uint8_t>(text.begin(), text.end())));
        } catch (const FileError& error) {
            // The cause is appended only when writeFailureCause gives one.
            const std::string cause = writeFailureCause(error);
            p.say("Soubor " + output + " nelze zapsat." + (cause.empty() ? "" : " " + cause));
        }
    }
    Step m_step = Type;
    bool m_selected = false;
    std::vector<std::int64_t> m_ids;
    std::string m_template;
};

} // namespace

// Only block entities with at least one point give a line. A block is listed only when some
// non-"BL:" field names an attribute it has, so blocks without any listed attribute are skipped.
std::vector<std::string> extractAttributes(const CadDrawing& drawing, const std::vector<std::int64_t>& ids,
    const std::string& templateText)
{
    const std::vector<TemplateField> fields = readTemplate(templateText);
    std::vector<std::string> lines;
    for (const std::int64_t id : ids) {
        const DrawingEntity* block = drawing.find(id);
        if (!block || block->kind != DrawingEntityKind::Block || block->points.empty())
            continue;
        const bool listed = std::any_of(fields.begin(), fields.end(), [&](const TemplateField& f) {
            return !f.name.starts_with("BL:") && attributeOf(*block, f.name);
        });
        if (!listed)
            continue;
        std::string line;
        for (const TemplateField& f : fields) {
            const DrawingPoint& at = block->points.front();
            std::optional<double> value;
            std::string text;
            // The "BL:" fields come from the block's first point, its rotation in degrees and its
            // block name. For example, a rotation of π/2 gives 90, printed "  90.0" by a field
            // with code N006001.
            if (f.name == "BL:X")
                value = at.x;
            else if (f.name == "BL:Y")
                value = at.y;
            else if (f.name == "BL:Z")
                value = at.z;
            else if (f.name == "BL:ORIENT")
                value = block->rotation * 180.0 / std::numbers::pi;
            else if (f.name == "BL:NAME")
                text = block->blockName;
            else if (const DrawingAttribute* a = attributeOf(*block, f.name))
                text = a->text;
            // A numeric field parses a text value with StrToDouble. A text field prints a numeric
            // value with %g.
            if (f.numeric)
                line += fitted(formatC("%.*f", f.decimals, value ? *value : StrToDouble(text)), f.width, true);
            else
                line += fitted(value ? formatC("%g", *value) : text, f.width, false);
        }
        lines.push_back(line);
    }
    return lines;
}

// Hands the processor a fresh command, which starts at the type prompt with an empty selection.
std::unique_ptr<CadCommand> makeAttributeExtractCommand()
{
    return std::make_unique<AttributeExtractCommand>();
}

} // namespace kzev
