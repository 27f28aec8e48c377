#include "dialogs/RangeMessage.h"

#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <limits>

namespace kzev {

namespace {

constexpr int kOutOfRangeId = 65342;      // "%s musí být číslo od %s do %s !"
constexpr int kWholeOutOfRangeId = 65343; // "%s musí být celé číslo od %s do %s !"
constexpr int kAnyNumberId = 64973;       // "%s musí být číslo !"
constexpr int kFromLowestId = 64974;      // "%s musí být číslo od %s výše !"

} // namespace

std::string rangeMessage(const std::string& caption, NumberRange range, const char* unit, double scale)
{
    // An end no figure reaches is not named: "do 1.79769313486232e+308" tells the user nothing.
    constexpr double kOpen = std::numeric_limits<double>::max();
    if (range.highest >= kOpen && range.lowest <= -kOpen)
        return formatC(loadString(kAnyNumberId).c_str(), caption.c_str());
    if (range.highest >= kOpen) {
        const std::string from = formatC("%.15g%s", range.lowest * scale, unit);
        return formatC(loadString(kFromLowestId).c_str(), caption.c_str(), from.c_str());
    }
    const std::string lowest = formatC("%.15g", range.lowest * scale);
    const std::string highest = formatC("%.15g%s", range.highest * scale, unit);
    return formatC(loadString(kOutOfRangeId).c_str(), caption.c_str(), lowest.c_str(), highest.c_str());
}

std::string wholeRangeMessage(const std::string& caption, long lowest, long highest)
{
    return formatC(loadString(kWholeOutOfRangeId).c_str(), caption.c_str(), std::to_string(lowest).c_str(),
        std::to_string(highest).c_str());
}

} // namespace kzev
