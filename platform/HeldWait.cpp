/*
 * Polls `held` every 50 ms on the steady clock until it reports free (true) or the limit passes
 * (false).
 */
#include "platform/HeldWait.h"

#include <thread>

namespace kzev {

bool waitWhileHeld(const std::function<bool()>& held, std::chrono::milliseconds limit,
    const std::function<void(std::chrono::steady_clock::duration waited)>& meanwhile)
{
    const auto start = std::chrono::steady_clock::now();
    while (held()) {
        const auto waited = std::chrono::steady_clock::now() - start;
        // With a zero limit `held` is still asked once, so a file already free returns true.
        if (waited >= limit)
            return false;
        if (meanwhile)
            meanwhile(waited);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace kzev
