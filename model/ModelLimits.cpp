/*
 * Checks the two counts of a model array against a limit for its kind, taken from the system
 * classes. When the project reader meets an array beyond that limit, it throws ArrayLimitError
 * carrying a readable text.
 */
#include "model/ModelLimits.h"

#include "model/CLampSystem.h"
#include "model/CWorkSystem.h"
#include "model/CXSystem.h"

#include <algorithm>
#include <utility>

namespace kzev {

std::int64_t arrayLimit(ArrayKind kind)
{
    switch (kind) {
    case ArrayKind::obstacles:
        return CXSystem::kMaxObstacles;
    case ArrayKind::luminaires:
        return CLampSystem::kMaxLuminaires;
    case ArrayKind::gridPoints:
        return CWorkSystem::kMaxPoints;
    }
    // A value outside the enum gets a limit of 0, so any non-empty array of it is refused.
    return 0;
}

bool arrayWithinLimits(ArrayKind kind, std::int64_t count1, std::int64_t count2)
{
    const std::int64_t limit = arrayLimit(kind);
    // Each count on its own too: an empty array of 2e9 rows would still be walked row by row.
    if (count1 > limit || count2 > limit)
        return false;
    // Negative counts count as 0: counts 3 and -5 give a product of 0 and pass.
    return std::max<std::int64_t>(count1, 0) * std::max<std::int64_t>(count2, 0) <= limit;
}

namespace {

std::string limitText(ArrayKind kind, const std::string& owner, std::int64_t count1, std::int64_t count2)
{
    // Any kind other than obstacles or luminaires is described as an area.
    const char* what = kind == ArrayKind::obstacles ? "the obstacle system "
        : kind == ArrayKind::luminaires            ? "the lamp system "
                                                   : "the area ";
    return what + owner + " has " + std::to_string(count1) + " x " + std::to_string(count2) + ", more than "
        + std::to_string(arrayLimit(kind));
}

} // namespace

ArrayLimitError::ArrayLimitError(
    ArrayKind kind, std::string owner, std::int64_t count1, std::int64_t count2, std::size_t offset)
    : ArchiveError(limitText(kind, owner, count1, count2), offset)
    , m_kind(kind)
    , m_owner(std::move(owner))
    , m_count1(count1)
    , m_count2(count2)
{
}

void requireWithinLimits(
    ArrayKind kind, const std::string& owner, std::int64_t count1, std::int64_t count2, std::size_t offset)
{
    // Throwing here stops the reader at the given offset before the array is built.
    if (!arrayWithinLimits(kind, count1, count2))
        throw ArrayLimitError(kind, owner, count1, count2, offset);
}

} // namespace kzev
