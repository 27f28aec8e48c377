#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kzev {

/**
 * The cells of a table that refused what was typed or pasted into them, gathered
 * while a block is written and said in one message at its end: each cell by its
 * place, the text it was given and the rule the text broke.
 */
class CellRefusals {
public:
    /** More cells than this are counted, not listed: a stale clipboard may hold a whole page. */
    static constexpr std::size_t kListed = 12;

    /** Notes a refused cell; alone, when given, is what is said when it is the only cell refused. */
    void add(std::string place, std::string_view given, std::string rule, std::string alone = {});
    [[nodiscard]] bool empty() const { return m_cells.empty(); }
    /** The one message naming every cell gathered (a cell refused alone: its own message where it has one). */
    [[nodiscard]] std::string message() const;
    /** Shows the message (a warning) when a cell was refused, and starts afresh. */
    void report();

private:
    struct Cell {
        std::string place;
        std::string given;
        std::string rule;
        std::string alone;
    };
    std::vector<Cell> m_cells;
};

} // namespace kzev
