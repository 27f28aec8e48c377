#include "grid/text/CellBlock.h"

#include "grid/text/GridTextBlock.h"

#include <string_view>

namespace kzev {

namespace {

// Our format is the block's shape, a tab between cells and a line feed between rows, with
// each cell's text escaped, so that a cell may hold any byte.
void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        default: out += c; break;
        }
    }
}

std::optional<CellTexts> decoded(std::string_view data)
{
    CellTexts cells(1, std::vector<std::string>(1));
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\t') {
            cells.back().emplace_back();
        } else if (c == '\n') {
            cells.emplace_back(1);
        } else if (c != '\\') {
            cells.back().back() += c;
        } else if (++i < data.size() && (data[i] == '\\' || data[i] == 't' || data[i] == 'n')) {
            cells.back().back() += data[i] == 't' ? '\t' : data[i] == 'n' ? '\n' : '\\';
        } else {
            return std::nullopt;
        }
    }
    return cells;
}

/** The cells in the block's shape, a tab between cells and a line feed between rows, each as `append` writes it. */
template <typename Append>
std::string joined(const CellTexts& cells, Append append)
{
    std::string out;
    for (std::size_t row = 0; row < cells.size(); ++row) {
        if (row > 0)
            out += '\n';
        for (std::size_t col = 0; col < cells[row].size(); ++col) {
            if (col > 0)
                out += '\t';
            append(out, cells[row][col]);
        }
    }
    return out;
}

/** The plain text of the cells: each as the clipboard shows it. */
std::string plainText(const CellTexts& cells)
{
    return joined(cells, [](std::string& out, std::string_view text) { out += clipboardCellText(text); });
}

} // namespace

CellBlock copiedBlock(const CellTexts& cells)
{
    return { plainText(cells), joined(cells, appendEscaped) };
}

std::optional<CellTexts> copiedCells(const CellBlock& block)
{
    if (!block.cells)
        return std::nullopt;
    std::optional<CellTexts> cells = decoded(*block.cells);
    if (!cells || plainText(*cells) != block.text)
        return std::nullopt;
    return cells;
}

} // namespace kzev
