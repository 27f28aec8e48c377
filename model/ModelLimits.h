#pragma once

#include "platform/Archive.h"

#include <cstdint>
#include <string>

namespace kzev {

/** What a system of the model holds as an array of count 1 × count 2. */
enum class ArrayKind {
    obstacles,   ///< boxes of an obstacle system
    luminaires,  ///< luminaires of a lamp system's regular layout
    gridPoints,  ///< calculation points of a visual-task area
};

/** The most the array of the kind may hold in all (and along each direction). */
[[nodiscard]] std::int64_t arrayLimit(ArrayKind kind);

/**
 * Returns whether an array of count1 × count2 lies within what the model
 * reads, draws and computes: the total and each count at most arrayLimit, a
 * count below 0 taken as 0. The project reader refuses a file beyond it, and
 * so every import asks the same before it builds anything.
 */
[[nodiscard]] bool arrayWithinLimits(ArrayKind kind, std::int64_t count1, std::int64_t count2);

/**
 * Raised by the project reader when a system's array is larger than the model
 * takes: the file is not damaged, and the user is told what is too large and
 * the most accepted.
 */
class ArrayLimitError : public ArchiveError {
public:
    ArrayLimitError(ArrayKind kind, std::string owner, std::int64_t count1, std::int64_t count2, std::size_t offset);
    [[nodiscard]] ArrayKind kind() const { return m_kind; }
    /** Returns the name of the area or system that holds the array. */
    [[nodiscard]] const std::string& owner() const { return m_owner; }
    [[nodiscard]] std::int64_t count1() const { return m_count1; }
    [[nodiscard]] std::int64_t count2() const { return m_count2; }

private:
    ArrayKind m_kind;
    std::string m_owner;
    std::int64_t m_count1;
    std::int64_t m_count2;
};

/** Throws ArrayLimitError when count1 × count2 lies beyond arrayWithinLimits. */
void requireWithinLimits(
    ArrayKind kind, const std::string& owner, std::int64_t count1, std::int64_t count2, std::size_t offset);

/** The most reflection iterations of a room, as the calculation settings allow. */
inline constexpr std::int32_t kMaxReflectionIterations = 1000;

} // namespace kzev
