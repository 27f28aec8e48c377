#include "dialogs/RangeMessage.h"

#include "platform/StringTable.h"
#include "platform/TextUtil.h"

namespace kzev {

namespace {

constexpr int kOutOfRangeId = 65342;      // "%s musí být číslo od %s do %s !"
constexpr int kWholeOutOfRangeId = 65343; // "%s musí být celé číslo od %s do %s !"

} // namespace

std::string rangeMessage(const std::string& caption, NumberRange range, const char* unit, double scale)
{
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
