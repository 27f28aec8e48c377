/*
 * Formats a light output ratio, first with two decimals, then one, then none, keeping the first
 * text that fits kLightOutputRatioWidth. Values that are not finite are formatted with %g.
 */
#include "model/LightOutputRatio.h"

#include "platform/TextUtil.h"

#include <cmath>

namespace kzev {

std::string lightOutputRatioText(double percent)
{
    if (!std::isfinite(percent))
        return formatC("%g", percent);
    std::string text;
    // For example, 1234.567 gives "1234.57", which is seven characters, so the loop falls back to
    // "1234.6". If even the text with no decimals is too wide, it is returned as it is.
    for (int decimals = 2; decimals >= 0; --decimals) {
        text = decimalText(percent, decimals);
        if (text.size() <= kLightOutputRatioWidth)
            break;
    }
    return text;
}

} // namespace kzev
