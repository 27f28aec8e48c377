#pragma once

#include <cstdint>

namespace kzev {

/**
 * Tells one state of an area's figures from every other in the program's
 * run, so that what a view derives from them (isolines, ranges, summaries)
 * is kept exactly as long as they stay as they are. An area made, copied,
 * moved or assigned takes a new stamp; a calculation that refills the
 * figures in place, a load and an edit of the values renew it. The stamp is
 * no part of the area's value: any two stamps compare equal.
 */
class FiguresStamp {
public:
    FiguresStamp() noexcept
        : m_value(next())
    {
    }
    // Not moved from either: an area moved from another is a new state of figures.
    FiguresStamp(const FiguresStamp&) noexcept
        : m_value(next())
    {
    }
    FiguresStamp& operator=(const FiguresStamp&) noexcept
    {
        m_value = next();
        return *this;
    }
    ~FiguresStamp() = default;

    /** Marks the figures as changed in place. */
    void renew() noexcept { m_value = next(); }
    /** The stamp's number: no other state of any area has had it. */
    [[nodiscard]] std::uint64_t value() const { return m_value; }

    bool operator==(const FiguresStamp&) const { return true; }

private:
    static std::uint64_t next() noexcept;

    std::uint64_t m_value;
};

} // namespace kzev
