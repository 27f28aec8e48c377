#include "cad/drawing/DrawingDxf.h"

#include "cad/drawing/DxfAngles.h"
#include "cad/drawing/DxfOcs.h"
#include "cad/drawing/DxfText.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include "platform/FileIo.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <streambuf>
#include <string_view>

#include <sys/stat.h>

namespace kzev {

namespace {

constexpr int kNotADrawing = 64924;
constexpr int kBinaryDrawing = 64925;
constexpr int kTextsCut = 64926;
// The groups of an entity the drawing does not keep, by what the user is told: transparency, extended data, line type scale.
constexpr std::array<int, 3> kLostGroups { 64927, 64928, 64929 };
// The first bytes of a binary DXF file.
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

// Enough for any drawing the window holds; a larger file is not ours to show.
constexpr std::size_t kEntityLimit = 2'000'000;
// Bytes handed to dxflib at a time; progress is told after each piece.
constexpr std::size_t kPiece = 1 << 16;
// The longest line dxflib reads: a longer one stops its stream for good, and it reads on without end.
constexpr std::size_t kLongestLine = DL_DXF_MAXLINE - 1;
// The longest text value DXF holds; a longer one is kept to this many bytes and named.
constexpr std::size_t kLongestText = 2049;
// Long text values noted ahead of dxflib at most: it is never more than a piece behind.
constexpr std::size_t kLongTextsAhead = 256;
// Entities noted ahead of dxflib at most: it is never more than a piece or two behind.
constexpr std::size_t kEntitiesAhead = 1 << 16;
// An arc smaller than this draws nothing, and a file would not hold its radius.
constexpr double kLeastRadius = 1e-9;
// The fewest bytes a vertex of a light polyline takes in a file ("10\n0\n20\n0\n").
constexpr std::uintmax_t kBytesPerVertex = 10;
// Room for the entities is made once, from the file's size: a drawing's
// entity takes a couple of hundred bytes of a file or more. Growing the list
// step by step would touch twice the memory.
constexpr std::uintmax_t kBytesPerEntity = 200;
// A file larger than this many entities' worth (a damaged or foreign one may
// be) grows the list as it goes instead of holding the memory up front.
constexpr std::uintmax_t kReserveLimit = 500'000;

double numberOf(std::string_view value, double otherwise)
{
    double number = 0.0;
    const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return error == std::errc() && stop == value.data() + value.size() && std::isfinite(number) ? number : otherwise;
}

int integerOf(std::string_view value, int otherwise)
{
    int number = 0;
    const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return error == std::errc() && stop == value.data() + value.size() ? number : otherwise;
}

// A line as the file gives it: without its end (a carriage return before the line feed), blanks kept.
std::string_view unended(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::string_view stripped(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

/** A text value longer than dxflib reads: what dxflib is handed of it, and the value kept. */
struct LongText {
    std::string handed;
    std::string value;
    /** Whether the value was longer than can be kept, and is cut. */
    bool cut = false;
};

// The groups dxflib reads wrongly or not at all: the angle of a paragraph
// text, and the flags (visibility) of an attribute.
struct RawParagraph {
    double x = 0.0;
    double y = 0.0;
    std::optional<double> degrees;
};
// An attribute as the file has it (dxflib hands over neither its flags nor its
// alignment nor its plane); its points in its own system.
struct RawAttribute {
    std::string tag;
    int flags = 0;
    std::string text;
    bool cut = false;
    std::string layer = "0";
    int color = 256;
    std::string style;
    DrawingPoint point;
    std::optional<DrawingPoint> aligned;
    DrawingPoint normal { 0.0, 0.0, 1.0 };
    double height = 0.0;
    double scaleFactor = 1.0;
    double degrees = 0.0;
    double obliqueDegrees = 0.0;
    int horizontal = 0;
    int vertical = 0;
};
// What an entity holds that dxflib does not hand over: its thickness, a
// text's oblique angle, a polyline's widths and an old-style one's elevation.
enum class RawKind { Line, Arc, Circle, LightPolyline, Polyline, Vertex, Text };
struct RawWidths {
    std::size_t vertex = 0;
    double start = 0.0;
    double end = 0.0;
};
struct RawEntity {
    RawKind kind = RawKind::Line;
    double thickness = 0.0;
    double obliqueDegrees = 0.0;
    double elevation = 0.0;
    double constantWidth = 0.0;
    std::optional<double> startWidth;
    std::optional<double> endWidth;
    /** A light polyline's vertices met so far, and the widths of those that have any. */
    std::size_t vertices = 0;
    std::vector<RawWidths> widths;
};
// An attribute definition of a block, which dxflib does not read at all, with
// the ordinal of the block it stands in (the first is 1).
struct RawAttributeDefinition {
    std::size_t block = 0;
    std::string layer = "0";
    int color = 256;
    DrawingPoint point;
    std::optional<DrawingPoint> aligned;
    DrawingPoint normal { 0.0, 0.0, 1.0 };
    double height = 0.0;
    double degrees = 0.0;
    int horizontal = 0;
    int vertical = 0;
    std::string text;
    DrawingAttributeDefinition definition;
    bool cut = false;
};

// Whether a name can name a table entry (a text style) of a file written.
bool tableName(std::string_view name)
{
    constexpr std::size_t kLongest = 255;
    return !name.empty() && name.size() <= kLongest
        && std::ranges::none_of(name, [](char c) {
               return static_cast<unsigned char>(c) < 0x20 || std::string_view("<>/\\\":;?*|=`").find(c) != std::string_view::npos;
           });
}

// The entities the drawing keeps; dxflib reads some others, which the drawing leaves out.
bool keptEntity(std::string_view name)
{
    static constexpr std::string_view kKept[] { "LINE", "LWPOLYLINE", "POLYLINE", "VERTEX", "SEQEND", "TEXT", "MTEXT",
        "INSERT", "ATTRIB", "ARC", "CIRCLE", "ATTDEF", "BLOCK", "ENDBLK", "SECTION", "ENDSEC", "EOF" };
    return std::ranges::find(kKept, name) != std::end(kKept);
}

/**
 * The file as dxflib reads it, a piece at a time: it tells the progress,
 * ends the input when the progress says stop, and notes on the way the
 * groups of paragraph texts and attributes that dxflib does not hand over.
 * It runs ahead of dxflib, which reports an entity only after reading it.
 */
class DxfInput final : public std::streambuf {
public:
    DxfInput(std::istream& file, std::uintmax_t size, const DrawingReadProgress& progress)
        : m_file(file)
        , m_size(size)
        , m_progress(progress)
    {
    }

    [[nodiscard]] bool stopped() const { return m_stopped; }
    /**
     * Whether a section began anywhere: dxflib takes any text for groups
     * (what is no number is code 0 to it), so this is what tells a drawing.
     */
    [[nodiscard]] bool sawSection() const { return m_sawSection; }
    /** The kinds of entity met that the drawing does not keep, with how many of each. */
    [[nodiscard]] const std::map<std::string, std::size_t>& notKept() const { return m_notKept; }

    /** Takes the noted attribute definitions of the block of the ordinal, dropping those of blocks dxflib passed by. */
    std::vector<RawAttributeDefinition> definitionsOf(std::size_t block)
    {
        std::vector<RawAttributeDefinition> taken;
        while (!m_definitions.empty() && m_definitions.front().block <= block) {
            if (m_definitions.front().block == block)
                taken.push_back(std::move(m_definitions.front()));
            m_definitions.pop_front();
        }
        return taken;
    }

    /** Takes the noted paragraph text at the point, dropping those dxflib passed by; none when it is not noted. */
    std::optional<RawParagraph> paragraphAt(double x, double y)
    {
        while (!m_paragraphs.empty()) {
            RawParagraph next = m_paragraphs.front();
            m_paragraphs.pop_front();
            if (next.x == x && next.y == y)
                return next;
        }
        return std::nullopt;
    }
    /**
     * Takes the whole value of a text dxflib was handed only the start of,
     * dropping those it passed by; none when the text is not one of them.
     */
    std::optional<LongText> longText(const std::string& handed)
    {
        const auto found = std::ranges::find_if(m_longTexts, [&handed](const LongText& t) { return t.handed == handed; });
        if (found == m_longTexts.end())
            return std::nullopt;
        LongText taken = std::move(*found);
        m_longTexts.erase(m_longTexts.begin(), found + 1);
        return taken;
    }
    /** Takes the next attribute noted: dxflib reports them in the file's order, one for each. */
    std::optional<RawAttribute> nextAttribute()
    {
        if (m_attributes.empty())
            return std::nullopt;
        RawAttribute next = std::move(m_attributes.front());
        m_attributes.pop_front();
        return next;
    }
    /**
     * Takes the next entity noted of one of the kinds, dropping those of other
     * kinds dxflib passed by; none when there is none.
     */
    std::optional<RawEntity> nextEntity(std::initializer_list<RawKind> kinds)
    {
        while (!m_entities.empty()) {
            RawEntity next = std::move(m_entities.front());
            m_entities.pop_front();
            if (std::ranges::find(kinds, next.kind) != kinds.end())
                return next;
        }
        return std::nullopt;
    }

protected:
    int_type underflow() override
    {
        for (;;) {
            if (m_stopped)
                return traits_type::eof();
            // dxflib is handed whole lines only, so that a value can be mended before it sees it;
            // the part of a line not yet ended waits at the front of the buffer for the rest.
            std::memmove(m_buffer.data(), m_buffer.data() + m_handed, m_kept);
            const std::size_t wanted = m_buffer.size() - m_kept;
            m_file.read(m_buffer.data() + m_kept, static_cast<std::streamsize>(wanted));
            const auto got = static_cast<std::size_t>(m_file.gcount());
            const bool atEnd = got < wanted;
            const std::size_t filled = m_kept + got;
            if (filled == 0) {
                note(std::string_view(m_line));
                m_line.clear();
                finishEntity();
                return traits_type::eof();
            }
            m_read += got;
            std::size_t whole = filled;
            if (got > 0) {
                const std::string_view text(m_buffer.data(), filled);
                const std::size_t lastEnd = text.rfind('\n');
                // A line longer than the buffer goes on as it is.
                if (lastEnd != std::string_view::npos)
                    whole = lastEnd + 1;
            }
            const std::size_t handed = cutLongLines(m_buffer.data(), whole);
            scan(m_buffer.data(), handed, atEnd);
            m_handed = whole;
            m_kept = filled - whole;
            if (m_progress
                && !m_progress(
                    m_size == 0 ? 0.0 : std::min(1.0, static_cast<double>(m_read) / static_cast<double>(m_size)))) {
                m_stopped = true;
                return traits_type::eof();
            }
            // The whole piece may be the rest of a line cut short.
            if (handed == 0)
                continue;
            setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + handed);
            return traits_type::to_int_type(m_buffer[0]);
        }
    }

private:
    /** Leaves out what a line holds beyond the longest dxflib reads; returns the bytes kept, moved to the front. */
    std::size_t cutLongLines(char* data, std::size_t size)
    {
        std::size_t kept = 0;
        std::size_t at = 0;
        while (at < size) {
            const auto* end = static_cast<const char*>(std::memchr(data + at, '\n', size - at));
            const std::size_t length = (end ? static_cast<std::size_t>(end - data) : size) - at;
            const std::size_t take = std::min(length, kLongestLine - std::min(m_column, kLongestLine));
            // A line begun here and longer than dxflib reads: its value is kept for the pre-scan to hand over.
            if (m_column == 0 && length > kLongestLine)
                keepLongLine(std::string_view(data + at, std::min(length, kLongestText + 2)));
            if (end)
                ++m_linesCut;
            if (kept != at)
                std::memmove(data + kept, data + at, take);
            kept += take;
            if (!end) {
                m_column += length;
                break;
            }
            data[kept++] = '\n';
            m_column = 0;
            at += length + 1;
        }
        return kept;
    }

    void keepLongLine(std::string_view line)
    {
        const std::string_view value = unended(line);
        m_longLines.push_back({ m_linesCut, std::string(value.substr(0, kLongestText)), value.size() > kLongestText });
    }

    enum class Kind { Other, Text, Paragraph, Attribute, Section, Block, AttributeDefinition, Extra };

    void scan(char* data, std::size_t size, bool atEnd)
    {
        std::string_view piece(data, size);
        while (!piece.empty()) {
            const std::size_t end = piece.find('\n');
            if (end == std::string_view::npos) {
                // The file's last line, without its end, is a line like any other.
                if (atEnd && m_line.empty()) {
                    if (note(piece))
                        mendVertexCount(data + (piece.data() - data), piece.size());
                    return;
                }
                m_line.append(piece);
                return;
            }
            if (m_line.empty()) {
                char* start = data + (piece.data() - data);
                if (note(piece.substr(0, end)))
                    mendVertexCount(start, end);
            } else {
                m_line.append(piece.substr(0, end));
                note(std::string_view(m_line));
                m_line.clear();
            }
            piece.remove_prefix(end + 1);
        }
    }
    // A light polyline's vertex count (group 90) is what dxflib makes room for before reading a
    // vertex; a file cannot hold more vertices than it has bytes for, so a larger count is cut to that.
    [[nodiscard]] std::uintmax_t mostVertices() const { return m_size / kBytesPerVertex + 1; }
    void mendVertexCount(char* line, std::size_t length)
    {
        const std::string count = std::to_string(mostVertices());
        if (count.size() > length)
            return;
        std::fill(line, line + length, ' ');
        std::copy(count.begin(), count.end(), line + (length - count.size()));
    }
    /** Notes the line; true when it is a vertex count beyond what the file can hold. */
    bool note(std::string_view line)
    {
        // A value is kept as the file gives it (blanks too); codes, names and numbers are read stripped.
        std::string_view raw = unended(line);
        line = stripped(line);
        // A line cut for dxflib is noted whole (within the longest text).
        const std::uintmax_t number = m_linesNoted++;
        std::optional<LongLine> whole;
        while (!m_longLines.empty() && m_longLines.front().number < number)
            m_longLines.pop_front();
        if (!m_longLines.empty() && m_longLines.front().number == number) {
            whole = std::move(m_longLines.front());
            m_longLines.pop_front();
        }
        const std::string_view handed = line;
        m_lineCut = whole && whole->cut;
        if (whole)
            raw = whole->value;
        // A byte order mark before the first code is no part of it.
        if (!m_sawLine && raw.starts_with("\xEF\xBB\xBF"))
            raw.remove_prefix(3);
        line = stripped(raw);
        m_sawLine = true;
        m_codeLine = !m_codeLine;
        if (m_codeLine) {
            m_code = integerOf(line, -1);
            // dxflib takes a group code as strtol does (" 90" and "90x" are 90 to it).
            const std::string text(line);
            m_countFollows = std::strtol(text.c_str(), nullptr, 10) == 90;
            return false;
        }
        if (m_countFollows) {
            // Whatever the entity (dxflib may see another than we do in a damaged file).
            std::uintmax_t count = 0;
            const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), count);
            // Anything but a plain count within reach (a sign, an overflow) is cut to that too.
            if (error != std::errc() || count > mostVertices())
                return true;
        }
        if (m_code == 0) {
            finishEntity();
            noteEntity(line);
            return false;
        }

        if (whole && (m_kind == Kind::Text || m_kind == Kind::Paragraph) && (m_code == 1 || m_code == 3)) {
            m_longTexts.push_back({ std::string(handed), std::string(line), whole->cut });
            if (m_longTexts.size() > kLongTextsAhead)
                m_longTexts.pop_front();
        }
        if (m_kind == Kind::Paragraph) {
            if (m_code == 10)
                m_paragraph.x = numberOf(line, 0.0);
            else if (m_code == 20)
                m_paragraph.y = numberOf(line, 0.0);
            else if (m_code == 50 && !m_paragraph.degrees)
                m_paragraph.degrees = numberOf(line, 0.0);
        } else if (m_kind == Kind::Attribute) {
            noteAttribute(line, raw);
        } else if (m_kind == Kind::Section && m_code == 2) {
            m_section = line;
        } else if (m_kind == Kind::Block && m_code == 2) {
            m_blockName = line;
        } else if (m_kind == Kind::AttributeDefinition) {
            noteDefinition(line);
        }
        if (m_kind == Kind::Text || m_kind == Kind::Extra)
            noteExtra(line);
        if (m_entityKept)
            noteLostGroup(line);
        return false;
    }
    // Groups of an entity kept that the drawing does not keep, named once for each entity that has them.
    void noteLostGroup(std::string_view value)
    {
        std::size_t lost = kLostGroups.size();
        if (m_code == 440)
            lost = 0;
        else if (m_code == 1001)
            lost = 1;
        else if (m_code == 48 && numberOf(value, 1.0) != 1.0)
            lost = 2;
        if (lost == kLostGroups.size() || (m_lostGroups & (1u << lost)) != 0)
            return;
        m_lostGroups |= 1u << lost;
        ++m_notKept[loadString(kLostGroups[lost])];
    }
    void noteExtra(std::string_view value)
    {
        RawEntity& e = m_entity;
        const bool light = e.kind == RawKind::LightPolyline;
        switch (m_code) {
        case 39: e.thickness = numberOf(value, 0.0); break;
        case 51:
            if (e.kind == RawKind::Text)
                e.obliqueDegrees = numberOf(value, 0.0);
            break;
        case 30:
            if (e.kind == RawKind::Polyline)
                e.elevation = numberOf(value, 0.0);
            break;
        case 43:
            if (light)
                e.constantWidth = numberOf(value, 0.0);
            break;
        case 10:
            if (light)
                ++e.vertices;
            break;
        case 40:
        case 41: {
            const double width = numberOf(value, 0.0);
            if (!light) {
                (m_code == 40 ? e.startWidth : e.endWidth) = width;
                break;
            }
            if (e.vertices == 0)
                break;
            if (e.widths.empty() || e.widths.back().vertex != e.vertices - 1)
                e.widths.push_back({ e.vertices - 1 });
            (m_code == 40 ? e.widths.back().start : e.widths.back().end) = width;
            break;
        }
        default: break;
        }
    }
    void noteEntity(std::string_view name)
    {
        m_kind = name == "MTEXT" ? Kind::Paragraph
            : name == "TEXT"     ? Kind::Text
            : name == "ATTRIB"   ? Kind::Attribute
            : name == "SECTION"  ? Kind::Section
            : name == "BLOCK"    ? Kind::Block
            : Kind::Other;
        static constexpr std::pair<std::string_view, RawKind> kExtras[] { { "LINE", RawKind::Line },
            { "ARC", RawKind::Arc }, { "CIRCLE", RawKind::Circle }, { "LWPOLYLINE", RawKind::LightPolyline },
            { "POLYLINE", RawKind::Polyline }, { "VERTEX", RawKind::Vertex }, { "TEXT", RawKind::Text } };
        const auto extra = std::ranges::find(kExtras, name, &std::pair<std::string_view, RawKind>::first);
        if (extra != std::end(kExtras)) {
            m_entity = {};
            m_entity.kind = extra->second;
            if (m_kind == Kind::Other)
                m_kind = Kind::Extra;
        }
        if (name == "BLOCK") {
            ++m_blocks;
            m_blockName.clear();
        }
        if (name == "SECTION")
            m_sawSection = true;
        m_entityKept = false;
        m_lostGroups = 0;
        if (name == "SECTION" || name == "ENDSEC" || name == "EOF") {
            m_section.clear();
            m_blockName.clear();
            return;
        }
        const bool inBlocks = m_section == "BLOCKS";
        if (!inBlocks && m_section != "ENTITIES")
            return;
        // A paper space is no block a reference draws, and its entities are not saved again; nor
        // are the attributes of a reference within a block, nor a definition outside any block.
        const bool paper = inBlocks && layoutBlockName(m_blockName);
        if (inBlocks && name == "ATTDEF" && !paper) {
            m_kind = Kind::AttributeDefinition;
            m_definition = {};
            m_definition.block = m_blocks;
            return;
        }
        const bool lost = !keptEntity(name) || (paper && name != "BLOCK" && name != "ENDBLK")
            || (inBlocks && name == "ATTRIB") || (!inBlocks && name == "ATTDEF");
        m_entityKept = !lost;
        // A name is kept within reason; a damaged file may have anything there.
        constexpr std::size_t kNameLength = 40;
        constexpr std::size_t kNames = 100;
        if (lost && !name.empty() && (m_notKept.size() < kNames || m_notKept.contains(std::string(name))))
            ++m_notKept[std::string(name.substr(0, kNameLength))];
    }
    void noteAttribute(std::string_view value, std::string_view raw)
    {
        RawAttribute& a = m_attribute;
        switch (m_code) {
        case 2: a.tag = raw; break;
        case 70:
            if (!m_hasFlags)
                a.flags = integerOf(value, 0);
            m_hasFlags = true;
            break;
        case 1:
            a.text = raw;
            a.cut = m_lineCut;
            break;
        case 51: a.obliqueDegrees = numberOf(value, 0.0); break;
        case 8: a.layer = value.empty() ? "0" : std::string(value); break;
        case 62: a.color = integerOf(value, 256); break;
        case 7: a.style = value; break;
        case 10: a.point.x = numberOf(value, 0.0); break;
        case 20: a.point.y = numberOf(value, 0.0); break;
        case 30: a.point.z = numberOf(value, 0.0); break;
        case 11: a.aligned = DrawingPoint { numberOf(value, 0.0), 0.0, 0.0 }; break;
        case 21: if (a.aligned) a.aligned->y = numberOf(value, 0.0); break;
        case 31: if (a.aligned) a.aligned->z = numberOf(value, 0.0); break;
        case 210: a.normal.x = numberOf(value, 0.0); break;
        case 220: a.normal.y = numberOf(value, 0.0); break;
        case 230: a.normal.z = numberOf(value, 1.0); break;
        case 40: a.height = numberOf(value, 0.0); break;
        case 41: a.scaleFactor = numberOf(value, 1.0); break;
        case 50: a.degrees = numberOf(value, 0.0); break;
        case 72: a.horizontal = integerOf(value, 0); break;
        case 74: a.vertical = integerOf(value, 0); break;
        default: break;
        }
    }
    void noteDefinition(std::string_view value)
    {
        RawAttributeDefinition& d = m_definition;
        switch (m_code) {
        case 8: d.layer = value.empty() ? "0" : std::string(value); break;
        case 62: d.color = integerOf(value, 256); break;
        case 10: d.point.x = numberOf(value, 0.0); break;
        case 20: d.point.y = numberOf(value, 0.0); break;
        case 30: d.point.z = numberOf(value, 0.0); break;
        case 11: d.aligned = DrawingPoint { numberOf(value, 0.0), 0.0, 0.0 }; break;
        case 21: if (d.aligned) d.aligned->y = numberOf(value, 0.0); break;
        case 31: if (d.aligned) d.aligned->z = numberOf(value, 0.0); break;
        case 210: d.normal.x = numberOf(value, 0.0); break;
        case 220: d.normal.y = numberOf(value, 0.0); break;
        case 230: d.normal.z = numberOf(value, 1.0); break;
        case 40: d.height = numberOf(value, 0.0); break;
        case 50: d.degrees = numberOf(value, 0.0); break;
        case 72: d.horizontal = integerOf(value, 0); break;
        case 74: d.vertical = integerOf(value, 0); break;
        case 1:
            d.text = value;
            d.cut = d.cut || m_lineCut;
            break;
        case 2: d.definition.tag = value; break;
        case 3:
            d.definition.prompt = value;
            d.cut = d.cut || m_lineCut;
            break;
        case 70: d.definition.flags = integerOf(value, 0); break;
        default: break;
        }
    }
    void finishEntity()
    {
        if (m_kind == Kind::Paragraph)
            m_paragraphs.push_back(m_paragraph);
        else if (m_kind == Kind::Attribute)
            m_attributes.push_back(std::move(m_attribute));
        else if (m_kind == Kind::AttributeDefinition && m_definitions.size() < kEntityLimit)
            m_definitions.push_back(std::move(m_definition));
        if (m_kind == Kind::Text || m_kind == Kind::Extra) {
            m_entities.push_back(std::move(m_entity));
            // dxflib takes them as it goes; a file of what it never reports keeps no more than this.
            if (m_entities.size() > kEntitiesAhead)
                m_entities.pop_front();
        }
        m_kind = Kind::Other;
        m_paragraph = {};
        m_attribute = {};
        m_hasFlags = false;
    }

    std::istream& m_file;
    std::uintmax_t m_size = 0;
    const DrawingReadProgress& m_progress;
    std::array<char, kPiece> m_buffer {};
    std::uintmax_t m_read = 0;
    std::size_t m_handed = 0;
    std::size_t m_kept = 0;
    // The bytes of the line being handed so far.
    std::size_t m_column = 0;
    // Lines longer than dxflib reads, by their number in the file (the first is 0), until the pre-scan notes them.
    struct LongLine {
        std::uintmax_t number = 0;
        std::string value;
        bool cut = false;
    };
    std::deque<LongLine> m_longLines;
    std::uintmax_t m_linesCut = 0;
    std::uintmax_t m_linesNoted = 0;
    bool m_lineCut = false;
    std::deque<LongText> m_longTexts;
    bool m_stopped = false;
    std::string m_line;
    bool m_sawLine = false;
    bool m_sawSection = false;
    // The line before the first is taken as a value, so that the first is a code.
    bool m_codeLine = false;
    int m_code = -1;
    bool m_countFollows = false;
    Kind m_kind = Kind::Other;
    RawParagraph m_paragraph;
    RawAttribute m_attribute;
    bool m_hasFlags = false;
    std::deque<RawParagraph> m_paragraphs;
    std::deque<RawAttribute> m_attributes;
    RawEntity m_entity;
    std::deque<RawEntity> m_entities;
    bool m_entityKept = false;
    unsigned m_lostGroups = 0;
    std::string m_section;
    std::string m_blockName;
    std::size_t m_blocks = 0;
    RawAttributeDefinition m_definition;
    std::deque<RawAttributeDefinition> m_definitions;
    std::map<std::string, std::size_t> m_notKept;
};

// Collects the model-space entities dxflib reports.
class DrawingReader final : public DL_CreationAdapter {
public:
    DrawingReader(CadDrawing& drawing, DxfInput& input)
        : m_drawing(drawing)
        , m_input(input)
    {
    }

    void setVariableString(const std::string& key, const std::string& value, int) override
    {
        if (key == "$DWGCODEPAGE")
            m_encoding = (value == "ANSI_1250" || value == "ansi_1250") ? DxfTextEncoding::Cp1250 : m_encoding;
        else if (key == "$ACADVER" && value >= "AC1021")
            m_encoding = DxfTextEncoding::Utf8;
    }
    void addLayer(const DL_LayerData& data) override
    {
        // A layer that is off has its colour negative.
        const int color = attributes.getColor();
        DrawingLayer layer { data.name, std::abs(color), color < 0 || data.off };
        // Frozen, frozen in new viewports, locked: what the layer's own flags say.
        constexpr int kOwnFlags = 1 | 2 | 4;
        layer.flags = data.flags & kOwnFlags;
        if (tableName(attributes.getLinetype()))
            layer.linetype = attributes.getLinetype();
        layer.lineweight = lineweight(attributes.getWidth(), layer.lineweight);
        m_drawing.defineLayer(layer);
    }
    // dxflib hands over a line type's dashes before the line type.
    void addLinetypeDash(double length) override
    {
        // A line type has twelve dashes at most.
        constexpr std::size_t kDashes = 12;
        if (m_dashes.size() < kDashes && saneDxfValue(length))
            m_dashes.push_back(length);
    }
    void addLinetype(const DL_LinetypeData& data) override
    {
        constexpr std::size_t kLinetypes = 1000;
        std::vector<double> dashes = std::move(m_dashes);
        m_dashes.clear();
        if (!tableName(data.name) || m_drawing.linetypes.size() >= kLinetypes || standardLinetype(data.name))
            return;
        m_drawing.linetypes.push_back({ data.name, data.description, std::move(dashes) });
    }
    void addTextStyle(const DL_StyleData& data) override
    {
        constexpr std::size_t kStyles = 1000;
        if (!tableName(data.name) || m_drawing.textStyles.size() >= kStyles
            || std::ranges::any_of(m_drawing.textStyles, [&](const DrawingTextStyle& t) { return sameName(t.name, data.name); }))
            return;
        // dxflib writes the standard style's font as extended data, which it does not read back.
        DrawingTextStyle style { data.name, data.primaryFontFile.empty() ? "txt" : data.primaryFontFile, data.bigFontFile };
        if (saneDxfValue(data.fixedTextHeight) && data.fixedTextHeight >= 0.0)
            style.fixedHeight = data.fixedTextHeight;
        if (saneDxfValue(data.widthFactor) && data.widthFactor > 0.0)
            style.widthFactor = data.widthFactor;
        if (saneDxfValue(data.obliqueAngle))
            style.obliqueDegrees = data.obliqueAngle;
        style.generation = data.textGenerationFlags & (2 | 4);
        m_drawing.textStyles.push_back(std::move(style));
    }
    void addBlock(const DL_BlockData& data) override
    {
        ++m_blockOrdinal;
        m_inBlock = true;
        m_block = DrawingBlockDefinition { data.name, { data.bpx, data.bpy, data.bpz }, {} };
        m_blockPolyline.reset();
        DrawingEntity base;
        base.points = { m_block.base };
        if (!saneDxfEntity(base))
            m_block.base = {};
    }
    void endBlock() override
    {
        finishPolyline();
        // The definitions carry their own layer and colour; the block's end keeps its own.
        const DL_Attributes own = attributes;
        for (RawAttributeDefinition& d : m_input.definitionsOf(m_blockOrdinal))
            if (m_inBlock)
                addDefinition(std::move(d));
        attributes = own;
        if (m_inBlock && !m_block.entities.empty() && !layoutBlockName(m_block.name))
            m_drawing.defineBlock(std::move(m_block));
        m_block = {};
        m_blockPolyline.reset();
        m_inBlock = false;
    }
    // Arcs and circles are drawn as polylines and keep what they were drawn from, to be saved as they came.
    void addArc(const DL_ArcData& d) override
    {
        addArcLine({ { d.cx, d.cy, d.cz }, d.radius, d.angle1, d.angle2, false, extrusion() }, RawKind::Arc);
    }
    void addCircle(const DL_CircleData& d) override
    {
        addArcLine({ { d.cx, d.cy, d.cz }, d.radius, 0.0, 360.0, true, extrusion() }, RawKind::Circle);
    }

    void addLine(const DL_LineData& d) override
    {
        DrawingEntity line;
        line.thickness = thicknessOf(m_input.nextEntity({ RawKind::Line }));
        addWith(DrawingEntityKind::Line, { { d.x1, d.y1, d.z1 }, { d.x2, d.y2, d.z2 } }, std::move(line));
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        const std::optional<RawEntity> raw = m_input.nextEntity({ RawKind::LightPolyline, RawKind::Polyline });
        m_lightPolyline = !raw || raw->kind == RawKind::LightPolyline;
        // A 3-D polyline or a mesh stands in the world; a plane one in its own system, at its elevation.
        constexpr int kInSpace = 8 | 16 | 64;
        const bool plane = (d.flags & kInSpace) == 0;
        DrawingEntity polyline;
        polyline.closed = (d.flags & 1) != 0;
        polyline.thickness = thicknessOf(raw);
        m_elevation.reset();
        m_polylineWidths = {};
        if (plane) {
            DrawingPolylineShape shape { {}, extrusion(), 0.0 };
            if (raw && m_lightPolyline && saneDxfValue(raw->constantWidth))
                shape.constantWidth = raw->constantWidth;
            polyline.shape = std::move(shape);
            const double elevation = m_lightPolyline ? d.elevation : raw ? raw->elevation : 0.0;
            if (saneDxfValue(elevation) && (m_lightPolyline || elevation != 0.0))
                m_elevation = elevation;
            if (raw)
                m_polylineWidths = *raw;
        }
        m_polylineOcs = DxfOcs(plane ? extrusion() : DrawingPoint { 0.0, 0.0, 1.0 });
        m_polyline = addWith(DrawingEntityKind::Polyline, {}, std::move(polyline));
        m_lightVertex = 0;
        m_widthAt = 0;
    }
    void addVertex(const DL_VertexData& d) override
    {
        DrawingEntity* e = currentPolyline();
        if (!e)
            return;
        const DrawingPoint at = m_polylineOcs.toWorld({ d.x, d.y, m_elevation.value_or(d.z) });
        e->points.push_back(at);
        if (!e->shape)
            return;
        DrawingVertex vertex { at, saneDxfValue(d.bulge) ? d.bulge : 0.0 };
        if (m_lightPolyline) {
            // The widths noted of this vertex, if any.
            const std::vector<RawWidths>& widths = m_polylineWidths.widths;
            while (m_widthAt < widths.size() && widths[m_widthAt].vertex < m_lightVertex)
                ++m_widthAt;
            if (m_widthAt < widths.size() && widths[m_widthAt].vertex == m_lightVertex) {
                vertex.startWidth = widths[m_widthAt].start;
                vertex.endWidth = widths[m_widthAt].end;
            }
            ++m_lightVertex;
        } else {
            // A vertex's own widths, else its polyline's.
            const std::optional<RawEntity> own = m_input.nextEntity({ RawKind::Vertex });
            vertex.startWidth = own && own->startWidth ? *own->startWidth : m_polylineWidths.startWidth.value_or(0.0);
            vertex.endWidth = own && own->endWidth ? *own->endWidth : m_polylineWidths.endWidth.value_or(0.0);
        }
        if (!saneDxfValue(vertex.startWidth) || !saneDxfValue(vertex.endWidth))
            vertex.startWidth = vertex.endWidth = 0.0;
        e->shape->vertices.push_back(vertex);
    }
    void addText(const DL_TextData& d) override
    {
        DrawingEntity text = oneLineText(d.hJustification, d.vJustification, d.height, whole(d.text));
        const std::optional<RawEntity> raw = m_input.nextEntity({ RawKind::Text });
        text.thickness = thicknessOf(raw);
        if (raw && saneDxfValue(raw->obliqueDegrees))
            text.oblique = dxfangle::fromFileDegrees(raw->obliqueDegrees);
        if (tableName(d.style) && !sameName(d.style, "Standard"))
            text.style = d.style;
        if (saneDxfValue(d.xScaleFactor) && d.xScaleFactor > 0.0)
            text.widthFactor = d.xScaleFactor;
        // A text shown on its alignment point keeps the justification that put it there; one standing on its
        // insertion point (left, right, aligned or fitted on its baseline) goes out as the left one it is shown as.
        const bool onAlignment = text.justification != TextJustification::Left;
        const bool twoPoints = d.hJustification == 3 || d.hJustification == 5;
        if (onAlignment && !twoPoints && d.hJustification >= 0 && d.hJustification <= 4 && d.vJustification >= 0
            && d.vJustification <= 3)
            text.alignment = std::pair { d.hJustification, d.vJustification };
        const DrawingPoint at = text.justification != TextJustification::Left ? DrawingPoint { d.apx, d.apy, d.apz }
                                                                               : DrawingPoint { d.ipx, d.ipy, d.ipz };
        const DxfOcs ocs(extrusion());
        text.rotation = planRotation(ocs, dxfangle::fromDxflib(dxfangle::Field::Text, d.angle));
        addWith(DrawingEntityKind::Text, { ocs.toWorld(at) }, std::move(text));
    }
    void addMText(const DL_MTextData& d) override
    {
        DrawingEntity text;
        text.attachment = d.attachmentPoint >= 1 && d.attachmentPoint <= 9 ? d.attachmentPoint : 1;
        text.height = d.height;
        text.boxWidth = d.width;
        // The direction, when given, wins over the angle; both are the world's.
        const std::optional<RawParagraph> raw = m_input.paragraphAt(d.ipx, d.ipy);
        if (d.dirx != 0.0 || d.diry != 0.0)
            text.rotation = std::atan2(d.diry, d.dirx);
        else if (raw && raw->degrees)
            text.rotation = dxfangle::fromFileDegrees(*raw->degrees);
        text.text = decodeDxfText(m_chunks + whole(d.text), m_encoding);
        m_chunks.clear();
        addWith(DrawingEntityKind::Text, { { d.ipx, d.ipy, d.ipz } }, std::move(text));
    }
    void addMTextChunk(const std::string& chunk) override { m_chunks += whole(chunk); }
    void addInsert(const DL_InsertData& d) override
    {
        DrawingEntity block;
        block.blockName = d.name;
        block.scale[0] = d.sx;
        block.scale[1] = d.sy;
        block.scale[2] = d.sz;
        block.rotation = dxfangle::fromDxflib(dxfangle::Field::Insert, d.angle);
        // An array of copies; DXF counts them in 16 bits.
        constexpr int kMostCopies = 32767;
        if (d.cols >= 1 && d.cols <= kMostCopies && d.rows >= 1 && d.rows <= kMostCopies && saneDxfValue(d.colSp)
            && saneDxfValue(d.rowSp)) {
            block.columns = d.cols;
            block.rows = d.rows;
            block.columnSpacing = d.colSp;
            block.rowSpacing = d.rowSp;
        }
        const DrawingPoint normal = extrusion();
        const DxfOcs ocs(normal);
        if (!ocs.isWorld())
            block.normal = normal;
        m_insert = addWith(DrawingEntityKind::Block, { ocs.toWorld({ d.ipx, d.ipy, d.ipz }) }, std::move(block));
    }
    void addAttribute(const DL_AttributeData& d) override
    {
        std::optional<RawAttribute> raw = m_input.nextAttribute();
        DrawingEntity* block = m_insert && !m_inBlock ? m_drawing.find(m_insert) : nullptr;
        if (!block)
            return;
        if (!raw)
            raw = fromDxflib(d);
        DrawingAttribute a;
        a.tag = raw->tag;
        cutTexts += raw->cut ? 1 : 0;
        a.text = decodeDxfText(raw->cut ? cutText(raw->text) : raw->text, m_encoding);
        a.height = raw->height;
        a.scaleFactor = raw->scaleFactor;
        a.invisible = (raw->flags & 1) != 0;
        const DxfOcs ocs(raw->normal);
        if (!ocs.isWorld())
            a.normal = raw->normal;
        a.point = ocs.toWorld(raw->point);
        // Only a justified attribute stands on its alignment point.
        if (raw->aligned && (raw->horizontal != 0 || raw->vertical != 0))
            a.aligned = ocs.toWorld(*raw->aligned);
        a.rotation = dxfangle::fromFileDegrees(raw->degrees);
        if (saneDxfValue(raw->obliqueDegrees))
            a.oblique = dxfangle::fromFileDegrees(raw->obliqueDegrees);
        a.horizontal = raw->horizontal;
        a.vertical = raw->vertical;
        a.layer = raw->layer;
        a.color = raw->color >= 1 && raw->color <= 255 ? raw->color : 256;
        if (tableName(raw->style))
            a.style = raw->style;
        DrawingEntity sane;
        sane.points = { a.point, a.aligned.value_or(a.point), a.normal };
        sane.attributes = { a };
        if (!saneDxfEntity(sane) || !saneDxfValue(a.rotation))
            return;
        m_drawing.addLayer(a.layer);
        // A luminaire carries two attributes; growing from one to two costs a copy.
        if (block->attributes.empty())
            block->attributes.reserve(2);
        block->attributes.push_back(std::move(a));
    }

    /** Ends what the file's last entity left open. */
    void finish() { finishPolyline(); }

    /** How many texts were longer than the drawing keeps, and were cut. */
    std::size_t cutTexts = 0;

private:
    // A text of the file whole, when dxflib was handed only its start.
    std::string whole(const std::string& handed)
    {
        std::optional<LongText> found = m_input.longText(handed);
        if (!found)
            return handed;
        if (!found->cut)
            return std::move(found->value);
        ++cutTexts;
        return cutText(std::move(found->value));
    }
    // A text cut at the longest kept, without a letter or an escape split by the cut.
    std::string cutText(std::string text) const
    {
        if (m_encoding == DxfTextEncoding::Utf8) {
            // Back over the bytes of a letter the cut fell into.
            std::size_t start = text.size();
            while (start > 0 && text.size() - start < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
                --start;
            if (start > 0) {
                const auto lead = static_cast<unsigned char>(text[start - 1]);
                const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                if (text.size() - (start - 1) < length)
                    text.resize(start - 1);
            }
        }
        // An escape ("\P", "\U+XXXX") cut short.
        const std::size_t escape = text.rfind('\\');
        const std::size_t tail = escape == std::string::npos ? 0 : text.size() - escape;
        if (escape != std::string::npos && (tail == 1 || (text[escape + 1] == 'U' && tail < 7)))
            text.resize(escape);
        return text;
    }
    static double thicknessOf(const std::optional<RawEntity>& raw)
    {
        return raw && saneDxfValue(raw->thickness) ? raw->thickness : 0.0;
    }
    // A line weight as DXF allows it (hundredths of a millimetre up to 2.11 mm, or -1 to -3), else the default.
    static int lineweight(int value, int otherwise)
    {
        constexpr int kHeaviest = 211;
        return value >= -3 && value <= kHeaviest ? value : otherwise;
    }
    // An attribute the pre-scan did not note, as dxflib read it (in the world's plane).
    RawAttribute fromDxflib(const DL_AttributeData& d)
    {
        RawAttribute raw;
        raw.tag = d.tag;
        raw.text = d.text;
        raw.layer = attributes.getLayer().empty() ? "0" : attributes.getLayer();
        raw.color = attributes.getColor();
        raw.style = d.style;
        raw.point = { d.ipx, d.ipy, d.ipz };
        raw.aligned = DrawingPoint { d.apx, d.apy, d.apz };
        raw.height = d.height;
        raw.scaleFactor = d.xScaleFactor;
        raw.degrees = dxfangle::fileDegrees(dxfangle::fromDxflib(dxfangle::Field::Attribute, d.angle));
        raw.horizontal = d.hJustification;
        raw.vertical = d.vJustification;
        return raw;
    }
    /** Ends the polyline being read: one of arcs is drawn as them; one that holds nothing but its points keeps no shape. */
    void finishPolyline()
    {
        DrawingEntity* e = currentPolyline();
        if (!e || !e->shape)
            return;
        const DrawingPolylineShape& shape = *e->shape;
        const bool plain = shape.constantWidth == 0.0 && DxfOcs(shape.normal).isWorld()
            && std::ranges::all_of(shape.vertices, [](const DrawingVertex& v) {
                   return v.bulge == 0.0 && v.startWidth == 0.0 && v.endWidth == 0.0;
               });
        if (plain)
            e->shape.reset();
        else
            e->points = shapePolyline(shape, e->closed);
        m_polyline = 0;
        m_blockPolyline.reset();
    }
    DrawingEntity* currentPolyline()
    {
        if (m_inBlock)
            return m_blockPolyline ? &m_block.entities[*m_blockPolyline] : nullptr;
        return m_polyline ? m_drawing.find(m_polyline) : nullptr;
    }
    void addArcLine(const DrawingArc& arc, RawKind kind)
    {
        const std::optional<RawEntity> raw = m_input.nextEntity({ kind });
        DrawingEntity centre;
        centre.points = { arc.centre, arc.normal };
        if (!saneDxfEntity(centre) || !saneDxfValue(arc.radius) || !saneDxfValue(arc.startDegrees)
            || !saneDxfValue(arc.endDegrees) || !(arc.radius >= kLeastRadius))
            return;
        DrawingEntity line;
        line.closed = arc.circle;
        line.arc = arc;
        line.thickness = thicknessOf(raw);
        addWith(DrawingEntityKind::Polyline, arcPolyline(arc), std::move(line));
        m_blockPolyline.reset();
        m_polyline = 0;
    }
    // A text of one line: centred (either of the centred justifications), hanging from its top left, or standing on its point.
    DrawingEntity oneLineText(int horizontal, int vertical, double height, const std::string& raw) const
    {
        DrawingEntity text;
        const bool middle = horizontal == 4 || horizontal == 1;
        const bool top = !middle && vertical == 3;
        text.justification = middle ? TextJustification::Middle : top ? TextJustification::TopLeft : TextJustification::Left;
        text.height = height;
        text.text = decodeDxfText(raw, m_encoding);
        return text;
    }
    void addDefinition(RawAttributeDefinition d)
    {
        if (d.cut) {
            ++cutTexts;
            d.text = cutText(d.text);
            d.definition.prompt = cutText(d.definition.prompt);
        }
        DrawingEntity text = oneLineText(d.horizontal, d.vertical, d.height, d.text);
        const DxfOcs ocs(d.normal);
        text.rotation = planRotation(ocs, dxfangle::fromFileDegrees(d.degrees));
        d.definition.prompt = decodeDxfText(d.definition.prompt, m_encoding);
        text.definition = std::move(d.definition);
        const DrawingPoint at = text.justification != TextJustification::Left && d.aligned ? *d.aligned : d.point;
        attributes.setLayer(d.layer);
        attributes.setColor(d.color);
        addWith(DrawingEntityKind::Text, { ocs.toWorld(at) }, std::move(text));
    }
    DrawingPoint extrusion()
    {
        const DL_Extrusion* e = getExtrusion();
        if (!e || !e->getDirection())
            return { 0.0, 0.0, 1.0 };
        return { e->getDirection()[0], e->getDirection()[1], e->getDirection()[2] };
    }
    // An angle in an entity's own plane, as it shows in the world's plan.
    static double planRotation(const DxfOcs& ocs, double angle)
    {
        if (ocs.isWorld())
            return angle;
        const DrawingPoint o = ocs.toWorld({ 0.0, 0.0, 0.0 });
        const DrawingPoint d = ocs.toWorld({ std::cos(angle), std::sin(angle), 0.0 });
        const double x = d.x - o.x;
        const double y = d.y - o.y;
        return std::hypot(x, y) > 1e-9 ? std::atan2(y, x) : angle;
    }
    std::int64_t add(DrawingEntityKind kind, std::vector<DrawingPoint> points)
    {
        return addWith(kind, std::move(points), DrawingEntity {});
    }
    std::int64_t addWith(DrawingEntityKind kind, std::vector<DrawingPoint> points, DrawingEntity entity)
    {
        finishPolyline();
        // A block's texts are kept but not drawn; a block counts against the limit as the drawing's own.
        if (m_inBlock)
            m_blockPolyline.reset();
        if (m_drawing.entities().size() + m_blockEntities >= kEntityLimit)
            return 0;
        entity.kind = kind;
        entity.points = std::move(points);
        if (!saneDxfEntity(entity))
            return 0;
        entity.layer = attributes.getLayer().empty() ? "0" : attributes.getLayer();
        const int color = attributes.getColor();
        // Within a block, 0 (the reference's colour) is kept; elsewhere it means the layer's.
        entity.color = (color < (m_inBlock ? 0 : 1) || color > 255) ? 256 : color;
        constexpr int kLargestTrueColor = 0xFFFFFF;
        const int trueColor = attributes.getColor24();
        entity.trueColor = trueColor >= 0 && trueColor <= kLargestTrueColor ? trueColor : -1;
        entity.lineweight = lineweight(attributes.getWidth(), -1);
        // The layer's line type is what a file means without one; within a block it is said, as the reference's is the default there.
        const std::string linetype = attributes.getLinetype();
        if (tableName(linetype) && (m_inBlock || !sameName(linetype, "BYLAYER")))
            entity.linetype = linetype;
        if (m_inBlock) {
            ++m_blockEntities;
            m_block.entities.push_back(std::move(entity));
            if (kind == DrawingEntityKind::Polyline)
                m_blockPolyline = m_block.entities.size() - 1;
            return 0;
        }
        return m_drawing.addAsIs(std::move(entity));
    }

    CadDrawing& m_drawing;
    DxfInput& m_input;
    bool m_inBlock = false;
    DrawingBlockDefinition m_block;
    std::optional<std::size_t> m_blockPolyline;
    std::size_t m_blockEntities = 0;
    std::int64_t m_polyline = 0;
    DxfOcs m_polylineOcs { { 0.0, 0.0, 1.0 } };
    bool m_lightPolyline = true;
    std::optional<double> m_elevation;
    RawEntity m_polylineWidths;
    std::size_t m_lightVertex = 0;
    std::size_t m_widthAt = 0;
    std::vector<double> m_dashes;
    std::int64_t m_insert = 0;
    std::size_t m_blockOrdinal = 0;
    std::string m_chunks;
    DxfTextEncoding m_encoding = DxfTextEncoding::Cp1252;
};

} // namespace

std::optional<CadDrawing> readDrawingDxf(const std::filesystem::path& path, std::string& error,
    const DrawingReadProgress& progress)
{
    // The file is read through the descriptor checked to be a regular file (never a pipe that
    // would block), streamed rather than copied whole: a drawing may be a hundred megabytes.
    std::optional<ReadableFile> checked;
    std::ifstream in;
    struct stat status {};
    try {
        checked.emplace(path);
        in.open(checked->descriptorPath(), std::ios::binary);
    } catch (const FileError&) {
    }
    if (!checked || !in || ::fstat(checked->fd(), &status) != 0) {
        error = "Soubor " + path.string() + " nelze otevřít.";
        return std::nullopt;
    }
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    std::array<char, kBinarySentinel.size()> head {};
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (std::string_view(head.data(), static_cast<std::size_t>(in.gcount())) == kBinarySentinel) {
        error = formatC(loadString(kBinaryDrawing).c_str(), path.string().c_str());
        return std::nullopt;
    }
    in.clear();
    in.seekg(0);
    DxfInput input(in, size, progress);
    std::istream stream(&input);
    CadDrawing drawing;
    DrawingReader reader(drawing, input);
    DL_Dxf dxf;
    try {
        drawing.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(kReserveLimit, size / kBytesPerEntity)));
        const bool read = dxf.in(stream, &reader);
        reader.finish();
        if (input.stopped()) {
            error = "Čtení výkresu " + path.string() + " bylo přerušeno.";
            return std::nullopt;
        }
        if (!read) {
            error = "Soubor " + path.string() + " není čitelný výkres DXF.";
            return std::nullopt;
        }
        // A text or any other file reads without a fault, as a drawing with nothing in it.
        if (!input.sawSection()) {
            error = formatC(loadString(kNotADrawing).c_str(), path.string().c_str());
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        error = "Soubor " + path.string() + " není čitelný výkres DXF (" + e.what() + ").";
        return std::nullopt;
    }
    drawing.modified = false;
    drawing.notKept = input.notKept();
    if (reader.cutTexts > 0)
        drawing.notKept[loadString(kTextsCut)] += reader.cutTexts;
    return drawing;
}

} // namespace kzev
