#pragma once

#include <cstdint>
#include <span>
#include <string_view>

class CLamp;
class CLuminaire;

namespace kzev {

/** The start of a digest that mixes 64-bit words as FNV-1a mixes bytes. */
inline constexpr std::uint64_t kDigestOffset = 14695981039346656037ULL;

/** Mixes one word into the digest. */
[[nodiscard]] constexpr std::uint64_t mixDigest(std::uint64_t hash, std::uint64_t word)
{
    return (hash ^ word) * 1099511628211ULL;
}

/** Mixes a text, its length first, eight bytes a word. */
[[nodiscard]] std::uint64_t mixDigest(std::uint64_t hash, std::string_view text);

/** Mixes numbers by their bits, their count first. */
[[nodiscard]] std::uint64_t mixDigest(std::uint64_t hash, std::span<const double> values);

/**
 * A digest of a luminaire's record as read: everything of it the passes use,
 * from its intensities and dimensions to its maintenance category, and
 * nothing the document adds for drawing (its block, legend name, picture).
 * Equal digests: the record lights alike.
 */
[[nodiscard]] std::uint64_t recordDigest(const CLuminaire& luminaire);

/** The same for a lamp's record: its texts, flux, power, life and maintenance parameters. */
[[nodiscard]] std::uint64_t recordDigest(const CLamp& lamp);

/**
 * The digest the record keeps from when it was read from its maker's
 * workbook, so that a table of half a megabyte is not gone through again;
 * a record not read from one is digested as it stands.
 */
[[nodiscard]] std::uint64_t keptDigest(const CLuminaire& luminaire);
[[nodiscard]] std::uint64_t keptDigest(const CLamp& lamp);

} // namespace kzev
