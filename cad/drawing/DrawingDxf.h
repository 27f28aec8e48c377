#pragma once

#include "cad/drawing/CadDrawing.h"
#include "platform/FileIo.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kzev {

/** How a drawing was written, or why it was not. */
struct DrawingDxfSave {
    /** The version written: "AC1015" (R2000), or "AC1021" (R2007) where the letters go out in UTF-8. */
    std::string version;
    /** The code page the names and texts are written in ("ANSI_1251"), or "UTF-8". */
    std::string letters;
    /** The code page the header names. */
    std::string codePage;
    /** Why nothing was written: a name or text longer than a reader keeps in every code page it could be written in. */
    std::string refusal;
    /** Why the file could not be written, as the system tells it (a full disk); empty when it told nothing. */
    std::string cause;
    /** What the written file's replacing could not make sure of or keep. */
    ReplacedFile replaced;
};

/**
 * Writes the drawing, or only the entities with the given ids, as an
 * AutoCAD 2000 DXF file through dxflib: line types, layers and text styles
 * as read, a block definition for each block name used (as read from a
 * file, else the luminaire symbol), and lines, light polylines (with the
 * bulges and widths read while their points are those drawn from them; 3-D
 * polylines when their points leave their plane), arcs and circles (while
 * their polylines are those drawn from them), texts (a justified one with
 * both its points, one on a plane of its own in that plane), attribute
 * definitions and block references (arrays too) with their attributes. A
 * line weight is written where an entity has one. Points of a reference or
 * text turned in space are written in its own system. Names and texts are written in the drawing's own code page
 * or 1250, which the header names, a letter it lacks as \U+XXXX; where that makes a value longer than the 2049 bytes
 * a reader keeps of one, as R2007 in UTF-8. A paragraph text goes out in pieces of 250 bytes. The file is replaced
 * only by a whole one (writeFileReplacing). Returns false when the file cannot be written, and when a value is too
 * long for every one of those forms: then the file is not touched and save says why. What was written is told in
 * save when given.
 */
bool writeDrawingDxf(const CadDrawing& drawing, const std::filesystem::path& path,
    const std::vector<std::int64_t>* only = nullptr, DrawingDxfSave* save = nullptr);

/**
 * Told now and then while a drawing is read, with the share of the file read
 * so far (0 to 1); returning false stops the reading.
 */
using DrawingReadProgress = std::function<bool(double share)>;

/**
 * Reads a DXF file into a new drawing through dxflib, each entity with
 * every group of its own from the one reading dxflib makes of the file: line types, layers,
 * text styles, lines, polylines (light and old-style, arcs of bulged
 * vertices drawn as such), arcs and circles (drawn as polylines that
 * remember them), texts, paragraph texts, block references (arrays too)
 * with their attributes, matched to their reference in the file's order. What lies inside block definitions is not model space: their
 * lines, polylines, arcs, circles and references are kept as the blocks'
 * definitions, which the references are drawn from, with their texts and
 * attribute definitions, which are not drawn. Points that stand in
 * an entity's own system (an extrusion direction) come into the world's.
 * Every other entity (a point, spline, hatch, dimension, a polygon or
 * polyface mesh, what a paper space holds, one dxflib reports nothing of...)
 * is left out and counted by its name (or kind) in the drawing's notKept,
 * and so are the groups of kept entities the drawing does not keep.
 * Names and texts come in UTF-8: a file of R2007 or later is UTF-8 whatever
 * code page its header names, an older one in the code page named (1250,
 * else 1252), its \U+XXXX letters turned; "\P" breaks only a paragraph text.
 * Returns none, with the reason in error, when the file cannot be read or
 * the progress stopped the reading.
 */
std::optional<CadDrawing> readDrawingDxf(const std::filesystem::path& path, std::string& error,
    const DrawingReadProgress& progress = {});

} // namespace kzev
