/*
 * Reduces luminaire and lamp records to 64-bit digests by folding words into a running
 * multiply-xor hash. Texts go in eight bytes at a time, doubles by their bit patterns and integer
 * groups widened to 64 bits, each run preceded by its length. keptDigest prefers a nonzero digest
 * already stored on the record and otherwise computes one.
 */
#include "model/RecordDigest.h"

#include "model/CLamp.h"
#include "model/CLuminaire.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>

namespace kzev {

namespace {

template <typename Values>
std::uint64_t mixWhole(std::uint64_t hash, const Values& values)
{
    // Mixing the count first keeps groups apart: {1,2},{3} and {1},{2,3} give different digests.
    hash = mixDigest(hash, std::size(values));
    for (const auto value : values)
        hash = mixDigest(hash, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
    return hash;
}

} // namespace

std::uint64_t mixDigest(std::uint64_t hash, std::string_view text)
{
    hash = mixDigest(hash, text.size());
    for (std::size_t at = 0; at < text.size(); at += 8) {
        std::uint64_t word = 0;
        // The last word is zero-padded: an 11-byte text mixes bytes 0–7 and then 3 bytes. The
        // length prefix separates "ab" from "ab\0".
        std::memcpy(&word, text.data() + at, std::min<std::size_t>(8, text.size() - at));
        hash = mixDigest(hash, word);
    }
    return hash;
}

std::uint64_t mixDigest(std::uint64_t hash, std::span<const double> values)
{
    hash = mixDigest(hash, values.size());
    // Four running digests side by side: a table of 65,000 numbers is not one long chain of multiplications.
    std::array<std::uint64_t, 4> lanes { hash, hash + 1, hash + 2, hash + 3 };
    std::size_t k = 0;
    // Equal values in equal places still differ per lane because each lane starts from a different
    // seed.
    for (; k + 4 <= values.size(); k += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane)
            lanes[lane] = mixDigest(lanes[lane], std::bit_cast<std::uint64_t>(values[k + lane]));
    }
    // Leftovers go to lane 0: with 10 values, 0–7 fill two rounds and 8 and 9 follow in lane 0.
    for (; k < values.size(); ++k)
        lanes[0] = mixDigest(lanes[0], std::bit_cast<std::uint64_t>(values[k]));
    // Lanes fold in order 0–3, so results depend on position. Because doubles are hashed by bit
    // pattern, 0.0 and -0.0 differ.
    for (const std::uint64_t lane : lanes)
        hash = mixDigest(hash, lane);
    return hash;
}

std::uint64_t recordDigest(const CLuminaire& l)
{
    std::uint64_t hash = kDigestOffset;
    // Field order is part of the digest: reordering changes every value, and digests kept on
    // records would stop matching freshly computed ones.
    for (const std::string* text : { &l.m_type, &l.m_name, &l.m_protection, &l.m_lampDesignation })
        hash = mixDigest(hash, *text);
    for (const auto* dimensions : { &l.m_overallDimensions, &l.m_catalogueDimensions, &l.m_luminousDimensions,
             &l.m_catalogueLuminousDimensions })
        hash = mixDigest(hash, std::span<const double>(*dimensions));
    // This cast gives all seven elements one type, which std::array's deduction requires.
    hash = mixWhole(hash, std::array { l.m_lampSubgroup, l.m_numberOfLamps, l.m_symmetry, l.m_maintenanceCategory,
                              l.m_luminancesComputed, l.m_shape, static_cast<std::int32_t>(l.m_absolutePhotometry) });
    hash = mixWhole(hash, l.m_shieldingAngles);
    hash = mixWhole(hash, l.m_luminance);
    hash = mixDigest(hash, std::array { l.m_lampPower, l.m_efficiency, l.m_maxIntensity, l.m_firstGamma,
                               l.m_lastGamma, l.m_intensityFactor });
    return mixDigest(hash, std::span<const double>(l.m_intensity));
}

std::uint64_t recordDigest(const CLamp& lamp)
{
    std::uint64_t hash = mixDigest(mixDigest(kDigestOffset, lamp.m_type), lamp.m_name);
    hash = mixWhole(hash, std::array { lamp.m_group, lamp.m_subgroup, lamp.m_life, lamp.m_clear });
    return mixDigest(hash, std::array { lamp.m_power, lamp.m_luminousFlux, lamp.m_gamma, lamp.m_tau, lamp.m_ppr,
                               lamp.m_colourRendering });
}

std::uint64_t keptDigest(const CLuminaire& luminaire)
{
    // Zero means no kept digest, so a record is digested afresh on every call.
    return luminaire.m_recordDigest != 0 ? luminaire.m_recordDigest : recordDigest(luminaire);
}

std::uint64_t keptDigest(const CLamp& lamp)
{
    return lamp.m_recordDigest != 0 ? lamp.m_recordDigest : recordDigest(lamp);
}

} // namespace kzev
