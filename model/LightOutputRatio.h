#pragma once

#include <cstddef>
#include <string>

namespace kzev {

/** Characters of a EULUMDAT file's light output ratio field. */
inline constexpr std::size_t kLightOutputRatioWidth = 6;

/**
 * A light output ratio in per cent as the catalogue shows it and a EULUMDAT export writes it: to a hundredth,
 * as makers' files give it ("64.97", "100", "79.95" for a ratio worked out as 79.9491795564768), fewer
 * decimals where the field's six characters need it.
 */
[[nodiscard]] std::string lightOutputRatioText(double percent);

} // namespace kzev
