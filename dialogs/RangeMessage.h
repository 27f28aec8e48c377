#pragma once

#include <string>

namespace kzev {

/** What a field refused for its range tells the user: its caption and both ends of the range as shown. */
[[nodiscard]] std::string rangeMessage(const std::string& caption, const std::string& lowest, const std::string& highest);

/** The same for a field of whole numbers. */
[[nodiscard]] std::string wholeRangeMessage(const std::string& caption, long lowest, long highest);

} // namespace kzev
