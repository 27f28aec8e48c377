#pragma once

#include "cad/drawing/CadDrawing.h"
#include "cad/drawing/DxfCodePage.h"

#include <string>
#include <string_view>
#include <vector>

namespace kzev {

/**
 * What writing a text in a code page came to: how many letters went out as \U+XXXX, and whether one of them follows
 * a lone backslash of a paragraph text, where a reader takes the two backslashes for one written so.
 */
struct DxfTextWritten {
    std::size_t escaped = 0;
    bool misread = false;
};
/**
 * Returns a name or text (a paragraph text's when `paragraph`) as written in the code page the header names, a letter
 * it lacks as \U+XXXX; a line break is "\P". What that came to is noted in `written` when given.
 */
[[nodiscard]] std::string encodeDxfText(
    const std::string& utf8, const DxfCodePage& page, DxfTextWritten* written = nullptr, bool paragraph = false);
/** Returns a paragraph text of a file in UTF-8: "\P" is a line break, \U+XXXX a letter and "\\" a backslash kept as it came. */
[[nodiscard]] std::string decodeDxfText(const std::string& text, const DxfCodePage& page);
/** Returns a name or a one-line text of a file in UTF-8: \U+XXXX is a letter, "\P" stands as it is. */
[[nodiscard]] std::string decodeDxfLine(std::string_view text, const DxfCodePage& page);

/**
 * Returns a text as written in the code page cut into pieces of at most `most` bytes, each ending between letters,
 * escapes and special codes: other programs read a paragraph text's pieces one by one.
 */
[[nodiscard]] std::vector<std::string_view> dxfTextPieces(
    std::string_view text, std::size_t most, const DxfCodePage& page = DxfCodePage::western());

/** Whether a number can be written: dxflib formats into a fixed buffer, which a huge value overruns. */
[[nodiscard]] bool saneDxfValue(double value);
/** Whether every number of the entity can be written. */
[[nodiscard]] bool saneDxfEntity(const DrawingEntity& e);
/** Whether two table names are one: DXF's names do not tell case. */
[[nodiscard]] bool sameName(std::string_view a, std::string_view b);
/** Whether a line type is one every file written has (BYBLOCK, BYLAYER, CONTINUOUS). */
[[nodiscard]] bool standardLinetype(std::string_view name);
/** Whether a block name is one of the model or paper space, which the writer makes itself and no reference draws. */
[[nodiscard]] bool layoutBlockName(std::string_view name);

} // namespace kzev
