#pragma once

#include <string>

class CWorkSystem;

namespace kzev {

/**
 * Returns the point values of the area as the tab-separated table the
 * results command puts on the clipboard: a header line of a tab and the
 * coordinates of the rows (first axis) in millimetres, then one line per
 * column of the second axis from the last to the first, its coordinate in
 * millimetres followed by the values of that column's points with one
 * decimal and a decimal comma. Each axis is headed by the coordinate that
 * changes along its pitch, as the printed table heads it (model/PointGrid).
 * Every cell is followed by a tab, every line by a line feed. A point inside
 * an obstacle shows "-" in place of a value. The text is plain ASCII; empty
 * for an area that has no table in print either.
 */
[[nodiscard]] std::string resultsTableText(const CWorkSystem& area);

} // namespace kzev
