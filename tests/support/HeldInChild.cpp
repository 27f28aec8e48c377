/*
 * Runs take in a ChildWork and pairs with it through two pipes. The child writes one byte on the
 * ready pipe once it holds, then blocks reading the release pipe until the parent closes that
 * pipe's write end. The constructor waits for the byte, letGo closes the release end, and answer
 * collects the child's result.
 */
#include "support/HeldInChild.h"

#include <cerrno>

#include <unistd.h>

namespace kzev::test {

namespace {

void closeEnd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

HeldInChild::HeldInChild(
    const std::function<std::optional<std::string>()>& take, const std::optional<LocalUser>& user)
{
    if (::pipe(m_ready) != 0 || ::pipe(m_release) != 0)
        return;
    m_child = std::make_unique<ChildWork>(
        [&]() -> std::string {
            closeEnd(m_ready[0]);
            closeEnd(m_release[1]);
            const std::optional<std::string> held = take();
            if (!held)
                return "not taken";
            (void)!::write(m_ready[1], "r", 1);
            char done = 0;
            while (::read(m_release[0], &done, 1) < 0 && errno == EINTR) {
            }
            return *held;
        },
        user);
    closeEnd(m_ready[1]);
    closeEnd(m_release[0]);
    char ready = 0;
    ssize_t got = 0;
    while ((got = ::read(m_ready[0], &ready, 1)) < 0 && errno == EINTR) {
    }
    // If take fails or the child dies, the ready pipe closes with no byte, so the read returns 0
    // and held stays false.
    m_held = got == 1;
    closeEnd(m_ready[0]);
}

HeldInChild::~HeldInChild()
{
    (void)answer();
    closeEnd(m_ready[0]);
}

void HeldInChild::letGo()
{
    closeEnd(m_release[1]);
    m_lettingGo = true;
}

std::string HeldInChild::answer()
{
    letGo();
    m_held = false;
    if (m_child) {
        m_answer = m_child->answer();
        m_child.reset();
    }
    return m_answer;
}

} // namespace kzev::test
