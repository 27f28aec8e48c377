#pragma once

// How the window tests wait for what they need: until it happens, with a bound that only a fault reaches.
// The bound is for a machine busy with other work (builds, other suites on every core), not a time the
// event takes; the wait ends as soon as the event comes.

#include <QTest>

namespace kzev::test {

/** The longest a window test waits for an event before it fails. */
inline constexpr int kEventBoundMs = 60'000;

/** Processes events until the condition holds; false when it never did within the bound. */
template <class Condition>
[[nodiscard]] bool waitFor(Condition condition)
{
    return QTest::qWaitFor(condition, kEventBoundMs);
}

} // namespace kzev::test
