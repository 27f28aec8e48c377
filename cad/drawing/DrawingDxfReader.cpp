#include "cad/drawing/DrawingDxf.h"

#include "cad/drawing/DxfAngles.h"
#include "cad/drawing/DxfGroups.h"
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <streambuf>
#include <string_view>

#include <stdio_ext.h>
#include <sys/stat.h>

namespace kzev {

namespace {

constexpr int kNotADrawing = 64924;
constexpr int kBinaryDrawing = 64925;
constexpr int kTextsCut = 64926;
constexpr int kUnknownCodePage = 64942;
// A name, a text with bytes the code page has no letter for; more of them.
constexpr int kUnreadableName = 64946;
constexpr int kUnreadableText = 64947;
constexpr int kUnreadableMore = 64948;
// The groups of an entity the drawing does not keep, by what the user is told: transparency, extended data, line type
// scale, a text's mirroring, a colour's name, shadows, a polyline's line type pattern run on through its vertices,
// an entity's invisibility, "by block" outside a block, a material, a plot style, an extension dictionary, a
// paragraph text's own plane.
constexpr std::array<int, 13> kLostGroups { 64927, 64928, 64929, 64932, 64933, 64934, 64935, 64936, 64937, 64938,
    64939, 64940, 64941 };
// What a paper space (a layout) holds.
constexpr int kPaperSpace = 64930;
constexpr int kMeshes = 64931;
// The first bytes of a binary DXF file.
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

// Enough for any drawing the window holds; a larger file is not ours to show.
constexpr std::size_t kEntityLimit = 2'000'000;
// Bytes handed to dxflib at a time; progress is told after each piece.
constexpr std::size_t kPiece = 1 << 16;
// The longest line dxflib reads as one: it reads the rest of a longer one as lines of their own.
constexpr std::size_t kLongestLine = DL_DXF_MAXLINE - 2;
// The longest text value DXF holds; a longer one is kept to this many bytes and named.
constexpr std::size_t kLongestText = 2049;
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

// A line as the file gives it: without its end (a carriage return before the line feed), blanks kept.
std::string_view unended(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

/** A line longer than dxflib reads, by its number in the file (the first is 0): its value whole, within the longest text kept. */
struct LongLine {
    std::uintmax_t number = 0;
    std::string value;
    /** Whether the value was longer than can be kept, and is cut. */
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

// The entities the drawing keeps: their groups are held while dxflib reads them.
bool keptEntity(std::string_view name)
{
    static constexpr std::string_view kKept[] { "LINE", "LWPOLYLINE", "POLYLINE", "VERTEX", "TEXT", "MTEXT", "INSERT",
        "ATTRIB", "ARC", "CIRCLE", "ATTDEF" };
    return std::ranges::find(kKept, name) != std::end(kKept);
}

// What only frames entities, and is never named as left out.
bool framing(std::string_view name)
{
    static constexpr std::string_view kFraming[] { "SECTION", "ENDSEC", "EOF", "BLOCK", "ENDBLK", "SEQEND" };
    return std::ranges::find(kFraming, name) != std::end(kFraming);
}

/**
 * The file as dxflib reads it, a piece at a time: it tells the progress,
 * ends the input when the progress says stop, and cuts a line longer than
 * dxflib reads to what it reads, keeping the line whole by its number.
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
    /** Ends the input: what follows is not to be read. */
    void stop() { m_stopped = true; }
    /** Ends the input for a failure met in reading it. */
    void fail(std::string reason)
    {
        m_failure = std::move(reason);
        m_stopped = true;
    }
    /** What made the reading fail, none when nothing did. */
    [[nodiscard]] const std::optional<std::string>& failure() const { return m_failure; }

    /** The line of the number whole when it was cut, forgetting those before it; none when it was not. */
    std::optional<LongLine> longLine(std::uintmax_t number)
    {
        while (!m_longLines.empty() && m_longLines.front().number < number)
            m_longLines.pop_front();
        if (m_longLines.empty() || m_longLines.front().number != number)
            return std::nullopt;
        LongLine line = std::move(m_longLines.front());
        m_longLines.pop_front();
        return line;
    }

protected:
    int_type underflow() override
    {
        for (;;) {
            if (m_stopped)
                return traits_type::eof();
            // dxflib is handed whole lines only, so that a long one is cut where it begins;
            // the part of a line not yet ended waits at the front of the buffer for the rest.
            std::memmove(m_buffer.data(), m_buffer.data() + m_handed, m_kept);
            const std::size_t wanted = m_buffer.size() - m_kept;
            m_file.read(m_buffer.data() + m_kept, static_cast<std::streamsize>(wanted));
            const auto got = static_cast<std::size_t>(m_file.gcount());
            const std::size_t filled = m_kept + got;
            if (filled == 0)
                return traits_type::eof();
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
            if (m_column == 0 && length > kLongestLine)
                keepLongLine(std::string_view(data + at, std::min(length, kLongestText + 2)));
            // A line's start is all dxflib reads of it, also of one longer than a piece or the file's last,
            // unended line: its count is mended there.
            if (m_column == 0)
                noteLine(data + at, take);
            if (end)
                ++m_lines;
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

    // Lines alternate, as dxflib reads them: a group's code, then its value.
    void noteLine(char* line, std::size_t length)
    {
        if (m_lines % 2 == 0) {
            // dxflib takes a group code as strtol does (" 90" and "90x" are 90 to it).
            const std::string code(line, length);
            m_countFollows = std::strtol(code.c_str(), nullptr, 10) == 90;
        } else if (m_countFollows) {
            mendVertexCount(line, length);
        }
    }
    // A light polyline's vertex count (group 90) is what dxflib makes room for before reading a vertex; a file
    // cannot hold more vertices than it has bytes for, so a larger count (or a sign, an overflow) is cut to that.
    void mendVertexCount(char* line, std::size_t length) const
    {
        const std::uintmax_t most = m_size / kBytesPerVertex + 1;
        const std::string_view value = strippedDxfValue(std::string_view(line, length));
        std::uintmax_t count = 0;
        const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), count);
        const std::string written = std::to_string(most);
        if ((error == std::errc() && count <= most) || written.size() > length)
            return;
        std::fill(line, line + length, ' ');
        std::copy(written.begin(), written.end(), line + (length - written.size()));
    }

    void keepLongLine(std::string_view line)
    {
        const std::string_view value = unended(line);
        m_longLines.push_back({ m_lines, std::string(value.substr(0, kLongestText)), value.size() > kLongestText });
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
    std::deque<LongLine> m_longLines;
    std::uintmax_t m_lines = 0;
    bool m_countFollows = false;
    bool m_stopped = false;
    std::optional<std::string> m_failure;
};

// An attribute as the file has it; its points in its own system.
struct RawAttribute {
    std::string tag;
    int flags = 0;
    std::string text;
    bool cut = false;
    /** Whether the text is a paragraph text's (of an attribute of several lines). */
    bool paragraph = false;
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

// The widths a polyline gives: a light one of each vertex (start, end), an old-style one its own defaults.
struct PolylineWidths {
    std::vector<std::pair<double, double>> vertices;
    std::optional<double> start;
    std::optional<double> end;
};

// Collects the model-space entities dxflib reports, each with its own groups.
class DrawingReader final : public DL_CreationAdapter {
public:
    DrawingReader(CadDrawing& drawing, DxfInput& input)
        : m_drawing(drawing)
        , m_input(input)
    {
    }

    /**
     * Takes each group dxflib reads, before it takes it: a group 0 ends the
     * entity before it, which dxflib reports while taking that group, so the
     * next entity begins with the group after it.
     */
    void processCodeValuePair(unsigned int code, const std::string& value) override
    {
        // Each group is two lines of the file: the value is the second.
        const std::optional<LongLine> whole = m_input.longLine(2 * m_pairs + 1);
        ++m_pairs;
        if (m_next) {
            startEntity(*m_next);
            m_next.reset();
        }
        if (code == 0) {
            m_next = value;
            return;
        }
        keepGroup(static_cast<int>(code), value, whole);
    }
    /**
     * Whether a section began anywhere: dxflib takes any text for groups
     * (what is no number is code 0 to it), so this is what tells a drawing.
     */
    [[nodiscard]] bool sawSection() const { return m_sawSection; }
    /** The kinds of entity met that the drawing does not keep, and the groups of those kept that it does not keep, with how many of each. */
    std::map<std::string, std::size_t> notKept;

    // A file of R2007 or later is in UTF-8 whatever code page its header names (CAD programs on Czech systems name
    // 1250 there); an older one is in the code page named, in either order, 1252 when it names none.
    void setVariableString(const std::string& key, const std::string& value, int) override
    {
        if (key == "$DWGCODEPAGE") {
            const std::string_view page = strippedDxfValue(value);
            const std::optional<DxfCodePage> known = page.empty() ? DxfCodePage::western() : DxfCodePage::named(page);
            m_codePage = known.value_or(DxfCodePage::western());
            m_unknownCodePage.reset();
            if (!known)
                m_unknownCodePage = shownCodePage(page);
        } else if (key == "$ACADVER") {
            m_unicode = strippedDxfValue(value) >= "AC1021";
            m_version = shownCodePage(strippedDxfValue(value));
        }
        m_encoding = m_unicode ? DxfCodePage::utf8() : m_codePage;
    }
    /** The version the header names ("AC1015"), as the user may be told it; empty when it names none. */
    [[nodiscard]] const std::string& version() const { return m_version; }
    /** The code page the header names, in which a file before R2007 is read: 1252 when it names none. */
    [[nodiscard]] const DxfCodePage& codePage() const { return m_codePage; }
    /** The code page named that the drawing cannot be read in, when its names and texts are in it. */
    [[nodiscard]] const std::optional<std::string>& refusedCodePage() const { return m_refusedCodePage; }
    void addLayer(const DL_LayerData& data) override
    {
        // A layer that is off has its colour negative.
        const int color = attributes.getColor();
        DrawingLayer layer { name(data.name), std::abs(color), color < 0 || data.off };
        // Frozen, frozen in new viewports, locked: what the layer's own flags say.
        constexpr int kOwnFlags = 1 | 2 | 4;
        layer.flags = data.flags & kOwnFlags;
        if (std::string linetype = name(attributes.getLinetype()); tableName(linetype))
            layer.linetype = std::move(linetype);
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
        std::string linetype = name(data.name);
        if (!tableName(linetype) || m_drawing.linetypes.size() >= kLinetypes || standardLinetype(linetype))
            return;
        m_drawing.linetypes.push_back({ std::move(linetype), name(data.description), std::move(dashes) });
    }
    void addTextStyle(const DL_StyleData& data) override
    {
        constexpr std::size_t kStyles = 1000;
        std::string styleName = name(data.name);
        if (!tableName(styleName) || m_drawing.textStyles.size() >= kStyles
            || std::ranges::any_of(m_drawing.textStyles, [&](const DrawingTextStyle& t) { return sameName(t.name, styleName); }))
            return;
        // dxflib writes the standard style's font as extended data, which it does not read back.
        DrawingTextStyle style { std::move(styleName), data.primaryFontFile.empty() ? "txt" : name(data.primaryFontFile),
            name(data.bigFontFile) };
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
        m_inBlock = true;
        m_block = DrawingBlockDefinition { name(data.name), { data.bpx, data.bpy, data.bpz }, {} };
        m_blockPolyline.reset();
        DrawingEntity base;
        base.points = { m_block.base };
        if (!saneDxfEntity(base))
            m_block.base = {};
    }
    void endBlock() override
    {
        finishPolyline();
        if (m_inBlock && !m_block.entities.empty() && !layoutBlockName(m_block.name))
            m_drawing.defineBlock(std::move(m_block));
        m_block = {};
        m_blockPolyline.reset();
        m_inBlock = false;
    }
    // Arcs and circles are drawn as polylines and keep what they were drawn from, to be saved as they came.
    void addArc(const DL_ArcData& d) override
    {
        addArcLine({ { d.cx, d.cy, d.cz }, d.radius, d.angle1, d.angle2, false, extrusion() });
    }
    void addCircle(const DL_CircleData& d) override
    {
        addArcLine({ { d.cx, d.cy, d.cz }, d.radius, 0.0, 360.0, true, extrusion() });
    }

    void addLine(const DL_LineData& d) override
    {
        DrawingEntity line;
        line.thickness = thickness();
        // Its points are the world's; its plane is the direction of its thickness.
        if (const DrawingPoint normal = extrusion(); !DxfOcs(normal).isWorld())
            line.normal = normal;
        addWith(DrawingEntityKind::Line, { { d.x1, d.y1, d.z1 }, { d.x2, d.y2, d.z2 } }, std::move(line));
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        m_lightPolyline = m_groups.name() == "LWPOLYLINE";
        // A polygon or polyface mesh is no line through its vertices: it is left out, with its vertices and faces, and named.
        constexpr int kMesh = 16 | 64;
        finishPolyline();
        m_mesh = !m_lightPolyline && (d.flags & kMesh) != 0;
        if (m_mesh) {
            m_taken = true;
            ++notKept[loadString(kMeshes)];
            return;
        }
        // A 3-D polyline stands in the world; a plane one in its own system, at its elevation.
        constexpr int kInSpace = 8;
        const bool plane = (d.flags & kInSpace) == 0;
        DrawingEntity polyline;
        polyline.closed = (d.flags & 1) != 0;
        polyline.thickness = thickness();
        m_elevation.reset();
        m_widths = {};
        if (plane) {
            DrawingPolylineShape shape { {}, extrusion(), 0.0 };
            if (m_lightPolyline && saneDxfValue(m_groups.number(43, 0.0)))
                shape.constantWidth = m_groups.number(43, 0.0);
            polyline.shape = std::move(shape);
            const double elevation = m_lightPolyline ? d.elevation : m_groups.number(30, 0.0);
            if (saneDxfValue(elevation) && (m_lightPolyline || elevation != 0.0))
                m_elevation = elevation;
            m_widths = m_lightPolyline ? lightWidths() : PolylineWidths { {}, m_groups.number(40), m_groups.number(41) };
        }
        m_polylineOcs = DxfOcs(plane ? extrusion() : DrawingPoint { 0.0, 0.0, 1.0 });
        m_polyline = addWith(DrawingEntityKind::Polyline, {}, std::move(polyline));
        m_polylineLeftOut = !m_polyline && !m_blockPolyline;
        m_lightVertex = 0;
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (m_mesh) {
            m_taken = true;
            return;
        }
        // A light polyline left out is named when it ends; an old-style one's vertices are named with it there too.
        DrawingEntity* e = currentPolyline();
        if (!e)
            return;
        m_taken = true;
        const DrawingPoint at = m_polylineOcs.toWorld({ d.x, d.y, m_elevation.value_or(d.z) });
        e->points.push_back(at);
        if (!e->shape)
            return;
        DrawingVertex vertex { at, saneDxfValue(d.bulge) ? d.bulge : 0.0 };
        if (m_lightPolyline) {
            // The widths the light polyline gives this vertex, if any.
            if (m_lightVertex < m_widths.vertices.size()) {
                vertex.startWidth = m_widths.vertices[m_lightVertex].first;
                vertex.endWidth = m_widths.vertices[m_lightVertex].second;
            }
            ++m_lightVertex;
        } else {
            // A vertex's own widths, else its polyline's.
            vertex.startWidth = m_groups.number(40).value_or(m_widths.start.value_or(0.0));
            vertex.endWidth = m_groups.number(41).value_or(m_widths.end.value_or(0.0));
        }
        if (!saneDxfValue(vertex.startWidth) || !saneDxfValue(vertex.endWidth))
            vertex.startWidth = vertex.endWidth = 0.0;
        e->shape->vertices.push_back(vertex);
    }
    void addText(const DL_TextData& d) override
    {
        DrawingEntity text = oneLineText(d.hJustification, d.vJustification, d.height, whole(1, d.text));
        text.thickness = thickness();
        if (saneDxfValue(m_groups.number(51, 0.0)))
            text.oblique = dxfangle::fromFileDegrees(m_groups.number(51, 0.0));
        text.style = textStyle(d.style);
        if (saneDxfValue(d.xScaleFactor) && d.xScaleFactor > 0.0)
            text.widthFactor = d.xScaleFactor;
        std::vector<DrawingPoint> points = placeText(text, d.hJustification, d.vJustification,
            dxfangle::fromDxflib(dxfangle::Field::Text, d.angle));
        addWith(DrawingEntityKind::Text, std::move(points), std::move(text));
    }
    void addMText(const DL_MTextData& d) override
    {
        DrawingEntity text;
        text.attachment = d.attachmentPoint >= 1 && d.attachmentPoint <= 9 ? d.attachmentPoint : 1;
        text.height = d.height;
        text.boxWidth = d.width;
        // The direction, when given, wins over the angle; both are the world's.
        if (d.dirx != 0.0 || d.diry != 0.0)
            text.rotation = std::atan2(d.diry, d.dirx);
        else if (const DxfGroup* angle = firstGroup(50); angle && dxfNumber(angle->value))
            text.rotation = dxfangle::fromFileDegrees(*dxfNumber(angle->value));
        text.text = this->text(paragraph(d.text), true);
        text.style = textStyle(d.style);
        addWith(DrawingEntityKind::Text, { { d.ipx, d.ipy, d.ipz } }, std::move(text));
    }
    void addInsert(const DL_InsertData& d) override
    {
        DrawingEntity block;
        block.blockName = name(d.name);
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
        m_insertLeftOut = m_insert == 0 && !m_inBlock;
    }
    void addAttribute(const DL_AttributeData& d) override
    {
        DrawingEntity* block = m_insert && !m_inBlock ? m_drawing.find(m_insert) : nullptr;
        if (!block) {
            // The attributes of a reference left out are named with it.
            m_taken = m_taken || (m_insertLeftOut && !m_inBlock);
            return;
        }
        const std::optional<RawAttribute> raw = attributeOf(d);
        DrawingAttribute a;
        a.tag = name(raw->tag);
        cutTexts += raw->cut ? 1 : 0;
        const std::string text = raw->cut ? cutText(raw->text) : raw->text;
        // Only an attribute of several lines (a paragraph text embedded in it) breaks its lines.
        a.text = this->text(text, raw->paragraph);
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
        a.layer = name(raw->layer);
        a.color = raw->color >= 1 && raw->color <= 255 ? raw->color : 256;
        if (std::string style = name(raw->style); tableName(style))
            a.style = std::move(style);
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
        m_taken = true;
    }

    /** Ends what the file's last entity left open; one dxflib never reported is named. */
    void finish()
    {
        refuseUnknownCodePage();
        if (m_next)
            startEntity(*m_next);
        m_next.reset();
        closeEntity();
        m_groups.start({});
        finishPolyline();
    }

    /** How many texts were longer than the drawing keeps, and were cut. */
    std::size_t cutTexts = 0;

private:
    // A code page named that cannot be converted is not read as another: the reading ends.
    void refuseUnknownCodePage()
    {
        if (!m_unknownCodePage || m_unicode || m_refusedCodePage)
            return;
        m_refusedCodePage = m_unknownCodePage;
        m_input.stop();
    }
    // A code page's or version's name as the user is told it: a damaged file may have anything there.
    static std::string shownCodePage(std::string_view page)
    {
        constexpr std::size_t kLongest = 40;
        std::string shown;
        for (const char c : page.substr(0, kLongest))
            shown += c >= ' ' && c <= '~' ? c : '?';
        return shown;
    }
    // A name of the file (a layer's, block's, tag's, style's...) in UTF-8, as the drawing holds every name.
    std::string name(std::string_view raw) { return told(raw, decodeDxfLine(raw, m_encoding), Read::Name); }
    // A text of the file in UTF-8: of one line, or a paragraph text's.
    std::string text(std::string_view raw, bool paragraph)
    {
        return told(raw, paragraph ? decodeDxfText(std::string(raw), m_encoding) : decodeDxfLine(raw, m_encoding), Read::Text);
    }
    enum class Read { Name, Text };
    // A name or text read with bytes the code page has no letter for is named with the "?" that stands for each.
    std::string told(std::string_view raw, std::string read, Read what)
    {
        // Only a "?" read may stand for a byte without a letter (most names and texts have none).
        if (read.find('?') == std::string::npos || m_encoding.withoutLetter(raw) == 0)
            return read;
        // Shown within reason (a text may be 2049 bytes), named apart up to a number, the rest together.
        constexpr std::size_t kShownBytes = 80;
        constexpr std::size_t kNamedApart = 20;
        std::string shown = utf8Prefix(read, kShownBytes);
        if (shown.size() < read.size())
            shown += "…";
        const std::string page = m_encoding.isUtf8() ? std::string("UTF-8") : std::string(m_encoding.name());
        const std::string named = formatC(loadString(what == Read::Name ? kUnreadableName : kUnreadableText).c_str(),
            page.c_str(), shown.c_str());
        if (m_unreadable < kNamedApart || notKept.contains(named)) {
            m_unreadable += notKept.contains(named) ? 0 : 1;
            ++notKept[named];
        } else {
            ++notKept[formatC(loadString(kUnreadableMore).c_str(), page.c_str())];
        }
        return read;
    }
    // A text's own style, none for the standard one.
    std::string textStyle(std::string_view raw)
    {
        std::string style = name(raw);
        return tableName(style) && !sameName(style, "Standard") ? style : std::string();
    }
    void startEntity(const std::string& entity)
    {
        // The header read names the code page of all that follows.
        if (m_section == "HEADER" && (entity == "ENDSEC" || entity == "SECTION" || entity == "EOF"))
            refuseUnknownCodePage();
        closeEntity();
        m_groups.start(entity);
        m_keepGroups = keptEntity(entity);
        m_extendedData = false;
        if (entity == "SECTION")
            m_sawSection = true;
        if (entity == "SECTION" || entity == "ENDSEC" || entity == "EOF")
            m_section.clear();
    }
    void keepGroup(int code, std::string_view value, const std::optional<LongLine>& whole)
    {
        if (m_groups.name() == "SECTION" && code == 2) {
            m_section = strippedDxfValue(value);
            return;
        }
        // A light polyline's other coordinates and bulges are what dxflib hands over.
        const bool light = m_groups.name() == "LWPOLYLINE";
        // Extended data is only named: an entity may carry millions of its groups.
        constexpr int kFirstExtended = 1000;
        constexpr int kApplication = 1001;
        if (code >= kFirstExtended) {
            m_extendedData = m_extendedData || (m_keepGroups && code == kApplication);
            return;
        }
        if (code == 67 || (m_keepGroups && !(light && (code == 20 || code == 30 || code == 42))))
            m_groups.add(code, whole ? std::string_view(whole->value) : value, whole && whole->cut);
    }

    // A text of the entity whole (dxflib is handed only the start of a long one), cut when it is longer than kept.
    std::string whole(int code, const std::string& handed)
    {
        const DxfGroup* group = m_groups.last(code);
        if (!group)
            return handed;
        if (!group->cut)
            return group->value;
        ++cutTexts;
        return cutText(group->value);
    }
    // A paragraph text whole: its pieces (3) and its end (1).
    std::string paragraph(const std::string& handed)
    {
        std::string text;
        bool cut = false;
        for (const DxfGroup& g : m_groups.all())
            if (g.code == 3) {
                text += g.value;
                cut = cut || g.cut;
            }
        const DxfGroup* end = m_groups.last(1);
        text += end ? end->value : handed;
        if (!(cut || (end && end->cut)))
            return text;
        ++cutTexts;
        return cutText(std::move(text));
    }
    const DxfGroup* firstGroup(int code) const
    {
        const auto all = m_groups.all();
        const auto found = std::ranges::find(all, code, &DxfGroup::code);
        return found == all.end() ? nullptr : &*found;
    }
    // A text cut at the longest kept, without a letter or an escape split by the cut.
    std::string cutText(std::string text) const
    {
        std::size_t escape = std::string::npos;
        if (m_encoding.isUtf8()) {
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
            escape = text.rfind('\\');
        } else {
            // A letter of two bytes cut after its first; a backslash is one only where a letter begins.
            std::size_t at = 0;
            for (; at < text.size(); at += m_encoding.leadByte(static_cast<unsigned char>(text[at])) ? 2 : 1)
                if (text[at] == '\\')
                    escape = at;
            if (at > text.size())
                text.pop_back();
        }
        // An escape ("\P", "\U+XXXX") cut short.
        const std::size_t tail = escape == std::string::npos ? 0 : text.size() - escape;
        if (escape != std::string::npos && (tail == 1 || (text[escape + 1] == 'U' && tail < 7)))
            text.resize(escape);
        return text;
    }
    double thickness() const
    {
        const double value = m_groups.number(39, 0.0);
        return saneDxfValue(value) ? value : 0.0;
    }
    // The widths of a light polyline's vertices (40, 41 after its 10) and its own (none).
    PolylineWidths lightWidths() const
    {
        PolylineWidths widths;
        for (const DxfGroup& g : m_groups.all()) {
            if (g.code == 10)
                widths.vertices.emplace_back(0.0, 0.0);
            else if ((g.code == 40 || g.code == 41) && !widths.vertices.empty())
                (g.code == 40 ? widths.vertices.back().first : widths.vertices.back().second)
                    = dxfNumber(g.value).value_or(0.0);
        }
        return widths;
    }
    // A line weight as DXF allows it (hundredths of a millimetre up to 2.11 mm, or -1 to -3), else the default.
    static int lineweight(int value, int otherwise)
    {
        constexpr int kHeaviest = 211;
        return value >= -3 && value <= kHeaviest ? value : otherwise;
    }
    // An attribute as its groups give it (dxflib hands over neither its flags nor its alignment nor its plane);
    // its points in its own system.
    RawAttribute attributeOf(const DL_AttributeData& d) const
    {
        RawAttribute a;
        const DxfGroup* tag = m_groups.last(2);
        a.tag = tag ? tag->value : d.tag;
        const DxfGroup* text = m_groups.last(1);
        a.text = text ? text->value : d.text;
        a.cut = text && text->cut;
        // The paragraph text of an attribute of several lines follows its embedded object's mark.
        const auto all = m_groups.all();
        const auto embedded = std::ranges::find(all, 101, &DxfGroup::code);
        a.paragraph = text && embedded != all.end() && &*embedded < text;
        if (const DxfGroup* flags = firstGroup(70))
            a.flags = dxfInteger(flags->value).value_or(0);
        a.obliqueDegrees = m_groups.number(51, 0.0);
        a.layer = m_groups.text(8).empty() ? "0" : std::string(m_groups.text(8));
        a.color = m_groups.integer(62, 256);
        a.style = m_groups.text(7);
        a.point = pointOf(10);
        if (m_groups.last(11))
            a.aligned = pointOf(11);
        a.normal = extrusion();
        a.height = m_groups.number(40, 0.0);
        a.scaleFactor = m_groups.number(41, 1.0);
        a.degrees = m_groups.number(50, 0.0);
        a.horizontal = m_groups.integer(72, 0);
        a.vertical = m_groups.integer(74, 0);
        return a;
    }
    // A point of the entity's groups (10, 20, 30 or 11, 21, 31).
    DrawingPoint pointOf(int code) const
    {
        return { m_groups.number(code, 0.0), m_groups.number(code + 10, 0.0), m_groups.number(code + 20, 0.0) };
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
    void addArcLine(const DrawingArc& arc)
    {
        DrawingEntity centre;
        centre.points = { arc.centre, arc.normal };
        if (!saneDxfEntity(centre) || !saneDxfValue(arc.radius) || !saneDxfValue(arc.startDegrees)
            || !saneDxfValue(arc.endDegrees) || !(arc.radius >= kLeastRadius))
            return;
        DrawingEntity line;
        line.closed = arc.circle;
        line.arc = arc;
        line.thickness = thickness();
        addWith(DrawingEntityKind::Polyline, arcPolyline(arc), std::move(line));
        m_blockPolyline.reset();
        m_polyline = 0;
    }
    // A text of one line: centred (either of the centred justifications), hanging from its top left, or standing on its point.
    DrawingEntity oneLineText(int horizontal, int vertical, double height, const std::string& raw)
    {
        DrawingEntity text;
        const bool middle = horizontal == 4 || horizontal == 1;
        const bool top = !middle && vertical == 3;
        text.justification = middle ? TextJustification::Middle : top ? TextJustification::TopLeft : TextJustification::Left;
        text.height = height;
        text.text = this->text(raw, false);
        return text;
    }
    // An attribute definition of a block, which dxflib does not read at all, from its groups.
    void addDefinition()
    {
        const DxfGroup* value = m_groups.last(1);
        const DxfGroup* prompt = m_groups.last(3);
        // The default value and the prompt with their blanks, as a text's.
        std::string text = value ? value->value : std::string();
        DrawingAttributeDefinition definition { name(m_groups.text(2)), prompt ? prompt->value : std::string(),
            m_groups.integer(70, 0) };
        if ((value && value->cut) || (prompt && prompt->cut)) {
            ++cutTexts;
            text = cutText(text);
            definition.prompt = cutText(definition.prompt);
        }
        const int horizontal = m_groups.integer(72, 0);
        const int vertical = m_groups.integer(74, 0);
        DrawingEntity entity = oneLineText(horizontal, vertical, m_groups.number(40, 0.0), text);
        std::vector<DrawingPoint> points
            = placeText(entity, horizontal, vertical, dxfangle::fromFileDegrees(m_groups.number(50, 0.0)));
        definition.prompt = this->text(definition.prompt, false);
        entity.definition = std::move(definition);
        // dxflib makes nothing of the definition, but took its layer and colour at the group that ended it, as of any entity.
        addWith(DrawingEntityKind::Text, std::move(points), std::move(entity));
    }
    // The entity's own plane: its extrusion direction, the world's when it gives none.
    DrawingPoint extrusion() const
    {
        return { m_groups.number(210, 0.0), m_groups.number(220, 0.0), m_groups.number(230, 1.0) };
    }
    /**
     * Places a one-line text read: shown on its alignment point when its
     * justification shows on it, else on its insertion point; a justified
     * one keeps its justification and the other point, its plane is kept and
     * its angle in it, as the file gives them.
     */
    std::vector<DrawingPoint> placeText(DrawingEntity& text, int horizontal, int vertical, double angle) const
    {
        const DrawingPoint normal = extrusion();
        const DxfOcs ocs(normal);
        if (!ocs.isWorld())
            text.normal = normal;
        text.rotation = angle;
        const DrawingPoint insertion = ocs.toWorld(pointOf(10));
        if (!m_groups.last(11))
            return { insertion };
        const DrawingPoint alignment = ocs.toWorld(pointOf(11));
        const bool onAlignment = text.justification != TextJustification::Left;
        constexpr int kMostHorizontal = 5;
        constexpr int kMostVertical = 3;
        if ((horizontal == 0 && vertical == 0) || horizontal < 0 || horizontal > kMostHorizontal || vertical < 0
            || vertical > kMostVertical)
            return { onAlignment ? alignment : insertion };
        text.alignment = std::pair { horizontal, vertical };
        // One point given twice is the one point of a text (as this program writes one).
        if (alignment == insertion)
            return { insertion };
        if (onAlignment)
            return { alignment, insertion };
        return { insertion, alignment };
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
        // What a paper space holds is left out, and named.
        if ((m_inBlock && layoutBlockName(m_block.name)) || (!m_inBlock && m_groups.integer(67, 0) == 1))
            return 0;
        entity.kind = kind;
        entity.points = std::move(points);
        if (!saneDxfEntity(entity))
            return 0;
        entity.layer = attributes.getLayer().empty() ? "0" : name(attributes.getLayer());
        const int color = attributes.getColor();
        // Within a block, 0 (the reference's colour) is kept; elsewhere it means the layer's.
        entity.color = (color < (m_inBlock ? 0 : 1) || color > 255) ? 256 : color;
        constexpr int kLargestTrueColor = 0xFFFFFF;
        const int trueColor = attributes.getColor24();
        entity.trueColor = trueColor >= 0 && trueColor <= kLargestTrueColor ? trueColor : -1;
        // Only the entity's own weight: dxflib hands a thickness over in the same place.
        entity.lineweight = lineweight(m_groups.integer(370, -1), -1);
        // The layer's line type is what a file means without one; within a block it is said, as the reference's is the default there.
        const std::string linetype = name(attributes.getLinetype());
        if (tableName(linetype) && (m_inBlock || !sameName(linetype, "BYLAYER")))
            entity.linetype = linetype;
        m_taken = true;
        if (m_inBlock) {
            ++m_blockEntities;
            m_block.entities.push_back(std::move(entity));
            if (kind == DrawingEntityKind::Polyline)
                m_blockPolyline = m_block.entities.size() - 1;
            return 0;
        }
        return m_drawing.addAsIs(std::move(entity));
    }

    // Ends the entity read: one that nothing was made of is named, and so are the groups of one kept that are not.
    void closeEntity()
    {
        const std::string& name = m_groups.name();
        if (name == "ATTDEF" && m_inBlock)
            addDefinition();
        // The vertices and faces of a polyline left out are named with it.
        if (name == "VERTEX" && (m_mesh || m_polylineLeftOut))
            m_taken = true;
        if (m_taken)
            noteLostGroups();
        else if ((m_section == "ENTITIES" || m_section == "BLOCKS") && !name.empty() && !framing(name))
            nameNotKept(name);
        m_taken = false;
    }
    void nameNotKept(const std::string& name)
    {
        if (m_groups.integer(67, 0) == 1 || (m_inBlock && layoutBlockName(m_block.name))) {
            ++notKept[loadString(kPaperSpace)];
            return;
        }
        // A name is kept within reason; a damaged file may have anything there.
        constexpr std::size_t kNameLength = 40;
        constexpr std::size_t kNames = 100;
        const std::string shown = name.substr(0, kNameLength);
        if (notKept.size() < kNames || notKept.contains(shown))
            ++notKept[shown];
    }
    // Groups of an entity kept that the drawing does not keep, named once for each entity that has them.
    void noteLostGroups()
    {
        const std::string& name = m_groups.name();
        const bool text = name == "TEXT" || name == "ATTRIB" || name == "ATTDEF";
        const bool polyline = name == "LWPOLYLINE" || name == "POLYLINE";
        constexpr int kPatternRunsOn = 128;
        // An attribute follows its reference's colour; a vertex's is its polyline's.
        const bool ownColour = name != "ATTRIB" && name != "VERTEX" && name != "SEQEND";
        // Extended data's groups are not held: keepGroup tells of them.
        constexpr std::size_t kExtendedData = 1;
        unsigned lost = m_extendedData ? 1u << kExtendedData : 0u;
        // A text's mirroring is group 71 of its text subclass (or of a file without subclasses): an attribute's
        // own subclass and the paragraph text it embeds give the code meanings of their own.
        std::string_view subclass;
        for (const DxfGroup& g : m_groups.all()) {
            if (g.code == 100 || g.code == 101)
                subclass = strippedDxfValue(g.value);
            std::size_t which = kLostGroups.size();
            if (g.code == 440)
                which = 0;
            else if (g.code == 48 && dxfNumber(g.value).value_or(1.0) != 1.0)
                which = 2;
            else if (g.code == 71 && text && (subclass.empty() || subclass == "AcDbText")
                && dxfInteger(g.value).value_or(0) != 0)
                which = 3;
            else if (g.code == 430)
                which = 4;
            else if (g.code == 284 && dxfInteger(g.value).value_or(0) != 0)
                which = 5;
            else if (g.code == 70 && polyline && (dxfInteger(g.value).value_or(0) & kPatternRunsOn) != 0)
                which = 6;
            else if (g.code == 60 && dxfInteger(g.value).value_or(0) != 0)
                which = 7;
            // Outside a block "by block" has no block to follow, and the drawing keeps it as "by layer".
            else if (g.code == 62 && !m_inBlock && ownColour && dxfInteger(g.value) == 0)
                which = 8;
            else if (g.code == 347)
                which = 9;
            else if (g.code == 390)
                which = 10;
            else if (g.code == 360)
                which = 11;
            if (which < kLostGroups.size())
                lost |= 1u << which;
        }
        // A paragraph text is kept in the world's plane.
        constexpr std::size_t kParagraphPlane = 12;
        if (name == "MTEXT" && !DxfOcs(extrusion()).isWorld())
            lost |= 1u << kParagraphPlane;
        for (std::size_t k = 0; k < kLostGroups.size(); ++k)
            if ((lost & (1u << k)) != 0)
                ++notKept[loadString(kLostGroups[k])];
    }

    CadDrawing& m_drawing;
    DxfInput& m_input;
    std::uintmax_t m_pairs = 0;
    // The name of the entity begun by the last group, until dxflib has reported the one before.
    std::optional<std::string> m_next;
    DxfEntityGroups m_groups;
    bool m_keepGroups = false;
    // Whether the entity kept carries extended data, whose groups are not held.
    bool m_extendedData = false;
    // Whether something was made of the entity being read.
    bool m_taken = false;
    bool m_sawSection = false;
    std::string m_section;
    bool m_polylineLeftOut = false;
    // Whether the polyline being read is a mesh, left out.
    bool m_mesh = false;
    bool m_insertLeftOut = false;
    bool m_inBlock = false;
    DrawingBlockDefinition m_block;
    std::optional<std::size_t> m_blockPolyline;
    std::size_t m_blockEntities = 0;
    std::int64_t m_polyline = 0;
    DxfOcs m_polylineOcs { { 0.0, 0.0, 1.0 } };
    bool m_lightPolyline = true;
    std::optional<double> m_elevation;
    PolylineWidths m_widths;
    std::size_t m_lightVertex = 0;
    std::vector<double> m_dashes;
    std::int64_t m_insert = 0;
    // The code page the header names and whether the version is one of UTF-8, each as read: the encoding follows both.
    DxfCodePage m_codePage = DxfCodePage::western();
    bool m_unicode = false;
    std::string m_version;
    DxfCodePage m_encoding = DxfCodePage::western();
    // A code page named that cannot be converted, and the one the reading was refused for.
    std::optional<std::string> m_unknownCodePage;
    std::optional<std::string> m_refusedCodePage;
    // How many names and texts with bytes without a letter were named apart.
    std::size_t m_unreadable = 0;
};

// Hands dxflib the input through a file of the C library, the only one it hands every group over from.
ssize_t readInput(void* cookie, char* buffer, std::size_t size)
{
    auto* input = static_cast<DxfInput*>(cookie);
    // Nothing is thrown through the C library: a failure ends the file (dxflib reads on to its end, and would
    // never meet one after an error), and is told after the reading.
    try {
        return static_cast<ssize_t>(input->sgetn(buffer, static_cast<std::streamsize>(size)));
    } catch (const std::exception& e) {
        input->fail(e.what());
        return 0;
    }
}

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
    const std::unique_ptr<FILE, int (*)(FILE*)> file(
        ::fopencookie(&input, "r", cookie_io_functions_t { readInput, nullptr, nullptr, nullptr }), &std::fclose);
    // Only this thread reads it: no lock around each line dxflib reads.
    if (file)
        ::__fsetlocking(file.get(), FSETLOCKING_BYCALLER);
    CadDrawing drawing;
    DrawingReader reader(drawing, input);
    DL_Dxf dxf;
    try {
        drawing.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(kReserveLimit, size / kBytesPerEntity)));
        const bool read = file != nullptr;
        if (read)
            while (dxf.readDxfGroups(file.get(), &reader)) {
            }
        reader.finish();
        if (reader.refusedCodePage()) {
            error = formatC(loadString(kUnknownCodePage).c_str(), path.string().c_str(), reader.refusedCodePage()->c_str());
            return std::nullopt;
        }
        if (input.failure()) {
            error = "Soubor " + path.string() + " není čitelný výkres DXF (" + *input.failure() + ").";
            return std::nullopt;
        }
        if (input.stopped()) {
            error = "Čtení výkresu " + path.string() + " bylo přerušeno.";
            return std::nullopt;
        }
        if (!read) {
            error = "Soubor " + path.string() + " není čitelný výkres DXF.";
            return std::nullopt;
        }
        // A text or any other file reads without a fault, as a drawing with nothing in it.
        if (!reader.sawSection()) {
            error = formatC(loadString(kNotADrawing).c_str(), path.string().c_str());
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        error = "Soubor " + path.string() + " není čitelný výkres DXF (" + e.what() + ").";
        return std::nullopt;
    }
    drawing.modified = false;
    drawing.codePage = reader.codePage().name();
    drawing.version = reader.version();
    drawing.notKept = std::move(reader.notKept);
    if (reader.cutTexts > 0)
        drawing.notKept[loadString(kTextsCut)] += reader.cutTexts;
    return drawing;
}

} // namespace kzev
