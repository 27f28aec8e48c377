#pragma once

#include "support/TeamUsers.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kzev::test {

/**
 * Another program that takes something (locks, a turn), says so, and holds
 * it until the test lets it go; as the user when one is given. `take` runs
 * in that program: what it gives back is the answer once let go, nothing
 * when it could not take what it wanted (it then ends at once, answering
 * "not taken").
 */
class HeldInChild {
public:
    HeldInChild(const std::function<std::optional<std::string>()>& take, const std::optional<LocalUser>& user);
    ~HeldInChild();
    HeldInChild(const HeldInChild&) = delete;
    HeldInChild& operator=(const HeldInChild&) = delete;

    /** Whether it took what it wanted and holds it until let go. */
    [[nodiscard]] bool held() const { return m_held; }
    /** Lets it go without waiting for it. */
    void letGo();
    /** Whether it has been let go. */
    [[nodiscard]] bool lettingGo() const { return m_lettingGo; }
    /** Lets it go and waits for it: what `take` gave back, "not taken", or "<ended badly>". */
    std::string answer();

private:
    int m_ready[2] { -1, -1 };
    int m_release[2] { -1, -1 };
    std::unique_ptr<ChildWork> m_child;
    bool m_held = false;
    bool m_lettingGo = false;
    std::string m_answer = "<not started>";
};

} // namespace kzev::test
