#include "model/FiguresStamp.h"

#include <atomic>

namespace kzev {

std::uint64_t FiguresStamp::next() noexcept
{
    // Areas are copied on calculation threads too.
    static std::atomic<std::uint64_t> last { 0 };
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace kzev
