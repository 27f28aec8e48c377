#pragma once

#include <cstdint>
#include <optional>

namespace kzev {

/**
 * Tells one state of an area's figures from every other in the program's
 * run, so that what a view derives from them (isolines, ranges, summaries)
 * is kept exactly as long as they stay as they are. An area made, copied,
 * moved or assigned takes a new stamp; a calculation that refills the
 * figures in place, a load and an edit of the values renew it. The stamp is
 * no part of the area's value: any two stamps compare equal. It carries what
 * the calculation noted of that state (the lighting the figures were computed
 * with), which every new state leaves behind.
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
        renew();
        return *this;
    }
    ~FiguresStamp() = default;

    /** Marks the figures as changed in place. */
    void renew() noexcept
    {
        m_value = next();
        m_note.reset();
    }
    /** The stamp's number: no other state of any area has had it. */
    [[nodiscard]] std::uint64_t value() const { return m_value; }

    /** What the calculation noted of this state: the digests of the lighting and of the figures themselves. */
    struct Note {
        std::uint64_t lighting = 0;
        std::uint64_t figures = 0;
    };
    void note(const Note& note) noexcept { m_note = note; }
    void forgetNote() noexcept { m_note.reset(); }
    [[nodiscard]] const std::optional<Note>& noted() const { return m_note; }

    bool operator==(const FiguresStamp&) const { return true; }

private:
    static std::uint64_t next() noexcept;

    std::uint64_t m_value;
    std::optional<Note> m_note;
};

} // namespace kzev
