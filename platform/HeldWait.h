#pragma once

#include <chrono>
#include <functional>

namespace kzev {

/**
 * Asks `held` again every 50 ms while it says that another holds what is
 * wanted, up to the limit, calling `meanwhile` with the time waited between
 * asks; whether it came free (the caller keeps the last answer it got).
 */
[[nodiscard]] bool waitWhileHeld(const std::function<bool()>& held, std::chrono::milliseconds limit,
    const std::function<void(std::chrono::steady_clock::duration waited)>& meanwhile = {});

} // namespace kzev
