#include "cad/drawing/DrawingDxf.h"

#include "cad/drawing/DxfAngles.h"
#include "cad/drawing/DxfOcs.h"
#include "cad/drawing/DxfText.h"
#include "platform/FileIo.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <dxflib/dl_dxf.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_set>

namespace kzev {

namespace {

constexpr double kSymbolHalf = 5.0;
// A paragraph text is written in pieces of this many bytes at most, as DXF holds it.
constexpr std::size_t kMTextChunk = 250;
// The longest value a reader of DXF keeps whole.
constexpr std::size_t kLongestValue = 2049;
// The save refused for values too long in every code page, with the letters of each and how many more there are.
constexpr int kTooLongToSave = 64943;
constexpr int kLettersOfText = 64944;
constexpr int kMoreTexts = 64945;

// The file written, and the code page its names and texts are written in.
class DxfFile final : public DL_WriterA {
public:
    DxfFile(const std::filesystem::path& path, DxfCodePage page)
        : DL_WriterA(path.string().c_str(), DL_Codes::AC1015)
        , m_page(std::move(page))
    {
    }
    [[nodiscard]] std::string text(const std::string& utf8, bool paragraph = false) const
    {
        return encodeDxfText(utf8, m_page, nullptr, paragraph);
    }
    [[nodiscard]] const DxfCodePage& page() const { return m_page; }

private:
    DxfCodePage m_page;
};

// A file in memory that dxflib writes by name (it opens files only so), whose bytes then replace the file at once.
class MemoryFile {
public:
    MemoryFile()
        : m_fd(::memfd_create("drawing.dxf", MFD_CLOEXEC))
    {
    }
    ~MemoryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    [[nodiscard]] bool made() const { return m_fd >= 0; }
    [[nodiscard]] std::filesystem::path path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};

// Whether a text goes out as a paragraph text, in pieces: one of several lines, or one read as one.
bool paragraphText(const DrawingEntity& e)
{
    return e.kind == DrawingEntityKind::Text && !e.definition
        && (e.attachment != 0 || e.text.find('\n') != std::string::npos);
}

// The values too long for a reader that a refused save names; it says that there are more.
constexpr std::size_t kNamedTooLong = 3;

// What a code page makes of a drawing's names and texts: how many letters it lacks, whether every value
// written whole stays within what a reader keeps of one and every text reads back as it stands, and the first
// values longer than a reader keeps, with whether there are more.
struct CodePageFit {
    DxfTextWritten written;
    bool withinValues = true;
    std::vector<std::string> tooLong;
    bool moreTooLong = false;
};

CodePageFit fitOf(const CadDrawing& drawing, const DxfCodePage& page)
{
    CodePageFit fit;
    const auto value = [&](const std::string& utf8, bool pieces = false) {
        std::size_t bytes = utf8.size();
        if (std::ranges::any_of(utf8, [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '\n'; }))
            bytes = encodeDxfText(utf8, page, &fit.written, pieces).size();
        const bool within = pieces || bytes <= kLongestValue;
        if (!within && std::ranges::find(fit.tooLong, utf8) == fit.tooLong.end()) {
            fit.moreTooLong = fit.moreTooLong || fit.tooLong.size() == kNamedTooLong;
            if (!fit.moreTooLong)
                fit.tooLong.push_back(utf8);
        }
        fit.withinValues = fit.withinValues && !fit.written.misread && within;
    };
    const auto entity = [&](const DrawingEntity& e) {
        value(e.layer);
        value(e.linetype);
        value(e.style);
        value(e.blockName);
        value(e.text, paragraphText(e));
        if (e.definition) {
            value(e.definition->prompt);
            value(e.definition->tag);
        }
        for (const DrawingAttribute& a : e.attributes) {
            value(a.layer);
            value(a.text);
            value(a.tag);
            value(a.style);
        }
    };
    for (const DrawingLayer& layer : drawing.layers()) {
        value(layer.name);
        value(layer.linetype);
    }
    for (const DrawingLinetype& linetype : drawing.linetypes) {
        value(linetype.name);
        value(linetype.description);
    }
    for (const DrawingTextStyle& style : drawing.textStyles) {
        value(style.name);
        value(style.font);
        value(style.bigFont);
    }
    for (const DrawingEntity& e : drawing.entities())
        entity(e);
    for (const auto& [name, definition] : drawing.blockDefinitions()) {
        value(name);
        for (const DrawingEntity& e : definition.entities)
            entity(e);
    }
    return fit;
}

// The code page a drawing of the code page is written in: one of Windows, which every reader of DXF knows, as it
// is; a DOS, ISO or Macintosh one (ezdxf reads those as 1252) as the Windows one of its letters. None for another.
std::string_view readableCodePage(std::string_view page)
{
    static constexpr std::pair<std::string_view, std::string_view> kWindowsOf[] { { "DOS437", "ANSI_1252" },
        { "DOS850", "ANSI_1252" }, { "DOS852", "ANSI_1250" }, { "DOS855", "ANSI_1251" }, { "DOS857", "ANSI_1254" },
        { "DOS860", "ANSI_1252" }, { "DOS861", "ANSI_1252" }, { "DOS862", "ANSI_1255" }, { "DOS863", "ANSI_1252" },
        { "DOS864", "ANSI_1256" }, { "DOS865", "ANSI_1252" }, { "DOS866", "ANSI_1251" }, { "DOS869", "ANSI_1253" },
        { "DOS932", "ANSI_932" }, { "ISO8859-1", "ANSI_1252" }, { "ISO8859-2", "ANSI_1250" },
        { "ISO8859-4", "ANSI_1257" }, { "ISO8859-5", "ANSI_1251" }, { "ISO8859-6", "ANSI_1256" },
        { "ISO8859-7", "ANSI_1253" }, { "ISO8859-8", "ANSI_1255" }, { "ISO8859-9", "ANSI_1254" },
        { "ISO8859-10", "ANSI_1257" }, { "MACINTOSH", "ANSI_1252" }, { "BIG5", "ANSI_950" }, { "GB2312", "ANSI_936" },
        { "KSC5601", "ANSI_949" }, { "JOHAB", "ANSI_949" }, { "ANSI_1361", "ANSI_949" } };
    const auto* windows = std::ranges::find(kWindowsOf, page, &std::pair<std::string_view, std::string_view>::first);
    if (windows != std::end(kWindowsOf))
        return windows->second;
    return page.starts_with("ANSI_") ? page : std::string_view();
}

// How the drawing is written: the code page its header names and the one its letters are in (UTF-8 from R2007 on).
struct WrittenForm {
    DxfCodePage named;
    DxfCodePage letters;
    bool unicode = false;
};

// The version written: R2000, or R2007 of letters in UTF-8.
std::string_view writtenVersion(bool unicode) { return unicode ? "AC1021" : "AC1015"; }

// The code page the drawing is written in: its own (as other programs read it) while its letters fit it, else 1250 while they fit that, else
// of the two the one lacking fewer letters (each written as \U+XXXX) that writes every value within what a reader
// keeps. Where neither does, the letters go out in UTF-8, as R2007 and later hold them, while every value is within
// what a reader keeps in that, else in the code page the drawing names; else the drawing cannot be written whole,
// and the reason is given.
std::optional<WrittenForm> writtenForm(const CadDrawing& drawing, const std::filesystem::path& path, std::string& refusal)
{
    std::vector<DxfCodePage> candidates;
    if (std::optional<DxfCodePage> own = DxfCodePage::named(readableCodePage(drawing.codePage)))
        candidates.push_back(std::move(*own));
    if (candidates.empty() || candidates.front().name() != "ANSI_1250")
        candidates.push_back(*DxfCodePage::named("ANSI_1250"));
    std::vector<CodePageFit> fits;
    for (const DxfCodePage& page : candidates) {
        fits.push_back(fitOf(drawing, page));
        if (fits.back().written.escaped == 0 && fits.back().withinValues)
            return WrittenForm { page, page, false };
    }
    std::optional<std::size_t> best;
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (fits[k].withinValues && (!best || fits[k].written.escaped < fits[*best].written.escaped))
            best = k;
    if (best)
        return WrittenForm { candidates[*best], candidates[*best], false };
    CodePageFit unicode = fitOf(drawing, DxfCodePage::utf8());
    if (unicode.withinValues)
        return WrittenForm { candidates.front(), DxfCodePage::utf8(), true };
    // A DOS or Macintosh drawing's letters that no Windows code page has go out in its own, as CAD programs read it.
    if (std::optional<DxfCodePage> named = DxfCodePage::named(drawing.codePage);
        named && named->name() != candidates.front().name() && fitOf(drawing, *named).withinValues)
        return WrittenForm { *named, *named, false };
    // The values too long in UTF-8 and in the drawing's own code page: one of them has to be shortened.
    std::vector<std::string> tooLong = std::move(unicode.tooLong);
    for (std::string& value : fits.front().tooLong)
        if (std::ranges::find(tooLong, value) == tooLong.end())
            tooLong.push_back(std::move(value));
    constexpr std::size_t kShownBytes = 40;
    std::string named;
    for (std::size_t k = 0; k < std::min(tooLong.size(), kNamedTooLong); ++k) {
        std::string shown = utf8Prefix(tooLong[k], kShownBytes);
        std::size_t letters = 0;
        for (const char c : tooLong[k])
            letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        named += (named.empty() ? "„" : ", „") + shown + (shown.size() < tooLong[k].size() ? "…“" : "“")
            + formatC(loadString(kLettersOfText).c_str(), static_cast<int>(letters));
    }
    if (tooLong.size() > kNamedTooLong || unicode.moreTooLong || fits.front().moreTooLong)
        named += loadString(kMoreTexts);
    std::string pages;
    for (const DxfCodePage& page : candidates)
        pages += std::string(page.name()) + ", ";
    refusal = formatC(loadString(kTooLongToSave).c_str(), path.string().c_str(), (pages + "UTF-8").c_str(),
        static_cast<int>(kLongestValue), named.c_str());
    return std::nullopt;
}

// The layer and, when it is not the layer's, the colour: the other common
// groups dxflib writes hold their defaults, and a drawing of many luminaires
// reads faster without them.
void writeLayerAndColour(DxfFile& dw, const DrawingEntity& e)
{
    dw.dxfString(8, dw.text(e.layer));
    if (e.color != 256)
        dw.dxfInt(62, e.color);
}

// The common groups as the entity holds them: its line type (else the one of
// its place), line weight and true colour, each only when it is not the default.
void writeCommon(DxfFile& dw, const DrawingEntity& e, std::string_view linetype = "BYLAYER")
{
    writeLayerAndColour(dw, e);
    const std::string_view own = e.linetype.empty() ? linetype : std::string_view(e.linetype);
    if (!sameName(own, "BYLAYER"))
        dw.dxfString(6, dw.text(std::string(own)));
    if (e.lineweight != -1)
        dw.dxfInt(370, e.lineweight);
    if (e.trueColor >= 0)
        dw.dxfInt(420, e.trueColor);
}

void writeThickness(DxfFile& dw, const DrawingEntity& e)
{
    if (e.thickness != 0.0)
        dw.dxfReal(39, e.thickness);
}

// A point in an entity's own system is kept to a billionth of a unit, so that
// reading it back into the world and writing it again gives the same digits.
DrawingPoint kept(const DrawingPoint& p)
{
    const auto round = [](double v) {
        const double r = std::round(v * 1e9) / 1e9;
        return r == 0.0 ? 0.0 : r;
    };
    return { round(p.x), round(p.y), round(p.z) };
}

void writeExtrusion(DxfFile& dw, const DrawingPoint& normal)
{
    dw.dxfReal(210, normal.x);
    dw.dxfReal(220, normal.y);
    dw.dxfReal(230, normal.z);
}


// An attribute as it stands, in its own plane; one without a layer of its own takes its reference's.
void writeAttribute(DxfFile& dw, const DrawingEntity& reference, const DrawingAttribute& a)
{
    const DxfOcs ocs(a.normal);
    const auto local = [&ocs](const DrawingPoint& p) { return ocs.isWorld() ? p : kept(ocs.fromWorld(p)); };
    const DrawingPoint at = local(a.point);
    dw.entity("ATTRIB");
    dw.dxfString(100, "AcDbEntity");
    if (a.layer.empty()) {
        writeLayerAndColour(dw, reference);
    } else {
        dw.dxfString(8, dw.text(a.layer));
        if (a.color != 256)
            dw.dxfInt(62, a.color);
    }
    dw.dxfString(100, "AcDbText");
    dw.coord(10, at.x, at.y, at.z);
    dw.dxfReal(40, a.height > 0.0 ? a.height : 1.0);
    dw.dxfString(1, dw.text(a.text));
    if (dxfangle::fileDegrees(a.rotation) != 0.0)
        dw.dxfReal(50, dxfangle::fileDegrees(a.rotation));
    if (a.scaleFactor != 1.0)
        dw.dxfReal(41, a.scaleFactor);
    if (dxfangle::fileDegrees(a.oblique) != 0.0)
        dw.dxfReal(51, dxfangle::fileDegrees(a.oblique));
    if (!a.style.empty())
        dw.dxfString(7, dw.text(a.style));
    if (a.horizontal != 0)
        dw.dxfInt(72, a.horizontal);
    if (a.aligned) {
        const DrawingPoint aligned = local(*a.aligned);
        dw.coord(11, aligned.x, aligned.y, aligned.z);
    }
    if (!ocs.isWorld())
        writeExtrusion(dw, a.normal);
    dw.dxfString(100, "AcDbAttribute");
    dw.dxfString(2, dw.text(a.tag));
    if (a.invisible)
        dw.dxfInt(70, 1);
    if (a.vertical != 0)
        dw.dxfInt(74, a.vertical);
}

// The reference is written by hand so that it can say that attributes follow
// and stand in its own system when it is turned in space.
void writeBlockReference(DxfFile& dw, const DrawingEntity& e)
{
    const DxfOcs ocs(e.normal);
    const DrawingPoint p = ocs.isWorld() ? e.points.front() : kept(ocs.fromWorld(e.points.front()));
    const bool array = e.columns > 1 || e.rows > 1;
    dw.entity("INSERT");
    dw.dxfString(100, "AcDbEntity");
    writeCommon(dw, e);
    dw.dxfString(100, array ? "AcDbMInsertBlock" : "AcDbBlockReference");
    if (!e.attributes.empty())
        dw.dxfInt(66, 1);
    dw.dxfString(2, dw.text(e.blockName));
    dw.coord(10, p.x, p.y, p.z);
    for (int axis = 0; axis < 3; ++axis)
        if (e.scale[axis] != 1.0)
            dw.dxfReal(41 + axis, e.scale[axis]);
    if (dxfangle::fileDegrees(e.rotation) != 0.0)
        dw.dxfReal(50, dxfangle::fileDegrees(e.rotation));
    if (array) {
        dw.dxfInt(70, std::max(1, e.columns));
        dw.dxfInt(71, std::max(1, e.rows));
        dw.dxfReal(44, e.columnSpacing);
        dw.dxfReal(45, e.rowSpacing);
    }
    if (!ocs.isWorld())
        writeExtrusion(dw, e.normal);
    if (e.attributes.empty())
        return;
    for (const DrawingAttribute& a : e.attributes)
        writeAttribute(dw, e, a);
    dw.entity("SEQEND");
    dw.dxfString(100, "AcDbEntity");
    writeLayerAndColour(dw, e);
}

// The justification a text read so shows.
TextJustification shownJustification(int horizontal, int vertical)
{
    if (horizontal == 4 || horizontal == 1)
        return TextJustification::Middle;
    return vertical == 3 ? TextJustification::TopLeft : TextJustification::Left;
}

// A one-line text, or a block's attribute definition, which is one with its tag.
void writeText(DxfFile& dw, const DrawingEntity& e)
{
    const DxfOcs ocs(e.normal);
    const auto local = [&ocs](const DrawingPoint& p) { return ocs.isWorld() ? p : kept(ocs.fromWorld(p)); };
    // The point shown, which is both of a text of one point.
    DrawingPoint insertion = local(e.points.front());
    DrawingPoint alignment = insertion;
    // The file's own justification while it is the one shown, else the one of what is shown.
    std::pair<int, int> justified { 0, 0 };
    if (e.alignment && shownJustification(e.alignment->first, e.alignment->second) == e.justification) {
        justified = *e.alignment;
        // A text read with both points keeps them: the one shown, and the other.
        if (e.points.size() == 2) {
            const bool onAlignment = e.justification != TextJustification::Left;
            (onAlignment ? insertion : alignment) = local(e.points[1]);
        }
    }
    else if (e.justification == TextJustification::Middle)
        justified = { 4, 0 };
    else if (e.justification == TextJustification::TopLeft)
        justified = { 0, 3 };
    const auto [horizontal, vertical] = justified;
    dw.entity(e.definition ? "ATTDEF" : "TEXT");
    dw.dxfString(100, "AcDbEntity");
    writeCommon(dw, e);
    dw.dxfString(100, "AcDbText");
    writeThickness(dw, e);
    dw.coord(10, insertion.x, insertion.y, insertion.z);
    dw.dxfReal(40, e.height);
    dw.dxfString(1, dw.text(e.text));
    dw.dxfReal(50, dxfangle::fileDegrees(e.rotation));
    if (e.widthFactor != 1.0)
        dw.dxfReal(41, e.widthFactor);
    if (dxfangle::fileDegrees(e.oblique) != 0.0)
        dw.dxfReal(51, dxfangle::fileDegrees(e.oblique));
    dw.dxfString(7, e.style.empty() ? "Standard" : dw.text(e.style));
    if (horizontal != 0)
        dw.dxfInt(72, horizontal);
    if (horizontal != 0 || vertical != 0)
        dw.coord(11, alignment.x, alignment.y, alignment.z);
    if (!ocs.isWorld())
        writeExtrusion(dw, e.normal);
    if (e.definition) {
        dw.dxfString(100, "AcDbAttributeDefinition");
        dw.dxfString(3, dw.text(e.definition->prompt));
        dw.dxfString(2, dw.text(e.definition->tag));
        dw.dxfInt(70, e.definition->flags);
        if (vertical != 0)
            dw.dxfInt(74, vertical);
        return;
    }
    dw.dxfString(100, "AcDbText");
    if (vertical != 0)
        dw.dxfInt(73, vertical);
}

// An arc or circle goes out as one while its polyline is still the one drawn from it.
bool keptArc(const DrawingEntity& e)
{
    return e.arc && e.closed == e.arc->circle && saneDxfValue(e.arc->radius) && saneDxfValue(e.arc->startDegrees)
        && saneDxfValue(e.arc->endDegrees) && arcPolyline(*e.arc) == e.points;
}

void writeArc(DxfFile& dw, const DrawingEntity& e, std::string_view linetype)
{
    const DrawingArc& arc = *e.arc;
    dw.entity(arc.circle ? "CIRCLE" : "ARC");
    dw.dxfString(100, "AcDbEntity");
    writeCommon(dw, e, linetype);
    dw.dxfString(100, "AcDbCircle");
    writeThickness(dw, e);
    dw.coord(10, arc.centre.x, arc.centre.y, arc.centre.z);
    dw.dxfReal(40, arc.radius);
    if (!DxfOcs(arc.normal).isWorld())
        writeExtrusion(dw, arc.normal);
    if (arc.circle)
        return;
    dw.dxfString(100, "AcDbArc");
    dw.dxfReal(50, arc.startDegrees);
    dw.dxfReal(51, arc.endDegrees);
}

void writeParagraphText(DxfFile& dw, const DrawingEntity& e)
{
    const DrawingPoint& p = e.points.front();
    const int attachment = e.attachment >= 1 && e.attachment <= 9 ? e.attachment : 1;
    // Written in the world's plane, a paragraph text runs at its plan angle.
    const double plan = planAngle(e.normal, e.rotation);
    const double rotation = dxfangle::asWritten(plan);
    dw.entity("MTEXT");
    dw.dxfString(100, "AcDbEntity");
    writeCommon(dw, e);
    dw.dxfString(100, "AcDbMText");
    dw.coord(10, p.x, p.y, p.z);
    dw.dxfReal(40, e.height);
    // A box of no width (no wrapping) is what a file without one means.
    if (e.boxWidth != 0.0)
        dw.dxfReal(41, e.boxWidth);
    dw.dxfInt(71, attachment);
    dw.dxfInt(72, 1);
    const std::string text = dw.text(e.text, true);
    const std::vector<std::string_view> pieces = dxfTextPieces(text, kMTextChunk, dw.page());
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k)
        dw.dxfString(3, std::string(pieces[k]));
    dw.dxfString(1, std::string(pieces.back()));
    dw.dxfString(7, e.style.empty() ? "Standard" : dw.text(e.style));
    dw.coord(11, std::cos(rotation), std::sin(rotation), 0.0);
    dw.dxfReal(50, dxfangle::fileDegrees(plan));
    dw.dxfInt(73, 1);
    dw.dxfReal(44, 1.0);
}

void writeLine(DxfFile& dw, const DrawingEntity& e, std::string_view linetype)
{
    dw.entity("LINE");
    dw.dxfString(100, "AcDbEntity");
    writeCommon(dw, e, linetype);
    dw.dxfString(100, "AcDbLine");
    writeThickness(dw, e);
    dw.coord(10, e.points[0].x, e.points[0].y, e.points[0].z);
    dw.coord(11, e.points[1].x, e.points[1].y, e.points[1].z);
    if (!DxfOcs(e.normal).isWorld())
        writeExtrusion(dw, e.normal);
}

// A polyline in its plane as a light polyline: what it was read as (bulges,
// widths) while it is still drawn from that, else its points. One whose points
// leave its plane goes out as a 3-D polyline.
void writePolyline(DxfFile& dw, const DrawingEntity& e, std::string_view linetype)
{
    const bool asRead = e.shape && shapePolyline(*e.shape, e.closed) == e.points;
    DrawingPolylineShape shape;
    if (asRead) {
        shape = *e.shape;
    } else {
        shape.vertices.reserve(e.points.size());
        for (const DrawingPoint& p : e.points)
            shape.vertices.push_back({ p });
    }
    const DxfOcs ocs(shape.normal);
    const auto local = [&ocs](const DrawingPoint& p) { return ocs.isWorld() ? p : kept(ocs.fromWorld(p)); };
    const double elevation = local(shape.vertices.front().point).z;
    const bool plane = std::ranges::all_of(
        shape.vertices, [&](const DrawingVertex& v) { return local(v.point).z == elevation; });
    if (!plane) {
        dw.entity("POLYLINE");
        dw.dxfString(100, "AcDbEntity");
        writeCommon(dw, e, linetype);
        dw.dxfString(100, "AcDb3dPolyline");
        dw.dxfInt(66, 1);
        dw.coord(10, 0.0, 0.0, 0.0);
        dw.dxfInt(70, 8 | (e.closed ? 1 : 0));
        for (const DrawingPoint& p : e.points) {
            dw.entity("VERTEX");
            dw.dxfString(100, "AcDbEntity");
            writeLayerAndColour(dw, e);
            dw.dxfString(100, "AcDbVertex");
            dw.dxfString(100, "AcDb3dPolylineVertex");
            dw.coord(10, p.x, p.y, p.z);
            dw.dxfInt(70, 32);
        }
        dw.entity("SEQEND");
        dw.dxfString(100, "AcDbEntity");
        writeLayerAndColour(dw, e);
        return;
    }
    dw.entity("LWPOLYLINE");
    dw.dxfString(100, "AcDbEntity");
    writeCommon(dw, e, linetype);
    dw.dxfString(100, "AcDbPolyline");
    dw.dxfInt(90, static_cast<int>(shape.vertices.size()));
    dw.dxfInt(70, e.closed ? 1 : 0);
    if (shape.constantWidth != 0.0)
        dw.dxfReal(43, shape.constantWidth);
    if (elevation != 0.0)
        dw.dxfReal(38, elevation);
    writeThickness(dw, e);
    for (const DrawingVertex& v : shape.vertices) {
        const DrawingPoint p = local(v.point);
        dw.dxfReal(10, p.x);
        dw.dxfReal(20, p.y);
        if (v.startWidth != 0.0 || v.endWidth != 0.0) {
            dw.dxfReal(40, v.startWidth);
            dw.dxfReal(41, v.endWidth);
        }
        if (v.bulge != 0.0)
            dw.dxfReal(42, v.bulge);
    }
    if (!ocs.isWorld())
        writeExtrusion(dw, shape.normal);
}

// The luminaire symbol: its lines in the colour and line type of its reference.
void writeSymbolBlock(DL_Dxf& dxf, DxfFile& dw, const std::string& name)
{
    dxf.writeBlock(dw, DL_BlockData(dw.text(name), 0, 0.0, 0.0, 0.0));
    DrawingEntity line;
    line.color = DL_Codes::byblock;
    const double h = kSymbolHalf;
    const DrawingPoint corners[4] { { -h, -h, 0.0 }, { h, -h, 0.0 }, { h, h, 0.0 }, { -h, h, 0.0 } };
    for (int k = 0; k < 4; ++k) {
        line.points = { corners[k], corners[(k + 1) % 4] };
        writeLine(dw, line, "BYBLOCK");
    }
    for (const auto& [from, to] : { std::pair { corners[0], corners[2] }, std::pair { corners[1], corners[3] } }) {
        line.points = { from, to };
        writeLine(dw, line, "BYBLOCK");
    }
}

// A block's entities take the line type of its reference, as the symbol's do.
void writeEntity(DxfFile& dw, const DrawingEntity& e, std::string_view linetype = "BYLAYER")
{
    switch (e.kind) {
    case DrawingEntityKind::Line:
        writeLine(dw, e, linetype);
        break;
    case DrawingEntityKind::Polyline:
        if (keptArc(e))
            writeArc(dw, e, linetype);
        else
            writePolyline(dw, e, linetype);
        break;
    case DrawingEntityKind::Text:
        if (paragraphText(e))
            writeParagraphText(dw, e);
        else
            writeText(dw, e);
        break;
    case DrawingEntityKind::Block:
        writeBlockReference(dw, e);
        break;
    }
}

// An object of the OBJECTS section with its handle and its owner's.
void object(DxfFile& dw, const char* type, int handle, int owner)
{
    dw.dxfString(0, type);
    dw.dxfHex(5, handle);
    dw.dxfHex(330, owner);
}

// Whether a dictionary's head says that it does not own its entries hard
// (group 280); dxflib writes it on some dictionaries and not on others.
enum class HardOwnerFlag { Written, Omitted };

void dictionary(DxfFile& dw, const char* type, int handle, int owner, HardOwnerFlag hardOwner)
{
    object(dw, type, handle, owner);
    dw.dxfString(100, "AcDbDictionary");
    if (hardOwner == HardOwnerFlag::Written)
        dw.dxfInt(280, 0);
    dw.dxfInt(281, 1);
}

void layout(DxfFile& dw, int handle, int owner, const char* name, int flags, int order, int blockRecord, bool paper)
{
    object(dw, "LAYOUT", handle, owner);
    dw.dxfString(100, "AcDbPlotSettings");
    dw.dxfString(1, "");
    dw.dxfString(2, "none_device");
    dw.dxfString(4, "");
    dw.dxfString(6, "");
    for (const int code : { 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141 })
        dw.dxfReal(code, 0.0);
    dw.dxfReal(142, 1.0);
    dw.dxfReal(143, 1.0);
    dw.dxfInt(70, flags);
    dw.dxfInt(72, 0);
    dw.dxfInt(73, 0);
    dw.dxfInt(74, paper ? 5 : 0);
    dw.dxfString(7, "");
    dw.dxfInt(75, paper ? 16 : 0);
    dw.dxfReal(147, 1.0);
    dw.dxfReal(148, 0.0);
    dw.dxfReal(149, 0.0);
    dw.dxfString(100, "AcDbLayout");
    dw.dxfString(1, name);
    dw.dxfInt(70, 1);
    dw.dxfInt(71, order);
    dw.dxfReal(10, 0.0);
    dw.dxfReal(20, 0.0);
    dw.dxfReal(11, paper && order == 1 ? 420.0 : 12.0);
    dw.dxfReal(21, paper && order == 1 ? 297.0 : 9.0);
    dw.coord(12, 0.0, 0.0, 0.0);
    // Extents of an empty layout: the least above the greatest.
    const double extent = paper && order == 1 ? 1e20 : 0.0;
    dw.coord(14, extent, extent, extent);
    dw.coord(15, -extent, -extent, -extent);
    dw.dxfReal(146, 0.0);
    dw.coord(13, 0.0, 0.0, 0.0);
    dw.coord(16, 1.0, 0.0, 0.0);
    dw.coord(17, 0.0, 1.0, 0.0);
    dw.dxfInt(76, 0);
    dw.dxfHex(330, blockRecord);
}

// The dictionaries and layouts dxflib writes, each naming its owner (dxflib
// leaves the owners out, and readers mend them). The handles of the fixed
// ones are dxflib's, which its tables and blocks refer to.
void writeObjects(DxfFile& dw)
{
    constexpr int kRoot = 0xC;
    constexpr int kGroups = 0xD;
    constexpr int kPlotStyles = 0xE;
    constexpr int kPlaceholder = 0xF;
    constexpr int kLineStyles = 0x17;
    constexpr int kLineStyle = 0x18;
    constexpr int kPlotSettings = 0x19;
    constexpr int kLayouts = 0x1A;
    constexpr int kModelRecord = 0x1F;
    constexpr int kPaperRecord = 0x1B;
    constexpr int kPaper0Record = 0x23;
    dw.sectionObjects();
    dictionary(dw, "DICTIONARY", kRoot, 0, HardOwnerFlag::Written);
    const std::pair<const char*, int> entries[] { { "ACAD_GROUP", kGroups }, { "ACAD_LAYOUT", kLayouts },
        { "ACAD_MLINESTYLE", kLineStyles }, { "ACAD_PLOTSETTINGS", kPlotSettings },
        { "ACAD_PLOTSTYLENAME", kPlotStyles } };
    for (const auto& [name, handle] : entries) {
        dw.dxfString(3, name);
        dw.dxfHex(350, handle);
    }
    dw.dxfString(3, "AcDbVariableDictionary");
    const auto variables = static_cast<int>(dw.handle(350));
    dictionary(dw, "DICTIONARY", kGroups, kRoot, HardOwnerFlag::Written);
    dictionary(dw, "ACDBDICTIONARYWDFLT", kPlotStyles, kRoot, HardOwnerFlag::Omitted);
    dw.dxfString(3, "Normal");
    dw.dxfHex(350, kPlaceholder);
    dw.dxfString(100, "AcDbDictionaryWithDefault");
    dw.dxfHex(340, kPlaceholder);
    object(dw, "ACDBPLACEHOLDER", kPlaceholder, kPlotStyles);
    dictionary(dw, "DICTIONARY", kLineStyles, kRoot, HardOwnerFlag::Written);
    dw.dxfString(3, "Standard");
    dw.dxfHex(350, kLineStyle);
    object(dw, "MLINESTYLE", kLineStyle, kLineStyles);
    dw.dxfString(100, "AcDbMlineStyle");
    dw.dxfString(2, "STANDARD");
    dw.dxfInt(70, 0);
    dw.dxfString(3, "");
    dw.dxfInt(62, 256);
    dw.dxfReal(51, 90.0);
    dw.dxfReal(52, 90.0);
    dw.dxfInt(71, 2);
    for (const double offset : { 0.5, -0.5 }) {
        dw.dxfReal(49, offset);
        dw.dxfInt(62, 256);
        dw.dxfString(6, "BYLAYER");
    }
    dictionary(dw, "DICTIONARY", kPlotSettings, kRoot, HardOwnerFlag::Written);
    const int layout1 = 0x1E;
    const int model = 0x22;
    const int layout2 = 0x26;
    dictionary(dw, "DICTIONARY", kLayouts, kRoot, HardOwnerFlag::Omitted);
    for (const auto& [name, handle] : { std::pair { "Layout1", layout1 }, std::pair { "Layout2", layout2 },
             std::pair { "Model", model } }) {
        dw.dxfString(3, name);
        dw.dxfHex(350, handle);
    }
    layout(dw, layout1, kLayouts, "Layout1", 688, 1, kPaperRecord, true);
    layout(dw, model, kLayouts, "Model", 1712, 0, kModelRecord, false);
    layout(dw, layout2, kLayouts, "Layout2", 688, 2, kPaper0Record, true);
    // Nothing takes a handle after these two.
    const int hideText = variables + 1;
    const int dimAssoc = variables + 2;
    dictionary(dw, "DICTIONARY", variables, kRoot, HardOwnerFlag::Omitted);
    dw.dxfString(3, "DIMASSOC");
    dw.dxfHex(350, dimAssoc);
    dw.dxfString(3, "HIDETEXT");
    dw.dxfHex(350, hideText);
    for (const auto& [handle, value] : { std::pair { hideText, "2" }, std::pair { dimAssoc, "1" } }) {
        object(dw, "DICTIONARYVAR", handle, variables);
        dw.dxfString(100, "DictionaryVariables");
        dw.dxfInt(280, 0);
        dw.dxfString(1, value);
    }
}

// A writer of nothing at the handle another gives next: dxflib notes the
// standard style's handle for the dimension style as it writes the style.
class HandleOnly final : public DL_WriterA {
public:
    explicit HandleOnly(unsigned long next)
        : DL_WriterA("/dev/null")
    {
        m_handle = next;
    }
};

// A text style with its fonts, written by hand: dxflib writes a font only as
// extended data. The standard one's handle is noted in dxflib on the way.
void writeTextStyle(DL_Dxf& dxf, DxfFile& dw, const DrawingTextStyle& style)
{
    constexpr double kLastHeight = 2.5;
    if (sameName(style.name, "Standard")) {
        HandleOnly noted(dw.getNextHandle());
        dxf.writeStyle(noted, DL_StyleData(style.name, 0, style.fixedHeight, style.widthFactor, style.obliqueDegrees,
                                  style.generation, kLastHeight, style.font, style.bigFont));
    }
    dw.dxfString(0, "STYLE");
    dw.handle();
    dw.dxfString(100, "AcDbSymbolTableRecord");
    dw.dxfString(100, "AcDbTextStyleTableRecord");
    dw.dxfString(2, dw.text(style.name));
    dw.dxfInt(70, 0);
    dw.dxfReal(40, style.fixedHeight);
    dw.dxfReal(41, style.widthFactor);
    dw.dxfReal(50, style.obliqueDegrees);
    dw.dxfInt(71, style.generation);
    dw.dxfReal(42, kLastHeight);
    dw.dxfString(3, dw.text(style.font));
    dw.dxfString(4, dw.text(style.bigFont));
}

// The line types every file has, those the drawing read, and any other that a
// layer or an entity written names (as a plain line: its dashes are not known).
void writeLinetypes(DL_Dxf& dxf, DxfFile& dw, const CadDrawing& drawing, const std::vector<const DrawingEntity*>& chosen,
    const std::set<std::string>& blocks)
{
    std::vector<DrawingLinetype> linetypes;
    const auto add = [&linetypes](const DrawingLinetype& linetype) {
        if (!linetype.name.empty() && !standardLinetype(linetype.name)
            && std::ranges::none_of(linetypes, [&](const DrawingLinetype& t) { return sameName(t.name, linetype.name); }))
            linetypes.push_back(linetype);
    };
    for (const DrawingLinetype& linetype : drawing.linetypes)
        add(linetype);
    for (const DrawingLayer& layer : drawing.layers())
        add({ layer.linetype, {}, {} });
    for (const DrawingEntity* e : chosen)
        add({ e->linetype, {}, {} });
    for (const std::string& name : blocks)
        if (const DrawingBlockDefinition* definition = drawing.findBlockDefinition(name))
            for (const DrawingEntity& e : definition->entities)
                add({ e.linetype, {}, {} });
    dw.tableLinetypes(static_cast<int>(linetypes.size()) + 3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    for (const DrawingLinetype& linetype : linetypes) {
        std::vector<double> dashes = linetype.dashes;
        double length = 0.0;
        for (const double dash : dashes)
            length += std::abs(dash);
        dxf.writeLinetype(dw, DL_LinetypeData(dw.text(linetype.name), dw.text(linetype.description), 0,
                                  static_cast<int>(dashes.size()), length, dashes.empty() ? nullptr : dashes.data()));
    }
    dw.tableEnd();
}

// What a file can hold of an entity: its points, within the sane values, enough of them for its kind.
bool writable(const DrawingEntity& e)
{
    return !e.points.empty() && saneDxfEntity(e) && (e.kind != DrawingEntityKind::Line || e.points.size() == 2)
        && (e.kind != DrawingEntityKind::Polyline || e.points.size() >= 2);
}

} // namespace

bool writeDrawingDxf(const CadDrawing& drawing, const std::filesystem::path& path, const std::vector<std::int64_t>* only,
    DrawingDxfSave* save)
{
    std::string refusal;
    const std::optional<WrittenForm> form = writtenForm(drawing, path, refusal);
    if (save)
        *save = form ? DrawingDxfSave { std::string(writtenVersion(form->unicode)),
                           form->unicode ? "UTF-8" : std::string(form->letters.name()), std::string(form->named.name()),
                           {}, {}, {} }
                     : DrawingDxfSave { {}, {}, {}, refusal, {}, {} };
    if (!form)
        return false;

    std::unordered_set<std::int64_t> wanted;
    if (only)
        wanted.insert(only->begin(), only->end());
    std::vector<const DrawingEntity*> chosen;
    for (const DrawingEntity& e : drawing.entities())
        if ((!only || wanted.contains(e.id)) && writable(e))
            chosen.push_back(&e);
    // The blocks referred to, and those their definitions refer to in turn.
    // The model and paper spaces are written below, empty, whatever a reference names them.
    std::set<std::string> blocks;
    std::vector<std::string> pending;
    for (const DrawingEntity* e : chosen)
        if (e->kind == DrawingEntityKind::Block && !layoutBlockName(e->blockName) && blocks.insert(e->blockName).second)
            pending.push_back(e->blockName);
    while (!pending.empty()) {
        const DrawingBlockDefinition* definition = drawing.findBlockDefinition(pending.back());
        pending.pop_back();
        if (!definition)
            continue;
        for (const DrawingEntity& e : definition->entities)
            if (e.kind == DrawingEntityKind::Block && writable(e) && !layoutBlockName(e.blockName)
                && blocks.insert(e.blockName).second)
                pending.push_back(e.blockName);
    }

    const DxfCodePage& page = form->named;
    DL_Dxf dxf;
    const MemoryFile memory;
    if (!memory.made())
        return false;
    const auto dw = std::make_unique<DxfFile>(memory.path(), form->letters);
    if (dw->openFailed())
        return false;
    if (form->unicode) {
        // dxflib's header, of the version whose letters are UTF-8.
        dw->sectionHeader();
        dw->dxfString(9, "$ACADVER");
        dw->dxfString(1, std::string(writtenVersion(true)));
        dw->dxfString(9, "$HANDSEED");
        dw->dxfHex(5, 0xFFFF);
    } else {
        dxf.writeHeader(*dw);
    }
    dw->dxfString(9, "$DWGCODEPAGE");
    dw->dxfString(3, std::string(page.name()));
    dw->sectionEnd();

    dw->sectionTables();
    dxf.writeVPort(*dw);
    writeLinetypes(dxf, *dw, drawing, chosen, blocks);
    dw->tableLayers(static_cast<int>(drawing.layers().size()));
    for (const DrawingLayer& layer : drawing.layers())
        dxf.writeLayer(*dw, DL_LayerData(dw->text(layer.name), layer.flags, layer.off),
            DL_Attributes("", layer.color, layer.lineweight, dw->text(layer.linetype), 1.0));
    dw->tableEnd();
    // The texts' and attributes' styles by name, each in the standard font: what a style draws is not kept.
    std::set<std::string> styles;
    const auto addStyle = [&styles](const std::string& style) {
        if (!style.empty() && !sameName(style, "Standard"))
            styles.insert(style);
    };
    for (const DrawingEntity* e : chosen) {
        addStyle(e->style);
        for (const DrawingAttribute& a : e->attributes)
            addStyle(a.style);
    }
    for (const std::string& name : blocks)
        if (const DrawingBlockDefinition* definition = drawing.findBlockDefinition(name))
            for (const DrawingEntity& e : definition->entities)
                addStyle(e.style);
    // Each as the file read defined it, else in the standard font.
    std::vector<DrawingTextStyle> written;
    for (const DrawingTextStyle& style : drawing.textStyles)
        if (!sameName(style.name, "Standard"))
            written.push_back(style);
    for (const std::string& style : styles)
        if (std::ranges::none_of(written, [&](const DrawingTextStyle& t) { return sameName(t.name, style); }))
            written.push_back({ style, "txt", {} });
    const auto standard = std::ranges::find_if(
        drawing.textStyles, [](const DrawingTextStyle& t) { return sameName(t.name, "Standard"); });
    written.insert(written.begin(), standard != drawing.textStyles.end() ? *standard : DrawingTextStyle { "Standard", "txt", {} });
    dw->tableStyle(static_cast<int>(written.size()));
    for (const DrawingTextStyle& style : written)
        writeTextStyle(dxf, *dw, style);
    dw->tableEnd();
    dxf.writeView(*dw);
    dxf.writeUcs(*dw);
    dw->tableAppid(1);
    dxf.writeAppid(*dw, "ACAD");
    dw->tableEnd();
    dxf.writeDimStyle(*dw, 2.5, 0.625, 0.625, 0.625, 2.5);
    dxf.writeBlockRecord(*dw);
    for (const std::string& name : blocks)
        dxf.writeBlockRecord(*dw, dw->text(name));
    dw->tableEnd();
    dw->sectionEnd();

    dw->sectionBlocks();
    dxf.writeBlock(*dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, "*Model_Space");
    dxf.writeBlock(*dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, "*Paper_Space");
    dxf.writeBlock(*dw, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, "*Paper_Space0");
    // A block read from a file goes out as it came in; the program's own luminaires as the symbol.
    for (const std::string& name : blocks) {
        const DrawingBlockDefinition* definition = drawing.findBlockDefinition(name);
        const std::string written = dw->text(name);
        if (!definition) {
            writeSymbolBlock(dxf, *dw, name);
            dxf.writeEndBlock(*dw, written);
            continue;
        }
        const DrawingPoint& base = definition->base;
        dxf.writeBlock(*dw, DL_BlockData(written, 0, base.x, base.y, base.z));
        for (const DrawingEntity& e : definition->entities)
            if (writable(e))
                writeEntity(*dw, e, "BYBLOCK");
        dxf.writeEndBlock(*dw, written);
    }
    dw->sectionEnd();

    dw->sectionEntities();
    for (const DrawingEntity* e : chosen)
        writeEntity(*dw, *e);
    dw->sectionEnd();
    writeObjects(*dw);
    dxf.writeObjectsEnd(*dw);
    dw->dxfEOF();
    dw->close();
    if (dw->openFailed())
        return false;
    // A disk filling during the write leaves the file as it was.
    try {
        const ReplacedFile replaced = writeFileReplacing(path, readWholeFile(memory.path()));
        if (save)
            save->replaced = replaced;
    } catch (const FileError& error) {
        if (save)
            save->cause = writeFailureCause(error);
        return false;
    }
    return true;
}

} // namespace kzev
