#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kzev {

/** The MIME type under which a grid's copy puts its cells' own texts beside the plain text. */
inline constexpr const char* kGridCellsFormat = "application/x-kzev-grid-cells";

/** The texts of a block's cells, row by row. */
using CellTexts = std::vector<std::vector<std::string>>;

/**
 * A block of cells as the clipboard and a drag carry it: the plain text that any program
 * reads and, in our own format beside it, the texts the cells held before the copy gave
 * their numbers the decimal comma. Text from elsewhere comes without cells.
 */
struct CellBlock {
    std::string text;
    std::optional<std::string> cells;
};

/** The block the cells give: their plain text, and their own texts in our format. */
[[nodiscard]] CellBlock copiedBlock(const CellTexts& cells);

/**
 * The cells' own texts the block carries; none when it carries none, when they are not in
 * our format, or when they are not the cells of its plain text (a text changed since).
 */
[[nodiscard]] std::optional<CellTexts> copiedCells(const CellBlock& block);

} // namespace kzev
