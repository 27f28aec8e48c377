#pragma once

#include "platform/TypedNumber.h"

#include <string>

namespace kzev {

/**
 * What a field refused for its range tells the user: its caption and both ends of the range, the upper one followed
 * by the unit; scale turns the range into the unit shown (1000 for metres shown in millimetres). An end at the
 * largest double is open and not named.
 */
[[nodiscard]] std::string rangeMessage(const std::string& caption, NumberRange range, const char* unit = "",
    double scale = 1.0);

/** The same for a field of whole numbers. */
[[nodiscard]] std::string wholeRangeMessage(const std::string& caption, long lowest, long highest);

} // namespace kzev
